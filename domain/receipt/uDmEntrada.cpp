#include "domain/receipt/uDmEntrada.h"

#include <functional>

#include "core/uDmCadastroGeral.h"
#include "core/uDmPrincipal.h"
#include "core/uFuncoes.h"
#include "core/uLotesDivergentes.h"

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
    "WHERE CAST(e.cdEntrada AS VARCHAR(20)) LIKE :pCdEntrada ESCAPE '\\' "
    "AND (%1 IS NULL OR (e.dtEntrada >= :pDtEntradaIni AND e.dtEntrada < :pDtEntradaFim)) "
    "AND UPPER(e.nrNotaFiscal) LIKE UPPER(:pNrNotaFiscal) ESCAPE '\\' "
    "AND e.dtNotaFiscal IS NOT NULL AND (%2 IS NULL OR e.dtNotaFiscal = :pDtNotaFiscal) "
    "AND CAST(e.cdFornecedor AS VARCHAR(20)) LIKE :pCdFornecedor ESCAPE '\\' "
    "AND UPPER(f.nmFornecedor) LIKE UPPER(:pNmFornecedor) ESCAPE '\\' "
    "AND CAST(e.cdEntradaTipo AS VARCHAR(20)) LIKE :pCdEntradaTipo ESCAPE '\\' "
    "AND CAST(e.cdEntradaStatus AS VARCHAR(20)) LIKE :pCdEntradaStatus ESCAPE '\\' "
    "AND CAST(e.cdImpressaoStatus AS VARCHAR(20)) LIKE :pCdImpressaoStatus ESCAPE '\\' "
    "AND EXISTS (SELECT 1 FROM tbEntradaProduto p WHERE p.cdEntrada = e.cdEntrada "
    "AND CAST(p.cdProduto AS VARCHAR(20)) LIKE :pCdProduto ESCAPE '\\') "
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
    "WHERE CAST(e.cdEntrada AS VARCHAR(20)) LIKE :pCdEntrada ESCAPE '\\' "
    "AND (%1 IS NULL OR (e.dtEntrada >= :pDtEntradaIni AND e.dtEntrada < :pDtEntradaFim)) "
    "AND UPPER(e.nrNotaFiscal) LIKE UPPER(:pNrNotaFiscal) ESCAPE '\\' "
    "AND e.dtNotaFiscal IS NOT NULL AND (%2 IS NULL OR e.dtNotaFiscal = :pDtNotaFiscal) "
    "AND CAST(e.cdFornecedor AS VARCHAR(20)) LIKE :pCdFornecedor ESCAPE '\\' "
    "AND UPPER(f.nmFornecedor) LIKE UPPER(:pNmFornecedor) ESCAPE '\\' "
    "AND CAST(e.cdEntradaTipo AS VARCHAR(20)) LIKE :pCdEntradaTipo ESCAPE '\\' "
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
    "UPDATE tbEntrada SET cdEntradaTipo = :pCodigoTipo WHERE cdEntrada = :pCodigo AND cdEntradaStatus = 1");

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

// ---- Tally --------------------------------------------------------------------

namespace {
// The segregated and the returned tallies are twins: a working and a final
// table keyed by receipt, lot, user and reason, the reason table and the
// quantity column.
struct TTallyMotivo {
    QString Trabalho, Final, ColMotivo, ColQtd, TabMotivo, ColNome;

    // Each marker %1 ... %6 by its number (a template need not use all six).
    QString Sql(const QString& modelo) const
    {
        const QStringList nomes{Trabalho, Final, ColMotivo, ColQtd, TabMotivo, ColNome};
        QString sql = modelo;
        for (int i = 0; i < nomes.size(); ++i)
            sql.replace(u'%' + QString::number(i + 1), nomes[i]);
        return sql;
    }
};

const TTallyMotivo& Segregado()
{
    static const TTallyMotivo t{QStringLiteral("tbEntradaConferenciaSegregado"), QStringLiteral("tbEntradaSegregado"),
                                QStringLiteral("cdSegregadoMotivo"),             QStringLiteral("qtSegregada"),
                                QStringLiteral("tbSegregadoMotivo"),             QStringLiteral("nmSegregadoMotivo")};
    return t;
}

const TTallyMotivo& Devolucao()
{
    static const TTallyMotivo t{QStringLiteral("tbEntradaConferenciaDevolucao"), QStringLiteral("tbEntradaDevolucao"),
                                QStringLiteral("cdDevolucaoMotivo"),             QStringLiteral("qtDevolvida"),
                                QStringLiteral("tbDevolucaoMotivo"),             QStringLiteral("nmDevolucaoMotivo")};
    return t;
}

// %1 working table, %2 final table, %3 reason code, %4 quantity, %5 reason
// table, %6 reason name.
const QString kListarMotivos = QStringLiteral(
    "SELECT l.cdLote, l.nmLote, l.dtFabricacao, l.dtVencimento, t.%3, m.%6, SUM(t.%4) AS %4 "
    "FROM (SELECT cdLote, cdUsuario, %3, %4 FROM %1 WHERE cdEntrada = :pCdEntrada "
    "UNION ALL SELECT cdLote, cdUsuario, %3, %4 FROM %2 WHERE cdEntrada = :pCdEntrada) t "
    "INNER JOIN tbLote l ON l.cdLote = t.cdLote "
    "INNER JOIN %5 m ON m.%3 = t.%3 "
    "WHERE l.cdProduto = :pCdProduto AND (:pCdUsuario = 0 OR t.cdUsuario = :pCdUsuario) "
    "GROUP BY l.cdLote, l.nmLote, l.dtFabricacao, l.dtVencimento, t.%3, m.%6 "
    "ORDER BY l.cdLote, t.%3");

// As kListarMotivos for the closing: every product of the receipt, every
// user, by product; the reason (one that is still registered) without its
// name.
const QString kListarMotivosEntrada = QStringLiteral(
    "SELECT l.cdProduto, l.cdLote, t.%3, SUM(t.%4) AS %4 "
    "FROM (SELECT cdLote, cdUsuario, %3, %4 FROM %1 WHERE cdEntrada = :pCdEntrada "
    "UNION ALL SELECT cdLote, cdUsuario, %3, %4 FROM %2 WHERE cdEntrada = :pCdEntrada) t "
    "INNER JOIN tbLote l ON l.cdLote = t.cdLote "
    "INNER JOIN %5 m ON m.%3 = t.%3 "
    "GROUP BY l.cdProduto, l.cdLote, t.%3 "
    "ORDER BY l.cdProduto, l.cdLote, t.%3");

const QString kListarUsuariosMotivo = QStringLiteral(
    "SELECT u.nmUsuario, l.nmLote, SUM(t.%4) AS qtLote, m.%6 "
    "FROM (SELECT cdLote, cdUsuario, %3, %4 FROM %1 WHERE cdEntrada = :pCdEntrada "
    "UNION ALL SELECT cdLote, cdUsuario, %3, %4 FROM %2 WHERE cdEntrada = :pCdEntrada) t "
    "INNER JOIN tbLote l ON l.cdLote = t.cdLote "
    "INNER JOIN tbUsuario u ON u.cdUsuario = t.cdUsuario "
    "INNER JOIN %5 m ON m.%3 = t.%3 "
    "WHERE l.cdProduto = :pCdProduto "
    "GROUP BY u.cdUsuario, u.nmUsuario, l.cdLote, l.nmLote, t.%3, m.%6 "
    "ORDER BY u.nmUsuario, l.nmLote");

const QString kConferirMotivoSubstituir =
    QStringLiteral("DELETE FROM %1 WHERE cdEntrada = :pCdEntrada AND cdLote = :pCdLote AND %3 = :pCdMotivo");

const QString kConferirMotivoAtualizar = QStringLiteral(
    "UPDATE %1 SET %4 = :pQuantidade "
    "WHERE cdEntrada = :pCdEntrada AND cdLote = :pCdLote AND cdUsuario = :pCdUsuario AND %3 = :pCdMotivo");

const QString kConferirMotivoInserir = QStringLiteral(
    "INSERT INTO %1 (cdEntrada, cdLote, cdUsuario, %3, %4) "
    "VALUES (:pCdEntrada, :pCdLote, :pCdUsuario, :pCdMotivo, :pQuantidade)");

// The sum of one quantity column over the product's rows of a working table:
// the receipt's rows of the product's own lots, each found through the key
// (receipt, lot), never by walking the receipt's whole tally, whatever the
// engine knows of the tables.
QString SomaProduto(const QString& tabela, const QString& coluna)
{
    return QStringLiteral("(SELECT SUM(c.%2) FROM tbLote l CROSS JOIN %1 c WHERE l.cdProduto = tbEntradaProduto.cdProduto "
                          "AND c.cdEntrada = tbEntradaProduto.cdEntrada AND c.cdLote = l.cdLote)")
        .arg(tabela, coluna);
}

QTime HoraSemMilissegundos(const QDateTime& agora)
{
    const QTime t = agora.time();
    return QTime(t.hour(), t.minute(), t.second());
}

TFieldDefs CamposLote()
{
    return {Campo(QStringLiteral("cdLote"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmLote"), TFieldType::ftString),
            Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDateTime),
            Campo(QStringLiteral("dtVencimento"), TFieldType::ftDateTime)};
}

TFieldDefs CamposMotivos(const TTallyMotivo& t)
{
    TFieldDefs c = CamposLote();
    c << Campo(t.ColMotivo, TFieldType::ftInteger) << Campo(t.ColNome, TFieldType::ftString)
      << Campo(t.ColQtd, TFieldType::ftInteger);
    return c;
}

TDataPacket ListarMotivos(const TTallyMotivo& t, const QString& sql, int pCdEntrada, qint64 pCdProduto, int pCdUsuario)
{
    return Cnt().Consultar(sql,
                           {{QStringLiteral("pCdEntrada"), pCdEntrada},
                            {QStringLiteral("pCdProduto"), pCdProduto},
                            {QStringLiteral("pCdUsuario"), pCdUsuario}},
                           CamposMotivos(t));
}

// Set (or replace every user's) quantity of one lot and reason.
void ConferirMotivo(const QString& substituir, const QString& atualizar, const QString& inserir, int pCdEntrada,
                    int pCdLote, int pCdUsuario, int pCdMotivo, int pQuantidade, bool pSubstituir)
{
    const TParams p{{QStringLiteral("pCdEntrada"), pCdEntrada}, {QStringLiteral("pCdLote"), pCdLote},
                    {QStringLiteral("pCdUsuario"), pCdUsuario}, {QStringLiteral("pCdMotivo"), pCdMotivo},
                    {QStringLiteral("pQuantidade"), pQuantidade}};
    if (pSubstituir)
        Cnt().Executar(substituir, p);
    if (Cnt().Executar(atualizar, p) == 0)
        Cnt().Executar(inserir, p);
}

TParams ParametrosExcluir(int pCdEntrada, int pCdLote, int pCdUsuario)
{
    return {{QStringLiteral("pCdEntrada"), pCdEntrada},
            {QStringLiteral("pCdLote"), pCdLote},
            {QStringLiteral("pCdUsuario"), pCdUsuario}};
}
}  // namespace

const QString TdmEntrada::qryBloquearEntrada =
    QStringLiteral("SELECT cdEntradaStatus FROM tbEntrada WHERE cdEntrada = :pCdEntrada");

const QString TdmEntrada::qryBloquearProduto =
    QStringLiteral("SELECT qtNotaFiscal FROM tbEntradaProduto WHERE cdEntrada = :pCdEntrada AND cdProduto = :pCdProduto");

// Everything a count checks before it writes, in one read: the receipt's
// status (no row when there is no receipt; %3: its row locked first, by the
// read of e before anything else), the user's status (%1: his row held), the
// product as the receipt's product list shows it (it must be in vwProduto;
// %2: only its own row locked) and the lot's product. Whether the count fits
// the invoice is asked once it is written (AtualizarQuantidades): this read
// may have waited for the receipt, and what it read of the tally besides the
// rows it locked is as it stood when it began.
const QString TdmEntrada::qryBloquearProdutoConferencia = QStringLiteral(
    "WITH e AS (SELECT cdEntrada, cdEntradaStatus FROM tbEntrada WHERE cdEntrada = :pCdEntrada%3) "
    "SELECT e.cdEntradaStatus, "
    "(SELECT u.cdUsuarioStatus FROM tbUsuario u WHERE u.cdUsuario = :pCdUsuario%1) AS cdUsuarioStatus, "
    "(SELECT p.qtNotaFiscal - (COALESCE(p.qtEntrada, 0) + COALESCE(p.qtSegregada, 0) + COALESCE(p.qtDevolvida, 0)) "
    "FROM tbEntradaProduto p "
    "WHERE p.cdEntrada = e.cdEntrada AND p.cdProduto = :pCdProduto "
    "AND EXISTS (SELECT 1 FROM vwProduto v WHERE v.cdProduto = p.cdProduto)%2) AS qtDivergente, "
    "l.cdProduto AS cdProdutoLote "
    "FROM e LEFT JOIN tbLote l ON l.cdLote = :pCdLote");

namespace {
// The products grid's row; the whole list and one product's row share it.
const QString kSelecionarProdutos = QStringLiteral(
    "SELECT p.cdProduto, v.nmProduto, v.nmEndereco, v.Embalagem, p.qtNotaFiscal, "
    "COALESCE(p.qtEntrada, 0) AS qtEntrada, COALESCE(p.qtSegregada, 0) AS qtSegregada, "
    "COALESCE(p.qtDevolvida, 0) AS qtDevolvida, "
    "p.qtNotaFiscal - (COALESCE(p.qtEntrada, 0) + COALESCE(p.qtSegregada, 0) + COALESCE(p.qtDevolvida, 0)) "
    "AS qtDivergente "
    "FROM tbEntradaProduto p "
    "INNER JOIN vwProduto v ON v.cdProduto = p.cdProduto "
    "WHERE p.cdEntrada = :pCdEntrada ");

const QString kSelecionarProdutoLote = QStringLiteral(
    "SELECT cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento "
    "FROM tbEntradaProdutoLote WHERE cdEntrada = :pCdEntrada ");

TFieldDefs CamposProdutos()
{
    return {Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
            Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
            Campo(QStringLiteral("nmEndereco"), TFieldType::ftString),
            Campo(QStringLiteral("Embalagem"), TFieldType::ftInteger),
            Campo(QStringLiteral("qtNotaFiscal"), TFieldType::ftInteger),
            Campo(QStringLiteral("qtEntrada"), TFieldType::ftInteger),
            Campo(QStringLiteral("qtSegregada"), TFieldType::ftInteger),
            Campo(QStringLiteral("qtDevolvida"), TFieldType::ftInteger),
            Campo(QStringLiteral("qtDivergente"), TFieldType::ftInteger)};
}

TFieldDefs CamposProdutoLote()
{
    return {Campo(QStringLiteral("cdEntrada"), TFieldType::ftInteger),
            Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
            Campo(QStringLiteral("nmLote"), TFieldType::ftString),
            Campo(QStringLiteral("qtNotaFiscal"), TFieldType::ftInteger),
            Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDateTime),
            Campo(QStringLiteral("dtVencimento"), TFieldType::ftDateTime)};
}
} // namespace

