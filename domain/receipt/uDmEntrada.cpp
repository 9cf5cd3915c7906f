#include "domain/receipt/uDmEntrada.h"

#include "core/uDmPrincipal.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

// One column of the first (or last) tally row of the receipt in a tally
// table, rows ordered by their date and then their time. Rows without both
// are left out, as their moment is unknown.
QString ExtremoConferencia(const QString& tabela, const QString& coluna, const QString& colData,
                           const QString& colHora, const QString& ordem)
{
    return QStringLiteral("(SELECT x.%2 FROM %1 x WHERE x.cdEntrada = e.cdEntrada "
                          "AND x.%3 IS NOT NULL AND x.%4 IS NOT NULL ORDER BY x.%3 %5, x.%4 %5 LIMIT 1)")
        .arg(tabela, coluna, colData, colHora, ordem);
}

// The tally starts with the first count: in the final tally once the receipt
// is closed, in the working tally while it is open.
QString InicioConferencia(const QString& coluna)
{
    return QStringLiteral("CASE WHEN e.cdEntradaStatus = 2 THEN %1 ELSE %2 END")
        .arg(ExtremoConferencia(QStringLiteral("tbEntradaLote"), coluna, QStringLiteral("DtConfIni"),
                                QStringLiteral("HrInicio"), QStringLiteral("ASC")),
             ExtremoConferencia(QStringLiteral("tbEntradaConferenciaLote"), coluna, QStringLiteral("DtConfIni"),
                                QStringLiteral("HrInicio"), QStringLiteral("ASC")));
}

// The tally ends with the last count of the final tally: none while open.
QString FinalConferencia(const QString& coluna)
{
    return ExtremoConferencia(QStringLiteral("tbEntradaLote"), coluna, QStringLiteral("DtConfFin"),
                              QStringLiteral("HrFinal"), QStringLiteral("DESC"));
}

