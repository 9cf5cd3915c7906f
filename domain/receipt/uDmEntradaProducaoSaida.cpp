/*
 * Builds and runs the read-only report statements of the outbound side: daily production and
 * shortfall per product sector, counts of orders and volumes by status, checking times per day and
 * a yearly per-product comparison of received and shipped units. The helpers bind a day as a
 * half-open range, write the month-by-month sum columns and declare the typed result fields. Each
 * public method passes a fixed statement, its bound values and a field list, in the statement's
 * column order, to Consultar on the main connection. The checking-time statement has dialect
 * placeholders that ComandoRelatorioProducaoTempo fills in before it runs.
 */
#include "domain/receipt/uDmEntradaProducaoSaida.h"

#include "core/uDmPrincipal.h"
#include "core/uSqlDialect.h"

namespace {
// Every statement in this file runs through the main connection of the TdmPrincipal instance, and
// its dialect also writes the date expressions of the checking-time statement.
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

// Binds the day as [day, next midnight), so "dtSaida >= :pDataIni AND dtSaida < :pDataFim" catches
// every moment of that day: day 10 binds 10 and 11, and a moment late on day 10 passes. An invalid
// date binds a null end, and a comparison with null is never true, so such a day matches no rows.
TParams Dia(const QDate& dia)
{
    return {{QStringLiteral("pDataIni"), dia},
            {QStringLiteral("pDataFim"), dia.isValid() ? QVariant(dia.addDays(1)) : QVariant()}};
}

// Shorthands for the typed field definitions the result packets declare; the sums of quantities
// are declared as Grande (ftLargeint) and counts and codes as Inteiro.
TFieldDef Inteiro(const QString& nome)
{
    return Campo(nome, TFieldType::ftInteger);
}
TFieldDef Grande(const QString& nome)
{
    return Campo(nome, TFieldType::ftLargeint);
}
TFieldDef Texto(const QString& nome)
{
    return Campo(nome, TFieldType::ftString);
}

// Month names in calendar order, so month m is index m - 1; they become the suffixes of the E and
// S columns of the yearly analysis and fill Meses.
QStringList NomesMeses()
{
    return {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Marco"),
            QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
            QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
            QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
}

// ":pMes01" .. ":pMes13": the first day of each month of the year and of the
// next January, so every month is a half-open range.
QString MarcadorMes(int i)
{
    // Two-digit zero padding gives the markers their fixed names: i = 1 gives ":pMes01" and i = 13
    // gives ":pMes13".
    return QStringLiteral(":pMes%1").arg(i, 2, 10, QLatin1Char('0'));
}

// One column per month of the quantity whose date falls in that month.
QString SomasPorMes(const QString& data, const QString& quantidade)
{
    // Month m sums the quantity of rows whose date lies in [:pMes m, :pMes m+1), so month 12 ends
    // at :pMes13, the following January. Rows outside that month and null quantities add 0, which
    // keeps each column a number.
    QStringList colunas;
    for (int m = 1; m <= 12; ++m)
        colunas << QStringLiteral("SUM(CASE WHEN %1 >= %2 AND %1 < %3 THEN COALESCE(%4, 0) ELSE 0 END) AS Mes%5")
                       .arg(data, MarcadorMes(m), MarcadorMes(m + 1), quantidade)
                       .arg(m, 2, 10, QLatin1Char('0'));
    return colunas.join(QStringLiteral(", "));
}

QString SqlAnaliseMovEntradaSaida()
{
    // The names are used only as column suffixes, so each E and S column pairs with the Mes column
    // of the same number.
    const QStringList meses = NomesMeses();
    QStringList colunas;
    for (int m = 1; m <= 12; ++m) {
        const QString mes = QStringLiteral("Mes%1").arg(m, 2, 10, QLatin1Char('0'));
        // Month 3 gives "COALESCE(ent.Mes03, 0) AS EMarco, COALESCE(sai.Mes03, 0) AS SMarco". The
        // COALESCE covers a product present on only one side, whose other join brings nulls.
        colunas << QStringLiteral("COALESCE(ent.%1, 0) AS E%2, COALESCE(sai.%1, 0) AS S%2").arg(mes, meses[m - 1]);
    }
    // Entries by month of closing, exits by month of the order; a product
    // appears when it has either, and the product filter asks for both.
    return QStringLiteral(
               "SELECT prd.cdProduto, prd.nmProduto, prd.Embalagem, prd.Altura, prd.Largura, prd.Comprimento, "
               "prd.Volume, prd.Peso AS \"Peso(g)\", prd.nmFabricante, prd.nmEnderecoSetor AS Setor, ") +
           colunas.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM vwProduto prd "
                          "LEFT JOIN (SELECT ep.cdProduto, ") +
           SomasPorMes(QStringLiteral("ent.dtConferencia"), QStringLiteral("ep.qtEntrada")) +
           QStringLiteral(" FROM tbEntradaProduto ep "
                          "JOIN tbEntrada ent ON ent.cdEntrada = ep.cdEntrada "
                          "WHERE ent.cdEntradaStatus = 2 "
                          "AND ent.dtConferencia >= :pMes01 AND ent.dtConferencia < :pMes13 "
                          "GROUP BY ep.cdProduto) ent ON ent.cdProduto = prd.cdProduto "
                          "LEFT JOIN (SELECT svp.cdProduto, ") +
           SomasPorMes(QStringLiteral("sda.dtSaida"), QStringLiteral("svp.qtAtendida")) +
           QStringLiteral(" FROM tbSaidaVolumeProduto svp "
                          "JOIN tbSaidaVolume vol ON vol.cdVolume = svp.cdVolume "
                          "JOIN tbSaida sda ON sda.cdSaida = vol.cdSaida "
                          "WHERE sda.dtSaida >= :pMes01 AND sda.dtSaida < :pMes13 "
                          "GROUP BY svp.cdProduto) sai ON sai.cdProduto = prd.cdProduto "
                          "WHERE (ent.cdProduto IS NOT NULL OR sai.cdProduto IS NOT NULL) "
                          "AND (:pCdEnderecoSetor = 0 OR prd.cdEnderecoSetor = :pCdEnderecoSetor) "
                          "AND (:pCdFabricante = 0 OR prd.cdFabricante = :pCdFabricante) "
                          "AND (CAST(:pCdProduto AS BIGINT) = 0 OR (prd.cdProduto = :pCdProduto "
                          "AND ent.cdProduto IS NOT NULL AND sai.cdProduto IS NOT NULL)) "
                          "ORDER BY prd.nmProduto, prd.cdProduto");
}
}  // namespace