const QString TdmEntrada::qryListarProdutos = kSelecionarProdutos + QStringLiteral("ORDER BY p.cdProduto");
// The closing's view of the same list: each product and what it lacks or
// exceeds, nothing the closing does not read. vwProduto holds one row for
// every product (its other tables joined by their keys, none required), so
// joining the product itself keeps the same rows, and the plan does not hang
// on the statistics of the address tables.
const QString TdmEntrada::qryListarProdutosFechamento = QStringLiteral(
    "SELECT p.cdProduto, "
    "p.qtNotaFiscal - (COALESCE(p.qtEntrada, 0) + COALESCE(p.qtSegregada, 0) + COALESCE(p.qtDevolvida, 0)) "
    "AS qtDivergente "
    "FROM tbEntradaProduto p "
    "INNER JOIN tbProduto prd ON prd.cdProduto = p.cdProduto "
    "WHERE p.cdEntrada = :pCdEntrada ORDER BY p.cdProduto");
const QString TdmEntrada::qryListarProduto = kSelecionarProdutos + QStringLiteral("AND p.cdProduto = :pCdProduto");

namespace {
// Every tally row of the receipt, working and final, counted, segregated and
// returned, each with its lot; each list of lots sums it its own way.
const QString kTallyDosLotes = QStringLiteral(
    "FROM (SELECT cdLote, cdUsuario, qtEntrada, 0 AS qtSegregada, 0 AS qtDevolvida "
    "FROM tbEntradaConferenciaLote WHERE cdEntrada = :pCdEntrada "
    "UNION ALL SELECT cdLote, cdUsuario, qtEntrada, 0, 0 FROM tbEntradaLote WHERE cdEntrada = :pCdEntrada "
    "UNION ALL SELECT cdLote, cdUsuario, 0, qtSegregada, 0 FROM tbEntradaConferenciaSegregado "
    "WHERE cdEntrada = :pCdEntrada "
    "UNION ALL SELECT cdLote, cdUsuario, 0, qtSegregada, 0 FROM tbEntradaSegregado WHERE cdEntrada = :pCdEntrada "
    "UNION ALL SELECT cdLote, cdUsuario, 0, 0, qtDevolvida FROM tbEntradaConferenciaDevolucao "
    "WHERE cdEntrada = :pCdEntrada "
    "UNION ALL SELECT cdLote, cdUsuario, 0, 0, qtDevolvida FROM tbEntradaDevolucao WHERE cdEntrada = :pCdEntrada) t "
    "INNER JOIN tbLote l ON l.cdLote = t.cdLote ");
}  // namespace

// The invoice ties its lots to the tally by lot number (letter case ignored,
// as the server compares texts); a lot that is not on the invoice has 0.
const QString TdmEntrada::qryListarLotes =
    QStringLiteral(
        "SELECT l.cdLote, l.nmLote, l.dtFabricacao, l.dtVencimento, "
        "COALESCE((SELECT SUM(pl.qtNotaFiscal) FROM tbEntradaProdutoLote pl WHERE pl.cdEntrada = :pCdEntrada "
        "AND pl.cdProduto = l.cdProduto AND UPPER(pl.nmLote) = UPPER(l.nmLote)), 0) AS qtNotaFiscal, "
        "SUM(t.qtEntrada) AS qtEntrada, SUM(t.qtSegregada) AS qtSegregada, SUM(t.qtDevolvida) AS qtDevolvida ") +
    kTallyDosLotes +
    QStringLiteral("WHERE l.cdProduto = :pCdProduto "
                   "AND (:pCdUsuario = 0 OR t.cdUsuario = :pCdUsuario OR t.cdUsuario = 0) "
                   "GROUP BY l.cdLote, l.cdProduto, l.nmLote, l.dtFabricacao, l.dtVencimento "
                   "ORDER BY l.cdLote");

