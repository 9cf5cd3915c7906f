/*
 * Drives the lot editing form through its widgets. A product is loaded by code or barcode and its
 * lots are listed in a grid; a double-click on a row opens that lot for editing, and Salvar or
 * Cancelar ends the edit. The fixture builds on OperadorTeste, creates and shows the form, and
 * keeps its grid. The tests compare the form's fields, shortcuts and messages with the tbLote and
 * tbEstoqueEspera rows read back through Cnt(). Refused saves are captured as exception messages,
 * and message boxes go through FMsg, whose queued answers must be in place before the call that
 * asks.
 */
#include "app/uContextoAplicacao.h"
#include "app/uFrmProdutoCadastrarLote.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTLote.h"
#include "domain/inventory/uTProduto.h"
#include "uMensagensRoteiro.h"
#include "uOperadorTeste.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {
// Looks up a child widget by object name; a missing one records a non-fatal failure and the null
// pointer is still returned.
template <typename T>
T* Filho(QWidget* w, const char* nome)
{
    T* f = w->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(f, nullptr) << nome;
    return f;
}

// Returns the message of any std::exception the action throws, or an empty string when it returns
// normally.
QString Falha(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const std::exception& e) {
        return MensagemDe(e);
    }
    return QString();
}
}  // namespace

class ProdutoLoteTeste : public OperadorTeste {
protected:
    ProdutoLoteTeste() : OperadorTeste(3, QTime(10, 0)) {}
    void SetUp() override
    {
        OperadorTeste::SetUp();
        // A skipped or failed base setup leaves the form unbuilt, and the steps below would act on
        // nothing.
        if (IsSkipped() || HasFatalFailure())
            return;
        F.reset(TfrmPadrao::Criar<TfrmProdutoCadastrarLote>());
        F->show();
        F->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(F.get()));
        Grade = Filho<QTableView>(F.get(), "dbgLotes");
    }
    void TearDown() override
    {
        // The form is destroyed before the base fixture tears down what it set up.
        F.reset();
        OperadorTeste::TearDown();
    }
    QLineEdit* Campo(const char* nome) { return Filho<QLineEdit>(F.get(), nome); }
    // Clears the code box with select-all and Backspace, types the code and presses Return to make
    // the form look the product up. A null Produto() fails with all messages shown so far.
    void Carregar(const QString& codigo)
    {
        QLineEdit* e = Campo("edtCodigo");
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, codigo);
        QTest::keyClick(e, Qt::Key_Return);
        ASSERT_NE(F->Produto(), nullptr) << FMsg->Textos().join(u'|').toStdString();
    }
    // Lot names in grid order, read from column 0 only.
    QStringList Lotes() const
    {
        QStringList r;
        for (int i = 0; i < Grade->model()->rowCount(); ++i)
            r << Grade->model()->index(i, 0).data().toString();
        return r;
    }
    // Double-clicks the lot's row (anywhere in the grid when it is not listed).
    void Editar(const QString& lote)
    {
        const int linha = int(Lotes().indexOf(lote));
        // The fallback point sits 5 pixels in from the bottom-left corner of the viewport; in an
        // empty grid the double-click lands on no row.
        const QPoint ponto = linha >= 0 ? Grade->visualRect(Grade->model()->index(linha, 0)).center()
                                        : QPoint(5, Grade->viewport()->height() - 5);
        QTest::mouseDClick(Grade->viewport(), Qt::LeftButton, {}, ponto);
    }
    // Declaring both date columns as ftDate lets the tests compare them with QDate through
    // toDate().
    TDataPacket Lote(int cdLote)
    {
        return Cnt().Consultar(
            QStringLiteral("SELECT nmLote, dtFabricacao, dtVencimento FROM tbLote WHERE cdLote = :pCd"),
            {{QStringLiteral("pCd"), cdLote}},
            {::Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDate),
             ::Campo(QStringLiteral("dtVencimento"), TFieldType::ftDate)});
    }

    RoteiroMensagens FMsg;
    std::unique_ptr<TfrmProdutoCadastrarLote> F;
    QTableView* Grade = nullptr;
};

