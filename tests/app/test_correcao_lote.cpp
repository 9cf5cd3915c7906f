/*
 * Drives the lot-correction entry form the way an operator would, then checks its messages, its
 * lists and the rows it stores. Each test first calls Abrir, which creates and shows the form and
 * finds its widgets by object name, and then uses helpers that type into or click those widgets.
 * Inserir only works after IniciarCorrecao has put the form in edit mode. Message boxes are
 * recorded in FMsg, which tests clear between steps. Stored results are read back with SQL through
 * Numero and Espera.
 */
#include "app/uDespacho.h"
#include "app/uContextoAplicacao.h"
#include "app/uFrmEntradaCorrecaoLote.h"
#include "app/uFrmPrincipal.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uTUsuario.h"
#include "uMensagensRoteiro.h"
#include "uOperadorTeste.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
// Looks up a child widget by object name. If none is found, a non-fatal failure naming it is
// recorded and the null pointer is returned as is.
template <typename T>
T* Filho(QWidget* w, const char* nome)
{
    T* f = w->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(f, nullptr) << nome;
    return f;
}

// Refusals raised by the form itself carry this prefix. A lookup of an unknown product does not
// carry it, as the refusal test shows. Messages use "\r" as their line break.
const QString kPrefixo = QStringLiteral("[TFrmEntradaCorrecaoLote] ");
const QString kSomaMaior = QStringLiteral(
    "Quantidade inválida!\rA soma das quantidades dos novos lotes é maior que a quantidade disponível!");
}  // namespace

class CorrecaoLoteTeste : public OperadorTeste {
protected:
    CorrecaoLoteTeste() : OperadorTeste(3, QTime(9, 15)) {}
    void TearDown() override
    {
        // The form is released before the base fixture tears down, so it never outlives what the
        // base set up.
        F.reset();
        OperadorTeste::TearDown();
    }
    void Abrir()
    {
        // Creating the form through TfrmPadrao::Criar and waiting until it is active lets later
        // focus checks rely on QApplication::focusWidget.
        F.reset(TfrmPadrao::Criar<TFrmEntradaCorrecaoLote>());
        F->show();
        F->activateWindow();
        // An ASSERT inside a void helper only ends Abrir, not the calling test. The widget lookups
        // below are then skipped and their pointers stay null.
        ASSERT_TRUE(QTest::qWaitForWindowActive(F.get()));
        CodProduto = Filho<QLineEdit>(F.get(), "edtCodProduto");
        Lote = Filho<QComboBox>(F.get(), "cbbLote");
        Corrigir = Filho<QPushButton>(F.get(), "btnCorrigir");
        NovoLote = Filho<QLineEdit>(F.get(), "edtLote");
        Fabricacao = Filho<QLineEdit>(F.get(), "edtDtFabricacao");
        Vencimento = Filho<QLineEdit>(F.get(), "edtDtVencimento");
        Quantidade = Filho<QLineEdit>(F.get(), "edtQtdLote");
    }
    // Types the code or barcode and leaves the field with Enter.
    void Produto(const QString& codigo)
    {
        // Selecting all first makes the typed code replace any earlier one. Enter then triggers
        // the lookup, which turns barcode 7891000000011 into code 1001.
        CodProduto->setFocus();
        CodProduto->selectAll();
        QTest::keyClicks(CodProduto, codigo);
        QTest::keyClick(CodProduto, Qt::Key_Return);
    }
    // Chooses a waiting-area lot of product 1001 and starts its correction.
    void IniciarCorrecao(const QString& lote)
    {
        Produto(QStringLiteral("1001"));
        // findText gives -1 for an unknown lot name. That leaves no lot chosen, so the Corrigir
        // assertion fails.
        Lote->setCurrentIndex(Lote->findText(lote));
        ASSERT_TRUE(Corrigir->isEnabled());
        Corrigir->click();
        ASSERT_TRUE(F->EmEdicao());
    }
    void Inserir(const QString& lote, const QString& fab, const QString& venc, const QString& qtd)
    {
        NovoLote->setText(lote);
        Fabricacao->setText(fab);
        Vencimento->setText(venc);
        Quantidade->setText(qtd);
        Filho<QPushButton>(F.get(), "btnInserir")->click();
    }
    void Salvar()
    {
        Protegido([this] { F->Salvar(); });
    }
    QStringList NomesNovos() const
    {
        QStringList nomes;
        // Each new lot becomes "name=quantity" in the packet's record order, e.g. "SN2609A=20".
        // Tests can then compare both names and amounts in one list.
        const TDataPacket p = F->LotesNovos().Pacote();
        for (int i = 0; i < p.RecordCount(); ++i)
            nomes << QStringLiteral("%1=%2").arg(p.Valor(i, "Lote").toString()).arg(p.Valor(i, "QtdLote").toInt());
        return nomes;
    }
    qint64 Numero(const QString& sql, const TParams& params = {})
    {
        return Cnt().Escalar(sql, params, 0).toLongLong();
    }
    qint64 Espera(const QString& lote)
    {
        // COALESCE makes a lot with no row at that location read as 0 instead of null. SN2610C
        // reads 0 after the refused save for this reason.
        return Numero(QStringLiteral("SELECT COALESCE(SUM(QUANTIDADE), 0) FROM Estoque WHERE LOCALIZACAO = '99999999' "
                                     "AND COD_PROD = 1001 AND LOTE = :pLote"),
                      {{QStringLiteral("pLote"), lote}});
    }