// The closing's lists: every product of the receipt at once, every user,
// by product. The closing moves the tallied units of each lot: neither the
// lot's number and dates nor the invoiced quantity (matched by lot name,
// letter case ignored: costly per lot) are needed there, so qtNotaFiscal
// stays 0.
const QString TdmEntrada::qryListarLotesEntrada =
    QStringLiteral("SELECT l.cdProduto, l.cdLote, 0 AS qtNotaFiscal, SUM(t.qtEntrada) AS qtEntrada, "
                   "SUM(t.qtSegregada) AS qtSegregada, SUM(t.qtDevolvida) AS qtDevolvida ") +
    kTallyDosLotes + QStringLiteral("GROUP BY l.cdProduto, l.cdLote ORDER BY l.cdProduto, l.cdLote");

const QString TdmEntrada::qryListarSegregados = Segregado().Sql(kListarMotivos);
const QString TdmEntrada::qryListarDevolvidos = Devolucao().Sql(kListarMotivos);

const QString TdmEntrada::QryListarProdutoLote = kSelecionarProdutoLote + QStringLiteral("ORDER BY cdProduto, nmLote");
const QString TdmEntrada::qryListarProdutoLoteDoProduto =
    kSelecionarProdutoLote + QStringLiteral("AND cdProduto = :pCdProduto ORDER BY nmLote");

const QString TdmEntrada::qryListarUsuariosEntrada = QStringLiteral(
    "SELECT u.nmUsuario, l.nmLote, SUM(t.qtEntrada) AS qtLote "
    "FROM (SELECT cdLote, cdUsuario, qtEntrada FROM tbEntradaConferenciaLote WHERE cdEntrada = :pCdEntrada "
    "UNION ALL SELECT cdLote, cdUsuario, qtEntrada FROM tbEntradaLote WHERE cdEntrada = :pCdEntrada) t "
    "INNER JOIN tbLote l ON l.cdLote = t.cdLote "
    "INNER JOIN tbUsuario u ON u.cdUsuario = t.cdUsuario "
    "WHERE l.cdProduto = :pCdProduto "
    "GROUP BY u.cdUsuario, u.nmUsuario, l.cdLote, l.nmLote "
    "ORDER BY u.nmUsuario, l.nmLote");

const QString TdmEntrada::qryListarUsuariosSegregados = Segregado().Sql(kListarUsuariosMotivo);
const QString TdmEntrada::qryListarUsuariosDevolvidos = Devolucao().Sql(kListarUsuariosMotivo);

const QString TdmEntrada::qryConferirLoteSubstituir =
    QStringLiteral("DELETE FROM tbEntradaConferenciaLote WHERE cdEntrada = :pCdEntrada AND cdLote = :pCdLote");

// One statement adds to this user's row or creates it with all four times;
// an authoriser 0 keeps the one already recorded.
const QString TdmEntrada::qryConferirLoteSomar = QStringLiteral(
    "INSERT INTO tbEntradaConferenciaLote "
    "(cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) "
    "VALUES (:pCdEntrada, :pCdLote, :pCdUsuario, :pQuantidade, :pData, :pHora, :pData, :pHora, :pCdUsuarioAuth) "
    "ON CONFLICT (cdEntrada, cdLote, cdUsuario) DO UPDATE SET "
    "qtEntrada = tbEntradaConferenciaLote.qtEntrada + excluded.qtEntrada, "
    "DtConfFin = excluded.DtConfFin, HrFinal = excluded.HrFinal, "
    "CdUsuarioAuth = CASE WHEN excluded.CdUsuarioAuth = 0 THEN tbEntradaConferenciaLote.CdUsuarioAuth "
    "ELSE excluded.CdUsuarioAuth END");

const QString TdmEntrada::qryConferirSegregadoSubstituir = Segregado().Sql(kConferirMotivoSubstituir);
const QString TdmEntrada::qryConferirSegregadoAtualizar = Segregado().Sql(kConferirMotivoAtualizar);
const QString TdmEntrada::qryConferirSegregadoInserir = Segregado().Sql(kConferirMotivoInserir);
const QString TdmEntrada::qryConferirDevolucaoSubstituir = Devolucao().Sql(kConferirMotivoSubstituir);
const QString TdmEntrada::qryConferirDevolucaoAtualizar = Devolucao().Sql(kConferirMotivoAtualizar);
const QString TdmEntrada::qryConferirDevolucaoInserir = Devolucao().Sql(kConferirMotivoInserir);

// A product without rows in a working table gets null there (read as 0). The
// first tally stamps its start (the SET clauses all read the old row).
const QString TdmEntrada::qryAtualizarQuantidades =
    QStringLiteral("UPDATE tbEntradaProduto SET qtEntrada = %1, qtSegregada = %2, qtDevolvida = %3, "
                   "HrInicio = CASE WHEN DtConfIni IS NULL THEN :pHora ELSE HrInicio END, "
                   "DtConfIni = COALESCE(DtConfIni, :pData) "
                   "WHERE cdEntrada = :pCdEntrada AND cdProduto = :pCdProduto "
                   "RETURNING qtNotaFiscal - (COALESCE(qtEntrada, 0) + COALESCE(qtSegregada, 0) "
                   "+ COALESCE(qtDevolvida, 0)) AS qtDivergente")
        .arg(SomaProduto(QStringLiteral("tbEntradaConferenciaLote"), QStringLiteral("qtEntrada")),
             SomaProduto(QStringLiteral("tbEntradaConferenciaSegregado"), QStringLiteral("qtSegregada")),
             SomaProduto(QStringLiteral("tbEntradaConferenciaDevolucao"), QStringLiteral("qtDevolvida")));

const QString TdmEntrada::qryExcluirLote = QStringLiteral(
    "DELETE FROM tbEntradaConferenciaLote WHERE cdEntrada = :pCdEntrada AND cdLote = :pCdLote "
    "AND (:pCdUsuario = 0 OR cdUsuario = :pCdUsuario)");

const QString TdmEntrada::qryExcluirLoteFinal = QStringLiteral(
    "DELETE FROM tbEntradaLote WHERE cdEntrada = :pCdEntrada AND cdLote = :pCdLote "
    "AND (:pCdUsuario = 0 OR cdUsuario = :pCdUsuario)");

const QString TdmEntrada::qryExcluirSegregado = QStringLiteral(
    "DELETE FROM tbEntradaConferenciaSegregado WHERE cdEntrada = :pCdEntrada AND cdLote = :pCdLote "
    "AND (:pCdMotivo = 0 OR cdSegregadoMotivo = :pCdMotivo) AND (:pCdUsuario = 0 OR cdUsuario = :pCdUsuario)");

const QString TdmEntrada::qryExcluirDevolucao = QStringLiteral(
    "DELETE FROM tbEntradaConferenciaDevolucao WHERE cdEntrada = :pCdEntrada AND cdLote = :pCdLote "
    "AND cdDevolucaoMotivo = :pCdMotivo AND (:pCdUsuario = 0 OR cdUsuario = :pCdUsuario)");

const QString TdmEntrada::qryLimparConferenciaLote =
    QStringLiteral("DELETE FROM tbEntradaConferenciaLote WHERE cdEntrada = :pCdEntrada");
const QString TdmEntrada::qryLimparConferenciaSegregado =
    QStringLiteral("DELETE FROM tbEntradaConferenciaSegregado WHERE cdEntrada = :pCdEntrada");
const QString TdmEntrada::qryLimparConferenciaDevolucao =
    QStringLiteral("DELETE FROM tbEntradaConferenciaDevolucao WHERE cdEntrada = :pCdEntrada");
const QString TdmEntrada::qryLimparValidadeMinima =
    QStringLiteral("DELETE FROM tbEntradaLoteValidadeMinima WHERE cdEntrada = :pCdEntrada");
const QString TdmEntrada::qryLimparQuantidades = QStringLiteral(
    "UPDATE tbEntradaProduto SET qtEntrada = 0, qtDevolvida = 0, qtSegregada = 0, DtConfIni = NULL, HrInicio = NULL "
    "WHERE cdEntrada = :pCdEntrada");

const QString TdmEntrada::qryConferirLoteAbaixoValidadeMinimaAtualizar = QStringLiteral(
    "UPDATE tbEntradaLoteValidadeMinima SET dtVencimento = :pDtVencimento, dtValidadeMinima = :pDtValidadeMinima "
    "WHERE cdEntrada = :pCdEntrada AND cdLote = :pCdLote AND cdUsuario = :pCdUsuario");

const QString TdmEntrada::qryConferirLoteAbaixoValidadeMinimaInserir = QStringLiteral(
    "INSERT INTO tbEntradaLoteValidadeMinima (cdEntrada, cdLote, cdUsuario, dtVencimento, dtValidadeMinima) "
    "VALUES (:pCdEntrada, :pCdLote, :pCdUsuario, :pDtVencimento, :pDtValidadeMinima)");