// Built from the same list as the column suffixes of the analysis statement, so the field names
// declared in AnaliseMovEntradaSaida match its aliases.
const QStringList TdmEntradaProducaoSaida::Meses = NomesMeses();

// Per product sector: units ordered that day, and units served in volume lots
// of checked volumes (status 6 on; cancelled volumes, status 11, and orders of
// status 6 serve nothing).
const QString TdmEntradaProducaoSaida::QryRelatorioProducao = QStringLiteral(
    "SELECT prd.cdEnderecoSetor AS CdEnderecoSetor, prd.nmEnderecoSetor AS NmEnderecoSetor, "
    "SUM(sp.qtSolicitada) AS QtSolicitada, COALESCE(SUM(atd.qtAtendida), 0) AS qtAtendida "
    "FROM tbSaida sai "
    "JOIN tbSaidaProduto sp ON sp.cdSaida = sai.cdSaida "
    "JOIN vwProduto prd ON prd.cdProduto = sp.cdProduto "
    "LEFT JOIN (SELECT vol.cdSaida, lot.cdProduto, SUM(svl.qtAtendida) AS qtAtendida "
    "FROM tbSaida sv "
    "JOIN tbSaidaVolume vol ON vol.cdSaida = sv.cdSaida "
    "JOIN tbSaidaVolumeLote svl ON svl.cdVolume = vol.cdVolume "
    "JOIN tbLote lot ON lot.cdLote = svl.cdLote "
    "WHERE sv.dtSaida >= :pDataIni AND sv.dtSaida < :pDataFim AND sv.cdSaidaStatus <> 6 "
    "AND vol.cdVolumeStatus >= 6 AND vol.cdVolumeStatus <> 11 "
    "GROUP BY vol.cdSaida, lot.cdProduto) atd ON atd.cdSaida = sai.cdSaida AND atd.cdProduto = sp.cdProduto "
    "WHERE sai.dtSaida >= :pDataIni AND sai.dtSaida < :pDataFim "
    "GROUP BY prd.cdEnderecoSetor, prd.nmEnderecoSetor "
    "HAVING SUM(sp.qtSolicitada) > 0 "
    "ORDER BY prd.nmEnderecoSetor, prd.cdEnderecoSetor");

