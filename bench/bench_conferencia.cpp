// One count and one closing, each beside its floor: the same rows written
// with the fewest bound statements in one transaction on the same connection.
//
// Receipts (waiting-area type, counted): 1 with 5 products and 2 with 200,
// three lots each, invoiced far above any count; the closings use a new
// receipt of 200 products x 3 lots, fully counted, built before each run.
#include "bench/support/uAmbienteBench.h"
#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uTHistorico.h"
#include "domain/receipt/uTEntrada.h"

#include <QCoreApplication>
#include <cstdio>
#include <map>

namespace {
using namespace BancoBench;

constexpr int kLotes = 3;
constexpr int kUsuario = 2;
constexpr int kOutroUsuario = 3;

int LoteDe(int produto, int i)
{
    return (produto - 1) * kLotes + i;
}

// Products 1..200, three lots each, and the two receipts counted.
void Popular(TConexao& c)
{
    c.IniciarTransacao();
    c.ExecutarScript(QStringLiteral(
        "INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) "
        "VALUES (1, 'Compra', 1, 1);"
        "INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) VALUES (1, 'Fornecedor', NULL);"
        "INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) VALUES (2, 1, 'Ana', NULL, 1);"
        "INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) VALUES (3, 1, 'Bia', NULL, 1);"
        "CREATE TABLE tbBenchK (n INTEGER NOT NULL PRIMARY KEY);"));
    c.Executar(QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 600) "
                              "INSERT INTO tbBenchK (n) SELECT n FROM k"));
    c.Executar(QStringLiteral("INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, cdProdutoControle) "
                              "SELECT n, 'Produto ' || CAST(n AS VARCHAR(20)), 12, 1 FROM tbBenchK WHERE n <= 200"));
    c.Executar(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, dtFabricacao, dtVencimento) "
                              "SELECT n, (n - 1) / 3 + 1, 'L' || CAST(n AS VARCHAR(20)), :pFab, :pVenc FROM tbBenchK"),
               {{QStringLiteral("pFab"), QDate(2025, 1, 1)}, {QStringLiteral("pVenc"), QDate(2030, 1, 1)}});
    for (const auto& [entrada, produtos] : {std::pair{1, 5}, std::pair{2, 200}}) {
        const TParams p{{QStringLiteral("pE"), entrada}, {QStringLiteral("pN"), produtos},
                        {QStringLiteral("pDt"), QDateTime(QDate(2025, 6, 2), QTime(8, 0))}};
        c.Executar(QStringLiteral("INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, cdEntradaTipo, cdFornecedor) "
                                  "VALUES (:pE, :pDt, CAST(:pE AS VARCHAR(20)), 1, 1)"),
                   p);
        c.Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal) "
                                  "SELECT :pE, n, 900000000 FROM tbBenchK WHERE n <= :pN"),
                   p);
        c.Executar(QStringLiteral("INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal) "
                                  "SELECT :pE, l.cdProduto, l.nmLote, 300000000 FROM tbLote l WHERE l.cdProduto <= :pN"),
                   p);
    }
    c.Confirmar();
}

// A new open receipt of 200 products x 3 lots of 10 units, counted by one user.
int NovaEntradaContada(TConexao& c)
{
    static int proxima = 1000;
    const int e = ++proxima;
    const TParams p{{QStringLiteral("pE"), e}, {QStringLiteral("pU"), kUsuario},
                    {QStringLiteral("pDt"), QDateTime(QDate(2025, 6, 2), QTime(8, 0))},
                    {QStringLiteral("pDia"), QDate(2025, 6, 2)}, {QStringLiteral("pHr"), QTime(8, 5)}};
    c.IniciarTransacao();
    c.Executar(QStringLiteral("INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, cdEntradaTipo, cdFornecedor) "
                              "VALUES (:pE, :pDt, CAST(:pE AS VARCHAR(20)), 1, 1)"),
               p);
    c.Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, "
                              "qtDevolvida, DtConfIni, HrInicio) "
                              "SELECT :pE, n, 30, 30, 0, 0, :pDia, :pHr FROM tbBenchK WHERE n <= 200"),
               p);
    c.Executar(QStringLiteral("INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal) "
                              "SELECT :pE, l.cdProduto, l.nmLote, 10 FROM tbLote l"),
               p);
    c.Executar(QStringLiteral("INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, "
                              "HrInicio, DtConfFin, HrFinal, CdUsuarioAuth, PrintEan) "
                              "SELECT :pE, l.cdLote, :pU, 10, :pDia, :pHr, :pDia, :pHr, 0, 0 FROM tbLote l"),
               p);
    c.Confirmar();
    return e;
}

