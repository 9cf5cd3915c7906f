#include "domain/receipt/uDmMovimentacao.h"

#include "core/uDmPrincipal.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

QVariant NuloSeZero(int codigo)
{
    return codigo == 0 ? QVariant() : QVariant(codigo);
}

QDateTime Meianoite(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// The day bounds of a statement: {DE} inclusive, {ATE} exclusive.
QString ComLimites(QString sql)
{
    const TSqlDialect& d = Cnt().Dialeto();
    sql.replace(QStringLiteral("{DE}"), d.ParamDataHora(QStringLiteral(":pDe")));
    sql.replace(QStringLiteral("{ATE}"), d.ParamDataHora(QStringLiteral(":pAte")));
    return sql;
}

int Inteiro(const QString& sql, const TParams& params)
{
    return Cnt().Escalar(sql, params, 0).toInt();
}

TParams ParamsLote(int pCdLote)
{
    return {{QStringLiteral("pCdLote"), pCdLote}};
}

// Moves between addresses, first source: the older movement table (its user
// by name, the kind of address from the older sector table).
const QString kInternosAntigos = QStringLiteral(
    "  SELECT mve.DataHora AS DataHora, mve.CodProduto AS CdProduto, prd.nmProduto AS NmProduto, "
    "         COALESCE(usu.nmUsuario, mve.Usuario) AS NmUsuario, "
    "         CASE WHEN mve.EnderecoOrigem = :pAreaEspera THEN :pNomeAreaEspera ELSE mve.EnderecoOrigem END "
    "           AS EnderecoOrigem, "
    "         CASE tor.TIPO_REP WHEN 'S' THEN 'flowrack' WHEN 'N' THEN 'pallet' ELSE 'entrada' END AS TipoOrigem, "
    "         CASE WHEN mve.EnderecoDestino = :pAreaEspera THEN :pNomeAreaEspera ELSE mve.EnderecoDestino END "
    "           AS EnderecoDestino, "
    "         CASE tde.TIPO_REP WHEN 'S' THEN 'flowrack' WHEN 'N' THEN 'pallet' ELSE 'saida' END AS TipoDestino, "
    "         mve.Lote AS NmLote, mve.DtFabricacao AS DtFabricacao, mve.DtVencimento AS DtVencimento, "
    "         mve.QtdMovimentacao AS QtMovimentada "
    "    FROM MovimentacaoEstoque mve "
    "    LEFT JOIN tbUsuario usu ON UPPER(usu.nmUsuario) = UPPER(mve.Usuario) "
    "    LEFT JOIN tbProduto prd ON prd.cdProduto = mve.CodProduto "
    "    LEFT JOIN Endereco eor ON eor.LOCALIZACAO = mve.EnderecoOrigem "
    "    LEFT JOIN Tipo tor ON tor.COD_TIPO = eor.COD_TIPO "
    "    LEFT JOIN Endereco ede ON ede.LOCALIZACAO = mve.EnderecoDestino "
    "    LEFT JOIN Tipo tde ON tde.COD_TIPO = ede.COD_TIPO "
    "   WHERE mve.DataHora >= {DE} AND mve.DataHora < {ATE} "
    "     AND (CAST(:pCdProduto AS BIGINT) = 0 OR mve.CodProduto = :pCdProduto) "
    "     AND (CAST(:pCdUsuario AS INTEGER) = 0 OR usu.cdUsuario = :pCdUsuario) ");

// Second source: the internal movements out of the waiting area,
// cross-docking or an address into an address.
const QString kInternosNovos = QStringLiteral(
    "  SELECT mov.DataHora, lte.cdProduto, prd.nmProduto, usu.nmUsuario, "
    "         CASE WHEN eor.nmEndereco = :pAreaEspera THEN :pNomeAreaEspera ELSE eor.nmEndereco END, "
    "         CASE tor.TIPO_REP WHEN 'S' THEN 'flowrack' WHEN 'N' THEN 'pallet' ELSE 'entrada' END, "
    "         CASE WHEN ede.nmEndereco = :pAreaEspera THEN :pNomeAreaEspera ELSE ede.nmEndereco END, "
    "         CASE tde.TIPO_REP WHEN 'S' THEN 'flowrack' WHEN 'N' THEN 'pallet' ELSE 'saida' END, "
    "         lte.nmLote, lte.dtFabricacao, lte.dtVencimento, mov.qtMovimentada "
    "    FROM tbMovimentacao mov "
    "    JOIN tbLote lte ON lte.cdLote = mov.cdLote "
    "    JOIN tbProduto prd ON prd.cdProduto = lte.cdProduto "
    "    JOIN tbEndereco eor ON eor.cdEndereco = mov.cdEnderecoOrigem "
    "    JOIN tbEndereco ede ON ede.cdEndereco = mov.cdEnderecoDestino "
    "    LEFT JOIN tbUsuario usu ON usu.cdUsuario = mov.cdUsuario "
    "    LEFT JOIN Endereco oor ON oor.LOCALIZACAO = eor.nmEndereco "
    "    LEFT JOIN Tipo tor ON tor.COD_TIPO = oor.COD_TIPO "
    "    LEFT JOIN Endereco ode ON ode.LOCALIZACAO = ede.nmEndereco "
    "    LEFT JOIN Tipo tde ON tde.COD_TIPO = ode.COD_TIPO "
    "   WHERE mov.cdMovimentacaoTipo = 2 "
    "     AND (mov.Origem = :pOrigemEspera OR mov.Origem = :pOrigemCrossDocking "
    "          OR mov.Origem LIKE :pOrigemEndereco ESCAPE '\\') "
    "     AND mov.DataHora >= {DE} AND mov.DataHora < {ATE} "
    "     AND (CAST(:pCdProduto AS BIGINT) = 0 OR lte.cdProduto = :pCdProduto) "
    "     AND (CAST(:pCdUsuario AS INTEGER) = 0 OR mov.cdUsuario = :pCdUsuario) ");
}  // namespace

