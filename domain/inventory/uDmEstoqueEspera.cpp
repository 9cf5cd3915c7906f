/*
 * Runs the statements of the waiting-area stock table on the main connection: signed changes,
 * guarded withdrawals, upserts, removal of emptied rows and two listings. Each method binds named
 * parameters and passes fixed SQL text to the connection, except SomarOuInserir, whose text comes
 * from the connection's dialect. A row brought to 0 stays in the table until ExcluirZerado runs,
 * and ExcluirZerado deletes it only while its quantity is still 0. Atualizar changes only an
 * existing row, while SomarOuInserir also creates one.
 */
#include "domain/inventory/uDmEstoqueEspera.h"

#include "core/uDmPrincipal.h"

namespace {
// Fetches the main connection from the singleton on every call instead of keeping it; each stock
// file has its own copy of this helper in an anonymous namespace.
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}
}  // namespace

// No floor is checked, so a negative pQtLote larger than the row takes qtLote below 0. A lot with
// no row changes nothing and gives 0, unlike SomarOuInserir.
const QString TdmEstoqueEspera::qryAtualizar = QStringLiteral(
    "UPDATE tbEstoqueEspera SET qtLote = qtLote + :pQtLote WHERE cdLote = :pCdLote");

// The qtLote >= :pQtLote guard makes the update all or nothing: with 5 in the row, taking 8
// changes 0 rows and leaves 5, while taking 5 changes 1 row and leaves 0.
const QString TdmEstoqueEspera::qryRetirar = QStringLiteral(
    "UPDATE tbEstoqueEspera SET qtLote = qtLote - :pQtLote WHERE cdLote = :pCdLote AND qtLote >= :pQtLote");

// The qtLote = 0 condition spares a row that got stock back before this runs; a lot with no row,
// or with stock, deletes nothing.
const QString TdmEstoqueEspera::qryExcluirZerado = QStringLiteral(
    "DELETE FROM tbEstoqueEspera WHERE cdLote = :pCdLote AND qtLote = 0");

// Reserved: what the reservations of the waiting area (state 1) hold of the lot.
// The product's picking address is shown so the stock can be put away.
const QString TdmEstoqueEspera::qryListarEstoque = QStringLiteral(
    "SELECT prd.cdProduto, prd.nmProduto, lte.cdLote, lte.nmLote, lte.dtFabricacao, lte.dtVencimento, "
    "       stk.qtLote, stk.dtEntrada, "
    "       COALESCE((SELECT SUM(res.qtReservada) FROM tbEstoqueReserva res "
    "                  WHERE res.cdLote = stk.cdLote AND res.cdEstoqueTipo = 1), 0) AS qtReservada, "
    "       prd.Embalagem, prd.Altura, prd.Largura, prd.Comprimento, prd.Volume, prd.Peso, "
    "       ende.nmEndereco AS NmEndereco "
    "  FROM tbEstoqueEspera stk "
    "  JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    "  JOIN tbProduto prd ON prd.cdProduto = lte.cdProduto "
    "  LEFT JOIN tbEndereco ende ON ende.cdEndereco = prd.cdEndereco "
    " WHERE CAST(lte.cdProduto AS VARCHAR(20)) LIKE :pProduto ESCAPE '\\' "
    "   AND UPPER(lte.nmLote) LIKE UPPER(:pLote) ESCAPE '\\' "
    " ORDER BY prd.nmProduto, lte.nmLote");

// Requested: what open outbound volumes (status below 7) ask of the lot from
// the waiting area.
const QString TdmEstoqueEspera::qryListarLotes = QStringLiteral(
    "SELECT x.cdLote, x.nmLote, x.dtFabricacao, x.dtVencimento, x.qtLote, x.qtReservada, "
    "       x.qtLote - x.qtReservada AS qtDisponivel "
    "  FROM (SELECT lte.cdLote, lte.nmLote, lte.dtFabricacao, lte.dtVencimento, stk.qtLote, "
    "               COALESCE((SELECT SUM(vlt.qtSolicitada) "
    "                           FROM tbSaidaVolumeLote vlt "
    "                           JOIN tbSaidaVolume vol ON vol.cdVolume = vlt.cdVolume "
    "                          WHERE vlt.cdLote = stk.cdLote AND vlt.cdEstoqueTipo = 1 "
    "                            AND vol.cdVolumeStatus < 7), 0) AS qtReservada "
    "          FROM tbEstoqueEspera stk "
    "          JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    "         WHERE lte.cdProduto = :pCdProduto) x "
    " ORDER BY x.dtVencimento, x.nmLote");