TEST_P(ProdutoLoteTeste, ListsTheProductsLotsAndHidesThoseWithoutStockUnlessAskedTo)
{
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Alteração de Lotes"));
    EXPECT_EQ(F->CodigoFuncao(), 13);
    Carregar(QStringLiteral("7891000000011"));  // 1001 by its barcode
    EXPECT_EQ(Campo("edtCodigo")->text(), QStringLiteral("1001"));
    EXPECT_EQ(Campo("edtProduto")->text(), QStringLiteral("Sabonete Neutro 90g"));
    EXPECT_EQ(Lotes(), (QStringList{"SN2609A", "SN2610B"}));
    // The grid shows dates with a two-digit year, while the edit boxes show four digits.
    EXPECT_EQ(Grade->model()->index(0, 1).data().toString(), QStringLiteral("10/09/26"));
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aPesquisar}));
    EXPECT_FALSE(F->EmEdicao());

    // 1002's lots hold no stock: hidden, then listed in grey.
    Campo("edtCodigo")->setFocus();
    Campo("edtCodigo")->selectAll();
    QTest::keyClick(Campo("edtCodigo"), Qt::Key_Backspace);
    // Emptying the code box drops the loaded product before any new code is typed.
    EXPECT_EQ(F->Produto(), nullptr);
    Carregar(QStringLiteral("1002"));
    EXPECT_TRUE(Lotes().isEmpty());
    // With the box ticked, the stockless lots of 1002 appear without reloading the product.
    Filho<QCheckBox>(F.get(), "chkExibirTodos")->setChecked(true);
    EXPECT_EQ(Lotes(), (QStringList{"280131", "280430"}));
    EXPECT_EQ(Grade->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(221, 221, 221));
}

TEST_P(ProdutoLoteTeste, EditingALotChangesItsDatesOrRenamesItInPlace)
{
    Carregar(QStringLiteral("1001"));
    Editar(QStringLiteral("SN2609A"));
    ASSERT_TRUE(F->EmEdicao()) << FMsg->Textos().join(u'|').toStdString();
    EXPECT_EQ(Campo("edtLote")->text(), QStringLiteral("SN2609A"));
    EXPECT_EQ(Campo("edtDataFabricacao")->text(), QStringLiteral("10/09/2026"));
    EXPECT_EQ(Campo("edtDataVencimento")->text(), QStringLiteral("10/09/2028"));
    EXPECT_TRUE(Campo("edtLote")->hasFocus());
    // While a lot is being edited the grid is disabled, so no other row can be opened mid-edit.
    EXPECT_FALSE(Grade->isEnabled());
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aSalvar, aCancelar}));

    // Typed as the operator does: the mask puts the slashes in.
    QLineEdit* vencimento = Campo("edtDataVencimento");
    vencimento->setFocus();
    vencimento->selectAll();
    QTest::keyClick(vencimento, Qt::Key_Backspace);
    // Only the digits are typed; the text check below shows where the slashes land.
    QTest::keyClicks(vencimento, QStringLiteral("15102028"));
    EXPECT_EQ(vencimento->text(), QStringLiteral("15/10/2028"));
    F->Salvar();
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Registro salvo com sucesso!")});
    // cdLote 1 is SN2609A: its name is unchanged and only the expiry moved, to 15 October 2028.
    TDataPacket l = Lote(1);
    EXPECT_EQ(l.Valor(0, QStringLiteral("nmLote")).toString(), QStringLiteral("SN2609A"));
    EXPECT_EQ(l.Valor(0, QStringLiteral("dtVencimento")).toDate(), QDate(2028, 10, 15));
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_EQ(vencimento->text(), QStringLiteral("15/10/2028")) << "the saved values stay shown";

    // A new number: the same lot (its stock and tally follow), no new row.
    const int lotes = Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbLote"), {}, 0).toInt();
    FMsg->Caixas.clear();
    Editar(QStringLiteral("SN2609A"));
    // The trailing blank is dropped on save, while the lower case is kept as typed.
    Campo("edtLote")->setText(QStringLiteral("sn2609x "));
    F->Salvar();
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Registro salvo com sucesso!")});
    EXPECT_EQ(Lote(1).Valor(0, QStringLiteral("nmLote")).toString(), QStringLiteral("sn2609x"));
    // The row count is unchanged and the 30 units held under cdLote 1 stay attached to it.
    EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbLote"), {}, 0).toInt(), lotes);
    EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT SUM(qtLote) FROM tbEstoqueEspera WHERE cdLote = 1"), {}, 0).toInt(),
              30);
    EXPECT_TRUE(Lotes().contains(QStringLiteral("sn2609x")));
}

