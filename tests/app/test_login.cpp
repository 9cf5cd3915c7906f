#include "app/uContextoAplicacao.h"
#include "app/uFrmLogin.h"
#include "app/uFrmUsuarioAlterarSenha.h"
#include "app/uFrmUsuarioPesquisar.h"
#include "app/uFrmUsuarioValidar.h"
#include "core/uClientDataSet.h"
#include "core/uTUsuario.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
const QString kModuloNegado =
    QStringLiteral("Acesso não permitido!\rO usuário informado não tem permissão para acessar este Módulo.");

template <typename T>
T* Filho(QWidget* w, const char* nome)
{
    T* f = w->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(f, nullptr) << nome;
    return f;
}

void Exibir(QWidget* w)
{
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// Runs `acao` on the modal dialog that the next step opens; a dialog the
// action leaves open is cancelled, so that the test never blocks.
void NoProximoModal(std::function<void(QDialog*)> acao)
{
    QTimer::singleShot(0, [acao] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        acao(d);
        if (d->isVisible())
            d->reject();
    });
}

struct Contexto {
    explicit Contexto(TUsuario* u = nullptr) { TContextoAplicacao::Instancia().Usuario = u; }
    ~Contexto()
    {
        TContextoAplicacao::Instancia().Usuario = nullptr;
        TContextoAplicacao::Instancia().SolicitarUsuario = nullptr;
    }
};
}  // namespace

// ---- Login -------------------------------------------------------------------

class LoginTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        F.reset(TfrmPadrao::Criar<TfrmLogin>());
        edtCodigo = Filho<QLineEdit>(F.get(), "edtCodigo");
        edtSenha = Filho<QLineEdit>(F.get(), "edtSenha");
        ImgBtnOk = Filho<QToolButton>(F.get(), "ImgBtnOk");
    }
    void TearDown() override
    {
        F.reset();
        BancoTeste::TearDown();
    }
    void Acessar(const QString& codigo, const QString& senha)
    {
        edtCodigo->setText(codigo);
        edtSenha->setText(senha);
        ImgBtnOk->click();
    }

    Contexto FCtx;
    RoteiroMensagens FMsg;
    std::unique_ptr<TfrmLogin> F;
    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtSenha = nullptr;
    QToolButton* ImgBtnOk = nullptr;
};

TEST_P(LoginTeste, WrongPasswordThenRightOneLoadsTheUserAgain)
{
    EXPECT_TRUE(edtCodigo->text().isEmpty()) << "nothing is ever pre-filled";
    EXPECT_TRUE(edtSenha->text().isEmpty());

    Acessar(QStringLiteral("2"), QStringLiteral("4321"));
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("[TfrmLogin] Senha inválida!")});
    EXPECT_TRUE(edtSenha->text().isEmpty());
    EXPECT_EQ(F->UsuarioCarregado(), nullptr);
    EXPECT_NE(F->result(), QDialog::Accepted);

    edtSenha->setText(QStringLiteral("1234"));
    ImgBtnOk->click();
    EXPECT_EQ(FMsg->Caixas.size(), 1);
    EXPECT_EQ(F->result(), QDialog::Accepted);
    const std::unique_ptr<TUsuario> u = F->TomarUsuario();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Codigo(), 2);
    EXPECT_EQ(u->Nome(), QStringLiteral("Marcos Ribeiro"));
}

TEST_P(LoginTeste, RefusalsKeepTheDialogOpen)
{
    // A supervisor's profile that may not open this module.
    Cnt().Executar(QStringLiteral("DELETE FROM tbUsuarioPerfilModulo WHERE cdPerfil = :pCdPerfil"), {{"pCdPerfil", 3}});
    struct Caso {
        QString codigo, senha, mensagem;
        bool codigoLimpo;
    };
    const QList<Caso> casos{
        {"4", "1111", "[TfrmLogin] Usuário inativo!\rO usuário informado está com o seu acesso inativado!", false},
        {"4", "9999", "[TfrmLogin] Senha inválida!", false},
        {"3", "2468", "[TfrmLogin] " + kModuloNegado, false},
        {"2a", "1234", "[TfrmLogin] Código inválido!", true},
        {"99", "1234", "Usuário não encontrado!", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString() + "/" + c.senha.toStdString());
        FMsg->Caixas.clear();
        Acessar(c.codigo, c.senha);
        EXPECT_EQ(FMsg->Textos(), QStringList{c.mensagem});
        EXPECT_EQ(edtCodigo->text().isEmpty(), c.codigoLimpo);
        EXPECT_EQ(F->UsuarioCarregado(), nullptr);
        EXPECT_NE(F->result(), QDialog::Accepted);
    }
}

