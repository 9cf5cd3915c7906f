#include "domain/inventory/uDmEstoqueCrossDocking.h"

#include "core/uDmPrincipal.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}
}  // namespace

const QString TdmEstoqueCrossDocking::qryExcluirZerado = QStringLiteral(
    "DELETE FROM tbEstoqueCrossDocking WHERE cdLote = :pCdLote AND qtLote = 0");

// Reserved: what the cross-docking reservations (state 2) hold of the lot.
const QString TdmEstoqueCrossDocking::qryListarEstoque = QStringLiteral(
    "SELECT prd.cdProduto, prd.nmProduto, lte.cdLote, lte.nmLote, lte.dtFabricacao, lte.dtVencimento, "
    "       stk.qtLote, "
    "       COALESCE((SELECT SUM(res.qtReservada) FROM tbEstoqueReserva res "
    "                  WHERE res.cdLote = stk.cdLote AND res.cdEstoqueTipo = 2), 0) AS qtReservada "
    "  FROM tbEstoqueCrossDocking stk "
    "  JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    "  JOIN tbProduto prd ON prd.cdProduto = lte.cdProduto "
    " WHERE CAST(lte.cdProduto AS VARCHAR(20)) LIKE :pProduto ESCAPE '\\' "
    "   AND UPPER(lte.nmLote) LIKE UPPER(:pLote) ESCAPE '\\' "
    " ORDER BY prd.nmProduto, lte.nmLote");

void TdmEstoqueCrossDocking::SomarOuInserir(int pCdLote, int pQtLote)
{
    const QString sql = Cnt().Dialeto().SqlSomarOuInserir(QStringLiteral("tbEstoqueCrossDocking"),
                                                          {QStringLiteral("cdLote")}, QStringLiteral("qtLote"));
    Cnt().Executar(sql, {{QStringLiteral("pCdLote"), pCdLote}, {QStringLiteral("pQtLote"), pQtLote}});
}

void TdmEstoqueCrossDocking::ExcluirZerado(int pCdLote)
{
    Cnt().Executar(qryExcluirZerado, {{QStringLiteral("pCdLote"), pCdLote}});
}

TDataPacket TdmEstoqueCrossDocking::ListarEstoque(const QString& pProduto, const QString& pLote)
{
    return Cnt().Consultar(qryListarEstoque,
                           {{QStringLiteral("pProduto"), pProduto}, {QStringLiteral("pLote"), pLote}},
                           {Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                            Campo(QStringLiteral("cdLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmLote"), TFieldType::ftString),
                            Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDate),
                            Campo(QStringLiteral("dtVencimento"), TFieldType::ftDate),
                            Campo(QStringLiteral("qtLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("qtReservada"), TFieldType::ftInteger)});
}