TAmbienteBench& Ambiente(TMotor m)
{
    return BancoBench::AmbienteDoMotor(
        m, [m] { return BancoNovo(m, QStringLiteral("wms_bench_conferencia")); }, Popular);
}

// ---- Count ---------------------------------------------------------------------------

// The floor of one count: the tally row (added to, or inserted), the product's
// counted sum from its own lots and its first tally time, in one transaction.
void ContagemPiso(TConexao& c, int entrada, int produto, int lote, int usuario, bool primeira)
{
    const QDateTime agora = TRelogio::Agora();
    const QTime hora(agora.time().hour(), agora.time().minute(), agora.time().second());
    c.IniciarTransacao();
    if (primeira)
        ExecutarCru(c,
                    QStringLiteral("INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, "
                                   "DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) "
                                   "VALUES (:e, :l, :u, :q, :d, :h, :d, :h, 0)"),
                    {entrada, lote, usuario, 1, agora.date(), hora, agora.date(), hora});
    else
        ExecutarCru(c,
                    QStringLiteral("UPDATE tbEntradaConferenciaLote SET qtEntrada = qtEntrada + :q, DtConfFin = :d, "
                                   "HrFinal = :h WHERE cdEntrada = :e AND cdLote = :l AND cdUsuario = :u"),
                    {1, agora.date(), hora, entrada, lote, usuario});
    ExecutarCru(c,
                QStringLiteral("UPDATE tbEntradaProduto SET qtEntrada = (SELECT SUM(c.qtEntrada) FROM "
                               "tbEntradaConferenciaLote c WHERE c.cdEntrada = :e AND c.cdLote BETWEEN :l1 AND :l2), "
                               "HrInicio = CASE WHEN DtConfIni IS NULL THEN :h ELSE HrInicio END, "
                               "DtConfIni = COALESCE(DtConfIni, :d) WHERE cdEntrada = :e2 AND cdProduto = :p"),
                {entrada, LoteDe(produto, 1), LoteDe(produto, kLotes), hora, agora.date(), entrada, produto});
    c.Confirmar();
}

void Contagem(benchmark::State& st, TMotor m, int entrada, int produtos, bool primeira)
{
    TAmbienteBench& a = Ambiente(m);
    TConexao& c = a.Cnt();
    auto e = TEntrada::PegarEntrada(QString::number(entrada));
    const int produto = produtos / 2 + 1;
    const int lote = LoteDe(produto, 2);
    // The first count removes the user's row before each run; the other user keeps one, so the sum reads two rows.
    std::function<void()> preparar;
    if (primeira)
        preparar = [&] {
            c.Executar(QStringLiteral("DELETE FROM tbEntradaConferenciaLote WHERE cdEntrada = :e AND cdLote = :l "
                                      "AND cdUsuario = :u"),
                       {{QStringLiteral("e"), entrada}, {QStringLiteral("l"), lote}, {QStringLiteral("u"), kUsuario}});
        };
    e->ConferirLote(produto, lote, kOutroUsuario, 1, taSomar, 0);
    e->ConferirLote(produto, lote, kUsuario, 1, taSomar, 0);
    Comparar(
        st, [&] { e->ConferirLote(produto, lote, kUsuario, 1, taSomar, 0); },
        [&] { ContagemPiso(c, entrada, produto, lote, kUsuario, primeira); }, preparar);
}

// ---- Closing -------------------------------------------------------------------------

