/*
 * Tests the read-only queries of TEntrada against a demo database, one parameterized GoogleTest
 * case per group of screens and reports: check-in monitoring, follow-up of counting, receipt
 * views, the blind tally sheet, dashboards, the automatic-movement report, efficiency and
 * productivity reports, divergent lots, minimum validity and per-sector performance. Each test may
 * first change the demo rows with raw SQL through Exec, then calls a query and compares its column
 * names and values, turned into string lists by the helpers in the anonymous namespace. Hoje pins
 * the clock through TRelogio so that queries bounded by "today" give fixed results, and TearDown
 * restores the clock before the base fixture tears down.
 */
#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "domain/receipt/uDmEntrada.h"
#include "domain/receipt/uTEntrada.h"
#include "tests/support/uBancoTeste.h"

#include <functional>

// The demo holds receipts 5013 (closed 16/11/2026 15:42, counted under another
// lot than invoiced), 5014 (cross-docking, closed 18/11 17:05) and 5015
// (closed 20/11 11:20, with segregated and returned units), and open receipts
// from 23/11 on (5002 and 5005 partly counted).
namespace {
// Lists the packet's field names in column order, so a test can pin a query's exact column layout,
// including the case of each name.
QStringList Nomes(const TDataPacket& p)
{
    QStringList r;
    for (const TFieldDef& c : p.Campos())
        r << c.Name;
    return r;
}

// Gives one column as text, one entry per row in row order; a null value becomes the word null, so
// tests can check both the order and the nulls.
QStringList Coluna(const TDataPacket& p, const QString& campo)
{
    QStringList r;
    for (int i = 0; i < p.RecordCount(); ++i)
        r << (p.Valor(i, campo).isNull() ? QStringLiteral("null") : p.Valor(i, campo).toString());
    return r;
}

// The row whose column holds the value (as text), or -1.
int Linha(const TDataPacket& p, const QString& campo, const QString& valor)
{
    // Compares the text form, so numeric codes are looked up by strings such as "5013"; the first
    // matching row wins.
    for (int i = 0; i < p.RecordCount(); ++i)
        if (p.Valor(i, campo).toString() == valor)
            return i;
    return -1;
}

// A short alias that keeps the many date literals in the tests compact.
QDate D(int a, int m, int d)
{
    return QDate(a, m, d);
}

// Runs the call and returns the message of the EErro it throws; if nothing is thrown, a fixed
// marker comes back, so an expected rejection that never happens fails the comparison instead of
// passing. Exceptions of other types are not caught.
QString Mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EErro& e) {
        return e.Mensagem();
    }
    return QStringLiteral("<nenhum erro>");
}
}  // namespace

// Each test runs on the demo data from BancoTeste and reaches the database through the fixture's
// Cnt() connection.
class EntradaConsultasTeste : public BancoTeste {
protected:
    // The clock is reset before the base teardown, so a day fixed by Hoje in one test never
    // carries over into the next.
    void TearDown() override
    {
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }
    // Takes UTF-8 literals, so SQL with accented text reaches the connection unchanged.
    void Exec(const char* sql) { Cnt().Executar(QString::fromUtf8(sql)); }
    // The lambda captures the day by value, so it outlives the call; every read of the clock then
    // returns that day at 10:00.
    static void Hoje(const QDate& dia)
    {
        TRelogio::DefinirFonte([dia] { return QDateTime(dia, QTime(10, 0)); });
    }
};

// ---- Monitoring and follow-up ---------------------------------------------------

TEST_P(EntradaConsultasTeste, MonitorDeUmDiaComColunasDaJanela)
{
    // A one-day period still includes a receipt closed in the afternoon of that day, so the end
    // bound covers the whole day and is not its midnight.
    const TDataPacket p = TEntrada::AcompanhamentoCheckIn(D(2026, 11, 16), D(2026, 11, 16));
    // Arrival is returned both as a separate date and time and as the combined ChegaCarga moment.
    EXPECT_EQ(Nomes(p), QStringList({"CdEntrada", "DtEntrada", "DtConferencia", "NmEntradaStatus", "DtChegadaCarga",
                                     "HrChegadaCarga", "QtNotaFiscal", "QtEntrada", "QtSegregado", "QtDevolvida",
                                     "QtEspera", "ChegaCarga", "ConfIni", "ConfFin"}));
    // Closed at 15:42 of the last day: inside the period.
    ASSERT_EQ(Coluna(p, "CdEntrada"), QStringList({"5013"}));
    // The arrival date and time come back as separate typed values, a QDate and a QTime.
    EXPECT_EQ(p.Valor(0, "DtChegadaCarga"), QVariant(D(2026, 11, 16)));
    EXPECT_EQ(p.Valor(0, "HrChegadaCarga"), QVariant(QTime(8, 30)));
    EXPECT_EQ(p.Valor(0, "QtNotaFiscal").toInt(), 84);
    EXPECT_EQ(p.Valor(0, "QtEntrada").toInt(), 84);
    EXPECT_EQ(p.Valor(0, "QtEspera").toInt(), 84);  // lots 1, 2 and 10 still waiting
    EXPECT_EQ(p.Valor(0, "ChegaCarga").toDateTime(), QDateTime(D(2026, 11, 16), QTime(8, 30)));
    // ConfIni is the earliest count start among the receipt's tallies.
    EXPECT_EQ(p.Valor(0, "ConfIni").toDateTime(), QDateTime(D(2026, 11, 16), QTime(13, 5)));
    // The last count start, not an end.
    EXPECT_EQ(p.Valor(0, "ConfFin").toDateTime(), QDateTime(D(2026, 11, 16), QTime(14, 2, 30)));

    // The days just before and just after the closing give no rows, so a closed receipt is placed
    // by its closing day.
    EXPECT_TRUE(TEntrada::AcompanhamentoCheckIn(D(2026, 11, 15), D(2026, 11, 15)).IsEmpty());
    EXPECT_TRUE(TEntrada::AcompanhamentoCheckIn(D(2026, 11, 17), D(2026, 11, 17)).IsEmpty());
}

// The waiting-area stock of a closed receipt is that of its lots, each lot
// once however many users counted it.
TEST_P(EntradaConsultasTeste, MonitorSomaOEstoqueDeCadaLoteUmaVez)
{
    // Adds a second counting row, with zero quantity, for a lot already counted by another user.
    Exec("INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada) VALUES (5013, 1, 4, 0)");
    const TDataPacket p = TEntrada::AcompanhamentoCheckIn(D(2026, 11, 16), D(2026, 11, 16));
    ASSERT_EQ(Coluna(p, "CdEntrada"), QStringList({"5013"}));
    // QtEspera stays 84, so the extra user row does not double the lot's stock.
    EXPECT_EQ(p.Valor(0, "QtEspera").toInt(), 84);
}