    // Records the message boxes shown. Caixas is cleared before each step whose messages are
    // checked, and Respostas queues answers to questions.
    RoteiroMensagens FMsg;
    std::unique_ptr<TFrmEntradaCorrecaoLote> F;
    QLineEdit* CodProduto = nullptr;
    QComboBox* Lote = nullptr;
    QPushButton* Corrigir = nullptr;
    QLineEdit* NovoLote = nullptr;
    QLineEdit* Fabricacao = nullptr;
    QLineEdit* Vencimento = nullptr;
    QLineEdit* Quantidade = nullptr;
};

// 30 units of SN2609A split into a re-dated SN2609A of 20 and a new lot of 10.
TEST_P(CorrecaoLoteTeste, SplitsAWaitingLotIntoNewLotsAndMovesTheStock)
{
    Abrir();
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Entrada - Correção de Lote (Área de Espera)"));
    EXPECT_EQ(F->CodigoFuncao(), 72);
    EXPECT_TRUE(F->Atalhos().isEmpty());
    EXPECT_EQ(Lote->count(), 0);

    // A barcode is accepted in the code field and replaced by the product code.
    Produto(QStringLiteral("7891000000011"));  // the barcode
    EXPECT_EQ(CodProduto->text(), QStringLiteral("1001"));
    EXPECT_EQ(Filho<QLineEdit>(F.get(), "edtProduto")->text(), QStringLiteral("Sabonete Neutro 90g"));
    ASSERT_EQ(Lote->count(), 2);
    EXPECT_EQ(Lote->itemText(0), QStringLiteral("SN2609A"));
    // Nothing is chosen after loading, so Corrigir stays disabled until a lot is picked.
    EXPECT_EQ(Lote->currentIndex(), -1);
    EXPECT_FALSE(Corrigir->isEnabled());
    EXPECT_EQ(F->LotesEspera().RecordCount(), 2);

    Lote->setCurrentIndex(0);
    EXPECT_EQ(Filho<QLineEdit>(F.get(), "edtQtdTotal")->text(), QStringLiteral("30"));
    Corrigir->click();
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aSalvar, aCancelar}));
    EXPECT_FALSE(CodProduto->isEnabled());
    EXPECT_FALSE(Lote->isEnabled());
    EXPECT_FALSE(Corrigir->isEnabled());
    // The remaining quantity starts at the whole lot, 30. Each inserted line subtracts its amount.
    EXPECT_EQ(F->QtdRestante(), 30);

    // A scanner's lot as long as the lot column holds is taken whole.
    const QString longo = QStringLiteral("FAB2026-ABCDEFGHIJ-0001-LOTE-DE-FABRICACAO-XYZW-A1");
    NovoLote->setFocus();
    // Typed key by key so any input mask or length limit of the field applies. The 50-character
    // value must survive unchanged.
    QTest::keyClicks(NovoLote, longo);
    EXPECT_EQ(NovoLote->text(), longo);
    NovoLote->clear();

    // Leaving the name of one of the product's lots proposes its dates.
    NovoLote->setFocus();
    // Lot names are uppercased while typed.
    QTest::keyClicks(NovoLote, QStringLiteral("sn2609a"));
    EXPECT_EQ(NovoLote->text(), QStringLiteral("SN2609A"));
    QTest::keyClick(NovoLote, Qt::Key_Return);
    EXPECT_EQ(Fabricacao->text(), QStringLiteral("10/09/2026"));
    EXPECT_EQ(Vencimento->text(), QStringLiteral("10/09/2028"));

    Inserir(QStringLiteral("SN2609A"), QStringLiteral("12/09/2026"), QStringLiteral("12/09/2028"),
            QStringLiteral("20"));
    // "sn 'x" is stored as "SN'X": it is uppercased, the space is dropped and the quote kept. That
    // quote also goes through the SQL in Espera.
    Inserir(QStringLiteral("sn 'x"), QStringLiteral("01/09/2026"), QStringLiteral("01/09/2028"), QStringLiteral("10"));
    EXPECT_TRUE(FMsg->Textos().isEmpty()) << FMsg->Textos().join(u'|').toStdString();
    EXPECT_EQ(NomesNovos(), (QStringList{"SN2609A=20", "SN'X=10"}));
    // 30 - 20 - 10 = 0, which is what lets the save below succeed.
    EXPECT_EQ(F->QtdRestante(), 0);
    EXPECT_TRUE(NovoLote->text().isEmpty());

    Salvar();
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Registro salvo com sucesso!")});
    EXPECT_EQ(Espera(QStringLiteral("SN2609A")), 20);
    EXPECT_EQ(Espera(QStringLiteral("SN'X")), 10);
    // One CorrecaoEntrada row per new lot, two here. Each records the old lot with its original 30
    // and the fixture's user.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM CorrecaoEntrada WHERE LoteAntigo = 'SN2609A' AND "
                                    "QtdLoteAntigo = 30 AND Usuario = 'Helena Duarte'")),
              2);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM AjusteLote WHERE LOTE = 'SN2609A'")), 2);
    // The form is back to an empty browse mode.
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_TRUE(F->Atalhos().isEmpty());
    EXPECT_TRUE(CodProduto->text().isEmpty());
    EXPECT_TRUE(CodProduto->isEnabled());
    EXPECT_EQ(Lote->count(), 0);
    EXPECT_TRUE(F->LotesNovos().IsEmpty());
    EXPECT_TRUE(F->LotesEspera().IsEmpty());
}

