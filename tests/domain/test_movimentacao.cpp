/*
 * Checks TMovimentacao, which records one stock movement. Saving it moves quantity between the
 * stock tables chosen by its type, its origin and destination stock codes and its addresses. It
 * then writes a tbMovimentacao row with the final quantities it leaves. The first fixture fixes
 * the clock to kAgora and runs the kCasos table, each case inside a transaction that is rolled
 * back, then checks the transaction rules, text cutting and reservations. The second fixture adds
 * exits, adjustments, an older-table move and two newer moves. It then checks the history, balance
 * and dashboard queries built on all of them.
 */
#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uTransacao.h"
#include "domain/receipt/uTMovimentacao.h"
#include "tests/support/uBancoTeste.h"

#include <optional>
#include <vector>

namespace {
// The fixed clock value that every saved row's DataHora must equal.
const QDateTime kAgora(QDate(2026, 11, 18), QTime(9, 0));

// What a stock table holds after the movement (none: no row).
struct TEstoqueEsperado {
    const char* sql;
    std::optional<int> qtd;
};

// One table row per movement. The fields feed Criar and the setters in the test, and finalOrigem
// and finalDestino are the expected QtdFinalOrigem and QtdFinalDestino.
struct TCasoMovimento {
    const char* nome;
    int tipo, origem, destino, lote, motivo, enderecoOrigem, enderecoDestino, qtd;
    std::vector<TEstoqueEsperado> estoques;
    // An entry of 10 into waiting stock takes lot 1 from 30 to 40. Segregating 3 from picking
    // leaves 8 − 3 = 5 at address 6, with a final destination of 3 + 2 = 5 over both reasons.
    // Moving all 24 of lot 5 out of cross-docking, or all 18 at address 2, deletes the emptied
    // row. Type 4 moves nothing yet still records 30 and 0.
    int finalOrigem, finalDestino;
};

// Demo stock: lot 1 has 30 in the waiting area and 18 at address 2; lot 2
// has 18 waiting; lot 5 has 24 in cross-docking; lot 14 has 8 at picking
// address 6 and 2 segregated under reason 1; lot 17 has 5 at picking address
// 7; lot 3 has nothing (its product's picking address is 3).
const std::vector<TCasoMovimento> kCasos = {
    // The receipt closing's entries.
    {"EntradaEspera", 1, 0, 1, 1, 0, 0, 0, 10,
     {{"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 1", 40}}, 0, 40},
    {"EntradaCrossDocking", 1, 0, 2, 5, 0, 0, 0, 10,
     {{"SELECT qtLote FROM tbEstoqueCrossDocking WHERE cdLote = 5", 34}}, 0, 34},
    {"EntradaPicking", 1, 0, 6, 3, 0, 0, 3, 10,
     {{"SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = 3 AND cdEndereco = 3", 10},
      {"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 3", std::nullopt}},
     0, 0},
    // Segregated parts: out of the entry's state into segregated stock; the
    // final destination is the lot's segregated total over all reasons.
    {"SegregadoDaEspera", 3, 1, 3, 1, 2, 0, 0, 3,
     {{"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 1", 27},
      {"SELECT qtLote FROM tbEstoqueSegregado WHERE cdLote = 1 AND cdSegregadoMotivo = 2", 3}},
     27, 3},
    {"SegregadoDoPicking", 3, 6, 3, 14, 2, 0, 6, 3,
     {{"SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = 14 AND cdEndereco = 6", 5},
      {"SELECT qtLote FROM tbEstoqueSegregado WHERE cdLote = 14 AND cdSegregadoMotivo = 2", 3},
      {"SELECT qtLote FROM tbEstoqueSegregado WHERE cdLote = 14 AND cdSegregadoMotivo = 1", 2}},
     0, 5},
    {"SegregadoDoCrossDocking", 3, 2, 3, 5, 1, 0, 0, 24,
     {{"SELECT qtLote FROM tbEstoqueCrossDocking WHERE cdLote = 5", std::nullopt},
      {"SELECT qtLote FROM tbEstoqueSegregado WHERE cdLote = 5 AND cdSegregadoMotivo = 1", 24}},
     0, 24},
    // Returned parts leave the stock.
    {"DevolucaoDaEspera", 3, 1, 0, 2, 0, 0, 0, 5,
     {{"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 2", 13}}, 13, 0},
    {"DevolucaoDoPicking", 3, 6, 0, 17, 0, 0, 7, 1,
     {{"SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = 17 AND cdEndereco = 7", 4}}, 0, 0},
    // Internal moves of the rest of the warehouse.
    {"InternaEsperaParaEndereco", 2, 1, 4, 1, 0, 0, 9, 6,
     {{"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 1", 24},
      {"SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = 1 AND cdEndereco = 9", 6}},
     24, 6},
    {"InternaEnderecoParaExpedicao", 2, 4, 5, 1, 0, 2, 0, 18,
     {{"SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = 1 AND cdEndereco = 2", std::nullopt},
      {"SELECT qtLote FROM tbEstoqueExpedicao WHERE cdLote = 1", 18}},
     0, 18},
    // Any other type changes no stock.
    {"TipoSemEstoque", 4, 1, 2, 1, 0, 0, 0, 7,
     {{"SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 1", 30},
      {"SELECT qtLote FROM tbEstoqueCrossDocking WHERE cdLote = 1", std::nullopt}},
     30, 0},
};
}  // namespace

