/*
 * Checks the outbound production reports against a fixed day of orders, volumes and checking
 * history that the fixture inserts on Tuesday 1 December 2026 and on nearby days. Products,
 * sectors, manufacturers and receipts are not inserted here, so they come from the database that
 * BancoTeste prepares. Most tests call a TEntradaProducaoSaida report for a date and compare whole
 * columns read in row order through Coluna, so the expected lists also fix the report's row order.
 * Other tests find one row by product through Linha. The rest cover the debug dump of the time
 * statement, transaction joining, error logging, and the yearly entries-against-exits analysis
 * with its filters.
 */
#include "core/uCp1252.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uTransacao.h"
#include "domain/receipt/uDmEntradaProducaoSaida.h"
#include "domain/receipt/uTEntradaProducaoSaida.h"
#include "tests/support/uBancoTeste.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace {
// Reads one field of every row as text, in row order, writing "null" for a null value so that it
// never matches an empty or zero cell; for example qtAtendida of 0 and 24 becomes {"0", "24"}.
QStringList Coluna(const TDataPacket& p, const QString& campo)
{
    QStringList r;
    for (int i = 0; i < p.RecordCount(); ++i)
        r << (p.Valor(i, campo).isNull() ? QStringLiteral("null") : p.Valor(i, campo).toString());
    return r;
}

// Gives the index of the first row whose CdProduto equals cdProduto, or -1 when no row has it;
// callers pass the result straight to Valor, so they expect the product to be present.
int Linha(const TDataPacket& p, qint64 cdProduto)
{
    for (int i = 0; i < p.RecordCount(); ++i)
        if (p.Valor(i, QStringLiteral("CdProduto")).toLongLong() == cdProduto)
            return i;
    return -1;
}
}  // namespace