TEST_P(CorrecaoLoteTeste, ProductWithoutWaitingStockOrUnknownIsRefused)
{
    Abrir();
    const struct {
        const char* codigo;
        QString mensagem;
    } casos[] = {
        {"1002", kPrefixo + QStringLiteral("Produto inexistente ou não disponível na Área de Espera!!!")},
        {"999999", QStringLiteral("Produto não encontrado!")},
    };
    // The known product with no waiting stock gets the form's prefixed message, and an unknown
    // code gets the plain lookup message. In both cases the lot list and description stay empty.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        FMsg->Caixas.clear();
        Produto(QString::fromLatin1(c.codigo));
        EXPECT_EQ(FMsg->Textos(), QStringList{c.mensagem});
        EXPECT_EQ(Lote->count(), 0);
        EXPECT_TRUE(Filho<QLineEdit>(F.get(), "edtProduto")->text().isEmpty());
    }
}

// Each test runs; the last one failing gives the message. Nothing is stored.
TEST_P(CorrecaoLoteTeste, InsertRefusalsKeepTheListAsItWas)
{
    // The form treats hoje as today: 06/12/2026 is refused as a future manufacture date, and hoje
    // itself is accepted at the end.
    const QString hoje = QStringLiteral("05/12/2026"), fab = QStringLiteral("01/09/2026"),
                  venc = QStringLiteral("01/09/2028");
    // Rows with several faults at once, like an empty lot, a 31/02 date and "abc", fix which
    // refusal is reported. Each row also names the field that must get the focus.
    const struct {
        QString lote, fab, venc, qtd, mensagem;
        const char* campo;
    } casos[] = {
        {"X1", fab, venc, "0", "Quantidade inválida para Lote!!!", "edtQtdLote"},
        {"", "31/02/2026", venc, "abc", "Quantidade inválida para Lote!!!", "edtQtdLote"},
        {"X1", "06/12/2026", venc, "5", "A Data de Fabricação não pode ser maior que a Data Atual!", "edtDtFabricacao"},
        {"X1", fab, fab, "5", "A Data de Fabricação deve ser menor que a Data de Vencimento!", "edtDtVencimento"},
        {"X1", "06/12/2026", hoje, "5", "A Data de Fabricação deve ser menor que a Data de Vencimento!",
         "edtDtVencimento"},
        {"X1", "31/02/2026", venc, "5", "Data inválida!", "edtDtFabricacao"},
        {"X1", fab, "  /  /    ", "5", "Data inválida!", "edtDtVencimento"},
        {"  ", fab, venc, "5", "Lote inválido!", "edtLote"},
        {" ", "31/02/2026", venc, "5", "Lote inválido!", "edtLote"},
        {"X1", fab, venc, "31", kSomaMaior, "edtQtdLote"},
        {"", "06/12/2026", venc, "31", kSomaMaior, "edtQtdLote"},
    };
    Abrir();
    IniciarCorrecao(QStringLiteral("SN2609A"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString() + " / " + c.lote.toStdString() + " " + c.fab.toStdString());
        FMsg->Caixas.clear();
        Inserir(c.lote, c.fab, c.venc, c.qtd);
        EXPECT_EQ(FMsg->Textos(), QStringList{kPrefixo + c.mensagem});
        EXPECT_EQ(QApplication::focusWidget(), Filho<QWidget>(F.get(), c.campo));
        EXPECT_TRUE(F->LotesNovos().IsEmpty());
        // After every refusal nothing was added and the full 30 is still available.
        EXPECT_EQ(F->QtdRestante(), 30);
    }
    // Manufactured today is accepted.
    FMsg->Caixas.clear();
    // The whole 30 fits in one line, so this also shows the earlier refusals left no hidden
    // quantity taken.
    Inserir(QStringLiteral("X1"), hoje, venc, QStringLiteral("30"));
    EXPECT_TRUE(FMsg->Textos().isEmpty()) << FMsg->Textos().join(u'|').toStdString();
}

