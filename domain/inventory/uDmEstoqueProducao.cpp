/*
 * Runs the statements of the address stock table, one row per address and lot, plus queries that
 * combine it with the waiting area, reservations, outbound volumes and an export view. Writes
 * follow the same pattern as the other stock tables: guarded withdrawal, upsert, and deletion of
 * rows that reached 0, keyed here by both address and lot. Reads return TDataPackets whose field
 * lists follow each SELECT's columns in order, or one integer for the per-product total. The file
 * also reports stock by expiry window and writes an event row.
 */
#include "domain/inventory/uDmEstoqueProducao.h"

#include "core/uDmPrincipal.h"

namespace {
// Same lookup as in the other stock files: the main connection is fetched from the singleton each
// time.
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

// Field list for qryListarLotes, in that query's column order; it is returned by value, so each
// call gets a fresh list.
TFieldDefs CamposLotes()
{
    return {Campo(QStringLiteral("cdLote"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmLote"), TFieldType::ftString),
            Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDate),
            Campo(QStringLiteral("dtVencimento"), TFieldType::ftDate),
            Campo(QStringLiteral("qtLote"), TFieldType::ftInteger),
            Campo(QStringLiteral("qtReservada"), TFieldType::ftInteger),
            Campo(QStringLiteral("qtDisponivel"), TFieldType::ftInteger)};
}
}  // namespace

// Both the address and the lot must match. The guard means nothing is taken when the row holds
// less: with 12 at the address, taking 15 changes 0 rows.
const QString TdmEstoqueProducao::qryRetirar = QStringLiteral(
    "UPDATE tbEstoqueProducao SET qtLote = qtLote - :pQtLote "
    " WHERE cdEndereco = :pCdEndereco AND cdLote = :pCdLote AND qtLote >= :pQtLote");

// Deletes only the given address's row of the lot, and only while that row sits at 0.
const QString TdmEstoqueProducao::qryExcluirZerado = QStringLiteral(
    "DELETE FROM tbEstoqueProducao WHERE cdEndereco = :pCdEndereco AND cdLote = :pCdLote AND qtLote = 0");

// Totals every lot of the product at the address given by name, not by code. COALESCE turns an
// empty match into 0.
const QString TdmEstoqueProducao::qryPegarEstoqueProduto = QStringLiteral(
    "SELECT COALESCE(SUM(stk.qtLote), 0) AS qtLote "
    "  FROM tbEstoqueProducao stk "
    "  JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    "  JOIN tbEndereco ende ON ende.cdEndereco = stk.cdEndereco "
    " WHERE lte.cdProduto = :pCdProduto AND ende.nmEndereco = :pNmEndereco");

// Reserved: the address-stock reservations (state 4) of the lot at the same address.
const QString TdmEstoqueProducao::qryListarEstoque = QStringLiteral(
    "SELECT ende.nmEndereco, tpe.NmEnderecoTipo, setr.nmEnderecoSetor, prd.cdProduto, prd.nmProduto, "
    "       lte.cdLote, lte.nmLote, lte.dtFabricacao, lte.dtVencimento, stk.qtLote, "
    "       COALESCE((SELECT SUM(res.qtReservada) FROM tbEstoqueReserva res "
    "                  WHERE res.cdLote = stk.cdLote AND res.cdEndereco = stk.cdEndereco "
    "                    AND res.cdEstoqueTipo = 4), 0) AS qtReservada, "
    "       stk.dtEntrada "
    "  FROM tbEstoqueProducao stk "
    "  JOIN tbEndereco ende ON ende.cdEndereco = stk.cdEndereco "
    "  JOIN tbEnderecoSetor setr ON setr.cdEnderecoSetor = ende.cdEnderecoSetor "
    "  JOIN tbEnderecoTipo tpe ON tpe.CdEnderecoTipo = ende.cdEnderecoTipo "
    "  JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    "  JOIN tbProduto prd ON prd.cdProduto = lte.cdProduto "
    " WHERE CAST(lte.cdProduto AS VARCHAR(20)) LIKE :pProduto ESCAPE '\\' "
    "   AND UPPER(lte.nmLote) LIKE UPPER(:pLote) ESCAPE '\\' "
    "   AND ende.nmEndereco BETWEEN :pEnderecoInicial AND :pEnderecoFinal "
    "   AND CAST(ende.cdEnderecoSetor AS VARCHAR(20)) LIKE :pSetor ESCAPE '\\' "
    " ORDER BY ende.nmEndereco, lte.nmLote");

// Requested: what open outbound volumes (status below 7) ask of the lot at this address.
const QString TdmEstoqueProducao::qryListarLotes = QStringLiteral(
    "SELECT x.cdLote, x.nmLote, x.dtFabricacao, x.dtVencimento, x.qtLote, x.qtReservada, "
    "       x.qtLote - x.qtReservada AS qtDisponivel "
    "  FROM (SELECT lte.cdLote, lte.nmLote, lte.dtFabricacao, lte.dtVencimento, stk.qtLote, "
    "               COALESCE((SELECT SUM(vlt.qtSolicitada) "
    "                           FROM tbSaidaVolumeLote vlt "
    "                           JOIN tbSaidaVolume vol ON vol.cdVolume = vlt.cdVolume "
    "                          WHERE vlt.cdLote = stk.cdLote AND vlt.cdEstoqueTipo = 4 "
    "                            AND vlt.cdEndereco = stk.cdEndereco "
    "                            AND vol.cdVolumeStatus < 7), 0) AS qtReservada "
    "          FROM tbEstoqueProducao stk "
    "          JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    "         WHERE lte.cdProduto = :pCdProduto AND stk.cdEndereco = :pCdEndereco) x "
    " ORDER BY x.dtVencimento, x.nmLote");