// Per product sector, the order lines of the day not fully served (served
// counted in volumes past the checking, status 6 on, cancelled ones included),
// split by where the units were lost. Each line falls in one place: not
// printed (no volume lot for the product), left out of the volumes
// automatically, short in the checking, still pending (volumes of status 1 to
// 5) or cancelled (status 11, whose units count as checked).
const QString TdmEntradaProducaoSaida::QryRelatorioProducaoExcl = QStringLiteral(
    "SELECT prd.cdEnderecoSetor AS CdEnderecoSetor, prd.nmEnderecoSetor AS NmEnderecoSetor, "
    "SUM(CASE WHEN vl.cdProduto IS NULL THEN sp.qtSolicitada ELSE 0 END) AS qtNaoImpressa, "
    "SUM(CASE WHEN vl.cdProduto IS NULL THEN 0 ELSE sp.qtSolicitada - vl.qtSolicitada END) AS qtFaltaAutomatica, "
    "SUM(COALESCE(vl.qtFaltaConferencia, 0)) AS qtFaltaConferencia, "
    "SUM(COALESCE(vl.qtPendente, 0)) AS qtPendente, "
    "SUM(COALESCE(vl.qtCancelada, 0)) AS qtCancelada, "
    "SUM(CASE WHEN vl.cdProduto IS NULL THEN 0 "
    "ELSE sp.qtSolicitada - vl.qtSolicitada + vl.qtFaltaConferencia + vl.qtCancelada END) AS QtFaltaTotal "
    "FROM tbSaida sai "
    "JOIN tbSaidaProduto sp ON sp.cdSaida = sai.cdSaida "
    "JOIN vwProduto prd ON prd.cdProduto = sp.cdProduto "
    "LEFT JOIN (SELECT vol.cdSaida, lot.cdProduto, SUM(svl.qtSolicitada) AS qtSolicitada, "
    "SUM(CASE WHEN vol.cdVolumeStatus BETWEEN 1 AND 5 THEN 0 ELSE svl.qtAtendida END) AS qtAtendida, "
    "SUM(CASE WHEN vol.cdVolumeStatus BETWEEN 1 AND 5 OR vol.cdVolumeStatus = 11 THEN 0 "
    "ELSE svl.qtSolicitada - svl.qtAtendida END) AS qtFaltaConferencia, "
    "SUM(CASE WHEN vol.cdVolumeStatus BETWEEN 1 AND 5 THEN svl.qtSolicitada ELSE 0 END) AS qtPendente, "
    "SUM(CASE WHEN vol.cdVolumeStatus = 11 THEN svl.qtSolicitada ELSE 0 END) AS qtCancelada "
    "FROM tbSaida sv "
    "JOIN tbSaidaVolume vol ON vol.cdSaida = sv.cdSaida "
    "JOIN tbSaidaVolumeLote svl ON svl.cdVolume = vol.cdVolume "
    "JOIN tbLote lot ON lot.cdLote = svl.cdLote "
    "WHERE sv.dtSaida >= :pDataIni AND sv.dtSaida < :pDataFim "
    "GROUP BY vol.cdSaida, lot.cdProduto) vl ON vl.cdSaida = sai.cdSaida AND vl.cdProduto = sp.cdProduto "
    "WHERE sai.dtSaida >= :pDataIni AND sai.dtSaida < :pDataFim "
    "AND sp.qtSolicitada > COALESCE(vl.qtAtendida, 0) "
    "GROUP BY prd.cdEnderecoSetor, prd.nmEnderecoSetor "
    "ORDER BY prd.nmEnderecoSetor, prd.cdEnderecoSetor");

