/*
 * Checks the dispatch monitor queries of TMonitorExpedicao against one seeded day of exits, once
 * per database engine. SetUp pins the clock to 1 December 2026 at 14:00 and inserts routes,
 * clients, loads, exits, volumes and product lines; TearDown restores the real clock before the
 * base tear-down. Every query takes the same seven filters: client, first and last load, start and
 * end date, and first and last route. The tests read whole columns through Coluna and compare them
 * in order, pinning down the filter rules, the status grouping, the unit conversions and the date
 * validation.
 */
#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "domain/inventory/uTMonitorExpedicao.h"
#include "tests/support/uBancoTeste.h"

namespace {
// Date-mask text with no digits; passed as start or end date it stands for today, which SetUp
// fixes to 1 December 2026.
const QString kVazio = QStringLiteral("  /  /    ");

// Reads one column of every row as text, in result order. Null becomes the word "null", so an
// expected list can tell a null group apart from an empty or zero value.
QStringList Coluna(const TDataPacket& p, const QString& campo)
{
    QStringList r;
    for (int i = 0; i < p.RecordCount(); ++i)
        r << (p.Valor(i, campo).isNull() ? QStringLiteral("null") : p.Valor(i, campo).toString());
    return r;
}
}  // namespace

// Exits of the first days of December 2026 ("today" is 1 December): clients on
// routes 1 and 3 and one without route, three loads (one without truck), a
// closed box and a plastic box with its own tare.
class MonitorExpedicaoTeste : public BancoTeste {
protected:
    // Seeds nothing when the base set-up skipped this engine or failed fatally, since the inserts
    // need its connection.
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Fixing the clock makes empty date filters resolve to 1 December on every run; TearDown's
        // Reiniciar undoes it so later fixtures see the real time.
        TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 1), QTime(14, 0)); });
        // Worth keeping in mind below: exit 2 sits at 23:30 and exit 4 at midnight of 2 December.
        // Exit 5 is from 30 November, with no load and a client without route. Load 300 has no
        // truck, and volume 22 has no product lines.
        for (const char* sql : {
                 "INSERT INTO tbRota (cdRota, nmRota) VALUES (1, 'ROTA NORTE')",
                 "INSERT INTO tbRota (cdRota, nmRota) VALUES (3, 'ROTA SUL')",
                 "INSERT INTO tbCliente (cdCliente, nmCliente, cdRota) VALUES (10, 'Farmácia Alfa', 1)",
                 "INSERT INTO tbCliente (cdCliente, nmCliente, cdRota) VALUES (20, 'Drogaria Beta', 3)",
                 "INSERT INTO tbCliente (cdCliente, nmCliente, cdRota) VALUES (30, 'Mercado Gama', NULL)",
                 "INSERT INTO tbSaidaTipo (cdSaidaTipo, nmSaidaTipo) VALUES (1, 'Venda')",
                 "INSERT INTO tbSaidaStatus (cdSaidaStatus, nmSaidaStatus) VALUES (2, 'Processada')",
                 "INSERT INTO tbSaidaStatus (cdSaidaStatus, nmSaidaStatus) VALUES (4, 'Em Separação')",
                 "INSERT INTO tbSaidaStatus (cdSaidaStatus, nmSaidaStatus) VALUES (5, 'Separada')",
                 "INSERT INTO tbSaidaStatus (cdSaidaStatus, nmSaidaStatus) VALUES (6, 'Conferida')",
                 "INSERT INTO tbSaidaStatus (cdSaidaStatus, nmSaidaStatus) VALUES (7, 'Expedida')",
                 "INSERT INTO tbTransportadoraCaminhao (cdCaminhao, nmCaminhao, Placa) VALUES (1, 'Baú 1', 'ABC1D23')",
                 "INSERT INTO tbTransportadoraMotorista (cdMotorista, nmMotorista) VALUES (1, 'Paulo Mendes')",
                 "INSERT INTO tbCarga (cdCarga, cdCargaStatus, dtExpedicao, cdRota, cdCaminhao, cdMotorista, PesoCarga, "
                 "VolumeCarga) VALUES (100, 2, '2026-12-02 06:00:00.000', 1, 1, 1, 12500, 2500000)",
                 "INSERT INTO tbCarga (cdCarga, cdCargaStatus, dtExpedicao, cdRota, cdCaminhao, cdMotorista, PesoCarga, "
                 "VolumeCarga) VALUES (200, 1, '2026-12-01 18:00:00.000', 3, 1, 1, 1000, 1000000)",
                 "INSERT INTO tbCarga (cdCarga, cdCargaStatus, dtExpedicao, cdRota, cdCaminhao, cdMotorista, PesoCarga, "
                 "VolumeCarga) VALUES (300, 1, '2026-12-01 19:00:00.000', 1, NULL, 1, 0, 0)",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente, cdCarga) "
                 "VALUES (1, '2026-12-01 08:00:00.000', 2, 1, 10, 100)",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente, cdCarga) "
                 "VALUES (2, '2026-12-01 23:30:00.000', 5, 1, 20, 200)",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente, cdCarga) "
                 "VALUES (3, '2026-12-01 10:00:00.000', 7, 1, 10, 300)",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente, cdCarga) "
                 "VALUES (4, '2026-12-02 00:00:00.000', 4, 1, 20, 100)",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente, cdCarga) "
                 "VALUES (5, '2026-11-30 12:00:00.000', 6, 1, 30, NULL)",
                 "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (2, 'Impresso')",
                 "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (6, 'Conferido')",
                 "INSERT INTO tbCaixaTipo (CdCaixaTipo, NmCaixaTipo, Volume, Peso) VALUES (0, 'Caixa Fechada', 0, 0)",
                 "INSERT INTO tbCaixaTipo (CdCaixaTipo, NmCaixaTipo, Volume, Peso) VALUES (1, 'Caixa Plástica', 50000, 800)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (11, 1, 1, 6, 0)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (21, 2, 1, 6, 1)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (22, 2, 2, 2, 0)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) VALUES (31, 3, 1, 6, 0)",
                 "INSERT INTO tbSaidaVolumeProduto (cdVolume, cdProduto, qtSolicitada, qtAtendida, qtEmbalagem) "
                 "VALUES (11, 1001, 24, 24, 12)",
                 "INSERT INTO tbSaidaVolumeProduto (cdVolume, cdProduto, qtSolicitada, qtAtendida, qtEmbalagem) "
                 "VALUES (21, 1002, 48, 24, 24)",
                 "INSERT INTO tbSaidaVolumeProduto (cdVolume, cdProduto, qtSolicitada, qtAtendida, qtEmbalagem) "
                 "VALUES (21, 1004, 100, 50, 50)",
                 "INSERT INTO tbSaidaVolumeProduto (cdVolume, cdProduto, qtSolicitada, qtAtendida, qtEmbalagem) "
                 "VALUES (31, 1001, 12, 12, 12)",
             })
            Cnt().Executar(QString::fromUtf8(sql));
    }
    // The clock is reset before the base tear-down so no fixed time leaks into the next test.
    void TearDown() override
    {
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }
};