// Each quantity is summed on its own, so several reservations never multiply the stock.
const QString TdmEstoqueProducao::qryGetConsEstDisponivel = QStringLiteral(
    "SELECT x.cdLote, x.Estoque, x.Espera, x.Reserva, x.Estoque + x.Espera - x.Reserva AS Disponivel "
    "  FROM (SELECT lte.cdLote, "
    "               COALESCE((SELECT SUM(stk.qtLote) FROM tbEstoqueProducao stk "
    "                          WHERE stk.cdLote = lte.cdLote AND stk.cdEndereco = :pCdEndereco), 0) AS Estoque, "
    "               COALESCE((SELECT SUM(esp.qtLote) FROM tbEstoqueEspera esp "
    "                          WHERE esp.cdLote = lte.cdLote), 0) AS Espera, "
    "               COALESCE((SELECT SUM(res.qtReservada) FROM tbEstoqueReserva res "
    "                          WHERE res.cdLote = lte.cdLote AND res.cdEndereco = :pCdEndereco), 0) AS Reserva "
    "          FROM tbLote lte "
    "         WHERE lte.cdLote = :pCdLote) x");

// The product is given by its code or by one of its barcodes (the same number
// as text); the waiting area follows the address when asked for.
const QString TdmEstoqueProducao::qryGetEstoqueByProdEnd = QStringLiteral(
    "SELECT x.NmLote, x.CdLote, x.dtFabricacao, x.DtVencimento, x.QtLote "
    "  FROM (SELECT lte.nmLote AS NmLote, lte.cdLote AS CdLote, lte.dtFabricacao, "
    "               lte.dtVencimento AS DtVencimento, "
    "               stk.qtLote - COALESCE((SELECT SUM(res.qtReservada) FROM tbEstoqueReserva res "
    "                                       WHERE res.cdLote = stk.cdLote AND res.cdEndereco = stk.cdEndereco "
    "                                         AND res.cdEstoqueTipo = 4), 0) AS QtLote, "
    "               0 AS Ordem "
    "          FROM tbEstoqueProducao stk "
    "          JOIN tbEndereco ende ON ende.cdEndereco = stk.cdEndereco "
    "          JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    "         WHERE ende.nmEndereco = :pNmEndereco "
    "           AND (lte.cdProduto = :pCdProduto "
    "                OR EXISTS (SELECT 1 FROM tbProdutoEAN ean "
    "                            WHERE ean.cdProduto = lte.cdProduto AND ean.nmEAN = :pNmEan)) "
    "        UNION ALL "
    "        SELECT lte.nmLote, lte.cdLote, lte.dtFabricacao, lte.dtVencimento, "
    "               esp.qtLote - COALESCE((SELECT SUM(res.qtReservada) FROM tbEstoqueReserva res "
    "                                       WHERE res.cdLote = esp.cdLote AND res.cdEstoqueTipo = 1), 0), "
    "               1 "
    "          FROM tbEstoqueEspera esp "
    "          JOIN tbLote lte ON lte.cdLote = esp.cdLote "
    "         WHERE :pIncluirEspera = 1 "
    "           AND (lte.cdProduto = :pCdProduto "
    "                OR EXISTS (SELECT 1 FROM tbProdutoEAN ean "
    "                            WHERE ean.cdProduto = lte.cdProduto AND ean.nmEAN = :pNmEan))) x "
    " ORDER BY x.Ordem, x.DtVencimento, x.NmLote");