// Orders and volumes of the day by status. VolExtra: volumes that reached the
// checking (status 5) that day without ever having been processed or printed.
const QString TdmEntradaProducaoSaida::QryRelatorioProducaoVolume = QStringLiteral(
    "SELECT COUNT(DISTINCT sai.cdSaida) AS NSaida, COUNT(vol.cdVolume) AS Volumes, "
    "COALESCE(SUM(CASE WHEN vol.cdCaixaTipo = 0 THEN 1 ELSE 0 END), 0) AS CxaFechada, "
    "COUNT(DISTINCT CASE WHEN sai.cdSaidaStatus = 1 THEN sai.cdSaida END) AS PedNaoProc, "
    "COALESCE(SUM(CASE WHEN vol.cdVolumeStatus = 1 THEN 1 ELSE 0 END), 0) AS Processados, "
    "COALESCE(SUM(CASE WHEN vol.cdVolumeStatus = 2 THEN 1 ELSE 0 END), 0) AS Impressos, "
    "COALESCE(SUM(CASE WHEN vol.cdVolumeStatus = 3 THEN 1 ELSE 0 END), 0) AS EmSeparacao, "
    "COALESCE(SUM(CASE WHEN vol.cdVolumeStatus = 4 THEN 1 ELSE 0 END), 0) AS Separados, "
    "COALESCE(SUM(CASE WHEN vol.cdVolumeStatus = 5 THEN 1 ELSE 0 END), 0) AS EmConferencia, "
    "COALESCE(SUM(CASE WHEN vol.cdVolumeStatus = 6 THEN 1 ELSE 0 END), 0) AS Conferidos, "
    "COALESCE(SUM(CASE WHEN vol.cdVolumeStatus = 7 THEN 1 ELSE 0 END), 0) AS EmExpedicao, "
    "COALESCE(SUM(CASE WHEN vol.cdVolumeStatus = 8 THEN 1 ELSE 0 END), 0) AS Carregados, "
    "COALESCE(SUM(CASE WHEN vol.cdVolumeStatus = 9 THEN 1 ELSE 0 END), 0) AS EmTransito, "
    "COALESCE(SUM(CASE WHEN vol.cdVolumeStatus = 10 THEN 1 ELSE 0 END), 0) AS Entregues, "
    "COALESCE(SUM(CASE WHEN vol.cdVolumeStatus = 11 THEN 1 ELSE 0 END), 0) AS Cancelados, "
    "(SELECT COUNT(*) FROM tbSaidaVolumeHistorico his "
    "WHERE his.CdVolumeStatus = 5 AND his.DataHora >= :pDataIni AND his.DataHora < :pDataFim "
    "AND NOT EXISTS (SELECT 1 FROM tbSaidaVolumeHistorico ant "
    "WHERE ant.cdVolume = his.cdVolume AND ant.CdVolumeStatus IN (1, 2))) AS VolExtra "
    "FROM tbSaida sai "
    "LEFT JOIN tbSaidaVolume vol ON vol.cdSaida = sai.cdSaida "
    "WHERE sai.dtSaida >= :pDataIni AND sai.dtSaida < :pDataFim");

// Per day of checking (status 6 entries before the limit, of orders due on
// the given weekday), the latest days first and no more than the candidates
// the report weighs: the first and last check and the volumes now past the
// checking. {DIA} stands for the date of the check and {DIASEMANA} for the
// weekday of the order, each in the engine's own words
// (ComandoRelatorioProducaoTempo puts them in).
const QString TdmEntradaProducaoSaida::QryRelatorioProducaoTempo = QStringLiteral(
    "SELECT {DIA} AS Dia, MIN(his.DataHora) AS Primeira, MAX(his.DataHora) AS Ultima, "
    "COUNT(DISTINCT CASE WHEN vol.cdVolumeStatus BETWEEN 7 AND 10 THEN his.cdVolume END) AS VolProd "
    "FROM tbSaidaVolumeHistorico his "
    "JOIN tbSaidaVolume vol ON vol.cdVolume = his.cdVolume "
    "JOIN tbSaida sai ON sai.cdSaida = vol.cdSaida "
    "WHERE his.CdVolumeStatus = 6 AND his.DataHora < :pDataHoraLimite AND {DIASEMANA} = :pDiaSemana "
    "GROUP BY {DIA} "
    "ORDER BY Dia DESC "
    "LIMIT :pDias");