TFieldDefs CamposPegar()
{
    return {Campo(QStringLiteral("cdEntrada"), TFieldType::ftInteger),
            Campo(QStringLiteral("dtEntrada"), TFieldType::ftDateTime),
            Campo(QStringLiteral("nrNotaFiscal"), TFieldType::ftString),
            Campo(QStringLiteral("dtNotaFiscal"), TFieldType::ftDate),
            Campo(QStringLiteral("dtConferencia"), TFieldType::ftDateTime),
            Campo(QStringLiteral("cdEntradaTipo"), TFieldType::ftInteger),
            Campo(QStringLiteral("cdFornecedor"), TFieldType::ftInteger),
            Campo(QStringLiteral("cdEntradaStatus"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmEntradaStatus"), TFieldType::ftString),
            Campo(QStringLiteral("cdImpressaoStatus"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmImpressaoStatus"), TFieldType::ftString),
            Campo(QStringLiteral("cdSegregadoMotivo"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmSegregadoMotivo"), TFieldType::ftString),
            Campo(QStringLiteral("DtChegadaCarga"), TFieldType::ftDate),
            Campo(QStringLiteral("HrChegadaCarga"), TFieldType::ftTime),
            Campo(QStringLiteral("TpMarcacao"), TFieldType::ftInteger),
            Campo(QStringLiteral("DtInicioConferencia"), TFieldType::ftDate),
            Campo(QStringLiteral("HrInicioConferencia"), TFieldType::ftTime),
            Campo(QStringLiteral("DtFinalConferencia"), TFieldType::ftDate),
            Campo(QStringLiteral("HrFinalConferencia"), TFieldType::ftTime)};
}

TFieldDefs CamposPesquisar()
{
    return {Campo(QStringLiteral("cdEntrada"), TFieldType::ftInteger),
            Campo(QStringLiteral("dtEntrada"), TFieldType::ftDateTime),
            Campo(QStringLiteral("nrNotaFiscal"), TFieldType::ftString),
            Campo(QStringLiteral("dtNotaFiscal"), TFieldType::ftDate),
            Campo(QStringLiteral("dtConferencia"), TFieldType::ftDateTime),
            Campo(QStringLiteral("cdEntradaTipo"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmEntradaTipo"), TFieldType::ftString),
            Campo(QStringLiteral("cdEntradaStatus"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmEntradaStatus"), TFieldType::ftString),
            Campo(QStringLiteral("cdImpressaoStatus"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmImpressaoStatus"), TFieldType::ftString),
            Campo(QStringLiteral("cdFornecedor"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmFornecedor"), TFieldType::ftString),
            Campo(QStringLiteral("cdSegregadoMotivo"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmSegregadoMotivo"), TFieldType::ftString)};
}

TFieldDefs CamposPesquisarColetor()
{
    return {Campo(QStringLiteral("cdEntrada"), TFieldType::ftInteger),
            Campo(QStringLiteral("dtEntrada"), TFieldType::ftDateTime),
            Campo(QStringLiteral("nrNotaFiscal"), TFieldType::ftString),
            Campo(QStringLiteral("dtNotaFiscal"), TFieldType::ftDate),
            Campo(QStringLiteral("cdEntradaTipo"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmEntradaTipo"), TFieldType::ftString),
            Campo(QStringLiteral("cdEntradaStatus"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmEntradaStatus"), TFieldType::ftString),
            Campo(QStringLiteral("cdFornecedor"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmFornecedor"), TFieldType::ftString)};
}

// The day range of the entry date is half-open: the marker pDtEntradaFim
// takes the day after the last day asked for.
TParams ParametrosPesquisa(const TdmEntrada::TFiltroPesquisa& f)
{
    const bool comData = f.DtEntradaIni.isValid() && f.DtEntradaFim.isValid();
    return {{QStringLiteral("pCdEntrada"), f.CdEntrada},
            {QStringLiteral("pDtEntradaIni"), comData ? QVariant(f.DtEntradaIni) : QVariant()},
            {QStringLiteral("pDtEntradaFim"), comData ? QVariant(f.DtEntradaFim.addDays(1)) : QVariant()},
            {QStringLiteral("pNrNotaFiscal"), f.NrNotaFiscal},
            {QStringLiteral("pDtNotaFiscal"), f.DtNotaFiscal.isValid() ? QVariant(f.DtNotaFiscal) : QVariant()},
            {QStringLiteral("pCdFornecedor"), f.CdFornecedor},
            {QStringLiteral("pNmFornecedor"), f.NmFornecedor},
            {QStringLiteral("pCdEntradaTipo"), f.CdEntradaTipo},
            {QStringLiteral("pCdEntradaStatus"), f.CdEntradaStatus},
            {QStringLiteral("pCdImpressaoStatus"), f.CdImpressaoStatus},
            {QStringLiteral("pCdProduto"), f.CdProduto}};
}

// The engine must know the type of a date marker that is only tested for null.
QString ComDialeto(const QString& sql)
{
    const TSqlDialect& d = Cnt().Dialeto();
    return sql.arg(d.ParamData(QStringLiteral(":pDtEntradaIni")), d.ParamData(QStringLiteral(":pDtNotaFiscal")));
}
}  // namespace

// ---- Loading and search -------------------------------------------------------

const QString TdmEntrada::qryPegar = QStringLiteral(
    "SELECT e.cdEntrada, e.dtEntrada, e.nrNotaFiscal, e.dtNotaFiscal, e.dtConferencia, e.cdEntradaTipo, "
    "e.cdFornecedor, e.cdEntradaStatus, s.nmEntradaStatus, e.cdImpressaoStatus, i.nmImpressaoStatus, "
    "COALESCE(m.cdSegregadoMotivo, 0) AS cdSegregadoMotivo, COALESCE(m.nmSegregadoMotivo, '') AS nmSegregadoMotivo, "
    "e.DtChegadaCarga, e.HrChegadaCarga, e.TpMarcacao, "
    "%1 AS DtInicioConferencia, %2 AS HrInicioConferencia, %3 AS DtFinalConferencia, %4 AS HrFinalConferencia "
    "FROM tbEntrada e "
    "INNER JOIN tbEntradaStatus s ON s.cdEntradaStatus = e.cdEntradaStatus "
    "INNER JOIN tbImpressaoStatus i ON i.cdImpressaoStatus = e.cdImpressaoStatus "
    "LEFT JOIN tbSegregadoMotivo m ON m.cdSegregadoMotivo = e.cdSegregadoMotivo "
    "WHERE e.cdEntrada = :pCodigo")
    .arg(InicioConferencia(QStringLiteral("DtConfIni")), InicioConferencia(QStringLiteral("HrInicio")),
         FinalConferencia(QStringLiteral("DtConfFin")), FinalConferencia(QStringLiteral("HrFinal")));

// Codes compare as text so that a typed part of a code (or "%") matches;
// names and invoice numbers ignore letter case, as on the server. A receipt
// without an invoice number, invoice date or supplier name is never listed.
const QString TdmEntrada::qryPesquisar = QStringLiteral(
    "SELECT e.cdEntrada, e.dtEntrada, e.nrNotaFiscal, e.dtNotaFiscal, e.dtConferencia, "
    "e.cdEntradaTipo, t.nmEntradaTipo, e.cdEntradaStatus, s.nmEntradaStatus, "
    "e.cdImpressaoStatus, i.nmImpressaoStatus, e.cdFornecedor, f.nmFornecedor, "
    "COALESCE(m.cdSegregadoMotivo, 0) AS cdSegregadoMotivo, COALESCE(m.nmSegregadoMotivo, '') AS nmSegregadoMotivo "
    "FROM tbEntrada e "
    "INNER JOIN tbEntradaTipo t ON t.cdEntradaTipo = e.cdEntradaTipo "
    "INNER JOIN tbEntradaStatus s ON s.cdEntradaStatus = e.cdEntradaStatus "
    "INNER JOIN tbImpressaoStatus i ON i.cdImpressaoStatus = e.cdImpressaoStatus "
    "INNER JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor "
    "LEFT JOIN tbSegregadoMotivo m ON m.cdSegregadoMotivo = e.cdSegregadoMotivo "
    "WHERE CAST(e.cdEntrada AS VARCHAR(20)) LIKE :pCdEntrada "
    "AND (%1 IS NULL OR (e.dtEntrada >= :pDtEntradaIni AND e.dtEntrada < :pDtEntradaFim)) "
    "AND UPPER(e.nrNotaFiscal) LIKE UPPER(:pNrNotaFiscal) "
    "AND e.dtNotaFiscal IS NOT NULL AND (%2 IS NULL OR e.dtNotaFiscal = :pDtNotaFiscal) "
    "AND CAST(e.cdFornecedor AS VARCHAR(20)) LIKE :pCdFornecedor "
    "AND UPPER(f.nmFornecedor) LIKE UPPER(:pNmFornecedor) "
    "AND CAST(e.cdEntradaTipo AS VARCHAR(20)) LIKE :pCdEntradaTipo "
    "AND CAST(e.cdEntradaStatus AS VARCHAR(20)) LIKE :pCdEntradaStatus "
    "AND CAST(e.cdImpressaoStatus AS VARCHAR(20)) LIKE :pCdImpressaoStatus "
    "AND EXISTS (SELECT 1 FROM tbEntradaProduto p WHERE p.cdEntrada = e.cdEntrada "
    "AND CAST(p.cdProduto AS VARCHAR(20)) LIKE :pCdProduto) "
    "ORDER BY e.cdEntrada");

// The data collectors list open receipts only; a receipt without products is
// listed too.
const QString TdmEntrada::QryPesquisarColetor = QStringLiteral(
    "SELECT e.cdEntrada, e.dtEntrada, e.nrNotaFiscal, e.dtNotaFiscal, e.cdEntradaTipo, t.nmEntradaTipo, "
    "e.cdEntradaStatus, s.nmEntradaStatus, e.cdFornecedor, f.nmFornecedor "
    "FROM tbEntrada e "
    "INNER JOIN tbEntradaTipo t ON t.cdEntradaTipo = e.cdEntradaTipo "
    "INNER JOIN tbEntradaStatus s ON s.cdEntradaStatus = e.cdEntradaStatus "
    "INNER JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor "
    "WHERE CAST(e.cdEntrada AS VARCHAR(20)) LIKE :pCdEntrada "
    "AND (%1 IS NULL OR (e.dtEntrada >= :pDtEntradaIni AND e.dtEntrada < :pDtEntradaFim)) "
    "AND UPPER(e.nrNotaFiscal) LIKE UPPER(:pNrNotaFiscal) "
    "AND e.dtNotaFiscal IS NOT NULL AND (%2 IS NULL OR e.dtNotaFiscal = :pDtNotaFiscal) "
    "AND CAST(e.cdFornecedor AS VARCHAR(20)) LIKE :pCdFornecedor "
    "AND UPPER(f.nmFornecedor) LIKE UPPER(:pNmFornecedor) "
    "AND CAST(e.cdEntradaTipo AS VARCHAR(20)) LIKE :pCdEntradaTipo "
    "AND e.cdEntradaStatus = 1 "
    "ORDER BY e.cdEntrada");

TDataPacket TdmEntrada::Pegar(int pCodigo)
{
    return Cnt().Consultar(qryPegar, {{QStringLiteral("pCodigo"), pCodigo}}, CamposPegar());
}

TDataPacket TdmEntrada::Pesquisar(const TFiltroPesquisa& pFiltro)
{
    return Cnt().Consultar(ComDialeto(qryPesquisar), ParametrosPesquisa(pFiltro), CamposPesquisar());
}

TDataPacket TdmEntrada::PesquisarColetor(const TFiltroPesquisa& pFiltro)
{
    // The status, print status and product filters have no marker here.
    return Cnt().Consultar(ComDialeto(QryPesquisarColetor), ParametrosPesquisa(pFiltro), CamposPesquisarColetor());
}

// ---- Single-field changes -----------------------------------------------------

const QString TdmEntrada::qryAtualizarStatus = QStringLiteral(
    "SELECT s.cdEntradaStatus, s.nmEntradaStatus FROM tbEntrada e "
    "INNER JOIN tbEntradaStatus s ON s.cdEntradaStatus = e.cdEntradaStatus "
    "WHERE e.cdEntrada = :pCodigo");

const QString TdmEntrada::qryAlterarImpressaoStatus = QStringLiteral(
    "UPDATE tbEntrada SET cdImpressaoStatus = :pCodigoStatus WHERE cdEntrada = :pCodigo");

const QString TdmEntrada::qryAlterarTipoEntrada = QStringLiteral(
    "UPDATE tbEntrada SET cdEntradaTipo = :pCodigoTipo WHERE cdEntrada = :pCodigo");

TDataPacket TdmEntrada::AtualizarStatus(int pCodigo)
{
    return Cnt().Consultar(qryAtualizarStatus, {{QStringLiteral("pCodigo"), pCodigo}},
                           {Campo(QStringLiteral("cdEntradaStatus"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmEntradaStatus"), TFieldType::ftString)});
}

int TdmEntrada::AlterarImpressaoStatus(int pCodigo, int pCodigoStatus)
{
    return Cnt().Executar(qryAlterarImpressaoStatus,
                          {{QStringLiteral("pCodigo"), pCodigo}, {QStringLiteral("pCodigoStatus"), pCodigoStatus}});
}

int TdmEntrada::AlterarTipoEntrada(int pCodigo, int pCodigoTipo)
{
    return Cnt().Executar(qryAlterarTipoEntrada,
                          {{QStringLiteral("pCodigo"), pCodigo}, {QStringLiteral("pCodigoTipo"), pCodigoTipo}});
}

// ---- Deletion -----------------------------------------------------------------

// The status is part of the delete itself, so a receipt closed at another
// station after it was loaded here is never deleted. Its products, invoiced
// lots and working tally go with it (the database cascades them).
const QString TdmEntrada::qryExcluir =
    QStringLiteral("DELETE FROM tbEntrada WHERE cdEntrada = :pCodigo AND cdEntradaStatus = 1");

int TdmEntrada::Excluir(int pCodigo)
{
    return Cnt().Executar(qryExcluir, {{QStringLiteral("pCodigo"), pCodigo}});
}

// ---- Truck arrival ------------------------------------------------------------

const QString TdmEntrada::qryGetEntradaRegChegada = QStringLiteral(
    "SELECT e.cdEntrada AS CdEntrada, e.dtEntrada AS DtEntrada, e.nrNotaFiscal AS NrNotaFiscal, "
    "e.dtNotaFiscal AS DtNotaFiscal, f.nmFornecedor, t.nmEntradaTipo AS Tipo "
    "FROM tbEntrada e "
    "INNER JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor "
    "INNER JOIN tbEntradaTipo t ON t.cdEntradaTipo = e.cdEntradaTipo "
    "WHERE e.cdEntradaStatus = 1 AND e.DtChegadaCarga IS NULL "
    "ORDER BY e.dtEntrada, e.cdEntrada");

// Only the first registration counts: another station (or the database's
// automatic stamp) may have registered the arrival meanwhile.
const QString TdmEntrada::qryRegistrarChegada = QStringLiteral(
    "UPDATE tbEntrada SET DtChegadaCarga = :pDtChegada, HrChegadaCarga = :pHrChegada, TpMarcacao = :pTpMarcacao "
    "WHERE cdEntrada = :pCdEntrada AND cdEntradaStatus = 1 AND DtChegadaCarga IS NULL");

TDataPacket TdmEntrada::GetEntradaRegChegada()
{
    return Cnt().Consultar(qryGetEntradaRegChegada, {},
                           {Campo(QStringLiteral("CdEntrada"), TFieldType::ftInteger),
                            Campo(QStringLiteral("DtEntrada"), TFieldType::ftDateTime),
                            Campo(QStringLiteral("NrNotaFiscal"), TFieldType::ftString),
                            Campo(QStringLiteral("DtNotaFiscal"), TFieldType::ftDate),
                            Campo(QStringLiteral("nmFornecedor"), TFieldType::ftString),
                            Campo(QStringLiteral("Tipo"), TFieldType::ftString)});
}

int TdmEntrada::RegistrarChegada(int pCdEntrada, const QDate& pDtChegada, const QTime& pHrChegada, int pTpMarcacao)
{
    return Cnt().Executar(qryRegistrarChegada, {{QStringLiteral("pCdEntrada"), pCdEntrada},
                                                {QStringLiteral("pDtChegada"), pDtChegada},
                                                {QStringLiteral("pHrChegada"), pHrChegada},
                                                {QStringLiteral("pTpMarcacao"), pTpMarcacao}});
}