// Fixture for single movements on the demo stock.
class MovimentacaoTeste : public BancoTeste {
protected:
    // The clock is fixed only after a base set-up that did not skip or fail.
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([] { return kAgora; });
    }
    // Runs a scalar query; parameters are optional.
    QVariant Valor(const QString& sql, const TParams& params = {}) { return Cnt().Escalar(sql, params); }
    // Returns the first column of the first row, or nothing when the query finds no row, so a
    // deleted stock row is told apart from a quantity of 0.
    std::optional<int> Qtd(const QString& sql)
    {
        const TDataPacket p = Cnt().Consultar(sql);
        if (p.IsEmpty())
            return std::nullopt;
        return p.Valor(0, 0).toInt();
    }
    int Movimentos() { return Valor(QStringLiteral("SELECT COUNT(*) FROM tbMovimentacao")).toInt(); }
    // Reads back the saved movement row; DataHora is typed as date-time so it can be compared with
    // kAgora.
    TDataPacket Linha(qint64 codigo)
    {
        return Cnt().Consultar(
            QStringLiteral("SELECT cdUsuario, cdLote, cdEnderecoOrigem, cdEnderecoDestino, DataHora, Origem, Destino, "
                           "qtMovimentada, qtFinalOrigem, qtFinalDestino, cdMovimentacaoTipo, flgIntegracao "
                           "FROM tbMovimentacao WHERE cdMovimentacao = :p"),
            {{"p", codigo}}, {Campo(QStringLiteral("DataHora"), TFieldType::ftDateTime)});
    }
    // Every movement gets user 3 and the same origin and destination texts. Motive, addresses and
    // the integration flag are left for the caller to set.
    static std::unique_ptr<TMovimentacao> Criar(int tipo, int origem, int destino, int lote, int qtd)
    {
        auto m = std::make_unique<TMovimentacao>();
        m->Tipo().SetCodigo(tipo);
        m->EstoqueOrigem().SetCodigo(origem);
        m->EstoqueDestino().SetCodigo(destino);
        m->SetCodigoLote(lote);
        m->SetQtdMovimentada(qtd);
        m->SetCodigoUsuario(3);
        m->SetOrigem(QStringLiteral("Entrada n.: 5001"));
        m->SetDestino(QStringLiteral("Área de Espera"));
        return m;
    }
};