const QString TdmMovimentacao::qryQtdEspera =
    QStringLiteral("SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = :pCdLote");

const QString TdmMovimentacao::qryQtdCrossDocking =
    QStringLiteral("SELECT qtLote FROM tbEstoqueCrossDocking WHERE cdLote = :pCdLote");

const QString TdmMovimentacao::qryQtdSegregado =
    QStringLiteral("SELECT SUM(qtLote) FROM tbEstoqueSegregado WHERE cdLote = :pCdLote");

const QString TdmMovimentacao::qryQtdProducao =
    QStringLiteral("SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = :pCdLote AND cdEndereco = :pCdEndereco");

const QString TdmMovimentacao::qryQtdExpedicao =
    QStringLiteral("SELECT qtLote FROM tbEstoqueExpedicao WHERE cdLote = :pCdLote");

const QString TdmMovimentacao::qryCodigoEndereco =
    QStringLiteral("SELECT cdEndereco FROM tbEndereco WHERE nmEndereco = :pNmEndereco");

const QString TdmMovimentacao::qrySalvar = QStringLiteral(
    "INSERT INTO tbMovimentacao (cdUsuario, cdLote, cdEnderecoOrigem, cdEnderecoDestino, DataHora, Origem, "
    "                            Destino, qtMovimentada, qtFinalOrigem, qtFinalDestino, cdMovimentacaoTipo, "
    "                            flgIntegracao) "
    "VALUES (:pCdUsuario, :pCdLote, :pCdEnderecoOrigem, :pCdEnderecoDestino, :pDataHora, :pOrigem, :pDestino, "
    "        :pQtMovimentada, :pQtFinalOrigem, :pQtFinalDestino, :pCdMovimentacaoTipo, :pFlgIntegracao) "
    "RETURNING cdMovimentacao");