TEST_P(EntradaConsultasTeste, MonitorDeReceitasAbertasECruzadas)
{
    // A two-day window over the open receipts; only 5001 and 5002 appear, and in this order.
    TDataPacket p = TEntrada::AcompanhamentoCheckIn(D(2026, 11, 23), D(2026, 11, 24));
    EXPECT_EQ(Coluna(p, "CdEntrada"), QStringList({"5001", "5002"}));
    const int aberta = Linha(p, "CdEntrada", "5002");
    // An open receipt has no closing date, but its count start and end still come from its
    // tallies, and it holds nothing in the waiting area.
    EXPECT_TRUE(p.Valor(aberta, "DtConferencia").isNull());
    EXPECT_EQ(p.Valor(aberta, "ConfIni").toDateTime(), QDateTime(D(2026, 11, 24), QTime(10, 20)));
    EXPECT_EQ(p.Valor(aberta, "ConfFin").toDateTime(), QDateTime(D(2026, 11, 24), QTime(10, 33, 40)));
    EXPECT_EQ(p.Valor(aberta, "QtEspera").toInt(), 0);
    // 5001 has no count at all, so its ConfIni is null rather than a default time.
    const int semConferencia = Linha(p, "CdEntrada", "5001");
    EXPECT_TRUE(p.Valor(semConferencia, "ConfIni").isNull());

    // Cross-docking: its lots never went to the waiting area.
    p = TEntrada::AcompanhamentoCheckIn(D(2026, 11, 18), D(2026, 11, 18));
    // The cross-docked receipt closed on the 18th is the only one in that day.
    ASSERT_EQ(Coluna(p, "CdEntrada"), QStringList({"5014"}));
    EXPECT_EQ(p.Valor(0, "QtEspera").toInt(), 0);

    // Without an arrival date there is no arrival moment to measure a wait from.
    Exec("UPDATE tbEntrada SET DtChegadaCarga = NULL, HrChegadaCarga = NULL WHERE cdEntrada = 5014");
    // The same query run again after the arrival columns of 5014 were cleared.
    p = TEntrada::AcompanhamentoCheckIn(D(2026, 11, 18), D(2026, 11, 18));
    EXPECT_TRUE(p.Valor(0, "ChegaCarga").isNull());
    EXPECT_TRUE(p.Valor(0, "DtChegadaCarga").isNull());
    EXPECT_TRUE(p.Valor(0, "HrChegadaCarga").isNull());
}

TEST_P(EntradaConsultasTeste, AcompanhamentoDaConferencia)
{
    // 5014 closed today is followed with every line done; 5013, closed two
    // days ago, no longer is.
    Hoje(D(2026, 11, 18));
    // The argument narrows the follow-up to one group of receipts: 5004 and 5008 together with
    // 5014, which is still listed because it closed on the pinned day.
    TDataPacket p = TEntrada::AcompanharConferenciaFornecedor(2);
    EXPECT_EQ(Nomes(p), QStringList({"cdEntrada", "dtEntrada", "nrNotaFiscal", "cdEntradaTipo", "nmEntradaTipo",
                                     "cdEntradaStatus", "nmEntradaStatus", "qtItens", "qtItensConferidos",
                                     "qtUnidades", "qtUnidadesConferidas"}));
    EXPECT_EQ(Coluna(p, "cdEntrada"), QStringList({"5004", "5008", "5014"}));
    const int fechada = Linha(p, "cdEntrada", "5014");
    // For the closed 5014, both lines and all 40 units count as done.
    EXPECT_EQ(p.Valor(fechada, "qtItensConferidos").toInt(), 2);
    EXPECT_EQ(p.Valor(fechada, "qtUnidadesConferidas").toInt(), 40);
    // With the argument 1 the same column layout comes back, and 5013, closed two days before the
    // pinned day, is not among the rows.
    EXPECT_TRUE(TEntrada::AcompanharConferenciaFornecedor(1).IndiceCampo("cdEntrada") >= 0);
    EXPECT_EQ(Linha(TEntrada::AcompanharConferenciaFornecedor(1), "cdEntrada", "5013"), -1);

    // An open line counts as done when entered + segregated + returned reach
    // the invoice: 5005's 1001 (20 + 4 of 24) does, its 1006 (nothing) does not.
    p = TEntrada::AcompanharConferencia();
    // Without an argument the follow-up is grouped per supplier instead of per receipt.
    EXPECT_EQ(Nomes(p), QStringList({"cdFornecedor", "nmFornecedor", "qtEntradas", "qtEntradasConferidas", "qtItens",
                                     "qtItensConferidos", "qtUnidades", "qtUnidadesConferidas"}));
    const int f1 = Linha(p, "cdFornecedor", "1");
    EXPECT_EQ(p.Valor(f1, "qtEntradas").toInt(), 3);  // 5001, 5005, 5012
    // None of supplier 1's three receipts is closed yet.
    EXPECT_EQ(p.Valor(f1, "qtEntradasConferidas").toInt(), 0);
    // Of the 8 lines, only 5005's product 1001 is done, and its 24 units are the 20 entered plus
    // the 4 segregated or returned.
    EXPECT_EQ(p.Valor(f1, "qtItens").toInt(), 8);
    EXPECT_EQ(p.Valor(f1, "qtItensConferidos").toInt(), 1);
    EXPECT_EQ(p.Valor(f1, "qtUnidadesConferidas").toInt(), 24);

    // Drills into one receipt per product, with the same rule for what counts as done.
    p = TEntrada::AcompanharConferenciaPedido(5005);
    EXPECT_EQ(Nomes(p), QStringList({"cdProduto", "nmProduto", "qtUnidades", "qtUnidadesConferidas"}));
    // 24 = 20 + 4 reaches the invoiced 24; 1006 has nothing counted, so it shows 0.
    EXPECT_EQ(p.Valor(Linha(p, "cdProduto", "1001"), "qtUnidadesConferidas").toInt(), 24);
    EXPECT_EQ(p.Valor(Linha(p, "cdProduto", "1006"), "qtUnidadesConferidas").toInt(), 0);
}

// ---- Receipt views --------------------------------------------------------------

TEST_P(EntradaConsultasTeste, DetalheDasEntradasFechadas)
{
    // A zero code, null dates and empty invoice text mean no filter; only the closed receipts 5013
    // to 5015 come back.
    TDataPacket p = TEntrada::EntradaDetalhe(0, QDate(), QDate(), QString());
    EXPECT_EQ(Nomes(p), QStringList({"CdEntrada", "nmEntradaTipo", "cdFornecedor", "nmFornecedor", "DtEntrada",
                                     "dtConferencia", "nrNotaFiscal", "QtFiscal", "QtEntra", "QtSegr", "QtDevol",
                                     "IniConf", "FimConf"}));
    EXPECT_EQ(Coluna(p, "CdEntrada"), QStringList({"5013", "5014", "5015"}));
    const int i = Linha(p, "CdEntrada", "5015");
    // 16 invoiced units split as 13 entered + 2 segregated + 1 returned.
    EXPECT_EQ(p.Valor(i, "QtFiscal").toInt(), 16);
    EXPECT_EQ(p.Valor(i, "QtEntra").toInt(), 13);
    EXPECT_EQ(p.Valor(i, "QtSegr").toInt(), 2);
    EXPECT_EQ(p.Valor(i, "QtDevol").toInt(), 1);
    // IniConf reads as the day the counting of 5015 started.
    EXPECT_EQ(p.Valor(i, "IniConf").toDate(), D(2026, 11, 20));

    // Each case gives a receipt code, a period, an invoice text and the receipts expected back.
    struct {
        int codigo;
        QDate ini, fim;
        const char* nota;
        QStringList esperado;
    } casos[] = {
        {0, D(2026, 11, 18), D(2026, 11, 18), "", {"5014"}},  // closed 17:05 of the last day
        {0, D(2026, 11, 19), QDate(), "", {"5015"}},
        {0, QDate(), QDate(), "000077950", {"5014"}},
        {5013, QDate(), QDate(), "", {"5013"}},
        {5001, QDate(), QDate(), "", {}},                   // open receipts are not detailed
        {0, QDate(), QDate(), "0001' OR '1'='1", {}},       // a quote is only text
    };
    // The invoice text is streamed on failure to tell the cases apart.
    for (const auto& c : casos)
        EXPECT_EQ(Coluna(TEntrada::EntradaDetalhe(c.codigo, c.ini, c.fim, QString::fromUtf8(c.nota)), "CdEntrada"),
                  c.esperado)
            << c.nota;
}

