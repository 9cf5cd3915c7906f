#include "core/uErro.h"
#include "core/uTHistorico.h"
#include "core/uTUsuario.h"
#include "core/uTransacao.h"
#include "domain/inventory/uTDevolucaoMotivo.h"
#include "domain/inventory/uTEndereco.h"
#include "domain/inventory/uTEstoqueCrossDocking.h"
#include "domain/inventory/uTEstoqueEspera.h"
#include "domain/inventory/uTEstoqueExpedicao.h"
#include "domain/inventory/uTEstoqueProducao.h"
#include "domain/inventory/uTEstoqueSegregado.h"
#include "domain/inventory/uTLote.h"
#include "domain/inventory/uTProduto.h"
#include "domain/inventory/uTSegregadoMotivo.h"
#include "domain/receipt/uTEntrada.h"
#include "tests/support/uBancoTeste.h"
#include "tests/support/uBloqueios.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

// Two stations, each a process of its own on one database, write stock of
// the same lot that has none yet, at the same moment. On PostgreSQL each
// station holds its transaction open after its stock write until the test
// lets both go: the first has created the lot's row and not committed, the
// second is already writing the same row. (SQLite lets one writer in at a
// time; there the two only run one after the other.)
namespace {
// Lot 3 (product 1002) and address 8 hold no stock in the demo data.
constexpr int kLote = 3;
constexpr int kEndereco = 8;
constexpr int kMotivo = 2;
constexpr qint64 kProduto = 1002;
// The advisory lock the stations wait for before they commit.
constexpr int kTrava = 424242;
const QString kOk = QStringLiteral("ok");

struct TEstado {
    const char* nome;
    const char* tabela;
};

const TEstado kEstados[] = {
    {"Espera", "tbEstoqueEspera"},     {"CrossDocking", "tbEstoqueCrossDocking"},
    {"Producao", "tbEstoqueProducao"}, {"Expedicao", "tbEstoqueExpedicao"},
    {"Segregado", "tbEstoqueSegregado"},
};

void Salvar(const QString& estado, int qtd)
{
    if (estado == QLatin1String("Espera"))
        TEstoqueEspera::Salvar(kLote, qtd);
    else if (estado == QLatin1String("CrossDocking"))
        TEstoqueCrossDocking::Salvar(kLote, qtd);
    else if (estado == QLatin1String("Producao"))
        TEstoqueProducao::Salvar(kEndereco, kLote, qtd);
    else if (estado == QLatin1String("Expedicao"))
        TEstoqueExpedicao::Salvar(kLote, qtd);
    else
        TEstoqueSegregado::Salvar(kLote, kMotivo, qtd);
}

// Another advisory lock, held by a third session (TEstacaoConcorrente) until
// the sessions it waits for are all held.
constexpr int kPorteiro = 424245;

THistorico Historico(int usuario, int funcao)
{
    THistorico h;
    h.SetCodigoUsuario(usuario);
    h.SetCodigoFuncao(funcao);
    h.SetEstacao(QStringLiteral("DOCA-01"));
    h.SetModulo(QStringLiteral("Entrada"));
    h.SetVersao(QStringLiteral("1.0.0"));
    return h;
}

// A statement of the test's own that holds whatever writes to the table,
// right after the write, until the third session lets go (PostgreSQL).
QString SegurarAposEscrever(const QString& tabela, const QString& momento = QStringLiteral("INSERT"))
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION fnSegurar() RETURNS trigger LANGUAGE plpgsql AS $$ "
                          "BEGIN PERFORM pg_advisory_xact_lock_shared(%1); RETURN NULL; END; $$;\n"
                          "CREATE TRIGGER trSegurar AFTER %3 ON %2 FOR EACH ROW EXECUTE FUNCTION fnSegurar();")
        .arg(kPorteiro)
        .arg(tabela, momento);
}

// On PostgreSQL: waits, inside the open transaction, until the test lets go.
void EsperarLiberacao(TConexao& cnt)
{
    if (!cnt.Dialeto().EhSQLite())
        cnt.Escalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_advisory_xact_lock_shared(%1)) x").arg(kTrava));
}
}  // namespace

// ---- The stations' side ------------------------------------------------------------------------

// Arguments: stock state, quantity.
TEST_F(EstacaoTeste, EstoqueSomarAoLote)
{
    const QStringList a = Argumentos();
    TConexao& cnt = TdmPrincipal::Instancia().cntPrincipal();
    try {
        TTransacao t(cnt, TTransacao::ExigirNova);
        Salvar(a.value(0), a.value(1).toInt());
        EsperarLiberacao(cnt);
        t.Confirmar();
        Resultado(kOk);
    } catch (const std::exception& e) {
        Resultado(MensagemDe(e));
    }
}

