#include "core/uTransacao.h"
#include "domain/inventory/uTProdutoControle.h"
#include "tests/support/uBancoTeste.h"

#include <QMap>

class ProdutoControleTeste : public BancoTeste {};

TEST_P(ProdutoControleTeste, ListarControles)
{
    const TDataPacket p = TProdutoControle::ListarControles();
    QMap<int, QString> nomes;
    for (int i = 0; i < p.RecordCount(); ++i)
        nomes[p.Valor(i, "cdProdutoControle").toInt()] = p.Valor(i, "nmProdutoControle").toString();
    EXPECT_EQ(nomes.keys(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(nomes[TProdutoControle::cdLote], "Lote");
}

TEST_P(ProdutoControleTeste, PegarProdutoControle)
{
    const auto c = TProdutoControle::PegarProdutoControle(1);
    EXPECT_EQ(c->Codigo(), 1);
    EXPECT_EQ(c->Nome(), "Lote");

    const auto nenhum = TProdutoControle::PegarProdutoControle(99);
    EXPECT_EQ(nenhum->Codigo(), 0);
    EXPECT_TRUE(nenhum->Nome().isEmpty());
}

TEST_P(ProdutoControleTeste, PegarNaoVeAlteracaoPendenteDaConexaoPrincipal)
{
    TTransacao t(Cnt(), TTransacao::ExigirNova);
    Cnt().Executar(QStringLiteral("UPDATE tbProdutoControle SET nmProdutoControle = 'Pendente' "
                                  "WHERE cdProdutoControle = 2"));
    EXPECT_EQ(TProdutoControle::PegarProdutoControle(2)->Nome(), "Validade");
    t.Desfazer();
}

INSTANCIAR_NOS_MOTORES(ProdutoControleTeste);