TEST_P(EntradaConsultasTeste, MovimentosDeLoteDaEntrada)
{
    // A second return of the same lot and user under another reason is its own movement.
    Exec("INSERT INTO tbEntradaDevolucao (cdEntrada, cdLote, cdUsuario, cdDevolucaoMotivo, qtDevolvida) "
         "VALUES (5015, 17, 3, 1, 1)");
    // Sets an authorizing user on lot 14 only, so only one movement row should name an authorizer.
    Exec("UPDATE tbEntradaLote SET CdUsuarioAuth = 3 WHERE cdEntrada = 5015 AND cdLote = 14");
    // The lot movements of 5015 after the extra return inserted above.
    const TDataPacket p = TEntrada::EntradaDetalheLote(5015);
    EXPECT_EQ(Nomes(p), QStringList({"cdLote", "CdProduto", "NmProduto", "NmEndereco", "NmLote", "qtEntrada",
                                     "QtDevolvida", "QtSegregada", "cdUsuario", "NmUsuario", "DtConfIni", "HrInicio",
                                     "DtConfFin", "HrFinal", "CdUsuarioAuth", "UsuarioAuth"}));
    // Five rows, because the return inserted with another reason is a movement of its own and is
    // not merged into the first.
    ASSERT_EQ(p.RecordCount(), 5);
    int entrada = 0, devolvida = 0, segregada = 0;
    for (int i = 0; i < p.RecordCount(); ++i) {
        entrada += p.Valor(i, "qtEntrada").toInt();
        devolvida += p.Valor(i, "QtDevolvida").toInt();
        segregada += p.Valor(i, "QtSegregada").toInt();
        EXPECT_EQ(p.Valor(i, "NmUsuario").toString(), "Helena Duarte");
    }
    // The entered and segregated totals match the detail of 5015; the returns are 2, the 1 from
    // the demo plus the 1 inserted above.
    EXPECT_EQ(entrada, 13);
    EXPECT_EQ(devolvida, 2);
    EXPECT_EQ(segregada, 2);
    // The row counted as 8 units carries the authorizer set above and its count start time.
    const int contado = Linha(p, "qtEntrada", "8");
    EXPECT_EQ(p.Valor(contado, "UsuarioAuth").toString(), "Helena Duarte");
    EXPECT_EQ(p.Valor(contado, "HrInicio").toTime(), QTime(10, 40));
    // The row counted as 5 units has no authorizer, and its name comes back as empty text.
    EXPECT_EQ(p.Valor(Linha(p, "qtEntrada", "5"), "UsuarioAuth").toString(), "");
}

TEST_P(EntradaConsultasTeste, EspelhoNotaContraContagem)
{
    // Adds two invoice lots for product 1006 that nobody counted, to see how the mirror shows lots
    // found only on the invoice.
    Exec("INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal) VALUES (5013, 1006, 'CD2607', 10)");
    // This second invoice-only lot yields no row in the expected output, unlike the first.
    Exec("INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal) VALUES (5013, 1006, 'SEMCADASTRO', 5)");
    // The mirror of receipt 5013 alone, with no product, period or invoice filter.
    const TDataPacket p = TEntrada::EntradaEspelho(0, 5013, QDate(), QDate(), QString());
    EXPECT_EQ(Nomes(p), QStringList({"CdEntrada", "CdProduto", "NmProduto", "NmEndereco", "NmLote", "DtFabricacao",
                                     "DtVencimento", "CdUsuario", "NmUsuario", "QtNotaFiscal", "QtEntrada",
                                     "NmUsuarioAuth"}));
    // Each row is flattened to lot, user (a dash when null), invoiced quantity (null when absent)
    // and entered quantity.
    QStringList linhas;
    for (int i = 0; i < p.RecordCount(); ++i)
        linhas << QStringLiteral("%1 %2 %3 %4")
                      .arg(p.Valor(i, "NmLote").toString(),
                           p.Valor(i, "NmUsuario").isNull() ? "-" : p.Valor(i, "NmUsuario").toString(),
                           p.Valor(i, "QtNotaFiscal").isNull() ? "null" : p.Valor(i, "QtNotaFiscal").toString(),
                           p.Valor(i, "QtEntrada").toString());
    // By product name, user (nobody first) and lot; the invoiced quantity on
    // each counting user's row, none for a lot off the invoice.
    EXPECT_EQ(linhas, QStringList({"CD2607 - 10 0", "CD2605 Marcos Ribeiro 36 24", "CD2605 Paula Moreira 36 12",
                                   "SN2609A Marcos Ribeiro 48 30", "SN2610B Marcos Ribeiro null 18"}));
    // The uncounted invoice lot still carries an expiry date, even with nothing entered.
    EXPECT_EQ(p.Valor(0, "DtVencimento").toDate(), D(2028, 7, 1));

    // A product filter on its own returns two rows.
    EXPECT_EQ(TEntrada::EntradaEspelho(1001, 0, QDate(), QDate(), QString()).RecordCount(), 2);
    // 3000000000 is above the largest 32-bit int, 2147483647, so the code is passed as a 64-bit
    // value; it matches no product here.
    EXPECT_TRUE(TEntrada::EntradaEspelho(3000000000LL, 0, QDate(), QDate(), QString()).IsEmpty())
        << "a product code beyond 32 bits filters like any other";
    // A period of two days keeps only the rows of the receipt closed inside it; two rows come
    // back.
    EXPECT_EQ(TEntrada::EntradaEspelho(0, 0, D(2026, 11, 17), D(2026, 11, 18), QString()).RecordCount(), 2);
}

// ---- Blind tally sheet ------------------------------------------------------------

TEST_P(EntradaConsultasTeste, PlanilhaCegaDaEntradaCarregada)
{
    // A short, non-principal barcode for 1006, so the tally sheet has to pad it to five digits.
    Exec("INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (90, 1006, '123', 0, 1)");
    // Loads a receipt by its code given as text; the sheet methods are then called on that object.
    const auto entrada = TEntrada::PegarEntrada(QStringLiteral("5013"));
    const TDataPacket produtos = entrada->PlanilhaCegaProdutos();
    EXPECT_EQ(Nomes(produtos), QStringList({"cdProduto", "nmProduto", "Embalagem", "Volume", "cdFabricante",
                                            "nmFabricante", "nmEAN", "cdEndereco", "nmEndereco"}));
    // Products come back with 1006 before 1001, and lots with SN2609A before CD2605.
    EXPECT_EQ(Coluna(produtos, "cdProduto"), QStringList({"1006", "1001"}));
    EXPECT_EQ(Coluna(entrada->PlanilhaCegaLotes(), "nmLote"), QStringList({"SN2609A", "CD2605"}));
    // 13 digits give the last five; a short barcode is zero-padded; the unit
    // and box barcodes of 1001 end alike and give one row.
    const TDataPacket eans = entrada->PlanilhaCegaEANs();
    // Barcodes are cut to five characters: a long code keeps its last five, and 123 becomes 00123.
    EXPECT_EQ(Nomes(eans), QStringList({"cdProduto", "nmEAN"}));
    // 1001 gives one row, because its two barcodes reduce to the same five digits, while 1006
    // keeps three distinct ones.
    EXPECT_EQ(Coluna(eans, "cdProduto"), QStringList({"1001", "1006", "1006", "1006"}));
    EXPECT_EQ(Coluna(eans, "nmEAN"), QStringList({"00011", "00066", "00123", "00200"}));
}

// ---- Check-in dashboard ----------------------------------------------------------