// Argument: the receipt to close. The ERP procedure of the closing holds it
// open on PostgreSQL (see the test).
TEST_F(EstacaoTeste, EstoqueFecharEntrada)
{
    try {
        auto e = TEntrada::PegarEntrada(Argumentos().value(0));
        THistorico h;
        h.SetCodigoUsuario(3);
        h.SetCodigoFuncao(4);
        h.SetEstacao(QStringLiteral("DOCA-0") + Argumentos().value(0).right(1));
        h.SetModulo(QStringLiteral("Entrada"));
        h.SetVersao(QStringLiteral("1.0.0"));
        e->Salvar(h);
        Resultado(kOk);
    } catch (const std::exception& e) {
        Resultado(MensagemDe(e));
    }
}

// Arguments: product, its new picking address.
TEST_F(EstacaoTeste, EstoqueMudarEndereco)
{
    try {
        auto p = TProduto::PegarProduto(Argumentos().value(0));
        p->SetEndereco(TEndereco::PegarEndereco(Argumentos().value(1).toInt()));
        THistorico h = Historico(1, 9);
        p->Salvar(h);
        Resultado(kOk);
    } catch (const std::exception& e) {
        Resultado(MensagemDe(e));
    }
}

// Arguments: what is counted (lote, segregado, devolucao), receipt, product,
// lot, user, reason, quantity and, for a lot, "substituir" to replace every
// user's units of it.
TEST_F(EstacaoTeste, EstoqueConferir)
{
    const QStringList a = Argumentos();
    try {
        auto e = TEntrada::PegarEntrada(a.value(1));
        const qint64 produto = a.value(2).toLongLong();
        const int lote = a.value(3).toInt(), usuario = a.value(4).toInt(), motivo = a.value(5).toInt(),
                  qtd = a.value(6).toInt();
        if (a.value(0) == QLatin1String("lote"))
            e->ConferirLote(produto, lote, usuario, qtd,
                            a.value(7) == QLatin1String("substituir") ? taSubstituir : taSomar, 0);
        else if (a.value(0) == QLatin1String("segregado"))
            e->ConferirSegregado(produto, lote, usuario, motivo, qtd, taSomar);
        else
            e->ConferirDevolucao(produto, lote, usuario, motivo, qtd, taSomar);
        Resultado(kOk);
    } catch (const std::exception& e) {
        Resultado(MensagemDe(e));
    }
}

// Arguments: how (novo, validade, renomear), product, number, and the code
// of the lot to rename. On PostgreSQL the save waits, before its commit,
// until the test lets go. Prints "ok" and the lot's code.
TEST_F(EstacaoTeste, LoteSalvar)
{
    const QStringList a = Argumentos();
    TConexao& cnt = TdmPrincipal::Instancia().cntPrincipal();
    try {
        TTransacao t(cnt, TTransacao::ExigirNova);
        const qint64 produto = a.value(1).toLongLong();
        std::unique_ptr<TLote> lote;
        if (a.value(0) == QLatin1String("validade")) {
            lote = TLote::CriarLoteVencimento(produto, a.value(2));
        } else {
            if (a.value(0) == QLatin1String("renomear")) {
                lote = TLote::PegarLote(a.value(3).toInt());
                lote->SetLoteAntigo(lote->Lote());
                lote->Produto();
            } else {
                lote = std::make_unique<TLote>();
                lote->SetDataFabricacao(QDateTime(QDate(2026, 9, 1), QTime(0, 0)));
                lote->SetDataVencimento(QDateTime(QDate(2028, 9, 1), QTime(0, 0)));
                lote->SetProduto(TProduto::PegarProduto(a.value(1)));
            }
            lote->SetLote(a.value(2));
            lote->Salvar();
        }
        EsperarLiberacao(cnt);
        t.Confirmar();
        Resultado(kOk + u' ' + QString::number(lote->Codigo()));
    } catch (const std::exception& e) {
        Resultado(MensagemDe(e));
    }
}

// Moves product 1001's lot SN2610B (18 units in the waiting area) into its
// lot SN2609A.
TEST_F(EstacaoTeste, LoteJuntarNoOutro)
{
    TCorrecaoLote c;
    c.CodigoProduto = 1001;
    c.LoteAntigo = QStringLiteral("SN2610B");
    c.Usuario = QStringLiteral("Ana");
    c.LotesNovos = {{QStringLiteral("SN2609A"), QDate(2026, 9, 10), QDate(2028, 9, 10), 18}};
    try {
        TLote::SalvarCorrecao(c);
        Resultado(kOk);
    } catch (const std::exception& e) {
        Resultado(MensagemDe(e));
    }
}