// The floor of a closing of a counted waiting-area receipt: lock, every lot's
// entry movement and waiting-area stock, the final tally, the receipt closed
// and handed to the integration, the working tally emptied, the history
// record, set-based (the program's database log lines are left out).
void FechamentoPiso(TConexao& c, int entrada)
{
    const QDateTime agora = TRelogio::Agora();
    const QString origem = QStringLiteral("Entrada n.: ") + QString::number(entrada);
    c.IniciarTransacao();
    ExecutarCru(c, QStringLiteral("SELECT cdEntradaStatus FROM tbEntrada WHERE cdEntrada = :e") + c.Dialeto().ParaAtualizacao(),
                {entrada});
    ExecutarCru(c,
                QStringLiteral("INSERT INTO tbEstoqueEspera (cdLote, qtLote, dtEntrada) "
                               "SELECT cdLote, SUM(qtEntrada), :d FROM tbEntradaConferenciaLote WHERE cdEntrada = :e "
                               "GROUP BY cdLote HAVING SUM(qtEntrada) > 0 "
                               "ON CONFLICT (cdLote) DO UPDATE SET qtLote = tbEstoqueEspera.qtLote + excluded.qtLote"),
                {agora, entrada});
    ExecutarCru(c,
                QStringLiteral("INSERT INTO tbMovimentacao (cdUsuario, cdLote, cdEnderecoOrigem, cdEnderecoDestino, "
                               "DataHora, Origem, Destino, qtMovimentada, qtFinalOrigem, qtFinalDestino, "
                               "cdMovimentacaoTipo, flgIntegracao) "
                               "SELECT :u, t.cdLote, NULL, 1, :d, :o, 'Área de Espera', SUM(t.qtEntrada), 0, "
                               "MAX(s.qtLote), 1, 0 FROM tbEntradaConferenciaLote t "
                               "JOIN tbEstoqueEspera s ON s.cdLote = t.cdLote WHERE t.cdEntrada = :e "
                               "GROUP BY t.cdLote ORDER BY t.cdLote"),
                {kUsuario, agora, origem, entrada});
    ExecutarCru(c,
                QStringLiteral("INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, "
                               "DtConfFin, HrFinal, CdUsuarioAuth) SELECT cdEntrada, cdLote, cdUsuario, qtEntrada, "
                               "DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth FROM tbEntradaConferenciaLote "
                               "WHERE cdEntrada = :e"),
                {entrada});
    ExecutarCru(c,
                QStringLiteral("UPDATE tbEntrada SET cdEntradaStatus = 2, dtConferencia = :d, cdImpressaoStatus = 1 "
                               "WHERE cdEntrada = :e AND cdEntradaStatus = 1"),
                {agora, entrada});
    ExecutarCru(c, QStringLiteral("INSERT INTO tbIntegracaoEntradaRetorno (cdEntrada, dtCadastro) VALUES (:e, :d)"),
                {entrada, agora});
    const QString retorno = c.Dialeto().SqlProcessarRetornoEntrada();
    if (!retorno.isEmpty())
        ExecutarCru(c, retorno, {entrada, kUsuario});
    ExecutarCru(c, QStringLiteral("DELETE FROM tbEntradaConferenciaLote WHERE cdEntrada = :e"), {entrada});
    ExecutarCru(c,
                QStringLiteral("INSERT INTO tbHistorico (cdUsuario, cdFuncao, cdRegistro, DataHora, Observacao, Estacao, "
                               "Modulo, Versao) VALUES (:u, 4, :e, :d, 'Registro de Entrada', 'DOCA-02', 'Entrada', "
                               "'1.0.0')"),
                {kUsuario, entrada, agora});
    c.Confirmar();
}

void Fechamento(benchmark::State& st, TMotor m)
{
    TAmbienteBench& a = Ambiente(m);
    TConexao& c = a.Cnt();
    std::unique_ptr<TEntrada> e;
    int codigo = 0;
    Comparar(
        st,
        [&] {
            THistorico h;
            h.SetCodigoUsuario(kUsuario);
            h.SetCodigoFuncao(4);
            h.SetEstacao(QStringLiteral("DOCA-02"));
            h.SetModulo(QStringLiteral("Entrada"));
            h.SetVersao(QStringLiteral("1.0.0"));
            e->Salvar(h);
        },
        [&] { FechamentoPiso(c, codigo); },
        [&] {
            codigo = NovaEntradaContada(c);
            e = TEntrada::PegarEntrada(QString::number(codigo));
        });
}
}  // namespace

int main(int argc, char** argv)
{
    // As the program starts.
    TRelogio::FixarFusoHorario();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        for (TMotor m : Motores()) {
            const std::string motor = NomeMotor(m);
            for (const auto& [entrada, produtos] : {std::pair{1, 5}, std::pair{2, 200}}) {
                for (const bool primeira : {false, true}) {
                    const std::string nome = motor + "/Contagem_" + (primeira ? "primeira" : "somar") + "_" +
                                             std::to_string(produtos) + "produtos";
                    benchmark::RegisterBenchmark(nome.c_str(), [=](benchmark::State& st) {
                        Contagem(st, m, entrada, produtos, primeira);
                    })->Unit(benchmark::kMicrosecond)->UseRealTime();
                }
            }
            benchmark::RegisterBenchmark((motor + "/Fechamento_200x3").c_str(),
                                         [=](benchmark::State& st) { Fechamento(st, m); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(MensagemDe(e)));
        BancoBench::FecharAmbiente();
        return 1;
    }
    BancoBench::FecharAmbiente();
    benchmark::Shutdown();
    return 0;
}
