#include "core/platform/uRelogio.h"
#include "reports/uFrmQprEstoque.h"
#include "reports/uRelatorio.h"

#include <gtest/gtest.h>

namespace {
// Exposes the stock print's layout for inspection.
class TQprEstoqueTeste : public TFrmQprEstoque {
public:
    using TFrmQprEstoque::DefinirRelatorio;
};
}  // namespace

TEST(RelatorioEstilo, EstoqueImpressoComLinhasAlternadasEValidadeDestacada)
{
    const QDateTime agora(QDate(2026, 12, 12), QTime(10, 0));
    TRelogio::DefinirFonte([agora] { return agora; });
    TDataPacket dados({Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint), Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                       Campo(QStringLiteral("nmLote"), TFieldType::ftString), Campo(QStringLiteral("qtLote"), TFieldType::ftInteger),
                       Campo(QStringLiteral("qtReservada"), TFieldType::ftInteger), Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDate),
                       Campo(QStringLiteral("dtVencimento"), TFieldType::ftDate), Campo(QStringLiteral("dtEntrada"), TFieldType::ftDateTime)});
    dados.AdicionarLinha({1, QStringLiteral("Vencido"), QStringLiteral("L1"), 1, 0, QVariant(), QDate(2026, 1, 1), QVariant()});
    dados.AdicionarLinha({2, QStringLiteral("Perto"), QStringLiteral("L2"), 1, 0, QVariant(), QDate(2027, 3, 1), QVariant()});
    dados.AdicionarLinha({3, QStringLiteral("Longe"), QStringLiteral("L3"), 1, 0, QVariant(), QDate(2030, 1, 1), QVariant()});
    TQprEstoqueTeste f;
    TRelatorio r;
    f.DefinirRelatorio(r);
    r.Dados = dados;
    const QString html = r.Html();
    TRelogio::Reiniciar();
    EXPECT_EQ(html.count(QStringLiteral("<tr bgcolor=\"#ebebeb\">")), 1) << "só a segunda linha é cinza";
    EXPECT_TRUE(html.contains(QStringLiteral("<b><font color=\"#ff0000\">01/01/2026</font></b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("bgcolor=\"#ffffa8\"><b>01/03/2027</b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>01/01/2030</b>")));
}