// ---- The test's side ---------------------------------------------------------------------------

class EstoqueEstacoesTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!EhSQLite()) {
            FTrava = OutraConexao();
            FTrava->Escalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_advisory_lock(%1)) x").arg(kTrava));
        }
    }
    void TearDown() override
    {
        FTrava.reset();
        BancoTeste::TearDown();
    }

    // Starts both stations; on PostgreSQL lets them commit only once both
    // are held (one at the lock before its commit, the other behind the
    // first one's stock row). Returns their results.
    QStringList Rodar(const QString& teste, const QStringList& argumentosA, const QStringList& argumentosB)
    {
        auto a = IniciarEstacao(teste, argumentosA);
        auto b = IniciarEstacao(teste, argumentosB);
        if (FTrava) {
            EXPECT_TRUE(AmbasPresas(*a, *b)) << a->readAllStandardOutput().toStdString()
                                             << b->readAllStandardOutput().toStdString();
            FTrava->Escalar(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kTrava));
        }
        QStringList r;
        for (QProcess* p : {a.get(), b.get()}) {
            EXPECT_TRUE(p->waitForFinished(120000));
            r << EstacaoTeste::ResultadoDe(*p);
        }
        return r;
    }

    bool AmbasPresas(QProcess& a, QProcess& b)
    {
        const QString sql = QStringLiteral(
            "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'");
        QDeadlineTimer limite(60000);
        while (!limite.hasExpired()) {
            if (FTrava->Escalar(sql).toInt() >= 2)
                return true;
            if (a.state() == QProcess::NotRunning || b.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(20);
        }
        return false;
    }

    // The picking receipt 5006 tallied in full (products 1002, 1009 and
    // 1011), while every product save of another station holds its commit
    // after changing the product.
    std::unique_ptr<TEntrada> PickingContadoComSalvarSegurado()
    {
        Cnt().ExecutarScript(SegurarAposEscrever(QStringLiteral("tbProduto"), QStringLiteral("UPDATE")));
        auto e = TEntrada::PegarEntrada(QStringLiteral("5006"));
        e->ConferirLote(1002, 3, 2, 12, taSomar, 0);
        e->ConferirLote(1009, 14, 2, 6, taSomar, 0);
        e->ConferirLote(1011, 17, 2, 10, taSomar, 0);
        return e;
    }
    // Another station saving the product at a new picking address.
    std::unique_ptr<QProcess> MudarEnderecoEmOutraEstacao(int produto, int endereco) const
    {
        return IniciarEstacao(QStringLiteral("EstacaoTeste.EstoqueMudarEndereco"),
                              {QString::number(produto), QString::number(endereco)});
    }

    // An open receipt of a type (1 waiting area, 2 cross-docking) for the
    // new lot's product.
    void NovaEntrada(int entrada, int tipo, int qtd, qint64 produto = kProduto)
    {
        Cnt().Executar(QStringLiteral(
                           "INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, cdEntradaTipo, "
                           "cdFornecedor, cdEntradaStatus, cdImpressaoStatus, TpMarcacao, CdUsuarioAuth) "
                           "VALUES (%1, '2026-12-05 08:00:00.000', '%1', '2026-12-04', %2, 1, 1, 1, 0, 0)")
                           .arg(entrada)
                           .arg(tipo));
        Cnt().Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal) "
                                      "VALUES (:e, :p, :q)"),
                       {{"e", entrada}, {"p", produto}, {"q", qtd}});
    }
    // The ERP procedure of the closing holds it open until the test lets go.
    void SegurarFechamentos()
    {
        if (!EhSQLite())
            Cnt().ExecutarScript(QStringLiteral(
                "CREATE OR REPLACE FUNCTION spProcessarEntradasRetorno(pCdEntrada BIGINT, pCdUsuario INTEGER) "
                "RETURNS void LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_advisory_xact_lock_shared(%1); END; $$;")
                                     .arg(kTrava));
    }

    QVariant Quantidade(const QString& tabela)
    {
        return Cnt().Escalar(QStringLiteral("SELECT SUM(qtLote) FROM %1 WHERE cdLote = :l").arg(tabela),
                             {{"l", kLote}});
    }

    std::unique_ptr<TConexao> FTrava;
};