// With empty dates the rows come by exit time: 1 at 08:00, 3 at 10:00, 2 at 23:30.
TEST_P(MonitorExpedicaoTeste, EmptyDatesMeanTodayAndTheLastDayIsWhole)
{
    // Exit 2 at 23:30 of the last day counts; exit 4 at midnight of the next day does not.
    EXPECT_EQ(Coluna(TMonitorExpedicao::MonitorSaidas(0, 0, 0, kVazio, kVazio, 0, 0), QStringLiteral("CdSaida")),
              (QStringList{"1", "3", "2"}));
    // An explicit one-day range of 2 December holds only exit 4, timed exactly at its midnight.
    EXPECT_EQ(Coluna(TMonitorExpedicao::MonitorSaidas(0, 0, 0, QStringLiteral("02/12/2026"),
                                                       QStringLiteral("02/12/2026"), 0, 0),
                     QStringLiteral("CdSaida")),
              QStringList{"4"});
    // The two-digit year 26 is read as 2026 and an empty end date means today. The range 30
    // November to 1 December therefore adds exit 5 ahead of the day's three.
    EXPECT_EQ(Coluna(TMonitorExpedicao::MonitorSaidas(0, 0, 0, QStringLiteral("30/11/26"), kVazio, 0, 0),
                     QStringLiteral("CdSaida")),
              (QStringList{"5", "1", "3", "2"}));
}