// Entries: the invoiced lots of closed receipts (the expiry of the lot with
// that number); exits: what the loaded volumes of dispatched exits served;
// inventory: the adjustments.
const QString TdmMovimentacao::qryHistoricoMovimentacao = QStringLiteral(
    "SELECT x.Documento, x.Data, x.CdProduto, x.NmProduto, x.NmLote, x.DtVencimento, x.Quant, x.Tipo FROM ( "
    "  SELECT CAST(ent.cdEntrada AS BIGINT) AS Documento, ent.dtEntrada AS Data, epl.cdProduto AS CdProduto, "
    "         prd.nmProduto AS NmProduto, epl.nmLote AS NmLote, lte.dtVencimento AS DtVencimento, "
    "         epl.qtNotaFiscal AS Quant, 'Entrada' AS Tipo "
    "    FROM tbEntrada ent "
    "    JOIN tbEntradaProdutoLote epl ON epl.cdEntrada = ent.cdEntrada "
    "    JOIN tbProduto prd ON prd.cdProduto = epl.cdProduto "
    "    LEFT JOIN tbLote lte ON lte.cdProduto = epl.cdProduto AND lte.nmLote = epl.nmLote "
    "   WHERE ent.cdEntradaStatus = 2 AND ent.dtEntrada >= {DE} AND ent.dtEntrada < {ATE} "
    "     AND (CAST(:pCdProduto AS BIGINT) = 0 OR epl.cdProduto = :pCdProduto) "
    "  UNION "
    "  SELECT sai.cdSaida, sai.dtSaida, lte.cdProduto, prd.nmProduto, lte.nmLote, lte.dtVencimento, "
    "         -SUM(vlt.qtAtendida), 'Saida' "
    "    FROM tbSaida sai "
    "    JOIN tbSaidaVolume vol ON vol.cdSaida = sai.cdSaida "
    "    JOIN tbSaidaVolumeLote vlt ON vlt.cdVolume = vol.cdVolume "
    "    JOIN tbLote lte ON lte.cdLote = vlt.cdLote "
    "    JOIN tbProduto prd ON prd.cdProduto = lte.cdProduto "
    "   WHERE sai.cdSaidaStatus IN (4, 5) AND vol.cdVolumeStatus IN (7, 8, 9, 10) "
    "     AND sai.dtSaida >= {DE} AND sai.dtSaida < {ATE} "
    "     AND (CAST(:pCdProduto AS BIGINT) = 0 OR lte.cdProduto = :pCdProduto) "
    "   GROUP BY sai.cdSaida, sai.dtSaida, lte.cdProduto, prd.nmProduto, lte.nmLote, lte.dtVencimento "
    "  UNION "
    "  SELECT CAST(aju.CodAjuste AS BIGINT), aju.DataAjuste, aju.CodProduto, prd.nmProduto, aju.Lote, "
    "         aju.DtVencimento, SUM(aju.QtdAjuste), 'Inventario' "
    "    FROM Ajuste aju "
    "    LEFT JOIN tbProduto prd ON prd.cdProduto = aju.CodProduto "
    "   WHERE aju.DataAjuste >= {DE} AND aju.DataAjuste < {ATE} AND aju.QtdAjuste <> 0 "
    "     AND (CAST(:pCdProduto AS BIGINT) = 0 OR aju.CodProduto = :pCdProduto) "
    "   GROUP BY aju.CodAjuste, aju.DataAjuste, aju.CodProduto, prd.nmProduto, aju.Lote, aju.DtVencimento "
    ") x "
    "ORDER BY x.CdProduto, x.Data, x.Tipo, x.Documento");

const QString TdmMovimentacao::qryHistoricoMovimentacaoInterna =
    QStringLiteral("SELECT x.DataHora, x.CdProduto, x.NmProduto, x.NmUsuario, x.EnderecoOrigem, x.TipoOrigem, "
                   "       x.EnderecoDestino, x.TipoDestino, x.NmLote, x.DtFabricacao, x.DtVencimento, "
                   "       x.QtMovimentada FROM ( ") +
    kInternosAntigos + QStringLiteral("  UNION ALL ") + kInternosNovos +
    QStringLiteral(") x ORDER BY x.DataHora, x.EnderecoOrigem, x.EnderecoDestino");

// The dashboards count the moves of the older table only for products it
// knows (its own product table).
const QString TdmMovimentacao::qryMovimentosInternos =
    QStringLiteral("SELECT x.DataHora, x.NmUsuario, x.QtMovimentada FROM ( ") + kInternosAntigos +
    QStringLiteral("     AND EXISTS (SELECT 1 FROM PRODUTO pro WHERE pro.COD_PROD = mve.CodProduto) "
                   "  UNION ALL ") +
    kInternosNovos + QStringLiteral(") x ORDER BY x.DataHora");

const QString TdmMovimentacao::qrySaldoEntradas = QStringLiteral(
    "SELECT SUM(epl.qtNotaFiscal) "
    "  FROM tbEntrada ent "
    "  JOIN tbEntradaProdutoLote epl ON epl.cdEntrada = ent.cdEntrada "
    " WHERE ent.cdEntradaStatus = 2 AND ent.dtEntrada >= {DE} "
    "   AND (CAST(:pCdProduto AS BIGINT) = 0 OR epl.cdProduto = :pCdProduto)");