TEST_P(EstoqueEstacoesTeste, DuasEstacoesSomamAoMesmoLoteNovo)
{
    for (const TEstado& e : kEstados) {
        SCOPED_TRACE(e.nome);
        const QStringList r =
            Rodar(QStringLiteral("EstacaoTeste.EstoqueSomarAoLote"), {e.nome, QStringLiteral("5")},
                  {e.nome, QStringLiteral("7")});
        EXPECT_EQ(r, (QStringList{kOk, kOk}));
        EXPECT_EQ(Quantidade(QString::fromLatin1(e.tabela)).toInt(), 12);
        if (FTrava)
            FTrava->Escalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_advisory_lock(%1)) x").arg(kTrava));
    }
}

// Two receipts of the same new lot, counted in full, closed at two stations
// at the same moment: both close and the waiting area holds both.
TEST_P(EstoqueEstacoesTeste, DoisFechamentosDoMesmoLoteNovo)
{
    SegurarFechamentos();
    const QList<std::pair<int, int>> entradas{{7001, 5}, {7002, 7}};
    for (const auto& [entrada, qtd] : entradas) {
        NovaEntrada(entrada, 1, qtd);
        TEntrada::PegarEntrada(QString::number(entrada))->ConferirLote(kProduto, kLote, 3, qtd, taSomar, 0);
    }

    const QStringList r = Rodar(QStringLiteral("EstacaoTeste.EstoqueFecharEntrada"), {QStringLiteral("7001")},
                                {QStringLiteral("7002")});
    EXPECT_EQ(r, (QStringList{kOk, kOk}));
    EXPECT_EQ(Quantidade(QStringLiteral("tbEstoqueEspera")).toInt(), 12);
    EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbEntrada WHERE cdEntrada IN (7001, 7002) "
                                           "AND cdEntradaStatus = 2"))
                  .toInt(),
              2);
}

// A waiting-area receipt and a cross-docking receipt of the same new lot,
// each segregating 5 of it under a reason of its own, closed at two stations
// at the same moment: the later segregated movement sees both (10).
TEST_P(EstoqueEstacoesTeste, DoisFechamentosSegregamOMesmoLoteSobMotivosDiferentes)
{
    SegurarFechamentos();
    const QList<std::pair<int, int>> entradas{{7001, 1}, {7002, 2}};
    for (const auto& [entrada, tipo] : entradas) {
        NovaEntrada(entrada, tipo, 5);
        TEntrada::PegarEntrada(QString::number(entrada))->ConferirSegregado(kProduto, kLote, 3, tipo, 5, taSomar);
    }
    const QStringList r = Rodar(QStringLiteral("EstacaoTeste.EstoqueFecharEntrada"), {QStringLiteral("7001")},
                                {QStringLiteral("7002")});
    EXPECT_EQ(r, (QStringList{kOk, kOk}));
    EXPECT_EQ(Quantidade(QStringLiteral("tbEstoqueSegregado")).toInt(), 10);
    const TDataPacket p = Cnt().Consultar(QStringLiteral("SELECT qtFinalDestino FROM tbMovimentacao WHERE cdLote = :l "
                                                         "AND cdMovimentacaoTipo = 3 ORDER BY qtFinalDestino"),
                                          {{"l", kLote}});
    ASSERT_EQ(p.RecordCount(), 2);
    EXPECT_EQ(p.Valor(0, 0).toInt(), 5);
    EXPECT_EQ(p.Valor(1, 0).toInt(), 10);
}

// A picking receipt is closed while another station moves one of its
// products (1002, address 3) to the free address 8 and has not committed
// yet: the closing waits for the move and puts the product's stock where it
// now is.
TEST_P(EstoqueEstacoesTeste, FechamentoSegueOEnderecoQueOProdutoGanhou)
{
    if (EhSQLite())
        GTEST_SKIP() << "o SQLite põe em fila cada escritor desde o início da sua transação";
    auto e = PickingContadoComSalvarSegurado();

    TEstacaoConcorrente porteiro([this] { return OutraConexao(); },
                                 {QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kPorteiro)}, 2);
    porteiro.AguardarComandos();
    auto produto = MudarEnderecoEmOutraEstacao(1002, 8);
    ASSERT_TRUE(AguardarSessoesBloqueadas(Cnt(), 1)) << produto->readAllStandardOutput().toStdString();
    THistorico h = Historico(3, 4);
    EXPECT_NO_THROW(e->Salvar(h));
    EXPECT_TRUE(produto->waitForFinished(120000));
    EXPECT_EQ(EstacaoTeste::ResultadoDe(*produto), kOk);
    EXPECT_EQ(porteiro.Terminar(), QStringLiteral("esperaram"));

    EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT cdEndereco FROM tbProduto WHERE cdProduto = 1002")).toInt(), 8);
    EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbEstoqueProducao WHERE cdEndereco = 3")).toInt(), 0);
    EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT qtLote FROM tbEstoqueProducao WHERE cdEndereco = 8 AND cdLote = 3"))
                  .toInt(),
              12);
    const TDataPacket m = Cnt().Consultar(
        QStringLiteral("SELECT cdEnderecoDestino, Destino FROM tbMovimentacao WHERE cdLote = 3"));
    ASSERT_EQ(m.RecordCount(), 1);
    EXPECT_EQ(m.Valor(0, 0).toInt(), 8);
    EXPECT_EQ(m.Valor(0, 1).toString(), QStringLiteral("Picking(Dev Loja) 01010201"));
}

