#include "core/uErro.h"
#include "domain/inventory/uTProdutoEAN.h"
#include "tests/support/uBancoTeste.h"

namespace {
template <class F>
QString Erro(F&& f)
{
    try {
        f();
    } catch (const EErro& e) {
        return e.Mensagem();
    }
    return QStringLiteral("<sem erro>");
}

TProdutoEAN Ean(int codigo, qint64 produto, const QString& texto, bool principal, int quantidade)
{
    TProdutoEAN e;
    e.SetCodigo(codigo);
    e.SetCodigoProduto(produto);
    e.SetEAN(texto);
    e.SetPrincipal(principal);
    e.SetQuantidade(quantidade);
    return e;
}
}  // namespace

class ProdutoEANTeste : public BancoTeste {
protected:
    int Contar(const QString& sql, const TParams& params = {}) { return Cnt().Escalar(sql, params).toInt(); }
    // Main barcodes of product 1001, by code.
    QList<int> Principais()
    {
        const TDataPacket p = Cnt().Consultar(QStringLiteral("SELECT cdEAN FROM tbProdutoEAN "
                                                             "WHERE cdProduto = 1001 AND Principal = 1 ORDER BY cdEAN"));
        QList<int> r;
        for (int i = 0; i < p.RecordCount(); ++i)
            r << p.Valor(i, 0).toInt();
        return r;
    }
};

TEST_P(ProdutoEANTeste, ListaOsCodigosDeBarrasDoProduto)
{
    const TDataPacket p = TProdutoEAN::ListarEANs(1001);
    ASSERT_EQ(p.RecordCount(), 2);
    EXPECT_EQ(p.IndiceCampo(QStringLiteral("qtEAN")), 3);
    int caixa = p.Valor(0, "cdEAN").toInt() == 2 ? 0 : 1;
    EXPECT_EQ(p.Valor(caixa, "nmEAN").toString(), QStringLiteral("17891000000011"));
    EXPECT_EQ(p.Valor(caixa, "Principal").toInt(), 0);
    EXPECT_EQ(p.Valor(caixa, "qtEAN").toInt(), 12);
}

TEST_P(ProdutoEANTeste, RecusasDaValidacao)
{
    const QString outro1002 = QStringLiteral(
        "[TProdutoEAN] O EAN informado está vinculado a outro produto.\r\rCódigo: 1002\rProduto: Detergente Líquido "
        "500ml");
    struct TCaso {
        const char* nome;
        TProdutoEAN ean;
        QString mensagem;
    };
    const TCaso casos[] = {
        {"CodigoNegativo", Ean(-1, 1001, QStringLiteral("123"), false, 1),
         QStringLiteral("[TProdutoEAN] Código EAN inválido!")},
        {"TextoEmBranco", Ean(0, 1001, QStringLiteral("   "), false, 1),
         QStringLiteral("[TProdutoEAN] Informe o EAN do produto!")},
        {"QuantidadeZero", Ean(0, 1001, QStringLiteral("7891000999999"), false, 0),
         QStringLiteral("[TProdutoEAN] Quantidade vinculada ao EAN inválida!")},
        {"DeOutroProduto", Ean(0, 1001, QStringLiteral("7891000000022"), false, 1), outro1002},
        {"DeOutroProdutoComZerosAMais", Ean(0, 1001, QStringLiteral("007891000000022"), false, 1), outro1002},
        {"CodigoDeOutroProduto", Ean(0, 1001, QStringLiteral("1002"), false, 1), outro1002},
        {"DeOutroProdutoSemOsZeros", Ean(0, 1001, QStringLiteral("7891000200"), false, 1),
         QStringLiteral("[TProdutoEAN] O EAN informado está vinculado a outro produto.\r\rCódigo: 1006\rProduto: "
                        "Creme Dental Menta 90g")},
        {"RepetidoNoProduto", Ean(0, 1001, QStringLiteral("17891000000011"), false, 1),
         QStringLiteral("[TProdutoEAN] Código EAN já cadastrado para este produto!")},
    };
    const int antes = Contar(QStringLiteral("SELECT COUNT(*) FROM tbProdutoEAN"));
    for (TCaso c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Erro([&] { c.ean.Salvar(); }), c.mensagem);
    }
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbProdutoEAN")), antes);
    EXPECT_EQ(Principais(), QList<int>{1});

    // The row itself, edited with its own text, passes.
    TProdutoEAN proprio = Ean(2, 1001, QStringLiteral("17891000000011"), false, 6);
    proprio.Salvar();
    EXPECT_EQ(Contar(QStringLiteral("SELECT qtEAN FROM tbProdutoEAN WHERE cdEAN = 2")), 6);
}

TEST_P(ProdutoEANTeste, NovoPrincipalDeixaUmSoPrincipal)
{
    TProdutoEAN novo = Ean(0, 1001, QStringLiteral(" 789 1000 999 999 "), true, 1);
    novo.Salvar();
    EXPECT_EQ(novo.Codigo(), 0);  // the form reads the list again
    EXPECT_EQ(Contar(QStringLiteral("SELECT cdEAN FROM tbProdutoEAN WHERE nmEAN = '7891000999999' "
                                    "AND cdProduto = 1001 AND qtEAN = 1")),
              18);
    EXPECT_EQ(Principais(), QList<int>{18});

    TProdutoEAN caixa = Ean(2, 1001, QStringLiteral("17891000000011"), true, 12);
    caixa.Salvar();
    EXPECT_EQ(Principais(), QList<int>{2});
    // Other products keep their main barcode.
    EXPECT_EQ(Contar(QStringLiteral("SELECT Principal FROM tbProdutoEAN WHERE cdEAN = 3")), 1);
}

// Clearing the main flags and the update stand or fall together.
TEST_P(ProdutoEANTeste, AtualizacaoSemLinhaRecusaEMantemOPrincipal)
{
    TProdutoEAN deOutro = Ean(3, 1001, QStringLiteral("7891000555555"), true, 1);  // row 3 is product 1002's
    EXPECT_EQ(Erro([&] { deOutro.Salvar(); }), QStringLiteral("[TProdutoEAN] EAN não encontrado!"));
    EXPECT_EQ(Principais(), QList<int>{1});
    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbProdutoEAN WHERE nmEAN = '7891000555555'")), 0);
}

TEST_P(ProdutoEANTeste, ExcluiPorCodigo)
{
    TProdutoEAN::Excluir(2);
    EXPECT_EQ(TProdutoEAN::ListarEANs(1001).RecordCount(), 1);
    EXPECT_EQ(Erro([] { TProdutoEAN::Excluir(2); }), QStringLiteral("[TProdutoEAN] EAN não encontrado!"));
}

INSTANCIAR_NOS_MOTORES(ProdutoEANTeste);
