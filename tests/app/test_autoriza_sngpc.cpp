/*
 * Tests the SNGPC authorisation dialog and the tally-users dialog against the test database,
 * through the keys and clicks an operator would use. The fixture makes user 2 the context's user
 * before each test and undoes that afterwards. Message boxes raised by the code land in FMsg, and
 * each test checks their texts along with the dialog's result and focus. Tests that need a dialog
 * shown modally set up what to do in it with NoProximoModal before calling the code that opens it.
 */
#include "app/uContextoAplicacao.h"
#include "app/uFrmAutorizaProdSNGPC.h"
#include "app/uFrmEntradaCadastrarUsuarios.h"
#include "core/uClientDataSet.h"
#include "core/uTUsuario.h"
#include "domain/receipt/uTEntrada.h"
#include "tests/support/uBancoTeste.h"
#include "uDialogosEntrada.h"
#include "uMensagensRoteiro.h"

#include <QLabel>
#include <QTabWidget>

using namespace dialogos_entrada;

class AutorizaProdSNGPCTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // When the base set-up skipped or failed, no user is loaded and the context is left as it
        // was.
        if (IsSkipped() || HasFatalFailure())
            return;
        FUsuario = TUsuario::PegarUsuario(2);  // the operator at the station
        // The context holds a raw pointer into FUsuario, so TearDown clears the context before it
        // frees the user.
        TContextoAplicacao::Instancia().Usuario = FUsuario.get();
    }
    void TearDown() override
    {
        // Order matters here: the dialog first, then the context's pointer, then the user it
        // pointed to.
        F.reset();
        TContextoAplicacao::Instancia().Usuario = nullptr;
        FUsuario.reset();
        BancoTeste::TearDown();
    }
    void Abrir()
    {
        // Replaces any earlier dialog, so each loop case starts on a fresh form.
        F.reset(TfrmPadrao::Criar<TFrmAutorizaProdSNGPC>());
        Exibir(F.get());
    }
    QLineEdit* Campo(const char* nome) { return Filho<QLineEdit>(F.get(), nome); }

    RoteiroMensagens FMsg;
    std::unique_ptr<TUsuario> FUsuario;
    std::unique_ptr<TFrmAutorizaProdSNGPC> F;
};

TEST_P(AutorizaProdSNGPCTeste, OnlyAnActiveUserWithFunction85AndHisPasswordAuthorises)
{
    // Rafael (inactive) gets the supervisor's profile, function 85 included.
    Cnt().Executar(QStringLiteral("UPDATE tbUsuario SET cdPerfil = 3 WHERE cdUsuario = 4"), {});
    // An autorizador of 0 means refused; an empty mensagem means no box at all.
    struct Caso {
        const char* codigo;
        const char* senha;
        int autorizador;  // 0: refused
        QString mensagem;
    };
    // User 4 now has the profile, so its refusal comes from its inactive status alone. Code 99's
    // message has no class prefix, unlike the others.
    const Caso casos[] = {
        {"3", "2468", 3, QString()},
        {"2", "1234", 0,
         QStringLiteral("[TFrmAutorizaProdSNGPC] Acesso não permitido!\rVocê não tem permissão de acesso para esta "
                        "função.")},
        {"3", "9999", 0, QStringLiteral("[TFrmAutorizaProdSNGPC] Senha inválida!")},
        {"4", "1111", 0,
         QStringLiteral("[TFrmAutorizaProdSNGPC] Usuário inativo!\rO usuário informado está com o seu acesso "
                        "inativado!")},
        {"99", "", 0, QStringLiteral("Usuário não encontrado!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Cleared per case, so last() is this case's box.
        FMsg->Caixas.clear();
        Abrir();
        EXPECT_EQ(F->windowTitle(), QStringLiteral("Autorização Correção de Divergência"));
        Autorizar(F.get(), QString::fromLatin1(c.codigo), QString::fromLatin1(c.senha));
        EXPECT_EQ(F->CdUsuarioAuth(), c.autorizador);
        // Accepted closes the dialog; every refusal keeps it open for another try.
        EXPECT_EQ(F->result() == QDialog::Accepted, c.autorizador != 0);
        EXPECT_EQ(F->isVisible(), c.autorizador == 0);
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(FMsg->Textos().isEmpty()) << FMsg->Textos().join(u'|').toStdString();
        } else {
            // ASSERT stops the case before last() is read on an empty list.
            ASSERT_FALSE(FMsg->Textos().isEmpty());
            EXPECT_EQ(FMsg->Textos().last(), c.mensagem);
            // The code stays for another try; the password is typed again.
            EXPECT_EQ(Campo("edtCodigo")->text(), QString::fromLatin1(c.codigo));
            EXPECT_TRUE(Campo("edtSenha")->text().isEmpty());
            EXPECT_EQ(F->UsuarioCarregado(), nullptr);
        }
    }
}

// The status is changed after the dialog has shown the user's name, so the refusal proves it is
// read again when Ok is pressed.
TEST_P(AutorizaProdSNGPCTeste, UserDeactivatedAtAnotherStationAfterHisCodeWasTypedDoesNotAuthorise)
{
    Abrir();
    Digitar(Campo("edtCodigo"), QStringLiteral("3"));
    QTest::keyClick(Campo("edtCodigo"), Qt::Key_Return);
    EXPECT_EQ(Filho<QLabel>(F.get(), "LblUsuario")->text(), QStringLiteral("Helena Duarte"));
    // Done on a separate connection, as another station would do it.
    OutraConexao()->Executar(QStringLiteral("UPDATE tbUsuario SET cdUsuarioStatus = 2 WHERE cdUsuario = 3"));
    Digitar(Campo("edtSenha"), QStringLiteral("2468"));
    Filho<QPushButton>(F.get(), "ImgBtnOk")->click();
    EXPECT_EQ(F->CdUsuarioAuth(), 0);
    EXPECT_NE(F->result(), QDialog::Accepted);
    ASSERT_FALSE(FMsg->Textos().isEmpty());
    EXPECT_EQ(FMsg->Textos().last(),
              QStringLiteral("[TFrmAutorizaProdSNGPC] Usuário inativo!\rO usuário informado está com o seu acesso "
                             "inativado!"));
}

TEST_P(AutorizaProdSNGPCTeste, LeavingTheCodeShowsTheUserAndATypedCodeMustBeANumber)
{
    Abrir();
    auto* nome = Filho<QLabel>(F.get(), "LblUsuario");
    EXPECT_TRUE(nome->text().isEmpty());
    Digitar(Campo("edtCodigo"), QStringLiteral("3"));
    QTest::keyClick(Campo("edtCodigo"), Qt::Key_Return);
    EXPECT_EQ(nome->text(), QStringLiteral("Helena Duarte"));
    EXPECT_TRUE(Campo("edtSenha")->hasFocus());

    // Another code drops the user shown.
    Digitar(Campo("edtCodigo"), QStringLiteral("x"));
    EXPECT_TRUE(nome->text().isEmpty());
    EXPECT_EQ(F->UsuarioCarregado(), nullptr);
    QTest::keyClick(Campo("edtCodigo"), Qt::Key_Return);
    // A code that is not a number is refused, emptied and keeps the keyboard.
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("[TFrmAutorizaProdSNGPC] Código inválido!")});
    EXPECT_TRUE(Campo("edtCodigo")->text().isEmpty());
    EXPECT_TRUE(Campo("edtCodigo")->hasFocus());
    // Enter on an empty code stays there.
    QTest::keyClick(Campo("edtCodigo"), Qt::Key_Return);
    EXPECT_TRUE(Campo("edtCodigo")->hasFocus());
}