// Outbound production of Tuesday 1 December 2026 (and of the Tuesday before):
//  order 1 (status 3): 24 x 1001 (sector PICKING GERAL) all checked in volume 1;
//                      50 x 1004 (PICKING CONTROLADOS): 20 in cancelled volume 2,
//                      20 in volume 3 still being picked, 10 never put in a volume;
//  order 2 (status 6): 10 x 1002, 8 checked in volume 4 (now in expedition);
//  order 3 (status 1): 12 x 1003, no volume yet;
//  order 4 at midnight of 2 December; order 5 on 24 November; order 6 on a Wednesday.
class ProducaoSaidaTeste : public BancoTeste {
protected:
    // Adds the outbound scenario on top of the base data for every test; each test starts from the
    // same rows.
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Nothing is inserted when the base setup skipped the engine or failed, since there would
        // be no usable connection to write to.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each statement runs on its own, in list order: routes, clients, types and statuses come
        // before the orders, volumes and history rows that refer to them by code. Dates are
        // written as 'yyyy-MM-dd hh:mm:ss.000' text on both engines.
        for (const char* sql : {
                 "INSERT INTO tbRota (cdRota, nmRota) VALUES (1, 'ROTA NORTE')",
                 "INSERT INTO tbCliente (cdCliente, nmCliente, cdRota) VALUES (10, 'Farmácia Alfa', 1)",
                 "INSERT INTO tbSaidaTipo (cdSaidaTipo, nmSaidaTipo) VALUES (1, 'Venda')",
                 "INSERT INTO tbSaidaStatus (cdSaidaStatus, nmSaidaStatus) VALUES (1, 'Não Processada')",
                 "INSERT INTO tbSaidaStatus (cdSaidaStatus, nmSaidaStatus) VALUES (3, 'Em Separação')",
                 "INSERT INTO tbSaidaStatus (cdSaidaStatus, nmSaidaStatus) VALUES (6, 'Conferida')",
                 "INSERT INTO tbCaixaTipo (CdCaixaTipo, NmCaixaTipo, Volume, Peso) VALUES (0, 'Caixa Fechada', 0, 0)",
                 "INSERT INTO tbCaixaTipo (CdCaixaTipo, NmCaixaTipo, Volume, Peso) VALUES (1, 'Caixa Plástica', 50000, 800)",
                 "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (3, 'Em Separação')",
                 "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (6, 'Conferido')",
                 "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (7, 'Em Expedição')",
                 "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (8, 'Carregado')",
                 "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (11, 'Cancelado')",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente) "
                 "VALUES (1, '2026-12-01 00:00:00.000', 3, 1, 10)",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente) "
                 "VALUES (2, '2026-12-01 00:00:00.000', 6, 1, 10)",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente) "
                 "VALUES (3, '2026-12-01 16:30:00.000', 1, 1, 10)",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente) "
                 "VALUES (4, '2026-12-02 00:00:00.000', 1, 1, 10)",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente) "
                 "VALUES (5, '2026-11-24 00:00:00.000', 6, 1, 10)",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente) "
                 "VALUES (6, '2026-11-25 00:00:00.000', 6, 1, 10)",
                 "INSERT INTO tbSaidaProduto (cdSaida, cdProduto, qtSolicitada, qtAtendida) VALUES (1, 1001, 24, 24)",
                 "INSERT INTO tbSaidaProduto (cdSaida, cdProduto, qtSolicitada, qtAtendida) VALUES (1, 1004, 50, 0)",
                 "INSERT INTO tbSaidaProduto (cdSaida, cdProduto, qtSolicitada, qtAtendida) VALUES (2, 1002, 10, 8)",
                 "INSERT INTO tbSaidaProduto (cdSaida, cdProduto, qtSolicitada, qtAtendida) VALUES (3, 1003, 12, 0)",
                 "INSERT INTO tbSaidaProduto (cdSaida, cdProduto, qtSolicitada, qtAtendida) VALUES (4, 1001, 5, 0)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (1, 1, 1, 6, 0)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (2, 1, 2, 11, 1)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (3, 1, 3, 3, 1)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (4, 2, 1, 7, 0)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (5, 5, 1, 8, 0)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (6, 5, 2, 6, 0)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (7, 6, 1, 6, 0)",
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdLote, qtSolicitada, qtAtendida) VALUES (1, 4, 1, 24, 24)",
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdLote, qtSolicitada, qtAtendida) VALUES (2, 4, 6, 20, 0)",
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdLote, qtSolicitada, qtAtendida) VALUES (3, 4, 7, 20, 0)",
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdLote, qtSolicitada, qtAtendida) VALUES (4, 4, 3, 10, 8)",
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdLote, qtSolicitada, qtAtendida) VALUES (5, 4, 1, 6, 6)",
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdLote, qtSolicitada, qtAtendida) VALUES (6, 4, 2, 4, 4)",
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdLote, qtSolicitada, qtAtendida) VALUES (7, 4, 1, 3, 3)",
                 "INSERT INTO tbSaidaVolumeProduto (cdVolume, cdProduto, qtSolicitada, qtAtendida, qtEmbalagem) VALUES (1, 1001, 24, 24, 12)",
                 "INSERT INTO tbSaidaVolumeProduto (cdVolume, cdProduto, qtSolicitada, qtAtendida, qtEmbalagem) VALUES (4, 1002, 10, 8, 1)",
                 "INSERT INTO tbSaidaVolumeProduto (cdVolume, cdProduto, qtSolicitada, qtAtendida, qtEmbalagem) VALUES (5, 1001, 6, 6, 1)",
                 // Volume 1: processed, checking, checked, and checked again at midnight of the next day.
                 "INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, DataHora) VALUES (1, 1, '2026-12-01 07:00:00.000')",
                 "INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, DataHora) VALUES (1, 5, '2026-12-01 09:00:00.000')",
                 "INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, DataHora) VALUES (1, 6, '2026-12-01 09:30:00.000')",
                 "INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, DataHora) VALUES (1, 6, '2026-12-02 00:00:00.000')",
                 "INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, DataHora) VALUES (3, 1, '2026-12-01 07:00:00.000')",
                 // Volume 4 went to the checking without being processed or printed.
                 "INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, DataHora) VALUES (4, 5, '2026-12-01 10:00:00.000')",
                 "INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, DataHora) VALUES (4, 6, '2026-12-01 11:45:00.000')",
                 "INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, DataHora) VALUES (4, 7, '2026-12-01 12:00:00.000')",
                 "INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, DataHora) VALUES (5, 6, '2026-11-24 08:00:00.000')",
                 "INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, DataHora) VALUES (6, 6, '2026-11-24 08:40:00.000')",
                 "INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, DataHora) VALUES (7, 6, '2026-11-25 09:00:00.000')",
             })
            Cnt().Executar(QString::fromUtf8(sql));
    }
};