TEST_P(EntradaConsultasTeste, PainelDaEntrada)
{
    // One row of totals for receipt 5013, where everything invoiced is still waiting.
    TDataPacket p = TEntrada::DshEntrada01(5013, QDate(), QDate());
    EXPECT_EQ(Nomes(p), QStringList({"QtNotaFiscal", "QtEntrada", "QtSegregado", "QtDevolvida", "QtEspera"}));
    EXPECT_EQ(p.Valor(0, "QtNotaFiscal").toInt(), 84);
    EXPECT_EQ(p.Valor(0, "QtEspera").toInt(), 84);
    p = TEntrada::DshEntrada01(5002, QDate(), QDate());
    // The open 5002 has 108 invoiced and 36 counted, and its waiting quantity is null rather than
    // 0.
    EXPECT_EQ(p.Valor(0, "QtNotaFiscal").toInt(), 108);
    EXPECT_EQ(p.Valor(0, "QtEntrada").toInt(), 36);
    EXPECT_TRUE(p.Valor(0, "QtEspera").isNull());
    // The last day counts whole: 5013 closed at 15:42 of it.
    EXPECT_EQ(TEntrada::DshEntrada01(0, D(2026, 11, 16), D(2026, 11, 16)).Valor(0, "QtNotaFiscal").toInt(), 84);

    // Flattens the per-user dashboard into name=quantity strings.
    auto porUsuario = [](int codigo) {
        const TDataPacket u = TEntrada::DhsEntrPorUsuario(codigo, QDate(), QDate());
        QStringList r;
        for (int i = 0; i < u.RecordCount(); ++i)
            r << u.Valor(i, "NmUsuario").toString() + u'=' + u.Valor(i, "Entrada").toString();
        return r;
    };
    // The per-user dashboard for one receipt has the user code, the user name and the entered
    // quantity.
    EXPECT_EQ(Nomes(TEntrada::DhsEntrPorUsuario(5013, QDate(), QDate())),
              QStringList({"CdUsuario", "NmUsuario", "Entrada"}));
    EXPECT_EQ(porUsuario(5013), QStringList({"Marcos Ribeiro=72", "Paula Moreira=12"}));
    EXPECT_EQ(porUsuario(5002), QStringList({"Marcos Ribeiro=36"}));  // open: the working tally
    // The unfiltered totals are not the sum of the calls above: 72 from 5013 plus 36 from 5002
    // would be 108 for that user, but the result is 96.
    EXPECT_EQ(porUsuario(0), QStringList({"Helena Duarte=13", "Marcos Ribeiro=96", "Paula Moreira=28"}));
}

TEST_P(EntradaConsultasTeste, PaineisOferecidosPorMesESetor)
{
    // The last two arguments are year and month; November holds 137 entered units in one row.
    TDataPacket p = TEntrada::DhsEntradaAnual(0, QDate(), QDate(), QString(), 2026, 11);
    EXPECT_EQ(Nomes(p), QStringList({"AnoBase", "MesBase", "QtEntrada"}));
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, "QtEntrada").toInt(), 137);
    // A month with no receipts gives no rows, and month 13 also gives none instead of raising an
    // error.
    EXPECT_TRUE(TEntrada::DhsEntradaAnual(0, QDate(), QDate(), QString(), 2026, 10).IsEmpty());
    EXPECT_TRUE(TEntrada::DhsEntradaAnual(0, QDate(), QDate(), QString(), 2026, 13).IsEmpty());
    // With a receipt code and year and month both 0, the row holds only that receipt's 40 units.
    EXPECT_EQ(TEntrada::DhsEntradaAnual(5014, QDate(), QDate(), QString(), 0, 0).Valor(0, "QtEntrada").toInt(), 40);

    // The sector split of the same month: 36 + 101 = 137, the monthly total above.
    p = TEntrada::DhsEntradaMesSetor(0, QDate(), QDate(), QString(), 2026, 11);
    EXPECT_EQ(Coluna(p, "nmEnderecoSetor"), QStringList({"Não endereçado", "PICKING GERAL"}));
    EXPECT_EQ(Coluna(p, "QtEntrada"), QStringList({"36", "101"}));
    // One segregated unit is added by the test that inserts into the segregated table; here the
    // month shows 2 in a single sector row, and 1 returned.
    EXPECT_EQ(Coluna(TEntrada::DhsSegregadoMesSetor(2026, 11), "QtSegregada"), QStringList({"2"}));
    EXPECT_EQ(Coluna(TEntrada::DhsDevolucaoMesSetor(2026, 11), "QtDevolvida"), QStringList({"1"}));
    EXPECT_TRUE(TEntrada::DhsSegregadoMesSetor(2026, 12).IsEmpty());
    // Unlike the other panels, this one takes the month first and the year second.
    p = TEntrada::DhsEntrPorSetor(11, 2026);
    EXPECT_EQ(Nomes(p), QStringList({"NmEnderecoSetor", "QtEntra"}));
    // Here the unaddressed sector comes back as empty text, not as the label used in the month
    // panel above.
    EXPECT_EQ(Coluna(p, "NmEnderecoSetor"), QStringList({"", "PICKING GERAL"})) << "na ordem dos setores";
}

// ---- Automatic-movement report ----------------------------------------------------

// 5014 (cross-docking, closed): one product segregated; 5015 (to picking, closed) gets a
// product without picking address and a pallet address.
TEST_P(EntradaConsultasTeste, MovimentacaoAutomaticaPorModoEFiltro)
{
    // Gives 5014's product 1003 a segregated quantity, so the cross-docked receipt has a divergent
    // line.
    Exec("UPDATE tbEntradaProduto SET qtSegregada = 3 WHERE cdEntrada = 5014 AND cdProduto = 1003");
    // Adds product 1006 to 5015 with 2 entered and 2 returned; it appears in none of the expected
    // lists below.
    Exec("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida) "
         "VALUES (5015, 1006, 4, 2, 0, 2)");
    // Moves product 1011 to address 13, whose mask differs from that of 1009's address.
    Exec("UPDATE tbProduto SET cdEndereco = 13 WHERE cdProduto = 1011");
    // Adds a supplier that has no receipts; it shows up in none of the results.
    Exec("INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) VALUES (6, 'Sem Entradas Ltda', 0)");
    // Reduces each row to receipt/product, the key the cases compare on.
    const auto linhas = [](const TDataPacket& d) {
        QStringList r;
        for (int i = 0; i < d.RecordCount(); ++i)
            r << QStringLiteral("%1/%2").arg(d.Valor(i, QStringLiteral("cdEntrada")).toString(),
                                             d.Valor(i, QStringLiteral("cdProduto")).toString());
        return r;
    };
    // One filter case: a label shown on failure, the filter, and the expected receipt/product
    // pairs.
    struct TCaso {
        const char* nome;
        TFiltroMovAutomatica filtro;
        QStringList linhas;
    };
    // Builds a filter with Divergencia turned on, then applies the case's tweak; the lambda is
    // generic, so each tweak takes auto&.
    auto div = [](auto ajuste) {
        TFiltroMovAutomatica f;
        f.Divergencia = true;
        ajuste(f);
        return f;
    };
    // With the default filter only 5015 appears, while Divergencia also brings in the cross-docked
    // 5014; the date cases show the end day counting whole.
    const QList<TCaso> casos = {
        {"só tipos para o picking", {}, {"5015/1009", "5015/1011"}},
        {"divergência: todos os tipos", div([](auto&) {}), {"5014/1003", "5015/1009", "5015/1011"}},
        {"até 18/11 inclui o dia todo", div([](auto& f) { f.DataFinal = QDate(2026, 11, 18); }), {"5014/1003"}},
        {"desde 19/11", div([](auto& f) { f.DataInicial = QDate(2026, 11, 19); }), {"5015/1009", "5015/1011"}},
        {"entrada", div([](auto& f) { f.CodigoEntrada = QStringLiteral("5014"); }), {"5014/1003"}},
        {"nota fiscal como número", div([](auto& f) { f.NotaFiscal = QStringLiteral("9800"); }), {"5015/1009", "5015/1011"}},
        {"fornecedor", div([](auto& f) { f.CodigoFornecedor = QStringLiteral("2"); }), {"5014/1003"}},
        {"nada", div([](auto& f) { f.CodigoEntrada = QStringLiteral("5001"); }), {}},
    };
    // The case label is streamed so a failing filter can be identified.
    for (const TCaso& c : casos)
        EXPECT_EQ(linhas(TEntrada::MovimentacaoAutomatica(c.filtro)), c.linhas) << c.nome;

    // The picking address under the mask of its type.
    const TDataPacket d = TEntrada::MovimentacaoAutomatica({});
    // Rows 0 and 1 are 5015/1009 and 5015/1011, and each picking address is formatted with the
    // mask of its own address type.
    EXPECT_EQ(d.Valor(0, QStringLiteral("Endereco")).toString(), QStringLiteral("A.01.01.05"));
    EXPECT_EQ(d.Valor(1, QStringLiteral("Endereco")).toString(), QStringLiteral("10.001.001"));

    // Typed text never becomes part of the statement.
    for (const char* texto : {"5015 OR 1=1", "1; DROP TABLE tbEntrada"}) {
        // Text that is not a plain number, in the receipt code or the invoice field, is refused
        // with EErro instead of being run.
        TFiltroMovAutomatica f;
        f.CodigoEntrada = QString::fromLatin1(texto);
        EXPECT_THROW(TEntrada::MovimentacaoAutomatica(f), EErro);
        // The filter is reset so that only the invoice field holds the text in the second check.
        f = {};
        f.NotaFiscal = QString::fromLatin1(texto);
        EXPECT_THROW(TEntrada::MovimentacaoAutomatica(f), EErro);
    }
}