const QString TdmEntrada::qryProdutoDoLote =
    QStringLiteral("SELECT cdProduto FROM tbLote WHERE cdLote = :pCdLote");

const QString TdmEntrada::qryExisteMotivoSegregado =
    QStringLiteral("SELECT cdSegregadoMotivo FROM tbSegregadoMotivo WHERE cdSegregadoMotivo = :pCdMotivo");

const QString TdmEntrada::qryExisteMotivoDevolucao =
    QStringLiteral("SELECT cdDevolucaoMotivo FROM tbDevolucaoMotivo WHERE cdDevolucaoMotivo = :pCdMotivo");

const QString TdmEntrada::qryBloquearUsuario =
    QStringLiteral("SELECT cdUsuarioStatus FROM tbUsuario WHERE cdUsuario = :pCdUsuario");

const QString TdmEntrada::qryEnderecoPicking = QStringLiteral(
    "SELECT COALESCE(prd.cdEndereco, 0) AS cdEndereco, ende.nmEndereco FROM tbProduto prd "
    "LEFT JOIN tbEndereco ende ON ende.cdEndereco = prd.cdEndereco WHERE prd.cdProduto = :pCdProduto");

const QString TdmEntrada::qryBloquearEndereco =
    QStringLiteral("SELECT cdEndereco FROM tbEndereco WHERE cdEndereco = :pCdEndereco");

const QString TdmEntrada::qryMotivosInexistentes = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM tbEntradaConferenciaSegregado c "
    "         WHERE c.cdEntrada = :pCdEntrada "
    "           AND NOT EXISTS (SELECT 1 FROM tbSegregadoMotivo m "
    "                            WHERE m.cdSegregadoMotivo = c.cdSegregadoMotivo)) + "
    "       (SELECT COUNT(*) FROM tbEntradaConferenciaDevolucao c "
    "         WHERE c.cdEntrada = :pCdEntrada "
    "           AND NOT EXISTS (SELECT 1 FROM tbDevolucaoMotivo m "
    "                            WHERE m.cdDevolucaoMotivo = c.cdDevolucaoMotivo))");

QVariant TdmEntrada::ProdutoDoLote(int pCdLote)
{
    return Cnt().Escalar(qryProdutoDoLote, {{QStringLiteral("pCdLote"), pCdLote}});
}

bool TdmEntrada::ExisteMotivoSegregado(int pCdMotivo)
{
    return !Cnt()
                .Consultar(qryExisteMotivoSegregado + Cnt().Dialeto().ParaCompartilhar(),
                           {{QStringLiteral("pCdMotivo"), pCdMotivo}})
                .IsEmpty();
}

bool TdmEntrada::ExisteMotivoDevolucao(int pCdMotivo)
{
    return !Cnt()
                .Consultar(qryExisteMotivoDevolucao + Cnt().Dialeto().ParaCompartilhar(),
                           {{QStringLiteral("pCdMotivo"), pCdMotivo}})
                .IsEmpty();
}

QVariant TdmEntrada::BloquearUsuario(int pCdUsuario)
{
    const TDataPacket p = Cnt().Consultar(qryBloquearUsuario + Cnt().Dialeto().ParaCompartilhar(),
                                          {{QStringLiteral("pCdUsuario"), pCdUsuario}},
                                          {Campo(QStringLiteral("cdUsuarioStatus"), TFieldType::ftInteger)});
    return p.IsEmpty() ? QVariant() : p.Valor(0, 0);
}

std::pair<int, QString> TdmEntrada::EnderecoPicking(qint64 pCdProduto)
{
    const TDataPacket p = Cnt().Consultar(qryEnderecoPicking, {{QStringLiteral("pCdProduto"), pCdProduto}},
                                          {Campo(QStringLiteral("cdEndereco"), TFieldType::ftInteger),
                                           Campo(QStringLiteral("nmEndereco"), TFieldType::ftString)});
    if (p.IsEmpty() || p.Valor(0, 1).isNull())
        return {0, QString()};
    return {p.Valor(0, 0).toInt(), p.Valor(0, 1).toString()};
}

bool TdmEntrada::BloquearEndereco(int pCdEndereco)
{
    return !Cnt()
                .Consultar(qryBloquearEndereco + Cnt().Dialeto().ParaCompartilhar(),
                           {{QStringLiteral("pCdEndereco"), pCdEndereco}})
                .IsEmpty();
}

bool TdmEntrada::TemMotivoInexistente(int pCdEntrada)
{
    return Cnt().Escalar(qryMotivosInexistentes, {{QStringLiteral("pCdEntrada"), pCdEntrada}}, 0).toInt() > 0;
}

QVariant TdmEntrada::BloquearEntrada(int pCdEntrada)
{
    const TDataPacket p = Cnt().Consultar(qryBloquearEntrada + Cnt().Dialeto().ParaAtualizacao(),
                                          {{QStringLiteral("pCdEntrada"), pCdEntrada}},
                                          {Campo(QStringLiteral("cdEntradaStatus"), TFieldType::ftInteger)});
    return p.IsEmpty() ? QVariant() : p.Valor(0, 0);
}

bool TdmEntrada::BloquearProduto(int pCdEntrada, qint64 pCdProduto)
{
    const TDataPacket p = Cnt().Consultar(qryBloquearProduto + Cnt().Dialeto().ParaAtualizacao(),
                                          {{QStringLiteral("pCdEntrada"), pCdEntrada},
                                           {QStringLiteral("pCdProduto"), pCdProduto}});
    return !p.IsEmpty();
}

TdmEntrada::TProdutoConferencia TdmEntrada::BloquearProdutoConferencia(int pCdEntrada, qint64 pCdProduto, int pCdLote,
                                                                       int pCdUsuario)
{
    const TSqlDialect& dialeto = Cnt().Dialeto();
    // Written out once per engine: the text is also the prepared statement's key.
    thread_local QString compartilhar, atualizacao, sql;
    if (sql.isEmpty() || compartilhar != dialeto.ParaCompartilhar() || atualizacao != dialeto.ParaAtualizacao()) {
        compartilhar = dialeto.ParaCompartilhar();
        atualizacao = dialeto.ParaAtualizacao();
        sql = qryBloquearProdutoConferencia.arg(compartilhar, atualizacao, atualizacao);
    }
    const TDataPacket p =
        Cnt().Consultar(sql,
                        {{QStringLiteral("pCdEntrada"), pCdEntrada},
                         {QStringLiteral("pCdProduto"), pCdProduto},
                         {QStringLiteral("pCdLote"), pCdLote},
                         {QStringLiteral("pCdUsuario"), pCdUsuario}},
                        {Campo(QStringLiteral("cdEntradaStatus"), TFieldType::ftInteger),
                         Campo(QStringLiteral("cdUsuarioStatus"), TFieldType::ftInteger),
                         Campo(QStringLiteral("qtDivergente"), TFieldType::ftLargeint),
                         Campo(QStringLiteral("cdProdutoLote"), TFieldType::ftLargeint)});
    TProdutoConferencia r;
    if (p.IsEmpty())
        return r;
    r.StatusEntrada = p.Valor(0, 0);
    r.StatusUsuario = p.Valor(0, 1);
    r.Divergencia = p.Valor(0, 2);
    r.ProdutoDoLote = p.Valor(0, 3);
    return r;
}

TDataPacket TdmEntrada::ListarProdutos(int pCdEntrada)
{
    return Cnt().Consultar(qryListarProdutos, {{QStringLiteral("pCdEntrada"), pCdEntrada}}, CamposProdutos());
}

TDataPacket TdmEntrada::ListarProdutosFechamento(int pCdEntrada)
{
    return Cnt().Consultar(qryListarProdutosFechamento, {{QStringLiteral("pCdEntrada"), pCdEntrada}},
                           {Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("qtDivergente"), TFieldType::ftInteger)});
}

TDataPacket TdmEntrada::ListarProduto(int pCdEntrada, qint64 pCdProduto)
{
    return Cnt().Consultar(qryListarProduto,
                           {{QStringLiteral("pCdEntrada"), pCdEntrada}, {QStringLiteral("pCdProduto"), pCdProduto}},
                           CamposProdutos());
}

TDataPacket TdmEntrada::ListarLotes(int pCdEntrada, qint64 pCdProduto, int pCdUsuario)
{
    TFieldDefs campos = CamposLote();
    campos << Campo(QStringLiteral("qtNotaFiscal"), TFieldType::ftInteger)
           << Campo(QStringLiteral("qtEntrada"), TFieldType::ftInteger)
           << Campo(QStringLiteral("qtSegregada"), TFieldType::ftInteger)
           << Campo(QStringLiteral("qtDevolvida"), TFieldType::ftInteger);
    return Cnt().Consultar(qryListarLotes,
                           {{QStringLiteral("pCdEntrada"), pCdEntrada},
                            {QStringLiteral("pCdProduto"), pCdProduto},
                            {QStringLiteral("pCdUsuario"), pCdUsuario}},
                           campos);
}

TDataPacket TdmEntrada::ListarSegregados(int pCdEntrada, qint64 pCdProduto, int pCdUsuario)
{
    return ListarMotivos(Segregado(), qryListarSegregados, pCdEntrada, pCdProduto, pCdUsuario);
}