TEST_P(LoginTeste, UserDeactivatedAtAnotherStationAfterHisCodeWasTypedIsRefusedOnOk)
{
    Exibir(F.get());
    edtCodigo->setFocus();
    QTest::keyClicks(edtCodigo, QStringLiteral("2"));
    QTest::keyClick(edtCodigo, Qt::Key_Return);  // leaving the code loads him
    ASSERT_NE(F->UsuarioCarregado(), nullptr);
    ASSERT_FALSE(F->UsuarioCarregado()->Inativo());
    OutraConexao()->Executar(QStringLiteral("UPDATE tbUsuario SET cdUsuarioStatus = 2 WHERE cdUsuario = 2"));
    edtSenha->setText(QStringLiteral("1234"));
    ImgBtnOk->click();
    EXPECT_EQ(FMsg->Textos(),
              QStringList{QStringLiteral("[TfrmLogin] Usuário inativo!\rO usuário informado está com o seu acesso inativado!")});
    EXPECT_NE(F->result(), QDialog::Accepted);
    EXPECT_EQ(F->UsuarioCarregado(), nullptr);
}

TEST_P(LoginTeste, EnterInTheCodeLoadsTheUserAndEnterInThePasswordLogsInAfterThePause)
{
    Exibir(F.get());
    edtSenha->setText(QStringLiteral("1234"));
    QTest::keyClick(edtSenha, Qt::Key_Return);
    EXPECT_FALSE(F->AcessoColorido()) << "an empty code does nothing";

    edtSenha->clear();
    edtCodigo->setFocus();
    QTest::keyClicks(edtCodigo, QStringLiteral("2"));
    // The release reaches the field that has the focus by then.
    QTest::keyPress(edtCodigo, Qt::Key_Return);
    EXPECT_TRUE(edtSenha->hasFocus());
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(F->AcessoColorido()) << "the password is still empty";
    ASSERT_NE(F->UsuarioCarregado(), nullptr) << "leaving the code field loads the user";
    EXPECT_EQ(Filho<QLabel>(F.get(), "LblUsuario")->text(), QStringLiteral("Marcos Ribeiro"));

    QTest::keyClicks(edtSenha, QStringLiteral("1234"));
    // The pause blocks the window: once Enter is handled the login has run.
    QTest::keyClick(edtSenha, Qt::Key_Return);
    EXPECT_TRUE(F->AcessoColorido());
    EXPECT_EQ(F->result(), int(QDialog::Accepted));
    EXPECT_TRUE(FMsg->Caixas.isEmpty());
    EXPECT_EQ(F->TomarUsuario()->Codigo(), 2);
}

TEST_P(LoginTeste, ChangingTheCodeAfterALoadLogsInTheUserTyped)
{
    Exibir(F.get());
    edtCodigo->setFocus();
    QTest::keyClicks(edtCodigo, QStringLiteral("2"));
    QTest::keyClick(edtCodigo, Qt::Key_Return);
    ASSERT_EQ(F->UsuarioCarregado()->Codigo(), 2);

    edtCodigo->setText(QStringLiteral("3"));
    EXPECT_EQ(F->UsuarioCarregado(), nullptr);
    edtSenha->setText(QStringLiteral("2468"));
    ImgBtnOk->click();
    ASSERT_EQ(F->result(), QDialog::Accepted) << FMsg->Textos().join(u'|').toStdString();
    EXPECT_EQ(F->TomarUsuario()->Codigo(), 3);
}