// A picking receipt is closed while two other stations save products: the
// first moves product 1009 from address 9 to the free address 6 and holds
// its commit; the second, right behind it, moves 1011 from 7 to that same
// address 6. The closing holds 3 and 7 when it finds 1009 gone to 6, below
// what it holds, where the second save waits for 7. The closing lets go of
// its addresses and takes them again in order: it closes, the second save is
// refused for what it then finds, and nothing waits for a deadlock to be
// broken.
TEST_P(EstoqueEstacoesTeste, FechamentoRecomecaQuandoUmProdutoMudaDeEndereco)
{
    if (EhSQLite())
        GTEST_SKIP() << "o SQLite põe em fila cada escritor desde o início da sua transação";
    Cnt().ExecutarScript(QStringLiteral("DELETE FROM tbEstoqueProducao WHERE cdEndereco IN (6, 7);\n"
                                        "UPDATE tbProduto SET cdEndereco = 9 WHERE cdProduto = 1009;"));
    auto e = PickingContadoComSalvarSegurado();

    TEstacaoConcorrente porteiro([this] { return OutraConexao(); },
                                 {QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kPorteiro)}, 3);
    porteiro.AguardarComandos();
    auto primeira = MudarEnderecoEmOutraEstacao(1009, 6);
    ASSERT_TRUE(AguardarSessoesBloqueadas(Cnt(), 1)) << primeira->readAllStandardOutput().toStdString();
    auto segunda = MudarEnderecoEmOutraEstacao(1011, 6);
    ASSERT_TRUE(AguardarSessoesBloqueadas(Cnt(), 2)) << segunda->readAllStandardOutput().toStdString();
    THistorico h = Historico(3, 4);
    EXPECT_NO_THROW(e->Salvar(h));
    for (QProcess* p : {primeira.get(), segunda.get()})
        EXPECT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(EstacaoTeste::ResultadoDe(*primeira), kOk);
    // Refused for what it finds after waiting: 6 taken by 1009, or 7 already
    // holding the closing's stock when the closing got there first.
    const QString recusa = EstacaoTeste::ResultadoDe(*segunda);
    EXPECT_TRUE(recusa.contains(QStringLiteral("já está vinculado a outro produto")) ||
                recusa.contains(QStringLiteral("O Endereço original do produto ainda possui estoque!")))
        << recusa.toStdString();
    EXPECT_EQ(porteiro.Terminar(), QStringLiteral("esperaram"));

    const TDataPacket estoque = Cnt().Consultar(
        QStringLiteral("SELECT cdEndereco, cdLote, qtLote FROM tbEstoqueProducao WHERE cdEndereco IN (3, 6, 7, 9) "
                       "ORDER BY cdEndereco"));
    ASSERT_EQ(estoque.RecordCount(), 3);
    const int esperado[3][3] = {{3, 3, 12}, {6, 14, 6}, {7, 17, 10}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(estoque.Valor(i, j).toInt(), esperado[i][j]) << i << "," << j;
}