// A zero leaves that side of a range open, and a start bound with a zero end bounds only from
// below. All cases use today's range, so only exits 1, 2 and 3 can appear.
TEST_P(MonitorExpedicaoTeste, BoundsOfZeroAreOpen)
{
    struct Caso {
        int cliente, cargaIni, cargaFin, rotaIni, rotaFin;
        QStringList saidas;
    };
    // Load 200 as start keeps exits 3 (load 300) and 2 (load 200) and drops exit 1 (load 100).
    // Load 200 as end keeps 1 and 2 and drops 3.
    const QList<Caso> casos{
        {0, 0, 0, 0, 0, {"1", "3", "2"}},
        {10, 0, 0, 0, 0, {"1", "3"}},
        {0, 0, 0, 3, 3, {"2"}},         // route of the client, whatever the load
        {0, 100, 100, 0, 0, {"1"}},     // a load bound without route bound filters loads only
        {0, 200, 0, 0, 0, {"3", "2"}},  // from load 200 on
        {0, 0, 200, 0, 0, {"1", "2"}},
        {0, 0, 0, 2, 0, {"2"}},         // a route bound leaves out the client without route
    };
    for (const Caso& c : casos) {
        const TDataPacket p =
            TMonitorExpedicao::MonitorSaidas(c.cliente, c.cargaIni, c.cargaFin, kVazio, kVazio, c.rotaIni, c.rotaFin);
        // The bounds are streamed into the failure message so a failing case can be identified
        // inside the loop.
        EXPECT_EQ(Coluna(p, QStringLiteral("CdSaida")), c.saidas)
            << c.cliente << ' ' << c.cargaIni << ' ' << c.cargaFin << ' ' << c.rotaIni << ' ' << c.rotaFin;
    }
}

TEST_P(MonitorExpedicaoTeste, MonitorCountsStatusGroupsAndServedUnits)
{
    const TDataPacket p = TMonitorExpedicao::Monitor(0, 0, 0, kVazio, kVazio, 0, 0);
    // Status 2 in group 0, status 5 on its own, status 7 in the group without
    // number; 99: units served in the exits of status 5 (24 + 50).
    EXPECT_EQ(Coluna(p, QStringLiteral("Status")), (QStringList{"0", "5", "99", "null"}));
    // Each status row counts exits, one each today. The 99 row sums served units; requested units
    // would give 48 + 100 = 148 instead.
    EXPECT_EQ(Coluna(p, QStringLiteral("Total")), (QStringList{"1", "1", "74", "1"}));
}

// A range with no exits gives no status rows but still returns the 99 row with a total of 0, not
// an empty packet.
TEST_P(MonitorExpedicaoTeste, MonitorWithoutExitsStillGivesTheServedRow)
{
    const TDataPacket p = TMonitorExpedicao::Monitor(0, 0, 0, QStringLiteral("01/01/2026"), QStringLiteral("01/01/2026"), 0, 0);
    EXPECT_EQ(Coluna(p, QStringLiteral("Status")), QStringList{"99"});
    EXPECT_EQ(Coluna(p, QStringLiteral("Total")), QStringList{"0"});
}

