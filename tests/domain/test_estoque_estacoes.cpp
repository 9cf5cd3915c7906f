#include "core/uErro.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"
#include "domain/inventory/uTEstoqueCrossDocking.h"
#include "domain/inventory/uTEstoqueEspera.h"
#include "domain/inventory/uTEstoqueExpedicao.h"
#include "domain/inventory/uTEstoqueProducao.h"
#include "domain/inventory/uTEstoqueSegregado.h"
#include "domain/receipt/uTEntrada.h"
#include "tests/support/uBancoTeste.h"

#include <QDeadlineTimer>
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
    if (!EhSQLite())
        Cnt().ExecutarScript(QStringLiteral(
            "CREATE OR REPLACE FUNCTION spProcessarEntradasRetorno(pCdEntrada BIGINT, pCdUsuario INTEGER) "
            "RETURNS void LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_advisory_xact_lock_shared(%1); END; $$;")
                                 .arg(kTrava));
    const QList<std::pair<int, int>> entradas{{7001, 5}, {7002, 7}};
    for (const auto& [entrada, qtd] : entradas) {
        Cnt().Executar(QStringLiteral(
                           "INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, cdEntradaTipo, "
                           "cdFornecedor, cdEntradaStatus, cdImpressaoStatus, TpMarcacao, CdUsuarioAuth) "
                           "VALUES (%1, '2026-12-05 08:00:00.000', '%1', '2026-12-04', 1, 1, 1, 1, 0, 0)")
                           .arg(entrada));
        Cnt().Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal) "
                                      "VALUES (:e, :p, :q)"),
                       {{"e", entrada}, {"p", kProduto}, {"q", qtd}});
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

INSTANCIAR_NOS_MOTORES(EstoqueEstacoesTeste);