// Two stations save the same new lot number at the same moment, or rename
// two lots of one product to one number, in whatever letter case. On
// PostgreSQL the first holds its commit until the second waits for it. The
// product ends with one lot of that number: the second new lot is the first
// one's lot, the second rename is refused.
TEST_P(EstoqueEstacoesTeste, DuasEstacoesGravamOMesmoNumeroDeLote)
{
    const QString outroLote = QStringLiteral("Existe outro Lote cadastrado com essa descrição");
    struct Caso {
        const char* nome;
        QStringList a, b;
        qint64 produto;
        bool renomeia;
    };
    const Caso casos[] = {
        {"o mesmo lote novo", {"novo", "1001", "lote5"}, {"novo", "1001", "lote5"}, 1001, false},
        {"o lote novo em outra caixa", {"novo", "1001", "caixa7"}, {"novo", "1001", "CAIXA7"}, 1001, false},
        {"o lote de validade lido nas duas docas", {"validade", "1002", "291130"}, {"validade", "1002", "291130"},
         1002, false},
        {"dois lotes renomeados para um número", {"renomear", "1001", "DUP7", "1"}, {"renomear", "1001", "dup7", "2"},
         1001, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QStringList r = Rodar(QStringLiteral("EstacaoTeste.LoteSalvar"), c.a, c.b);
        ASSERT_EQ(r.size(), 2);
        const int lotes = Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE cdProduto = :p AND "
                                                       "UPPER(nmLote) = UPPER(:n)"),
                                        {{"p", c.produto}, {"n", c.a.value(2)}})
                              .toInt();
        EXPECT_EQ(lotes, 1);
        if (c.renomeia) {
            EXPECT_EQ(r.filter(QRegularExpression(QStringLiteral("^ok \\d+$"))).size(), 1) << r.join(u'|').toStdString();
            EXPECT_EQ(r.filter(outroLote).size(), 1) << r.join(u'|').toStdString();
        } else {
            EXPECT_TRUE(r[0].startsWith(kOk + u' ')) << r[0].toStdString();
            EXPECT_EQ(r[0], r[1]) << "the same lot";
        }
        if (FTrava)
            FTrava->Escalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_advisory_lock(%1)) x").arg(kTrava));
    }
}

// A lot is renamed at one station, held right after it changed the lot's
// row, while another station writes the lot's stock: closes a receipt of it,
// or segregates some of it from the waiting area. Every writer takes the lot's
// row before its stock rows, so the second waits for the rename and both
// finish; no one holds the stock the rename needs while waiting for the lot.
TEST_P(EstoqueEstacoesTeste, LoteRenomeadoEnquantoOutraEstacaoMexeNoEstoque)
{
    if (EhSQLite())
        GTEST_SKIP() << "o SQLite põe em fila cada escritor desde o início da sua transação";
    FTrava->Escalar(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kTrava));
    Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueEspera (cdLote, qtLote, dtEntrada) "
                                  "VALUES (:l, 5, '2026-12-01 08:00:00.000')"),
                   {{"l", kLote}});
    const int areaEspera = Cnt().Escalar(QStringLiteral("SELECT cdEndereco FROM tbEndereco WHERE nmEndereco = "
                                                        "'99999999'"))
                               .toInt();
    std::unique_ptr<TEntrada> entrada;
    struct Caso {
        const char* nome;
        std::function<void()> preparar, escrever;
        int espera;
    };
    const Caso casos[] = {
        {"fechamento",
         [&] {
             NovaEntrada(7001, 1, 4);
             entrada = TEntrada::PegarEntrada(QStringLiteral("7001"));
             entrada->ConferirLote(kProduto, kLote, 3, 4, taSomar, 0);
         },
         [&] {
             THistorico h = Historico(3, 4);
             entrada->Salvar(h);
         },
         9},
        {"segregação", [] {}, [&] { TEstoqueSegregado::SalvarMovimentacao(0, areaEspera, kMotivo, kLote, 2, "Ana"); },
         7},
    };
    Cnt().ExecutarScript(SegurarAposEscrever(QStringLiteral("tbLote"), QStringLiteral("UPDATE")));
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString numero = QStringLiteral("REN%1").arg(++i);
        c.preparar();
        TEstacaoConcorrente porteiro([this] { return OutraConexao(); },
                                     {QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kPorteiro)}, 2);
        porteiro.AguardarComandos();
        auto renomear = IniciarEstacao(QStringLiteral("EstacaoTeste.LoteSalvar"),
                                       {QStringLiteral("renomear"), QString::number(kProduto), numero,
                                        QString::number(kLote)});
        ASSERT_TRUE(AguardarSessoesBloqueadas(Cnt(), 1)) << renomear->readAllStandardOutput().toStdString();
        QString erro = QStringLiteral("<sem erro>");
        try {
            c.escrever();
        } catch (const EErro& e) {
            erro = e.Mensagem();
        }
        EXPECT_TRUE(renomear->waitForFinished(120000));
        EXPECT_EQ(EstacaoTeste::ResultadoDe(*renomear), kOk + QStringLiteral(" %1").arg(kLote));
        EXPECT_EQ(porteiro.Terminar(), QStringLiteral("esperaram"));
        EXPECT_EQ(erro, QStringLiteral("<sem erro>"));
        EXPECT_EQ(Quantidade(QStringLiteral("tbEstoqueEspera")).toInt(), c.espera);
        EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT nmLote FROM tbLote WHERE cdLote = :l"), {{"l", kLote}}).toString(),
                  numero);
    }
}

