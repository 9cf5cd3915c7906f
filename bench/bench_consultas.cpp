// The receipt reports on generated histories of one month, one year and three
// years (see bench/support; each ends on 2025-12-31, and the reports ask for
// December 2025, one day of it, one receipt of it or the year 2025, so a
// report that grows with history where its period does not shows it). Each
// report runs beside its floor: a statement of our own that gives the rows the
// operator gets (after anything the program does to them in C++), written as
// the best we can for them, prepared once through the engine's own library on
// the program's connection. Before timing, every row of the program and of the
// floor is compared; a difference stops the case.
//
// Every case runs in each state of the planner's statistics a station meets
// (see TEstatisticas): none, full, left by the program's own sessions and
// carried into a bulk load from a demonstration file.
//
// WMS_BENCH_CONFERIR=<file prefix> writes every report's rows to
// <prefix>-<engine>-<size>.txt before timing, so two versions of the
// statements can be compared row by row (diff the files).
#include "bench/support/uAmbienteBench.h"
#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "domain/receipt/uDmEntradaConsultas.h"
#include "domain/receipt/uTEntrada.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <utility>

namespace {
using namespace BancoBench;
using TDm = TdmEntradaConsultas;
using TLinhasBench = QList<QStringList>;

struct TConsulta {
    const char* nome;
    std::function<TDataPacket()> programa;
    QString sql;                       // the floor
    std::function<TParams()> params;   // its values
    // The floor written for the database's reference rows (read before it is
    // prepared, untimed), where they shape the rows; sql is then unused.
    std::function<QString(TPisoNativo&)> montar = {};
};

const QDate kMesIni(2025, 12, 1), kMesFim(2025, 12, 31);
const QDate kAnoIni(2025, 1, 1), kAnoFim(2025, 12, 31);
const QDate kDia(2025, 12, 10);
constexpr int kUsuario = 5;
constexpr qint64 kProduto = 17;

// A closed receipt that entered on the reports' day (the same in every history).
int gEntradaFechada = 0;
int EntradaFechada()
{
    return gEntradaFechada;
}

// The half-open range of whole days [a, b + 1).
TParams Limites(const QDate& a, const QDate& b)
{
    return {{QStringLiteral("pDtIni"), a}, {QStringLiteral("pDtFim"), b.addDays(1)}};
}

TParams Com(TParams p, const TParams& mais)
{
    for (auto it = mais.cbegin(); it != mais.cend(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// ---- What the floors write differently on each engine --------------------------

struct TMotorSql {
    bool Lite;
    // The day of a moment, comparable with a bound day.
    QString Dia(const QString& x) const { return Lite ? QStringLiteral("substr(%1, 1, 10)").arg(x) : QStringLiteral("CAST(%1 AS DATE)").arg(x); }
    // A bound day where its type must be known.
    QString DiaDado(const QString& m) const { return Lite ? m : QStringLiteral("CAST(%1 AS DATE)").arg(m); }
    QString DiaSeguinte(const QString& d) const { return Lite ? QStringLiteral("date(%1, '+1 day')").arg(d) : QStringLiteral("%1 + 1").arg(d); }
    QString Parte(const char* lite, const char* pg, const QString& x) const
    {
        return Lite ? QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)").arg(QLatin1String(lite), x)
                    : QStringLiteral("CAST(EXTRACT(%1 FROM %2) AS INTEGER)").arg(QLatin1String(pg), x);
    }
    QString Ano(const QString& x) const { return Parte("%Y", "YEAR", x); }
    QString Mes(const QString& x) const { return Parte("%m", "MONTH", x); }
    QString DiaDoMes(const QString& x) const { return Parte("%d", "DAY", x); }
    // A stored day and time of day as one moment.
    QString Momento(const QString& d, const QString& h) const
    {
        return Lite ? QStringLiteral("%1 || ' ' || %2").arg(d, h) : QStringLiteral("(%1 + %2)").arg(d, h);
    }
};

// Boxes of a quantity, a started box counting whole.
QString Caixas(const QString& q, const QString& emb)
{
    return QStringLiteral("CASE WHEN %2 > 0 THEN %1 / %2 + CASE WHEN %1 % %2 > 0 THEN 1 ELSE 0 END ELSE 0 END").arg(q, emb);
}

// The final tally of the receipts e that pass filtro: cdEntrada, cdLote,
// cdUsuario, qtEntrada, qtSegregada, qtDevolvida.
QString Final(const QString& filtro)
{
    return QStringLiteral(
               "(SELECT x.cdEntrada, x.cdLote, x.cdUsuario, x.qtEntrada, 0 AS qtSegregada, 0 AS qtDevolvida "
               " FROM tbEntrada e JOIN tbEntradaLote x ON x.cdEntrada = e.cdEntrada WHERE %1 "
               " UNION ALL SELECT x.cdEntrada, x.cdLote, x.cdUsuario, 0, x.qtSegregada, 0 "
               " FROM tbEntrada e JOIN tbEntradaSegregado x ON x.cdEntrada = e.cdEntrada WHERE %1 "
               " UNION ALL SELECT x.cdEntrada, x.cdLote, x.cdUsuario, 0, 0, x.qtDevolvida "
               " FROM tbEntrada e JOIN tbEntradaDevolucao x ON x.cdEntrada = e.cdEntrada WHERE %1)")
        .arg(filtro);
}

const char* const kFechadas = "e.cdEntradaStatus = 2 AND e.dtConferencia >= :pDtIni AND e.dtConferencia < :pDtFim";
// The same receipts found on SQLite by the closing moment's index in every
// statistics state (the unary + keeps the status, which nearly every receipt
// shares, off the status index), as the productivity reports find them.
QString FechadasPorData(const TMotorSql& m)
{
    return (m.Lite ? QStringLiteral("+") : QString()) + QLatin1String(kFechadas);
}

// The sector of a product's picking address as the dashboards name it.
const QString kSetor = QStringLiteral(
    "CASE WHEN g.cs = 0 OR g.ns = '' THEN 'Não endereçado' ELSE g.ns END");

QString FloorMonitor(const TMotorSql& m)
{
    // The first or last count start of the receipt e, as one moment, read
    // off the index of its final tally once closed, of its working one before.
    const auto extremo = [&](const QString& ordem) {
        QStringList r;
        for (const char* tabela : {"tbEntradaLote", "tbEntradaConferenciaLote"})
            r << QStringLiteral("(SELECT %1 FROM %2 x WHERE x.cdEntrada = e.cdEntrada AND x.DtConfIni IS NOT NULL "
                                "AND x.HrInicio IS NOT NULL ORDER BY x.DtConfIni %3, x.HrInicio %3 LIMIT 1)")
                     .arg(m.Momento(QStringLiteral("x.DtConfIni"), QStringLiteral("x.HrInicio")), QLatin1String(tabela),
                          ordem);
        return QStringLiteral("CASE WHEN e.cdEntradaStatus = 2 THEN %1 ELSE %2 END").arg(r[0], r[1]);
    };
    const QString chegada =
        QStringLiteral("CASE WHEN e.DtChegadaCarga IS NULL THEN NULL ELSE %1 END")
            .arg(m.Momento(QStringLiteral("e.DtChegadaCarga"),
                           m.Lite ? QStringLiteral("COALESCE(e.HrChegadaCarga, '00:00:00')")
                                  : QStringLiteral("COALESCE(e.HrChegadaCarga, TIME '00:00')")));
    // Closed in the period, or not closed and entered in it.
    const auto noMonitor = [](const QString& x) {
        return QStringLiteral("((%1.dtConferencia IS NOT NULL AND %1.dtConferencia >= :pDtIni AND %1.dtConferencia < :pDtFim) "
                              "OR (%1.dtConferencia IS NULL AND %1.dtEntrada >= :pDtIni AND %1.dtEntrada < :pDtFim))")
            .arg(x);
    };
    return QStringLiteral(
               "SELECT e.cdEntrada, e.dtEntrada, e.dtConferencia, st.nmEntradaStatus, e.DtChegadaCarga, e.HrChegadaCarga, "
               "s.nf, s.en, s.sg, s.dv, CASE WHEN e.dtConferencia IS NULL THEN 0 ELSE COALESCE(w.q, 0) END, %1, %2, %3 "
               "FROM tbEntrada e JOIN tbEntradaStatus st ON st.cdEntradaStatus = e.cdEntradaStatus "
               "JOIN (SELECT ep.cdEntrada, COALESCE(SUM(ep.qtNotaFiscal), 0) AS nf, COALESCE(SUM(ep.qtEntrada), 0) AS en, "
               "      COALESCE(SUM(ep.qtSegregada), 0) AS sg, COALESCE(SUM(ep.qtDevolvida), 0) AS dv "
               "      FROM tbEntrada ei JOIN tbEntradaProduto ep ON ep.cdEntrada = ei.cdEntrada WHERE %4 "
               "      GROUP BY ep.cdEntrada) s ON s.cdEntrada = e.cdEntrada "
               "LEFT JOIN (SELECT d.cdEntrada, SUM(esp.qtLote) AS q FROM (SELECT DISTINCT x.cdEntrada, x.cdLote "
               "      FROM tbEntrada ef JOIN tbEntradaLote x ON x.cdEntrada = ef.cdEntrada "
               "      WHERE ef.dtConferencia >= :pDtIni AND ef.dtConferencia < :pDtFim) d "
               "      JOIN tbEstoqueEspera esp ON esp.cdLote = d.cdLote GROUP BY d.cdEntrada) w ON w.cdEntrada = e.cdEntrada "
               "WHERE %5")
        .arg(chegada, extremo(QStringLiteral("ASC")), extremo(QStringLiteral("DESC")), noMonitor(QStringLiteral("ei")),
             noMonitor(QStringLiteral("e")));
}

const QString kContado = QStringLiteral(
    "(COALESCE(ep.qtEntrada, 0) + COALESCE(ep.qtSegregada, 0) + COALESCE(ep.qtDevolvida, 0))");

// The open receipts by status, today's closings by the closing moment (on
// SQLite the unary + keeps the status off its index, as FechadasPorData).
QString FloorAcompanhar(const TMotorSql& m)
{
    return QStringLiteral(
               "SELECT f.cdFornecedor, f.nmFornecedor, COUNT(DISTINCT e.cdEntrada), "
               "COUNT(DISTINCT CASE WHEN e.st = 2 THEN e.cdEntrada END), COUNT(*), "
               "SUM(CASE WHEN e.st = 2 OR %1 = ep.qtNotaFiscal THEN 1 ELSE 0 END), SUM(ep.qtNotaFiscal), "
               "SUM(CASE WHEN e.st = 2 THEN ep.qtNotaFiscal ELSE %1 END) "
               "FROM (SELECT cdEntrada, cdFornecedor, cdEntradaStatus AS st FROM tbEntrada WHERE cdEntradaStatus = 1 "
               "      UNION ALL SELECT cdEntrada, cdFornecedor, cdEntradaStatus FROM tbEntrada "
               "      WHERE dtConferencia >= :pHoje AND %2cdEntradaStatus = 2) e "
               "JOIN tbEntradaProduto ep ON ep.cdEntrada = e.cdEntrada "
               "JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor GROUP BY f.cdFornecedor, f.nmFornecedor")
        .arg(kContado, m.Lite ? QStringLiteral("+") : QString());
}

const QString kFloorDetalhe = QStringLiteral(
    "SELECT e.cdEntrada, t.nmEntradaTipo, e.cdFornecedor, f.nmFornecedor, e.dtEntrada, e.dtConferencia, "
    "e.nrNotaFiscal, s.nf, s.en, s.sg, s.dv, s.ini, s.fim "
    "FROM (SELECT ep.cdEntrada, SUM(COALESCE(ep.qtNotaFiscal, 0)) AS nf, SUM(COALESCE(ep.qtEntrada, 0)) AS en, "
    "      SUM(COALESCE(ep.qtSegregada, 0)) AS sg, SUM(COALESCE(ep.qtDevolvida, 0)) AS dv, "
    "      MIN(ep.DtConfIni) AS ini, MAX(ep.DtConfIni) AS fim "
    "      FROM tbEntrada e JOIN tbEntradaProduto ep ON ep.cdEntrada = e.cdEntrada "
    "      WHERE e.cdEntradaStatus = 2 AND e.dtConferencia >= :pDtIni AND e.dtConferencia < :pDtFim "
    "      GROUP BY ep.cdEntrada) s "
    "JOIN tbEntrada e ON e.cdEntrada = s.cdEntrada JOIN tbEntradaTipo t ON t.cdEntradaTipo = e.cdEntradaTipo "
    "JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor");

const QString kFloorDetalheLote = QStringLiteral(
    "SELECT m.cdLote, p.cdProduto, p.nmProduto, COALESCE(en.nmEndereco, ''), l.nmLote, m.qe, m.qd, m.qs, "
    "m.cdUsuario, u.nmUsuario, m.DtConfIni, m.HrInicio, m.DtConfFin, m.HrFinal, m.CdUsuarioAuth, "
    "CASE WHEN m.CdUsuarioAuth <> 0 THEN COALESCE(ua.nmUsuario, '') ELSE '' END "
    "FROM (SELECT x.cdLote, x.cdUsuario, x.qtEntrada AS qe, 0 AS qd, 0 AS qs, x.DtConfIni, x.HrInicio, "
    "      x.DtConfFin, x.HrFinal, x.CdUsuarioAuth FROM tbEntradaLote x WHERE x.cdEntrada = :pCdEntrada "
    "      UNION ALL SELECT x.cdLote, x.cdUsuario, 0, x.qtDevolvida, 0, NULL, NULL, NULL, NULL, NULL "
    "      FROM tbEntradaDevolucao x WHERE x.cdEntrada = :pCdEntrada "
    "      UNION ALL SELECT x.cdLote, x.cdUsuario, 0, 0, x.qtSegregada, NULL, NULL, NULL, NULL, NULL "
    "      FROM tbEntradaSegregado x WHERE x.cdEntrada = :pCdEntrada) m "
    "JOIN tbLote l ON l.cdLote = m.cdLote JOIN tbProduto p ON p.cdProduto = l.cdProduto "
    "LEFT JOIN tbEndereco en ON en.cdEndereco = p.cdEndereco LEFT JOIN tbUsuario u ON u.cdUsuario = m.cdUsuario "
    "LEFT JOIN tbUsuario ua ON ua.cdUsuario = m.CdUsuarioAuth");

// The invoice's lots not in the final tally and the final tally's lots (with
// what the invoice says of them) of the closed receipts that pass filtro.
QString FloorEspelho(const QString& filtro)
{
    return QStringLiteral(
               "SELECT x.cdEntrada, x.cdProduto, p.nmProduto, COALESCE(en.nmEndereco, ''), x.nmLote, x.dtFabricacao, "
               "x.dtVencimento, x.cdUsuario, x.nmUsuario, SUM(x.nf), SUM(x.qe), x.aut "
               "FROM (SELECT epl.cdEntrada, l.cdProduto, l.nmLote, l.dtFabricacao, l.dtVencimento, "
               "      CAST(NULL AS INTEGER) AS cdUsuario, CAST(NULL AS VARCHAR(255)) AS nmUsuario, epl.qtNotaFiscal AS nf, "
               "      0 AS qe, '' AS aut FROM tbEntrada e JOIN tbEntradaProdutoLote epl ON epl.cdEntrada = e.cdEntrada "
               "      JOIN tbLote l ON l.cdProduto = epl.cdProduto AND UPPER(l.nmLote) = UPPER(epl.nmLote) "
               "      WHERE e.cdEntradaStatus = 2 AND %1 AND NOT EXISTS (SELECT 1 FROM tbEntradaLote c "
               "      WHERE c.cdEntrada = epl.cdEntrada AND c.cdLote = l.cdLote) "
               "      UNION ALL SELECT el.cdEntrada, l.cdProduto, l.nmLote, l.dtFabricacao, l.dtVencimento, el.cdUsuario, "
               "      u.nmUsuario, (SELECT SUM(epl.qtNotaFiscal) FROM tbEntradaProdutoLote epl "
               "      WHERE epl.cdEntrada = el.cdEntrada AND epl.cdProduto = l.cdProduto "
               "      AND UPPER(epl.nmLote) = UPPER(l.nmLote)), el.qtEntrada, "
               "      CASE WHEN el.CdUsuarioAuth <> 0 THEN COALESCE(ua.nmUsuario, '') ELSE '' END "
               "      FROM tbEntrada e JOIN tbEntradaLote el ON el.cdEntrada = e.cdEntrada "
               "      JOIN tbLote l ON l.cdLote = el.cdLote JOIN tbUsuario u ON u.cdUsuario = el.cdUsuario "
               "      LEFT JOIN tbUsuario ua ON ua.cdUsuario = el.CdUsuarioAuth "
               "      WHERE e.cdEntradaStatus = 2 AND %1) x "
               "JOIN tbProduto p ON p.cdProduto = x.cdProduto LEFT JOIN tbEndereco en ON en.cdEndereco = p.cdEndereco "
               "GROUP BY x.cdEntrada, x.cdProduto, p.nmProduto, en.nmEndereco, x.nmLote, x.dtFabricacao, "
               "x.dtVencimento, x.cdUsuario, x.nmUsuario, x.aut")
        .arg(filtro);
}

// The check-in performance as the operator sees it: a row per user who
// tallied in the period, a column per sector of the picking addresses (by
// code, sector 0 for a product without an address; the sectors of the
// products' picking addresses, read from the reference rows) and the total last.
QString FloorDesempenho(TPisoNativo& piso)
{
    TPisoNativo::TLinhas setores;
    piso.Executar(QStringLiteral("SELECT s.cdEnderecoSetor FROM tbEnderecoSetor s WHERE EXISTS (SELECT 1 FROM "
                                 "tbEndereco en JOIN tbProduto p ON p.cdEndereco = en.cdEndereco "
                                 "WHERE en.cdEnderecoSetor = s.cdEnderecoSetor) ORDER BY 1"),
                  TParams{}, &setores);
    QString colunas = QStringLiteral("SUM(CASE WHEN g.cs = 0 THEN g.q ELSE 0 END)");
    for (const QStringList& l : std::as_const(setores))
        colunas += QStringLiteral(", SUM(CASE WHEN g.cs = %1 THEN g.q ELSE 0 END)").arg(l[0].toInt());
    // Summed per user and picking address first, from the period's tally
    // rows (CROSS JOIN keeps them first on SQLite); each address's sector
    // is then looked up once per pair.
    return QStringLiteral(
               "SELECT g.cdUsuario, u.nmUsuario, %1, SUM(g.q) "
               "FROM (SELECT y.cdUsuario, COALESCE(en.cdEnderecoSetor, 0) AS cs, y.q "
               "      FROM (SELECT x.cdUsuario, p.cdEndereco, SUM(x.qtEntrada) AS q FROM tbEntradaLote x "
               "            CROSS JOIN tbEntrada e CROSS JOIN tbLote l CROSS JOIN tbProduto p "
               "            WHERE e.cdEntrada = x.cdEntrada AND l.cdLote = x.cdLote AND p.cdProduto = l.cdProduto "
               "            AND x.DtConfIni >= :pDtIni AND x.DtConfFin < :pDtFim AND e.cdEntradaStatus = 2 "
               "            GROUP BY x.cdUsuario, p.cdEndereco) y "
               "      LEFT JOIN tbEndereco en ON en.cdEndereco = y.cdEndereco) g "
               "LEFT JOIN tbUsuario u ON u.cdUsuario = g.cdUsuario GROUP BY g.cdUsuario, u.nmUsuario")
        .arg(colunas);
}

QString FloorProdIndividual(const TMotorSql& m)
{
    return QStringLiteral(
               "SELECT e.dtConferencia, e.cdEntrada, e.nrNotaFiscal, tp.nmEntradaTipo, f.nmFornecedor, u.nmUsuario, "
               "p.cdProduto, p.nmProduto, %1, t.un, t.en, t.sg, t.dv "
               "FROM (SELECT m.cdEntrada, m.cdUsuario, l.cdProduto, SUM(m.qtEntrada + m.qtSegregada + m.qtDevolvida) AS un, "
               "      SUM(m.qtEntrada) AS en, SUM(m.qtSegregada) AS sg, SUM(m.qtDevolvida) AS dv FROM %2 m "
               "      JOIN tbLote l ON l.cdLote = m.cdLote GROUP BY m.cdEntrada, m.cdUsuario, l.cdProduto) t "
               "JOIN tbEntrada e ON e.cdEntrada = t.cdEntrada JOIN tbEntradaTipo tp ON tp.cdEntradaTipo = e.cdEntradaTipo "
               "JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor JOIN tbProduto p ON p.cdProduto = t.cdProduto "
               "LEFT JOIN tbUsuario u ON u.cdUsuario = t.cdUsuario")
        .arg(Caixas(QStringLiteral("t.un"), QStringLiteral("p.Embalagem")), Final(FechadasPorData(m)));
}

// The units one user tallied per day (or month) of closing, every one of the
// n days (months) listed.
QString FloorProdPeriodo(const TMotorSql& m, bool meses)
{
    const QString chave = meses ? m.Mes(QStringLiteral("e.dtConferencia")) : m.DiaDoMes(QStringLiteral("e.dtConferencia"));
    // The receipts closed in the period first, then each one's rows of the
    // user by key (CROSS JOIN keeps that order on SQLite).
    QStringList partes;
    for (const auto& [tabela, coluna] : {std::pair{"tbEntradaLote", "qtEntrada"}, std::pair{"tbEntradaSegregado", "qtSegregada"},
                                         std::pair{"tbEntradaDevolucao", "qtDevolvida"}})
        partes << QStringLiteral("SELECT %1 AS k, x.%3 AS q FROM tbEntrada e CROSS JOIN %2 x "
                                 "WHERE x.cdEntrada = e.cdEntrada AND x.cdUsuario = :pCdUsuario AND %4")
                      .arg(chave, QLatin1String(tabela), QLatin1String(coluna), FechadasPorData(m));
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :pN), "
               "c AS (SELECT x.k, SUM(x.q) AS q FROM (%1) x GROUP BY x.k) "
               "SELECT n.i, COALESCE(c.q, 0) FROM n LEFT JOIN c ON c.k = n.i")
        .arg(partes.join(QStringLiteral(" UNION ALL ")));
}

QString FloorProdGeral(const TMotorSql& m)
{
    return QStringLiteral(
               "SELECT e.dtConferencia, e.cdEntrada, e.nrNotaFiscal, t.nmEntradaTipo, f.nmFornecedor, 1, s.n, s.un, s.en, "
               "s.sg, s.dv, s.cx FROM (SELECT ep.cdEntrada, COUNT(*) AS n, SUM(ep.qtNotaFiscal) AS un, "
               "      SUM(COALESCE(ep.qtEntrada, 0)) AS en, SUM(COALESCE(ep.qtSegregada, 0)) AS sg, "
               "      SUM(COALESCE(ep.qtDevolvida, 0)) AS dv, SUM(%1) AS cx "
               "      FROM tbEntrada e JOIN tbEntradaProduto ep ON ep.cdEntrada = e.cdEntrada "
               "      JOIN tbProduto p ON p.cdProduto = ep.cdProduto WHERE %2 GROUP BY ep.cdEntrada) s "
               "JOIN tbEntrada e ON e.cdEntrada = s.cdEntrada JOIN tbEntradaTipo t ON t.cdEntradaTipo = e.cdEntradaTipo "
               "JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor")
        .arg(Caixas(QStringLiteral("ep.qtNotaFiscal"), QStringLiteral("p.Embalagem")), FechadasPorData(m));
}

// Each day of the period with the receipts open on it (entered by then and
// not closed before), and of them those closed that day.
QString FloorEficiencia(const TMotorSql& m)
{
    return QStringLiteral(
               "WITH RECURSIVE d(dia) AS (SELECT %1 UNION ALL SELECT %2 FROM d WHERE dia < %3), "
               "r AS (SELECT %4 AS entrou, CASE WHEN e.cdEntradaStatus = 2 THEN %5 END AS fechou, SUM(%6) AS v, "
               "      SUM(ep.qtNotaFiscal) AS u FROM tbEntrada e CROSS JOIN tbEntradaProduto ep CROSS JOIN tbProduto p "
               "      WHERE ep.cdEntrada = e.cdEntrada AND p.cdProduto = ep.cdProduto "
               "      AND ((e.cdEntradaStatus = 1 AND e.dtEntrada < :pDtFim) OR (%7)) "
               "      GROUP BY e.cdEntrada, e.dtEntrada, e.cdEntradaStatus, e.dtConferencia) "
               "SELECT d.dia, COUNT(*), SUM(CASE WHEN r.fechou = d.dia THEN 1 ELSE 0 END), SUM(r.v), "
               "SUM(CASE WHEN r.fechou = d.dia THEN r.v ELSE 0 END), SUM(r.u), "
               "SUM(CASE WHEN r.fechou = d.dia THEN r.u ELSE 0 END) "
               "FROM d JOIN r ON r.entrou <= d.dia AND (r.fechou IS NULL OR r.fechou >= d.dia) GROUP BY d.dia")
        .arg(m.DiaDado(QStringLiteral(":pDtIni")), m.DiaSeguinte(QStringLiteral("dia")),
             m.DiaDado(QStringLiteral(":pUltimo")), m.Dia(QStringLiteral("e.dtEntrada")),
             m.Dia(QStringLiteral("e.dtConferencia")), Caixas(QStringLiteral("ep.qtNotaFiscal"), QStringLiteral("p.Embalagem")),
             FechadasPorData(m));
}

// The monthly indicators of a year: per month the units of the receipts that
// entered on or were closed on each day (once on a day of both), and the
// units of those closed.
QString FloorEficienciaMensal(const TMotorSql& m)
{
    const QString parametro = QStringLiteral(
        "(SELECT CAST(TRIM(vlParametro) AS INTEGER) FROM tbParametro WHERE nmParametro = '%1')");
    return QStringLiteral(
               "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 12), "
               "r AS (SELECT e.dtEntrada AS de, CASE WHEN e.cdEntradaStatus = 2 THEN e.dtConferencia END AS dc, "
               "      SUM(ep.qtNotaFiscal) AS u FROM tbEntrada e CROSS JOIN tbEntradaProduto ep "
               "      WHERE ep.cdEntrada = e.cdEntrada AND ((e.dtEntrada >= :pDtIni AND e.dtEntrada < :pDtFim) OR (%1)) "
               "      GROUP BY e.cdEntrada, e.dtEntrada, e.cdEntradaStatus, e.dtConferencia), "
               "v AS (SELECT %2 AS k, u, 0 AS c FROM r WHERE de >= :pDtIni AND de < :pDtFim "
               "      UNION ALL SELECT %3, CASE WHEN %4 = %5 THEN 0 ELSE u END, u FROM r "
               "      WHERE dc >= :pDtIni AND dc < :pDtFim) "
               "SELECT n.k, %6, %7, COALESCE(SUM(v.u), 0), COALESCE(SUM(v.c), 0) FROM n LEFT JOIN v ON v.k = n.k "
               "GROUP BY n.k")
        .arg(FechadasPorData(m), m.Mes(QStringLiteral("de")), m.Mes(QStringLiteral("dc")), m.Dia(QStringLiteral("dc")),
             m.Dia(QStringLiteral("de")), parametro.arg(QStringLiteral("entIndicadoresEficienciaMeta")),
             parametro.arg(QStringLiteral("entIndicadoresEficienciaAceitavel")));
}

// The final tally of one product's lots in the receipts that entered in the
// period: from the product's invoice lines (its lots count only beside one),
// their receipts, then each receipt's rows by key (CROSS JOIN keeps that
// order on SQLite).
QString LotesDoProduto()
{
    QStringList partes;
    for (const auto& [tabela, colunas] :
         {std::pair{"tbEntradaLote", "x.qtEntrada, 0 AS qtSegregada, 0 AS qtDevolvida"},
          std::pair{"tbEntradaSegregado", "0, x.qtSegregada, 0"}, std::pair{"tbEntradaDevolucao", "0, 0, x.qtDevolvida"}})
        partes << QStringLiteral("SELECT x.cdEntrada, x.cdLote, %2 FROM tbEntradaProduto bp CROSS JOIN tbEntrada e "
                                 "CROSS JOIN %1 x CROSS JOIN tbLote lp WHERE bp.cdProduto = :pCdProduto "
                                 "AND e.cdEntrada = bp.cdEntrada AND e.dtEntrada >= :pDtIni AND e.dtEntrada < :pDtFim "
                                 "AND x.cdEntrada = e.cdEntrada AND lp.cdLote = x.cdLote AND lp.cdProduto = :pCdProduto")
                      .arg(QLatin1String(tabela), QLatin1String(colunas));
    return u'(' + partes.join(QStringLiteral(" UNION ALL ")) + u')';
}

// Product lines of the receipts that entered in the period, each with the lots
// of its product in the final tally, and the totals of its product.
QString FloorEntradaPorProduto(bool umProduto)
{
    const QString produto = umProduto ? QStringLiteral(" AND ep.cdProduto = :pCdProduto") : QString();
    // The product's totals as window sums over its rows, not as groups joined
    // back: a join on the product of two sets of groups is planned by the
    // server as a loop over one of them for each row of the other.
    return QStringLiteral(
               "WITH b AS (SELECT e.cdEntrada, e.dtEntrada, e.cdEntradaTipo, e.cdEntradaStatus, e.nrNotaFiscal, "
               "  e.cdFornecedor, ep.cdProduto, ep.qtNotaFiscal, COUNT(*) OVER (PARTITION BY ep.cdProduto) AS ne, "
               "  SUM(ep.qtNotaFiscal) OVER (PARTITION BY ep.cdProduto) AS nf FROM tbEntrada e "
               "  JOIN tbEntradaProduto ep ON ep.cdEntrada = e.cdEntrada "
               "  WHERE e.dtEntrada >= :pDtIni AND e.dtEntrada < :pDtFim%1), "
               "lt AS (SELECT m.cdEntrada, l.cdProduto, l.nmLote, SUM(m.qtEntrada) AS en, SUM(m.qtSegregada) AS sg, "
               "  SUM(m.qtDevolvida) AS dv FROM %2 m JOIN tbLote l ON l.cdLote = m.cdLote "
               "  GROUP BY m.cdEntrada, l.cdLote, l.cdProduto, l.nmLote "
               "  HAVING SUM(m.qtEntrada) > 0 OR SUM(m.qtSegregada) > 0 OR SUM(m.qtDevolvida) > 0), "
               "r AS (SELECT b.*, lt.nmLote, COALESCE(lt.en, 0) AS en, COALESCE(lt.sg, 0) AS sg, COALESCE(lt.dv, 0) AS dv "
               "  FROM b LEFT JOIN lt ON lt.cdEntrada = b.cdEntrada AND lt.cdProduto = b.cdProduto) "
               "SELECT r.cdEntrada, r.dtEntrada, tp.nmEntradaTipo, st.nmEntradaStatus, r.nrNotaFiscal, r.cdProduto, "
               "p.nmProduto, f.nmFornecedor, r.qtNotaFiscal, r.ne, r.nf, COALESCE(r.nmLote, ''), r.en, r.sg, r.dv, "
               "SUM(r.en) OVER (PARTITION BY r.cdProduto), SUM(r.sg) OVER (PARTITION BY r.cdProduto), "
               "SUM(r.dv) OVER (PARTITION BY r.cdProduto) FROM r "
               "JOIN tbEntradaTipo tp ON tp.cdEntradaTipo = r.cdEntradaTipo "
               "JOIN tbEntradaStatus st ON st.cdEntradaStatus = r.cdEntradaStatus "
               "JOIN tbProduto p ON p.cdProduto = r.cdProduto JOIN tbFornecedor f ON f.cdFornecedor = r.cdFornecedor")
        .arg(produto, umProduto ? LotesDoProduto() : Final(QStringLiteral("e.dtEntrada >= :pDtIni AND e.dtEntrada < :pDtFim")));
}

// Each table that tallies units against a lot (final and working: counted,
// segregated, returned), with its quantity column.
constexpr std::pair<const char*, const char*> kTalliesDosLotes[] = {
    {"tbEntradaLote", "qtEntrada"},         {"tbEntradaConferenciaLote", "qtEntrada"},
    {"tbEntradaSegregado", "qtSegregada"},  {"tbEntradaConferenciaSegregado", "qtSegregada"},
    {"tbEntradaDevolucao", "qtDevolvida"},  {"tbEntradaConferenciaDevolucao", "qtDevolvida"}};

// Every lot row of a receipt c (invoiced positive, tallied negative) keyed by
// product and lot name ignoring letter case.
QString LotesDaEntrada(const QString& c)
{
    QString partes = QStringLiteral("SELECT epl.cdProduto AS cdProduto, UPPER(epl.nmLote) AS ch, epl.nmLote AS nm, "
                                    "epl.qtNotaFiscal AS nf, 0 AS rc FROM tbEntradaProdutoLote epl "
                                    "WHERE epl.cdEntrada = %1")
                         .arg(c);
    for (const auto& [tabela, coluna] : kTalliesDosLotes)
        partes += QStringLiteral(" UNION ALL SELECT l.cdProduto, UPPER(l.nmLote), NULL, 0, x.%2 FROM %1 x "
                                 "JOIN tbLote l ON l.cdLote = x.cdLote WHERE x.cdEntrada = %3")
                      .arg(QLatin1String(tabela), QLatin1String(coluna), c);
    return partes;
}

// The closed receipts with a product the closing kept as divergent (none is
// left pending in these histories).
const QString kFloorDivergentesGuardados = QStringLiteral(
    "SELECT e.cdEntrada, e.dtEntrada, e.nrNotaFiscal, e.dtNotaFiscal, t.nmEntradaTipo, COALESCE(f.nmFornecedor, '') "
    "FROM (SELECT DISTINCT d.cdEntrada FROM tbEntradaLoteDivergente d JOIN tbProduto p ON p.cdProduto = d.cdProduto) d "
    "JOIN tbEntrada e ON e.cdEntrada = d.cdEntrada JOIN tbEntradaTipo t ON t.cdEntradaTipo = e.cdEntradaTipo "
    "LEFT JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor WHERE e.cdEntradaStatus = 2");

// Closed receipts with a lot whose invoiced and tallied units differ, receipt
// by receipt (SQLite's best: small sorts).
QString FloorDivergentes(const QString& filtro)
{
    return QStringLiteral(
               "SELECT e.cdEntrada, e.dtEntrada, e.nrNotaFiscal, e.dtNotaFiscal, t.nmEntradaTipo, "
               "COALESCE(f.nmFornecedor, '') FROM tbEntrada e JOIN tbEntradaTipo t ON t.cdEntradaTipo = e.cdEntradaTipo "
               "LEFT JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor "
               "WHERE e.cdEntradaStatus = 2%1 AND EXISTS (SELECT 1 FROM (%2) k GROUP BY k.cdProduto, k.ch "
               "HAVING SUM(k.nf) <> SUM(k.rc))")
        .arg(filtro, LotesDaEntrada(QStringLiteral("e.cdEntrada")));
}

QString FloorDivergentesLotes()
{
    return QStringLiteral(
               "SELECT k.cdProduto, COALESCE(MIN(k.nm), (SELECT MIN(ll.nmLote) FROM tbLote ll "
               "WHERE ll.cdProduto = k.cdProduto AND UPPER(ll.nmLote) = k.ch)), SUM(k.nf), SUM(k.rc) "
               "FROM (%1) k WHERE EXISTS (SELECT 1 FROM tbEntrada e WHERE e.cdEntrada = :pCdEntrada "
               "AND e.cdEntradaStatus = 2) GROUP BY k.cdProduto, k.ch HAVING SUM(k.nf) <> SUM(k.rc)")
        .arg(LotesDaEntrada(QStringLiteral(":pCdEntrada")));
}

QString FloorValidade(const TMotorSql& m)
{
    return QStringLiteral(
               "SELECT e.cdEntrada, e.dtEntrada, t.nmEntradaTipo, e.nrNotaFiscal, f.nmFornecedor, l.cdProduto, "
               "p.nmProduto, l.nmLote, vm.dtVencimento, vm.dtValidadeMinima, "
               "CASE WHEN vm.dtVencimento IS NULL OR vm.dtValidadeMinima IS NULL THEN NULL ELSE "
               "(%1 - %2) * 12 + %3 - %4 END, uc.nmUsuario, ur.nmUsuario "
               "FROM tbEntrada e JOIN tbEntradaLoteValidadeMinima vm ON vm.cdEntrada = e.cdEntrada "
               "JOIN tbEntradaTipo t ON t.cdEntradaTipo = e.cdEntradaTipo "
               "JOIN tbFornecedor f ON f.cdFornecedor = e.cdFornecedor JOIN tbLote l ON l.cdLote = vm.cdLote "
               "JOIN tbProduto p ON p.cdProduto = l.cdProduto LEFT JOIN tbUsuario ur ON ur.cdUsuario = vm.cdUsuario "
               "LEFT JOIN tbEntradaLote el ON el.cdEntrada = vm.cdEntrada AND el.cdLote = vm.cdLote "
               "LEFT JOIN tbUsuario uc ON uc.cdUsuario = el.cdUsuario "
               "WHERE e.cdEntradaStatus = 2 AND e.dtEntrada >= :pDtIni AND e.dtEntrada < :pDtFim")
        .arg(m.Ano(QStringLiteral("vm.dtVencimento")), m.Ano(QStringLiteral("vm.dtValidadeMinima")),
             m.Mes(QStringLiteral("vm.dtVencimento")), m.Mes(QStringLiteral("vm.dtValidadeMinima")));
}

const QString kFloorDsh01 = QStringLiteral(
    "SELECT SUM(ep.qtNotaFiscal), SUM(ep.qtEntrada), SUM(ep.qtSegregada), SUM(ep.qtDevolvida), "
    "(SELECT SUM(esp.qtLote) FROM tbEstoqueEspera esp WHERE esp.cdLote IN (SELECT el.cdLote FROM tbEntrada e "
    " JOIN tbEntradaLote el ON el.cdEntrada = e.cdEntrada WHERE e.dtConferencia >= :pDtIni AND e.dtConferencia < :pDtFim)) "
    "FROM tbEntrada e JOIN tbEntradaProduto ep ON ep.cdEntrada = e.cdEntrada "
    "WHERE e.dtConferencia >= :pDtIni AND e.dtConferencia < :pDtFim");

const QString kFloorPorUsuario = QStringLiteral(
    "SELECT g.cdUsuario, u.nmUsuario, g.q FROM (SELECT x.cdUsuario, SUM(x.qtEntrada) AS q FROM tbEntradaLote x "
    "WHERE x.DtConfIni >= :pDtIni AND x.DtConfFin < :pDtFim GROUP BY x.cdUsuario) g "
    "LEFT JOIN tbUsuario u ON u.cdUsuario = g.cdUsuario");

QString FloorAnual(const TMotorSql& m)
{
    return QStringLiteral("SELECT %1, %2, SUM(r.q) FROM (SELECT e.dtConferencia AS dc, SUM(el.qtEntrada) AS q "
                          "FROM tbEntrada e CROSS JOIN tbEntradaLote el WHERE el.cdEntrada = e.cdEntrada AND %3 "
                          "GROUP BY e.cdEntrada, e.dtConferencia) r GROUP BY %1, %2")
        .arg(m.Ano(QStringLiteral("r.dc")), m.Mes(QStringLiteral("r.dc")), QLatin1String(kFechadas));
}

// One final tally table's units of the receipts closed in the period, per
// sector of the product's picking address; nome the sector's column.
QString FloorSetor(const QString& tabela, const QString& coluna, const QString& nome)
{
    return QStringLiteral(
               "SELECT %3, SUM(g.q) FROM (SELECT COALESCE(en.cdEnderecoSetor, 0) AS cs, "
               "      COALESCE(s.nmEnderecoSetor, '') AS ns, z.q FROM (SELECT p.cdEndereco, SUM(y.q) AS q "
               "      FROM (SELECT t.cdLote, SUM(t.%2) AS q FROM tbEntrada e CROSS JOIN %1 t "
               "            WHERE t.cdEntrada = e.cdEntrada AND %4 GROUP BY t.cdLote) y "
               "      JOIN tbLote l ON l.cdLote = y.cdLote JOIN tbProduto p ON p.cdProduto = l.cdProduto "
               "      GROUP BY p.cdEndereco) z "
               "      LEFT JOIN tbEndereco en ON en.cdEndereco = z.cdEndereco "
               "      LEFT JOIN tbEnderecoSetor s ON s.cdEnderecoSetor = en.cdEnderecoSetor) g "
               "GROUP BY g.cs, g.ns")
        .arg(tabela, coluna, nome, QLatin1String(kFechadas));
}

std::vector<TConsulta> Consultas(TMotor motor)
{
    const TMotorSql m{motor == TMotor::SQLite};
    const QString mesIni = kMesIni.toString(QStringLiteral("dd/MM/yyyy"));
    const QString mesFim = kMesFim.toString(QStringLiteral("dd/MM/yyyy"));
    const auto mes = [] { return Limites(kMesIni, kMesFim); };
    const auto ano = [] { return Limites(kAnoIni, kAnoFim); };
    const auto dia = [] { return Limites(kDia, kDia); };
    const auto entrada = [] { return TParams{{QStringLiteral("pCdEntrada"), EntradaFechada()}}; };
    const QString setor = kSetor;
    return {
        {"AcompanhamentoCheckIn_31dias", [] { return TEntrada::AcompanhamentoCheckIn(kMesIni, kMesFim); },
         FloorMonitor(m), mes},
        {"AcompanharConferencia_dia", [] { return TEntrada::AcompanharConferencia(); }, FloorAcompanhar(m),
         [] { return TParams{{QStringLiteral("pHoje"), TRelogio::Hoje()}}; }},
        {"EntradaDetalhe_mes", [] { return TEntrada::EntradaDetalhe(0, kMesIni, kMesFim, QString()); }, kFloorDetalhe,
         mes},
        {"EntradaDetalheLote_entrada", [] { return TEntrada::EntradaDetalheLote(EntradaFechada()); }, kFloorDetalheLote,
         entrada},
        {"EntradaEspelho_entrada", [] { return TEntrada::EntradaEspelho(0, EntradaFechada(), QDate(), QDate(), QString()); },
         FloorEspelho(QStringLiteral("e.cdEntrada = :pCdEntrada")), entrada},
        {"EntradaEspelho_dia", [] { return TEntrada::EntradaEspelho(0, 0, kDia, kDia, QString()); },
         FloorEspelho(QStringLiteral("e.dtConferencia >= :pDtIni AND e.dtConferencia < :pDtFim")), dia},
        {"DesempenhoCheckIn_mes", [] { return TEntrada::DesempenhoCheckIn(kMesIni, kMesFim); }, QString(), mes,
         FloorDesempenho},
        {"ProdutividadeIndividual_mes", [=] { return TEntrada::RelatorioProdutividadeIndividual(mesIni, mesFim); },
         FloorProdIndividual(m), mes},
        {"ProdutividadeIndividualDiario_mes", [] { return TEntrada::RelatorioProdutividadeIndividualDiario(12, 2025, kUsuario); },
         FloorProdPeriodo(m, false),
         [] { return Com(Limites(kMesIni, kMesFim), {{QStringLiteral("pCdUsuario"), kUsuario}, {QStringLiteral("pN"), 31}}); }},
        {"ProdutividadeIndividualMensal_ano", [] { return TEntrada::RelatorioProdutividadeIndividualMensal(2025, kUsuario); },
         FloorProdPeriodo(m, true),
         [] { return Com(Limites(kAnoIni, kAnoFim), {{QStringLiteral("pCdUsuario"), kUsuario}, {QStringLiteral("pN"), 12}}); }},
        {"ProdutividadeGeral_mes", [=] { return TEntrada::RelatorioProdutividadeGeral(mesIni, mesFim); }, FloorProdGeral(m),
         mes},
        // The history ends before today: every day of the period is listed.
        {"Eficiencia_mes", [=] { return TEntrada::RelatorioEficiencia(mesIni, mesFim); }, FloorEficiencia(m),
         [] { return Com(Limites(kMesIni, kMesFim), {{QStringLiteral("pUltimo"), kMesFim}}); }},
        {"EficienciaMensal_ano", [] { return TEntrada::RelatorioEficienciaMensal(2025, 0); }, FloorEficienciaMensal(m), ano},
        {"EntradaPorProduto_mes", [=] { return TEntrada::RelatorioEntradaPorProduto(kProduto, QString(), mesIni, mesFim); },
         FloorEntradaPorProduto(true), [] { return Com(Limites(kMesIni, kMesFim), {{QStringLiteral("pCdProduto"), kProduto}}); }},
        {"EntradaPorProdutoTodos_mes", [=] { return TEntrada::RelatorioEntradaPorProduto(0, QString(), mesIni, mesFim); },
         FloorEntradaPorProduto(false), mes},
        {"LotesDivergentes_todos",
         [] { return TEntrada::RelatorioLotesDivergentes(QString(), QString(), QString(), QString(), QString(), QString(), QString()); },
         kFloorDivergentesGuardados, [] { return TParams{}; }},
        {"LotesDivergentes_entrada",
         [] {
             return TEntrada::RelatorioLotesDivergentes(QString::number(EntradaFechada()), QString(), QString(), QString(),
                                                        QString(), QString(), QString());
         },
         FloorDivergentes(QStringLiteral(" AND e.cdEntrada = :pCdEntrada")), entrada},
        {"LotesDivergentesLotes_entrada", [] { return TEntrada::RelatorioLotesDivergentesLotes(EntradaFechada()); },
         FloorDivergentesLotes(), entrada},
        {"ValidadeMinima_mes",
         [=] { return TEntrada::RelatorioValidadeMinima(QString(), mesIni, mesFim, QString(), QString(), QString(), QString()); },
         FloorValidade(m), mes},
        {"DshEntrada01_mes", [] { return TEntrada::DshEntrada01(0, kMesIni, kMesFim); }, kFloorDsh01, mes},
        {"DshEntrada01_dia", [] { return TEntrada::DshEntrada01(0, kDia, kDia); }, kFloorDsh01, dia},
        {"DhsEntrPorUsuario_mes", [] { return TEntrada::DhsEntrPorUsuario(0, kMesIni, kMesFim); }, kFloorPorUsuario, mes},
        {"DhsEntradaAnual_ano", [] { return TEntrada::DhsEntradaAnual(0, QDate(), QDate(), QString(), 2025, 12); },
         FloorAnual(m), ano},
        {"DhsEntradaMesSetor_mes", [] { return TEntrada::DhsEntradaMesSetor(0, QDate(), QDate(), QString(), 2025, 12); },
         FloorSetor(QStringLiteral("tbEntradaLote"), QStringLiteral("qtEntrada"), setor), mes},
        {"DhsSegregadoMesSetor_mes", [] { return TEntrada::DhsSegregadoMesSetor(2025, 12); },
         FloorSetor(QStringLiteral("tbEntradaSegregado"), QStringLiteral("qtSegregada"), setor), mes},
        {"DhsEntrPorSetor_mes", [] { return TEntrada::DhsEntrPorSetor(12, 2025); },
         FloorSetor(QStringLiteral("tbEntradaLote"), QStringLiteral("qtEntrada"), QStringLiteral("g.ns")),
         mes},
    };
}

// The program open on the history of that size and engine.
TAmbienteBench& Ambiente(TMotor m, int dias)
{
    TAmbienteBench& a = AmbienteDe(std::string(NomeMotor(m)) + std::to_string(dias), [m, dias] {
        gEntradaFechada = 0;
        return BancoDaHistoria(m, dias);
    });
    if (!gEntradaFechada)
        gEntradaFechada = a.Cnt()
                              .Escalar(QStringLiteral("SELECT MIN(cdEntrada) FROM tbEntrada WHERE cdEntradaStatus = 2 "
                                                      "AND dtEntrada >= :pDia"),
                                       {{QStringLiteral("pDia"), kDia}}, 0)
                              .toInt();
    return a;
}

// An ordinary session at a station: the program opened on the database, the
// reports read once each, the program closed (as it closes, it may analyse).
void Sessao(TMotor m, int dias)
{
    FecharAmbiente();
    Ambiente(m, dias);
    for (const TConsulta& c : Consultas(m)) {
        try {
            c.programa();
        } catch (const std::exception&) {
            // A report refused for these data changes nothing of the session.
        }
    }
    FecharAmbiente();
}

// The environment with the planner statistics e (changed only when they differ).
TAmbienteBench& AmbienteCom(TMotor m, int dias, TEstatisticas e)
{
    static std::map<std::pair<TMotor, int>, TEstatisticas> atuais;
    const auto chave = std::pair{m, dias};
    auto it = atuais.find(chave);
    if (it == atuais.end() || it->second != e) {
        if (e == TEstatisticas::DoPrograma) {
            // From a file without statistics, as the program's own sessions leave it.
            DefinirEstatisticas(Ambiente(m, dias).Cnt(), TEstatisticas::Sem);
            for (int i = 0; i < 3; ++i)
                Sessao(m, dias);
        } else if (e == TEstatisticas::Carga) {
            // Written with the program closed: the next session opens on them.
            Ambiente(m, dias);
            FecharAmbiente();
            EstatisticasDaCargaNoArquivo(BancoDaHistoria(m, dias));
        } else {
            DefinirEstatisticas(Ambiente(m, dias).Cnt(), e);
            // The server's removed, as a restore leaves a database: the
            // station meets that when it opens it.
            if (m == TMotor::PostgreSQL && e == TEstatisticas::Sem)
                FecharAmbiente();
        }
        atuais[chave] = e;
    }
    return Ambiente(m, dias);
}

TLinhasBench Linhas(const TDataPacket& p)
{
    TLinhasBench r;
    for (const auto& l : p.Linhas()) {
        QStringList v;
        for (const QVariant& x : l)
            v << TPisoNativo::Normalizar(x);
        r << v;
    }
    return r;
}

void Escrever(const QString& arquivo, TMotor m, int dias)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream s(&f);
    Ambiente(m, dias);
    for (const TConsulta& c : Consultas(m)) {
        const TDataPacket p = c.programa();
        s << "== " << c.nome << " (" << p.RecordCount() << ")\n";
        for (const auto& l : p.Linhas()) {
            QStringList v;
            for (const QVariant& x : l)
                v << (x.isNull() ? QStringLiteral("<null>") : x.toString());
            s << v.join(u'|') << '\n';
        }
    }
}

