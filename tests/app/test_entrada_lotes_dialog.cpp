/*
 * Tests the receipt's lot dialog: it is opened for a receipt and product, lots are created, edited
 * and deleted through Ctrl shortcuts, buttons and double clicks, and the dialog, its messages and
 * the database rows are checked afterwards. Abrir reloads the receipt and product and recreates
 * the dialog, so each call starts from the database as it stands. FMsg records every message shown
 * and holds queued answers to confirmations. One test sets the
 * SNGPC_Confronta_Quantidade_Lote_Venda parameter case by case and answers the authorisation
 * dialog with different users.
 */
#include "app/uContextoAplicacao.h"
#include "app/uFrmEntradaCadastrarLotes.h"
#include "core/platform/uRelogio.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"
#include "uDialogosEntrada.h"
#include "uMensagensRoteiro.h"
#include "uOperadorTeste.h"

using namespace dialogos_entrada;

class EntradaLotesTeste : public OperadorTeste {
protected:
    // The base is built with 3 and 10:00; saved counts are looked up below under cdUsuario 3.
    EntradaLotesTeste() : OperadorTeste(3, QTime(10, 0)) {}
    void TearDown() override
    {
        // The dialog is destroyed before the base fixture tears down.
        F.reset();
        OperadorTeste::TearDown();
    }
    void Abrir(int cdEntrada, qint64 cdProduto)
    {
        // The dialog holds raw pointers to FEntrada and FProduto, so it is destroyed before those
        // are replaced and their old objects deleted.
        F.reset();
        FEntrada = TEntrada::PegarEntrada(QString::number(cdEntrada));
        FProduto = TProduto::PegarProduto(QString::number(cdProduto));
        F.reset(TfrmPadrao::Criar<TfrmEntradaCadastrarLotes>(FEntrada.get(), FProduto.get()));
        Exibir(F.get());
        // The lot grid is found by object name for the helpers below.
        Grade = Filho<QTableView>(F.get(), "dbgLotes");
    }
    QLineEdit* Campo(const char* nome) { return Filho<QLineEdit>(F.get(), nome); }
    QPushButton* Botao(const char* nome) { return Filho<QPushButton>(F.get(), nome); }
    // Sends Ctrl plus the key to the dialog: Ctrl+N starts a new lot and Ctrl+S saves.
    void Teclar(int tecla) { QTest::keyClick(F.get(), Qt::Key(tecla), Qt::ControlModifier); }
    void EditarLinha(int linha)
    {
        // Double-clicks the centre of the row's first cell, which opens that lot for editing.
        QTest::mouseDClick(Grade->viewport(), Qt::LeftButton, {},
                           Grade->visualRect(Grade->model()->index(linha, 0)).center());
    }
    // Gives an invalid QVariant when the query returns no row, which the tests tell apart from a
    // real value.
    QVariant Escalar(const QString& sql, const TParams& p = {}) { return Cnt().Escalar(sql, p, QVariant()); }
    // Every message shown so far, joined by '|', in order.
    QString Mensagens() const { return FMsg->Textos().join(u'|'); }

    RoteiroMensagens FMsg;
    std::unique_ptr<TEntrada> FEntrada;
    std::unique_ptr<TProduto> FProduto;
    std::unique_ptr<TfrmEntradaCadastrarLotes> F;
    QTableView* Grade = nullptr;
};

