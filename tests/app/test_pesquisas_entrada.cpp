#include "app/uFrmEntradaPesquisar.h"
#include "app/uFrmFornecedorPesquisar.h"
#include "app/uFrmProdutoPesquisar.h"
#include "core/uClientDataSet.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
template <typename T>
T* Filho(QWidget* w, const char* nome)
{
    T* f = w->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(f, nullptr) << nome;
    return f;
}
}  // namespace

// Drives one search dialog through its widgets.
class PesquisasEntradaTeste : public BancoTeste {
protected:
    void TearDown() override
    {
        F.reset();
        BancoTeste::TearDown();
    }
    template <typename T>
    void Abrir()
    {
        F = std::make_unique<T>();
        F->show();
    }
    void Pesquisar(int criterio, const QString& texto)
    {
        Filho<QComboBox>(F.get(), "cbbPesquisar")->setCurrentIndex(criterio);
        Filho<QLineEdit>(F.get(), "edtPesquisar")->setText(texto);
        Filho<QPushButton>(F.get(), "btnPesquisar")->click();
    }
    QTableView* Grade() const { return Filho<QTableView>(F.get(), "dbgPesquisar"); }
    QStringList Coluna(int c) const
    {
        QStringList valores;
        for (int r = 0; r < Grade()->model()->rowCount(); ++r)
            valores << Grade()->model()->index(r, c).data().toString();
        return valores;
    }
    QStringList Titulos() const
    {
        QStringList t;
        for (int c = 0; c < Grade()->model()->columnCount(); ++c)
            t << Grade()->model()->headerData(c, Qt::Horizontal).toString();
        return t;
    }
    // Chooses the grid row whose first column shows the key, with Enter.
    void Escolher(const QString& chave)
    {
        const int linha = int(Coluna(0).indexOf(chave));
        ASSERT_GE(linha, 0) << chave.toStdString();
        QTest::mouseClick(Grade()->viewport(), Qt::LeftButton, {},
                          Grade()->visualRect(Grade()->model()->index(linha, 1)).center());
        QTest::keyClick(Grade(), Qt::Key_Return);
    }
    // A supplier whose name holds a quote, with receipt 5011 moved to it.
    void FornecedorComAspas()
    {
        Cnt().Executar(QStringLiteral("INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) "
                                      "VALUES (6, :pNome, 3)"),
                       {{QStringLiteral("pNome"), QStringLiteral("Drogaria D'Ávila")}});
        Cnt().Executar(QStringLiteral("UPDATE tbEntrada SET cdFornecedor = 6 WHERE cdEntrada = 5011"), {});
    }

    RoteiroMensagens FMsg;
    std::unique_ptr<TfrmPadraoPesquisar> F;
};

// ---- Receipts -----------------------------------------------------------------------

TEST_P(PesquisasEntradaTeste, ReceiptSearchScreen)
{
    Abrir<TfrmEntradaPesquisar>();
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Pesquisar Entrada"));
    QComboBox* criterios = Filho<QComboBox>(F.get(), "cbbPesquisar");
    QStringList itens;
    for (int i = 0; i < criterios->count(); ++i)
        itens << criterios->itemText(i);
    EXPECT_EQ(itens, (QStringList{"Código WMS", "Nota Fiscal", "Data Entrada", "Dt. Nota Fiscal", "Fornecedor",
                                  "Cód. Produto"}));
    Pesquisar(0, QStringLiteral("5001"));
    EXPECT_EQ(Titulos(), (QStringList{"Código", "Data", "Nota Fiscal", "Dt. Nota Fiscal", "Status", "Fornecedor"}));
    EXPECT_EQ(Grade()->model()->index(0, 1).data().toString(), QStringLiteral("23/11/26"));
    EXPECT_EQ(Grade()->model()->index(0, 3).data().toString(), QStringLiteral("20/11/26"));
}