// ---- Analytical reports ------------------------------------------------------------

TEST_P(EntradaConsultasTeste, EficienciaPorDia)
{
    // 5001 stays open from 16/11 on; 5013 enters and closes on 16/11, 5014 on 18/11.
    Exec("UPDATE tbEntrada SET dtEntrada = '2026-11-16 09:00:00.000' WHERE cdEntrada = 5001");
    // Dates are given as dd/MM/yyyy text, and every day of the range gets a row, the 17th
    // included.
    const TDataPacket p = TEntrada::RelatorioEficiencia("16/11/2026", "18/11/2026");
    EXPECT_EQ(Nomes(p), QStringList({"Data", "qtNotas", "qtNotasConferidas", "qtVolumes", "qtVolumesConferidos",
                                     "qtUnidades", "qtUnidadesConferidas"}));
    ASSERT_EQ(p.RecordCount(), 3);
    // Joins every column after Data with spaces.
    const auto linha = [](const TDataPacket& t, int i) {
        QStringList r;
        for (int c = 1; c < t.ColumnCount(); ++c)
            r << t.Valor(i, c).toString();
        return r.join(u' ');
    };
    // 5001: 96/12 + 48/24 + 16/4 = 14 boxes, 160 units; 5013: 4 + 1 boxes, 84
    // units; 5014: 2 + 4 boxes, 40 units.
    EXPECT_EQ(p.Valor(0, "Data").toDate(), D(2026, 11, 16));
    // On the 16th: 2 invoices (5001, moved to this day above, and 5013), 1 closed, volumes 14 + 5
    // = 19, 5 of them counted, units 160 + 84 = 244, 84 of them counted.
    EXPECT_EQ(linha(p, 0), "2 1 19 5 244 84");
    // On the 17th only the open 5001 is pending: its 14 boxes and 160 units, nothing counted.
    EXPECT_EQ(linha(p, 1), "1 0 14 0 160 0");
    // On the 18th 5001 is still open and 5014 closes: volumes 14 + 6 = 20, units 160 + 40 = 200,
    // 40 counted.
    EXPECT_EQ(linha(p, 2), "2 1 20 6 200 40");

    // With 6 the values are percentages of units counted: 84/244 = 34.43, 0/160 = 0.00, 40/200 =
    // 20.00; each label is day/month.
    const TDataPacket g = TEntrada::GraficosEficiencia("16/11/2026", "18/11/2026", 6);
    EXPECT_EQ(Nomes(g), QStringList({"Label", "Value", "RGB"}));
    EXPECT_EQ(Coluna(g, "Label"), QStringList({"16/11", "17/11", "18/11"}));
    EXPECT_EQ(Coluna(g, "Value"), QStringList({"34.43", "0.00", "20.00"}));
    EXPECT_EQ(g.Valor(0, "RGB").toString(), "227,233,235");
    // With 2 the values are the daily volumes, 19, 14 and 20, and have no decimals.
    EXPECT_EQ(Coluna(TEntrada::GraficosEficiencia("16/11/2026", "18/11/2026", 2), "Value"),
              QStringList({"19", "14", "20"}));
    // One day: only that day.
    EXPECT_EQ(TEntrada::RelatorioEficiencia("17/11/2026", "17/11/2026").RecordCount(), 1);

    // A period ending in the far future: the open receipts stay open up to
    // today (after the last entry, 04/12), not on every day to come.
    Hoje(D(2026, 12, 10));
    // The far-future end is cut at the pinned today: from the 16th to the 30th is 15 days, plus 10
    // days of December, which makes 25 rows.
    const TDataPacket longe = TEntrada::RelatorioEficiencia("16/11/2026", "31/12/9999");
    const TDataPacket ateHoje = TEntrada::RelatorioEficiencia("16/11/2026", "10/12/2026");
    ASSERT_EQ(longe.RecordCount(), 25);
    EXPECT_EQ(longe.Valor(24, "Data").toDate(), D(2026, 12, 10));
    for (int i = 0; i < longe.RecordCount(); ++i)
        EXPECT_EQ(linha(longe, i), linha(ateHoje, i)) << i;
    EXPECT_EQ(linha(longe, 0), "2 1 19 5 244 84");
    // The chart is cut at the same 25 days.
    EXPECT_EQ(TEntrada::GraficosEficiencia("16/11/2026", "31/12/9999", 4).RecordCount(), 25);
}

TEST_P(EntradaConsultasTeste, DatasDosRelatoriosRecusadas)
{
    // Each case pairs a call with the exact message its EErro must carry; a \r separates the title
    // from the detail.
    struct {
        std::function<void()> chamada;
        const char* mensagem;
    } casos[] = {
        {[] { TEntrada::RelatorioEficiencia("18/11/2026", "17/11/2026"); },
         "Datas inválidas!\rA Data Inicial não pode ser maior que a Data Final"},
        {[] { TEntrada::RelatorioProdutividadeGeral("31/02/2026", "17/11/2026"); }, "Data Inicial inválida!"},
        {[] { TEntrada::GraficosEficiencia("17/11/2026", "x", 0); }, "Data Final inválida!"},
        {[] { TEntrada::RelatorioEficienciaDiario(13, 2026, -1); },
         "Operação inválida!\rO Mês e o Ano informados não formam uma data válida."},
        {[] { TEntrada::RelatorioProdutividadeIndividualMensal(0, 2); },
         "Operação inválida!\rO Ano informado não forma uma data válida."},
        {[] { TEntrada::RelatorioLotesDivergentes("", "32/01/2026", "", "", "", "", ""); },
         "Data da Entrada inválida!"},
        {[] { TEntrada::RelatorioLotesDivergentes("", "", "", "1/13/2026", "", "", ""); },
         "Data da Nota Fiscal inválida!"},
        {[] { TEntrada::DesempenhoCheckIn(D(2020, 1, 1), D(2020, 1, 31)); }, "Não há dados de CheckIn nesse período!"},
    };
    // The calls cover start after end, impossible days and months, text that is no date, year 0,
    // and a period with no data, each with its own message.
    for (const auto& c : casos)
        EXPECT_EQ(Mensagem(c.chamada), QString::fromUtf8(c.mensagem));
}