TEST_P(CorrecaoLoteTeste, SameNameReplacesItsLineAndRemoveGivesTheQuantityBack)
{
    Abrir();
    IniciarCorrecao(QStringLiteral("SN2609A"));
    const QString fab = QStringLiteral("01/09/2026"), venc = QStringLiteral("01/09/2028");
    Inserir(QStringLiteral("A1"), fab, venc, QStringLiteral("20"));
    Inserir(QStringLiteral("B1"), fab, venc, QStringLiteral("5"));
    // A name already listed, compared without case, replaces its line in place. Its 20 is given
    // back first, so 25 fits: 30 - 5 = 25 remain, and the list keeps A1 first.
    Inserir(QStringLiteral("a1"), fab, venc, QStringLiteral("25"));  // 20 given back first
    EXPECT_TRUE(FMsg->Textos().isEmpty()) << FMsg->Textos().join(u'|').toStdString();
    EXPECT_EQ(NomesNovos(), (QStringList{"A1=25", "B1=5"}));
    EXPECT_EQ(F->QtdRestante(), 0);
    // Nothing remains, so even 1 more unit exceeds the available quantity.
    Inserir(QStringLiteral("C1"), fab, venc, QStringLiteral("1"));
    EXPECT_EQ(FMsg->Textos(), QStringList{kPrefixo + kSomaMaior});

    auto* grade = Filho<QTableView>(F.get(), "dbgLotes");
    // Row 0 is A1=25. Removing it returns 25, leaving 30 - 5 = 25 to distribute.
    grade->setCurrentIndex(grade->model()->index(0, 0));
    Filho<QPushButton>(F.get(), "btnRemover")->click();
    EXPECT_EQ(NomesNovos(), (QStringList{"B1=5"}));
    EXPECT_EQ(F->QtdRestante(), 25);

    // Something left over: the save is refused and the form stays in edit mode.
    FMsg->Caixas.clear();
    // A sum below the original is refused just as a larger one is. The form stays in edit mode and
    // the waiting stock keeps its 30.
    Salvar();
    EXPECT_EQ(FMsg->Textos(),
              QStringList{kPrefixo + QStringLiteral("Quantidade total inválida!\rA soma das quantidades dos lotes está "
                                                    "abaixo da quantidade original!")});
    EXPECT_TRUE(F->EmEdicao());
    EXPECT_EQ(Espera(QStringLiteral("SN2609A")), 30);

    // Cancel discards the new lots.
    FMsg->Respostas << true;
    F->Cancelar();
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_TRUE(F->LotesNovos().IsEmpty());
    EXPECT_EQ(Lote->currentIndex(), -1);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM CorrecaoEntrada")), 0);
}