// Each criterion hands the text to its own parameter, every other one open.
TEST_P(PesquisasEntradaTeste, ReceiptSearchByEachCriterion)
{
    struct Caso {
        int criterio;
        QString texto;
        QStringList codigos;
    } casos[] = {
        {0, "5003", {"5003"}},
        {1, "123456", {"5001"}},
        {2, "01/12/2026", {"5007", "5008"}},
        {3, "02/12/2026", {"5010", "5011"}},
        {4, "serra azul", {"5006", "5007", "5010", "5015"}},
        {5, "1004", {"5003", "5011"}},
    };
    Abrir<TfrmEntradaPesquisar>();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        Pesquisar(c.criterio, c.texto);
        EXPECT_EQ(Coluna(0), c.codigos);
        EXPECT_EQ(Filho<QLabel>(F.get(), "lblTotal")->text(),
                  QStringLiteral("Total de registros: ") + QString::number(c.codigos.size()));
    }
    EXPECT_TRUE(FMsg->Textos().isEmpty()) << FMsg->Textos().join(u'|').toStdString();
}

TEST_P(PesquisasEntradaTeste, ReceiptSearchReturnsTheChosenRow)
{
    Abrir<TfrmEntradaPesquisar>();
    Pesquisar(4, QStringLiteral("serra"));
    Escolher(QStringLiteral("5010"));
    EXPECT_EQ(F->result(), QDialog::Accepted);
    EXPECT_EQ(F->ValorSelecionado(QStringLiteral("cdEntrada")), QStringLiteral("5010"));
}

TEST_P(PesquisasEntradaTeste, SwitchingTheReceiptCriterionClearsTextAndRows)
{
    Abrir<TfrmEntradaPesquisar>();
    Pesquisar(4, QStringLiteral("a"));
    ASSERT_GT(Grade()->model()->rowCount(), 0);
    Filho<QComboBox>(F.get(), "cbbPesquisar")->setCurrentIndex(1);
    EXPECT_TRUE(Filho<QLineEdit>(F.get(), "edtPesquisar")->text().isEmpty());
    EXPECT_EQ(Grade()->model()->rowCount(), 0);
    EXPECT_FALSE(F->Dados().Active());
    EXPECT_EQ(Filho<QLabel>(F.get(), "lblPesquisar")->text(), QStringLiteral("Nota Fiscal"));
}

TEST_P(PesquisasEntradaTeste, ReceiptSearchWithAnInvalidDateShowsTheRefusal)
{
    Abrir<TfrmEntradaPesquisar>();
    Pesquisar(2, QStringLiteral("31/02/2026"));
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Data da Entrada inválida!")});
    EXPECT_FALSE(F->Dados().Active());
    EXPECT_TRUE(F->isVisible());
}

TEST_P(PesquisasEntradaTeste, QuoteInTheTextIsJustText)
{
    FornecedorComAspas();
    Abrir<TfrmEntradaPesquisar>();
    Pesquisar(4, QStringLiteral("d'áv"));
    EXPECT_EQ(Coluna(0), QStringList{"5011"});
    EXPECT_EQ(Coluna(5), QStringList{"Drogaria D'Ávila"});
    Pesquisar(1, QStringLiteral("1' OR '1'='1"));
    EXPECT_TRUE(Coluna(0).isEmpty());

    Abrir<TfrmFornecedorPesquisar>();
    Pesquisar(0, QStringLiteral("D'Á"));
    EXPECT_EQ(Coluna(0), QStringList{"6"});
    Pesquisar(0, QStringLiteral("x' OR 'a'='a"));
    EXPECT_TRUE(Coluna(0).isEmpty());
    EXPECT_TRUE(FMsg->Textos().isEmpty()) << FMsg->Textos().join(u'|').toStdString();
}

// ---- Suppliers ----------------------------------------------------------------------