TEST_P(EntradaLotesTeste, ANewExpiryNamedLotJoinsTheTallyWithNothingCounted)
{
    Abrir(5001, 1002);  // expiry-named lots, not a controlled product
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Cadastrar Entrada - Lotes"));
    EXPECT_EQ(Campo("edtCodigo")->text(), QStringLiteral("1002"));
    EXPECT_EQ(Campo("edtProduto")->text(), QStringLiteral("Detergente Líquido 500ml"));
    EXPECT_EQ(Titulos(Grade), (QStringList{"Lote", "Dt. Fab.", "Dt. Venc.", "Qtd. Ent.", "Qt. Dev.", "Qt. Seg."}));
    EXPECT_TRUE(Linhas(Grade).isEmpty());
    EXPECT_FALSE(Botao("btnSalvar")->isEnabled());

    // Ctrl+N.
    Teclar(Qt::Key_N);
    ASSERT_TRUE(F->EmEdicao());
    // For a product whose lots are named by expiry the name is not typed: the field shows ND and
    // is disabled.
    EXPECT_EQ(Campo("edtLote")->text(), QStringLiteral("ND"));
    EXPECT_FALSE(Campo("edtLote")->isEnabled());
    EXPECT_TRUE(Campo("edtDataFabricacao")->hasFocus());
    EXPECT_FALSE(Botao("btnExcluir")->isEnabled());
    EXPECT_FALSE(Grade->isEnabled());

    // A date left empty is refused, and the dialog stays in edit mode.
    Teclar(Qt::Key_S);
    EXPECT_EQ(Mensagens(), QStringLiteral("[TfrmEntradaCadastrarLotes] Data de Fabricação inválida!"));
    EXPECT_TRUE(F->EmEdicao());
    EXPECT_TRUE(Campo("edtDataFabricacao")->hasFocus());

    // Cleared so the next check sees only the save message.
    FMsg->Caixas.clear();
    // Six digits are typed as ddMMyy and shown as dd/MM/yy.
    Digitar(Campo("edtDataFabricacao"), QStringLiteral("150826"));
    Digitar(Campo("edtDataVencimento"), QStringLiteral("150827"));
    EXPECT_EQ(Campo("edtDataVencimento")->text(), QStringLiteral("15/08/27"));
    Teclar(Qt::Key_S);
    EXPECT_EQ(Mensagens(), QStringLiteral("Registro salvo com sucesso!"));
    EXPECT_FALSE(F->EmEdicao());
    // The name comes from the expiry as yyMMdd: 15/08/27 gives 270815; the new lot has nothing
    // counted yet.
    EXPECT_EQ(Linhas(Grade), QStringList{"270815|15/08/26|15/08/27|0|0|0"});
    const QVariant cdLote = Escalar(
        QStringLiteral("SELECT cdLote FROM tbLote WHERE cdProduto = 1002 AND nmLote = :pNome"),
        {{QStringLiteral("pNome"), QStringLiteral("270815")}});
    ASSERT_TRUE(cdLote.isValid() && !cdLote.isNull());
    // A count row with quantity 0 is stored for user 3.
    EXPECT_EQ(Escalar(QStringLiteral("SELECT qtEntrada FROM tbEntradaConferenciaLote WHERE cdEntrada = 5001 AND "
                                     "cdLote = :pLote AND cdUsuario = 3"),
                      {{QStringLiteral("pLote"), cdLote}})
                  .toInt(),
              0);
}

TEST_P(EntradaLotesTeste, ChangingAnExpiryRenamesTheLotInPlaceAndItsCountsFollow)
{
    Abrir(5002, 1009);  // lot 270930 (code 15), 24 counted by Marcos
    ASSERT_EQ(Linhas(Grade), QStringList{"270930|30/09/26|30/09/27|24|0|0"});
    EditarLinha(0);
    ASSERT_TRUE(F->EmEdicao()) << Mensagens().toStdString();
    // In edit mode the field still shows ND, not the stored name.
    EXPECT_EQ(Campo("edtLote")->text(), QStringLiteral("ND"));
    EXPECT_FALSE(Campo("edtLote")->isEnabled());
    EXPECT_EQ(Campo("edtDataFabricacao")->text(), QStringLiteral("30/09/26"));
    EXPECT_EQ(Campo("edtDataVencimento")->text(), QStringLiteral("30/09/27"));
    EXPECT_TRUE(Botao("btnExcluir")->isEnabled());
    // Counted before saving to show that no lot is added.
    const int lotesAntes = Escalar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE cdProduto = 1009")).toInt();

    // Expiry 31/10/27 gives the name 271031.
    Digitar(Campo("edtDataVencimento"), QStringLiteral("311027"));
    Botao("btnSalvar")->click();
    EXPECT_EQ(Mensagens(), QStringLiteral("Registro salvo com sucesso!"));
    EXPECT_EQ(Linhas(Grade), QStringList{"271031|30/09/26|31/10/27|24|0|0"});
    // Lot 15 keeps its code and takes the new name, and user 2's count of 24 stays attached to it.
    EXPECT_EQ(Escalar(QStringLiteral("SELECT nmLote FROM tbLote WHERE cdLote = 15")).toString(),
              QStringLiteral("271031"));
    EXPECT_EQ(Escalar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE cdProduto = 1009")).toInt(), lotesAntes);
    EXPECT_EQ(Escalar(QStringLiteral("SELECT qtEntrada FROM tbEntradaConferenciaLote WHERE cdEntrada = 5002 AND "
                                     "cdLote = 15 AND cdUsuario = 2"))
                  .toInt(),
              24);
}

TEST_P(EntradaLotesTeste, RemovingALotTakesTheCountsOfEveryUser)
{
    FEntrada = TEntrada::PegarEntrada(QStringLiteral("5002"));
    // Adds a second user's count so the total shown becomes 24 + 5 = 29.
    FEntrada->ConferirLote(1009, 15, 3, 5, taSomar, 0);
    Abrir(5002, 1009);
    ASSERT_EQ(Linhas(Grade), QStringList{"270930|30/09/26|30/09/27|29|0|0"});
    EditarLinha(0);
    ASSERT_TRUE(F->EmEdicao());
    // Queued yes for the delete confirmation.
    FMsg->Respostas << true;
    Botao("btnExcluir")->click();
    EXPECT_EQ(Mensagens(), QStringLiteral("Deseja EXCLUIR o registro selecionado?|Registro excluído com sucesso!"));
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_TRUE(Linhas(Grade).isEmpty());
    // The counts of every user for lot 15 are gone and the product's entered quantity is 0, a NULL
    // read as 0.
    EXPECT_EQ(Escalar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaConferenciaLote WHERE cdEntrada = 5002 AND "
                                     "cdLote = 15"))
                  .toInt(),
              0);
    EXPECT_EQ(Escalar(QStringLiteral("SELECT COALESCE(qtEntrada, 0) FROM tbEntradaProduto WHERE cdEntrada = 5002 AND "
                                     "cdProduto = 1009"))
                  .toInt(),
              0);
}