// A correction refused because another station changed the lot meanwhile
// shows why, and the list shows the lot as it is now; starting again from the
// lot must not add the refused new lots to the ones typed next.
TEST_P(CorrecaoLoteTeste, RetryAfterARefusedCorrectionStartsFromWhatTheLotHoldsNow)
{
    Abrir();
    IniciarCorrecao(QStringLiteral("SN2610B"));
    Inserir(QStringLiteral("SN2610C"), QStringLiteral("05/10/2026"), QStringLiteral("05/10/2028"),
            QStringLiteral("18"));
    {
        // A second connection cuts the lot from 18 to 10 while the form still distributes 18.
        auto outra = OutraConexao();  // 8 units of the lot left the waiting area
        outra->Executar(QStringLiteral("UPDATE tbEstoqueEspera SET qtLote = 10 WHERE cdLote = 2"));
        outra->Executar(QStringLiteral("UPDATE Estoque SET QUANTIDADE = 10 WHERE LOCALIZACAO = '99999999' "
                                       "AND LOTE = 'SN2610B'"));
    }
    Salvar();
    // The refusal names the lot, its new quantity 10 and the 18 being distributed. Nothing of
    // SN2610C is stored.
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Não foi possível realizar a correção.\rA quantidade do "
                                                         "Lote SN2610B na Área de Espera mudou para 10 (a correção "
                                                         "distribui 18). Informe o produto novamente.")});
    // Edit mode ends, but the refused lines stay listed and the chosen lot now shows 10.
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_EQ(Espera(QStringLiteral("SN2610C")), 0);
    EXPECT_EQ(NomesNovos(), QStringList{"SN2610C=18"});
    EXPECT_EQ(Lote->currentText(), QStringLiteral("SN2610B"));
    EXPECT_EQ(Filho<QLineEdit>(F.get(), "edtQtdTotal")->text(), QStringLiteral("10"));

    ASSERT_TRUE(Corrigir->isEnabled()) << "the lot is still chosen";
    // Starting again clears the refused lines. It begins from the lot's current 10, not from the
    // 18 typed before.
    Corrigir->click();
    EXPECT_TRUE(F->LotesNovos().IsEmpty());
    EXPECT_EQ(F->QtdRestante(), 10);
    Inserir(QStringLiteral("SN2610C"), QStringLiteral("05/10/2026"), QStringLiteral("05/10/2028"),
            QStringLiteral("10"));
    FMsg->Caixas.clear();
    Salvar();
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Registro salvo com sucesso!")});
    EXPECT_EQ(Espera(QStringLiteral("SN2610C")), 10);
    // The whole 10 moved from SN2610B to SN2610C. A single CorrecaoEntrada row shows only the
    // retried correction was recorded.
    EXPECT_EQ(Espera(QStringLiteral("SN2610B")), 0);
    EXPECT_EQ(Numero(QStringLiteral("SELECT qtLote FROM tbEstoqueEspera esp JOIN tbLote lte ON lte.cdLote = "
                                    "esp.cdLote WHERE lte.cdProduto = 1001 AND lte.nmLote = 'SN2610C'")),
              10);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM CorrecaoEntrada")), 1);
}

TEST_P(CorrecaoLoteTeste, MenuEntryRequiresFunction72)
{
    // An empty file of this name is created in the test folder before the main window starts.
    QFile rav(QDir(Pasta()).filePath(QStringLiteral("Z7UZU.rav")));
    ASSERT_TRUE(rav.open(QIODevice::WriteOnly));
    rav.close();
    const QString nome = QStringLiteral("mnuEntradaCorrecaoLote");
    // User 2 must be refused the function and user 3 must get the form.
    for (int usuario : {2, 3}) {  // the operator lacks 72, the supervisor holds it
        SCOPED_TRACE(usuario);
        FMsg->Caixas.clear();
        auto p = std::make_unique<TfrmPrincipal>();
        // Login and password change are replaced so each iteration signs in as the chosen user
        // without dialogs.
        p->DialogoLogin = [usuario](int) { return TUsuario::PegarUsuario(usuario); };
        p->DialogoAlterarSenha = [] { return true; };
        p->show();
        // Lets the window finish handling queued events before its menu actions are read.
        QCoreApplication::processEvents();
        QAction* acao = p->AcaoMenu(nome);
        ASSERT_NE(acao, nullptr);
        // The menu entry is enabled for both users, so the refusal comes only when it is
        // triggered.
        ASSERT_TRUE(acao->isEnabled());
        acao->trigger();
        if (usuario == 2) {
            EXPECT_EQ(FMsg->Textos(), QStringList{kPrefixo + QStringLiteral("Acesso não permitido!\rVocê não tem "
                                                                             "permissão de acesso para esta função.")});
            EXPECT_EQ(p->JanelaDoMenu(nome), nullptr);
        } else {
            EXPECT_TRUE(FMsg->Textos().isEmpty()) << FMsg->Textos().join(u'|').toStdString();
            EXPECT_NE(qobject_cast<TFrmEntradaCorrecaoLote*>(p->JanelaDoMenu(nome)), nullptr);
        }
        p.reset();
        // Runs the deferred deletions so the window and any form it opened are gone before the
        // next user signs in.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Puts the fixture's own user back into the application context after the logins above.
    TContextoAplicacao::Instancia().Usuario = FUsuario.get();
}

INSTANCIAR_NOS_MOTORES(CorrecaoLoteTeste);