// Only orders dated on 1 December take part; order 4, stamped at midnight of 2 December, is
// outside the day.
TEST_P(ProducaoSaidaTeste, ProductionPerSectorCountsCheckedVolumesOnly)
{
    const TDataPacket p = TEntradaProducaoSaida::RelatorioProducao(QDate(2026, 12, 1));
    // CONTROLADOS comes before GERAL even though its code is 2, so the rows follow the sector
    // names, not the sector codes.
    EXPECT_EQ(Coluna(p, QStringLiteral("NmEnderecoSetor")), (QStringList{"PICKING CONTROLADOS", "PICKING GERAL"}));
    EXPECT_EQ(Coluna(p, QStringLiteral("CdEnderecoSetor")), (QStringList{"2", "1"}));
    // General: 24 + 10 + 12 ordered; 24 served (order 2 is of status 6 and serves nothing).
    // Controlled: the cancelled volume and the one being picked serve nothing.
    EXPECT_EQ(Coluna(p, QStringLiteral("QtSolicitada")), (QStringList{"50", "46"}));
    // The 24 served in PICKING GERAL are volume 1's 24 of product 1001. Volume 1 is the only
    // volume in status 6 on that day.
    EXPECT_EQ(Coluna(p, QStringLiteral("qtAtendida")), (QStringList{"0", "24"}));
}

// Splits each sector's unserved quantity by cause, for the same day as the production report.
TEST_P(ProducaoSaidaTeste, ShortagesPerSectorByCause)
{
    const TDataPacket p = TEntradaProducaoSaida::RelatorioProducaoExcl(QDate(2026, 12, 1));
    ASSERT_EQ(Coluna(p, QStringLiteral("NmEnderecoSetor")), (QStringList{"PICKING CONTROLADOS", "PICKING GERAL"}));
    // Controlled (order 1, product 1004): 10 left out of the volumes, 20 pending, 20 cancelled.
    // General: 1001 served in full is absent; 12 of order 3 not printed; 2 short in the checking.
    EXPECT_EQ(Coluna(p, QStringLiteral("qtNaoImpressa")), (QStringList{"0", "12"}));
    // The 10 left out are order 1's 50 of product 1004, less the 20 in volume 2 and the 20 in
    // volume 3.
    EXPECT_EQ(Coluna(p, QStringLiteral("qtFaltaAutomatica")), (QStringList{"10", "0"}));
    // The 2 come from volume 4, where 10 were asked for and 8 were checked.
    EXPECT_EQ(Coluna(p, QStringLiteral("qtFaltaConferencia")), (QStringList{"0", "2"}));
    EXPECT_EQ(Coluna(p, QStringLiteral("qtPendente")), (QStringList{"20", "0"}));
    EXPECT_EQ(Coluna(p, QStringLiteral("qtCancelada")), (QStringList{"20", "0"}));
    // GERAL's total of 2 shows that the 12 never printed stay out of QtFaltaTotal. CONTROLADOS' 30
    // is the 10 left out plus 20.
    EXPECT_EQ(Coluna(p, QStringLiteral("QtFaltaTotal")), (QStringList{"30", "2"}));
}

// Gives one row for the day, with counts of orders and volumes by status.
TEST_P(ProducaoSaidaTeste, VolumesOfTheDayByStatus)
{
    const TDataPacket p = TEntradaProducaoSaida::RelatorioProducaoVolume(QDate(2026, 12, 1));
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, QStringLiteral("dtSaida")).toDate(), QDate(2026, 12, 1));
    // On 1 December there are three orders (1, 2 and 3) and four volumes (1 to 4). The closed
    // boxes are volumes 1 and 4, which use box type 0. The one in picking is volume 3 (status 3),
    // the checked one is volume 1 (6), the one in expedition is volume 4 (7) and the cancelled one
    // is volume 2 (11). These four status counts add up to the 4 volumes.
    const QList<QPair<const char*, int>> esperado{
        {"NSaida", 3},    {"Volumes", 4},       {"CxaFechada", 2}, {"PedNaoProc", 1},  {"Processados", 0},
        {"Impressos", 0}, {"EmSeparacao", 1},   {"Separados", 0},  {"EmConferencia", 0}, {"Conferidos", 1},
        {"EmExpedicao", 1}, {"Carregados", 0},  {"EmTransito", 0}, {"Entregues", 0},  {"Cancelados", 1},
        {"VolExtra", 1}};
    for (const auto& [campo, valor] : esperado)
        EXPECT_EQ(p.Valor(0, QString::fromLatin1(campo)).toInt(), valor) << campo;

    // The order at midnight belongs to the next day only.
    const TDataPacket seguinte = TEntradaProducaoSaida::RelatorioProducaoVolume(QDate(2026, 12, 2));
    // Order 4, at 00:00 of 2 December, is counted only here, so the day's range includes its own
    // midnight and leaves out the next one.
    ASSERT_EQ(seguinte.RecordCount(), 1);
    EXPECT_EQ(seguinte.Valor(0, QStringLiteral("NSaida")).toInt(), 1);
}