// Lot SN2610B (lot 2) is moved into lot SN2609A (lot 1) at one station, held
// after it took lot 2's waiting-area row, while another station closes a
// receipt of both lots. Both take the lots' rows first, in lot order: the
// closing waits for the correction and both finish.
TEST_P(EstoqueEstacoesTeste, LotesJuntadosEnquantoOutraEstacaoFechaOsDois)
{
    if (EhSQLite())
        GTEST_SKIP() << "o SQLite põe em fila cada escritor desde o início da sua transação";
    NovaEntrada(7001, 1, 5, 1001);
    auto e = TEntrada::PegarEntrada(QStringLiteral("7001"));
    e->ConferirLote(1001, 1, 3, 2, taSomar, 0);
    e->ConferirLote(1001, 2, 3, 3, taSomar, 0);
    Cnt().ExecutarScript(SegurarAposEscrever(QStringLiteral("AjusteLote")));
    TEstacaoConcorrente porteiro([this] { return OutraConexao(); },
                                 {QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kPorteiro)}, 2);
    porteiro.AguardarComandos();
    auto correcao = IniciarEstacao(QStringLiteral("EstacaoTeste.LoteJuntarNoOutro"), {});
    ASSERT_TRUE(AguardarSessoesBloqueadas(Cnt(), 1)) << correcao->readAllStandardOutput().toStdString();
    THistorico h = Historico(3, 4);
    EXPECT_NO_THROW(e->Salvar(h));
    EXPECT_TRUE(correcao->waitForFinished(120000));
    EXPECT_EQ(EstacaoTeste::ResultadoDe(*correcao), kOk);
    EXPECT_EQ(porteiro.Terminar(), QStringLiteral("esperaram"));
    const TDataPacket espera = Cnt().Consultar(
        QStringLiteral("SELECT cdLote, qtLote FROM tbEstoqueEspera WHERE cdLote IN (1, 2) ORDER BY cdLote"));
    ASSERT_EQ(espera.RecordCount(), 2);
    EXPECT_EQ(espera.Valor(0, 1).toInt(), 30 + 18 + 2);
    EXPECT_EQ(espera.Valor(1, 1).toInt(), 3);
}

// A count at one station, held right after its write, while another station
// deletes the user who counts, or the reason he counts under: the deletion
// waits for the count and then finds it, and is refused; the count stands.
TEST_P(EstoqueEstacoesTeste, ExclusaoDuranteAContagemEncontraAContagem)
{
    if (EhSQLite())
        GTEST_SKIP() << "o SQLite põe em fila cada escritor desde o início da sua transação";
    Cnt().Executar(QStringLiteral("INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, cdUsuarioStatus) "
                                  "VALUES (6, 2, 'Novo', 1)"));
    Cnt().Executar(QStringLiteral("INSERT INTO tbSegregadoMotivo (cdSegregadoMotivo, nmSegregadoMotivo) "
                                  "VALUES (1001, 'Novo')"));
    Cnt().Executar(QStringLiteral("INSERT INTO tbDevolucaoMotivo (cdDevolucaoMotivo, nmDevolucaoMotivo) "
                                  "VALUES (1001, 'Novo')"));
    const QString vinculosMotivo = QStringLiteral("Operação inválida!\rExistem vínculos que impedem a exclusão deste "
                                                  "Motivo.");
    struct TCaso {
        const char* nome;
        QString tabela;               // the count's table
        QStringList contagem;         // the station's arguments
        std::function<void()> excluir;
        QString erro;
        QString existe;               // counts 1 when the row is still there
    };
    const TCaso casos[] = {
        {"Usuario", "tbEntradaConferenciaLote", {"lote", "7201", "1002", "3", "6", "0", "5"},
         [] {
             THistorico h = Historico(1, 1);
             TUsuario::Excluir(6, h);
         },
         QStringLiteral("Operação inválida!\rExistem vínculos que impedem a exclusão deste usuário. \rUtilize o "
                        "campo \"Status\" para inativá-lo."),
         "SELECT COUNT(*) FROM tbUsuario WHERE cdUsuario = 6"},
        {"MotivoSegregado", "tbEntradaConferenciaSegregado", {"segregado", "7202", "1002", "3", "2", "1001", "5"},
         [] {
             THistorico h = Historico(1, 1);
             TSegregadoMotivo::Excluir(1001, h);
         },
         vinculosMotivo, "SELECT COUNT(*) FROM tbSegregadoMotivo WHERE cdSegregadoMotivo = 1001"},
        {"MotivoDevolucao", "tbEntradaConferenciaDevolucao", {"devolucao", "7203", "1002", "3", "2", "1001", "5"},
         [] {
             THistorico h = Historico(1, 1);
             TDevolucaoMotivo::Excluir(1001, h);
         },
         vinculosMotivo, "SELECT COUNT(*) FROM tbDevolucaoMotivo WHERE cdDevolucaoMotivo = 1001"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        NovaEntrada(c.contagem.value(1).toInt(), 1, 5);
        Cnt().ExecutarScript(SegurarAposEscrever(c.tabela));
        TEstacaoConcorrente porteiro([this] { return OutraConexao(); },
                                     {QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kPorteiro)}, 2);
        porteiro.AguardarComandos();
        auto contagem = IniciarEstacao(QStringLiteral("EstacaoTeste.EstoqueConferir"), c.contagem);
        EXPECT_TRUE(AguardarSessoesBloqueadas(Cnt(), 1)) << contagem->readAllStandardOutput().toStdString();
        QString erro = QStringLiteral("<sem erro>");
        try {
            c.excluir();
        } catch (const EErro& e) {
            erro = e.Mensagem();
        }
        EXPECT_TRUE(contagem->waitForFinished(120000));
        EXPECT_EQ(EstacaoTeste::ResultadoDe(*contagem), kOk);
        EXPECT_EQ(porteiro.Terminar(), QStringLiteral("esperaram"));
        EXPECT_EQ(erro, c.erro);
        EXPECT_EQ(Cnt().Escalar(c.existe).toInt(), 1);
        Cnt().ExecutarScript(QStringLiteral("DROP TRIGGER trSegurar ON %1").arg(c.tabela));
    }
}