const QString TdmMovimentacao::qrySaldoSaidas = QStringLiteral(
    "SELECT SUM(vlt.qtAtendida) "
    "  FROM tbSaida sai "
    "  JOIN tbSaidaVolume vol ON vol.cdSaida = sai.cdSaida "
    "  JOIN tbSaidaVolumeLote vlt ON vlt.cdVolume = vol.cdVolume "
    "  JOIN tbLote lte ON lte.cdLote = vlt.cdLote "
    " WHERE sai.cdSaidaStatus IN (4, 5) AND vol.cdVolumeStatus IN (7, 8, 9, 10) AND sai.dtSaida >= {DE} "
    "   AND (CAST(:pCdProduto AS BIGINT) = 0 OR lte.cdProduto = :pCdProduto)");

const QString TdmMovimentacao::qrySaldoAjustes = QStringLiteral(
    "SELECT SUM(aju.QtdAjuste) "
    "  FROM Ajuste aju "
    " WHERE aju.DataAjuste >= {DE} "
    "   AND (CAST(:pCdProduto AS BIGINT) = 0 OR aju.CodProduto = :pCdProduto)");

int TdmMovimentacao::QtdEspera(int pCdLote)
{
    return Inteiro(qryQtdEspera, ParamsLote(pCdLote));
}

int TdmMovimentacao::QtdCrossDocking(int pCdLote)
{
    return Inteiro(qryQtdCrossDocking, ParamsLote(pCdLote));
}

int TdmMovimentacao::QtdSegregado(int pCdLote)
{
    return Inteiro(qryQtdSegregado, ParamsLote(pCdLote));
}

int TdmMovimentacao::QtdProducao(int pCdLote, int pCdEndereco)
{
    return Inteiro(qryQtdProducao,
                   {{QStringLiteral("pCdLote"), pCdLote}, {QStringLiteral("pCdEndereco"), pCdEndereco}});
}

int TdmMovimentacao::QtdExpedicao(int pCdLote)
{
    return Inteiro(qryQtdExpedicao, ParamsLote(pCdLote));
}

int TdmMovimentacao::CodigoEndereco(const QString& pNmEndereco)
{
    return Inteiro(qryCodigoEndereco, {{QStringLiteral("pNmEndereco"), pNmEndereco}});
}

qint64 TdmMovimentacao::Salvar(const TLinha& pLinha)
{
    QString sql = qrySalvar;
    sql.replace(QStringLiteral(":pDataHora"), Cnt().Dialeto().ParamDataHora(QStringLiteral(":pDataHora")));
    return Cnt()
        .Escalar(sql, {{QStringLiteral("pCdUsuario"), pLinha.CdUsuario},
                       {QStringLiteral("pCdLote"), pLinha.CdLote},
                       {QStringLiteral("pCdEnderecoOrigem"), NuloSeZero(pLinha.CdEnderecoOrigem)},
                       {QStringLiteral("pCdEnderecoDestino"), NuloSeZero(pLinha.CdEnderecoDestino)},
                       {QStringLiteral("pDataHora"), pLinha.DataHora},
                       {QStringLiteral("pOrigem"), pLinha.Origem},
                       {QStringLiteral("pDestino"), pLinha.Destino},
                       {QStringLiteral("pQtMovimentada"), pLinha.QtMovimentada},
                       {QStringLiteral("pQtFinalOrigem"), pLinha.QtFinalOrigem},
                       {QStringLiteral("pQtFinalDestino"), pLinha.QtFinalDestino},
                       {QStringLiteral("pCdMovimentacaoTipo"), pLinha.CdMovimentacaoTipo},
                       {QStringLiteral("pFlgIntegracao"), pLinha.FlgIntegracao ? 1 : 0}},
                 0)
        .toLongLong();
}