// Checks that a day with no orders gives an empty report from all three day reports.
TEST_P(ProducaoSaidaTeste, ADayWithoutOrdersGivesNoRows)
{
    const QDate dia(2026, 12, 3);
    EXPECT_TRUE(TEntradaProducaoSaida::RelatorioProducao(dia).IsEmpty());
    EXPECT_TRUE(TEntradaProducaoSaida::RelatorioProducaoExcl(dia).IsEmpty());
    const TDataPacket v = TEntradaProducaoSaida::RelatorioProducaoVolume(dia);
    EXPECT_TRUE(v.IsEmpty());
    // The 17 columns are dtSaida plus the 16 counts checked in VolumesOfTheDayByStatus, so the
    // empty result still has the report's shape.
    EXPECT_EQ(v.ColumnCount(), 17);
}

// Gives production time for the asked date and for earlier dates on the same weekday, newest
// first.
TEST_P(ProducaoSaidaTeste, ProductionTimeOfTheSameWeekdayNewestFirst)
{
    const TDataPacket p = TEntradaProducaoSaida::RelatorioProducaoTempo(QDate(2026, 12, 1));
    // The re-check at midnight of 2 December lies past the day; 25 November's
    // order is of another weekday.
    ASSERT_EQ(Coluna(p, QStringLiteral("Data")), (QStringList{"2026-12-01", "2026-11-24"}));
    // 2:15 is the span between the day's status-6 checks, volume 1 at 9:30 and volume 4 at 11:45.
    // The status-5 entries at 9:00 and 10:00 and the status-7 entry at 12:00 do not move it.
    EXPECT_EQ(p.Valor(0, QStringLiteral("Tempo")).toTime(), QTime(2, 15));
    EXPECT_EQ(p.Valor(0, QStringLiteral("VolProd")).toInt(), 1);        // volume 4, now in expedition
    EXPECT_EQ(p.Valor(0, QStringLiteral("PrdAtendida")).toInt(), 32);   // 24 + 8
    EXPECT_EQ(p.Valor(0, QStringLiteral("PrdPend")).toInt(), 20);       // volume 3
    EXPECT_EQ(p.Valor(0, QStringLiteral("FinalProd")).toTime(), QTime(11, 45));
    // 24 November: volume 5 checked at 8:00 and volume 6 at 8:40 give 0:40. PrdAtendida of 10 is
    // their 6 + 4 served.
    EXPECT_EQ(p.Valor(1, QStringLiteral("Tempo")).toTime(), QTime(0, 40));
    EXPECT_EQ(p.Valor(1, QStringLiteral("VolProd")).toInt(), 1);
    EXPECT_EQ(p.Valor(1, QStringLiteral("PrdAtendida")).toInt(), 10);
    EXPECT_EQ(p.Valor(1, QStringLiteral("PrdPend")).toInt(), 0);
}