// Three sets, united without duplicates and summed per address and lot: the
// address stock, the address reservations (state 4) and the waiting area under
// its pseudo-address. A set matches the product code or barcode, or (address
// stock and reservations) the address name; the whole waiting area is listed
// when asked for.
const QString TdmEstoqueProducao::qryPegarEstoqueConsultaColetor = QStringLiteral(
    "SELECT st.NmEndereco, tpe.NmEnderecoTipo, prd.nmEnderecoSetor AS NmEnderecoSetor, "
    "       prd.cdProduto AS CdProduto, prd.nmProduto AS NmProduto, prd.nmEndereco AS NmPicking, "
    "       lte.cdLote AS CdLote, lte.nmLote AS NmLote, lte.dtFabricacao, lte.dtVencimento, "
    "       SUM(st.QtLote) AS QtLote, SUM(st.QtReservada) AS QtReservada, MAX(st.DtEntrada) AS DtEntrada "
    "  FROM (SELECT ende.nmEndereco AS NmEndereco, stk.cdLote AS CdLote, stk.qtLote AS QtLote, "
    "               0 AS QtReservada, stk.dtEntrada AS DtEntrada "
    "          FROM tbEstoqueProducao stk "
    "          JOIN tbEndereco ende ON ende.cdEndereco = stk.cdEndereco "
    "          JOIN tbLote l ON l.cdLote = stk.cdLote "
    "         WHERE CAST(l.cdProduto AS VARCHAR(20)) = :pCdProduto "
    "            OR EXISTS (SELECT 1 FROM tbProdutoEAN ean "
    "                        WHERE ean.cdProduto = l.cdProduto AND ean.nmEAN = :pCdProduto) "
    "            OR ende.nmEndereco = :pEndereco "
    "        UNION "
    "        SELECT ende.nmEndereco, res.cdLote, 0, SUM(res.qtReservada), NULL "
    "          FROM tbEstoqueReserva res "
    "          JOIN tbEndereco ende ON ende.cdEndereco = res.cdEndereco "
    "          JOIN tbLote l ON l.cdLote = res.cdLote "
    "         WHERE res.cdEstoqueTipo = 4 "
    "           AND (CAST(l.cdProduto AS VARCHAR(20)) = :pCdProduto "
    "                OR EXISTS (SELECT 1 FROM tbProdutoEAN ean "
    "                            WHERE ean.cdProduto = l.cdProduto AND ean.nmEAN = :pCdProduto) "
    "                OR ende.nmEndereco = :pEndereco) "
    "         GROUP BY ende.nmEndereco, res.cdLote "
    "        UNION "
    "        SELECT '99999999', esp.cdLote, esp.qtLote, 0, esp.dtEntrada "
    "          FROM tbEstoqueEspera esp "
    "          JOIN tbLote l ON l.cdLote = esp.cdLote "
    "         WHERE CAST(l.cdProduto AS VARCHAR(20)) = :pCdProduto "
    "            OR EXISTS (SELECT 1 FROM tbProdutoEAN ean "
    "                        WHERE ean.cdProduto = l.cdProduto AND ean.nmEAN = :pCdProduto) "
    "            OR :pTodaEspera = 1) st "
    "  JOIN tbEndereco ende ON ende.nmEndereco = st.NmEndereco "
    "  JOIN tbEnderecoTipo tpe ON tpe.CdEnderecoTipo = ende.cdEnderecoTipo "
    "  JOIN tbLote lte ON lte.cdLote = st.CdLote "
    "  JOIN vwProduto prd ON prd.cdProduto = lte.cdProduto "
    " GROUP BY st.NmEndereco, tpe.NmEnderecoTipo, prd.nmEnderecoSetor, prd.cdProduto, prd.nmProduto, "
    "          prd.nmEndereco, lte.cdLote, lte.nmLote, lte.dtFabricacao, lte.dtVencimento "
    " ORDER BY st.NmEndereco, lte.dtVencimento, lte.nmLote");

