#include "domain/inventory/uDmEstoqueSegregado.h"

#include "core/uDmPrincipal.h"
#include "core/uFuncoes.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

// Lot numbers as the older tables declare them; the server used to cut longer values.
QString Lote(const QString& pLote)
{
    return CortarCaracteres(pLote, 50);
}

TParams ChaveAntiga(int pCodMotivo, qint64 pCodProduto, const QString& pLote)
{
    return {{QStringLiteral("pCodMotivo"), pCodMotivo},
            {QStringLiteral("pCodProduto"), pCodProduto},
            {QStringLiteral("pLote"), Lote(pLote)}};
}
}  // namespace

const QString TdmEstoqueSegregado::qryRetirar = QStringLiteral(
    "UPDATE tbEstoqueSegregado SET qtLote = qtLote - :pQtLote "
    " WHERE cdLote = :pCdLote AND cdSegregadoMotivo = :pCdSegregadoMotivo AND qtLote >= :pQtLote");

const QString TdmEstoqueSegregado::qryExcluirZerados = QStringLiteral(
    "DELETE FROM tbEstoqueSegregado WHERE cdLote = :pCdLote AND qtLote = 0");

// A product without manufacturer still matches the empty manufacturer filter.
const QString TdmEstoqueSegregado::qryListarEstoque = QStringLiteral(
    "SELECT prd.cdProduto, prd.nmProduto, lte.cdLote, lte.nmLote, lte.dtFabricacao, lte.dtVencimento, "
    "       stk.qtLote, mtv.cdSegregadoMotivo, mtv.nmSegregadoMotivo "
    "  FROM tbEstoqueSegregado stk "
    "  JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    "  JOIN tbProduto prd ON prd.cdProduto = lte.cdProduto "
    "  JOIN tbSegregadoMotivo mtv ON mtv.cdSegregadoMotivo = stk.cdSegregadoMotivo "
    " WHERE CAST(lte.cdProduto AS VARCHAR(20)) LIKE :pProduto ESCAPE '\\' "
    "   AND UPPER(lte.nmLote) LIKE UPPER(:pLote) ESCAPE '\\' "
    "   AND COALESCE(CAST(prd.cdFabricante AS VARCHAR(20)), '') LIKE :pFabricante ESCAPE '\\' "
    "   AND CAST(mtv.cdSegregadoMotivo AS VARCHAR(20)) LIKE :pMotivo ESCAPE '\\' "
    " ORDER BY prd.nmProduto, lte.nmLote, mtv.nmSegregadoMotivo");

const QString TdmEstoqueSegregado::qryGetEstoqueByProdEnd = QStringLiteral(
    "SELECT lte.nmLote, lte.cdLote, lte.dtFabricacao, lte.dtVencimento, stk.qtLote, "
    "       mtv.nmSegregadoMotivo, mtv.cdSegregadoMotivo "
    "  FROM tbEstoqueSegregado stk "
    "  JOIN tbLote lte ON lte.cdLote = stk.cdLote "
    "  JOIN tbSegregadoMotivo mtv ON mtv.cdSegregadoMotivo = stk.cdSegregadoMotivo "
    " WHERE lte.cdProduto = :pCdProduto "
    " ORDER BY lte.dtVencimento, lte.nmLote, mtv.cdSegregadoMotivo");

const QString TdmEstoqueSegregado::qryLoteMovimentacao = QStringLiteral(
    "SELECT cdProduto, nmLote, dtFabricacao, dtVencimento FROM tbLote WHERE cdLote = :pCdLote");

const QString TdmEstoqueSegregado::qryEnderecoMovimentacao = QStringLiteral(
    "SELECT nmEndereco FROM tbEndereco WHERE cdEndereco = :pCdEndereco");

const QString TdmEstoqueSegregado::qryInserirMovimentacaoEstoque = QStringLiteral(
    "INSERT INTO MovimentacaoEstoque (CodProduto, Lote, DtFabricacao, DtVencimento, QtdMovimentacao, "
    "                                 EnderecoOrigem, EnderecoDestino, DataHora, Usuario) "
    "VALUES (:pCodProduto, :pLote, :pDtFabricacao, :pDtVencimento, :pQtdMovimentacao, "
    "        :pEnderecoOrigem, :pEnderecoDestino, :pDataHora, :pUsuario)");

// One row per lot of the product with that number, with the lot's dates.
const QString TdmEstoqueSegregado::qryInserirBaixa = QStringLiteral(
    "INSERT INTO EstoqueSegregadoBaixa (DataHora, CodMotivo, CodProduto, Lote, DtFabricacao, DtVencimento, "
    "                                   Quantidade, NumeroNotaFiscal, Usuario) "
    "SELECT :pDataHora, :pCodMotivo, lte.cdProduto, lte.nmLote, lte.dtFabricacao, lte.dtVencimento, "
    "       :pQuantidade, :pDocumento, :pUsuario "
    "  FROM tbLote lte "
    " WHERE lte.cdProduto = :pCodProduto AND lte.nmLoteMaiusculo = UPPER(:pLote)");