TDataPacket TdmEntrada::ListarDevolvidos(int pCdEntrada, qint64 pCdProduto, int pCdUsuario)
{
    return ListarMotivos(Devolucao(), qryListarDevolvidos, pCdEntrada, pCdProduto, pCdUsuario);
}

TDataPacket TdmEntrada::ListarProdutoLote(int pCdEntrada)
{
    return Cnt().Consultar(QryListarProdutoLote, {{QStringLiteral("pCdEntrada"), pCdEntrada}}, CamposProdutoLote());
}

TDataPacket TdmEntrada::ListarProdutoLote(int pCdEntrada, qint64 pCdProduto)
{
    return Cnt().Consultar(qryListarProdutoLoteDoProduto,
                           {{QStringLiteral("pCdEntrada"), pCdEntrada}, {QStringLiteral("pCdProduto"), pCdProduto}},
                           CamposProdutoLote());
}

TDataPacket TdmEntrada::ListarUsuarios(int pCdEntrada, int pTipoLista, qint64 pCdProduto)
{
    TFieldDefs campos{Campo(QStringLiteral("nmUsuario"), TFieldType::ftString),
                      Campo(QStringLiteral("nmLote"), TFieldType::ftString),
                      Campo(QStringLiteral("qtLote"), TFieldType::ftInteger)};
    QString sql = qryListarUsuariosEntrada;
    if (pTipoLista == 1) {
        sql = qryListarUsuariosSegregados;
        campos << Campo(Segregado().ColNome, TFieldType::ftString);
    } else if (pTipoLista == 2) {
        sql = qryListarUsuariosDevolvidos;
        campos << Campo(Devolucao().ColNome, TFieldType::ftString);
    }
    return Cnt().Consultar(
        sql, {{QStringLiteral("pCdEntrada"), pCdEntrada}, {QStringLiteral("pCdProduto"), pCdProduto}}, campos);
}

void TdmEntrada::ConferirLote(int pCdEntrada, int pCdLote, int pCdUsuario, int pQuantidade, bool pSubstituir,
                              int pCdUsuarioAuth, const QDateTime& pAgora)
{
    const TParams p{{QStringLiteral("pCdEntrada"), pCdEntrada},
                    {QStringLiteral("pCdLote"), pCdLote},
                    {QStringLiteral("pCdUsuario"), pCdUsuario},
                    {QStringLiteral("pQuantidade"), pQuantidade},
                    {QStringLiteral("pCdUsuarioAuth"), pCdUsuarioAuth},
                    {QStringLiteral("pData"), pAgora.date()},
                    {QStringLiteral("pHora"), HoraSemMilissegundos(pAgora)}};
    if (pSubstituir)
        Cnt().Executar(qryConferirLoteSubstituir, p);
    Cnt().Executar(qryConferirLoteSomar, p);
}

void TdmEntrada::ConferirSegregado(int pCdEntrada, int pCdLote, int pCdUsuario, int pCdMotivo, int pQuantidade,
                                   bool pSubstituir)
{
    ConferirMotivo(qryConferirSegregadoSubstituir, qryConferirSegregadoAtualizar, qryConferirSegregadoInserir,
                   pCdEntrada, pCdLote, pCdUsuario, pCdMotivo, pQuantidade, pSubstituir);
}

void TdmEntrada::ConferirDevolucao(int pCdEntrada, int pCdLote, int pCdUsuario, int pCdMotivo, int pQuantidade,
                                   bool pSubstituir)
{
    ConferirMotivo(qryConferirDevolucaoSubstituir, qryConferirDevolucaoAtualizar, qryConferirDevolucaoInserir,
                   pCdEntrada, pCdLote, pCdUsuario, pCdMotivo, pQuantidade, pSubstituir);
}

QVariant TdmEntrada::AtualizarQuantidades(int pCdEntrada, qint64 pCdProduto, const QDateTime& pAgora)
{
    const TParams p{{QStringLiteral("pCdEntrada"), pCdEntrada},
                    {QStringLiteral("pCdProduto"), pCdProduto},
                    {QStringLiteral("pData"), pAgora.date()},
                    {QStringLiteral("pHora"), HoraSemMilissegundos(pAgora)}};
    return Cnt().Escalar(qryAtualizarQuantidades, p, QVariant());
}

void TdmEntrada::ExcluirLote(int pCdEntrada, int pCdLote, int pCdUsuario)
{
    const TParams p = ParametrosExcluir(pCdEntrada, pCdLote, pCdUsuario);
    Cnt().Executar(qryExcluirLote, p);
    Cnt().Executar(qryExcluirLoteFinal, p);
}

void TdmEntrada::ExcluirSegregado(int pCdEntrada, int pCdLote, int pCdUsuario, int pCdMotivo)
{
    TParams p = ParametrosExcluir(pCdEntrada, pCdLote, pCdUsuario);
    p.insert(QStringLiteral("pCdMotivo"), pCdMotivo);
    Cnt().Executar(qryExcluirSegregado, p);
}

void TdmEntrada::ExcluirDevolucao(int pCdEntrada, int pCdLote, int pCdUsuario, int pCdMotivo)
{
    TParams p = ParametrosExcluir(pCdEntrada, pCdLote, pCdUsuario);
    p.insert(QStringLiteral("pCdMotivo"), pCdMotivo);
    Cnt().Executar(qryExcluirDevolucao, p);
}

void TdmEntrada::LimparConferencia(int pCdEntrada, bool pAberta)
{
    const TParams p{{QStringLiteral("pCdEntrada"), pCdEntrada}};
    Cnt().Executar(qryLimparConferenciaLote, p);
    Cnt().Executar(qryLimparConferenciaDevolucao, p);
    Cnt().Executar(qryLimparConferenciaSegregado, p);
    if (!pAberta)
        return;
    Cnt().Executar(qryLimparValidadeMinima, p);
    Cnt().Executar(qryLimparQuantidades, p);
}

// Stored as the start of the day: only the dates count.
void TdmEntrada::ConferirLoteAbaixoValidadeMinima(int pCdEntrada, int pCdLote, int pCdUsuario,
                                                  const QDate& pDataVencimento, const QDate& pDataValidadeMinima)
{
    auto dia = [](const QDate& d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); };
    const TParams p{{QStringLiteral("pCdEntrada"), pCdEntrada},
                    {QStringLiteral("pCdLote"), pCdLote},
                    {QStringLiteral("pCdUsuario"), pCdUsuario},
                    {QStringLiteral("pDtVencimento"), dia(pDataVencimento)},
                    {QStringLiteral("pDtValidadeMinima"), dia(pDataValidadeMinima)}};
    if (Cnt().Executar(qryConferirLoteAbaixoValidadeMinimaAtualizar, p) == 0)
        Cnt().Executar(qryConferirLoteAbaixoValidadeMinimaInserir, p);
}

// ---- Closing ----------------------------------------------------------------------

namespace {
// Whether the lot of a row of the receipt's tally (%1.cdLote) belongs to a
// product the receipt's product list shows (the closing moves and copies
// those, all at once); the product itself stands for its row of vwProduto, as
// in qryListarProdutosFechamento. Asked of each row the statement reads, by
// keys, as a count and not as EXISTS or IN: those the server may turn into a
// join that starts from the product list and every lot of every listed
// product, and the size of that list is what it knows least about a receipt
// of the day (its products are not in the statistics of years of receipts,
// its tally perhaps in part), so a thousand products read as fifty and
// twenty thousand lots were looked up for three thousand rows.
QString LoteDoProdutoListado(const QString& tabela)
{
    return QStringLiteral("(SELECT COUNT(*) FROM tbLote l INNER JOIN tbEntradaProduto p ON p.cdEntrada = :pCdEntrada "
                          "AND p.cdProduto = l.cdProduto INNER JOIN tbProduto prd ON prd.cdProduto = p.cdProduto "
                          "WHERE l.cdLote = %1.cdLote) > 0")
        .arg(tabela);
}

// %1 working table, %2 final table, %3 reason code, %4 quantity (see TTallyMotivo).
const QString kSalvarMotivoExcluir =
    QStringLiteral("DELETE FROM %2 WHERE cdEntrada = :pCdEntrada AND ") + LoteDoProdutoListado(QStringLiteral("%2"));
const QString kSalvarMotivoLimpar = QStringLiteral("DELETE FROM %1 WHERE cdEntrada = :pCdEntrada AND %4 = 0 AND ") +
                                    LoteDoProdutoListado(QStringLiteral("%1"));
const QString kSalvarMotivoCopiar = QStringLiteral(
    "INSERT INTO %2 (cdEntrada, cdLote, cdUsuario, %3, %4) "
    "SELECT c.cdEntrada, c.cdLote, c.cdUsuario, c.%3, c.%4 FROM %1 c "
    "WHERE c.cdEntrada = :pCdEntrada AND ") + LoteDoProdutoListado(QStringLiteral("c"));

void SalvarFinal(const QString& excluir, const QString& limpar, const QString& copiar, int pCdEntrada)
{
    const TParams p{{QStringLiteral("pCdEntrada"), pCdEntrada}};
    Cnt().Executar(excluir, p);
    Cnt().Executar(limpar, p);
    Cnt().Executar(copiar, p);
}
}  // namespace

const QString TdmEntrada::qrySalvarLoteExcluir = QStringLiteral("DELETE FROM tbEntradaLote WHERE cdEntrada = :pCdEntrada AND ") +
                                                  LoteDoProdutoListado(QStringLiteral("tbEntradaLote"));