TEST_P(PesquisasEntradaTeste, SupplierSearchReturnsTheChosenRow)
{
    Abrir<TfrmFornecedorPesquisar>();
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Pesquisar Fornecedor"));
    EXPECT_EQ(Filho<QComboBox>(F.get(), "cbbPesquisar")->currentText(), QStringLiteral("Nome"));
    Pesquisar(0, QStringLiteral("ltda"));
    EXPECT_EQ(Titulos(), (QStringList{"Código", "Fornecedor"}));
    EXPECT_EQ(Coluna(0), (QStringList{"1", "3"}));
    Escolher(QStringLiteral("3"));
    EXPECT_EQ(F->result(), QDialog::Accepted);
    EXPECT_EQ(F->ValorSelecionado(QStringLiteral("cdFornecedor")), QStringLiteral("3"));
}

// ---- Products -----------------------------------------------------------------------

TEST_P(PesquisasEntradaTeste, ProductSearchByNameShowsTheMaskedAddress)
{
    Abrir<TfrmProdutoPesquisar>();
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Pesquisar Produto"));
    Pesquisar(0, QStringLiteral("SABONETE"));
    EXPECT_EQ(Titulos(), (QStringList{"Código", "Produto", "Endereço", "Fabricante"}));
    ASSERT_EQ(Coluna(0), QStringList{"1001"});
    EXPECT_EQ(Coluna(2), QStringList{"A.01.01.01"});
    EXPECT_EQ(Coluna(3), QStringList{"Indústria Aurora"});
    Pesquisar(0, QStringLiteral("creme dental"));
    EXPECT_EQ(Coluna(2), QStringList{""}) << "no picking address";
    Escolher(QStringLiteral("1006"));
    EXPECT_EQ(F->result(), QDialog::Accepted);
    EXPECT_EQ(F->ValorSelecionado(QStringLiteral("cdProduto")), QStringLiteral("1006"));
}

TEST_P(PesquisasEntradaTeste, ProductSearchByAddressTakesOnlyTheDigits)
{
    Abrir<TfrmProdutoPesquisar>();
    Pesquisar(1, QStringLiteral("01.01.01.02"));
    EXPECT_EQ(Coluna(0), QStringList{"1002"});
    EXPECT_EQ(Coluna(2), QStringList{"A.01.01.02"});
    // The letter is dropped, not turned into its position: 010102 is no address.
    Pesquisar(1, QStringLiteral("A.01.01.02"));
    EXPECT_TRUE(Coluna(0).isEmpty());
    EXPECT_EQ(Filho<QLabel>(F.get(), "lblTotal")->text(), QStringLiteral("Total de registros: 0"));
    EXPECT_TRUE(FMsg->Textos().isEmpty()) << FMsg->Textos().join(u'|').toStdString();
}

TEST_P(PesquisasEntradaTeste, ProductSearchWithQuoteAndWithoutTheMaskParameter)
{
    Cnt().Executar(QStringLiteral("UPDATE tbProduto SET nmProduto = :pNome WHERE cdProduto = 1012"),
                   {{QStringLiteral("pNome"), QStringLiteral("Lenço D'Água 50un")}});
    Abrir<TfrmProdutoPesquisar>();
    Pesquisar(0, QStringLiteral("d'ág"));
    EXPECT_EQ(Coluna(0), QStringList{"1012"});
    Pesquisar(0, QStringLiteral("x' OR 'a'='a"));
    EXPECT_TRUE(Coluna(0).isEmpty());
    EXPECT_TRUE(FMsg->Textos().isEmpty()) << FMsg->Textos().join(u'|').toStdString();

    Pesquisar(0, QStringLiteral("sabonete"));
    ASSERT_TRUE(F->Dados().Active());
    Cnt().Executar(QStringLiteral("DELETE FROM tbParametro WHERE nmParametro = 'endMascaraPicking'"), {});
    Pesquisar(0, QStringLiteral("sabonete"));
    EXPECT_EQ(FMsg->Textos().size(), 1);
    EXPECT_FALSE(F->Dados().Active());
    EXPECT_TRUE(F->isVisible());
}

INSTANCIAR_NOS_MOTORES(PesquisasEntradaTeste);