const QString TdmEstoqueSegregado::qryBaixarEstoqueAntigo = QStringLiteral(
    "UPDATE EstoqueSegregado SET Quantidade = Quantidade - :pQuantidade "
    " WHERE CodProduto = :pCodProduto AND UPPER(Lote) = UPPER(:pLote) AND CodMotivo = :pCodMotivo");

const QString TdmEstoqueSegregado::qryExcluirEstoqueAntigoZerado = QStringLiteral(
    "DELETE FROM EstoqueSegregado "
    " WHERE CodProduto = :pCodProduto AND UPPER(Lote) = UPPER(:pLote) AND CodMotivo = :pCodMotivo "
    "   AND Quantidade = 0");

// Reason codes above 1000 are stored in the older tables as code + 20000.
const QString TdmEstoqueSegregado::qryGetBaixa = QStringLiteral(
    "SELECT bx.DataHora, bx.CodMotivo, mtv.nmSegregadoMotivo, bx.CodProduto, prd.nmProduto AS NmProduto, "
    "       bx.Lote, bx.DtFabricacao, bx.DtVencimento, bx.Quantidade, bx.NumeroNotaFiscal, bx.Usuario "
    "  FROM (SELECT DataHora, "
    "               CASE WHEN CodMotivo > 20000 THEN CodMotivo - 20000 ELSE CodMotivo END AS CodMotivo, "
    "               CodProduto, Lote, DtFabricacao, DtVencimento, Quantidade, NumeroNotaFiscal, Usuario "
    "          FROM EstoqueSegregadoBaixa "
    "         WHERE NumeroNotaFiscal = :pDocumento) bx "
    "  LEFT JOIN tbSegregadoMotivo mtv ON mtv.cdSegregadoMotivo = bx.CodMotivo "
    "  LEFT JOIN tbProduto prd ON prd.cdProduto = bx.CodProduto "
    " ORDER BY bx.DataHora, bx.CodProduto, bx.Lote");

int TdmEstoqueSegregado::Retirar(int pCdLote, int pCdSegregadoMotivo, int pQtLote)
{
    return Cnt().Executar(qryRetirar, {{QStringLiteral("pCdLote"), pCdLote},
                                       {QStringLiteral("pCdSegregadoMotivo"), pCdSegregadoMotivo},
                                       {QStringLiteral("pQtLote"), pQtLote}});
}

void TdmEstoqueSegregado::SomarOuInserir(int pCdLote, int pCdSegregadoMotivo, int pQtLote)
{
    const QString sql = Cnt().Dialeto().SqlSomarOuInserir(
        QStringLiteral("tbEstoqueSegregado"), {QStringLiteral("cdLote"), QStringLiteral("cdSegregadoMotivo")},
        QStringLiteral("qtLote"));
    Cnt().Executar(sql, {{QStringLiteral("pCdLote"), pCdLote},
                                {QStringLiteral("pCdSegregadoMotivo"), pCdSegregadoMotivo},
                                {QStringLiteral("pQtLote"), pQtLote}});
}

void TdmEstoqueSegregado::ExcluirZerados(int pCdLote)
{
    Cnt().Executar(qryExcluirZerados, {{QStringLiteral("pCdLote"), pCdLote}});
}

TDataPacket TdmEstoqueSegregado::ListarEstoque(const QString& pProduto, const QString& pLote,
                                               const QString& pFabricante, const QString& pMotivo)
{
    return Cnt().Consultar(qryListarEstoque,
                           {{QStringLiteral("pProduto"), pProduto},
                            {QStringLiteral("pLote"), pLote},
                            {QStringLiteral("pFabricante"), pFabricante},
                            {QStringLiteral("pMotivo"), pMotivo}},
                           {Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                            Campo(QStringLiteral("cdLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmLote"), TFieldType::ftString),
                            Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDate),
                            Campo(QStringLiteral("dtVencimento"), TFieldType::ftDate),
                            Campo(QStringLiteral("qtLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("cdSegregadoMotivo"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmSegregadoMotivo"), TFieldType::ftString)});
}