TEST_P(LoginTeste, SearchButtonWritesTheChosenUsersCode)
{
    NoProximoModal([](QDialog* d) {
        auto* pesquisa = qobject_cast<TfrmUsuarioPesquisar*>(d);
        ASSERT_NE(pesquisa, nullptr);
        Filho<QLineEdit>(d, "edtPesquisar")->setText(QStringLiteral("helena"));
        Filho<QPushButton>(d, "btnPesquisar")->click();
        QTest::keyClick(Filho<QTableView>(d, "dbgPesquisar"), Qt::Key_Return);
    });
    Filho<QToolButton>(F.get(), "btnPesquisar")->click();
    EXPECT_EQ(edtCodigo->text(), QStringLiteral("3"));
    EXPECT_EQ(F->UsuarioCarregado(), nullptr) << "loaded when the field is left or on OK";
}

TEST_P(LoginTeste, CancelReturnsNoUser)
{
    Exibir(F.get());
    QTest::keyClick(edtCodigo, Qt::Key_Escape);
    EXPECT_TRUE(F->isVisible()) << "the login has no Esc";
    NoProximoModal([](QDialog* d) { Filho<QToolButton>(d, "ImgBtnCancelar")->click(); });
    EXPECT_EQ(TfrmLogin::Executar(5), nullptr);
}

INSTANCIAR_NOS_MOTORES(LoginTeste);

// ---- Validation of another user ---------------------------------------------

class ValidarUsuarioTeste : public BancoTeste {
protected:
    Contexto FCtx;
    RoteiroMensagens FMsg;
};

TEST_P(ValidarUsuarioTeste, CodeAndPasswordOfAnActiveUser)
{
    struct Caso {
        QString codigo, senha, mensagem;  // no message: accepted
    };
    const QList<Caso> casos{
        {"3", "2468", ""},
        {"3", "2469", "[TfrmUsuarioValidar] Senha inválida!"},
        {"4", "1111", "[TfrmUsuarioValidar] Usuário Inativo!\rVocê está com o seu acesso inativado!"},
        {"x", "1", "[TfrmUsuarioValidar] Código inválido!"},
        {"99", "1", "Usuário não encontrado!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString() + "/" + c.senha.toStdString());
        FMsg->Caixas.clear();
        std::unique_ptr<TfrmUsuarioValidar> f(TfrmPadrao::Criar<TfrmUsuarioValidar>());
        Filho<QLineEdit>(f.get(), "edtCodigo")->setText(c.codigo);
        auto* edtSenha = Filho<QLineEdit>(f.get(), "edtSenha");
        edtSenha->setText(c.senha);
        QTest::keyClick(edtSenha, Qt::Key_Return);  // OK is the password field's default
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(FMsg->Caixas.isEmpty()) << FMsg->Textos().join(u'|').toStdString();
            EXPECT_EQ(f->result(), QDialog::Accepted);
            EXPECT_EQ(f->TomarUsuario()->Codigo(), c.codigo.toInt());
        } else {
            EXPECT_EQ(FMsg->Textos(), QStringList{c.mensagem});
            EXPECT_NE(f->result(), QDialog::Accepted);
            EXPECT_EQ(f->TomarUsuario(), nullptr);
        }
    }
}

TEST_P(ValidarUsuarioTeste, UserWithoutTheModuleIsRefusedAtLoginButMayAuthorise)
{
    Cnt().Executar(QStringLiteral("DELETE FROM tbUsuarioPerfilModulo WHERE cdPerfil = :pCdPerfil"), {{"pCdPerfil", 3}});
    {
        std::unique_ptr<TfrmLogin> login(TfrmPadrao::Criar<TfrmLogin>());
        Filho<QLineEdit>(login.get(), "edtCodigo")->setText(QStringLiteral("3"));
        Filho<QLineEdit>(login.get(), "edtSenha")->setText(QStringLiteral("2468"));
        Filho<QToolButton>(login.get(), "ImgBtnOk")->click();
        EXPECT_EQ(FMsg->Textos(), QStringList{"[TfrmLogin] " + kModuloNegado});
        EXPECT_NE(login->result(), QDialog::Accepted);
    }

    // The operator lacks function 85; the supervisor authorises it through
    // the registered validation dialog.
    RegistrarDialogosUsuario();
    auto operador = TUsuario::PegarUsuario(2);
    TContextoAplicacao::Instancia().Usuario = operador.get();
    std::unique_ptr<TfrmPadrao> janela(TfrmPadrao::Criar<TfrmPadrao>(QStringLiteral("TfrmJanela")));
    FMsg->Caixas.clear();
    FMsg->Respostas << true;
    NoProximoModal([](QDialog* d) {
        ASSERT_NE(qobject_cast<TfrmUsuarioValidar*>(d), nullptr);
        Filho<QLineEdit>(d, "edtCodigo")->setText(QStringLiteral("3"));
        Filho<QLineEdit>(d, "edtSenha")->setText(QStringLiteral("2468"));
        Filho<QPushButton>(d, "btnOK")->click();
    });
    EXPECT_EQ(janela->ValidarPermissao(85), 3);
    EXPECT_EQ(FMsg->Caixas.size(), 1) << "only the question";
}