TEST_P(AutorizaProdSNGPCTeste, ClosingWithoutAuthorisingGivesNoAuthoriser)
{
    // Set when the modal dialog really opened.
    bool aberto = false;
    NoProximoModal(
        [](QDialog* d) {
            Autorizar(d, QStringLiteral("2"), QStringLiteral("1234"));  // refused: the dialog stays
            Filho<QPushButton>(d, "ImgBtnCancelar")->click();
        },
        &aberto);
    // Starts at -1, so the check below shows Solicitar wrote 0 on cancel.
    int autorizador = -1;
    EXPECT_FALSE(TFrmAutorizaProdSNGPC::Solicitar(autorizador));
    EXPECT_TRUE(aberto);
    EXPECT_EQ(autorizador, 0);

    // The same call with a good code and password returns true and user 3.
    NoProximoModal([](QDialog* d) { Autorizar(d, QStringLiteral("3"), QStringLiteral("2468")); });
    EXPECT_TRUE(TFrmAutorizaProdSNGPC::Solicitar(autorizador));
    EXPECT_EQ(autorizador, 3);
}

// The tally-users dialog: who counted, segregated and returned what.
TEST_P(AutorizaProdSNGPCTeste, TallyUsersListOneRowPerUserAndLot)
{
    // Receipt 5002, product 1009, lot 270930; Marcos already counted 24 of it.
    std::unique_ptr<TEntrada> entrada = TEntrada::PegarEntrada(QStringLiteral("5002"));
    // Helena counts 5 more of the lot Marcos counted and sets 2 aside.
    entrada->ConferirLote(1009, 15, 3, 5, taSomar, 0);
    entrada->ConferirSegregado(1009, 15, 3, 1, 2, taSomar);

    QStringList entradas, segregados, devolvidos;
    QString titulo, aba;
    // Captures by reference and reads the tables while the modal dialog is still open.
    NoProximoModal([&](QDialog* d) {
        titulo = d->windowTitle();
        aba = Filho<QTabWidget>(d, "pgcUsuarios")->currentWidget()->objectName();
        EXPECT_EQ(Titulos(Filho<QTableView>(d, "dbgSegregado")),
                  (QStringList{"Usuário", "Lote", "Qtd.", "Motivo"}));
        entradas = Linhas(Filho<QTableView>(d, "dbgEntrada"));
        segregados = Linhas(Filho<QTableView>(d, "dbgSegregado"));
        devolvidos = Linhas(Filho<QTableView>(d, "dbgDevolucao"));
    });
    TfrmEntradaCadastrarUsuarios::Executar(*entrada, 1009, QStringLiteral("Álcool em Gel 70% 500g"));
    EXPECT_EQ(titulo, QStringLiteral("Cadastrar Entrada - Usuários"));
    EXPECT_EQ(aba, QStringLiteral("pgEntradas"));
    // One row for each user and lot: Helena's 5 stay apart from Marcos's 24.
    EXPECT_EQ(entradas, (QStringList{"Helena Duarte|270930|5", "Marcos Ribeiro|270930|24"}));
    EXPECT_EQ(segregados, QStringList{"Helena Duarte|270930|2|Avaria"});
    EXPECT_TRUE(devolvidos.isEmpty());
    EXPECT_TRUE(FMsg->Textos().isEmpty()) << FMsg->Textos().join(u'|').toStdString();
}

INSTANCIAR_NOS_MOTORES(AutorizaProdSNGPCTeste);