const QString TdmEntrada::qrySalvarLoteLimpar =
    QStringLiteral("DELETE FROM tbEntradaConferenciaLote WHERE cdEntrada = :pCdEntrada AND qtEntrada = 0 AND ") +
    LoteDoProdutoListado(QStringLiteral("tbEntradaConferenciaLote"));
// Every column but the label mark, which starts unprinted in the final tally.
const QString TdmEntrada::qrySalvarLoteCopiar = QStringLiteral(
    "INSERT INTO tbEntradaLote "
    "(cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) "
    "SELECT c.cdEntrada, c.cdLote, c.cdUsuario, c.qtEntrada, c.DtConfIni, c.HrInicio, c.DtConfFin, c.HrFinal, "
    "c.CdUsuarioAuth FROM tbEntradaConferenciaLote c "
    "WHERE c.cdEntrada = :pCdEntrada AND ") + LoteDoProdutoListado(QStringLiteral("c"));
const QString TdmEntrada::qrySalvarSegregadoExcluir = Segregado().Sql(kSalvarMotivoExcluir);
const QString TdmEntrada::qrySalvarSegregadoLimpar = Segregado().Sql(kSalvarMotivoLimpar);
const QString TdmEntrada::qrySalvarSegregadoCopiar = Segregado().Sql(kSalvarMotivoCopiar);
const QString TdmEntrada::qrySalvarDevolucaoExcluir = Devolucao().Sql(kSalvarMotivoExcluir);
const QString TdmEntrada::qrySalvarDevolucaoLimpar = Devolucao().Sql(kSalvarMotivoLimpar);
const QString TdmEntrada::qrySalvarDevolucaoCopiar = Devolucao().Sql(kSalvarMotivoCopiar);

const QString TdmEntrada::qrySalvarEntrada = QStringLiteral(
    "UPDATE tbEntrada SET cdEntradaTipo = :pCdEntradaTipo, cdEntradaStatus = :pCdEntradaStatus, "
    "cdSegregadoMotivo = :pCdSegregadoMotivo, dtConferencia = :pDtConferencia, cdImpressaoStatus = 1 "
    "WHERE cdEntrada = :pCdEntrada AND cdEntradaStatus = 1");

const QString TdmEntrada::qrySalvarEntradaRetorno = QStringLiteral(
    "INSERT INTO tbIntegracaoEntradaRetorno (cdEntrada, dtCadastro) VALUES (:pCdEntrada, :pDtCadastro)");

const QString TdmEntrada::qryLimparLotesValidadeMinima = QStringLiteral(
    "DELETE FROM tbEntradaLoteValidadeMinima WHERE cdEntrada = :pCdEntrada AND NOT EXISTS "
    "(SELECT 1 FROM tbEntradaLote f WHERE f.cdEntrada = tbEntradaLoteValidadeMinima.cdEntrada "
    "AND f.cdLote = tbEntradaLoteValidadeMinima.cdLote AND f.qtEntrada > 0)");

const QString TdmEntrada::qryVerificarValidadesFornecedor = QStringLiteral(
    "SELECT f.ValidadeMinima FROM tbEntrada e INNER JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor "
    "WHERE e.cdEntrada = :pCdEntrada");

// %1 the bound limit.
const QString TdmEntrada::qryVerificarValidades = QStringLiteral(
    "SELECT DISTINCT l.cdProduto, l.cdLote FROM tbEntradaConferenciaLote c "
    "INNER JOIN tbLote l ON l.cdLote = c.cdLote "
    "WHERE c.cdEntrada = :pCdEntrada AND l.dtVencimento < %1 "
    "ORDER BY l.cdProduto, l.cdLote");

const QStringList TdmEntrada::qryProdutosSemPicking = {
    QStringLiteral("SELECT ep.cdProduto"),
    QStringLiteral("FROM tbEntradaProduto ep"),
    QStringLiteral("INNER JOIN tbProduto p ON p.cdProduto = ep.cdProduto"),
    QStringLiteral("WHERE ep.cdEntrada = %1"),
    QStringLiteral("AND COALESCE(p.cdEndereco, 0) = 0"),
};

// The generated search takes no values: the receipt code, a number of our
// own record, is written into its text.
TDataPacket TdmEntrada::ProdutosSemPicking(int pCdEntrada)
{
    QStringList linhas = qryProdutosSemPicking;
    for (QString& linha : linhas)
        linha.replace(QLatin1String("%1"), QString::number(pCdEntrada));
    return TDmCadastroGeral::OpenSearch(linhas, {Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint)});
}

void TdmEntrada::SalvarLote(int pCdEntrada)
{
    SalvarFinal(qrySalvarLoteExcluir, qrySalvarLoteLimpar, qrySalvarLoteCopiar, pCdEntrada);
}

void TdmEntrada::SalvarSegregado(int pCdEntrada)
{
    SalvarFinal(qrySalvarSegregadoExcluir, qrySalvarSegregadoLimpar, qrySalvarSegregadoCopiar, pCdEntrada);
}

void TdmEntrada::SalvarDevolucao(int pCdEntrada)
{
    SalvarFinal(qrySalvarDevolucaoExcluir, qrySalvarDevolucaoLimpar, qrySalvarDevolucaoCopiar, pCdEntrada);
}

// The lists of every product of the receipt in one read each, all users,
// with the product's code, by product and then as the per-product lists.
TDataPacket TdmEntrada::ListarLotesEntrada(int pCdEntrada)
{
    const TFieldDefs campos{Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("cdLote"), TFieldType::ftInteger),
                            Campo(QStringLiteral("qtNotaFiscal"), TFieldType::ftInteger),
                            Campo(QStringLiteral("qtEntrada"), TFieldType::ftInteger),
                            Campo(QStringLiteral("qtSegregada"), TFieldType::ftInteger),
                            Campo(QStringLiteral("qtDevolvida"), TFieldType::ftInteger)};
    return Cnt().Consultar(qryListarLotesEntrada, {{QStringLiteral("pCdEntrada"), pCdEntrada}}, campos);
}

namespace {
// As the closing's lot list: the lot, its product, the reason (one that is
// still registered) and the units.
TDataPacket ListarMotivosEntrada(const TTallyMotivo& t, int pCdEntrada)
{
    const TFieldDefs campos{Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("cdLote"), TFieldType::ftInteger),
                            Campo(t.ColMotivo, TFieldType::ftInteger), Campo(t.ColQtd, TFieldType::ftInteger)};
    return Cnt().Consultar(t.Sql(kListarMotivosEntrada), {{QStringLiteral("pCdEntrada"), pCdEntrada}}, campos);
}
}  // namespace

TDataPacket TdmEntrada::ListarSegregadosEntrada(int pCdEntrada)
{
    return ListarMotivosEntrada(Segregado(), pCdEntrada);
}

TDataPacket TdmEntrada::ListarDevolvidosEntrada(int pCdEntrada)
{
    return ListarMotivosEntrada(Devolucao(), pCdEntrada);
}

// ---- The closing's stock and movements, for every lot at once ------------------