TEST_P(ValidarUsuarioTeste, CancelGivesNoUser)
{
    NoProximoModal([](QDialog* d) { QTest::keyClick(Filho<QLineEdit>(d, "edtCodigo"), Qt::Key_Escape); });
    EXPECT_EQ(TfrmUsuarioValidar::Solicitar(), nullptr);

    // Enter on the focused Cancel button cancels, although OK is the default.
    NoProximoModal([](QDialog* d) {
        Filho<QLineEdit>(d, "edtCodigo")->setText(QStringLiteral("3"));
        Filho<QLineEdit>(d, "edtSenha")->setText(QStringLiteral("2468"));
        auto* cancelar = Filho<QPushButton>(d, "btnCancelar");
        cancelar->setFocus();
        QTest::keyClick(cancelar, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(TfrmUsuarioValidar::Solicitar(), nullptr);
    EXPECT_TRUE(FMsg->Caixas.isEmpty());
}

INSTANCIAR_NOS_MOTORES(ValidarUsuarioTeste);

// ---- Password change -----------------------------------------------------------

class AlterarSenhaTeste : public BancoTeste {
protected:
    std::unique_ptr<TfrmUsuarioAlterarSenha> Abrir(TUsuario* u)
    {
        TContextoAplicacao::Instancia().Usuario = u;
        return std::unique_ptr<TfrmUsuarioAlterarSenha>(TfrmPadrao::Criar<TfrmUsuarioAlterarSenha>());
    }
    static void Preencher(QWidget* f, const QString& atual, const QString& nova, const QString& confirmacao)
    {
        Filho<QLineEdit>(f, "edtSenhaAtual")->setText(atual);
        Filho<QLineEdit>(f, "edtNovaSenha")->setText(nova);
        Filho<QLineEdit>(f, "edtConfirmarNovaSenha")->setText(confirmacao);
        Filho<QPushButton>(f, "btnOk")->click();
    }

    Contexto FCtx;
    RoteiroMensagens FMsg;
};

TEST_P(AlterarSenhaTeste, ChecksThenStoresTheNewPassword)
{
    auto operador = TUsuario::PegarUsuario(2);  // password 1234
    auto f = Abrir(operador.get());
    const QString vinte(20, u'7');
    struct Caso {
        QString atual, nova, confirmacao, mensagem;
    };
    const QList<Caso> casos{
        {"1111", "5555", "5555", "Senha atual inválida!"},
        {"1234", "1234", "1234", "A Nova Senha não pode ser igual a Senha Atual!"},
        {"1234", "  ", "  ", "Preencha o campo Nova Senha!"},
        {"1234", "", "", "Preencha o campo Nova Senha!"},
        {"1234", "", "5555", "Confirmação da nova senha não confere!"},
        {"1234", "846", "846", "A Nova Senha não pode ser igual a senha padrão '846'"},
        {"1111", "846", "846", "A Nova Senha não pode ser igual a senha padrão '846'"},
        {"1111", "", "", "Preencha o campo Nova Senha!"},
        {"1234", "5555", "5556", "Confirmação da nova senha não confere!"},
        {"1234", vinte + u'7', vinte + u'7', "A Nova Senha pode ter no máximo 20 caracteres!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.atual.toStdString() + "/" + c.nova.toStdString() + "/" + c.confirmacao.toStdString());
        FMsg->Caixas.clear();
        Preencher(f.get(), c.atual, c.nova, c.confirmacao);
        EXPECT_EQ(FMsg->Textos(), QStringList{"[TfrmUsuarioAlterarSenha] " + c.mensagem});
        EXPECT_NE(f->result(), QDialog::Accepted);
    }
    EXPECT_EQ(TUsuario::PegarUsuario(2)->Senha(), QStringLiteral("1234"));

    FMsg->Caixas.clear();
    Exibir(f.get());
    Preencher(f.get(), QStringLiteral("1234"), vinte, QString());
    FMsg->Caixas.clear();
    // Enter moves from field to field; on the focused OK button it confirms.
    auto* confirmacao = Filho<QLineEdit>(f.get(), "edtConfirmarNovaSenha");
    confirmacao->setFocus();
    QTest::keyClicks(confirmacao, vinte);
    QTest::keyClick(confirmacao, Qt::Key_Return);
    ASSERT_TRUE(Filho<QPushButton>(f.get(), "btnOk")->hasFocus());
    EXPECT_TRUE(FMsg->Caixas.isEmpty());
    QTest::keyClick(Filho<QPushButton>(f.get(), "btnOk"), Qt::Key_Return);
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Senha alterada com sucesso!")});
    EXPECT_EQ(FMsg->Caixas.value(0).titulo, QStringLiteral("Sucesso"));
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_FALSE(f->SairDoPrograma());
    EXPECT_EQ(operador->Senha(), vinte);
    const auto relido = TUsuario::PegarUsuario(2);
    EXPECT_EQ(relido->Senha(), vinte);
    EXPECT_NO_THROW(relido->ValidarAcesso(5, vinte));
}

TEST_P(AlterarSenhaTeste, DefaultPasswordKeepsTheDialogOpenUnlessTheUserQuits)
{
    auto admin = TUsuario::PegarUsuario(1);  // still on 846
    ASSERT_EQ(admin->Senha(), TUsuario::SenhaPadrao());
    auto f = Abrir(admin.get());
    Exibir(f.get());

    FMsg->Respostas << true;  // Yes: change it
    Filho<QPushButton>(f.get(), "btnCancelar")->click();
    ASSERT_EQ(FMsg->Caixas.size(), 1);
    EXPECT_EQ(FMsg->Caixas[0].texto,
              QStringLiteral("Para acessar o programa é necessário alterar a senha padrão."
                             "\r\n\r\nPara alterar a senha padrão, clique em SIM\r\nPara sair do programa, clique em "
                             "NÃO"));
    EXPECT_EQ(FMsg->Caixas[0].titulo, QStringLiteral("Alterar Senha"));
    EXPECT_TRUE(f->isVisible());

    FMsg->Respostas << true;
    QTest::keyClick(Filho<QLineEdit>(f.get(), "edtSenhaAtual"), Qt::Key_Escape);
    EXPECT_EQ(FMsg->Caixas.size(), 2) << "Esc asks too";
    EXPECT_TRUE(f->isVisible());

    FMsg->Respostas << false;  // No: quit the program
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(f->SairDoPrograma());
    EXPECT_EQ(admin->Senha(), TUsuario::SenhaPadrao());
}

TEST_P(AlterarSenhaTeste, ChangedDefaultPasswordClosesWithoutQuestion)
{
    auto admin = TUsuario::PegarUsuario(1);
    TContextoAplicacao::Instancia().Usuario = admin.get();
    NoProximoModal([](QDialog* d) {
        Filho<QLineEdit>(d, "edtSenhaAtual")->setText(QStringLiteral("846"));
        Filho<QLineEdit>(d, "edtNovaSenha")->setText(QStringLiteral("Nova#1"));
        Filho<QLineEdit>(d, "edtConfirmarNovaSenha")->setText(QStringLiteral("Nova#1"));
        Filho<QPushButton>(d, "btnOk")->click();
    });
    EXPECT_TRUE(TfrmUsuarioAlterarSenha::Executar());
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Senha alterada com sucesso!")});
    EXPECT_EQ(TUsuario::PegarUsuario(1)->Senha(), QStringLiteral("Nova#1"));

    // Quitting instead is what Executar reports as false.
    auto outro = TUsuario::PegarUsuario(1);
    outro->SetSenha(TUsuario::SenhaPadrao());
    TContextoAplicacao::Instancia().Usuario = outro.get();
    NoProximoModal([](QDialog* d) { Filho<QPushButton>(d, "btnCancelar")->click(); });
    EXPECT_FALSE(TfrmUsuarioAlterarSenha::Executar());
}

INSTANCIAR_NOS_MOTORES(AlterarSenhaTeste);