// Rebuilds the statement on each call from the dialect of the main connection: the weekday of the
// order and the date part of the history moment are written as that engine expects, and the same
// date expression is used in the select, the grouping and (through the Dia alias) the ordering.
QString TdmEntradaProducaoSaida::ComandoRelatorioProducaoTempo()
{
    const TSqlDialect& d = Cnt().Dialeto();
    QString sql = QryRelatorioProducaoTempo;
    sql.replace(QLatin1String("{DIASEMANA}"), d.DiaDaSemana(QStringLiteral("sai.dtSaida")));
    sql.replace(QLatin1String("{DIA}"), d.DataDe(QStringLiteral("his.DataHora")));
    return sql;
}

// The left joins keep orders with no volumes or no volume lots in NSaida. Served units count only
// in volumes of status 6 to 10, and pending units are the requested units of volumes below 6.
// Being an aggregate without grouping, the statement gives one row even for a day without orders,
// with NSaida 0 and the sums turned to 0 by COALESCE.
const QString TdmEntradaProducaoSaida::QryRelatorioProducaoTempoDia = QStringLiteral(
    "SELECT COUNT(DISTINCT sai.cdSaida) AS NSaida, "
    "COALESCE(SUM(CASE WHEN vol.cdVolumeStatus BETWEEN 6 AND 10 THEN svl.qtAtendida ELSE 0 END), 0) AS PrdAtendida, "
    "COALESCE(SUM(CASE WHEN vol.cdVolumeStatus < 6 THEN svl.qtSolicitada ELSE 0 END), 0) AS PrdPend "
    "FROM tbSaida sai "
    "LEFT JOIN tbSaidaVolume vol ON vol.cdSaida = sai.cdSaida "
    "LEFT JOIN tbSaidaVolumeLote svl ON svl.cdVolume = vol.cdVolume "
    "WHERE sai.dtSaida >= :pDataIni AND sai.dtSaida < :pDataFim");

// Built once when the statics are set up; every call binds only the year's month markers and the
// three filters.
const QString TdmEntradaProducaoSaida::QryAnaliseMovEntradaSaida = SqlAnaliseMovEntradaSaida();

TDataPacket TdmEntradaProducaoSaida::RelatorioProducao(const QDate& dia)
{
    // Fields follow the select's aliases in order: sector code and name, then the requested and
    // served sums.
    return Cnt().Consultar(QryRelatorioProducao, Dia(dia),
                           {Inteiro(QStringLiteral("CdEnderecoSetor")), Texto(QStringLiteral("NmEnderecoSetor")),
                            Grande(QStringLiteral("QtSolicitada")), Grande(QStringLiteral("qtAtendida"))});
}

TDataPacket TdmEntradaProducaoSaida::RelatorioProducaoExcl(const QDate& dia)
{
    // Fields follow the select's columns in order: the sector, the four places where missing units
    // are counted and the line total.
    return Cnt().Consultar(QryRelatorioProducaoExcl, Dia(dia),
                           {Inteiro(QStringLiteral("CdEnderecoSetor")), Texto(QStringLiteral("NmEnderecoSetor")),
                            Grande(QStringLiteral("qtNaoImpressa")), Grande(QStringLiteral("qtFaltaAutomatica")),
                            Grande(QStringLiteral("qtFaltaConferencia")), Grande(QStringLiteral("qtPendente")),
                            Grande(QStringLiteral("qtCancelada")), Grande(QStringLiteral("QtFaltaTotal"))});
}

TDataPacket TdmEntradaProducaoSaida::RelatorioProducaoVolume(const QDate& dia)
{
    // Sixteen integer fields, named and ordered as the aliases of QryRelatorioProducaoVolume, from
    // NSaida to the VolExtra subquery.
    TFieldDefs campos;
    for (const char* nome : {"NSaida", "Volumes", "CxaFechada", "PedNaoProc", "Processados", "Impressos",
                             "EmSeparacao", "Separados", "EmConferencia", "Conferidos", "EmExpedicao", "Carregados",
                             "EmTransito", "Entregues", "Cancelados", "VolExtra"})
        campos << Inteiro(QString::fromLatin1(nome));
    return Cnt().Consultar(QryRelatorioProducaoVolume, Dia(dia), campos);
}