TEST_P(MovimentacaoTeste, MudaOEstoqueCertoEGravaALinha)
{
    for (const TCasoMovimento& c : kCasos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from the demo stock.
        Cnt().IniciarTransacao();
        // The case's transaction is opened first so Salvar joins it, and Desfazer at the end
        // restores the demo stock for the next case.
        auto m = Criar(c.tipo, c.origem, c.destino, c.lote, c.qtd);
        m->SetCodigoMotivo(c.motivo);
        m->SetCodigoEnderecoOrigem(c.enderecoOrigem);
        m->SetCodigoEnderecoDestino(c.enderecoDestino);
        m->Salvar();
        // Inside a caller's transaction, saving leaves that transaction open.
        EXPECT_TRUE(Cnt().EmTransacao());

        for (const TEstoqueEsperado& e : c.estoques)
            EXPECT_EQ(Qtd(QString::fromUtf8(e.sql)), e.qtd) << e.sql;
        const TDataPacket p = Linha(m->Codigo());
        ASSERT_EQ(p.RecordCount(), 1);
        EXPECT_EQ(p.Valor(0, "cdUsuario").toInt(), 3);
        EXPECT_EQ(p.Valor(0, "cdLote").toInt(), c.lote);
        EXPECT_EQ(p.Valor(0, "qtMovimentada").toInt(), c.qtd);
        // The finals need not equal the stock left. The picking entry stores 10 at address 3 yet
        // records 0 and 0, and the return from picking leaves 4 at address 7 with finals 0 and 0.
        EXPECT_EQ(p.Valor(0, "qtFinalOrigem").toInt(), c.finalOrigem);
        EXPECT_EQ(p.Valor(0, "qtFinalDestino").toInt(), c.finalDestino);
        EXPECT_EQ(p.Valor(0, "cdMovimentacaoTipo").toInt(), c.tipo);
        EXPECT_EQ(p.Valor(0, "flgIntegracao").toInt(), 0);
        EXPECT_EQ(p.Valor(0, "DataHora").toDateTime(), kAgora);
        EXPECT_EQ(p.Valor(0, "Origem").toString(), QStringLiteral("Entrada n.: 5001"));
        EXPECT_EQ(p.Valor(0, "Destino").toString(), QStringLiteral("Área de Espera"));
        // Address 0 is stored as none.
        EXPECT_EQ(p.Valor(0, "cdEnderecoOrigem").isNull(), c.enderecoOrigem == 0);
        EXPECT_EQ(p.Valor(0, "cdEnderecoDestino").isNull(), c.enderecoDestino == 0);
        if (c.enderecoDestino != 0) {
            EXPECT_EQ(p.Valor(0, "cdEnderecoDestino").toInt(), c.enderecoDestino);
        }
        EXPECT_EQ(m->QtdFinalOrigem(), c.finalOrigem);
        EXPECT_EQ(m->QtdFinalDestino(), c.finalDestino);
        Cnt().Desfazer();
    }
}

// With no transaction open, Salvar opens and commits its own. None is left open, and lot 1's
// waiting stock stays at 30 + 10 = 40.
TEST_P(MovimentacaoTeste, SozinhaConfirmaOQueComecou)
{
    auto m = Criar(1, 0, 1, 1, 10);
    m->SetFlagIntegracao(true);
    m->Salvar();
    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(Qtd(QStringLiteral("SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 1")), 40);
    // The integration flag set true is stored as 1.
    EXPECT_EQ(Linha(m->Codigo()).Valor(0, "flgIntegracao").toInt(), 1);
}