// Two stations replace the count of one lot at once (invoice 10, 8 counted
// before). The first makes it 1 and is held with the receipt taken; the
// second, making it 12, waits for the receipt and is then refused: with the
// first's 1 there is no room for 12. Read as the tally stood when the second
// began (the lot's 8 units), it would have passed and left 12 counted.
TEST_P(EstoqueEstacoesTeste, ContagemQueEsperouAEntradaContaComAContagemDaOutra)
{
    if (EhSQLite())
        GTEST_SKIP() << "o SQLite põe em fila cada escritor desde o início da sua transação";
    NovaEntrada(7301, 1, 10);
    TEntrada::PegarEntrada(QStringLiteral("7301"))->ConferirLote(kProduto, kLote, 3, 8, taSomar, 0);
    Cnt().ExecutarScript(SegurarAposEscrever(QStringLiteral("tbEntradaConferenciaLote")));
    TEstacaoConcorrente porteiro([this] { return OutraConexao(); },
                                 {QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kPorteiro)}, 2);
    porteiro.AguardarComandos();
    auto contar = [this](const char* usuario, const char* qtd) {
        return IniciarEstacao(QStringLiteral("EstacaoTeste.EstoqueConferir"),
                              {"lote", "7301", QString::number(kProduto), QString::number(kLote),
                               QString::fromLatin1(usuario), "0", QString::fromLatin1(qtd), "substituir"});
    };
    auto primeira = contar("2", "1");
    EXPECT_TRUE(AguardarSessoesBloqueadas(Cnt(), 1)) << primeira->readAllStandardOutput().toStdString();
    auto segunda = contar("3", "12");
    for (QProcess* p : {primeira.get(), segunda.get()})
        EXPECT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(porteiro.Terminar(), QStringLiteral("esperaram"));
    EXPECT_EQ(EstacaoTeste::ResultadoDe(*primeira), kOk);
    EXPECT_EQ(EstacaoTeste::ResultadoDe(*segunda),
              QStringLiteral("[TEntrada] Quantidade do Lote inválida!\\r\\nA quantidade total dos Lotes está acima da "
                             "quantidade do Produto."));
    EXPECT_EQ(Cnt()
                  .Escalar(QStringLiteral("SELECT SUM(qtEntrada) FROM tbEntradaConferenciaLote "
                                          "WHERE cdEntrada = 7301 AND cdLote = :l"),
                           {{QStringLiteral("l"), kLote}})
                  .toInt(),
              1);
    Cnt().ExecutarScript(QStringLiteral("DROP TRIGGER trSegurar ON tbEntradaConferenciaLote"));
}

INSTANCIAR_NOS_MOTORES(EstoqueEstacoesTeste);