namespace {
// The rows bound as one JSON text (see LinhasJson): one marker for every
// value. Written out as it goes: whole numbers, texts and nulls are all its
// rows hold.
class TLinhasJson {
public:
    void Linha(const QVariantList& valores)
    {
        FTexto += FTexto.size() > 1 ? QStringLiteral(",[") : QStringLiteral("[");
        for (qsizetype i = 0; i < valores.size(); ++i) {
            if (i > 0)
                FTexto += u',';
            Valor(valores[i]);
        }
        FTexto += u']';
    }
    QString Texto() const { return FTexto + u']'; }

private:
    void Valor(const QVariant& v)
    {
        if (v.isNull()) {
            FTexto += QStringLiteral("null");
        } else if (v.typeId() == QMetaType::QString) {
            FTexto += u'"';
            for (const QChar c : v.toString()) {
                if (c == u'"' || c == u'\\')
                    FTexto += u'\\';
                if (c.unicode() < 0x20)
                    FTexto += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                else
                    FTexto += c;
            }
            FTexto += u'"';
        } else {
            FTexto += QString::number(v.toLongLong());
        }
    }
    QString FTexto = QStringLiteral("[");
};

// The rows of one statement: the table it names them by (columns n, c0, c1,
// ...) and what to bind with it. In the connection's own table where the
// engine reads that faster (see TConexao::CarregarLinhas), else one JSON text.
struct TLinhasDoComando {
    QString Tabela;
    TParams Params;
};

TLinhasDoComando LinhasDoComando(const QList<QVariantList>& linhas, const QStringList& tipos)
{
    const QString tabela = Cnt().CarregarLinhas(linhas, int(tipos.size()));
    if (!tabela.isEmpty())
        return {QStringLiteral("(SELECT * FROM %1)").arg(tabela), {}};
    TLinhasJson json;
    for (const QVariantList& l : linhas)
        json.Linha(l);
    return {Cnt().Dialeto().LinhasJson(QStringLiteral(":pLinhas"), tipos), {{QStringLiteral("pLinhas"), json.Texto()}}};
}

QVariant NuloSeZero(int c)
{
    return c == 0 ? QVariant() : QVariant(c);
}

// Adds each change to its row or creates it, in one statement. The key
// columns come first in each row, then the quantity.
// Keyed by lot alone, it gives what each lot's row holds afterwards.
QHash<int, int> Somar(const QString& tabela, const QStringList& chave, bool comData,
                      const QList<TdmEntrada::TMudancaEstoque>& m, const QDateTime& agora,
                      const std::function<void(const TdmEntrada::TMudancaEstoque&, QVariantList&)>& chaveDe)
{
    QStringList colunas = chave, valores, tipos;
    colunas << QStringLiteral("qtLote");
    for (qsizetype k = 0; k < colunas.size(); ++k) {
        valores << QStringLiteral("m.c") + QString::number(k);
        tipos << QStringLiteral("INTEGER");
    }
    if (comData) {
        colunas << QStringLiteral("dtEntrada");
        valores << Cnt().Dialeto().ParamDataHora(QStringLiteral(":pAgora"));
    }
    QList<QVariantList> linhas;
    linhas.reserve(m.size());
    for (const TdmEntrada::TMudancaEstoque& x : m) {
        QVariantList l;
        chaveDe(x, l);
        l.append(x.Quantidade);
        linhas.append(std::move(l));
    }
    const TLinhasDoComando dados = LinhasDoComando(linhas, tipos);
    // The WHERE tells SQLite that ON CONFLICT is not a join's condition.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 m WHERE 1 = 1 ORDER BY m.n "
                                       "ON CONFLICT (%5) DO UPDATE SET qtLote = %1.qtLote + excluded.qtLote")
                            .arg(tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")),
                                 dados.Tabela, chave.join(QStringLiteral(", ")));
    TParams p = dados.Params;
    if (comData)
        p.insert(QStringLiteral("pAgora"), agora);
    QHash<int, int> r;
    if (chave.size() != 1) {
        Cnt().Executar(sql, p);
        return r;
    }
    const TDataPacket q = Cnt().Consultar(sql + QStringLiteral(" RETURNING cdLote, qtLote"), p,
                                          {Campo(QStringLiteral("cdLote"), TFieldType::ftInteger),
                                           Campo(QStringLiteral("qtLote"), TFieldType::ftInteger)});
    for (int l = 0; l < q.RecordCount(); ++l)
        r.insert(q.Valor(l, 0).toInt(), q.Valor(l, 1).toInt());
    return r;
}

// Removes the rows of the changed lots (and addresses) that were left at 0.
void ExcluirZerados(const QString& tabela, bool comEndereco, const QList<TdmEntrada::TMudancaEstoque>& m)
{
    QList<QVariantList> linhas;
    linhas.reserve(m.size());
    for (const TdmEntrada::TMudancaEstoque& x : m)
        linhas.append(QVariantList{x.Lote, x.Endereco});
    const TLinhasDoComando dados =
        LinhasDoComando(linhas, {QStringLiteral("INTEGER"), QStringLiteral("INTEGER")});
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE qtLote = 0 AND %2 IN (SELECT %3 FROM %4 m)")
            .arg(tabela, comEndereco ? QStringLiteral("(cdLote, cdEndereco)") : QStringLiteral("cdLote"),
                 comEndereco ? QStringLiteral("m.c0, m.c1") : QStringLiteral("m.c0"), dados.Tabela);
    Cnt().Executar(sql, dados.Params);
}

QHash<int, int> QtdPorLote(const QString& sql, const QList<int>& lotes)
{
    QList<QVariantList> linhas;
    linhas.reserve(lotes.size());
    for (const int l : lotes)
        linhas.append(QVariantList{l});
    const TLinhasDoComando dados = LinhasDoComando(linhas, {QStringLiteral("INTEGER")});
    QHash<int, int> r;
    const TDataPacket p = Cnt().Consultar(sql.arg(dados.Tabela), dados.Params,
                                          {Campo(QStringLiteral("cdLote"), TFieldType::ftInteger),
                                           Campo(QStringLiteral("qtLote"), TFieldType::ftInteger)});
    for (int l = 0; l < p.RecordCount(); ++l)
        r.insert(p.Valor(l, 0).toInt(), p.Valor(l, 1).toInt());
    return r;
}

void SoLote(const TdmEntrada::TMudancaEstoque& x, QVariantList& v)
{
    v.append(x.Lote);
}
}  // namespace

QHash<int, int> TdmEntrada::MudarEstoqueEspera(const QList<TMudancaEstoque>& pMudancas, const QDateTime& pAgora)
{
    const QHash<int, int> r =
        Somar(QStringLiteral("tbEstoqueEspera"), {QStringLiteral("cdLote")}, true, pMudancas, pAgora, SoLote);
    ExcluirZerados(QStringLiteral("tbEstoqueEspera"), false, pMudancas);
    return r;
}

QHash<int, int> TdmEntrada::MudarEstoqueCrossDocking(const QList<TMudancaEstoque>& pMudancas)
{
    const QHash<int, int> r =
        Somar(QStringLiteral("tbEstoqueCrossDocking"), {QStringLiteral("cdLote")}, false, pMudancas, {}, SoLote);
    ExcluirZerados(QStringLiteral("tbEstoqueCrossDocking"), false, pMudancas);
    return r;
}

void TdmEntrada::MudarEstoqueProducao(const QList<TMudancaEstoque>& pMudancas, const QDateTime& pAgora)
{
    auto chave = [](const TMudancaEstoque& x, QVariantList& v) {
        v.append(x.Endereco);
        v.append(x.Lote);
    };
    Somar(QStringLiteral("tbEstoqueProducao"), {QStringLiteral("cdEndereco"), QStringLiteral("cdLote")}, true,
          pMudancas, pAgora, chave);
    ExcluirZerados(QStringLiteral("tbEstoqueProducao"), true, pMudancas);
}

// The segregated stock's zero rows go for the whole lot, every reason.
void TdmEntrada::MudarEstoqueSegregado(const QList<TMudancaEstoque>& pMudancas)
{
    Somar(QStringLiteral("tbEstoqueSegregado"), {QStringLiteral("cdLote"), QStringLiteral("cdSegregadoMotivo")}, false,
          pMudancas, {}, [](const TMudancaEstoque& x, QVariantList& v) {
              v.append(x.Lote);
              v.append(x.Motivo);
          });
    ExcluirZerados(QStringLiteral("tbEstoqueSegregado"), false, pMudancas);
}

QHash<int, int> TdmEntrada::QtdSegregado(const QList<int>& pLotes)
{
    return QtdPorLote(QStringLiteral("SELECT cdLote, SUM(qtLote) FROM tbEstoqueSegregado "
                                     "WHERE cdLote IN (SELECT m.c0 FROM %1 m) GROUP BY cdLote"),
                      pLotes);
}

QHash<int, int> TdmEntrada::TravarEstoqueEspera(const QList<int>& pLotes)
{
    return QtdPorLote(QStringLiteral("SELECT cdLote, qtLote FROM tbEstoqueEspera "
                                     "WHERE cdLote IN (SELECT m.c0 FROM %1 m) ORDER BY cdLote") +
                          Cnt().Dialeto().ParaAtualizacao(),
                      pLotes);
}

// Every movement in one statement, in their order.
void TdmEntrada::GravarMovimentos(const QList<TLinhaMovimento>& pLinhas, const QDateTime& pAgora)
{
    const QString inteiro = QStringLiteral("INTEGER"), texto = QStringLiteral("TEXT");
    static const QString sql =
        QStringLiteral("INSERT INTO tbMovimentacao (cdUsuario, cdLote, cdEnderecoOrigem, cdEnderecoDestino, "
                       "DataHora, Origem, Destino, qtMovimentada, qtFinalOrigem, qtFinalDestino, "
                       "cdMovimentacaoTipo, flgIntegracao) "
                       "SELECT m.c0, m.c1, NULL, m.c2, %1, m.c3, m.c4, m.c5, m.c6, m.c7, m.c8, 0 FROM %2 m ORDER BY m.n");
    QList<QVariantList> linhas;
    linhas.reserve(pLinhas.size());
    for (const TLinhaMovimento& m : pLinhas)
        linhas.append(QVariantList{m.Usuario, m.Lote, NuloSeZero(m.EnderecoDestino), m.Origem, m.Destino,
                                   m.Quantidade, m.FinalOrigem, m.FinalDestino, m.Tipo});
    const TLinhasDoComando dados =
        LinhasDoComando(linhas, {inteiro, inteiro, inteiro, texto, texto, inteiro, inteiro, inteiro, inteiro});
    TParams p = dados.Params;
    p.insert(QStringLiteral("pAgora"), pAgora);
    Cnt().Executar(sql.arg(Cnt().Dialeto().ParamDataHora(QStringLiteral(":pAgora")), dados.Tabela), p);
}