// The receipt closing joins every movement to its transaction: a failing
// movement leaves the transaction open for the closing to roll back,
// together with the movements saved before it.
TEST_P(MovimentacaoTeste, FalhaNaTransacaoDoChamadorFicaParaOChamador)
{
    const int antes = Movimentos();
    QString erro;
    {
        // The caller's transaction: t leaves its scope without a commit, and the checks after the
        // block show the first save's stock change and row rolled back with it.
        TTransacao t(Cnt(), TTransacao::ExigirNova);
        Criar(1, 0, 1, 1, 10)->Salvar();
        try {
            // Lot 999 fails; the error is caught so the scope closes normally.
            Criar(1, 0, 1, 999, 10)->Salvar();  // no such lot
        } catch (const EErro& e) {
            erro = e.Mensagem();
        }
        // The failure leaves the caller's transaction open instead of rolling it back itself.
        EXPECT_TRUE(Cnt().EmTransacao());
    }
    // The message names lot and type and carries the class prefix once, with no nested prefix from
    // an inner error.
    EXPECT_TRUE(erro.startsWith(QStringLiteral("[TMovimentacao] Erro ao salvar movimentação (Lote=999, Tipo=1): ")))
        << erro.toStdString();
    EXPECT_FALSE(erro.contains(QStringLiteral("] [TMovimentacao]")));
    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(Qtd(QStringLiteral("SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 1")), 30);
    EXPECT_EQ(Movimentos(), antes);
}

// A movement in its own transaction is all or nothing: the stock taken from
// the origin comes back when the destination fails.
TEST_P(MovimentacaoTeste, FalhaSozinhaDesfazOQueComecou)
{
    // Segregating 5 of lot 1 first takes them from waiting stock, then fails on the unknown
    // reason. The movement's own rollback returns lot 1 to 30, and no row is saved.
    const int antes = Movimentos();
    auto m = Criar(3, 1, 3, 1, 5);
    m->SetCodigoMotivo(999);  // no such reason
    EXPECT_THROW(m->Salvar(), EErro);
    EXPECT_FALSE(Cnt().EmTransacao());
    EXPECT_EQ(Qtd(QStringLiteral("SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 1")), 30);
    EXPECT_EQ(Movimentos(), antes);
}

TEST_P(MovimentacaoTeste, SemAreaDeEsperaNaoHaMovimento)
{
    // Renaming the address named '99999999' makes the entry into waiting stock fail with "Endereço
    // não encontrado!", leaving stock and movement rows unchanged.
    Cnt().Executar(QStringLiteral("UPDATE tbEndereco SET nmEndereco = '99999998' WHERE nmEndereco = '99999999'"));
    const int antes = Movimentos();
    try {
        Criar(1, 0, 1, 1, 10)->Salvar();
        FAIL() << "saved without waiting area";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("[TMovimentacao] Erro ao salvar movimentação (Lote=1, Tipo=1): "
                                               "Endereço não encontrado!"));
    }
    EXPECT_EQ(Qtd(QStringLiteral("SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 1")), 30);
    EXPECT_EQ(Movimentos(), antes);
}

// Texts are cut at the column's 255 characters; a character beyond 16 bits
// (two UTF-16 units) counts once and is never split.
TEST_P(MovimentacaoTeste, TextosLongosSaoCortados)
{
    // One character that UTF-16 stores as two units; the cases check that the cut counts it once.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 300 'o' and 256 'é' are cut to 255. "x" plus 300 of the character keeps "x" plus 254, which
    // is 255 characters or 509 units. 255 of the character, 510 units, are kept whole.
    const std::pair<QString, QString> casos[] = {
        {QString(300, u'o'), QString(255, u'o')},
        {QString(256, u'é'), QString(255, u'é')},
        {u'x' + emoji.repeated(300), u'x' + emoji.repeated(254)},
        {emoji.repeated(255), emoji.repeated(255)},
    };
    // Each case saves a new movement of 1 unit, so lot 1's waiting stock grows by one per case.
    for (const auto& [texto, gravado] : casos) {
        auto m = Criar(1, 0, 1, 1, 1);
        m->SetOrigem(texto);
        m->SetDestino(texto);
        m->Salvar();
        const TDataPacket p = Linha(m->Codigo());
        EXPECT_EQ(p.Valor(0, "Origem").toString(), gravado);
        EXPECT_EQ(p.Valor(0, "Destino").toString(), gravado);
    }
}