void Medir(benchmark::State& st, TMotor m, int dias, TEstatisticas e, const TConsulta& c)
{
    TAmbienteBench& a = AmbienteCom(m, dias, e);
    TPisoNativo& piso = a.Piso();
    const TParams p = c.params();
    const QString sql = c.montar ? c.montar(piso) : c.sql;
    int linhas = 0;
    // The first runs, untimed: both read the same rows.
    const TDataPacket programa = c.programa();
    TPisoNativo::TLinhas chao;
    piso.Executar(sql, p, &chao);
    const QString d = Diferenca(Linhas(programa), chao);
    if (!d.isEmpty()) {
        Falhar(st, QStringLiteral("programa e piso diferem: ") + d);
        return;
    }
    // The floor is planned for its values at each run, as the program's
    // reports are: the setting is made once, outside the timed part.
    const QString porExecucao = a.Cnt().Dialeto().SqlPlanoPorExecucao(true);
    if (!porExecucao.isEmpty())
        piso.Direto(porExecucao);
    Comparar(st, [&] { linhas = c.programa().RecordCount(); }, [&] { piso.Executar(sql, p); });
    const QString padrao = a.Cnt().Dialeto().SqlPlanoPorExecucao(false);
    if (!padrao.isEmpty())
        piso.Direto(padrao);
    st.counters["rows"] = linhas;
    st.counters["floor_rows"] = double(chao.size());
}
}  // namespace

