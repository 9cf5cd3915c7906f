#include "app/uFrmUsuarioAlterarSenha.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uMensagens.h"
#include "core/uTUsuario.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit* CampoSenha(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    DefinirLeitura(e, TLeitura::Senha);
    return e;
}
}  // namespace

TfrmUsuarioAlterarSenha::TfrmUsuarioAlterarSenha(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TfrmUsuarioAlterarSenha"), parent)
{
    setWindowTitle(QStringLiteral("Alterar Senha"));

    edtSenhaAtual = CampoSenha(this, "edtSenhaAtual");
    edtNovaSenha = CampoSenha(this, "edtNovaSenha");
    edtConfirmarNovaSenha = CampoSenha(this, "edtConfirmarNovaSenha");
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // A focused button answers Enter itself (the fields move on instead).
    for (QPushButton* b : {btnOk, btnCancelar})
        b->setAutoDefault(true);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Senha atual"), edtSenhaAtual);
    campos->addRow(QStringLiteral("Nova senha"), edtNovaSenha);
    campos->addRow(QStringLiteral("Confirmar nova senha"), edtConfirmarNovaSenha);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(campos);
    principal->addLayout(botoes);

    connect(btnOk, &QPushButton::clicked, this, [this] { Protegido([this] { Confirmar(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmUsuarioAlterarSenha::~TfrmUsuarioAlterarSenha() = default;

QString TfrmUsuarioAlterarSenha::ValidarNovaSenha(const QString& senhaUsuario, const QString& senhaAtual,
                                                  const QString& novaSenha, const QString& confirmacao,
                                                  TSenha* campo)
{
    // Every check runs; the last one that fails gives the message.
    QString mensagem;
    TSenha sobre = TSenha::Nova;
    auto recusar = [&](TSenha senha, const QString& texto) {
        sobre = senha;
        mensagem = texto;
    };
    if (senhaAtual != senhaUsuario)
        recusar(TSenha::Atual, QStringLiteral("Senha atual inválida!"));
    if (novaSenha == senhaUsuario)
        recusar(TSenha::Nova, QStringLiteral("A Nova Senha não pode ser igual a Senha Atual!"));
    if (novaSenha.trimmed().isEmpty())
        recusar(TSenha::Nova, QStringLiteral("Preencha o campo Nova Senha!"));
    if (novaSenha == TUsuario::SenhaPadrao())
        recusar(TSenha::Nova,
                QStringLiteral("A Nova Senha não pode ser igual a senha padrão '") + TUsuario::SenhaPadrao() + u'\'');
    if (novaSenha != confirmacao)
        recusar(TSenha::Confirmacao, QStringLiteral("Confirmação da nova senha não confere!"));
    // The stored password holds 20 characters: a longer one would be kept cut
    // and the next login with the typed one would fail.
    if (novaSenha.size() > TUsuario::TamanhoMaximoSenha)
        recusar(TSenha::Nova,
                QStringLiteral("A Nova Senha pode ter no máximo %1 caracteres!").arg(TUsuario::TamanhoMaximoSenha));
    if (campo)
        *campo = sobre;
    return mensagem;
}

void TfrmUsuarioAlterarSenha::Confirmar()
{
    if (!vgUsuario)
        GerarErro(QStringLiteral("Nenhum usuário conectado."));
    // Each password by its reading rule first: one read with a character no
    // password takes is refused in its own field.
    const QString atual = LerCampo(edtSenhaAtual);
    const QString nova = LerCampo(edtNovaSenha);
    const QString confirmacao = LerCampo(edtConfirmarNovaSenha);
    TSenha recusada = TSenha::Nova;
    const QString mensagem = ValidarNovaSenha(vgUsuario->Senha(), atual, nova, confirmacao, &recusada);
    // Refused, the password to change is typed again, never OK pressed by the
    // next Enter.
    TCampoACorrigir corrigir(recusada == TSenha::Atual   ? edtSenhaAtual
                             : recusada == TSenha::Nova ? edtNovaSenha
                                                        : edtConfirmarNovaSenha);
    if (!mensagem.isEmpty())
        GerarErro(mensagem);
    corrigir = edtNovaSenha;
    TUsuario::AlterarSenha(vgUsuario->Codigo(), nova);
    vgUsuario->SetSenha(nova);
    TMensagens::Instancia().Mostrar(QStringLiteral("Senha alterada com sucesso!"), QStringLiteral("Sucesso"),
                                    TMensagens::TIcone::Informacao);
    accept();
}

void TfrmUsuarioAlterarSenha::done(int resultado)
{
    // Cancel, Esc, the close box and the close after success all pass here.
    // Nothing typed was wrong: the operator is only told why he may not go
    // on without a password of his own.
    if (vgUsuario && vgUsuario->Senha() == TUsuario::SenhaPadrao()) {
        const bool alterar = TMensagens::Instancia().Perguntar(
            QStringLiteral("Para acessar o programa é necessário alterar a senha padrão."
                           "\r\n\r\nPara alterar a senha padrão, clique em SIM\r\nPara sair do programa, clique em NÃO"),
            QStringLiteral("Alterar Senha"), TMensagens::TIcone::Aviso);
        if (alterar)
            return;
        FSairDoPrograma = true;
        resultado = QDialog::Rejected;
    }
    TfrmPadrao::done(resultado);
}

bool TfrmUsuarioAlterarSenha::Executar(QWidget* parent)
{
    std::unique_ptr<TfrmUsuarioAlterarSenha> dialogo(
        TfrmPadrao::Criar<TfrmUsuarioAlterarSenha>(parent ? parent : QApplication::activeWindow()));
    dialogo->exec();
    return !dialogo->SairDoPrograma();
}