// Picking reserved stock consumes the reservation, then the stock: at an
// address from the address stock, without address from the waiting area.
TEST_P(MovimentacaoTeste, SaidaDaReservaConsomeAReserva)
{
    // Two reservations in stock type 7: 10 of lot 1 at address 2, and 5 of lot 2 with no address.
    Cnt().Executar(QStringLiteral(
        "INSERT INTO tbEstoqueReserva (cdEstoqueTipo, cdEndereco, cdLote, qtReservada, cdReservaMotivo, cdRegistro) "
        "VALUES (7, 2, 1, 10, 1, 1), (7, NULL, 2, 5, 1, 2)"));
    // Moving the reserved 10 of lot 1 from address 2 into waiting stock takes address 2 from 18 to
    // 8 and waiting stock from 30 to 40.
    auto m = Criar(2, 7, 1, 1, 10);
    m->SetCodigoEnderecoOrigem(2);
    m->Salvar();
    EXPECT_EQ(Qtd(QStringLiteral("SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = 1 AND cdEndereco = 2")), 8);
    EXPECT_EQ(Qtd(QStringLiteral("SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 1")), 40);
    EXPECT_EQ(m->QtdFinalOrigem(), 8);
    EXPECT_EQ(m->QtdFinalDestino(), 40);

    // The reservation without address is taken from waiting stock: lot 2 goes from 18 to 13, and 5
    // land at address 9.
    auto semEndereco = Criar(2, 7, 4, 2, 5);
    semEndereco->SetCodigoEnderecoDestino(9);
    semEndereco->Salvar();
    EXPECT_EQ(Qtd(QStringLiteral("SELECT qtLote FROM tbEstoqueEspera WHERE cdLote = 2")), 13);
    EXPECT_EQ(Qtd(QStringLiteral("SELECT qtLote FROM tbEstoqueProducao WHERE cdLote = 2 AND cdEndereco = 9")), 5);
    EXPECT_EQ(semEndereco->QtdFinalOrigem(), 13);
    EXPECT_EQ(semEndereco->QtdFinalDestino(), 5);
    // Both reservations are used up in full, so none remain under type 7.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM tbEstoqueReserva WHERE cdEstoqueTipo = 7")).toInt(), 0);
}

// ---- History and dashboards ---------------------------------------------------

