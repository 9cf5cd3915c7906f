#include "app/uFrmAutorizaProdSNGPC.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "core/uTUsuario.h"

#include <QApplication>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

TFrmAutorizaProdSNGPC::TFrmAutorizaProdSNGPC(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TFrmAutorizaProdSNGPC"), parent)
{
    vgCodigoFuncao = kCodigoFuncao;
    setWindowTitle(QStringLiteral("Autorização Correção de Divergência"));

    lblTitulo = new QLabel(QStringLiteral("Produtos Controlado SNGPC - Divergência"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrito = lblTitulo->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 2);
    lblTitulo->setFont(negrito);
    lblTitulo->setAlignment(Qt::AlignCenter);

    edtCodigo = new QLineEdit(this);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    DefinirLeitura(edtCodigo, TLeitura::Usuario);
    LblUsuario = new QLabel(this);
    LblUsuario->setObjectName(QStringLiteral("LblUsuario"));
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    DefinirLeitura(edtSenha, TLeitura::Senha);
    LblObservacao = new QLabel(QStringLiteral("Solicitar ao Farmacêutico/Gestor autorização"), this);
    LblObservacao->setObjectName(QStringLiteral("LblObservacao"));
    ImgBtnOk = new QPushButton(QStringLiteral("Ok"), this);
    ImgBtnOk->setObjectName(QStringLiteral("ImgBtnOk"));
    ImgBtnCancelar = new QPushButton(QStringLiteral("&Fechar"), this);
    ImgBtnCancelar->setObjectName(QStringLiteral("ImgBtnCancelar"));

    auto* codigo = new QHBoxLayout;
    codigo->addWidget(edtCodigo);
    codigo->addWidget(LblUsuario, 1);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Código"), codigo);
    campos->addRow(QStringLiteral("Senha"), edtSenha);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ImgBtnOk);
    botoes->addWidget(ImgBtnCancelar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(lblTitulo);
    principal->addLayout(campos);
    principal->addWidget(LblObservacao);
    principal->addLayout(botoes);

    // A changed code no longer names the loaded user: he is dropped with his
    // name, so that nobody authorises under a code other than the one shown.
    connect(edtCodigo, &QLineEdit::textEdited, this, [this] {
        LblUsuario->clear();
        tmpUsuario.reset();
    });
    AoSairDoCampo(edtCodigo, [this] { edtCodigoExit(); });
    connect(ImgBtnOk, &QPushButton::clicked, this, [this] { Protegido([this] { ImgBtnOkClick(); }); });
    connect(ImgBtnCancelar, &QPushButton::clicked, this, &TFrmAutorizaProdSNGPC::reject);
}

TFrmAutorizaProdSNGPC::~TFrmAutorizaProdSNGPC() = default;

void TFrmAutorizaProdSNGPC::CarregarUsuario()
{
    tmpUsuario.reset();
    LblUsuario->clear();
    bool numero = false;
    const int codigo = edtCodigo->text().trimmed().toInt(&numero);
    if (!numero) {
        edtCodigo->clear();
        edtCodigo->setFocus();
        GerarErro(QStringLiteral("Código inválido!"));
    }
    tmpUsuario = TUsuario::PegarUsuario(codigo);
    LblUsuario->setText(tmpUsuario->Nome());
}

void TFrmAutorizaProdSNGPC::edtCodigoExit()
{
    if (edtCodigo->text().trimmed().isEmpty() || tmpUsuario)
        return;
    CarregarUsuario();
}

void TFrmAutorizaProdSNGPC::ImgBtnOkClick()
{
    // Read again on OK: the user may have been deactivated at another
    // station after his code was typed.
    CarregarUsuario();
    // Refused, the password is typed again: the cursor never goes back to
    // the code, where a password typed ahead would show.
    TCampoACorrigir corrigir(edtSenha);
    try {
        if (edtSenha->text() != tmpUsuario->Senha())
            GerarErro(QStringLiteral("Senha inválida!"));
        if (tmpUsuario->Inativo())
            GerarErro(QStringLiteral("Usuário inativo!\rO usuário informado está com o seu acesso inativado!"));
        // The function test of the window, made for the typed user.
        const QScopedValueRollback<TUsuario*> usuario(vgUsuario, tmpUsuario.get());
        ValidarAcesso();
    } catch (const std::exception&) {
        edtSenha->clear();
        tmpUsuario.reset();
        throw;
    }
    FCdUsuarioAuth = tmpUsuario->Codigo();
    RegistrarInfo(QStringLiteral("Lote de produto controlado autorizado pelo usuário ") +
                  QString::number(FCdUsuarioAuth) + u'.');
    accept();
}

void TFrmAutorizaProdSNGPC::reject()
{
    FCdUsuarioAuth = 0;
    TfrmPadrao::reject();
}

bool TFrmAutorizaProdSNGPC::eventFilter(QObject* alvo, QEvent* evento)
{
    // Enter leaves the code field only once a code is typed.
    if (alvo == edtCodigo && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && edtCodigo->text().trimmed().isEmpty())
            return true;
    }
    return TfrmPadrao::eventFilter(alvo, evento);
}

bool TFrmAutorizaProdSNGPC::Solicitar(int& pCdUsuarioAuth, QWidget* parent)
{
    pCdUsuarioAuth = 0;
    std::unique_ptr<TFrmAutorizaProdSNGPC> dialogo(
        TfrmPadrao::Criar<TFrmAutorizaProdSNGPC>(parent ? parent : QApplication::activeWindow()));
    const bool autorizado = dialogo->exec() == QDialog::Accepted;
    pCdUsuarioAuth = autorizado ? dialogo->CdUsuarioAuth() : 0;
    return autorizado;
}