TEST_P(EntradaConsultasTeste, EficienciaDoMesEDoAno)
{
    // Pins today to the 20th, which bounds the chart form below.
    Hoje(D(2026, 11, 20));
    // With -1 the month comes as a table of every day: 30 rows for November.
    TDataPacket p = TEntrada::RelatorioEficienciaDiario(11, 2026, -1);
    EXPECT_EQ(Nomes(p), QStringList({"Data", "vlMeta", "vlAceitavel", "qtUnidadesConferidas", "qtUnidades", "QtNotas",
                                     "QtNotasConferidas", "QtCaixa", "QtCaixaConferidas"}));
    ASSERT_EQ(p.RecordCount(), 30);
    // Row d - 1 holds day d; the Data column is skipped.
    const auto dia = [&p](int d) {
        QStringList r;
        for (int c = 1; c < p.ColumnCount(); ++c)
            r << p.Valor(d - 1, c).toString();
        return r.join(u' ');
    };
    // Whole boxes only: 5013 has 48/12 + 36/36; 5001 96/12 + 48/24 + 16/4.
    EXPECT_EQ(dia(16), "90 75 84 84 1 1 5 5");
    // The 23rd holds the still-open 5001: 160 units and 14 boxes invoiced, nothing counted.
    EXPECT_EQ(dia(23), "90 75 0 160 1 0 14 0");
    EXPECT_EQ(dia(1), "90 75 0 0 0 0 0 0");

    // The chart stops today.
    p = TEntrada::RelatorioEficienciaDiario(11, 2026, 0);
    // With 0 the same month comes in chart form, with another column layout.
    EXPECT_EQ(Nomes(p), QStringList({"Label", "VlMeta", "VlAceitavel", "QtNotas", "QtNotasConf", "QtUnid",
                                     "QtUnidConf", "Eficiencia"}));
    // Only days 1 to 20, ending at the pinned today.
    ASSERT_EQ(p.RecordCount(), 20);
    EXPECT_EQ(p.Valor(15, "Label").toString(), "16/11");
    // 84 counted of 84 gives 100.00; a day with no units shows 0.00 instead of failing on a zero
    // divisor.
    EXPECT_EQ(p.Valor(15, "Eficiencia").toString(), "100.00");
    EXPECT_EQ(p.Valor(0, "Eficiencia").toString(), "0.00");

    // The year by month: November adds 5013's 84, 5014's 40 and 5015's 16.
    p = TEntrada::RelatorioEficienciaMensal(2026, 0);
    EXPECT_EQ(Nomes(p), QStringList({"Data", "vlMeta", "vlAceitavel", "qtUnidades", "qtUnidadesConferidas"}));
    ASSERT_EQ(p.RecordCount(), 12);
    EXPECT_EQ(p.Valor(10, "qtUnidadesConferidas").toInt(), 84 + 40 + 16);
    // With 1 instead of 0 the year gives 11 rows instead of 12.
    EXPECT_EQ(TEntrada::RelatorioEficienciaMensal(2026, 1).RecordCount(), 11);

    // Without both targets there is nothing to chart.
    Exec("DELETE FROM tbParametro WHERE nmParametro = 'entIndicadoresEficienciaAceitavel'");
    // With the acceptable target gone, the daily table is empty even though receipts exist.
    EXPECT_TRUE(TEntrada::RelatorioEficienciaDiario(11, 2026, -1).IsEmpty());
}

TEST_P(EntradaConsultasTeste, ProdutividadeGeralEIndividual)
{
    // One row per receipt closed in the period.
    TDataPacket p = TEntrada::RelatorioProdutividadeGeral("16/11/2026", "20/11/2026");
    EXPECT_EQ(Nomes(p), QStringList({"dtConferencia", "cdEntrada", "nrNotaFiscal", "nmEntradaTipo", "nmFornecedor",
                                     "qtNotas", "qtItens", "qtUnidades", "qtEntrada", "qtSegregada", "qtDevolvida",
                                     "qtVolumes"}));
    EXPECT_EQ(Coluna(p, "cdEntrada"), QStringList({"5013", "5014", "5015"}));
    EXPECT_EQ(Coluna(p, "qtVolumes"), QStringList({"5", "6", "2"}));  // 10 of 12 and 6 of 30 make a box each
    // A product without packaging has no boxes instead of a division by zero.
    Exec("UPDATE tbProduto SET Embalagem = 0 WHERE cdProduto = 1009");
    // With packaging 0, product 1009 adds no boxes; 5015 keeps the 1 box of its other product.
    EXPECT_EQ(Coluna(TEntrada::RelatorioProdutividadeGeral("20/11/2026", "20/11/2026"), "qtVolumes"),
              QStringList({"1"}));

    // One row per user and product counted on the 16th.
    p = TEntrada::RelatorioProdutividadeIndividual("16/11/2026", "16/11/2026");
    EXPECT_EQ(Nomes(p), QStringList({"dtConferencia", "cdEntrada", "nrNotaFiscal", "nmEntradaTipo", "nmFornecedor",
                                     "nmUsuario", "cdProduto", "nmProduto", "qtVolumes", "qtUnidades", "qtEntrada",
                                     "qtSegregada", "qtDevolvida"}));
    QStringList linhas;
    for (int i = 0; i < p.RecordCount(); ++i)
        linhas << QStringLiteral("%1 %2 %3 %4")
                      .arg(p.Valor(i, "nmUsuario").toString(), p.Valor(i, "cdProduto").toString(),
                           p.Valor(i, "qtUnidades").toString(), p.Valor(i, "qtVolumes").toString());
    // Boxes round up: 24 of 36 units is 1 box, 48 of 12 per box is 4, and 12 of 36 is 1.
    EXPECT_EQ(linhas, QStringList({"Marcos Ribeiro 1006 24 1", "Marcos Ribeiro 1001 48 4", "Paula Moreira 1006 12 1"}));

    p = TEntrada::RelatorioProdutividadeIndividual("20/11/2026", "20/11/2026");
    // Sorted because the row order is not pinned; as text, "10" sorts before "6".
    QStringList unidades = Coluna(p, "qtUnidades");
    unidades.sort();
    EXPECT_EQ(unidades, QStringList({"10", "6"}));  // entered + segregated, entered + returned
}

TEST_P(EntradaConsultasTeste, ProdutividadeIndividualPorDiaEMes)
{
    // One row per day of November for the user selected by the last argument.
    TDataPacket p = TEntrada::RelatorioProdutividadeIndividualDiario(11, 2026, 2);
    EXPECT_EQ(Nomes(p), QStringList({"Data", "qtConferida"}));
    ASSERT_EQ(p.RecordCount(), 30);
    // Row 15 is the 16th with 72, row 17 the 18th with 24, and the 17th between them has 0.
    EXPECT_EQ(p.Valor(15, "qtConferida").toInt(), 72);
    EXPECT_EQ(p.Valor(17, "qtConferida").toInt(), 24);
    EXPECT_EQ(p.Valor(16, "qtConferida").toInt(), 0);
    // February has 29 rows in 2028, a leap year, and 28 in 2027.
    EXPECT_EQ(TEntrada::RelatorioProdutividadeIndividualDiario(2, 2028, 2).RecordCount(), 29);
    EXPECT_EQ(TEntrada::RelatorioProdutividadeIndividualDiario(2, 2027, 2).RecordCount(), 28);

    // A receipt closed on the first moment of December falls into December.
    Exec("UPDATE tbEntrada SET dtConferencia = '2026-12-01 00:00:00.000' WHERE cdEntrada = 5014");
    // After 5014's closing moved to the first moment of December, its 24 units leave November and
    // fall in December.
    p = TEntrada::RelatorioProdutividadeIndividualMensal(2026, 2);
    ASSERT_EQ(p.RecordCount(), 12);
    EXPECT_EQ(p.Valor(10, "qtConferida").toInt(), 72);
    EXPECT_EQ(p.Valor(11, "qtConferida").toInt(), 24);
    // Another user counted 16 in November.
    EXPECT_EQ(TEntrada::RelatorioProdutividadeIndividualMensal(2026, 3).Valor(10, "qtConferida").toInt(), 16);
}