// Loads follow dispatch time: load 200 at 18:00 on 1 December comes before load 100 at 06:00 on 2
// December. Load 100 is listed although that time lies outside the day's range.
TEST_P(MonitorExpedicaoTeste, LoadsWithTruckDriverAndRouteInDispatchOrder)
{
    const TDataPacket p = TMonitorExpedicao::MonitorCargas(0, 0, 0, kVazio, kVazio, 0, 0);
    ASSERT_EQ(Coluna(p, QStringLiteral("CdCarga")), (QStringList{"200", "100"}));  // 300 has no truck
    EXPECT_EQ(p.Valor(1, QStringLiteral("dtExpedicao")).toDateTime(), QDateTime(QDate(2026, 12, 2), QTime(6, 0)));
    EXPECT_EQ(p.Valor(1, QStringLiteral("NmRota")).toString(), QStringLiteral("ROTA NORTE"));
    EXPECT_EQ(p.Valor(1, QStringLiteral("Placa")).toString(), QStringLiteral("ABC1D23"));
    EXPECT_EQ(p.Valor(1, QStringLiteral("nmMotorista")).toString(), QStringLiteral("Paulo Mendes"));
    // The stored 12500 comes back as 12.5 and the stored volume 2500000 as 2.5, so weight is
    // divided by 1000 and volume by 1 000 000.
    EXPECT_DOUBLE_EQ(p.Valor(1, QStringLiteral("PesoCarga")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(p.Valor(1, QStringLiteral("VolumeCarga")).toDouble(), 2.5);
}

TEST_P(MonitorExpedicaoTeste, ClientsTotalOrdersUnitsAndVolumes)
{
    const TDataPacket p = TMonitorExpedicao::MonitorClientes(0, 0, 0, kVazio, kVazio, 0, 0);
    EXPECT_EQ(Coluna(p, QStringLiteral("NmCliente")), (QStringList{"Drogaria Beta", "Farmácia Alfa"}));
    EXPECT_EQ(Coluna(p, QStringLiteral("NmRota")), (QStringList{"ROTA SUL", "ROTA NORTE"}));
    EXPECT_EQ(Coluna(p, QStringLiteral("TotPed")), (QStringList{"1", "2"}));
    // Only today's exits count. Client 20 has exit 2 alone (exit 4 is on 2 December): 48 + 100 =
    // 148 requested, 24 + 50 = 74 served, and a cut of 148 − 74 = 74. Client 10 has exits 1 and 3,
    // with 24 + 12 = 36 both requested and served, so no cut.
    EXPECT_EQ(Coluna(p, QStringLiteral("QtSolicitada")), (QStringList{"148", "36"}));
    EXPECT_EQ(Coluna(p, QStringLiteral("QtAtendida")), (QStringList{"74", "36"}));
    EXPECT_EQ(Coluna(p, QStringLiteral("Corte")), (QStringList{"74", "0"}));
    EXPECT_EQ(Coluna(p, QStringLiteral("Volumes")), (QStringList{"1", "2"}));  // volume 22 has no lines
}

// Quantities are counted in packages of each line's qtEmbalagem. Product 1004 has 100 / 50 = 2
// requested and 50 / 50 = 1 served, and 1002 has 48 / 24 = 2 and 24 / 24 = 1. Product 1001 sums
// volumes 11 and 31 to (24 + 12) / 12 = 3 both ways.
TEST_P(MonitorExpedicaoTeste, ProductsInPackagesOfTheLine)
{
    const TDataPacket p = TMonitorExpedicao::MonitorProdutos(0, 0, 0, kVazio, kVazio, 0, 0);
    EXPECT_EQ(Coluna(p, QStringLiteral("CdProduto")), (QStringList{"1004", "1002", "1001"}));
    EXPECT_EQ(Coluna(p, QStringLiteral("QtEmbalagem")), (QStringList{"50", "24", "12"}));
    EXPECT_EQ(Coluna(p, QStringLiteral("QtSolicitada")), (QStringList{"2", "2", "3"}));
    EXPECT_EQ(Coluna(p, QStringLiteral("QtAtendida")), (QStringList{"1", "1", "3"}));
    EXPECT_EQ(Coluna(p, QStringLiteral("Corte")), (QStringList{"1", "1", "0"}));
    // Row 2 is product 1001, which also carries its address name and its package size of 12.
    EXPECT_EQ(p.Valor(2, QStringLiteral("NmEndereco")).toString(), QStringLiteral("01010101"));
    EXPECT_EQ(p.Valor(2, QStringLiteral("Embalagem")).toInt(), 12);
}

// Row 2 is exit 2, last in time at 23:30.
TEST_P(MonitorExpedicaoTeste, ExitsCarryTypeStatusRouteAndClient)
{
    const TDataPacket p = TMonitorExpedicao::MonitorSaidas(0, 0, 0, kVazio, kVazio, 0, 0);
    ASSERT_EQ(p.RecordCount(), 3);
    EXPECT_EQ(p.Valor(2, QStringLiteral("DtSaida")).toDateTime(), QDateTime(QDate(2026, 12, 1), QTime(23, 30)));
    EXPECT_EQ(p.Valor(2, QStringLiteral("nmSaidaTipo")).toString(), QStringLiteral("Venda"));
    EXPECT_EQ(p.Valor(2, QStringLiteral("nmSaidaStatus")).toString(), QStringLiteral("Separada"));
    EXPECT_EQ(p.Valor(2, QStringLiteral("NmRota")).toString(), QStringLiteral("ROTA SUL"));
    EXPECT_EQ(p.Valor(2, QStringLiteral("NmCliente")).toString(), QStringLiteral("Drogaria Beta"));
    EXPECT_EQ(p.Valor(2, QStringLiteral("cdCarga")).toInt(), 200);
}

TEST_P(MonitorExpedicaoTeste, VolumesWeightAndCubicVolumeByBoxType)
{
    const TDataPacket p = TMonitorExpedicao::MonitorVolumes(0, 0, 0, kVazio, kVazio, 0, 0);
    // Volume 22 has no product lines.
    ASSERT_EQ(Coluna(p, QStringLiteral("CdVolume")), (QStringList{"11", "21", "31"}));
    // Closed box: 12 units of 216 cm3 and 95 g.
    EXPECT_DOUBLE_EQ(p.Valor(0, QStringLiteral("Volume")).toDouble(), 0.002592);
    // 12 × 95 g = 1140 g, reported as 1.14 kg; the volume above is 12 × 216 = 2592 cm3, reported
    // as 0.002592 m3.
    EXPECT_DOUBLE_EQ(p.Valor(0, QStringLiteral("PesoVlm")).toDouble(), 1.14);
    EXPECT_EQ(p.Valor(0, QStringLiteral("NmCaixaTipo")).toString(), QStringLiteral("Caixa Fechada"));
    // Plastic box: its own 50 000 cm3; 800 g tare + 1 package x 540 g + 1 package x 30 g.
    EXPECT_DOUBLE_EQ(p.Valor(1, QStringLiteral("Volume")).toDouble(), 0.05);
    // 800 + 540 + 30 = 1370 g gives 1.37 kg. The volume above is the box's own 50 000 cm3 = 0.05
    // m3, not the sum of its contents.
    EXPECT_DOUBLE_EQ(p.Valor(1, QStringLiteral("PesoVlm")).toDouble(), 1.37);
    EXPECT_EQ(p.Valor(1, QStringLiteral("NmVolumeStatus")).toString(), QStringLiteral("Conferido"));
    EXPECT_EQ(p.Valor(1, QStringLiteral("CdSaida")).toInt(), 2);

    // Heavy and bulky packages: twelve of them pass the 32-bit range in grams
    // and cubic centimetres.
    Cnt().Executar(QStringLiteral("UPDATE tbProduto SET Peso = 200000000, Volume = 1000000000 WHERE cdProduto = 1001"));
    // After the update, the 12 units weigh 12 × 200 000 000 = 2 400 000 000 g, above the 2 147 483
    // 647 a signed 32-bit integer holds, so expecting 2 400 000 kg requires the sum not to wrap.
    // Likewise 12 × 1 000 000 000 cm3 must give 12 000 m3.
    const TDataPacket pesados = TMonitorExpedicao::MonitorVolumes(0, 0, 0, kVazio, kVazio, 0, 0);
    ASSERT_EQ(pesados.RecordCount(), 3);
    EXPECT_DOUBLE_EQ(pesados.Valor(0, QStringLiteral("PesoVlm")).toDouble(), 2400000.0);
    EXPECT_DOUBLE_EQ(pesados.Valor(0, QStringLiteral("Volume")).toDouble(), 12000.0);
}

// 31 February is rejected as a date, and the error quotes the text as typed; FAIL is reached only
// when no exception was thrown.
TEST_P(MonitorExpedicaoTeste, ATextThatIsNoDateFailsBeforeTheStatement)
{
    try {
        TMonitorExpedicao::MonitorVolumes(0, 0, 0, QStringLiteral("31/02/2026"), kVazio, 0, 0);
        FAIL() << "no error";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("'31/02/2026' não é uma data válida"));
    }
}

// Registers the parameterized tests above for the engines; without an instantiation none of the
// TEST_P cases runs.
INSTANCIAR_NOS_MOTORES(MonitorExpedicaoTeste);