// With Qt's numbering taken mod 7, Sunday 7 becomes 0 and Monday 1 to Saturday 6 keep their
// numbers, matching the engines' count. The limit moment is compared strictly, and dias becomes
// the LIMIT of days returned, newest first.
TParams TdmEntradaProducaoSaida::ParametrosProducaoTempo(const QDateTime& ate, int diaDaSemana, int dias)
{
    // Qt counts Monday 1 to Sunday 7; the engines Sunday 0 to Saturday 6.
    return {{QStringLiteral("pDataHoraLimite"), ate},
            {QStringLiteral("pDiaSemana"), diaDaSemana % 7},
            {QStringLiteral("pDias"), dias}};
}

TDataPacket TdmEntradaProducaoSaida::RelatorioProducaoTempo(const QDateTime& ate, int diaDaSemana, int dias)
{
    // Dia is declared as a date because the dialect's date expression drops the time; Primeira and
    // Ultima keep the full moments of the first and last check of that day.
    return Cnt().Consultar(ComandoRelatorioProducaoTempo(), ParametrosProducaoTempo(ate, diaDaSemana, dias),
                           {Campo(QStringLiteral("Dia"), TFieldType::ftDate),
                            Campo(QStringLiteral("Primeira"), TFieldType::ftDateTime),
                            Campo(QStringLiteral("Ultima"), TFieldType::ftDateTime), Inteiro(QStringLiteral("VolProd"))});
}

TDataPacket TdmEntradaProducaoSaida::RelatorioProducaoTempoDia(const QDate& dia)
{
    return Cnt().Consultar(QryRelatorioProducaoTempoDia, Dia(dia),
                           {Inteiro(QStringLiteral("NSaida")), Grande(QStringLiteral("PrdAtendida")),
                            Grande(QStringLiteral("PrdPend"))});
}

TDataPacket TdmEntradaProducaoSaida::AnaliseMovEntradaSaida(int pAnoBase, qint64 pCdProduto, int pCdEnderecoSetor,
                                                            int pCdFabricante)
{
    // A product code, sector or maker of 0 leaves that filter open.
    TParams p{{QStringLiteral("pCdProduto"), pCdProduto},
              {QStringLiteral("pCdEnderecoSetor"), pCdEnderecoSetor},
              {QStringLiteral("pCdFabricante"), pCdFabricante}};
    // The thirteen markers are the first days of the months of pAnoBase and of the next January: m
    // = 1 binds January of that year and m = 13 January of the next. When the year gives no valid
    // date, every marker is null, no entry or exit falls in range, and no product is listed.
    const QDate janeiro(pAnoBase, 1, 1);
    for (int m = 1; m <= 13; ++m)
        p.insert(MarcadorMes(m).mid(1), janeiro.isValid() ? QVariant(janeiro.addMonths(m - 1)) : QVariant());

    // Fixed product columns in the select's order; "Peso(g)" keeps the quoted alias the statement
    // gives the weight.
    TFieldDefs campos{Grande(QStringLiteral("CdProduto")), Texto(QStringLiteral("NmProduto")),
                      Inteiro(QStringLiteral("Embalagem")), Inteiro(QStringLiteral("Altura")),
                      Inteiro(QStringLiteral("Largura")), Inteiro(QStringLiteral("Comprimento")),
                      Inteiro(QStringLiteral("Volume")), Inteiro(QStringLiteral("Peso(g)")),
                      Texto(QStringLiteral("nmFabricante")), Texto(QStringLiteral("Setor"))};
    // Appends EJaneiro, SJaneiro, EFevereiro, SFevereiro and so on, the same alternating order in
    // which the statement lists its monthly entry and exit columns.
    for (const QString& mes : Meses)
        campos << Grande(u'E' + mes) << Grande(u'S' + mes);
    return Cnt().Consultar(QryAnaliseMovEntradaSaida, p, campos);
}