// A reason code 0 is stored as none.
bool TdmEntrada::SalvarEntrada(int pCdEntrada, int pCdEntradaTipo, int pCdSegregadoMotivo, int pCdUsuario,
                               const QDateTime& pAgora)
{
    const int linhas =
        Cnt().Executar(qrySalvarEntrada,
                       {{QStringLiteral("pCdEntrada"), pCdEntrada},
                        {QStringLiteral("pCdEntradaTipo"), pCdEntradaTipo},
                        {QStringLiteral("pCdEntradaStatus"), 2},
                        {QStringLiteral("pCdSegregadoMotivo"),
                         pCdSegregadoMotivo == 0 ? QVariant() : QVariant(pCdSegregadoMotivo)},
                        {QStringLiteral("pDtConferencia"), pAgora}});
    if (linhas == 0)
        return false;
    Cnt().Executar(qrySalvarEntradaRetorno,
                   {{QStringLiteral("pCdEntrada"), pCdEntrada}, {QStringLiteral("pDtCadastro"), pAgora}});
    const QString procedimento = Cnt().Dialeto().SqlProcessarRetornoEntrada();
    if (!procedimento.isEmpty())
        Cnt().Executar(procedimento,
                       {{QStringLiteral("pCdEntrada"), pCdEntrada}, {QStringLiteral("pCdUsuario"), pCdUsuario}});
    return true;
}

void TdmEntrada::GravarLotesDivergentes(int pCdEntrada)
{
    const TParams p{{QStringLiteral("pCdEntrada"), pCdEntrada}};
    for (const QString& comando : LotesDivergentes::SqlGravar())
        Cnt().Executar(comando, p);
}

void TdmEntrada::LimparLotesValidadeMinima(int pCdEntrada)
{
    Cnt().Executar(qryLimparLotesValidadeMinima, {{QStringLiteral("pCdEntrada"), pCdEntrada}});
}

QVariant TdmEntrada::ValidadeMinimaFornecedor(int pCdEntrada)
{
    return Cnt().Escalar(qryVerificarValidadesFornecedor, {{QStringLiteral("pCdEntrada"), pCdEntrada}});
}

TDataPacket TdmEntrada::LotesVencendoAntes(int pCdEntrada, const QDate& pLimite)
{
    return Cnt().Consultar(qryVerificarValidades.arg(Cnt().Dialeto().ParamData(QStringLiteral(":pLimite"))),
                           {{QStringLiteral("pCdEntrada"), pCdEntrada}, {QStringLiteral("pLimite"), pLimite}},
                           {Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("cdLote"), TFieldType::ftInteger)});
}

// ---- Lot location and controlled products -----------------------------------------

const QString TdmEntrada::QryCheckControleSNGPC = QStringLiteral(
    "SELECT COUNT(*) FROM tbEntradaProduto p "
    "INNER JOIN vwProduto v ON v.cdProduto = p.cdProduto "
    "WHERE p.cdEntrada = :pCdEntrada AND (CAST(:pCdProduto AS BIGINT) = 0 OR p.cdProduto = :pCdProduto) "
    "AND (v.ControlSNGPC = 1 OR COALESCE(v.cdEndereco, 0) = 0)");

// %1 the lot tally (final or working), %2 the conditions of the filters given.
const QString TdmEntrada::QryEtqControlados = QStringLiteral(
    "SELECT l.cdProduto AS CdProduto, c.cdEntrada AS CdEntrada, c.cdLote AS CdLote, v.nmProduto AS NmProduto, "
    "l.nmLote AS NmLote, l.dtFabricacao AS DtFabricacao, l.dtVencimento AS DtVencimento, "
    "SUM(c.qtEntrada) AS QtEntrada, c.PrintEan AS PrintEan "
    "FROM %1 c "
    "INNER JOIN tbLote l ON l.cdLote = c.cdLote "
    "INNER JOIN tbEntrada e ON e.cdEntrada = c.cdEntrada "
    "INNER JOIN vwProduto v ON v.cdProduto = l.cdProduto "
    "WHERE e.cdEntradaStatus = :pCdEntradaStatus AND v.ControlSNGPC = 1%2 "
    "GROUP BY l.cdProduto, c.cdEntrada, c.cdLote, v.nmProduto, l.nmLote, l.dtFabricacao, l.dtVencimento, c.PrintEan "
    "ORDER BY v.nmProduto, l.nmLote, c.cdEntrada, c.PrintEan");

const QString TdmEntrada::QryEtqControladosEstoque = QStringLiteral(
    "SELECT x.CdProduto, 0 AS CdEntrada, x.CdLote, x.NmProduto, x.NmLote, x.DtFabricacao, x.DtVencimento, "
    "x.qtEspera + x.qtEndereco AS QtEntrada, 1 AS PrintEan "
    "FROM (SELECT l.cdProduto AS CdProduto, l.cdLote AS CdLote, v.nmProduto AS NmProduto, l.nmLote AS NmLote, "
    "l.dtFabricacao AS DtFabricacao, l.dtVencimento AS DtVencimento, "
    "COALESCE((SELECT SUM(ee.qtLote) FROM tbEstoqueEspera ee WHERE ee.cdLote = l.cdLote), 0) AS qtEspera, "
    "COALESCE((SELECT SUM(ep.qtLote) FROM tbEstoqueProducao ep WHERE ep.cdLote = l.cdLote), 0) AS qtEndereco "
    "FROM tbLote l INNER JOIN vwProduto v ON v.cdProduto = l.cdProduto "
    "WHERE l.cdProduto = :pCdProduto) x "
    "WHERE x.qtEspera + x.qtEndereco > 0 "
    "ORDER BY x.NmLote, x.CdLote");

const QString TdmEntrada::QrySavePrinEtqSNGPC = QStringLiteral(
    "UPDATE tbEntradaConferenciaLote SET PrintEan = 1 WHERE cdEntrada = :pCdEntrada AND cdLote = :pCdLote");

namespace {
TFieldDefs CamposEtqControlados()
{
    return {Campo(QStringLiteral("CdProduto"), TFieldType::ftLargeint),
            Campo(QStringLiteral("CdEntrada"), TFieldType::ftInteger),
            Campo(QStringLiteral("CdLote"), TFieldType::ftInteger),
            Campo(QStringLiteral("NmProduto"), TFieldType::ftString),
            Campo(QStringLiteral("NmLote"), TFieldType::ftString),
            Campo(QStringLiteral("DtFabricacao"), TFieldType::ftDateTime),
            Campo(QStringLiteral("DtVencimento"), TFieldType::ftDateTime),
            Campo(QStringLiteral("QtEntrada"), TFieldType::ftInteger),
            Campo(QStringLiteral("PrintEan"), TFieldType::ftInteger)};
}
}  // namespace

bool TdmEntrada::CheckControleSNGPC(int pCdEntrada, qint64 pCdProduto)
{
    return Cnt()
               .Escalar(QryCheckControleSNGPC,
                        {{QStringLiteral("pCdEntrada"), pCdEntrada}, {QStringLiteral("pCdProduto"), pCdProduto}}, 0)
               .toLongLong() > 0;
}

// Without a start date the labels come from the working tally of open
// receipts, with one from the final tally of the receipts closed in the
// period. The closing time is compared by day: the end day is included.
QString TdmEntrada::MontarEtqControlados(const TFiltroEtqControlados& pFiltro, TParams& pParametros)
{
    const bool fechadas = pFiltro.DtInicial.isValid();
    QString filtros;
    pParametros.clear();
    pParametros.insert(QStringLiteral("pCdEntradaStatus"), fechadas ? 2 : 1);
    if (pFiltro.CdEntrada != 0) {
        filtros += QStringLiteral(" AND c.cdEntrada = :pCdEntrada");
        pParametros.insert(QStringLiteral("pCdEntrada"), pFiltro.CdEntrada);
    }
    if (pFiltro.CdProduto != 0) {
        filtros += QStringLiteral(" AND l.cdProduto = :pCdProduto");
        pParametros.insert(QStringLiteral("pCdProduto"), pFiltro.CdProduto);
    }
    if (fechadas) {
        filtros += QStringLiteral(" AND e.dtConferencia >= :pDtInicial");
        pParametros.insert(QStringLiteral("pDtInicial"), QDateTime(pFiltro.DtInicial, QTime(0, 0)));
    }
    if (pFiltro.DtFinal.isValid()) {
        filtros += QStringLiteral(" AND e.dtConferencia < :pDtFinal");
        pParametros.insert(QStringLiteral("pDtFinal"), QDateTime(pFiltro.DtFinal.addDays(1), QTime(0, 0)));
    }
    if (!pFiltro.NrFiscal.isEmpty()) {
        // A number longer than the invoice column finds no invoice (rather
        // than the one its first characters spell).
        filtros += QStringLiteral(" AND UPPER(e.nrNotaFiscal) = UPPER(:pNrFiscal)");
        pParametros.insert(QStringLiteral("pNrFiscal"), CortarCaracteres(pFiltro.NrFiscal, 21));
    }
    return QString(QryEtqControlados)
        .arg(fechadas ? QStringLiteral("tbEntradaLote") : QStringLiteral("tbEntradaConferenciaLote"), filtros);
}

TDataPacket TdmEntrada::EtqControlados(const QString& pSql, const TParams& pParametros)
{
    return Cnt().Consultar(pSql, pParametros, CamposEtqControlados());
}

TDataPacket TdmEntrada::EtqControladosEstoque(qint64 pCdProduto)
{
    return Cnt().Consultar(QryEtqControladosEstoque, {{QStringLiteral("pCdProduto"), pCdProduto}},
                           CamposEtqControlados());
}

int TdmEntrada::SavePrinEtqSNGPC(int pCdEntrada, int pCdLote)
{
    return Cnt().Executar(QrySavePrinEtqSNGPC,
                          {{QStringLiteral("pCdEntrada"), pCdEntrada}, {QStringLiteral("pCdLote"), pCdLote}});
}