class MovimentacaoHistoricoTeste : public MovimentacaoTeste {
protected:
    // The base set-up runs first, so the moves saved below carry kAgora as their time.
    void SetUp() override
    {
        MovimentacaoTeste::SetUp();
        // Exit 70 is dispatched (status 4) while exit 71 is still being picked. Adjustment 2 has
        // quantity 0, and the older MovimentacaoEstoque row is dated 17 November.
        for (const char* sql : {
                 "INSERT INTO tbRota (cdRota, nmRota) VALUES (1, 'ROTA NORTE')",
                 "INSERT INTO tbCliente (cdCliente, nmCliente, cdRota) VALUES (10, 'Farmácia Alfa', 1)",
                 "INSERT INTO tbSaidaTipo (cdSaidaTipo, nmSaidaTipo) VALUES (1, 'Venda')",
                 "INSERT INTO tbSaidaStatus (cdSaidaStatus, nmSaidaStatus) VALUES (3, 'Em Separação')",
                 "INSERT INTO tbSaidaStatus (cdSaidaStatus, nmSaidaStatus) VALUES (4, 'Expedida')",
                 "INSERT INTO tbCaixaTipo (CdCaixaTipo, NmCaixaTipo, Volume, Peso) VALUES (0, 'Caixa Fechada', 0, 0)",
                 "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (3, 'Em Separação')",
                 "INSERT INTO tbSaidaVolumeStatus (cdVolumeStatus, NmVolumeStatus) VALUES (7, 'Em Expedição')",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente) "
                 "VALUES (70, '2026-11-25 10:00:00.000', 4, 1, 10)",
                 "INSERT INTO tbSaida (cdSaida, dtSaida, cdSaidaStatus, cdSaidaTipo, cdCliente) "
                 "VALUES (71, '2026-11-25 11:00:00.000', 3, 1, 10)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) "
                 "VALUES (700, 70, 1, 7, 0)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) "
                 "VALUES (701, 70, 2, 3, 0)",
                 "INSERT INTO tbSaidaVolume (cdVolume, cdSaida, nrVolume, cdVolumeStatus, cdCaixaTipo) "
                 "VALUES (710, 71, 1, 7, 0)",
                 // Exit 70 served 10 + 2 of lot 1 in a loaded volume; volume 701
                 // is still being picked and exit 71 is not dispatched.
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdLote, qtSolicitada, qtAtendida) "
                 "VALUES (700, 4, 1, 10, 10)",
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdLote, qtSolicitada, qtAtendida) "
                 "VALUES (700, 1, 1, 2, 2)",
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdLote, qtSolicitada, qtAtendida) "
                 "VALUES (701, 4, 1, 5, 5)",
                 "INSERT INTO tbSaidaVolumeLote (cdVolume, cdEstoqueTipo, cdLote, qtSolicitada, qtAtendida) "
                 "VALUES (710, 4, 1, 4, 4)",
                 "INSERT INTO Ajuste (CodAjuste, DataAjuste, CodProduto, Lote, DtVencimento, QtdAjuste, Usuario) "
                 "VALUES (1, '2026-11-26 16:00:00.000', 1001, 'SN2609A', '2028-09-10', -3, 'Helena Duarte')",
                 "INSERT INTO Ajuste (CodAjuste, DataAjuste, CodProduto, Lote, DtVencimento, QtdAjuste, Usuario) "
                 "VALUES (2, '2026-11-26 16:00:00.000', 1001, 'SN2609A', '2028-09-10', 0, 'Helena Duarte')",
                 // A move of the older table into a picking address.
                 "INSERT INTO MovimentacaoEstoque (CodProduto, Lote, DtFabricacao, DtVencimento, QtdMovimentacao, "
                 "EnderecoOrigem, EnderecoDestino, DataHora, Usuario) VALUES (1001, 'SN2609A', '2026-09-10', "
                 "'2028-09-10', 6, '99999999', '01010101', '2026-11-17 10:00:00.000', 'Helena Duarte')",
             })
            Cnt().Executar(QString::fromUtf8(sql));
        // An internal move of the newer table out of the waiting area into a
        // pallet address, and one that is not a move between addresses.
        auto m = Criar(2, 1, 4, 2, 4);
        // The newer addressed move is by user 2: 4 units of lot 2 from address 1 to address 13, at
        // the fixed time.
        m->SetCodigoUsuario(2);
        m->SetCodigoEnderecoOrigem(1);
        m->SetCodigoEnderecoDestino(13);
        m->SetOrigem(QStringLiteral("Área de Espera"));
        m->SetDestino(QStringLiteral("Endereço nº: 10001001"));
        m->Salvar();
        // This second move sets no addresses, only an origin text.
        auto outra = Criar(2, 1, 5, 2, 1);
        outra->SetOrigem(QStringLiteral("Expedição"));
        outra->Salvar();
    }
};

