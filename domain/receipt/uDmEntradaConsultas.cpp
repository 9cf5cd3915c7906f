#include "domain/receipt/uDmEntradaConsultas.h"

#include "core/uConexao.h"
#include "core/uDmPrincipal.h"
#include "core/uLotesDivergentes.h"
#include "core/uSqlDialect.h"

#include <QRegularExpression>

namespace {
using TPeriodo = TdmEntradaConsultas::TPeriodo;

TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

// ---- Column declarations ------------------------------------------------------

TFieldDef Int(const char* nome)
{
    return Campo(QLatin1String(nome), TFieldType::ftInteger);
}
TFieldDef Big(const char* nome)
{
    return Campo(QLatin1String(nome), TFieldType::ftLargeint);
}
TFieldDef Txt(const char* nome)
{
    return Campo(QLatin1String(nome), TFieldType::ftString);
}
TFieldDef Dia(const char* nome)
{
    return Campo(QLatin1String(nome), TFieldType::ftDate);
}
TFieldDef Momento(const char* nome)
{
    return Campo(QLatin1String(nome), TFieldType::ftDateTime);
}
TFieldDef Hora(const char* nome)
{
    return Campo(QLatin1String(nome), TFieldType::ftTime);
}

// ---- Filters --------------------------------------------------------------------

// A date that stands in for an open side; it is never compared, as the
// matching flag short-circuits the test, but gives the marker a valid value.
const QDate kSemData(1900, 1, 1);

// The day range of a column, half-open: the flags open a side.
QString FiltroPeriodo(const QString& coluna)
{
    return QStringLiteral("(:pSemDtIni = 1 OR %1 >= :pDtIni) AND (:pSemDtFim = 1 OR %1 < :pDtFim)").arg(coluna);
}

// Bounds of an open side in FaixaPeriodo: before and after any date the
// program stores.
const QDate kAntesDeTudo(1000, 1, 1);
const QDate kDepoisDeTudo(9999, 12, 31);

// The same range as a plain comparison, which an index on the column can
// serve; only for columns that are never null where it is used (an open side
// compares with a bound beyond any stored date).
QString FaixaPeriodo(const QString& coluna)
{
    return QStringLiteral("%1 >= :pFaixaIni AND %1 < :pFaixaFim").arg(coluna);
}

TParams Periodo(const TPeriodo& p)
{
    return {{QStringLiteral("pSemDtIni"), p.Inicio.isValid() ? 0 : 1},
            {QStringLiteral("pDtIni"), p.Inicio.isValid() ? p.Inicio : kSemData},
            {QStringLiteral("pSemDtFim"), p.Fim.isValid() ? 0 : 1},
            {QStringLiteral("pDtFim"), p.Fim.isValid() ? p.Fim.addDays(1) : kSemData},
            {QStringLiteral("pFaixaIni"), p.Inicio.isValid() ? p.Inicio : kAntesDeTudo},
            {QStringLiteral("pFaixaFim"), p.Fim.isValid() ? p.Fim.addDays(1) : kDepoisDeTudo}};
}

TParams Unir(TParams a, const TParams& b)
{
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

// Units counted on a product line: entered, segregated and returned.
const char* const kContado =
    "(COALESCE(ep.qtEntrada, 0) + COALESCE(ep.qtSegregada, 0) + COALESCE(ep.qtDevolvida, 0))";

// Boxes of a quantity: whole boxes plus one for a remainder; none for a
// product without packaging.
QString Caixas(const QString& qt, const QString& embalagem)
{
    return QStringLiteral("CASE WHEN %2 > 0 THEN %1 / %2 + CASE WHEN %1 % %2 > 0 THEN 1 ELSE 0 END ELSE 0 END")
        .arg(qt, embalagem);
}

// One column of the first (or last) count start of the receipt e in a tally
// table, rows ordered by date and then time; rows without both are left out.
QString ExtremoInicio(const QString& tabela, const QString& coluna, const QString& ordem)
{
    return QStringLiteral("(SELECT x.%2 FROM %1 x WHERE x.cdEntrada = e.cdEntrada "
                          "AND x.DtConfIni IS NOT NULL AND x.HrInicio IS NOT NULL "
                          "ORDER BY x.DtConfIni %3, x.HrInicio %3 LIMIT 1)")
        .arg(tabela, coluna, ordem);
}

// The final tally once the receipt is closed, the working tally before.
QString InicioConferencia(const QString& coluna, const QString& ordem)
{
    return QStringLiteral("CASE WHEN e.cdEntradaStatus = 2 THEN %1 ELSE %2 END")
        .arg(ExtremoInicio(QStringLiteral("tbEntradaLote"), coluna, ordem),
             ExtremoInicio(QStringLiteral("tbEntradaConferenciaLote"), coluna, ordem));
}

// The same rows of the receipts e that pass a filter, the filter applied inside
// each part, so only those receipts' rows are read.
QString TallyFinalDe(const QString& filtroEntrada)
{
    return QStringLiteral(
               "(SELECT el.cdEntrada, el.cdLote, el.cdUsuario, el.qtEntrada, 0 AS qtSegregada, 0 AS qtDevolvida "
               " FROM tbEntrada e JOIN tbEntradaLote el ON el.cdEntrada = e.cdEntrada WHERE %1 "
               " UNION ALL SELECT es.cdEntrada, es.cdLote, es.cdUsuario, 0, es.qtSegregada, 0 "
               " FROM tbEntrada e JOIN tbEntradaSegregado es ON es.cdEntrada = e.cdEntrada WHERE %1 "
               " UNION ALL SELECT ed.cdEntrada, ed.cdLote, ed.cdUsuario, 0, 0, ed.qtDevolvida "
               " FROM tbEntrada e JOIN tbEntradaDevolucao ed ON ed.cdEntrada = e.cdEntrada WHERE %1)")
        .arg(filtroEntrada);
}

// Closed receipts closed within [:pDtIni, :pDtFim), found through the index
// of the closing moment whatever the planner's statistics say. Nearly every
// receipt is closed: without statistics SQLite takes the status index for
// the equality and reads every closed receipt of the history; there the
// unary + keeps the status test off any index (it changes no row). The
// server estimates the status from its statistics, which an expression
// would hide from it.
const char* const kFechadasNoPeriodo =
    "{{SQLITE}}+{{/SQLITE}}e.cdEntradaStatus = 2 AND e.dtConferencia >= :pDtIni AND e.dtConferencia < :pDtFim";

// Filters of the yearly and sector dashboards over the receipt e. With the
// closing months given (fechamento) their test is a plain range, which the
// index on the closing moment serves.
QString FiltroPainel(bool fechamento = false)
{
    return QStringLiteral("e.cdEntradaStatus = 2 AND (:pCdEntrada = 0 OR e.cdEntrada = :pCdEntrada) AND ") +
           FiltroPeriodo(QStringLiteral("e.dtEntrada")) +
           QStringLiteral(" AND (:pNrFiscal = '' OR e.nrNotaFiscal = :pNrFiscal) AND ") +
           (fechamento ? QStringLiteral("e.dtConferencia >= :pFechamentoIni AND e.dtConferencia < :pFechamentoFim")
                       : QStringLiteral("(:pSemFechamento = 1 OR (e.dtConferencia >= :pFechamentoIni "
                                        "AND e.dtConferencia < :pFechamentoFim))"));
}

// The receipts and their rows of a final tally table t: with the closing
// months given, the receipts closed in them first (CROSS JOIN keeps that
// order on SQLite, whatever its statistics), then each one's rows by key.
QString ReceitasEFinal(const QString& tabela, const QString& t, bool fechamento)
{
    return fechamento ? QStringLiteral("tbEntrada e CROSS JOIN %1 %2 WHERE %2.cdEntrada = e.cdEntrada AND ")
                            .arg(tabela, t) +
                            FiltroPainel(true)
                      : QStringLiteral("%1 %2 JOIN tbEntrada e ON e.cdEntrada = %2.cdEntrada WHERE ").arg(tabela, t) +
                            FiltroPainel();
}

TParams ParamsPainel(const TdmEntradaConsultas::TFiltroPainel& f)
{
    const bool comFechamento = f.FechamentoIni.isValid() || f.FechamentoFim.isValid();
    return Unir(Periodo(f.Entrada),
                {{QStringLiteral("pCdEntrada"), f.CdEntrada},
                 {QStringLiteral("pNrFiscal"), f.NrFiscal.isNull() ? QStringLiteral("") : f.NrFiscal},
                 {QStringLiteral("pSemFechamento"), comFechamento ? 0 : 1},
                 {QStringLiteral("pFechamentoIni"), f.FechamentoIni.isValid() ? f.FechamentoIni : kSemData},
                 {QStringLiteral("pFechamentoFim"), f.FechamentoFim.isValid() ? f.FechamentoFim : kSemData}});
}

// Quantities of one final tally table per product sector; sector 0 or a
// sector without a name is shown as not addressed.
QString SqlMesSetor(const QString& tabela, const QString& quantidade, bool fechamento = false)
{
    return QStringLiteral("SELECT CASE WHEN p.cdEnderecoSetor = 0 OR p.nmEnderecoSetor = '' "
                          "THEN 'Não endereçado' ELSE p.nmEnderecoSetor END AS nmEnderecoSetor, "
                          "SUM(r.%1) AS %1 "
                          "FROM (SELECT t.cdLote, SUM(t.%1) AS %1 FROM ")
               .arg(quantidade) +
           ReceitasEFinal(tabela, QStringLiteral("t"), fechamento) +
           QStringLiteral("      GROUP BY t.cdLote) r "
                          "JOIN tbLote l ON l.cdLote = r.cdLote "
                          "JOIN vwProduto p ON p.cdProduto = l.cdProduto "
                          "GROUP BY p.cdEnderecoSetor, p.nmEnderecoSetor ORDER BY 1");
}

QString Texto(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// Reports are planned for the values of each run: their filters open a side
// with a flag (":pSemDtIni = 1 OR ..."), and a plan made once for any values
// (the server's choice from a statement's sixth run) expects a row or two
// where a year of rows comes. Planning costs little beside a report.
class TPlanoPorExecucao {
public:
    explicit TPlanoPorExecucao(TConexao& cnt) : FCnt(cnt), FLigar(cnt.Dialeto().SqlPlanoPorExecucao(true))
    {
        if (!FLigar.isEmpty())
            FCnt.AjustarSessao(FLigar);
    }
    ~TPlanoPorExecucao()
    {
        if (FLigar.isEmpty())
            return;
        try {
            FCnt.AjustarSessao(FCnt.Dialeto().SqlPlanoPorExecucao(false));
        } catch (const std::exception&) {
            // The connection is gone; the setting goes with it.
        }
    }
    TPlanoPorExecucao(const TPlanoPorExecucao&) = delete;
    TPlanoPorExecucao& operator=(const TPlanoPorExecucao&) = delete;

private:
    TConexao& FCnt;
    const QString FLigar;
};

// Declared columns keep their names and types on both engines.
TDataPacket Consultar(const QString& sql, const TParams& params, const TFieldDefs& campos)
{
    TPlanoPorExecucao plano(Cnt());
    // A statement with parts for one engine only is written out for this one.
    if (sql.contains(QLatin1String("{{")))
        return Cnt().Consultar(Cnt().Dialeto().SubstituirTokens(sql), params, campos);
    return Cnt().Consultar(sql, params, campos);
}
}  // namespace

// ---- Monitoring, views and blind sheet ----------------------------------------

namespace {
// The monitor's receipts r: closed within the period, or not closed and
// entered within it.
QString NoMonitor(const QString& r)
{
    return QStringLiteral("((%1.dtConferencia IS NOT NULL AND %2) OR (%1.dtConferencia IS NULL AND %3))")
        .arg(r, FaixaPeriodo(r + QStringLiteral(".dtConferencia")), FaixaPeriodo(r + QStringLiteral(".dtEntrada")));
}
}  // namespace

// The product lines and the waiting-area stock are summed once for all the
// period's receipts (each set read through its keys), not receipt by receipt.
const QString TdmEntradaConsultas::QryAcompanhamentoCheckIn =
    QStringLiteral("SELECT e.cdEntrada AS CdEntrada, e.dtEntrada AS DtEntrada, e.dtConferencia AS DtConferencia, "
                   "st.nmEntradaStatus AS NmEntradaStatus, e.DtChegadaCarga, e.HrChegadaCarga, "
                   "COALESCE(s.qtNotaFiscal, 0) AS QtNotaFiscal, COALESCE(s.qtEntrada, 0) AS QtEntrada, "
                   "COALESCE(s.qtSegregada, 0) AS QtSegregado, COALESCE(s.qtDevolvida, 0) AS QtDevolvida, "
                   "CASE WHEN e.dtConferencia IS NULL THEN 0 ELSE COALESCE(w.qtEspera, 0) END AS QtEspera, ") +
    InicioConferencia(QStringLiteral("DtConfIni"), QStringLiteral("ASC")) + QStringLiteral(" AS DtConfIni, ") +
    InicioConferencia(QStringLiteral("HrInicio"), QStringLiteral("ASC")) + QStringLiteral(" AS HrConfIni, ") +
    InicioConferencia(QStringLiteral("DtConfIni"), QStringLiteral("DESC")) + QStringLiteral(" AS DtConfFin, ") +
    InicioConferencia(QStringLiteral("HrInicio"), QStringLiteral("DESC")) +
    QStringLiteral(" AS HrConfFin "
                   "FROM tbEntrada e "
                   "JOIN tbEntradaStatus st ON st.cdEntradaStatus = e.cdEntradaStatus "
                   "JOIN (SELECT ep.cdEntrada, SUM(ep.qtNotaFiscal) AS qtNotaFiscal, SUM(ep.qtEntrada) AS qtEntrada, "
                   "      SUM(ep.qtSegregada) AS qtSegregada, SUM(ep.qtDevolvida) AS qtDevolvida "
                   "      FROM tbEntrada ei JOIN tbEntradaProduto ep ON ep.cdEntrada = ei.cdEntrada WHERE ") +
    NoMonitor(QStringLiteral("ei")) +
    QStringLiteral("      GROUP BY ep.cdEntrada) s ON s.cdEntrada = e.cdEntrada "
                   "LEFT JOIN (SELECT d.cdEntrada, SUM(esp.qtLote) AS qtEspera "
                   "      FROM (SELECT DISTINCT el.cdEntrada, el.cdLote FROM tbEntrada ef "
                   "            JOIN tbEntradaLote el ON el.cdEntrada = ef.cdEntrada "
                   "            WHERE ef.dtConferencia IS NOT NULL AND ") +
    FaixaPeriodo(QStringLiteral("ef.dtConferencia")) +
    QStringLiteral(") d JOIN tbEstoqueEspera esp ON esp.cdLote = d.cdLote GROUP BY d.cdEntrada) w "
                   "ON w.cdEntrada = e.cdEntrada "
                   "WHERE ") +
    NoMonitor(QStringLiteral("e")) +
    QStringLiteral(" ORDER BY st.nmEntradaStatus, CASE WHEN e.dtConferencia IS NULL THEN 0 ELSE 1 END, "
                   "e.dtConferencia, e.dtEntrada, e.cdEntrada");

namespace {
// The receipts being counted and those closed today, each set found by its
// own index (the receipts still open by status, today's closings by the
// closing moment): asked as one test with OR, SQLite walks every receipt of
// the history, supplier by supplier.
QString SqlAcompanhar(const QString& colunas, const QString& juncoes, const QString& filtro, const QString& grupo)
{
    const QString contado = QLatin1String(kContado);
    const QString receita = QStringLiteral("SELECT e.cdEntrada, e.dtEntrada, e.nrNotaFiscal, e.cdEntradaTipo, "
                                           "e.cdEntradaStatus, e.cdFornecedor FROM tbEntrada e WHERE ");
    return QStringLiteral("SELECT %1 "
                          "COUNT(*) AS qtItens, "
                          "SUM(CASE WHEN e.cdEntradaStatus = 2 THEN 1 WHEN %5 = ep.qtNotaFiscal THEN 1 ELSE 0 END) "
                          "AS qtItensConferidos, "
                          "SUM(ep.qtNotaFiscal) AS qtUnidades, "
                          "SUM(CASE WHEN e.cdEntradaStatus = 2 THEN ep.qtNotaFiscal ELSE %5 END) AS qtUnidadesConferidas "
                          "FROM (%6e.cdEntradaStatus = 1 %3 "
                          "      UNION ALL %6{{SQLITE}}+{{/SQLITE}}e.cdEntradaStatus = 2 AND e.dtConferencia >= :pHoje %3) e "
                          "JOIN tbEntradaProduto ep ON ep.cdEntrada = e.cdEntrada %2 "
                          "GROUP BY %4 ORDER BY %4")
        .arg(colunas, juncoes, filtro, grupo, contado, receita);
}
}  // namespace

const QString TdmEntradaConsultas::qryAcompanharConferencia =
    SqlAcompanhar(QStringLiteral("f.cdFornecedor, f.nmFornecedor, COUNT(DISTINCT e.cdEntrada) AS qtEntradas, "
                                 "COUNT(DISTINCT CASE WHEN e.cdEntradaStatus = 2 THEN e.cdEntrada END) "
                                 "AS qtEntradasConferidas,"),
                  QStringLiteral("JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor"), QString(),
                  QStringLiteral("f.cdFornecedor, f.nmFornecedor"));

const QString TdmEntradaConsultas::qryAcompanharConferenciaFornecedor =
    SqlAcompanhar(QStringLiteral("e.cdEntrada, e.dtEntrada, e.nrNotaFiscal, e.cdEntradaTipo, t.nmEntradaTipo, "
                                 "e.cdEntradaStatus, s.nmEntradaStatus,"),
                  QStringLiteral("JOIN tbEntradaStatus s ON s.cdEntradaStatus = e.cdEntradaStatus "
                                 "JOIN tbEntradaTipo t ON t.cdEntradaTipo = e.cdEntradaTipo"),
                  QStringLiteral("AND e.cdFornecedor = :pCodigo"),
                  QStringLiteral("e.cdEntrada, e.dtEntrada, e.nrNotaFiscal, e.cdEntradaTipo, t.nmEntradaTipo, "
                                 "e.cdEntradaStatus, s.nmEntradaStatus"));

const QString TdmEntradaConsultas::qryAcompanharConferenciaPedido =
    QStringLiteral("SELECT ep.cdProduto, p.nmProduto, ep.qtNotaFiscal AS qtUnidades, ") + QLatin1String(kContado) +
    QStringLiteral(" AS qtUnidadesConferidas "
                   "FROM tbEntradaProduto ep JOIN tbProduto p ON p.cdProduto = ep.cdProduto "
                   "WHERE ep.cdEntrada = :pCodigo ORDER BY p.nmProduto, ep.cdProduto");

// A closed receipt always carries its closing moment (the closing sets both
// together), so its period is a plain range.
const QString TdmEntradaConsultas::QryEntradaDetalhe =
    QStringLiteral("SELECT e.cdEntrada AS CdEntrada, t.nmEntradaTipo, e.cdFornecedor, f.nmFornecedor, "
                   "e.dtEntrada AS DtEntrada, e.dtConferencia, e.nrNotaFiscal, "
                   "SUM(COALESCE(ep.qtNotaFiscal, 0)) AS QtFiscal, SUM(COALESCE(ep.qtEntrada, 0)) AS QtEntra, "
                   "SUM(COALESCE(ep.qtSegregada, 0)) AS QtSegr, SUM(COALESCE(ep.qtDevolvida, 0)) AS QtDevol, "
                   "MIN(ep.DtConfIni) AS IniConf, MAX(ep.DtConfIni) AS FimConf "
                   "FROM tbEntrada e "
                   "JOIN tbEntradaTipo t ON t.cdEntradaTipo = e.cdEntradaTipo "
                   "JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor "
                   "JOIN tbEntradaProduto ep ON ep.cdEntrada = e.cdEntrada "
                   "WHERE e.cdEntradaStatus = 2 AND (:pCdEntrada = 0 OR e.cdEntrada = :pCdEntrada) AND ") +
    FaixaPeriodo(QStringLiteral("e.dtConferencia")) +
    QStringLiteral(" AND (:pNrFiscal = '' OR e.nrNotaFiscal = :pNrFiscal) "
                   "GROUP BY e.cdEntrada, t.nmEntradaTipo, e.cdFornecedor, f.nmFornecedor, e.dtEntrada, "
                   "e.dtConferencia, e.nrNotaFiscal "
                   "ORDER BY e.dtConferencia, e.cdEntrada");

// Every returned or segregated row is its own movement (two reasons of one
// lot and user are two rows), so no quantity is merged away.
const QString TdmEntradaConsultas::QryEntradaDetalheLotes = QStringLiteral(
    "SELECT m.cdLote, p.cdProduto AS CdProduto, p.nmProduto AS NmProduto, p.nmEndereco AS NmEndereco, "
    "l.nmLote AS NmLote, m.qtEntrada, m.QtDevolvida, m.QtSegregada, m.cdUsuario, u.nmUsuario AS NmUsuario, "
    "m.DtConfIni, m.HrInicio, m.DtConfFin, m.HrFinal, m.CdUsuarioAuth, "
    "CASE WHEN m.CdUsuarioAuth <> 0 THEN COALESCE(ua.nmUsuario, '') ELSE '' END AS UsuarioAuth "
    "FROM (SELECT el.cdLote, el.cdUsuario, el.qtEntrada, 0 AS QtDevolvida, 0 AS QtSegregada, el.DtConfIni, "
    "      el.HrInicio, el.DtConfFin, el.HrFinal, el.CdUsuarioAuth "
    "      FROM tbEntradaLote el WHERE el.cdEntrada = :pCdEntrada "
    "      UNION ALL "
    "      SELECT ed.cdLote, ed.cdUsuario, 0, ed.qtDevolvida, 0, NULL, NULL, NULL, NULL, NULL "
    "      FROM tbEntradaDevolucao ed WHERE ed.cdEntrada = :pCdEntrada "
    "      UNION ALL "
    "      SELECT es.cdLote, es.cdUsuario, 0, 0, es.qtSegregada, NULL, NULL, NULL, NULL, NULL "
    "      FROM tbEntradaSegregado es WHERE es.cdEntrada = :pCdEntrada) m "
    "JOIN tbLote l ON l.cdLote = m.cdLote "
    "JOIN vwProduto p ON p.cdProduto = l.cdProduto "
    "LEFT JOIN tbUsuario u ON u.cdUsuario = m.cdUsuario "
    "LEFT JOIN tbUsuario ua ON ua.cdUsuario = m.CdUsuarioAuth "
    "ORDER BY p.nmProduto, CASE WHEN m.HrInicio IS NULL THEN 0 ELSE 1 END, m.HrInicio, l.nmLote");

// The receipts are filtered first, inside each part: the invoice lots and the
// final tally are then read only for them, never whole. One receipt is found
// by its key and a period with both days by the closing moment's index (the
// unary + keeps SQLite off the status index, see kFechadasNoPeriodo): a test
// with an open side's flag reaches neither and reads every closed receipt.
namespace {
enum class TEspelhoPor { Filtros, Entrada, Periodo };

QString FiltroEspelho(TEspelhoPor por)
{
    const QString nota = QStringLiteral(" AND (:pNrFiscal = '' OR e.nrNotaFiscal = :pNrFiscal)");
    switch (por) {
    case TEspelhoPor::Entrada:
        return QStringLiteral("e.cdEntrada = :pCdEntrada AND e.cdEntradaStatus = 2 AND ") +
               FiltroPeriodo(QStringLiteral("e.dtConferencia")) + nota;
    case TEspelhoPor::Periodo:
        return QStringLiteral("{{SQLITE}}+{{/SQLITE}}e.cdEntradaStatus = 2 AND ") +
               FaixaPeriodo(QStringLiteral("e.dtConferencia")) + nota;
    case TEspelhoPor::Filtros:
        break;
    }
    return QStringLiteral("e.cdEntradaStatus = 2 AND (:pCdEntrada = 0 OR e.cdEntrada = :pCdEntrada) AND ") +
           FiltroPeriodo(QStringLiteral("e.dtConferencia")) + nota;
}

QString SqlEspelho(TEspelhoPor por)
{
    return QStringLiteral(
        "SELECT x.cdEntrada AS CdEntrada, x.cdProduto AS CdProduto, p.nmProduto AS NmProduto, "
        "p.nmEndereco AS NmEndereco, x.nmLote AS NmLote, x.dtFabricacao AS DtFabricacao, "
        "x.dtVencimento AS DtVencimento, x.cdUsuario AS CdUsuario, x.nmUsuario AS NmUsuario, "
        "SUM(x.qtNotaFiscal) AS QtNotaFiscal, SUM(x.qtEntrada) AS QtEntrada, x.nmUsuarioAuth AS NmUsuarioAuth "
        "FROM (SELECT epl.cdEntrada, l.cdProduto, l.nmLote, l.dtFabricacao, l.dtVencimento, "
        "      CAST(NULL AS INTEGER) AS cdUsuario, CAST(NULL AS VARCHAR(255)) AS nmUsuario, "
        "      epl.qtNotaFiscal, 0 AS qtEntrada, '' AS nmUsuarioAuth "
        "      FROM tbEntrada e "
        "      JOIN tbEntradaProdutoLote epl ON epl.cdEntrada = e.cdEntrada "
        "      JOIN tbLote l ON l.cdProduto = epl.cdProduto AND UPPER(l.nmLote) = UPPER(epl.nmLote) "
        "      WHERE ") +
    FiltroEspelho(por) +
    QStringLiteral(
        "      AND (CAST(:pCdProduto AS BIGINT) = 0 OR epl.cdProduto = :pCdProduto) "
        "      AND NOT EXISTS (SELECT 1 FROM tbEntradaLote c "
        "                      WHERE c.cdEntrada = epl.cdEntrada AND c.cdLote = l.cdLote) "
        "      UNION ALL "
        "      SELECT el.cdEntrada, l.cdProduto, l.nmLote, l.dtFabricacao, l.dtVencimento, el.cdUsuario, "
        "      u.nmUsuario, "
        "      (SELECT SUM(epl.qtNotaFiscal) FROM tbEntradaProdutoLote epl WHERE epl.cdEntrada = el.cdEntrada "
        "       AND epl.cdProduto = l.cdProduto AND UPPER(epl.nmLote) = UPPER(l.nmLote)), "
        "      el.qtEntrada, "
        "      CASE WHEN el.CdUsuarioAuth <> 0 THEN COALESCE((SELECT ua.nmUsuario FROM tbUsuario ua "
        "      WHERE ua.cdUsuario = el.CdUsuarioAuth), '') ELSE '' END "
        "      FROM tbEntrada e "
        "      JOIN tbEntradaLote el ON el.cdEntrada = e.cdEntrada "
        "      JOIN tbLote l ON l.cdLote = el.cdLote "
        "      JOIN tbUsuario u ON u.cdUsuario = el.cdUsuario "
        "      WHERE ") +
    FiltroEspelho(por) +
    QStringLiteral(
        "      AND (CAST(:pCdProduto AS BIGINT) = 0 OR l.cdProduto = :pCdProduto)) x "
        "JOIN vwProduto p ON p.cdProduto = x.cdProduto "
        "GROUP BY x.cdEntrada, x.cdProduto, p.nmProduto, p.nmEndereco, x.nmLote, x.dtFabricacao, "
        "x.dtVencimento, x.cdUsuario, x.nmUsuario, x.nmUsuarioAuth "
        "ORDER BY x.cdEntrada, p.nmProduto, CASE WHEN x.nmUsuario IS NULL THEN 0 ELSE 1 END, "
        "x.nmUsuario, x.nmLote");
}
}  // namespace

const QString TdmEntradaConsultas::QryEspelhoEntrada = SqlEspelho(TEspelhoPor::Filtros);
const QString TdmEntradaConsultas::QryEspelhoUmaEntrada = SqlEspelho(TEspelhoPor::Entrada);
const QString TdmEntradaConsultas::QryEspelhoPeriodo = SqlEspelho(TEspelhoPor::Periodo);

const QString TdmEntradaConsultas::qryPlanilhaCegaProdutos = QStringLiteral(
    "SELECT p.cdProduto, p.nmProduto, p.Embalagem, p.Volume, p.cdFabricante, p.nmFabricante, p.nmEAN, "
    "p.cdEndereco, p.nmEndereco "
    "FROM tbEntradaProduto ep JOIN vwProduto p ON p.cdProduto = ep.cdProduto "
    "WHERE ep.cdEntrada = :pCdEntrada ORDER BY p.nmProduto, p.cdProduto");

const QString TdmEntradaConsultas::qryPlanilhaCegaLotes = QStringLiteral(
    "SELECT epl.cdProduto, epl.nmLote FROM tbEntradaProdutoLote epl "
    "WHERE epl.cdEntrada = :pCdEntrada ORDER BY epl.cdProduto, epl.nmLote");

const QString TdmEntradaConsultas::qryPlanilhaCegaEANs = QStringLiteral(
    "SELECT DISTINCT ean.cdProduto, ean.nmEAN FROM tbProdutoEAN ean "
    "WHERE ean.cdProduto IN (SELECT ep.cdProduto FROM tbEntradaProduto ep WHERE ep.cdEntrada = :pCdEntrada) "
    "ORDER BY ean.cdProduto, ean.nmEAN");

TDataPacket TdmEntradaConsultas::AcompanhamentoCheckIn(const TPeriodo& pPeriodo)
{
    return Consultar(QryAcompanhamentoCheckIn, Periodo(pPeriodo),
                     {Int("CdEntrada"), Momento("DtEntrada"), Momento("DtConferencia"), Txt("NmEntradaStatus"),
                      Dia("DtChegadaCarga"), Hora("HrChegadaCarga"), Int("QtNotaFiscal"), Int("QtEntrada"),
                      Int("QtSegregado"), Int("QtDevolvida"), Int("QtEspera"), Dia("DtConfIni"), Hora("HrConfIni"),
                      Dia("DtConfFin"), Hora("HrConfFin")});
}

namespace {
TFieldDefs CamposAcompanhar()
{
    return {Int("qtItens"), Int("qtItensConferidos"), Int("qtUnidades"), Int("qtUnidadesConferidas")};
}
}  // namespace

TDataPacket TdmEntradaConsultas::AcompanharConferencia(const QDate& pHoje)
{
    return Consultar(qryAcompanharConferencia, {{QStringLiteral("pHoje"), pHoje}},
                     TFieldDefs{Int("cdFornecedor"), Txt("nmFornecedor"), Int("qtEntradas"),
                                Int("qtEntradasConferidas")} +
                         CamposAcompanhar());
}

TDataPacket TdmEntradaConsultas::AcompanharConferenciaFornecedor(int pCodigo, const QDate& pHoje)
{
    return Consultar(qryAcompanharConferenciaFornecedor,
                     {{QStringLiteral("pHoje"), pHoje}, {QStringLiteral("pCodigo"), pCodigo}},
                     TFieldDefs{Int("cdEntrada"), Momento("dtEntrada"), Txt("nrNotaFiscal"), Int("cdEntradaTipo"),
                                Txt("nmEntradaTipo"), Int("cdEntradaStatus"), Txt("nmEntradaStatus")} +
                         CamposAcompanhar());
}

TDataPacket TdmEntradaConsultas::AcompanharConferenciaPedido(int pCodigo)
{
    return Consultar(qryAcompanharConferenciaPedido, {{QStringLiteral("pCodigo"), pCodigo}},
                     {Big("cdProduto"), Txt("nmProduto"), Int("qtUnidades"), Int("qtUnidadesConferidas")});
}

TDataPacket TdmEntradaConsultas::EntradaDetalhe(int pCdEntrada, const TPeriodo& pFechamento, const QString& pNrFiscal)
{
    return Consultar(QryEntradaDetalhe,
                     Unir(Periodo(pFechamento), {{QStringLiteral("pCdEntrada"), pCdEntrada},
                                                 {QStringLiteral("pNrFiscal"), Texto(pNrFiscal)}}),
                     {Int("CdEntrada"), Txt("nmEntradaTipo"), Int("cdFornecedor"), Txt("nmFornecedor"),
                      Momento("DtEntrada"), Momento("dtConferencia"), Txt("nrNotaFiscal"), Int("QtFiscal"),
                      Int("QtEntra"), Int("QtSegr"), Int("QtDevol"), Dia("IniConf"), Dia("FimConf")});
}

TDataPacket TdmEntradaConsultas::EntradaDetalheLotes(int pCdEntrada)
{
    return Consultar(QryEntradaDetalheLotes, {{QStringLiteral("pCdEntrada"), pCdEntrada}},
                     {Int("cdLote"), Big("CdProduto"), Txt("NmProduto"), Txt("NmEndereco"), Txt("NmLote"),
                      Int("qtEntrada"), Int("QtDevolvida"), Int("QtSegregada"), Int("cdUsuario"), Txt("NmUsuario"),
                      Dia("DtConfIni"), Hora("HrInicio"), Dia("DtConfFin"), Hora("HrFinal"), Int("CdUsuarioAuth"),
                      Txt("UsuarioAuth")});
}

TDataPacket TdmEntradaConsultas::EspelhoEntrada(qint64 pCdProduto, int pCdEntrada, const TPeriodo& pFechamento,
                                                const QString& pNrFiscal)
{
    const QString& sql = pCdEntrada != 0 ? QryEspelhoUmaEntrada
                         : pFechamento.Inicio.isValid() && pFechamento.Fim.isValid() ? QryEspelhoPeriodo
                                                                                      : QryEspelhoEntrada;
    return Consultar(sql,
                     Unir(Periodo(pFechamento), {{QStringLiteral("pCdEntrada"), pCdEntrada},
                                                 {QStringLiteral("pCdProduto"), pCdProduto},
                                                 {QStringLiteral("pNrFiscal"), Texto(pNrFiscal)}}),
                     {Int("CdEntrada"), Big("CdProduto"), Txt("NmProduto"), Txt("NmEndereco"), Txt("NmLote"),
                      Dia("DtFabricacao"), Dia("DtVencimento"), Int("CdUsuario"), Txt("NmUsuario"),
                      Int("QtNotaFiscal"), Int("QtEntrada"), Txt("NmUsuarioAuth")});
}

TDataPacket TdmEntradaConsultas::PlanilhaCegaProdutos(int pCdEntrada)
{
    return Consultar(qryPlanilhaCegaProdutos, {{QStringLiteral("pCdEntrada"), pCdEntrada}},
                     {Big("cdProduto"), Txt("nmProduto"), Int("Embalagem"), Int("Volume"), Int("cdFabricante"),
                      Txt("nmFabricante"), Txt("nmEAN"), Int("cdEndereco"), Txt("nmEndereco")});
}

TDataPacket TdmEntradaConsultas::PlanilhaCegaLotes(int pCdEntrada)
{
    return Consultar(qryPlanilhaCegaLotes, {{QStringLiteral("pCdEntrada"), pCdEntrada}},
                     {Big("cdProduto"), Txt("nmLote")});
}

TDataPacket TdmEntradaConsultas::PlanilhaCegaEANs(int pCdEntrada)
{
    return Consultar(qryPlanilhaCegaEANs, {{QStringLiteral("pCdEntrada"), pCdEntrada}},
                     {Big("cdProduto"), Txt("nmEAN")});
}

// ---- Check-in dashboard family --------------------------------------------------

namespace {
// %1 the test of the closing moment e.dtConferencia.
QString SqlDshEntrada01(const QString& fechamento)
{
    return QStringLiteral("SELECT SUM(ep.qtNotaFiscal) AS QtNotaFiscal, SUM(ep.qtEntrada) AS QtEntrada, "
                          "SUM(ep.qtSegregada) AS QtSegregado, SUM(ep.qtDevolvida) AS QtDevolvida, "
                          "(SELECT SUM(esp.qtLote) FROM tbEstoqueEspera esp WHERE esp.cdLote IN "
                          " (SELECT el.cdLote FROM tbEntradaLote el JOIN tbEntrada e ON e.cdEntrada = el.cdEntrada "
                          "  WHERE (:pCdEntrada = 0 OR e.cdEntrada = :pCdEntrada) AND %1)) AS QtEspera "
                          "FROM tbEntradaProduto ep JOIN tbEntrada e ON e.cdEntrada = ep.cdEntrada "
                          "WHERE (:pCdEntrada = 0 OR e.cdEntrada = :pCdEntrada) AND %1")
        .arg(fechamento);
}
}  // namespace

const QString TdmEntradaConsultas::qryDshEntrada01 = SqlDshEntrada01(FiltroPeriodo(QStringLiteral("e.dtConferencia")));
// With both days given only closed receipts pass: a plain range, which the
// index on the closing moment serves however long the history.
const QString TdmEntradaConsultas::qryDshEntrada01Periodo =
    SqlDshEntrada01(FaixaPeriodo(QStringLiteral("e.dtConferencia")));

// A closed receipt (or every receipt, code 0) reads the final tally; an
// unclosed one its working tally.
namespace {
// %1 the test of the final tally's count days (el), %2 of the working tally's (ec).
QString SqlDhsEntrPorUsuario(const QString& final, const QString& trabalho)
{
    return QStringLiteral("SELECT c.cdUsuario AS CdUsuario, u.nmUsuario AS NmUsuario, c.Entrada "
                          "FROM (SELECT t.cdUsuario, SUM(t.qtEntrada) AS Entrada "
                          "FROM (SELECT el.cdUsuario, el.qtEntrada FROM tbEntradaLote el "
                          "      WHERE (:pCdEntrada = 0 OR (el.cdEntrada = :pCdEntrada AND EXISTS (SELECT 1 FROM tbEntrada e "
                          "             WHERE e.cdEntrada = el.cdEntrada AND e.cdEntradaStatus = 2))) AND %1 "
                          "      UNION ALL "
                          "      SELECT ec.cdUsuario, ec.qtEntrada FROM tbEntradaConferenciaLote ec "
                          "      WHERE :pCdEntrada <> 0 AND ec.cdEntrada = :pCdEntrada AND NOT EXISTS (SELECT 1 FROM tbEntrada e "
                          "            WHERE e.cdEntrada = ec.cdEntrada AND e.cdEntradaStatus = 2) AND %2) t "
                          "GROUP BY t.cdUsuario) c "
                          "LEFT JOIN tbUsuario u ON u.cdUsuario = c.cdUsuario "
                          "ORDER BY u.nmUsuario, c.cdUsuario")
        .arg(final, trabalho);
}
}  // namespace

const QString TdmEntradaConsultas::qryDhsEntrPorUsuario = SqlDhsEntrPorUsuario(
    QStringLiteral("(:pSemDtIni = 1 OR el.DtConfIni >= :pDtIni) AND (:pSemDtFim = 1 OR el.DtConfFin < :pDtFim)"),
    FiltroPeriodo(QStringLiteral("ec.DtConfIni")));
// With both days given the tests are plain ranges, which the index on the count start serves.
const QString TdmEntradaConsultas::qryDhsEntrPorUsuarioPeriodo =
    SqlDhsEntrPorUsuario(QStringLiteral("el.DtConfIni >= :pDtIni AND el.DtConfFin < :pDtFim"),
                         QStringLiteral("ec.DtConfIni >= :pDtIni AND ec.DtConfIni < :pDtFim"));

namespace {
QString SqlDhsEntradaAnual(bool fechamento)
{
    return QStringLiteral("SELECT e.cdEntrada, e.dtConferencia, SUM(el.qtEntrada) AS QtEntrada FROM ") +
           ReceitasEFinal(QStringLiteral("tbEntradaLote"), QStringLiteral("el"), fechamento) +
           QStringLiteral(" GROUP BY e.cdEntrada, e.dtConferencia ORDER BY e.dtConferencia");
}

bool ComFechamento(const TdmEntradaConsultas::TFiltroPainel& f)
{
    return f.FechamentoIni.isValid() && f.FechamentoFim.isValid();
}
}  // namespace

const QString TdmEntradaConsultas::qryDhsEntradaAnual = SqlDhsEntradaAnual(false);
const QString TdmEntradaConsultas::qryDhsEntradaAnualFechamento = SqlDhsEntradaAnual(true);

const QString TdmEntradaConsultas::qryDhsEntradaMesSetor =
    SqlMesSetor(QStringLiteral("tbEntradaLote"), QStringLiteral("qtEntrada"));
const QString TdmEntradaConsultas::qryDhsSegregadoMesSetor =
    SqlMesSetor(QStringLiteral("tbEntradaSegregado"), QStringLiteral("qtSegregada"));
const QString TdmEntradaConsultas::qryDhsDevolucaoMesSetor =
    SqlMesSetor(QStringLiteral("tbEntradaDevolucao"), QStringLiteral("qtDevolvida"));
const QString TdmEntradaConsultas::qryDhsEntradaMesSetorFechamento =
    SqlMesSetor(QStringLiteral("tbEntradaLote"), QStringLiteral("qtEntrada"), true);
const QString TdmEntradaConsultas::qryDhsSegregadoMesSetorFechamento =
    SqlMesSetor(QStringLiteral("tbEntradaSegregado"), QStringLiteral("qtSegregada"), true);
const QString TdmEntradaConsultas::qryDhsDevolucaoMesSetorFechamento =
    SqlMesSetor(QStringLiteral("tbEntradaDevolucao"), QStringLiteral("qtDevolvida"), true);

const QString TdmEntradaConsultas::qryDhsEntrPorSetor = QStringLiteral(
    "SELECT p.nmEnderecoSetor AS NmEnderecoSetor, SUM(el.qtEntrada) AS QtEntra "
    "FROM (SELECT t.cdLote, SUM(t.qtEntrada) AS qtEntrada "
    "      FROM tbEntradaLote t "
    "      JOIN tbEntrada e ON e.cdEntrada = t.cdEntrada "
    "      WHERE ") + QLatin1String(kFechadasNoPeriodo) + QStringLiteral(" "
    "      GROUP BY t.cdLote) el "
    "JOIN tbLote l ON l.cdLote = el.cdLote "
    "JOIN vwProduto p ON p.cdProduto = l.cdProduto "
    "GROUP BY p.cdEnderecoSetor, p.nmEnderecoSetor "
    "ORDER BY p.cdEnderecoSetor, p.nmEnderecoSetor");

TDataPacket TdmEntradaConsultas::DshEntrada01(int pCdEntrada, const TPeriodo& pFechamento)
{
    const bool periodo = pFechamento.Inicio.isValid() && pFechamento.Fim.isValid();
    return Consultar(periodo ? qryDshEntrada01Periodo : qryDshEntrada01,
                     Unir(Periodo(pFechamento), {{QStringLiteral("pCdEntrada"), pCdEntrada}}),
                     {Int("QtNotaFiscal"), Int("QtEntrada"), Int("QtSegregado"), Int("QtDevolvida"), Int("QtEspera")});
}

TDataPacket TdmEntradaConsultas::DhsEntrPorUsuario(int pCdEntrada, const TPeriodo& pConferencia)
{
    const bool periodo = pConferencia.Inicio.isValid() && pConferencia.Fim.isValid();
    return Consultar(periodo ? qryDhsEntrPorUsuarioPeriodo : qryDhsEntrPorUsuario,
                     Unir(Periodo(pConferencia), {{QStringLiteral("pCdEntrada"), pCdEntrada}}),
                     {Int("CdUsuario"), Txt("NmUsuario"), Int("Entrada")});
}

TDataPacket TdmEntradaConsultas::DhsEntradaAnual(const TFiltroPainel& pFiltro)
{
    return Consultar(ComFechamento(pFiltro) ? qryDhsEntradaAnualFechamento : qryDhsEntradaAnual, ParamsPainel(pFiltro),
                     {Int("cdEntrada"), Momento("dtConferencia"), Int("QtEntrada")});
}

TDataPacket TdmEntradaConsultas::DhsEntradaMesSetor(const TFiltroPainel& pFiltro)
{
    return Consultar(ComFechamento(pFiltro) ? qryDhsEntradaMesSetorFechamento : qryDhsEntradaMesSetor, ParamsPainel(pFiltro), {Txt("nmEnderecoSetor"), Int("QtEntrada")});
}

TDataPacket TdmEntradaConsultas::DhsSegregadoMesSetor(const TFiltroPainel& pFiltro)
{
    return Consultar(ComFechamento(pFiltro) ? qryDhsSegregadoMesSetorFechamento : qryDhsSegregadoMesSetor, ParamsPainel(pFiltro), {Txt("nmEnderecoSetor"), Int("QtSegregada")});
}

TDataPacket TdmEntradaConsultas::DhsDevolucaoMesSetor(const TFiltroPainel& pFiltro)
{
    return Consultar(ComFechamento(pFiltro) ? qryDhsDevolucaoMesSetorFechamento : qryDhsDevolucaoMesSetor, ParamsPainel(pFiltro), {Txt("nmEnderecoSetor"), Int("QtDevolvida")});
}

TDataPacket TdmEntradaConsultas::DhsEntrPorSetor(const QDate& pIni, const QDate& pFim)
{
    return Consultar(qryDhsEntrPorSetor, {{QStringLiteral("pDtIni"), pIni}, {QStringLiteral("pDtFim"), pFim}},
                     {Txt("NmEnderecoSetor"), Int("QtEntra")});
}

// ---- Analytical reports -----------------------------------------------------------

// Per receipt: its units and boxes (each line's boxes rounded up on its own).
// The receipts are found first and their lines then read by key (CROSS JOIN
// keeps that order on SQLite): with sampled statistics SQLite would start
// from the products and walk every product line of the history. The unary +
// keeps the closed receipts on the closing moment's index (see
// kFechadasNoPeriodo).
const QString TdmEntradaConsultas::qryRelatorioEficiencia =
    QStringLiteral("SELECT e.cdEntrada, e.dtEntrada, CASE WHEN e.cdEntradaStatus = 2 THEN e.dtConferencia END AS dtConferencia, "
                   "SUM(ep.qtNotaFiscal) AS qtUnidades, SUM(") +
    Caixas(QStringLiteral("ep.qtNotaFiscal"), QStringLiteral("p.Embalagem")) +
    QStringLiteral(") AS qtCaixas "
                   "FROM tbEntrada e "
                   "CROSS JOIN tbEntradaProduto ep "
                   "CROSS JOIN tbProduto p "
                   "WHERE ep.cdEntrada = e.cdEntrada AND p.cdProduto = ep.cdProduto "
                   "AND ((e.cdEntradaStatus = 1 AND e.dtEntrada < :pDtFim) "
                   "OR ({{SQLITE}}+{{/SQLITE}}e.cdEntradaStatus = 2 AND e.dtConferencia >= :pDtIni AND e.dtConferencia < :pDtFim)) "
                   "GROUP BY e.cdEntrada, e.dtEntrada, e.cdEntradaStatus, e.dtConferencia "
                   "ORDER BY e.cdEntrada");

namespace {
// Receipts that entered or were closed in the period with their units and,
// when asked, whole boxes (each line's own; without them the product lines
// are not joined to the products at all). The receipts first, their lines by
// key, as in the daily efficiency.
QString SqlEficienciaPeriodo(bool caixas)
{
    return QStringLiteral("SELECT e.cdEntrada, e.dtEntrada, CASE WHEN e.cdEntradaStatus = 2 THEN e.dtConferencia END "
                          "AS dtConferencia, SUM(ep.qtNotaFiscal) AS qtUnidades, %1 AS qtCaixas "
                          "FROM tbEntrada e "
                          "CROSS JOIN tbEntradaProduto ep %2"
                          "WHERE ep.cdEntrada = e.cdEntrada%3 AND ((e.dtEntrada >= :pDtIni AND e.dtEntrada < :pDtFim) "
                          "OR ({{SQLITE}}+{{/SQLITE}}e.cdEntradaStatus = 2 AND e.dtConferencia >= :pDtIni "
                          "AND e.dtConferencia < :pDtFim)) "
                          "GROUP BY e.cdEntrada, e.dtEntrada, e.cdEntradaStatus, e.dtConferencia "
                          "ORDER BY e.cdEntrada")
        .arg(caixas ? QStringLiteral("SUM(CASE WHEN p.Embalagem > 0 THEN ep.qtNotaFiscal / p.Embalagem ELSE 0 END)")
                    : QStringLiteral("0"),
             caixas ? QStringLiteral("CROSS JOIN tbProduto p ") : QString(),
             caixas ? QStringLiteral(" AND p.cdProduto = ep.cdProduto") : QString());
}
}  // namespace

const QString TdmEntradaConsultas::qryRelatorioEficienciaPeriodo = SqlEficienciaPeriodo(true);
const QString TdmEntradaConsultas::qryRelatorioEficienciaPeriodoUnidades = SqlEficienciaPeriodo(false);

// Summed per receipt by codes first; the receipt's names are then looked up
// once per row of the report, not once per product line.
const QString TdmEntradaConsultas::qryRelatorioProdutividadeGeral =
    QStringLiteral("SELECT e.dtConferencia, e.cdEntrada, e.nrNotaFiscal, t.nmEntradaTipo, f.nmFornecedor, "
                   "1 AS qtNotas, s.qtItens, s.qtUnidades, s.qtEntrada, s.qtSegregada, s.qtDevolvida, s.qtVolumes "
                   "FROM (SELECT ep.cdEntrada, COUNT(*) AS qtItens, SUM(ep.qtNotaFiscal) AS qtUnidades, "
                   "      SUM(COALESCE(ep.qtEntrada, 0)) AS qtEntrada, SUM(COALESCE(ep.qtSegregada, 0)) AS qtSegregada, "
                   "      SUM(COALESCE(ep.qtDevolvida, 0)) AS qtDevolvida, SUM(") +
    Caixas(QStringLiteral("ep.qtNotaFiscal"), QStringLiteral("p.Embalagem")) +
    QStringLiteral(") AS qtVolumes "
                   "      FROM tbEntrada e "
                   "      JOIN tbEntradaProduto ep ON ep.cdEntrada = e.cdEntrada "
                   "      JOIN tbProduto p ON p.cdProduto = ep.cdProduto "
                   "      WHERE ") + QLatin1String(kFechadasNoPeriodo) + QStringLiteral(" "
                   "      GROUP BY ep.cdEntrada) s "
                   "JOIN tbEntrada e ON e.cdEntrada = s.cdEntrada "
                   "JOIN tbEntradaTipo t ON t.cdEntradaTipo = e.cdEntradaTipo "
                   "JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor "
                   "ORDER BY e.dtConferencia, e.cdEntrada");

// Summed per receipt, user and product first, by codes; the names are then
// looked up once per row of the report, not once per tally row.
const QString TdmEntradaConsultas::qryRelatorioProdutividadeIndividual =
    QStringLiteral("SELECT e.dtConferencia, e.cdEntrada, e.nrNotaFiscal, tp.nmEntradaTipo, f.nmFornecedor, "
                   "u.nmUsuario, p.cdProduto, p.nmProduto, ") +
    Caixas(QStringLiteral("t.qtUnidades"), QStringLiteral("p.Embalagem")) +
    QStringLiteral(" AS qtVolumes, t.qtUnidades, t.qtEntrada, t.qtSegregada, t.qtDevolvida "
                   "FROM (SELECT m.cdEntrada, m.cdUsuario, l.cdProduto, "
                   "      SUM(m.qtEntrada + m.qtSegregada + m.qtDevolvida) AS qtUnidades, "
                   "      SUM(m.qtEntrada) AS qtEntrada, SUM(m.qtSegregada) AS qtSegregada, "
                   "      SUM(m.qtDevolvida) AS qtDevolvida "
                   "      FROM ") +
    TallyFinalDe(QLatin1String(kFechadasNoPeriodo)) +
    QStringLiteral(" m JOIN tbLote l ON l.cdLote = m.cdLote "
                   "      GROUP BY m.cdEntrada, m.cdUsuario, l.cdProduto) t "
                   "JOIN tbEntrada e ON e.cdEntrada = t.cdEntrada "
                   "JOIN tbEntradaTipo tp ON tp.cdEntradaTipo = e.cdEntradaTipo "
                   "JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor "
                   "JOIN tbProduto p ON p.cdProduto = t.cdProduto "
                   "LEFT JOIN tbUsuario u ON u.cdUsuario = t.cdUsuario "
                   "ORDER BY e.dtConferencia, e.cdEntrada, u.nmUsuario, p.nmProduto");

const QString TdmEntradaConsultas::qryRelatorioProdutividadeIndividualPeriodo =
    QStringLiteral("SELECT e.cdEntrada, e.dtConferencia, "
                   "SUM(m.qtEntrada + m.qtSegregada + m.qtDevolvida) AS qtConferida FROM ") +
    TallyFinalDe(QLatin1String(kFechadasNoPeriodo)) +
    QStringLiteral(" m JOIN tbEntrada e ON e.cdEntrada = m.cdEntrada "
                   "WHERE m.cdUsuario = :pCdUsuario AND e.cdEntradaStatus = 2 "
                   "AND e.dtConferencia >= :pDtIni AND e.dtConferencia < :pDtFim "
                   "GROUP BY e.cdEntrada, e.dtConferencia ORDER BY e.dtConferencia");

// Each product line meets only the lots of its own product in its receipt.
// The lot sums are read only for the period's receipts, and for one product
// only for that product's lots in the receipts that invoice it: from its
// invoice lines, their receipts, then each receipt's rows by key (CROSS JOIN
// keeps that order on SQLite, which otherwise read every tally row of the
// product's lots in the whole history, or every segregated and returned row
// of the period).
namespace {
QString TallyFinalDoProduto(const QString& filtroEntrada)
{
    QStringList partes;
    for (const auto& [tabela, colunas] :
         {std::pair{"tbEntradaLote", "x.qtEntrada, 0 AS qtSegregada, 0 AS qtDevolvida"},
          std::pair{"tbEntradaSegregado", "0, x.qtSegregada, 0"}, std::pair{"tbEntradaDevolucao", "0, 0, x.qtDevolvida"}})
        partes << QStringLiteral("SELECT x.cdEntrada, x.cdLote, x.cdUsuario, %2 FROM tbEntradaProduto bp "
                                 "CROSS JOIN tbEntrada e CROSS JOIN %1 x CROSS JOIN tbLote lp "
                                 "WHERE bp.cdProduto = :pCdProduto AND e.cdEntrada = bp.cdEntrada AND %3 "
                                 "AND x.cdEntrada = e.cdEntrada AND lp.cdLote = x.cdLote AND lp.cdProduto = :pCdProduto")
                      .arg(QLatin1String(tabela), QLatin1String(colunas), filtroEntrada);
    return u'(' + partes.join(QStringLiteral(" UNION ALL ")) + u')';
}

QString SqlEntradaPorProduto(bool umProduto)
{
    const QString recebidas = FaixaPeriodo(QStringLiteral("e.dtEntrada"));
    return QStringLiteral("SELECT e.cdEntrada, e.dtEntrada, t.nmEntradaTipo, s.nmEntradaStatus, e.nrNotaFiscal, "
                          "ep.cdProduto, p.nmProduto, f.nmFornecedor, ep.qtNotaFiscal, "
                          "lt.nmLote, lt.qtEntrada, lt.qtSegregada, lt.qtDevolvida "
                          "FROM tbEntradaProduto ep "
                          "JOIN tbEntrada e ON e.cdEntrada = ep.cdEntrada "
                          "JOIN tbEntradaTipo t ON t.cdEntradaTipo = e.cdEntradaTipo "
                          "JOIN tbEntradaStatus s ON s.cdEntradaStatus = e.cdEntradaStatus "
                          "JOIN tbProduto p ON p.cdProduto = ep.cdProduto "
                          "JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor "
                          "LEFT JOIN (SELECT m.cdEntrada, l.cdProduto, l.nmLote, SUM(m.qtEntrada) AS qtEntrada, "
                          "           SUM(m.qtSegregada) AS qtSegregada, SUM(m.qtDevolvida) AS qtDevolvida "
                          "           FROM ") +
           (umProduto ? TallyFinalDoProduto(recebidas) : TallyFinalDe(recebidas)) +
           QStringLiteral(" m JOIN tbLote l ON l.cdLote = m.cdLote "
                          "           WHERE CAST(m.cdLote AS VARCHAR(20)) LIKE :pCdLote ESCAPE '\\' "
                          "           GROUP BY m.cdEntrada, l.cdLote, l.cdProduto, l.nmLote "
                          "           HAVING SUM(m.qtEntrada) > 0 OR SUM(m.qtSegregada) > 0 OR SUM(m.qtDevolvida) > 0) lt "
                          "       ON lt.cdEntrada = ep.cdEntrada AND lt.cdProduto = ep.cdProduto WHERE ") +
           (umProduto ? QStringLiteral("ep.cdProduto = :pCdProduto") : QStringLiteral("1 = 1")) +
           QStringLiteral(" AND ") + recebidas +
           QStringLiteral(" ORDER BY ep.cdProduto, e.dtEntrada, e.cdEntrada, lt.nmLote");
}
}  // namespace

const QString TdmEntradaConsultas::qryRelatorioEntradaPorProduto = SqlEntradaPorProduto(false);
const QString TdmEntradaConsultas::qryRelatorioEntradaPorProdutoUm = SqlEntradaPorProduto(true);

namespace {
// The receipts that pass the filters, each with the divergent products the
// closing kept for it (LotesDivergentes), or, for a receipt marked pending
// since (its lots changed after it closed), compared from its rows: the
// invoiced quantities and, negated, everything tallied (counted, segregated
// and returned) summed per product and lot name ignoring letter case, a lot
// whose sum is not zero being divergent. Gives the receipts the view
// vwEntradaLotesDivergentes gives. The receipts are found from the kept
// products and the pending marks, a few rows each, and only those are read
// and filtered: the closed receipts without a divergent lot, most of them,
// are never visited. umaEntrada: a further test on the code of the kept and
// pending receipts (%1 stands for the column). On SQLite the unary + keeps
// the status, which nearly every receipt shares, off the status index: without
// statistics SQLite would otherwise walk every closed receipt to find the few.
QString SqlLotesDivergentes(const QString& umaEntrada)
{
    const QString produto = QStringLiteral("CAST(%1.cdProduto AS VARCHAR(20)) LIKE :pCdProduto ESCAPE '\\'");
    return QStringLiteral(
               "SELECT e.cdEntrada, e.dtEntrada, e.nrNotaFiscal, e.dtNotaFiscal, t.nmEntradaTipo, "
               "COALESCE(f.nmFornecedor, '') AS nmFornecedor FROM tbEntrada e "
               "JOIN tbEntradaTipo t ON t.cdEntradaTipo = e.cdEntradaTipo "
               "LEFT JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor "
               "WHERE e.cdEntrada IN (SELECT d.cdEntrada FROM tbEntradaLoteDivergente d "
               "      JOIN tbProduto p ON p.cdProduto = d.cdProduto WHERE %3%4 "
               "      AND NOT EXISTS (SELECT 1 FROM tbEntradaLoteDivergentePendente x WHERE x.cdEntrada = d.cdEntrada) "
               "      UNION SELECT x.cdEntrada FROM tbEntradaLoteDivergentePendente x WHERE %5EXISTS (SELECT 1 "
               "      FROM (%1) k WHERE %2 GROUP BY k.cdProduto, k.chLote "
               "      HAVING SUM(k.qt) <> 0 AND EXISTS (SELECT 1 FROM tbProduto p WHERE p.cdProduto = k.cdProduto))) "
               "AND {{SQLITE}}+{{/SQLITE}}e.cdEntradaStatus = 2 "
               "AND CAST(e.cdEntrada AS VARCHAR(20)) LIKE :pCdEntrada ESCAPE '\\' "
               "AND (:pSemDtEntrada = 1 OR (e.dtEntrada >= :pDtEntrada AND e.dtEntrada < :pDtEntradaFim)) "
               "AND COALESCE(e.nrNotaFiscal, '') LIKE :pNrNotaFiscal ESCAPE '\\' "
               "AND (:pSemDtNotaFiscal = 1 OR e.dtNotaFiscal = :pDtNotaFiscal) "
               "AND CAST(e.cdEntradaTipo AS VARCHAR(20)) LIKE :pCdEntradaTipo ESCAPE '\\' "
               "AND CAST(e.cdFornecedor AS VARCHAR(20)) LIKE :pCdFornecedor ESCAPE '\\' "
               "ORDER BY e.cdEntrada")
        .arg(LotesDivergentes::SqlLinhas(QStringLiteral("= x.cdEntrada")), produto.arg(QStringLiteral("k")),
             produto.arg(QStringLiteral("d")),
             umaEntrada.isEmpty() ? QString() : QStringLiteral(" AND ") + umaEntrada.arg(QStringLiteral("d.cdEntrada")),
             umaEntrada.isEmpty() ? QString() : umaEntrada.arg(QStringLiteral("x.cdEntrada")) + QStringLiteral(" AND "));
}

// A code typed without wildcards is one receipt: the code itself reaches the
// statement, which then reads that receipt's rows alone (the pattern still
// decides, as a typed "007" is no receipt 7).
bool CodigoSemCuringa(const QString& padrao)
{
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,18}$"));
    return numero.match(padrao).hasMatch();
}
}  // namespace

const QString TdmEntradaConsultas::qryRelatorioLotesDivergentes = SqlLotesDivergentes(QString());
const QString TdmEntradaConsultas::qryRelatorioLotesDivergentesEntrada =
    SqlLotesDivergentes(QStringLiteral("%1 = :pCdEntradaNumero"));

const QString TdmEntradaConsultas::qryRelatorioLotesDivergentesProdutos = QStringLiteral(
    "SELECT DISTINCT v.cdProduto, v.nmProduto, v.nmEndereco FROM vwEntradaLotesDivergentes v "
    "WHERE v.cdEntrada = :pCdEntrada ORDER BY v.nmProduto, v.cdProduto");

const QString TdmEntradaConsultas::qryRelatorioLotesDivergentesLotes = QStringLiteral(
    "SELECT DISTINCT v.cdProduto, v.nmLote, v.qtNotaFiscal, v.qtRecebida FROM vwEntradaLotesDivergentes v "
    "WHERE v.cdEntrada = :pCdEntrada ORDER BY v.cdProduto, v.nmLote");

const QString TdmEntradaConsultas::qryRelatorioValidadeMinima = QStringLiteral(
    "SELECT e.cdEntrada, e.dtEntrada, t.nmEntradaTipo, e.nrNotaFiscal, f.nmFornecedor, l.cdProduto, p.nmProduto, "
    "l.nmLote, vm.dtVencimento, vm.dtValidadeMinima, uc.nmUsuario AS Conferente, ur.nmUsuario AS Responsavel "
    "FROM tbEntradaLoteValidadeMinima vm "
    "JOIN tbEntrada e ON e.cdEntrada = vm.cdEntrada "
    "JOIN tbEntradaTipo t ON t.cdEntradaTipo = e.cdEntradaTipo "
    "JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor "
    "JOIN tbLote l ON l.cdLote = vm.cdLote "
    "JOIN tbProduto p ON p.cdProduto = l.cdProduto "
    "LEFT JOIN tbUsuario ur ON ur.cdUsuario = vm.cdUsuario "
    "LEFT JOIN tbEntradaLote el ON el.cdEntrada = vm.cdEntrada AND el.cdLote = vm.cdLote "
    "LEFT JOIN tbUsuario uc ON uc.cdUsuario = el.cdUsuario "
    "WHERE e.cdEntradaStatus = 2 AND e.dtEntrada >= :pDtIni AND e.dtEntrada < :pDtFim "
    "AND CAST(e.cdEntrada AS VARCHAR(20)) LIKE :pCdEntrada ESCAPE '\\' "
    "AND CAST(e.cdEntradaTipo AS VARCHAR(20)) LIKE :pCdEntradaTipo ESCAPE '\\' "
    "AND COALESCE(e.nrNotaFiscal, '') LIKE :pNrNotaFiscal ESCAPE '\\' "
    "AND CAST(e.cdFornecedor AS VARCHAR(20)) LIKE :pCdFornecedor ESCAPE '\\' "
    "AND CAST(l.cdProduto AS VARCHAR(20)) LIKE :pCdProduto ESCAPE '\\' "
    "ORDER BY e.cdEntrada, p.nmProduto, l.nmLote, uc.nmUsuario");

// The long form of the check-in performance; the sectors become columns in C++.
namespace {
QString SqlDesempenho(const QString& filtroPeriodo)
{
    // Summed per user and picking address first, read from the tally rows of
    // the period (CROSS JOIN keeps them first on SQLite, which would otherwise
    // walk every closed receipt); the address's sector is then looked up once
    // per pair. A product without a picking address falls in sector 0 "".
    return QStringLiteral("SELECT g.cdUsuario AS CdUsuario, u.nmUsuario AS NmUsuario, "
                          "COALESCE(ende.cdEnderecoSetor, 0) AS CdEnderecoSetor, "
                          "COALESCE(setr.nmEnderecoSetor, '') AS NmEnderecoSetor, SUM(g.qtEntrada) AS QtEntrada "
                          "FROM (SELECT el.cdUsuario, prd.cdEndereco, SUM(el.qtEntrada) AS qtEntrada "
                          "      FROM tbEntradaLote el "
                          "      CROSS JOIN tbEntrada e "
                          "      CROSS JOIN tbLote l "
                          "      CROSS JOIN tbProduto prd "
                          "      WHERE e.cdEntrada = el.cdEntrada AND l.cdLote = el.cdLote "
                          "      AND prd.cdProduto = l.cdProduto AND e.cdEntradaStatus = 2 AND %1 "
                          "      GROUP BY el.cdUsuario, prd.cdEndereco) g "
                          "LEFT JOIN tbEndereco ende ON ende.cdEndereco = g.cdEndereco "
                          "LEFT JOIN tbEnderecoSetor setr ON setr.cdEnderecoSetor = ende.cdEnderecoSetor "
                          "LEFT JOIN tbUsuario u ON u.cdUsuario = g.cdUsuario "
                          "GROUP BY g.cdUsuario, u.nmUsuario, COALESCE(ende.cdEnderecoSetor, 0), "
                          "COALESCE(setr.nmEnderecoSetor, '') "
                          "ORDER BY u.nmUsuario, g.cdUsuario, COALESCE(ende.cdEnderecoSetor, 0)")
        .arg(filtroPeriodo);
}
}  // namespace

const QString TdmEntradaConsultas::QryDesempenhoCheckIn = SqlDesempenho(
    QStringLiteral("(:pSemDtIni = 1 OR el.DtConfIni >= :pDtIni) AND (:pSemDtFim = 1 OR el.DtConfFin < :pDtFim)"));
// With both days given the test is a plain range, which the index on the count start serves.
const QString TdmEntradaConsultas::QryDesempenhoCheckInPeriodo =
    SqlDesempenho(QStringLiteral("el.DtConfIni >= :pDtIni AND el.DtConfFin < :pDtFim"));

const QString& TdmEntradaConsultas::SqlDesempenhoCheckIn(const TPeriodo& pPeriodo)
{
    return pPeriodo.Inicio.isValid() && pPeriodo.Fim.isValid() ? QryDesempenhoCheckInPeriodo : QryDesempenhoCheckIn;
}

namespace {
TParams Limites(const TPeriodo& p)
{
    return {{QStringLiteral("pDtIni"), p.Inicio}, {QStringLiteral("pDtFim"), p.Fim.addDays(1)}};
}
}  // namespace

TDataPacket TdmEntradaConsultas::RelatorioEficiencia(const TPeriodo& pPeriodo)
{
    return Consultar(qryRelatorioEficiencia, Limites(pPeriodo),
                     {Int("cdEntrada"), Momento("dtEntrada"), Momento("dtConferencia"), Big("qtUnidades"),
                      Big("qtCaixas")});
}

TDataPacket TdmEntradaConsultas::RelatorioEficienciaPeriodo(const TPeriodo& pPeriodo, bool pCaixas)
{
    return Consultar(pCaixas ? qryRelatorioEficienciaPeriodo : qryRelatorioEficienciaPeriodoUnidades, Limites(pPeriodo),
                     {Int("cdEntrada"), Momento("dtEntrada"), Momento("dtConferencia"), Int("qtUnidades"),
                      Int("qtCaixas")});
}

TDataPacket TdmEntradaConsultas::RelatorioProdutividadeGeral(const TPeriodo& pPeriodo)
{
    return Consultar(qryRelatorioProdutividadeGeral, Limites(pPeriodo),
                     {Momento("dtConferencia"), Int("cdEntrada"), Txt("nrNotaFiscal"), Txt("nmEntradaTipo"),
                      Txt("nmFornecedor"), Int("qtNotas"), Int("qtItens"), Int("qtUnidades"), Int("qtEntrada"),
                      Int("qtSegregada"), Int("qtDevolvida"), Int("qtVolumes")});
}

TDataPacket TdmEntradaConsultas::RelatorioProdutividadeIndividual(const TPeriodo& pPeriodo)
{
    return Consultar(qryRelatorioProdutividadeIndividual, Limites(pPeriodo),
                     {Momento("dtConferencia"), Int("cdEntrada"), Txt("nrNotaFiscal"), Txt("nmEntradaTipo"),
                      Txt("nmFornecedor"), Txt("nmUsuario"), Big("cdProduto"), Txt("nmProduto"), Int("qtVolumes"),
                      Int("qtUnidades"), Int("qtEntrada"), Int("qtSegregada"), Int("qtDevolvida")});
}

TDataPacket TdmEntradaConsultas::RelatorioProdutividadeIndividualPeriodo(const TPeriodo& pPeriodo, int pCdUsuario)
{
    return Consultar(qryRelatorioProdutividadeIndividualPeriodo,
                     Unir(Limites(pPeriodo), {{QStringLiteral("pCdUsuario"), pCdUsuario}}),
                     {Int("cdEntrada"), Momento("dtConferencia"), Int("qtConferida")});
}

TDataPacket TdmEntradaConsultas::RelatorioEntradaPorProduto(qint64 pCdProduto, const QString& pCdLote,
                                                            const TPeriodo& pEntrada)
{
    return Consultar(pCdProduto == 0 ? qryRelatorioEntradaPorProduto : qryRelatorioEntradaPorProdutoUm,
                     Unir(Periodo(pEntrada), {{QStringLiteral("pTodosProdutos"), pCdProduto == 0 ? 1 : 0},
                                              {QStringLiteral("pCdProduto"), pCdProduto},
                                              {QStringLiteral("pCdLote"), Texto(pCdLote)}}),
                     {Int("cdEntrada"), Momento("dtEntrada"), Txt("nmEntradaTipo"), Txt("nmEntradaStatus"),
                      Txt("nrNotaFiscal"), Big("cdProduto"), Txt("nmProduto"), Txt("nmFornecedor"),
                      Int("qtNotaFiscal"), Txt("nmLote"), Int("qtEntrada"), Int("qtSegregada"), Int("qtDevolvida")});
}

TDataPacket TdmEntradaConsultas::RelatorioLotesDivergentes(const TFiltroLotesDivergentes& f)
{
    const bool umaEntrada = CodigoSemCuringa(f.CdEntrada);
    return Consultar(
        umaEntrada ? qryRelatorioLotesDivergentesEntrada : qryRelatorioLotesDivergentes,
        {{QStringLiteral("pCdEntrada"), Texto(f.CdEntrada)},
         {QStringLiteral("pCdEntradaNumero"), umaEntrada ? f.CdEntrada.toLongLong() : 0},
         {QStringLiteral("pSemDtEntrada"), f.DtEntrada.isValid() ? 0 : 1},
         {QStringLiteral("pDtEntrada"), f.DtEntrada.isValid() ? f.DtEntrada : kSemData},
         {QStringLiteral("pDtEntradaFim"), f.DtEntrada.isValid() ? f.DtEntrada.addDays(1) : kSemData},
         {QStringLiteral("pNrNotaFiscal"), Texto(f.NrNotaFiscal)},
         {QStringLiteral("pSemDtNotaFiscal"), f.DtNotaFiscal.isValid() ? 0 : 1},
         {QStringLiteral("pDtNotaFiscal"), f.DtNotaFiscal.isValid() ? f.DtNotaFiscal : kSemData},
         {QStringLiteral("pCdEntradaTipo"), Texto(f.CdEntradaTipo)},
         {QStringLiteral("pCdFornecedor"), Texto(f.CdFornecedor)},
         {QStringLiteral("pCdProduto"), Texto(f.CdProduto)}},
        {Int("cdEntrada"), Momento("dtEntrada"), Txt("nrNotaFiscal"), Dia("dtNotaFiscal"), Txt("nmEntradaTipo"),
         Txt("nmFornecedor")});
}

TDataPacket TdmEntradaConsultas::RelatorioLotesDivergentesProdutos(int pCdEntrada)
{
    return Consultar(qryRelatorioLotesDivergentesProdutos, {{QStringLiteral("pCdEntrada"), pCdEntrada}},
                     {Big("cdProduto"), Txt("nmProduto"), Txt("nmEndereco")});
}

TDataPacket TdmEntradaConsultas::RelatorioLotesDivergentesLotes(int pCdEntrada)
{
    return Consultar(qryRelatorioLotesDivergentesLotes, {{QStringLiteral("pCdEntrada"), pCdEntrada}},
                     {Big("cdProduto"), Txt("nmLote"), Int("qtNotaFiscal"), Int("qtRecebida")});
}

TDataPacket TdmEntradaConsultas::RelatorioValidadeMinima(const TFiltroValidadeMinima& f)
{
    return Consultar(qryRelatorioValidadeMinima,
                     Unir(Limites(f.Entrada), {{QStringLiteral("pCdEntrada"), Texto(f.CdEntrada)},
                                               {QStringLiteral("pCdEntradaTipo"), Texto(f.CdEntradaTipo)},
                                               {QStringLiteral("pNrNotaFiscal"), Texto(f.NrNotaFiscal)},
                                               {QStringLiteral("pCdFornecedor"), Texto(f.CdFornecedor)},
                                               {QStringLiteral("pCdProduto"), Texto(f.CdProduto)}}),
                     {Int("cdEntrada"), Momento("dtEntrada"), Txt("nmEntradaTipo"), Txt("nrNotaFiscal"),
                      Txt("nmFornecedor"), Big("cdProduto"), Txt("nmProduto"), Txt("nmLote"),
                      Momento("dtVencimento"), Momento("dtValidadeMinima"), Txt("Conferente"), Txt("Responsavel")});
}

TDataPacket TdmEntradaConsultas::DesempenhoCheckIn(const TPeriodo& pPeriodo)
{
    return Consultar(SqlDesempenhoCheckIn(pPeriodo), Periodo(pPeriodo),
                     {Int("CdUsuario"), Txt("NmUsuario"), Int("CdEnderecoSetor"), Txt("NmEnderecoSetor"),
                      Int("QtEntrada")});
}

QVariantMap TdmEntradaConsultas::ParametrosPeriodo(const TPeriodo& pPeriodo)
{
    return Periodo(pPeriodo);
}

// ---- Automatic-movement report --------------------------------------------------

// A missing segregated or returned sum counts as none, so a product with only
// returned (or only segregated) units is listed.
const QString TdmEntradaConsultas::qryMovimentacaoAutomatica = QStringLiteral(
    "SELECT Ent.cdEntrada, Ent.cdFornecedor, Ent.cdEntradaTipo, Ent.cdEntradaStatus, Ent.cdImpressaoStatus,"
    " Ent.cdSegregadoMotivo, Ent.dtEntrada, Ent.nrNotaFiscal, Ent.dtNotaFiscal, Ent.dtConferencia,"
    " Prod.cdProduto, Prod.qtNotaFiscal, Prod.qtEntrada, Prod.qtSegregada, Prod.qtDevolvida,"
    " Prd.NmProduto, TEnd.NmEndereco, TTip.nmEnderecoTipo"
    " FROM tbEntrada Ent"
    " INNER JOIN tbEntradaTipo Tp ON Tp.cdEntradaTipo = Ent.cdEntradaTipo"
    " LEFT JOIN tbEntradaProduto Prod ON Prod.cdEntrada = Ent.cdEntrada"
    " INNER JOIN tbProduto Prd ON Prd.cdProduto = Prod.cdProduto"
    " LEFT JOIN tbEndereco TEnd ON TEnd.cdEndereco = Prd.cdEndereco"
    " INNER JOIN tbEnderecoTipo TTip ON TTip.CdEnderecoTipo = TEnd.cdEnderecoTipo"
    " WHERE Ent.cdEntradaStatus = 2"
    " AND COALESCE(Prod.qtSegregada, 0) + COALESCE(Prod.qtDevolvida, 0) > 0");

TDataPacket TdmEntradaConsultas::MovimentacaoAutomatica(const TFiltroMovimentacaoAutomatica& pFiltro)
{
    TConexao& cnt = TdmPrincipal::Instancia().FDConnection1();
    QString sql = qryMovimentacaoAutomatica;
    TParams params;
    if (!pFiltro.TodosOsTipos)
        sql += QStringLiteral(" AND Tp.cdEstoqueTipo = 6");
    if (pFiltro.Entrada.Inicio.isValid()) {
        sql += QStringLiteral(" AND Ent.dtEntrada >= ") + cnt.Dialeto().ParamDataHora(QStringLiteral(":pDtInicio"));
        params[QStringLiteral("pDtInicio")] = QDateTime(pFiltro.Entrada.Inicio, QTime(0, 0));
    }
    if (pFiltro.Entrada.Fim.isValid()) {
        // The whole final day: before the next midnight.
        sql += QStringLiteral(" AND Ent.dtEntrada < ") + cnt.Dialeto().ParamDataHora(QStringLiteral(":pDtFinal"));
        params[QStringLiteral("pDtFinal")] = QDateTime(pFiltro.Entrada.Fim.addDays(1), QTime(0, 0));
    }
    if (pFiltro.CdEntrada) {
        sql += QStringLiteral(" AND Ent.cdEntrada = :pCdEntrada");
        params[QStringLiteral("pCdEntrada")] = *pFiltro.CdEntrada;
    }
    if (pFiltro.NrNotaFiscal) {
        sql += QStringLiteral(" AND LTRIM(Ent.nrNotaFiscal, '0') = :pNrNotaFiscal");
        params[QStringLiteral("pNrNotaFiscal")] = *pFiltro.NrNotaFiscal;
    }
    if (pFiltro.CdFornecedor) {
        sql += QStringLiteral(" AND Ent.cdFornecedor = :pCdFornecedor");
        params[QStringLiteral("pCdFornecedor")] = *pFiltro.CdFornecedor;
    }
    sql += QStringLiteral(" ORDER BY Ent.cdEntrada, TEnd.NmEndereco");
    return cnt.Consultar(sql, params,
                         {Int("cdEntrada"), Momento("dtEntrada"), Txt("nrNotaFiscal"), Dia("dtNotaFiscal"),
                          Momento("dtConferencia"), Big("cdProduto"), Int("qtNotaFiscal"), Int("qtEntrada"),
                          Int("qtSegregada"), Int("qtDevolvida")});
}