TEST_P(EntradaConsultasTeste, EntradasPorProduto)
{
    // The masked, empty date text "  /  /    " is read as no date bound.
    TDataPacket p = TEntrada::RelatorioEntradaPorProduto(1001, "", "  /  /    ", "  /  /    ");
    EXPECT_EQ(Nomes(p), QStringList({"cdEntrada", "dtEntrada", "nmEntradaTipo", "nmEntradaStatus", "nrNotaFiscal",
                                     "cdProduto", "nmProduto", "nmFornecedor", "qtNotaFiscal", "ttlEntradas",
                                     "ttlNotaFiscal", "nmLote", "qtEntrada", "qtSegregada", "qtDevolvida",
                                     "ttlEntrada", "ttlSegregado", "ttlDevolvido"}));
    // One row per receipt, product and lot: 5013 appears once for each of its lots, and open
    // receipts appear with an empty lot.
    EXPECT_EQ(Coluna(p, "cdEntrada"), QStringList({"5013", "5013", "5001", "5002", "5005", "5009"}));
    EXPECT_EQ(Coluna(p, "nmLote"), QStringList({"SN2609A", "SN2610B", "", "", "", ""}));
    // 6 rows but 5 receipts, since 5013 counts once.
    EXPECT_EQ(p.Valor(0, "ttlEntradas").toInt(), 5);
    // Each receipt's invoice is added once, so 48 + 96 + 48 + 24 + 24 = 240, without doubling 5013
    // across its two lot rows.
    EXPECT_EQ(p.Valor(0, "ttlNotaFiscal").toInt(), 48 + 96 + 48 + 24 + 24);
    // The entered total is per product, 30 + 18 = 48.
    EXPECT_EQ(p.Valor(0, "ttlEntrada").toInt(), 48);

    // Every product: each line meets only its own product's lots.
    p = TEntrada::RelatorioEntradaPorProduto(0, "", "16/11/2026", "16/11/2026");
    // Each lot row carries its own product's total: 48 for 1001 and 36 for 1006.
    EXPECT_EQ(Coluna(p, "nmLote"), QStringList({"SN2609A", "SN2610B", "CD2605"}));
    EXPECT_EQ(Coluna(p, "ttlEntrada"), QStringList({"48", "48", "36"}));
    // A lot code pattern.
    EXPECT_EQ(Coluna(TEntrada::RelatorioEntradaPorProduto(1001, "1", "16/11/2026", "16/11/2026"), "nmLote"),
              QStringList({"SN2609A"}));
}

TEST_P(EntradaConsultasTeste, LotesDivergentes)
{
    // Empty strings leave every filter off; only 5013 has lots that diverge.
    TDataPacket p = TEntrada::RelatorioLotesDivergentes("", "", "", "", "", "", "");
    EXPECT_EQ(Nomes(p), QStringList({"cdEntrada", "dtEntrada", "nrNotaFiscal", "dtNotaFiscal", "nmEntradaTipo",
                                     "nmFornecedor"}));
    EXPECT_EQ(Coluna(p, "cdEntrada"), QStringList({"5013"}));
    // Each case gives receipt code, entry date, invoice, invoice date and supplier, with the row
    // count expected; a quote in the invoice is part of the value and matches nothing.
    struct {
        const char *codigo, *dataEntrada, *nota, *dataNota, *fornecedor;
        int linhas;
    } casos[] = {
        {"5013", "16/11/2026", "122900", "13/11/2026", "1", 1},
        {"", "17/11/2026", "", "", "", 0},
        {"", "", "9' OR '1'='1", "", "", 0},
        {"", "", "", "", "2", 0},
    };
    // The fifth and seventh arguments stay empty in every case.
    for (const auto& c : casos)
        EXPECT_EQ(TEntrada::RelatorioLotesDivergentes(c.codigo, c.dataEntrada, c.nota, c.dataNota, "", c.fornecedor,
                                                      "")
                      .RecordCount(),
                  c.linhas)
            << c.nota;

    // Of 5013's products, only 1001 diverges.
    p = TEntrada::RelatorioLotesDivergentesProdutos(5013);
    EXPECT_EQ(Nomes(p), QStringList({"cdProduto", "nmProduto", "nmEndereco"}));
    EXPECT_EQ(Coluna(p, "cdProduto"), QStringList({"1001"}));
    // SN2609A was received as 30 units and SN2610B as 18.
    p = TEntrada::RelatorioLotesDivergentesLotes(5013);
    EXPECT_EQ(Nomes(p), QStringList({"cdProduto", "nmLote", "qtNotaFiscal", "qtRecebida"}));
    EXPECT_EQ(Coluna(p, "nmLote"), QStringList({"SN2609A", "SN2610B"}));
    EXPECT_EQ(Coluna(p, "qtRecebida"), QStringList({"30", "18"}));

    // The invoice spells a lot in lower case, the tally counted it in
    // capitals: the same lot, all of it received, so no divergence.
    Exec("UPDATE tbEntradaProdutoLote SET nmLote = 'cd2605' WHERE cdEntrada = 5013 AND cdProduto = 1006");
    // Case alone does not make a divergence: the result is the same as before the lower-case
    // rename.
    EXPECT_EQ(Coluna(TEntrada::RelatorioLotesDivergentesProdutos(5013), "cdProduto"), QStringList({"1001"}));
    EXPECT_EQ(Coluna(TEntrada::RelatorioLotesDivergentesLotes(5013), "nmLote"), QStringList({"SN2609A", "SN2610B"}));
    // A true divergence of that lot shows once, under the invoice's spelling.
    Exec("UPDATE tbEntradaProdutoLote SET qtNotaFiscal = 40 WHERE cdEntrada = 5013 AND cdProduto = 1006");
    p = TEntrada::RelatorioLotesDivergentesLotes(5013);
    // 40 invoiced against 36 received now diverges and is listed under the invoice's lower-case
    // name; SN2610B shows 0 invoiced, being off the invoice.
    EXPECT_EQ(Coluna(p, "nmLote"), QStringList({"SN2609A", "SN2610B", "cd2605"}));
    EXPECT_EQ(Coluna(p, "qtNotaFiscal"), QStringList({"48", "0", "40"}));
    EXPECT_EQ(Coluna(p, "qtRecebida"), QStringList({"30", "18", "36"}));
}