TEST_P(MovimentacaoHistoricoTeste, HistoricoUneEntradasSaidasEInventario)
{
    const TDataPacket p =
        TMovimentacao::HistoricoMovimentacao(1001, QStringLiteral("01/11/2026"), QStringLiteral("26/11/2026"));
    // Three rows: receipt 5013 with 48, exit 70 with −12 from its loaded volume 700 (10 + 2), and
    // adjustment 1 with −3. Volume 701, exit 71 and the zero adjustment 2 add nothing.
    ASSERT_EQ(p.RecordCount(), 3);
    const QStringList tipos{QStringLiteral("Entrada"), QStringLiteral("Saida"), QStringLiteral("Inventario")};
    const QList<qint64> documentos{5013, 70, 1};
    const QList<int> quantidades{48, -12, -3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.Valor(i, "Tipo").toString(), tipos[i]);
        EXPECT_EQ(p.Valor(i, "Documento").toLongLong(), documentos[i]);
        EXPECT_EQ(p.Valor(i, "Quant").toInt(), quantidades[i]);
        EXPECT_EQ(p.Valor(i, "NmLote").toString(), QStringLiteral("SN2609A"));
        EXPECT_EQ(p.Valor(i, "DtVencimento").toDate(), QDate(2028, 9, 10));
    }
    // The last day is included.
    const TDataPacket ultimoDia =
        TMovimentacao::HistoricoMovimentacao(1001, QStringLiteral("2026-11-26"), QStringLiteral("2026-11-26"));
    // Dates may also be ISO text; the single day 26 November holds only adjustment 1 at 16:00.
    EXPECT_EQ(ultimoDia.RecordCount(), 1);
    // Product 0: every product's closed receipts of the range.
    const TDataPacket todos =
        TMovimentacao::HistoricoMovimentacao(0, QStringLiteral("18/11/2026"), QStringLiteral("18/11/2026"));
    EXPECT_EQ(todos.RecordCount(), 2);
    // An impossible start date throws an EErro.
    EXPECT_THROW(TMovimentacao::HistoricoMovimentacao(1001, QStringLiteral("31/02/2026"), QStringLiteral("01/03/2026")),
                 EErro);
}

TEST_P(MovimentacaoHistoricoTeste, SaldoNaDataContaDoDiaSeguinte)
{
    // The balance sums quantities dated after the given day. On 15/11 all three count: 48 − 12 − 3
    // = 33. On 16/11 the receipt's 48 no longer does, leaving −15, and on 30/11 nothing follows,
    // giving 0.
    EXPECT_EQ(TMovimentacao::SaldoEstoqueNaData(1001, QStringLiteral("15/11/2026")), 48 - 12 - 3);
    EXPECT_EQ(TMovimentacao::SaldoEstoqueNaData(1001, QStringLiteral("16/11/2026")), -12 - 3);
    EXPECT_EQ(TMovimentacao::SaldoEstoqueNaData(1001, QStringLiteral("30/11/2026")), 0);
}

TEST_P(MovimentacaoHistoricoTeste, HistoricoInternoUneAsDuasFontes)
{
    const TDataPacket p =
        TMovimentacao::HistoricoMovimentacaoInterna(0, 0, QStringLiteral("17/11/2026"), QStringLiteral("18/11/2026"));
    // Rows from both sources come in time order: the older-table move of 17 November first, then
    // the newer move of 18 November. The origin-only move made in SetUp is not listed.
    ASSERT_EQ(p.RecordCount(), 2);
    EXPECT_EQ(p.Valor(0, "NmUsuario").toString(), QStringLiteral("Helena Duarte"));
    // The older row's origin comes back under the same name, Área de Espera, that the newer row
    // gets for address 1.
    EXPECT_EQ(p.Valor(0, "EnderecoOrigem").toString(), QStringLiteral("Área de Espera"));
    EXPECT_EQ(p.Valor(0, "TipoOrigem").toString(), QStringLiteral("pallet"));
    EXPECT_EQ(p.Valor(0, "EnderecoDestino").toString(), QStringLiteral("01010101"));
    EXPECT_EQ(p.Valor(0, "TipoDestino").toString(), QStringLiteral("flowrack"));
    EXPECT_EQ(p.Valor(0, "QtMovimentada").toInt(), 6);
    EXPECT_EQ(p.Valor(1, "NmUsuario").toString(), QStringLiteral("Marcos Ribeiro"));
    EXPECT_EQ(p.Valor(1, "EnderecoOrigem").toString(), QStringLiteral("Área de Espera"));
    EXPECT_EQ(p.Valor(1, "EnderecoDestino").toString(), QStringLiteral("10001001"));
    EXPECT_EQ(p.Valor(1, "TipoDestino").toString(), QStringLiteral("pallet"));
    EXPECT_EQ(p.Valor(1, "NmLote").toString(), QStringLiteral("SN2610B"));
    EXPECT_EQ(p.Valor(1, "DataHora").toDateTime(), kAgora);

    // The extra filters keep only the older row, which is of product 1001.
    const TDataPacket helena = TMovimentacao::HistoricoMovimentacaoInterna(1001, 3, QStringLiteral("17/11/2026"),
                                                                           QStringLiteral("18/11/2026"));
    ASSERT_EQ(helena.RecordCount(), 1);
    EXPECT_EQ(helena.Valor(0, "QtMovimentada").toInt(), 6);
}