int TdmEstoqueEspera::Atualizar(int pCdLote, int pQtLote)
{
    return Cnt().Executar(qryAtualizar, {{QStringLiteral("pCdLote"), pCdLote}, {QStringLiteral("pQtLote"), pQtLote}});
}

int TdmEstoqueEspera::Retirar(int pCdLote, int pQtLote)
{
    // A failed guard is not an SQL error; it shows only as a returned count of 0.
    return Cnt().Executar(qryRetirar, {{QStringLiteral("pCdLote"), pCdLote}, {QStringLiteral("pQtLote"), pQtLote}});
}

void TdmEstoqueEspera::SomarOuInserir(int pCdLote, int pQtLote, const QDateTime& pDtEntrada)
{
    // The text is built on each call by the connection's dialect from the table, the key column
    // cdLote, the summed column qtLote and the extra column dtEntrada, so it can differ between
    // databases. The three names bound below must be the ones that text uses.
    const QString sql = Cnt().Dialeto().SqlSomarOuInserir(QStringLiteral("tbEstoqueEspera"), {QStringLiteral("cdLote")},
                                                          QStringLiteral("qtLote"), {QStringLiteral("dtEntrada")});
    Cnt().Executar(sql, {{QStringLiteral("pCdLote"), pCdLote},
                                {QStringLiteral("pQtLote"), pQtLote},
                                {QStringLiteral("pDtEntrada"), pDtEntrada}});
}

void TdmEstoqueEspera::ExcluirZerado(int pCdLote)
{
    Cnt().Executar(qryExcluirZerado, {{QStringLiteral("pCdLote"), pCdLote}});
}

TDataPacket TdmEstoqueEspera::ListarEstoque(const QString& pProduto, const QString& pLote)
{
    // The patterns are bound as given, so listing everything takes a match-all pattern such as %.
    // Backslash is the escape character in both LIKEs, and the field list follows the SELECT's
    // column order.
    return Cnt().Consultar(qryListarEstoque, {{QStringLiteral("pProduto"), pProduto}, {QStringLiteral("pLote"), pLote}},
                           {Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                            Campo(QStringLiteral("cdLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmLote"), TFieldType::ftString),
                            Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDate),
                            Campo(QStringLiteral("dtVencimento"), TFieldType::ftDate),
                            Campo(QStringLiteral("qtLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("dtEntrada"), TFieldType::ftDateTime),
                            Campo(QStringLiteral("qtReservada"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Embalagem"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Altura"), TFieldType::ftInteger),
                            Campo(QStringLiteral("largura"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Comprimento"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Volume"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Peso"), TFieldType::ftInteger),
                            Campo(QStringLiteral("NmEndereco"), TFieldType::ftString)});
}

TDataPacket TdmEstoqueEspera::ListarLotes(qint64 pCdProduto)
{
    // qtDisponivel is qtLote minus what open volumes ask: 100 in the row with requests of 30 and
    // 20 gives qtReservada 50 and qtDisponivel 50. It goes negative when requests exceed the
    // stock. Lots come earliest expiry first.
    return Cnt().Consultar(qryListarLotes, {{QStringLiteral("pCdProduto"), pCdProduto}},
                           {Campo(QStringLiteral("cdLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmLote"), TFieldType::ftString),
                            Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDate),
                            Campo(QStringLiteral("dtVencimento"), TFieldType::ftDate),
                            Campo(QStringLiteral("qtLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("qtReservada"), TFieldType::ftInteger),
                            Campo(QStringLiteral("qtDisponivel"), TFieldType::ftInteger)});
}