TEST_P(EntradaLotesTeste, EditingALotRemovedMeanwhileIsRefused)
{
    Abrir(5002, 1009);
    // Another station removes the lot from the receipt.
    TEntrada::PegarEntrada(QStringLiteral("5002"))->ExcluirLote(1009, 15, 0);
    // Opening the stale row is refused, the grid is reloaded empty and no lot is selected.
    EditarLinha(0);
    EXPECT_EQ(Mensagens(), QStringLiteral("[TfrmEntradaCadastrarLotes] Operação inválida!\rO Lote selecionado foi "
                                          "excluído desta Entrada."));
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_EQ(F->Lote(), nullptr);
    EXPECT_TRUE(Linhas(Grade).isEmpty());
}

// Which saves need a pharmacist's or manager's authorisation, by the
// parameter SNGPC_Confronta_Quantidade_Lote_Venda.
TEST_P(EntradaLotesTeste, ControlledLotRuleAsksForAnAuthoriser)
{
    // How the authorisation dialog is handled: not expected, closed unanswered, answered by user
    // 2, or answered by user 3.
    enum TResposta { Nenhuma, Fecha, Operador, Supervisor };
    struct Caso {
        const char* parametro;
        int entrada;
        qint64 produto;  // 1001 lot typed, not controlled; 1004 controlled
        TResposta resposta;
        bool pergunta;
        int autorizador;  // -1: not saved
    };
    // Under 1 a non-controlled lot saves without asking (authoriser 0); under 2 it asks; a
    // controlled product asks under 1; user 2's answer does not authorise.
    const Caso casos[] = {
        {"1", 5001, 1001, Nenhuma, false, 0},
        {"2", 5001, 1001, Fecha, true, -1},
        {"2", 5001, 1001, Supervisor, true, 3},
        {"1", 5003, 1004, Supervisor, true, 3},
        {"1", 5003, 1004, Operador, true, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.parametro << " " << c.produto << " " << int(c.resposta));
        // The parameter is set before Abrir so the dialog opened for the case sees it.
        Cnt().Executar(QStringLiteral("UPDATE tbParametro SET vlParametro = :pValor WHERE nmParametro = "
                                      "'SNGPC_Confronta_Quantidade_Lote_Venda'"),
                       {{QStringLiteral("pValor"), QString::fromLatin1(c.parametro)}});
        Abrir(c.entrada, c.produto);
        FMsg->Caixas.clear();
        Botao("btnNovo")->click();
        EXPECT_TRUE(Campo("edtLote")->hasFocus());
        // For example parameter "2" with Supervisor gives LT23; it is typed in lower case and the
        // field shows it upper-cased.
        const QString numero = QStringLiteral("LT%1%2").arg(c.parametro).arg(int(c.resposta));
        QTest::keyClicks(Campo("edtLote"), numero.toLower());
        EXPECT_EQ(Campo("edtLote")->text(), numero);
        Digitar(Campo("edtDataFabricacao"), QStringLiteral("011126"));
        Digitar(Campo("edtDataVencimento"), QStringLiteral("011128"));

        bool perguntou = false;
        // Handles the next modal dialog and sets perguntou when one appears; for Fecha and Nenhuma
        // the callback types nothing.
        NoProximoModal(
            [&c](QDialog* d) {
                if (c.resposta == Supervisor)
                    Autorizar(d, QStringLiteral("3"), QStringLiteral("2468"));
                else if (c.resposta == Operador)
                    Autorizar(d, QStringLiteral("2"), QStringLiteral("1234"));
            },
            &perguntou);
        Teclar(Qt::Key_S);
        // Lets pending events run so the modal dialog is processed before the checks.
        QTest::qWait(0);
        EXPECT_EQ(perguntou, c.pergunta);
        const QVariant auth = Escalar(
            QStringLiteral("SELECT c.CdUsuarioAuth FROM tbEntradaConferenciaLote c INNER JOIN tbLote l ON "
                           "l.cdLote = c.cdLote WHERE c.cdEntrada = :pEntrada AND l.nmLote = :pNome"),
            {{QStringLiteral("pEntrada"), c.entrada}, {QStringLiteral("pNome"), numero}});
        // Not saved: no count row for the lot, the refusal is the last message and the dialog
        // stays in edit mode.
        if (c.autorizador < 0) {
            EXPECT_FALSE(auth.isValid() && !auth.isNull());
            ASSERT_FALSE(FMsg->Textos().isEmpty());
            EXPECT_EQ(FMsg->Textos().last(), QStringLiteral("[TfrmEntradaCadastrarLotes] Não foi autorizado a "
                                                            "criação/alteração do Lote."));
            EXPECT_TRUE(F->EmEdicao());
        } else {
            EXPECT_EQ(auth.toInt(), c.autorizador);
            EXPECT_EQ(Mensagens(), QStringLiteral("Registro salvo com sucesso!"));
        }
        // After each save attempt the dialog's authoriser is back to 0.
        EXPECT_EQ(F->CdUsuarioAuth(), 0);
    }
}