TEST_P(MovimentacaoHistoricoTeste, PaineisSomamPorDiaEUsuario)
{
    // The time parts of ini and fim are ignored: the moves at 10:00 on 17 November and 09:00 on 18
    // November both count, though they fall outside 15:00 to 08:00.
    const QDateTime ini(QDate(2026, 11, 17), QTime(15, 0));
    const QDateTime fim(QDate(2026, 11, 18), QTime(8, 0));
    const TDataPacket dia = TMovimentacao::DshMovDiaria(ini, fim, 0);
    ASSERT_EQ(dia.RecordCount(), 2);
    EXPECT_EQ(dia.Valor(0, "DtMovimentacao").toDate(), QDate(2026, 11, 17));
    EXPECT_EQ(dia.Valor(0, "NmUsuario").toString(), QStringLiteral("Helena Duarte"));
    EXPECT_EQ(dia.Valor(0, "QtMovimentacao").toInt(), 6);
    EXPECT_EQ(dia.Valor(1, "DtMovimentacao").toDate(), QDate(2026, 11, 18));
    // The 18 November total is the 4 units of the addressed move; the origin-only move's unit is
    // not in it.
    EXPECT_EQ(dia.Valor(1, "QtMovimentacao").toInt(), 4);
    // The user filter 2 keeps only that user's day row.
    EXPECT_EQ(TMovimentacao::DshMovDiaria(ini, fim, 2).RecordCount(), 1);

    const TDataPacket mes = TMovimentacao::DshMovMensal(ini, fim, 0);
    ASSERT_EQ(mes.RecordCount(), 2);
    EXPECT_EQ(mes.Valor(0, "NmUsuario").toString(), QStringLiteral("Helena Duarte"));
    EXPECT_EQ(mes.Valor(1, "NmUsuario").toString(), QStringLiteral("Marcos Ribeiro"));

    // For November 2026 the third argument caps the rows: 1 keeps only the user with 6 units, and
    // 10 keeps both. December has none.
    const TDataPacket top = TMovimentacao::DshMovMensalTop10(11, 2026, 1);
    ASSERT_EQ(top.RecordCount(), 1);
    EXPECT_EQ(top.Valor(0, "NmUsuario").toString(), QStringLiteral("Helena Duarte"));
    EXPECT_EQ(TMovimentacao::DshMovMensalTop10(11, 2026, 10).RecordCount(), 2);
    EXPECT_EQ(TMovimentacao::DshMovMensalTop10(12, 2026, 10).RecordCount(), 0);
}

// Each fixture gets its own instantiation; TEST_P cases run only for the fixture they name.
INSTANCIAR_NOS_MOTORES(MovimentacaoTeste);
INSTANCIAR_NOS_MOTORES(MovimentacaoHistoricoTeste);