int main(int argc, char** argv)
{
    // As the program starts.
    TRelogio::FixarFusoHorario();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        const QString conferir = qEnvironmentVariable("WMS_BENCH_CONFERIR");
        for (TMotor m : Motores()) {
            for (const TTamanho& t : Tamanhos()) {
                if (!conferir.isEmpty())
                    Escrever(conferir + QLatin1Char('-') + QLatin1String(NomeMotor(m)) + QLatin1Char('-') +
                                 QString::fromStdString(t.Nome) + QStringLiteral(".txt"),
                             m, t.Dias);
                for (TEstatisticas e : EstadosDasEstatisticas(m)) {
                    for (const TConsulta& c : Consultas(m)) {
                        const std::string nome = std::string(NomeMotor(m)) + "/" + t.Nome + "/" + NomeEstatisticas(e) +
                                                 "/" + c.nome;
                        const int dias = t.Dias;
                        benchmark::RegisterBenchmark(nome.c_str(), [m, dias, e, c](benchmark::State& st) {
                            Medir(st, m, dias, e, c);
                        })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Vezes());
                    }
                }
            }
        }
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(MensagemDe(e)));
        BancoBench::FecharAmbiente();
        return 1;
    }
    BancoBench::FecharAmbiente();
    benchmark::Shutdown();
    return HouveFalha() ? 1 : 0;
}