// A lot typed with "ß" is upper-cased letter for letter, in the order typed,
// and stored as the field shows it (the database compares it so: "ß" has no
// one-letter capital).
TEST_P(EntradaLotesTeste, ALotTypedIsStoredAsTheFieldShowsIt)
{
    Cnt().Executar(QStringLiteral("UPDATE tbParametro SET vlParametro = '1' WHERE nmParametro = "
                                  "'SNGPC_Confronta_Quantidade_Lote_Venda'"));
    Abrir(5001, 1001);
    Botao("btnNovo")->click();
    QTest::keyClicks(Campo("edtLote"), QStringLiteral("straße9"));
    // Each letter is upper-cased alone, so ß stays ß instead of becoming SS.
    EXPECT_EQ(Campo("edtLote")->text(), QStringLiteral("STRAßE9"));
    Digitar(Campo("edtDataFabricacao"), QStringLiteral("011126"));
    Digitar(Campo("edtDataVencimento"), QStringLiteral("011128"));
    Teclar(Qt::Key_S);
    EXPECT_EQ(Mensagens(), QStringLiteral("Registro salvo com sucesso!"));
    auto lotes = [this](const QString& nome) {
        return Escalar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE cdProduto = 1001 AND nmLote = :pNome"),
                       {{QStringLiteral("pNome"), nome}})
            .toInt();
    };
    EXPECT_EQ(lotes(QStringLiteral("STRAßE9")), 1);
    // Neither SS nor any other spelling was stored.
    EXPECT_EQ(lotes(QStringLiteral("STRASES9")) + lotes(QStringLiteral("STRASSE9")), 0);
}

TEST_P(EntradaLotesTeste, ClosedReceiptsOnlyListAndAutomaticLotsOnlyLeave)
{
    Abrir(5013, 1001);  // closed
    EXPECT_EQ(Linhas(Grade), (QStringList{"SN2609A|10/09/26|10/09/28|30|0|0", "SN2610B|05/10/26|05/10/28|18|0|0"}));
    // A closed receipt offers no new lot.
    EXPECT_FALSE(Botao("btnNovo")->isEnabled());
    EditarLinha(0);
    Teclar(Qt::Key_N);
    // Neither a double click nor Ctrl+N enters edit mode on a closed receipt.
    EXPECT_FALSE(F->EmEdicao());

    // An automatic lot registered in an open receipt.
    TEntrada::PegarEntrada(QStringLiteral("5004"))->ConferirLote(1003, 5, 3, 0, taSomar, 0);
    Abrir(5004, 1003);
    EXPECT_FALSE(Botao("btnNovo")->isEnabled());
    EditarLinha(0);
    // The automatic lot opens for editing, but save and expiry are disabled; only delete is
    // offered.
    ASSERT_TRUE(F->EmEdicao());
    EXPECT_FALSE(Botao("btnSalvar")->isEnabled());
    EXPECT_FALSE(Campo("edtDataVencimento")->isEnabled());
    EXPECT_TRUE(Botao("btnExcluir")->isEnabled());
    Teclar(Qt::Key_S);  // nothing while save is disabled
    EXPECT_TRUE(FMsg->Textos().isEmpty()) << Mensagens().toStdString();

    // Esc while editing asks before throwing the edit away.
    FMsg->Respostas << true;
    // The queued yes answers the cancel question: the first Esc leaves edit mode with the dialog
    // open, the second closes it.
    QTest::keyClick(F.get(), Qt::Key_Escape);
    EXPECT_EQ(Mensagens(), QStringLiteral("Deseja CANCELAR a digitação?"));
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_TRUE(F->isVisible());
    QTest::keyClick(F.get(), Qt::Key_Escape);
    EXPECT_FALSE(F->isVisible());
}

INSTANCIAR_NOS_MOTORES(EntradaLotesTeste);