// Groups by address type and sector, and the windows do not overlap. With today D and limit D+30,
// a lot expiring on D or earlier counts as Vencido, one expiring from D+1 to D+30 counts as
// PreVencido, and one expiring later counts only in Estoque, which counts everything.
const QString TdmEstoqueProducao::qryDhsEstoque = QStringLiteral(
    "SELECT ende.cdEnderecoTipo AS CdEnderecoTipo, ende.cdEnderecoSetor AS CdEnderecoSetor, "
    "       setr.nmEnderecoSetor AS NmEnderecoSetor, "
    "       SUM(stk.qtLote) AS Estoque, "
    "       SUM(CASE WHEN lte.dtVencimento > :pHoje AND lte.dtVencimento <= :pLimite "
    "                THEN stk.qtLote ELSE 0 END) AS PreVencido, "
    "       SUM(CASE WHEN lte.dtVencimento <= :pHoje THEN stk.qtLote ELSE 0 END) AS Vencido "
    "  FROM tbEstoqueProducao stk "
    "  JOIN tbEndereco ende ON ende.cdEndereco = stk.cdEndereco "
    "  JOIN tbEnderecoSetor setr ON setr.cdEnderecoSetor = ende.cdEnderecoSetor "
    "  JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    " GROUP BY ende.cdEnderecoTipo, ende.cdEnderecoSetor, setr.nmEnderecoSetor "
    " ORDER BY ende.cdEnderecoTipo, setr.nmEnderecoSetor");

// Over the older stock table, rows holding stock only.
const QString TdmEstoqueProducao::qryAlertaProdVenc = QStringLiteral(
    "SELECT '0' AS Tipo, COALESCE(SUM(QUANTIDADE), 0) AS Quant "
    "  FROM Estoque WHERE QUANTIDADE > 0 AND DTVENCTO <= :pHoje "
    "UNION ALL "
    "SELECT '1', COALESCE(SUM(QUANTIDADE), 0) "
    "  FROM Estoque WHERE QUANTIDADE > 0 AND DTVENCTO > :pHoje AND DTVENCTO <= :pLimite "
    "ORDER BY 1");

// A pCdProduto of 0 lists every product in the view; any other value lists only that product. Rows
// come ordered by product name, then lot name.
const QString TdmEstoqueProducao::qryGetEstoqueExportaERP = QStringLiteral(
    "SELECT CdEstoqueTipo, NmEstoqueTipo, CdProduto, NmProduto, CdEnderecoSetor, NmEnderecoSetor, NmPicking, "
    "       CdLote, NmLote, DtFabricacao, DtVencimento, CdEndereco, NmEndereco, CdSegregadoMotivo, QtLote "
    "  FROM vEstoqueExporta "
    " WHERE CAST(:pCdProduto AS BIGINT) = 0 OR CdProduto = :pCdProduto "
    " ORDER BY NmProduto, NmLote");

