/*
 * Runs the statements of the expedition stock table on the main connection: signed changes, an
 * upsert keyed by lot, removal of rows brought to 0, and a filtered listing that shows the
 * reserved quantity. There is no guarded withdrawal here, so stock leaves through Atualizar with a
 * negative change. The row then stays at 0 until ExcluirZerado deletes it.
 */
#include "domain/inventory/uDmEstoqueExpedicao.h"

#include "core/uDmPrincipal.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}
}  // namespace

// With no floor check, a negative change can leave qtLote below 0. A lot with no row is left
// untouched and 0 is returned.
const QString TdmEstoqueExpedicao::qryAtualizar = QStringLiteral(
    "UPDATE tbEstoqueExpedicao SET qtLote = qtLote + :pQtLote WHERE cdLote = :pCdLote");

// Only a row still at exactly 0 is removed, so a row that received stock again survives.
const QString TdmEstoqueExpedicao::qryExcluirZerado = QStringLiteral(
    "DELETE FROM tbEstoqueExpedicao WHERE cdLote = :pCdLote AND qtLote = 0");

// Reserved: what the expedition reservations (state 5) hold of the lot.
const QString TdmEstoqueExpedicao::qryListarEstoque = QStringLiteral(
    "SELECT prd.cdProduto, prd.nmProduto, lte.cdLote, lte.nmLote, lte.dtFabricacao, lte.dtVencimento, "
    "       stk.qtLote, "
    "       COALESCE((SELECT SUM(res.qtReservada) FROM tbEstoqueReserva res "
    "                  WHERE res.cdLote = stk.cdLote AND res.cdEstoqueTipo = 5), 0) AS qtReservada "
    "  FROM tbEstoqueExpedicao stk "
    "  JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    "  JOIN tbProduto prd ON prd.cdProduto = lte.cdProduto "
    " WHERE CAST(lte.cdProduto AS VARCHAR(20)) LIKE :pProduto ESCAPE '\\' "
    "   AND UPPER(lte.nmLote) LIKE UPPER(:pLote) ESCAPE '\\' "
    " ORDER BY prd.nmProduto, lte.nmLote");

int TdmEstoqueExpedicao::Atualizar(int pCdLote, int pQtLote)
{
    return Cnt().Executar(qryAtualizar, {{QStringLiteral("pCdLote"), pCdLote}, {QStringLiteral("pQtLote"), pQtLote}});
}

void TdmEstoqueExpedicao::SomarOuInserir(int pCdLote, int pQtLote)
{
    // Only the key cdLote and the summed column qtLote go to the dialect, with no extra columns,
    // so just pCdLote and pQtLote are bound.
    const QString sql = Cnt().Dialeto().SqlSomarOuInserir(QStringLiteral("tbEstoqueExpedicao"),
                                                          {QStringLiteral("cdLote")}, QStringLiteral("qtLote"));
    Cnt().Executar(sql, {{QStringLiteral("pCdLote"), pCdLote}, {QStringLiteral("pQtLote"), pQtLote}});
}

void TdmEstoqueExpedicao::ExcluirZerado(int pCdLote)
{
    Cnt().Executar(qryExcluirZerado, {{QStringLiteral("pCdLote"), pCdLote}});
}

TDataPacket TdmEstoqueExpedicao::ListarEstoque(const QString& pProduto, const QString& pLote)
{
    // Both LIKEs use backslash as the escape. The product code is cast to text so a pattern can
    // match part of it, and the lot name is upper-cased on both sides so case does not matter.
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