TDataPacket TdmMovimentacao::HistoricoMovimentacao(qint64 pCdProduto, const QDate& pInicio, const QDate& pFim)
{
    return Cnt().Consultar(ComLimites(qryHistoricoMovimentacao),
                           {{QStringLiteral("pCdProduto"), pCdProduto},
                            {QStringLiteral("pDe"), Meianoite(pInicio)},
                            {QStringLiteral("pAte"), Meianoite(pFim.addDays(1))}},
                           {Campo(QStringLiteral("Documento"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("Data"), TFieldType::ftDateTime),
                            Campo(QStringLiteral("CdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("NmProduto"), TFieldType::ftString),
                            Campo(QStringLiteral("NmLote"), TFieldType::ftString),
                            Campo(QStringLiteral("DtVencimento"), TFieldType::ftDate),
                            Campo(QStringLiteral("Quant"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Tipo"), TFieldType::ftString)});
}

namespace {
TParams ParamsInternos(qint64 pCdProduto, int pCdUsuario, const QDateTime& pDe, const QDateTime& pAte)
{
    return {{QStringLiteral("pCdProduto"), pCdProduto},
            {QStringLiteral("pCdUsuario"), pCdUsuario},
            {QStringLiteral("pDe"), pDe},
            {QStringLiteral("pAte"), pAte},
            {QStringLiteral("pAreaEspera"), QStringLiteral("99999999")},
            {QStringLiteral("pNomeAreaEspera"), QStringLiteral("Área de Espera")},
            {QStringLiteral("pOrigemEspera"), QStringLiteral("Área de Espera")},
            {QStringLiteral("pOrigemCrossDocking"), QStringLiteral("Cross Docking")},
            {QStringLiteral("pOrigemEndereco"), QStringLiteral("Endereço nº: %")}};
}
}  // namespace

TDataPacket TdmMovimentacao::HistoricoMovimentacaoInterna(qint64 pCdProduto, int pCdUsuario, const QDate& pInicio,
                                                          const QDate& pFim)
{
    return Cnt().Consultar(ComLimites(qryHistoricoMovimentacaoInterna),
                           ParamsInternos(pCdProduto, pCdUsuario, Meianoite(pInicio), Meianoite(pFim.addDays(1))),
                           {Campo(QStringLiteral("DataHora"), TFieldType::ftDateTime),
                            Campo(QStringLiteral("CdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("NmProduto"), TFieldType::ftString),
                            Campo(QStringLiteral("NmUsuario"), TFieldType::ftString),
                            Campo(QStringLiteral("EnderecoOrigem"), TFieldType::ftString),
                            Campo(QStringLiteral("TipoOrigem"), TFieldType::ftString),
                            Campo(QStringLiteral("EnderecoDestino"), TFieldType::ftString),
                            Campo(QStringLiteral("TipoDestino"), TFieldType::ftString),
                            Campo(QStringLiteral("NmLote"), TFieldType::ftString),
                            Campo(QStringLiteral("DtFabricacao"), TFieldType::ftDate),
                            Campo(QStringLiteral("DtVencimento"), TFieldType::ftDate),
                            Campo(QStringLiteral("QtMovimentada"), TFieldType::ftInteger)});
}

TDataPacket TdmMovimentacao::MovimentosInternos(const QDateTime& pDe, const QDateTime& pAte, int pCdUsuario)
{
    return Cnt().Consultar(ComLimites(qryMovimentosInternos), ParamsInternos(0, pCdUsuario, pDe, pAte),
                           {Campo(QStringLiteral("DataHora"), TFieldType::ftDateTime),
                            Campo(QStringLiteral("NmUsuario"), TFieldType::ftString),
                            Campo(QStringLiteral("QtMovimentada"), TFieldType::ftInteger)});
}

namespace {
int Saldo(const QString& sql, qint64 pCdProduto, const QDate& pDe)
{
    return Inteiro(ComLimites(sql),
                   {{QStringLiteral("pCdProduto"), pCdProduto}, {QStringLiteral("pDe"), Meianoite(pDe)}});
}
}  // namespace

int TdmMovimentacao::SaldoEntradas(qint64 pCdProduto, const QDate& pDe)
{
    return Saldo(qrySaldoEntradas, pCdProduto, pDe);
}

int TdmMovimentacao::SaldoSaidas(qint64 pCdProduto, const QDate& pDe)
{
    return Saldo(qrySaldoSaidas, pCdProduto, pDe);
}

int TdmMovimentacao::SaldoAjustes(qint64 pCdProduto, const QDate& pDe)
{
    return Saldo(qrySaldoAjustes, pCdProduto, pDe);
}