// Type and origin are fixed text; pDados is stored exactly as passed.
const QString TdmEstoqueProducao::qrySalvarRetorno = QStringLiteral(
    "INSERT INTO tbEvento (dtEvento, tpEvento, Origem, Dados) VALUES (:pDtEvento, 'ESTOQUE', 'ROVA7', :pDados)");

// Returns 1 when the quantity is taken and 0 when the row is missing or holds too little. A row
// brought to 0 remains until ExcluirZerado runs with the same address and lot.
int TdmEstoqueProducao::Retirar(int pCdEndereco, int pCdLote, int pQtLote)
{
    return Cnt().Executar(qryRetirar, {{QStringLiteral("pCdEndereco"), pCdEndereco},
                                       {QStringLiteral("pCdLote"), pCdLote},
                                       {QStringLiteral("pQtLote"), pQtLote}});
}

void TdmEstoqueProducao::SomarOuInserir(int pCdEndereco, int pCdLote, int pQtLote, const QDateTime& pDtEntrada)
{
    // The upsert is keyed on both cdEndereco and cdLote, so the same lot at two addresses keeps
    // two rows. dtEntrada is the extra column, bound as pDtEntrada.
    const QString sql = Cnt().Dialeto().SqlSomarOuInserir(
        QStringLiteral("tbEstoqueProducao"), {QStringLiteral("cdEndereco"), QStringLiteral("cdLote")},
        QStringLiteral("qtLote"), {QStringLiteral("dtEntrada")});
    Cnt().Executar(sql, {{QStringLiteral("pCdEndereco"), pCdEndereco},
                                {QStringLiteral("pCdLote"), pCdLote},
                                {QStringLiteral("pQtLote"), pQtLote},
                                {QStringLiteral("pDtEntrada"), pDtEntrada}});
}

// Both keys must match and the quantity must be 0, as in the table's other statements.
void TdmEstoqueProducao::ExcluirZerado(int pCdEndereco, int pCdLote)
{
    Cnt().Executar(qryExcluirZerado,
                   {{QStringLiteral("pCdEndereco"), pCdEndereco}, {QStringLiteral("pCdLote"), pCdLote}});
}

// Escalar's default of 0 and the SQL's COALESCE both give 0 when nothing matches; toInt narrows
// the total to int.
int TdmEstoqueProducao::PegarEstoqueProduto(qint64 pCdProduto, const QString& pNmEndereco)
{
    return Cnt()
        .Escalar(qryPegarEstoqueProduto,
                 {{QStringLiteral("pCdProduto"), pCdProduto}, {QStringLiteral("pNmEndereco"), pNmEndereco}}, 0)
        .toInt();
}