// However long the checking history, the statement returns one row per day
// of orders of the asked weekday, at most the days asked for, newest first.
TEST_P(ProducaoSaidaTeste, TheTimeStatementKeepsToTheWeekdayAndTheLatestDays)
{
    // 60 days of checks of Tuesday's order 5 (even offsets) and of
    // Wednesday's order 6 (odd offsets), reaching back from 31 October.
    const QDate inicio(2026, 10, 31);
    // Both real Tuesdays are allowed; the loop adds only the even offsets, the days with history
    // of order 5.
    QSet<QDate> deTerca{QDate(2026, 12, 1), QDate(2026, 11, 24)};
    // 120 offsets give 60 days for each order. Together with 1 and 24 December/November that makes
    // 62 candidate days, more than the 45 asked for, so the limit has to cut.
    for (int k = 0; k < 120; ++k) {
        const QDate dia = inicio.addDays(-k);
        // 31 October 2026 is a Saturday, so these history dates are not Tuesdays. Their days can
        // only be picked through order 5's Tuesday date, which shows that the weekday is taken
        // from the order and not from the check.
        const int volume = k % 2 == 0 ? 6 : 7;
        if (volume == 6)
            deTerca.insert(dia);
        Cnt().Executar(QStringLiteral("INSERT INTO tbSaidaVolumeHistorico (cdVolume, CdVolumeStatus, DataHora) "
                                      "VALUES (:pVolume, 6, :pQuando)"),
                       {{QStringLiteral("pVolume"), volume},
                        {QStringLiteral("pQuando"), QDateTime(dia, QTime(8, 0))}});
    }
    // The upper bound is 2 December at 00:00, and it is exclusive: volume 1's re-check at that
    // instant must not open a row for 2 December.
    const TDataPacket p = TdmEntradaProducaoSaida::RelatorioProducaoTempo(QDateTime(QDate(2026, 12, 2), QTime(0, 0)),
                                                                         QDate(2026, 12, 1).dayOfWeek(), 45);
    // Exactly 45 rows come back out of the 62 candidate days, so the last argument caps the row
    // count.
    ASSERT_EQ(p.RecordCount(), 45);
    QDate anterior(2026, 12, 2);
    for (int l = 0; l < p.RecordCount(); ++l) {
        const QDate dia = p.Valor(l, QStringLiteral("Dia")).toDate();
        EXPECT_TRUE(deTerca.contains(dia)) << dia.toString(Qt::ISODate).toStdString();
        // A strictly smaller date on each row proves both the newest-first order and that there is
        // one row per day.
        EXPECT_LT(dia, anterior);
        anterior = dia;
    }
    EXPECT_EQ(p.Valor(0, QStringLiteral("Dia")).toDate(), QDate(2026, 12, 1));
    // Primeira is 9:30, not the 9:00 status-5 entry, so only status-6 history counts here as well.
    EXPECT_EQ(p.Valor(0, QStringLiteral("Primeira")).toDateTime(), QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
    EXPECT_EQ(p.Valor(0, QStringLiteral("Ultima")).toDateTime(), QDateTime(QDate(2026, 12, 1), QTime(11, 45)));
    EXPECT_EQ(p.Valor(0, QStringLiteral("VolProd")).toInt(), 1);
    // Row 2 is offset 0 (31 October), just after the two Tuesdays of the fixture.
    EXPECT_EQ(p.Valor(2, QStringLiteral("Dia")).toDate(), inicio);

    // The report itself is unchanged by the longer history.
    EXPECT_EQ(Coluna(TEntradaProducaoSaida::RelatorioProducaoTempo(QDate(2026, 12, 1)), QStringLiteral("Data")),
              (QStringList{"2026-12-01", "2026-11-24"}));
}

// At the default level the time report leaves no file. At debug level it writes the statement it
// ran into TempoProducao.Txt in the current folder.
TEST_P(ProducaoSaidaTeste, AtDebugLevelTheTimeStatementIsLeftInTheWorkingFolder)
{
    const QString antes = QDir::currentPath();
    const TLogLevel nivel = TLoggerSingleton::ObterInstancia().LogLevel();
    // The working folder is switched to Pasta() so that the dump lands inside the test's own
    // folder.
    QDir::setCurrent(Pasta());
    TEntradaProducaoSaida::RelatorioProducaoTempo(QDate(2026, 12, 1));
    EXPECT_FALSE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("TempoProducao.Txt"))));
    TLoggerSingleton::ObterInstancia().SetLogLevel(llDebug);
    TEntradaProducaoSaida::RelatorioProducaoTempo(QDate(2026, 12, 1));
    // The level and the folder are restored before the ASSERT below, which returns early on
    // failure and would otherwise leave debug logging and the changed folder in place for later
    // tests.
    TLoggerSingleton::ObterInstancia().SetLogLevel(nivel);
    QDir::setCurrent(antes);
    QFile f(QDir(Pasta()).filePath(QStringLiteral("TempoProducao.Txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("tbSaidaVolumeHistorico")));
    // The dumped text holds the upper bound, the day after the asked date, written as a date-time.
    EXPECT_TRUE(texto.contains(QStringLiteral("2026-12-02 00:00:00")));
}

// A report run inside the caller's transaction leaves that transaction open; a report run with
// none opens its own and leaves none open afterwards.
TEST_P(ProducaoSaidaTeste, SummariesJoinTheCallersTransactionOrOpenTheirOwn)
{
    {
        TTransacao t(Cnt(), TTransacao::UnirOuIniciar);
        EXPECT_EQ(TEntradaProducaoSaida::RelatorioProducao(QDate(2026, 12, 1)).RecordCount(), 2);
        // The report joined t and did not commit or end it.
        EXPECT_TRUE(Cnt().EmTransacao());
    }
    // t has left scope here, so this call runs with no caller transaction.
    EXPECT_EQ(TEntradaProducaoSaida::RelatorioProducaoTempo(QDate(2026, 12, 1)).RecordCount(), 2);
    EXPECT_FALSE(Cnt().EmTransacao());
}

TEST_P(ProducaoSaidaTeste, ADatabaseErrorIsLoggedUnderTheReceiptClassAndRaisedPlain)
{
    // Dropping the history table makes the volume report's statement fail on both engines.
    Cnt().ExecutarScript(QStringLiteral("DROP TABLE tbSaidaVolumeHistorico"));
    try {
        TEntradaProducaoSaida::RelatorioProducaoVolume(QDate(2026, 12, 1));
        FAIL() << "no error";
    } catch (const EErro& e) {
        // The message raised to the caller carries no bracketed class prefix.
        EXPECT_FALSE(e.Mensagem().startsWith(QStringLiteral("[")));
        QFile f(TLoggerSingleton::ObterInstancia().LogFilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The log file is decoded as CP1252. The same message must appear in it prefixed with
        // "[TEntrada] ", even though the report belongs to the outbound side.
        EXPECT_TRUE(Cp1252::Decodificar(f.readAll()).contains(QStringLiteral("[TEntrada] ") + e.Mensagem()));
    }
    // The failed report leaves no transaction behind.
    EXPECT_FALSE(Cnt().EmTransacao());
}

// Builds the entries-against-exits analysis for one year, month by month.
TEST_P(ProducaoSaidaTeste, EntriesAgainstExitsMonthByMonth)
{
    // A receipt closed on the last second of the year counts; one closed at
    // midnight of the next year does not.
    for (const char* sql : {
             "INSERT INTO tbEntrada (cdEntrada, dtEntrada, cdEntradaTipo, cdFornecedor, cdEntradaStatus, dtConferencia) "
             "VALUES (6001, '2026-12-31 08:00:00.000', 1, 1, 2, '2026-12-31 23:59:59.000')",
             "INSERT INTO tbEntrada (cdEntrada, dtEntrada, cdEntradaTipo, cdFornecedor, cdEntradaStatus, dtConferencia) "
             "VALUES (6002, '2026-12-31 08:00:00.000', 1, 1, 2, '2027-01-01 00:00:00.000')",
             "INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada) VALUES (6001, 1001, 12, 12)",
             "INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada) VALUES (6002, 1001, 7, 7)",
         })
        Cnt().Executar(QString::fromUtf8(sql));

    // Zero for product, sector and manufacturer means no filter.
    const TDataPacket p = TEntradaProducaoSaida::AnaliseMovimentacaoEntrSaida(2026, 0, 0, 0);
    // 34 columns are 10 descriptive columns followed by an E/S pair for each of the 12 months. For
    // example, March's entry column is 10 + 2 × 2 = 14, and December's exit column is 10 + 2 × 11
    // + 1 = 33.
    ASSERT_EQ(p.ColumnCount(), 34);
    EXPECT_EQ(p.Campos()[7].Name, QStringLiteral("Peso(g)"));
    EXPECT_EQ(p.Campos()[10].Name, QStringLiteral("EJaneiro"));
    EXPECT_EQ(p.Campos()[11].Name, QStringLiteral("SJaneiro"));
    EXPECT_EQ(p.Campos()[14].Name, QStringLiteral("EMarco"));
    EXPECT_EQ(p.Campos()[33].Name, QStringLiteral("SDezembro"));
    QList<qint64> produtos;
    for (int i = 0; i < p.RecordCount(); ++i)
        produtos << p.Valor(i, QStringLiteral("CdProduto")).toLongLong();
    // Row order is not part of the contract here, so the codes are sorted before they are
    // compared.
    std::sort(produtos.begin(), produtos.end());
    EXPECT_EQ(produtos, (QList<qint64>{1001, 1002, 1003, 1006, 1008, 1009, 1011}));

    const int i1001 = Linha(p, 1001);
    EXPECT_EQ(p.Valor(i1001, QStringLiteral("ENovembro")).toInt(), 48);
    // Only receipt 6001 counts: it was checked at 23:59:59 on 31 December, while 6002 was checked
    // at midnight of 2027. That gives 12, not 19.
    EXPECT_EQ(p.Valor(i1001, QStringLiteral("EDezembro")).toInt(), 12);
    // 6 is the quantity served in volume 5 of order 5, on 24 November.
    EXPECT_EQ(p.Valor(i1001, QStringLiteral("SNovembro")).toInt(), 6);
    EXPECT_EQ(p.Valor(i1001, QStringLiteral("SDezembro")).toInt(), 24);
    EXPECT_EQ(p.Valor(i1001, QStringLiteral("Peso(g)")).toInt(), 95);
    EXPECT_EQ(p.Valor(i1001, QStringLiteral("Setor")).toString(), QStringLiteral("PICKING GERAL"));
    EXPECT_EQ(p.Valor(i1001, QStringLiteral("nmFabricante")).toString(), QStringLiteral("Indústria Aurora"));
    const int i1002 = Linha(p, 1002);  // exits only
    // Order 2 asked for 10 of 1002 and was served 8, so exits count the served quantity.
    EXPECT_EQ(p.Valor(i1002, QStringLiteral("SDezembro")).toInt(), 8);
    EXPECT_EQ(p.Valor(i1002, QStringLiteral("ENovembro")).toInt(), 0);
    const int i1003 = Linha(p, 1003);  // entries only
    EXPECT_EQ(p.Valor(i1003, QStringLiteral("ENovembro")).toInt(), 24);
    for (const QString& mes : {QStringLiteral("SNovembro"), QStringLiteral("SDezembro")})
        EXPECT_EQ(p.Valor(i1003, mes).toInt(), 0);
}

TEST_P(ProducaoSaidaTeste, AnalysisFilters)
{
    struct Caso {
        qint64 produto;
        int setor, fabricante;
        QList<qint64> esperado;
    };
    // 1002 and 1003 appear in the unfiltered list but vanish when asked for by code: a product
    // filter keeps only products with both entries and exits in the year.
    const QList<Caso> casos{
        {1001, 0, 0, {1001}},              // entries and exits
        {1003, 0, 0, {}},                  // entries only: left out when asked for
        {1002, 0, 0, {}},                  // exits only
        {0, 0, 4, {1003}},                 // manufacturer
        {0, 1, 0, {1001, 1002, 1003, 1008, 1009, 1011}},  // sector (1006 has no picking address)
    };
    for (const Caso& c : casos) {
        const TDataPacket p = TEntradaProducaoSaida::AnaliseMovimentacaoEntrSaida(2026, c.produto, c.setor, c.fabricante);
        QList<qint64> produtos;
        for (int i = 0; i < p.RecordCount(); ++i)
            produtos << p.Valor(i, QStringLiteral("CdProduto")).toLongLong();
        std::sort(produtos.begin(), produtos.end());
        EXPECT_EQ(produtos, c.esperado) << c.produto << ' ' << c.setor << ' ' << c.fabricante;
    }
    // 2025 has none of the fixture's movement, so the analysis returns no rows at all.
    EXPECT_TRUE(TEntradaProducaoSaida::AnaliseMovimentacaoEntrSaida(2025, 0, 0, 0).IsEmpty());
}

// Registers every test of the fixture through INSTANCIAR_NOS_MOTORES, like the search tests, so
// the same data and expectations run there too.
INSTANCIAR_NOS_MOTORES(ProducaoSaidaTeste);