TDataPacket TdmEstoqueSegregado::GetEstoqueByProdEnd(qint64 pCdProduto)
{
    return Cnt().Consultar(qryGetEstoqueByProdEnd, {{QStringLiteral("pCdProduto"), pCdProduto}},
                           {Campo(QStringLiteral("NmLote"), TFieldType::ftString),
                            Campo(QStringLiteral("CdLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("DtFabricacao"), TFieldType::ftDate),
                            Campo(QStringLiteral("DtVencimento"), TFieldType::ftDate),
                            Campo(QStringLiteral("QtLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmSegregadoMotivo"), TFieldType::ftString),
                            Campo(QStringLiteral("CdSegregadoMotivo"), TFieldType::ftInteger)});
}

TDataPacket TdmEstoqueSegregado::LoteMovimentacao(int pCdLote)
{
    return Cnt().Consultar(qryLoteMovimentacao, {{QStringLiteral("pCdLote"), pCdLote}},
                           {Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("nmLote"), TFieldType::ftString),
                            Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDate),
                            Campo(QStringLiteral("dtVencimento"), TFieldType::ftDate)});
}

TDataPacket TdmEstoqueSegregado::EnderecoMovimentacao(int pCdEndereco)
{
    return Cnt().Consultar(qryEnderecoMovimentacao, {{QStringLiteral("pCdEndereco"), pCdEndereco}},
                           {Campo(QStringLiteral("nmEndereco"), TFieldType::ftString)});
}

void TdmEstoqueSegregado::InserirMovimentacaoEstoque(const TMovimentacaoEstoque& pMov)
{
    Cnt().Executar(qryInserirMovimentacaoEstoque,
                   {{QStringLiteral("pCodProduto"), pMov.CodProduto},
                    {QStringLiteral("pLote"), Lote(pMov.Lote)},
                    {QStringLiteral("pDtFabricacao"), pMov.DtFabricacao},
                    {QStringLiteral("pDtVencimento"), pMov.DtVencimento},
                    {QStringLiteral("pQtdMovimentacao"), pMov.QtdMovimentacao},
                    {QStringLiteral("pEnderecoOrigem"), CortarCaracteres(pMov.EnderecoOrigem, 255)},
                    {QStringLiteral("pEnderecoDestino"), CortarCaracteres(pMov.EnderecoDestino, 255)},
                    {QStringLiteral("pDataHora"), pMov.DataHora},
                    {QStringLiteral("pUsuario"), CortarCaracteres(pMov.Usuario, 255)}});
}

int TdmEstoqueSegregado::InserirBaixa(const QDateTime& pDataHora, int pCodMotivo, qint64 pCodProduto,
                                      const QString& pLote, int pQuantidade, const QString& pDocumento,
                                      const QString& pUsuario)
{
    TParams p = ChaveAntiga(pCodMotivo, pCodProduto, pLote);
    p.insert(QStringLiteral("pDataHora"), pDataHora);
    p.insert(QStringLiteral("pQuantidade"), pQuantidade);
    p.insert(QStringLiteral("pDocumento"), CortarCaracteres(pDocumento, 20));
    p.insert(QStringLiteral("pUsuario"), CortarCaracteres(pUsuario, 255));
    return Cnt().Executar(qryInserirBaixa, p);
}

int TdmEstoqueSegregado::BaixarEstoqueAntigo(int pCodMotivo, qint64 pCodProduto, const QString& pLote,
                                             int pQuantidade)
{
    TParams p = ChaveAntiga(pCodMotivo, pCodProduto, pLote);
    p.insert(QStringLiteral("pQuantidade"), pQuantidade);
    return Cnt().Executar(qryBaixarEstoqueAntigo, p);
}

void TdmEstoqueSegregado::ExcluirEstoqueAntigoZerado(int pCodMotivo, qint64 pCodProduto, const QString& pLote)
{
    Cnt().Executar(qryExcluirEstoqueAntigoZerado, ChaveAntiga(pCodMotivo, pCodProduto, pLote));
}

TDataPacket TdmEstoqueSegregado::GetBaixa(const QString& pDocumento)
{
    // The document is declared as 20 characters, as in the write-off table.
    return Cnt().Consultar(qryGetBaixa, {{QStringLiteral("pDocumento"), CortarCaracteres(pDocumento, 20)}},
                           {Campo(QStringLiteral("DataHora"), TFieldType::ftDateTime),
                            Campo(QStringLiteral("CodMotivo"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmSegregadoMotivo"), TFieldType::ftString),
                            Campo(QStringLiteral("CodProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("NmProduto"), TFieldType::ftString),
                            Campo(QStringLiteral("Lote"), TFieldType::ftString),
                            Campo(QStringLiteral("DtFabricacao"), TFieldType::ftDate),
                            Campo(QStringLiteral("DtVencimento"), TFieldType::ftDate),
                            Campo(QStringLiteral("Quantidade"), TFieldType::ftInteger),
                            Campo(QStringLiteral("NumeroNotaFiscal"), TFieldType::ftString),
                            Campo(QStringLiteral("Usuario"), TFieldType::ftString)});
}
