#include "app/uFrmUsuarioValidar.h"

#include "app/uCamposEdicao.h"
#include "app/uContextoAplicacao.h"
#include "app/uDespacho.h"
#include "core/uTUsuario.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QFontMetrics>
#include <QVBoxLayout>

TfrmUsuarioValidar::TfrmUsuarioValidar(QWidget* parent) : TfrmPadrao(QStringLiteral("TfrmUsuarioValidar"), parent)
{
    setWindowTitle(QStringLiteral("Validar Usuário"));

    edtCodigo = new QLineEdit(this);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    DefinirLeitura(edtCodigo, TLeitura::Usuario);
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    DefinirLeitura(edtSenha, TLeitura::Senha);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // A focused button answers Enter itself (the fields move on instead).
    btnCancelar->setAutoDefault(true);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Código"), edtCodigo);
    campos->addRow(QStringLiteral("Senha"), edtSenha);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(campos);
    principal->addLayout(botoes);
    // The window manager writes the caption in bold beside its buttons: the
    // small dialog is kept wide enough for the whole of it.
    QFont negrito = font();
    negrito.setBold(true);
    setMinimumWidth(QFontMetrics(negrito).horizontalAdvance(windowTitle()) +
                    6 * style()->pixelMetric(QStyle::PM_TitleBarButtonSize));

    connect(btnOK, &QPushButton::clicked, this, [this] { Protegido([this] { Confirmar(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmUsuarioValidar::~TfrmUsuarioValidar() = default;

void TfrmUsuarioValidar::CarregarUsuario()
{
    tmpUsuario.reset();
    bool numero = false;
    const int codigo = edtCodigo->text().trimmed().toInt(&numero);
    if (!numero) {
        edtCodigo->clear();
        edtCodigo->setFocus();
        GerarErro(QStringLiteral("Código inválido!"));
    }
    tmpUsuario = TUsuario::PegarUsuario(codigo);
}

void TfrmUsuarioValidar::Confirmar()
{
    // Every press loads the user again: the code may have been changed.
    CarregarUsuario();
    // Refused, the password is typed again.
    TCampoACorrigir corrigir(edtSenha);
    if (edtSenha->text() != tmpUsuario->Senha()) {
        tmpUsuario.reset();
        edtSenha->clear();
        GerarErro(QStringLiteral("Senha inválida!"));
    }
    if (tmpUsuario->Inativo()) {
        tmpUsuario.reset();
        GerarErro(QStringLiteral("Usuário Inativo!\rVocê está com o seu acesso inativado!"));
    }
    accept();
}

std::unique_ptr<TUsuario> TfrmUsuarioValidar::TomarUsuario()
{
    return std::move(tmpUsuario);
}

bool TfrmUsuarioValidar::eventFilter(QObject* alvo, QEvent* evento)
{
    // OK is the default button of the password field.
    if (alvo == edtSenha && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            btnOK->click();
            return true;
        }
    }
    return TfrmPadrao::eventFilter(alvo, evento);
}

std::shared_ptr<TUsuario> TfrmUsuarioValidar::Solicitar(QWidget* parent)
{
    std::unique_ptr<TfrmUsuarioValidar> dialogo(
        TfrmPadrao::Criar<TfrmUsuarioValidar>(parent ? parent : QApplication::activeWindow()));
    if (dialogo->exec() != QDialog::Accepted)
        return nullptr;
    return dialogo->TomarUsuario();
}

void RegistrarDialogosUsuario()
{
    TContextoAplicacao::Instancia().SolicitarUsuario = [] { return TfrmUsuarioValidar::Solicitar(); };
}