// The address range includes both ends and is compared as text, in the database's string order.
// The product, lot and sector arguments are LIKE patterns with backslash as escape, and the sector
// code is matched as text.
TDataPacket TdmEstoqueProducao::ListarEstoque(const QString& pProduto, const QString& pLote,
                                              const QString& pEnderecoInicial, const QString& pEnderecoFinal,
                                              const QString& pSetor)
{
    return Cnt().Consultar(qryListarEstoque,
                           {{QStringLiteral("pProduto"), pProduto},
                            {QStringLiteral("pLote"), pLote},
                            {QStringLiteral("pEnderecoInicial"), pEnderecoInicial},
                            {QStringLiteral("pEnderecoFinal"), pEnderecoFinal},
                            {QStringLiteral("pSetor"), pSetor}},
                           {Campo(QStringLiteral("nmEndereco"), TFieldType::ftString),
                            Campo(QStringLiteral("NmEnderecoTipo"), TFieldType::ftString),
                            Campo(QStringLiteral("nmEnderecoSetor"), TFieldType::ftString),
                            Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                            Campo(QStringLiteral("cdLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmLote"), TFieldType::ftString),
                            Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDate),
                            Campo(QStringLiteral("dtVencimento"), TFieldType::ftDate),
                            Campo(QStringLiteral("qtLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("qtReservada"), TFieldType::ftInteger),
                            Campo(QStringLiteral("dtEntrada"), TFieldType::ftDateTime)});
}

// Covers only the lot rows at one address. qtDisponivel is the row minus what open volumes ask of
// that same address: 40 held and 25 requested leaves 15.
TDataPacket TdmEstoqueProducao::ListarLotes(qint64 pCdProduto, int pCdEndereco)
{
    return Cnt().Consultar(qryListarLotes,
                           {{QStringLiteral("pCdProduto"), pCdProduto}, {QStringLiteral("pCdEndereco"), pCdEndereco}},
                           CamposLotes());
}

// Disponivel is Estoque + Espera - Reserva, with each term summed on its own: 40 at the address,
// 10 in the waiting area (any address) and 15 reserved at the address give 35. Reserva counts
// every reservation type at the address. No row comes back when the lot does not exist.
TDataPacket TdmEstoqueProducao::GetConsEstDisponivel(int pCdEndereco, int pCdLote)
{
    return Cnt().Consultar(qryGetConsEstDisponivel,
                           {{QStringLiteral("pCdEndereco"), pCdEndereco}, {QStringLiteral("pCdLote"), pCdLote}},
                           {Campo(QStringLiteral("cdLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Estoque"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Espera"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Reserva"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Disponivel"), TFieldType::ftInteger)});
}

// pNmEan is the product code turned into text, so a product whose barcode equals that number is
// found too. pIncluirEspera is sent as 1 or 0 because the SQL compares it with 1. Address rows
// come first, then waiting-area rows, each ordered by expiry then lot, and QtLote is already net
// of reservations.
TDataPacket TdmEstoqueProducao::GetEstoqueByProdEnd(qint64 pCdProduto, const QString& pNmEndereco,
                                                    bool pIncluirEspera)
{
    return Cnt().Consultar(qryGetEstoqueByProdEnd,
                           {{QStringLiteral("pCdProduto"), pCdProduto},
                            {QStringLiteral("pNmEan"), QString::number(pCdProduto)},
                            {QStringLiteral("pNmEndereco"), pNmEndereco},
                            {QStringLiteral("pIncluirEspera"), pIncluirEspera ? 1 : 0}},
                           {Campo(QStringLiteral("NmLote"), TFieldType::ftString),
                            Campo(QStringLiteral("Cdlote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDate),
                            Campo(QStringLiteral("DtVencimento"), TFieldType::ftDate),
                            Campo(QStringLiteral("QtLote"), TFieldType::ftInteger)});
}

// pProduto is bound as pCdProduto and matched exactly against both the product code as text and
// the barcodes. A true pTodaEspera lists every waiting-area lot. Reservation rows carry a NULL
// entry date, which MAX ignores, so DtEntrada comes from stock rows. Waiting-area rows appear only
// when an address with the pseudo-address name exists, because tbEndereco is inner-joined by name.
TDataPacket TdmEstoqueProducao::PegarEstoqueConsultaColetor(const QString& pEndereco, const QString& pProduto,
                                                            bool pTodaEspera)
{
    return Cnt().Consultar(qryPegarEstoqueConsultaColetor,
                           {{QStringLiteral("pEndereco"), pEndereco},
                            {QStringLiteral("pCdProduto"), pProduto},
                            {QStringLiteral("pTodaEspera"), pTodaEspera ? 1 : 0}},
                           {Campo(QStringLiteral("NmEndereco"), TFieldType::ftString),
                            Campo(QStringLiteral("NmEnderecoTipo"), TFieldType::ftString),
                            Campo(QStringLiteral("NmEnderecoSetor"), TFieldType::ftString),
                            Campo(QStringLiteral("CdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("NmProduto"), TFieldType::ftString),
                            Campo(QStringLiteral("NmPicking"), TFieldType::ftString),
                            Campo(QStringLiteral("CdLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("NmLote"), TFieldType::ftString),
                            Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDate),
                            Campo(QStringLiteral("dtVencimento"), TFieldType::ftDate),
                            Campo(QStringLiteral("QtLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("QtReservada"), TFieldType::ftInteger),
                            Campo(QStringLiteral("DtEntrada"), TFieldType::ftDateTime)});
}

// pLimitePreVencido is bound under the shorter name pLimite; when it is not after pHoje,
// PreVencido is 0 in every row.
TDataPacket TdmEstoqueProducao::DhsEstoque(const QDate& pHoje, const QDate& pLimitePreVencido)
{
    return Cnt().Consultar(qryDhsEstoque,
                           {{QStringLiteral("pHoje"), pHoje}, {QStringLiteral("pLimite"), pLimitePreVencido}},
                           {Campo(QStringLiteral("CdEnderecoTipo"), TFieldType::ftInteger),
                            Campo(QStringLiteral("CdEnderecoSetor"), TFieldType::ftInteger),
                            Campo(QStringLiteral("NmEnderecoSetor"), TFieldType::ftString),
                            Campo(QStringLiteral("Estoque"), TFieldType::ftInteger),
                            Campo(QStringLiteral("PreVencido"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Vencido"), TFieldType::ftInteger)});
}

// Always gives two rows, since each half is an aggregate with no GROUP BY: Tipo '0' for stock
// expired by pHoje, and '1' for stock expiring after pHoje up to pLimiteVencendo. ORDER BY 1 sorts
// the rows by that text, so '0' comes first.
TDataPacket TdmEstoqueProducao::AlertaProdVenc(const QDate& pHoje, const QDate& pLimiteVencendo)
{
    return Cnt().Consultar(qryAlertaProdVenc,
                           {{QStringLiteral("pHoje"), pHoje}, {QStringLiteral("pLimite"), pLimiteVencendo}},
                           {Campo(QStringLiteral("Tipo"), TFieldType::ftString),
                            Campo(QStringLiteral("Quant"), TFieldType::ftInteger)});
}

// Reads the view as it stands; the field types are declared here in the view's column order.
TDataPacket TdmEstoqueProducao::GetEstoqueExportaERP(qint64 pCdProduto)
{
    return Cnt().Consultar(qryGetEstoqueExportaERP, {{QStringLiteral("pCdProduto"), pCdProduto}},
                           {Campo(QStringLiteral("CdEstoqueTipo"), TFieldType::ftInteger),
                            Campo(QStringLiteral("NmEstoqueTipo"), TFieldType::ftString),
                            Campo(QStringLiteral("CdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("NmProduto"), TFieldType::ftString),
                            Campo(QStringLiteral("CdEnderecoSetor"), TFieldType::ftInteger),
                            Campo(QStringLiteral("NmEnderecoSetor"), TFieldType::ftString),
                            Campo(QStringLiteral("NmPicking"), TFieldType::ftString),
                            Campo(QStringLiteral("CdLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("NmLote"), TFieldType::ftString),
                            Campo(QStringLiteral("DtFabricacao"), TFieldType::ftDate),
                            Campo(QStringLiteral("DtVencimento"), TFieldType::ftDate),
                            Campo(QStringLiteral("CdEndereco"), TFieldType::ftInteger),
                            Campo(QStringLiteral("NmEndereco"), TFieldType::ftString),
                            Campo(QStringLiteral("CdSegregadoMotivo"), TFieldType::ftInteger),
                            Campo(QStringLiteral("QtLote"), TFieldType::ftInteger)});
}

// Stores one event per call and returns nothing, so the caller gets no row count.
void TdmEstoqueProducao::SalvarRetorno(const QDateTime& pDtEvento, const QString& pDados)
{
    Cnt().Executar(qrySalvarRetorno, {{QStringLiteral("pDtEvento"), pDtEvento}, {QStringLiteral("pDados"), pDados}});
}