// The report of every receipt reads what the closing kept; a closed receipt
// whose lots change afterwards, whoever changes them, is compared from its
// rows: each step gives the receipts the view gives, and written again the
// kept products are the view's.
TEST_P(EntradaConsultasTeste, LotesDivergentesDeTodasSeguemOQueMudaDepoisDoFechamento)
{
    // Reads the view directly, for closed receipts only (status 2), distinct and sorted, each row
    // joined with slashes; the argument is the column list, used in both SELECT and ORDER BY.
    const auto daVisao = [&](const char* colunas) {
        QStringList r;
        const TDataPacket p = Cnt().Consultar(
            QStringLiteral("SELECT DISTINCT %1 FROM vwEntradaLotesDivergentes v WHERE v.cdEntradaStatus = 2 ORDER BY %1")
                .arg(QLatin1String(colunas)));
        for (const auto& l : p.Linhas()) {
            QStringList c;
            for (const QVariant& v : l)
                c << v.toString();
            r << c.join(u'/');
        }
        return r;
    };
    // The report with every filter off, reduced to its receipt codes.
    const auto doRelatorio = [] {
        return Coluna(TEntrada::RelatorioLotesDivergentes("", "", "", "", "", "", ""), "cdEntrada");
    };
    // The name of 5015's lowest-coded counted lot, kept so a later step can restore it in another
    // case.
    const QString loteDe5015 =
        Cnt().Escalar(QStringLiteral("SELECT nmLote FROM tbLote WHERE cdLote = (SELECT MIN(cdLote) FROM tbEntradaLote "
                                     "WHERE cdEntrada = 5015)")).toString();
    // Without the name, the rename steps below could not be restored.
    ASSERT_FALSE(loteDe5015.isEmpty());
    // The steps build on each other, so their order is part of the test: each change is applied on
    // top of all earlier ones.
    struct {
        const char* mudanca;
        QString sql;
        QStringList entradas;
    } passos[] = {
        {"como a demonstração foi gravada", QString(), {"5013"}},
        {"a nota de uma entrada fechada muda",
         "UPDATE tbEntradaProdutoLote SET qtNotaFiscal = qtNotaFiscal + 1 WHERE cdEntrada = 5014 AND cdProduto = "
         "(SELECT MIN(cdProduto) FROM tbEntradaProdutoLote WHERE cdEntrada = 5014)",
         {"5013", "5014"}},
        {"um lote contado é renomeado",
         "UPDATE tbLote SET nmLote = 'RENOMEADO-X', nmLoteMaiusculo = 'RENOMEADO-X' "
         "WHERE cdLote = (SELECT MIN(cdLote) FROM tbEntradaLote WHERE cdEntrada = 5015)",
         {"5013", "5014", "5015"}},
        {"o lote volta ao nome da nota em minúsculas",
         QStringLiteral("UPDATE tbLote SET nmLote = '%1', nmLoteMaiusculo = '%2' WHERE nmLote = 'RENOMEADO-X'")
             .arg(loteDe5015.toLower(), loteDe5015.toUpper()),
         {"5013", "5014"}},
        {"a nota volta ao que era", "UPDATE tbEntradaProdutoLote SET qtNotaFiscal = qtNotaFiscal - 1 WHERE cdEntrada = 5014 "
         "AND cdProduto = (SELECT MIN(cdProduto) FROM tbEntradaProdutoLote WHERE cdEntrada = 5014)",
         {"5013"}},
        {"os segregados de uma entrada fechada são apagados", "DELETE FROM tbEntradaSegregado WHERE cdEntrada = 5015",
         {"5013", "5015"}},
        {"outro sistema fecha uma entrada contada em parte",
         "UPDATE tbEntrada SET cdEntradaStatus = 2 WHERE cdEntrada = 5002", {"5002", "5013", "5015"}},
    };
    // A step with no SQL is the starting state; at every step the report must equal both the
    // expected list and the view.
    for (const auto& passo : passos) {
        SCOPED_TRACE(passo.mudanca);
        if (!passo.sql.isEmpty())
            Cnt().Executar(passo.sql);
        EXPECT_EQ(doRelatorio(), passo.entradas);
        EXPECT_EQ(doRelatorio(), daVisao("v.cdEntrada"));
    }
    // Each changed receipt written again: nothing pending, the view's products kept, the same report.
    for (const int entrada : {5002, 5014, 5015})
        TdmEntrada::GravarLotesDivergentes(entrada);
    // Writing the changed receipts again leaves nothing pending.
    EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaLoteDivergentePendente")).toInt(), 0);
    QStringList guardadas;
    const TDataPacket pares = Cnt().Consultar(
        QStringLiteral("SELECT cdEntrada, cdProduto FROM tbEntradaLoteDivergente ORDER BY cdEntrada, cdProduto"));
    for (const auto& l : pares.Linhas())
        guardadas << l[0].toString() + u'/' + l[1].toString();
    // The products kept after writing are exactly the closed pairs the view gives.
    EXPECT_EQ(guardadas, daVisao("v.cdEntrada, v.cdProduto"));
    // The report still lists 5002, 5013 and 5015 after the rewrite.
    EXPECT_EQ(doRelatorio(), QStringList({"5002", "5013", "5015"}));
    // A product filter reads the kept products as the rows do.
    EXPECT_EQ(Coluna(TEntrada::RelatorioLotesDivergentes("", "", "", "", "", "", "1001"), "cdEntrada"),
              QStringList({"5002", "5013"}));
    // A product that diverges in no closed receipt filters everything out.
    EXPECT_EQ(Coluna(TEntrada::RelatorioLotesDivergentes("", "", "", "", "", "", "1012"), "cdEntrada"), QStringList());
}

TEST_P(EntradaConsultasTeste, ValidadeMinima)
{
    // Pins today to the 5th of December.
    Hoje(D(2026, 12, 5));
    // Adds a lot whose expiry falls before its minimum validity date, so its month gap is
    // negative.
    Exec("INSERT INTO tbEntradaLoteValidadeMinima (cdEntrada, cdLote, cdUsuario, dtVencimento, dtValidadeMinima) "
         "VALUES (5015, 14, 5, '2027-06-30 00:00:00.000', '2027-11-20 00:00:00.000')");
    TDataPacket p = TEntrada::RelatorioValidadeMinima("", "", "", "", "", "", "");
    EXPECT_EQ(Nomes(p), QStringList({"cdEntrada", "dtEntrada", "nmEntradaTipo", "nrNotaFiscal", "nmFornecedor",
                                     "cdProduto", "nmProduto", "nmLote", "dtVencimento", "dtValidadeMinima", "Meses",
                                     "Conferente", "Responsavel"}));
    ASSERT_EQ(p.RecordCount(), 1);
    // Meses is -5.
    EXPECT_EQ(p.Valor(0, "Meses").toInt(), -5);
    // The counting user and the responsible user come back as two different people.
    EXPECT_EQ(p.Valor(0, "Conferente").toString(), "Helena Duarte");
    EXPECT_EQ(p.Valor(0, "Responsavel").toString(), "Paula Moreira");

    // Several filters at once still find that one row.
    EXPECT_EQ(TEntrada::RelatorioValidadeMinima("", "20/11/2026", "20/11/2026", "4", "", "5", "1009").RecordCount(), 1);
    // A later start date excludes it; text with a quote finds nothing rather than failing.
    EXPECT_EQ(TEntrada::RelatorioValidadeMinima("", "21/11/2026", "", "", "", "", "").RecordCount(), 0);
    EXPECT_EQ(TEntrada::RelatorioValidadeMinima("", "", "", "", "x'", "", "").RecordCount(), 0);
}

TEST_P(EntradaConsultasTeste, DesempenhoPorSetorEmColunas)
{
    Exec("UPDATE tbProduto SET cdEndereco = 10 WHERE cdProduto = 1006");  // into PICKING CONTROLADOS
    // The sector columns are named after the sectors found in the data, here GERAL and
    // CONTROLADOS.
    TDataPacket p = TEntrada::DesempenhoCheckIn(D(2026, 11, 16), D(2026, 11, 16));
    EXPECT_EQ(Nomes(p), QStringList({"CdUsuario", "NmUsuario", "GERAL", "CONTROLADOS", "TotalSKU"}));
    QStringList linhas;
    for (int i = 0; i < p.RecordCount(); ++i) {
        QStringList l;
        for (int c = 1; c < p.ColumnCount(); ++c)
            l << p.Valor(i, c).toString();
        linhas << l.join(u' ');
    }
    // TotalSKU is the sum across the sectors: 48 + 24 = 72, and 0 + 12 = 12.
    EXPECT_EQ(linhas, QStringList({"Marcos Ribeiro 48 24 72", "Paula Moreira 0 12 12"}));
    // No bounds: every final count.
    p = TEntrada::DesempenhoCheckIn(QDate(), QDate());
    EXPECT_EQ(p.RecordCount(), 3);
    EXPECT_EQ(p.Valor(Linha(p, "NmUsuario", "Marcos Ribeiro"), "TotalSKU").toInt(), 96);
}

// GoogleTest runs none of the TEST_P cases above until the suite is instantiated, which this line
// does.
INSTANCIAR_NOS_MOTORES(EntradaConsultasTeste);