TEST_P(ProdutoLoteTeste, SaveRefusalsKeepTheEditAndTheLot)
{
    Carregar(QStringLiteral("1001"));
    struct Caso {
        QString lote, fabricacao, vencimento, mensagem;
    };
    // The third case leaves both dates empty and gets the expiry message, so the expiry date is
    // checked before the manufacture date. The second passes a valid expiry, and the impossible 31
    // February is then reported.
    const QList<Caso> casos{
        {"SN2609A", "10/09/2026", "", "[TfrmProdutoCadastrarLote] Operação inválida!\rData de Vencimento inválida."},
        {"SN2609A", "31/02/2026", "10/09/2028",
         "[TfrmProdutoCadastrarLote] Operação inválida!\rData de Fabricação inválida."},
        {"SN2609A", "", "", "[TfrmProdutoCadastrarLote] Operação inválida!\rData de Vencimento inválida."},
        {"SN2610B", "10/09/2026", "10/09/2028",
         "[TLote] Alteração inválida!\rExiste outro Lote cadastrado com essa descrição"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // A case that ended the edit has SN2609A reopened, so the later cases still run.
        if (!F->EmEdicao())
            Editar(QStringLiteral("SN2609A"));
        ASSERT_TRUE(F->EmEdicao());
        Campo("edtLote")->setText(c.lote);
        Campo("edtDataFabricacao")->setText(c.fabricacao);
        Campo("edtDataVencimento")->setText(c.vencimento);
        EXPECT_EQ(Falha([this] { F->Salvar(); }), c.mensagem);
        EXPECT_TRUE(F->EmEdicao());
    }
    // No refused save touched cdLote 1: its name and its expiry of 10 September 2028 are intact.
    const TDataPacket l = Lote(1);
    EXPECT_EQ(l.Valor(0, QStringLiteral("nmLote")).toString(), QStringLiteral("SN2609A"));
    EXPECT_EQ(l.Valor(0, QStringLiteral("dtVencimento")).toDate(), QDate(2028, 9, 10));

    // Cancel: back to browse with the fields cleared.
    FMsg->Respostas << true;
    F->Cancelar();
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_TRUE(Campo("edtLote")->text().isEmpty());
    EXPECT_EQ(F->Lote(), nullptr);
}

TEST_P(ProdutoLoteTeste, AutomaticLotsAndAnEmptyGridAreNotEdited)
{
    // Ticked before loading so that lots holding no stock are listed.
    Filho<QCheckBox>(F.get(), "chkExibirTodos")->setChecked(true);
    Carregar(QStringLiteral("1003"));  // control type 3
    ASSERT_EQ(Lotes(), QStringList{QStringLiteral("361103")});
    // Opening a lot of this product is refused with a message, and the lot field stays disabled.
    Editar(QStringLiteral("361103"));
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("[TfrmProdutoCadastrarLote] Operação não permitida!\r"
                                                         "O produto selecionado não permite edição dos Lotes")});
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_FALSE(Campo("edtLote")->isEnabled());

    FMsg->Caixas.clear();
    // Unticked again so that 1012 lists nothing; Editar then double-clicks the empty area.
    Filho<QCheckBox>(F.get(), "chkExibirTodos")->setChecked(false);
    Carregar(QStringLiteral("1012"));
    ASSERT_TRUE(Lotes().isEmpty());
    Editar(QString());
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral(
                                  "[TfrmProdutoCadastrarLote] Operação inválida!\rNão há registro para ser alterado.")});
}

// Instantiates the parameterised suite so each TEST_P above runs for the values the macro
// supplies.
INSTANCIAR_NOS_MOTORES(ProdutoLoteTeste);
