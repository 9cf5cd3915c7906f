// One count and one closing, each beside its floor: the same effect written
// with the fewest statements we can, prepared once through the engine's own
// library on the program's connection, in one transaction. Before timing,
// program and floor run from the same state and every table of the database
// is compared after each (keys the database numbers itself left out); a
// difference stops the benchmark.
//
// Data: products 1..1000, three lots each. Receipts 1, 2 and 3 hold 5, 200
// and 1,000 products, every lot already counted by two other users. The
// closings run on receipts of 5, 200 and 1,000 products x 3 lots, fully
// counted, some lots with a segregated or returned unit, a third of the lots
// with waiting-area stock; each closing is undone before the next one (the
// database keeps its size). Every case runs in each state of the planner's
// statistics the engine has (see TEstatisticas): none, full, those the
// program's own sessions leave and, on SQLite, those of a bulk load.
//
// On PostgreSQL the closing of 1,000 products x 3 lots (fewer when the
// generated history has fewer products) also runs on a copy of each
// generated history (WMS_BENCH_TAMANHOS), a receipt of the day added to it,
// in the states of the server's statistics a dock meets during the day (see
// TEstadoDoDia), with the program's statements prepared once or anew before
// each closing; there only the rows of the receipt and of its lots are
// compared.
#include "bench/support/uAmbienteBench.h"
#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uLotesDivergentes.h"
#include "core/uTHistorico.h"
#include "domain/receipt/uTEntrada.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {
using namespace BancoBench;

constexpr int kLotes = 3;
constexpr int kProdutos = 1000;
constexpr int kUsuario = 2;
const QDateTime kRelogio(QDate(2025, 6, 2), QTime(9, 30, 15));

int LoteDe(qint64 produto, int i)
{
    return int((produto - 1) * kLotes + i);
}

int EntradaFechamento(int produtos)
{
    return 1000 + produtos;
}

// The receipt a closing runs on: its code, its products (1..Produtos, the
// first three lots of each counted) and how many lots each product has in the
// database (three here, twenty in a generated history).
struct TCaso {
    int Entrada = 0;
    int Produtos = 0;
    int LotesPorProduto = kLotes;
    // On a generated history: only the receipt's rows are restored and compared.
    bool Historia() const { return LotesPorProduto != kLotes; }
};

TCaso CasoFechamento(int produtos)
{
    return {EntradaFechamento(produtos), produtos, kLotes};
}

// The receipt's lots (l a row of tbLote), :n its products, :k the lots a product has.
const QString kLotesDoCaso = QStringLiteral("l.cdProduto <= :n AND (l.cdLote - 1) % :k < 3");

void Popular(TConexao& c)
{
    c.IniciarTransacao();
    c.ExecutarScript(QStringLiteral(
        "INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) "
        "VALUES (1, 'Compra', 1, 1);"
        "INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) VALUES (1, 'Fornecedor', NULL);"
        "INSERT INTO tbSegregadoMotivo (cdSegregadoMotivo, nmSegregadoMotivo) VALUES (1, 'Avaria');"
        "INSERT INTO tbDevolucaoMotivo (cdDevolucaoMotivo, nmDevolucaoMotivo) VALUES (1, 'Vencido');"
        "INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) VALUES (2, 1, 'Ana', NULL, 1);"
        "INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) VALUES (3, 1, 'Bia', NULL, 1);"
        "INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) VALUES (4, 1, 'Caio', NULL, 1);"
        "CREATE TABLE tbBenchK (n INTEGER NOT NULL PRIMARY KEY);"));
    c.Executar(QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 3000) "
                              "INSERT INTO tbBenchK (n) SELECT n FROM k"));
    c.Executar(QStringLiteral("INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, cdProdutoControle) "
                              "SELECT n, 'Produto ' || CAST(n AS VARCHAR(20)), 12, 1 FROM tbBenchK WHERE n <= 1000"));
    c.Executar(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) "
                              "SELECT n, (n - 1) / 3 + 1, 'L' || CAST(n AS VARCHAR(20)), 'L' || CAST(n AS VARCHAR(20)), "
                              "       :pFab, :pVenc FROM tbBenchK"),
               {{QStringLiteral("pFab"), QDate(2025, 1, 1)}, {QStringLiteral("pVenc"), QDate(2030, 1, 1)}});
    const QDateTime chegada(QDate(2025, 6, 2), QTime(8, 0));
    // The receipts of the counts: invoiced far above any count, every lot counted by two other users.
    for (const auto& [entrada, produtos] : {std::pair{1, 5}, std::pair{2, 200}, std::pair{3, kProdutos}}) {
        const TParams p{{QStringLiteral("pE"), entrada}, {QStringLiteral("pN"), produtos}, {QStringLiteral("pDt"), chegada},
                        {QStringLiteral("pDia"), chegada.date()}, {QStringLiteral("pHr"), QTime(8, 5)}};
        c.Executar(QStringLiteral("INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, cdEntradaTipo, cdFornecedor) "
                                  "VALUES (:pE, :pDt, CAST(:pE AS VARCHAR(20)), 1, 1)"),
                   p);
        c.Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, "
                                  "qtDevolvida, DtConfIni, HrInicio) "
                                  "SELECT :pE, n, 900000000, 6, 0, 0, :pDia, :pHr FROM tbBenchK WHERE n <= :pN"),
                   p);
        c.Executar(QStringLiteral("INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal) "
                                  "SELECT :pE, l.cdProduto, l.nmLote, 300000000 FROM tbLote l WHERE l.cdProduto <= :pN"),
                   p);
        for (int outro : {3, 4})
            c.Executar(QStringLiteral("INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, "
                                      "DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth, PrintEan) "
                                      "SELECT :pE, l.cdLote, :pU, 1, :pDia, :pHr, :pDia, :pHr, 0, 0 FROM tbLote l "
                                      "WHERE l.cdProduto <= :pN"),
                       [&] {
                           TParams q = p;
                           q.insert(QStringLiteral("pU"), outro);
                           return q;
                       }());
    }
    // The receipts of the closings (their tally is written by Restaurar).
    for (int produtos : {5, 200, kProdutos}) {
        const TParams p{{QStringLiteral("pE"), EntradaFechamento(produtos)}, {QStringLiteral("pN"), produtos},
                        {QStringLiteral("pDt"), chegada}, {QStringLiteral("pDia"), chegada.date()},
                        {QStringLiteral("pHr"), QTime(8, 5)}};
        c.Executar(QStringLiteral("INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, cdEntradaTipo, cdFornecedor) "
                                  "VALUES (:pE, :pDt, CAST(:pE AS VARCHAR(20)), 1, 1)"),
                   p);
        c.Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, "
                                  "qtDevolvida, DtConfIni, HrInicio) "
                                  "SELECT :pE, n, 30, 30 - CASE WHEN n % 4 = 0 THEN 1 ELSE 0 END "
                                  "- CASE WHEN n % 5 = 0 THEN 2 ELSE 0 END, CASE WHEN n % 4 = 0 THEN 1 ELSE 0 END, "
                                  "CASE WHEN n % 5 = 0 THEN 2 ELSE 0 END, :pDia, :pHr FROM tbBenchK WHERE n <= :pN"),
                   p);
        c.Executar(QStringLiteral("INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal) "
                                  "SELECT :pE, l.cdProduto, l.nmLote, 10 FROM tbLote l WHERE l.cdProduto <= :pN"),
                   p);
    }
    c.Confirmar();
}

// The database of m, created and filled at the first use in a run and
// opened again as it is after the program has been closed on it.
TAmbienteBench& Ambiente(TMotor m)
{
    static std::map<TMotor, TConfiguracaoConexao> bancos;
    return BancoBench::AmbienteDoMotor(
        m,
        [m] {
            const auto it = bancos.find(m);
            return it != bancos.end() ? it->second
                                      : bancos[m] = BancoNovo(m, QStringLiteral("wms_bench_conferencia"));
        },
        [m](TConexao& c) {
            static std::set<TMotor> populados;
            if (populados.insert(m).second)
                Popular(c);
        });
}

void RestaurarFechamento(TPisoNativo& piso, const TSqlDialect& d, const TCaso& caso);
void SalvarPeloPrograma(int entrada);

// An ordinary session at a station: the program opened on the database, a
// count and a closing made (the closing then undone), the program closed (as
// it closes, it may analyse).
void Sessao(TMotor m)
{
    FecharAmbiente();
    TAmbienteBench& a = Ambiente(m);
    TRelogio::DefinirFonte([] { return kRelogio; });
    TEntrada::PegarEntrada(QStringLiteral("3"))->ConferirLote(kProdutos / 2 + 1, LoteDe(kProdutos / 2 + 1, 1), kUsuario, 1,
                                                             taSomar, 0);
    RestaurarFechamento(a.Piso(), a.Cnt().Dialeto(), CasoFechamento(200));
    SalvarPeloPrograma(EntradaFechamento(200));
    RestaurarFechamento(a.Piso(), a.Cnt().Dialeto(), CasoFechamento(200));
    TRelogio::Reiniciar();
    FecharAmbiente();
}

// The environment of m with the planner statistics e (changed only when they
// differ); those the program leaves come from a few sessions on a database
// without any.
TAmbienteBench& AmbienteCom(TMotor m, TEstatisticas e)
{
    static std::map<TMotor, TEstatisticas> atuais;
    auto it = atuais.find(m);
    if (it == atuais.end() || it->second != e) {
        if (e == TEstatisticas::DoPrograma) {
            DefinirEstatisticas(Ambiente(m).Cnt(), TEstatisticas::Sem);
            for (int i = 0; i < 3; ++i)
                Sessao(m);
        } else {
            DefinirEstatisticas(Ambiente(m).Cnt(), e);
        }
        atuais[m] = e;
    }
    return Ambiente(m);
}

// The integration routine stamps its run with the server's own moment, not
// the program's: that column says when, not what.
bool MomentoDoServidor(const QString& tabela, const QString& coluna)
{
    return tabela.compare(QLatin1String("tbProcessamentoRetorno"), Qt::CaseInsensitive) == 0 &&
           coluna.compare(QLatin1String("dtProcessamento"), Qt::CaseInsensitive) == 0;
}

// A change mark only has to move when what the check-in shows moves: its value
// counts the writes that touched the line (the floor writes a line in more
// statements than the program), so it says when, not what.
bool MarcaDeAlteracao(const QString& coluna)
{
    return coluna.startsWith(QLatin1String("nrAlteracao"), Qt::CaseInsensitive);
}

// Every table of the database as sorted rows of text, without the keys the
// database numbers itself (the program's and the floor's runs take other
// numbers): what a closing leaves, wherever it writes. On a history, the rows
// of a table with a receipt or lot column are only those of the case's
// receipt or lots (years of rows read twice would take minutes); the closing
// on the small database compares every row.
QList<QStringList> LerTodasAsTabelas(TConexao& c, TPisoNativo& piso, const TCaso* historia = nullptr)
{
    const bool lite = c.EhSQLite();
    TPisoNativo::TLinhas tabelas;
    piso.Executar(lite ? QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                        "AND name NOT LIKE 'sqlite_%' ORDER BY name")
                       : QStringLiteral("SELECT table_name, '' FROM information_schema.tables WHERE table_schema = "
                                        "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"),
                  QVariantList{}, &tabelas);
    QList<QStringList> todas;
    for (const QStringList& t : std::as_const(tabelas)) {
        TPisoNativo::TLinhas colunas;
        piso.Executar(lite ? QStringLiteral("SELECT name, pk FROM pragma_table_info(:t) ORDER BY cid")
                           : QStringLiteral("SELECT column_name, CASE WHEN is_identity = 'YES' THEN 1 ELSE 0 END "
                                            "FROM information_schema.columns WHERE table_schema = current_schema() "
                                            "AND table_name = :t ORDER BY ordinal_position"),
                      QVariantList{t[0]}, &colunas);
        const bool numerada = !lite || t[1].contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
        QStringList lidas;
        for (const QStringList& col : std::as_const(colunas))
            if (!(numerada && col[1] == QLatin1String("1")) && !MomentoDoServidor(t[0], col[0]) &&
                !MarcaDeAlteracao(col[0]))
                lidas << col[0];
        auto tem = [&](const char* nome) {
            return std::any_of(colunas.cbegin(), colunas.cend(), [&](const QStringList& col) {
                return col[0].compare(QLatin1String(nome), Qt::CaseInsensitive) == 0;
            });
        };
        QString filtro;
        TParams valores;
        if (historia && tem("cdEntrada")) {
            filtro = QStringLiteral(" WHERE cdEntrada = :e");
            valores.insert(QStringLiteral("e"), historia->Entrada);
        } else if (historia && tem("cdLote")) {
            filtro = QStringLiteral(" WHERE cdLote IN (SELECT l.cdLote FROM tbLote l WHERE ") + kLotesDoCaso +
                     QStringLiteral(")");
            valores.insert(QStringLiteral("n"), historia->Produtos);
            valores.insert(QStringLiteral("k"), historia->LotesPorProduto);
        }
        TPisoNativo::TLinhas linhas;
        piso.Executar(QStringLiteral("SELECT %1 FROM %2%3").arg(lidas.join(QStringLiteral(", ")), t[0], filtro), valores,
                      &linhas);
        for (QStringList& l : linhas) {
            l.prepend(t[0]);
            todas << l;
        }
    }
    return todas;
}

// Runs program and floor from the same state (restaurar) under a fixed clock
// and returns the first difference of what they leave (ler), or empty.
QString Conferir(const std::function<void()>& restaurar, const std::function<void()>& programa,
                 const std::function<void()>& piso, const std::function<QList<QStringList>()>& ler)
{
    TRelogio::DefinirFonte([] { return kRelogio; });
    QString diferenca;
    try {
        restaurar();
        programa();
        const QList<QStringList> a = ler();
        restaurar();
        piso();
        diferenca = Diferenca(a, ler());
        restaurar();
    } catch (...) {
        TRelogio::Reiniciar();
        throw;
    }
    TRelogio::Reiniciar();
    return diferenca;
}

// ---- Count ---------------------------------------------------------------------------

// The checks a count makes, in one read: the receipt's status, the user's
// status, the product's divergence (no row when the product is not in the
// receipt or not a known product), the lot's product and the lot's units of
// every user. The receipt's and product's rows locked, the user's held (%1).
const QString kGuardaContagem = QStringLiteral(
    "SELECT e.cdEntradaStatus, u.cdUsuarioStatus, p.qtNotaFiscal - (COALESCE(p.qtEntrada, 0) "
    "+ COALESCE(p.qtSegregada, 0) + COALESCE(p.qtDevolvida, 0)), (SELECT l.cdProduto FROM tbLote l WHERE l.cdLote = :l), "
    "COALESCE((SELECT SUM(c.qtEntrada) FROM tbEntradaConferenciaLote c WHERE c.cdEntrada = :e AND c.cdLote = :l), 0) "
    "+ COALESCE((SELECT SUM(f.qtEntrada) FROM tbEntradaLote f WHERE f.cdEntrada = :e AND f.cdLote = :l), 0) "
    "FROM tbEntrada e JOIN tbEntradaProduto p ON p.cdEntrada = e.cdEntrada AND p.cdProduto = :p "
    "JOIN tbProduto pr ON pr.cdProduto = p.cdProduto JOIN tbUsuario u ON u.cdUsuario = :u "
    "WHERE e.cdEntrada = :e%1");
const QString kSomarContagem = QStringLiteral(
    "INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, "
    "HrFinal, CdUsuarioAuth) VALUES (:e, :l, :u, :q, :d, :h, :d, :h, 0) "
    "ON CONFLICT (cdEntrada, cdLote, cdUsuario) DO UPDATE SET qtEntrada = tbEntradaConferenciaLote.qtEntrada "
    "+ excluded.qtEntrada, DtConfFin = excluded.DtConfFin, HrFinal = excluded.HrFinal");
QString SomaDoProduto(const char* tabela, const char* coluna)
{
    return QStringLiteral("(SELECT SUM(c.%2) FROM tbLote l CROSS JOIN %1 c WHERE l.cdProduto = :p "
                          "AND c.cdEntrada = :e AND c.cdLote = l.cdLote)")
        .arg(QLatin1String(tabela), QLatin1String(coluna));
}
const QString kQuantidadesContagem =
    QStringLiteral("UPDATE tbEntradaProduto SET qtEntrada = %1, qtSegregada = %2, qtDevolvida = %3, "
                   "HrInicio = CASE WHEN DtConfIni IS NULL THEN :h ELSE HrInicio END, DtConfIni = COALESCE(DtConfIni, :d) "
                   "WHERE cdEntrada = :e AND cdProduto = :p")
        .arg(SomaDoProduto("tbEntradaConferenciaLote", "qtEntrada"),
             SomaDoProduto("tbEntradaConferenciaSegregado", "qtSegregada"),
             SomaDoProduto("tbEntradaConferenciaDevolucao", "qtDevolvida"));

// The floor of one count: the receipt and product rows locked and read for the
// check, the user's tally row added to (or created), the product's sums.
void ContagemPiso(TConexao& c, TPisoNativo& piso, const QString& guardaSql, int entrada, qint64 produto, int lote,
                  int usuario)
{
    TPisoNativo::TTransacao t(piso, c.Dialeto().SqlIniciarTransacao());
    const QDateTime agora = TRelogio::Agora();
    const QTime hora(agora.time().hour(), agora.time().minute(), agora.time().second());
    TPisoNativo::TLinhas guarda;
    piso.Executar(guardaSql, QVariantList{lote, entrada, produto, usuario}, &guarda);
    if (guarda.size() != 1 || guarda[0][0].toInt() != 1 || guarda[0][1].toInt() != 1 ||
        guarda[0][3].toLongLong() != produto || guarda[0][2].toLongLong() < 1)
        throw EErro(QStringLiteral("piso: contagem recusada"));
    piso.Executar(kSomarContagem, QVariantList{entrada, lote, usuario, 1, agora.date(), hora});
    // Values in the order their markers first appear: the product, the receipt, the time, the day.
    piso.Executar(kQuantidadesContagem, QVariantList{produto, entrada, hora, agora.date()});
    t.Confirmar();
}

void Contagem(benchmark::State& st, TMotor m, TEstatisticas estat, int entrada, int produtos, bool primeira)
{
    TAmbienteBench& a = AmbienteCom(m, estat);
    TConexao& c = a.Cnt();
    TPisoNativo& piso = a.Piso();
    auto e = TEntrada::PegarEntrada(QString::number(entrada));
    const qint64 produto = produtos / 2 + 1;
    const int lote = LoteDe(produto, 2);
    // Before each run the user's row is gone (a first count) or holds 1 unit.
    auto restaurar = [&] {
        if (primeira)
            piso.Executar(QStringLiteral("DELETE FROM tbEntradaConferenciaLote WHERE cdEntrada = :e AND cdLote = :l "
                                         "AND cdUsuario = :u"),
                          QVariantList{entrada, lote, kUsuario});
        else
            piso.Executar(kSomarContagem.left(kSomarContagem.indexOf(QStringLiteral(" ON CONFLICT"))) +
                              QStringLiteral(" ON CONFLICT (cdEntrada, cdLote, cdUsuario) DO UPDATE SET qtEntrada = 1"),
                          QVariantList{entrada, lote, kUsuario, 1, QDate(2025, 6, 2), QTime(8, 5)});
    };
    auto programa = [&] { e->ConferirLote(produto, lote, kUsuario, 1, taSomar, 0); };
    const QString guarda = kGuardaContagem.arg(
        c.Dialeto().ParaAtualizacao().isEmpty() ? QString() : QStringLiteral(" FOR UPDATE OF e, p FOR SHARE OF u"));
    auto chao = [&] { ContagemPiso(c, piso, guarda, entrada, produto, lote, kUsuario); };
    const QString diferenca = Conferir(restaurar, programa, chao, [&] { return LerTodasAsTabelas(c, piso); });
    if (!diferenca.isEmpty()) {
        Falhar(st, QStringLiteral("programa e piso diferem: ") + diferenca);
        return;
    }
    Comparar(st, programa, chao, restaurar);
}

// ---- Closing -------------------------------------------------------------------------

// Back to the counted, open receipt of the case: the tally (10 units a lot;
// every fourth product's first lot 9 and 1 segregated, every fifth product's
// second lot 8 and 2 returned), the waiting-area stock of a third of the lots
// (5 units; on a history, what the history gave the receipt's lots), and
// nothing of an earlier closing.
void RestaurarFechamento(TPisoNativo& piso, const TSqlDialect& d, const TCaso& caso)
{
    const QDateTime chegada(QDate(2025, 6, 2), QTime(8, 0));
    piso.Direto(d.SqlIniciarTransacao());
    const TParams pe{{QStringLiteral("e"), caso.Entrada}};
    const TParams pl{{QStringLiteral("e"), caso.Entrada}, {QStringLiteral("n"), caso.Produtos},
                     {QStringLiteral("k"), caso.LotesPorProduto}};
    for (const char* t : {"tbEntradaLote", "tbEntradaSegregado", "tbEntradaDevolucao", "tbEntradaConferenciaLote",
                          "tbEntradaConferenciaSegregado", "tbEntradaConferenciaDevolucao", "tbEntradaLoteValidadeMinima",
                          "tbIntegracaoEntradaRetorno", "tbProcessamentoRetorno", "tbEntradaLoteDivergente",
                          "tbEntradaLoteDivergentePendente"})
        piso.Executar(QStringLiteral("DELETE FROM %1 WHERE cdEntrada = :e").arg(QLatin1String(t)), pe);
    // A generated history has no movements, history records, log rows nor segregated stock of its own.
    for (const char* t : {"tbMovimentacao", "tbHistorico", "tbLogWMSEntrada", "tbEstoqueSegregado"})
        piso.Executar(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    if (caso.Historia()) {
        piso.Executar(QStringLiteral("DELETE FROM tbEstoqueEspera WHERE cdLote IN (SELECT l.cdLote FROM tbLote l WHERE ") +
                          kLotesDoCaso + QStringLiteral(")"),
                      pl);
        piso.Executar(QStringLiteral("INSERT INTO tbEstoqueEspera (cdLote, qtLote, dtEntrada) "
                                     "SELECT cdLote, qtLote, dtEntrada FROM tbBenchEspera"));
    } else {
        piso.Executar(QStringLiteral("DELETE FROM tbEstoqueEspera"));
    }
    piso.Executar(QStringLiteral("UPDATE tbEntrada SET cdEntradaStatus = 1, dtConferencia = NULL, cdImpressaoStatus = 1, "
                                 "cdSegregadoMotivo = NULL WHERE cdEntrada = :e"),
                  pe);
    piso.Executar(QStringLiteral("INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, "
                                 "HrInicio, DtConfFin, HrFinal, CdUsuarioAuth, PrintEan) "
                                 "SELECT :e, l.cdLote, 2, 10 - CASE WHEN l.cdProduto % 4 = 0 AND (l.cdLote - 1) % :k = 0 "
                                 "THEN 1 ELSE 0 END - CASE WHEN l.cdProduto % 5 = 0 AND (l.cdLote - 1) % :k = 1 THEN 2 "
                                 "ELSE 0 END, :d, :h, :d, :h, 0, 0 FROM tbLote l WHERE ") +
                      kLotesDoCaso,
                  [&] {
                      TParams q = pl;
                      q.insert(QStringLiteral("d"), QDate(2025, 6, 2));
                      q.insert(QStringLiteral("h"), QTime(8, 5));
                      return q;
                  }());
    piso.Executar(QStringLiteral("INSERT INTO tbEntradaConferenciaSegregado (cdEntrada, cdLote, cdUsuario, "
                                 "cdSegregadoMotivo, qtSegregada) SELECT :e, l.cdLote, 2, 1, 1 FROM tbLote l "
                                 "WHERE l.cdProduto % 4 = 0 AND (l.cdLote - 1) % :k = 0 AND ") +
                      kLotesDoCaso,
                  pl);
    piso.Executar(QStringLiteral("INSERT INTO tbEntradaConferenciaDevolucao (cdEntrada, cdLote, cdUsuario, "
                                 "cdDevolucaoMotivo, qtDevolvida) SELECT :e, l.cdLote, 2, 1, 2 FROM tbLote l "
                                 "WHERE l.cdProduto % 5 = 0 AND (l.cdLote - 1) % :k = 1 AND ") +
                      kLotesDoCaso,
                  pl);
    if (!caso.Historia())
        piso.Executar(QStringLiteral("INSERT INTO tbEstoqueEspera (cdLote, qtLote, dtEntrada) SELECT l.cdLote, 5, :dt "
                                     "FROM tbLote l WHERE l.cdLote % 3 = 0"),
                      QVariantList{chegada});
    piso.Direto(QStringLiteral("COMMIT"));
}

// The floor of closing a counted waiting-area receipt: the lock and the
// checks, the stock each lot ends with, every movement with the balances
// right after it, the final tally, the receipt closed and handed to the
// integration, the working tally emptied, the minimum-validity cleanup, the
// history record and the log rows.
void FechamentoPiso(TConexao& c, TPisoNativo& piso, int entrada)
{
    const TSqlDialect& d = c.Dialeto();
    const QDateTime agora = TRelogio::Agora();
    const QString origem = QStringLiteral("Entrada n.: ") + QString::number(entrada);
    const QString dataHora = d.ParamDataHora(QStringLiteral(":d"));
    TPisoNativo::TTransacao t(piso, d.SqlIniciarTransacao());
    TPisoNativo::TLinhas guarda;
    piso.Executar(QStringLiteral("SELECT e.cdEntradaStatus, (SELECT COUNT(*) FROM tbEntradaProduto p WHERE p.cdEntrada = "
                                 "e.cdEntrada AND p.qtNotaFiscal <> COALESCE(p.qtEntrada, 0) + COALESCE(p.qtSegregada, 0) "
                                 "+ COALESCE(p.qtDevolvida, 0)), (SELECT COUNT(*) FROM tbEntradaConferenciaSegregado s "
                                 "WHERE s.cdEntrada = e.cdEntrada AND NOT EXISTS (SELECT 1 FROM tbSegregadoMotivo m WHERE "
                                 "m.cdSegregadoMotivo = s.cdSegregadoMotivo)) + (SELECT COUNT(*) FROM "
                                 "tbEntradaConferenciaDevolucao v WHERE v.cdEntrada = e.cdEntrada AND NOT EXISTS (SELECT 1 "
                                 "FROM tbDevolucaoMotivo m WHERE m.cdDevolucaoMotivo = v.cdDevolucaoMotivo)) "
                                 "FROM tbEntrada e WHERE e.cdEntrada = :e") +
                      d.ParaAtualizacao(),
                  QVariantList{entrada}, &guarda);
    if (guarda.size() != 1 || guarda[0][0] != QLatin1String("1") || guarda[0][1] != QLatin1String("0") ||
        guarda[0][2] != QLatin1String("0"))
        throw EErro(QStringLiteral("piso: fechamento recusado"));
    // Each lot's waiting-area stock grows by its counted units (entered whole,
    // less what is segregated and returned); its segregated stock by those.
    piso.Executar(QStringLiteral("INSERT INTO tbEstoqueEspera (cdLote, qtLote, dtEntrada) SELECT cdLote, SUM(qtEntrada), ") +
                      dataHora +
                      QStringLiteral(" FROM tbEntradaConferenciaLote WHERE cdEntrada = :e GROUP BY cdLote "
                                     "ON CONFLICT (cdLote) DO UPDATE SET qtLote = tbEstoqueEspera.qtLote + excluded.qtLote"),
                  QVariantList{agora, entrada});
    piso.Executar(QStringLiteral("DELETE FROM tbEstoqueEspera WHERE qtLote = 0 AND cdLote IN (SELECT cdLote FROM "
                                 "tbEntradaConferenciaLote WHERE cdEntrada = :e)"),
                  QVariantList{entrada});
    piso.Executar(QStringLiteral("INSERT INTO tbEstoqueSegregado (cdLote, cdSegregadoMotivo, qtLote) SELECT cdLote, "
                                 "cdSegregadoMotivo, SUM(qtSegregada) FROM tbEntradaConferenciaSegregado WHERE cdEntrada = :e "
                                 "GROUP BY cdLote, cdSegregadoMotivo ON CONFLICT (cdLote, cdSegregadoMotivo) DO UPDATE "
                                 "SET qtLote = tbEstoqueSegregado.qtLote + excluded.qtLote"),
                  QVariantList{entrada});
    // Movements: each lot enters whole, then its segregated and returned units
    // leave; the balances are those right after each one.
    piso.Executar(
        QStringLiteral(
            "WITH x AS (SELECT cdLote, SUM(q) AS q, SUM(s) AS s, SUM(d) AS d FROM ("
            "SELECT cdLote, qtEntrada AS q, 0 AS s, 0 AS d FROM tbEntradaConferenciaLote WHERE cdEntrada = :e "
            "UNION ALL SELECT cdLote, 0, qtSegregada, 0 FROM tbEntradaConferenciaSegregado WHERE cdEntrada = :e "
            "UNION ALL SELECT cdLote, 0, 0, qtDevolvida FROM tbEntradaConferenciaDevolucao WHERE cdEntrada = :e) u "
            "GROUP BY cdLote) "
            "INSERT INTO tbMovimentacao (cdUsuario, cdLote, cdEnderecoOrigem, cdEnderecoDestino, DataHora, Origem, "
            "Destino, qtMovimentada, qtFinalOrigem, qtFinalDestino, cdMovimentacaoTipo, flgIntegracao) "
            "SELECT CAST(:u AS INTEGER), x.cdLote, CAST(NULL AS INTEGER), CAST(NULL AS INTEGER), %1, "
            "CAST(:o AS VARCHAR(255)), 'Área de Espera', x.q + x.s + x.d, 0, COALESCE(esp.qtLote, 0) + x.s + x.d, 1, 0 "
            "FROM x LEFT JOIN tbEstoqueEspera esp ON esp.cdLote = x.cdLote WHERE x.q + x.s + x.d > 0 "
            "UNION ALL SELECT CAST(:u AS INTEGER), s.cdLote, NULL, NULL, %1, 'Área de Espera', 'Segregado', "
            "s.qtSegregada, COALESCE(esp.qtLote, 0) + x.d, (SELECT SUM(g.qtLote) FROM tbEstoqueSegregado g "
            "WHERE g.cdLote = s.cdLote), 3, 0 FROM tbEntradaConferenciaSegregado s JOIN x ON x.cdLote = s.cdLote "
            "LEFT JOIN tbEstoqueEspera esp ON esp.cdLote = s.cdLote WHERE s.cdEntrada = :e "
            "UNION ALL SELECT CAST(:u AS INTEGER), v.cdLote, NULL, NULL, %1, 'Área de Espera', 'Devolução', "
            "v.qtDevolvida, COALESCE(esp.qtLote, 0), 0, 3, 0 FROM tbEntradaConferenciaDevolucao v "
            "LEFT JOIN tbEstoqueEspera esp ON esp.cdLote = v.cdLote WHERE v.cdEntrada = :e")
            .arg(dataHora),
        QVariantList{entrada, kUsuario, agora, origem});
    // The final tally; the receipt closed and handed on; the working tally emptied.
    piso.Executar(QStringLiteral("INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, "
                                 "DtConfFin, HrFinal, CdUsuarioAuth) SELECT cdEntrada, cdLote, cdUsuario, qtEntrada, "
                                 "DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth FROM tbEntradaConferenciaLote "
                                 "WHERE cdEntrada = :e AND qtEntrada <> 0"),
                  QVariantList{entrada});
    piso.Executar(QStringLiteral("INSERT INTO tbEntradaSegregado (cdEntrada, cdLote, cdUsuario, cdSegregadoMotivo, "
                                 "qtSegregada) SELECT cdEntrada, cdLote, cdUsuario, cdSegregadoMotivo, qtSegregada FROM "
                                 "tbEntradaConferenciaSegregado WHERE cdEntrada = :e AND qtSegregada <> 0"),
                  QVariantList{entrada});
    piso.Executar(QStringLiteral("INSERT INTO tbEntradaDevolucao (cdEntrada, cdLote, cdUsuario, cdDevolucaoMotivo, "
                                 "qtDevolvida) SELECT cdEntrada, cdLote, cdUsuario, cdDevolucaoMotivo, qtDevolvida FROM "
                                 "tbEntradaConferenciaDevolucao WHERE cdEntrada = :e AND qtDevolvida <> 0"),
                  QVariantList{entrada});
    piso.Executar(QStringLiteral("UPDATE tbEntrada SET cdEntradaStatus = 2, cdSegregadoMotivo = NULL, dtConferencia = ") +
                      dataHora + QStringLiteral(", cdImpressaoStatus = 1 WHERE cdEntrada = :e AND cdEntradaStatus = 1"),
                  QVariantList{agora, entrada});
    piso.Executar(QStringLiteral("INSERT INTO tbIntegracaoEntradaRetorno (cdEntrada, dtCadastro) VALUES (:e, ") + dataHora +
                      QStringLiteral(")"),
                  QVariantList{entrada, agora});
    const QString retorno = d.SqlProcessarRetornoEntrada();
    if (!retorno.isEmpty())
        piso.Executar(retorno, QVariantList{entrada, kUsuario});
    piso.Executar(QStringLiteral("DELETE FROM tbEntradaLoteValidadeMinima WHERE cdEntrada = :e AND NOT EXISTS (SELECT 1 "
                                 "FROM tbEntradaLote f WHERE f.cdEntrada = :e AND f.cdLote = tbEntradaLoteValidadeMinima.cdLote "
                                 "AND f.qtEntrada > 0)"),
                  QVariantList{entrada});
    for (const char* t : {"tbEntradaConferenciaLote", "tbEntradaConferenciaSegregado", "tbEntradaConferenciaDevolucao"})
        piso.Executar(QStringLiteral("DELETE FROM %1 WHERE cdEntrada = :e").arg(QLatin1String(t)), QVariantList{entrada});
    // The products with a divergent lot, kept for the report; the mark the closing left on the receipt cleared.
    piso.Executar(QStringLiteral("INSERT INTO tbEntradaLoteDivergente (cdEntrada, cdProduto) SELECT DISTINCT k.cdEntrada, "
                                 "k.cdProduto FROM (%1) k GROUP BY k.cdEntrada, k.cdProduto, k.chLote HAVING SUM(k.qt) <> 0")
                      .arg(LotesDivergentes::SqlLinhas(QStringLiteral("= :e"))),
                  QVariantList{entrada});
    piso.Executar(QStringLiteral("DELETE FROM tbEntradaLoteDivergentePendente WHERE cdEntrada = :e"), QVariantList{entrada});
    piso.Executar(QStringLiteral("INSERT INTO tbHistorico (cdUsuario, cdFuncao, cdRegistro, DataHora, Observacao, Estacao, "
                                 "Modulo, Versao) VALUES (:u, 4, :e, ") +
                      dataHora + QStringLiteral(", 'Registro de Entrada', 'DOCA-02', 'Entrada', '1.0.0')"),
                  QVariantList{kUsuario, entrada, agora});
    // The log rows of a closing, in one statement.
    const QString dados = QStringLiteral("CdEntrada: ") + QString::number(entrada);
    const QString tipo = QStringLiteral("Self.Tipo.TipoConferencia.Codigo = 1\r\nSelf.Tipo.Estoque.Codigo = 1");
    const QString salvar = QStringLiteral("Self.Codigo = ") + QString::number(entrada) +
                           QStringLiteral("\r\nSelf.Tipo.Codigo = 1\r\n");
    const std::vector<std::tuple<QString, QString, int>> log{
        {QStringLiteral("Inicio - TEntrada.Salvar"), dados, 0},
        {QStringLiteral("Inicio - TEntrada.ValidarDados"), tipo, 0},
        {QStringLiteral("TEntrada.ValidarDados"), QStringLiteral("Self.Tipo.TipoConferencia.Codigo <> 3"), 0},
        {QStringLiteral("TEntrada.ValidarDados"), QStringLiteral("else, vlProdutos.IsEmpty <> False"), 0},
        {QStringLiteral("Fim - TEntrada.ValidarDados"), tipo, 0},
        {QStringLiteral("Inicio - TEntrada.SalvarEntrada"), salvar, kUsuario},
        {QStringLiteral("Fim - TEntrada.SalvarEntrada"), salvar, kUsuario},
        {QStringLiteral("Fim - TEntrada.Salvar"), dados, 0}};
    // Values in the order their markers first appear: the moment, the first
    // row's text, the names of the program and the computer, then each row's.
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QStringList grupos;
    QVariantList valores{agora};
    for (size_t i = 0; i < log.size(); ++i) {
        grupos << QStringLiteral("(%1, :a%2, :b%2, :app, :pc, :c%2)").arg(dataHora).arg(i);
        valores << std::get<0>(log[i]) << std::get<1>(log[i]);
        if (i == 0)
            valores << programa << NomeComputador();
        valores << std::get<2>(log[i]);
    }
    piso.Executar(QStringLiteral("INSERT INTO tbLogWMSEntrada (data_hora, descricao, dados_adicionais, nome_aplicativo, "
                                 "nome_computador, usuario_id) VALUES ") +
                      grupos.join(QStringLiteral(", ")),
                  valores);
    t.Confirmar();
}

// The closing as the window asks for it, by the closing user at his station.
void Salvar(TEntrada& e)
{
    THistorico h;
    h.SetCodigoUsuario(kUsuario);
    h.SetCodigoFuncao(4);
    h.SetEstacao(QStringLiteral("DOCA-02"));
    h.SetModulo(QStringLiteral("Entrada"));
    h.SetVersao(QStringLiteral("1.0.0"));
    e.Salvar(h);
}

void SalvarPeloPrograma(int entrada)
{
    Salvar(*TEntrada::PegarEntrada(QString::number(entrada)));
}

// Closes the case's receipt by the program and by the floor from the same
// state, compares what they leave, then times them. With sessaoNova the
// program's statements are prepared anew before each closing, as for the
// first closings of a station's session: the server then plans each of the
// first five runs of a statement for its values, later ones perhaps once for
// any (the floor's stay prepared once).
void MedirFechamento(benchmark::State& st, TAmbienteBench& a, const TCaso& caso, bool sessaoNova = false)
{
    TConexao& c = a.Cnt();
    TPisoNativo& piso = a.Piso();
    std::unique_ptr<TEntrada> e;
    auto restaurar = [&] {
        RestaurarFechamento(piso, c.Dialeto(), caso);
        if (sessaoNova)
            c.ExecutarScript(QStringLiteral("SELECT 1"));  // a script lets go of every prepared statement
        e = TEntrada::PegarEntrada(QString::number(caso.Entrada));
    };
    auto programa = [&] { Salvar(*e); };
    // The floor runs under the server's own choice of plans, as the program
    // does: planning every statement for its values would also plan anew the
    // foreign-key check of each row written (thousands per closing).
    auto chao = [&] { FechamentoPiso(c, piso, caso.Entrada); };
    const QString diferenca = Conferir(restaurar, programa, chao,
                                       [&] { return LerTodasAsTabelas(c, piso, caso.Historia() ? &caso : nullptr); });
    if (!diferenca.isEmpty()) {
        Falhar(st, QStringLiteral("programa e piso diferem: ") + diferenca);
        return;
    }
    Comparar(st, programa, chao, restaurar);
    // Left counted, as it was found.
    RestaurarFechamento(piso, c.Dialeto(), caso);
}

void Fechamento(benchmark::State& st, TMotor m, TEstatisticas estat, int produtos)
{
    MedirFechamento(st, AmbienteCom(m, estat), CasoFechamento(produtos));
}

// ---- Closing on years of history (PostgreSQL) ------------------------------------------

// The states of the server's statistics a closing meets on a history:
//  * the day's tally not analysed: the history analysed, then the receipt
//    and its tally written as the day's counting leaves them, with no
//    analyse after;
//  * the day's tally analysed part way: the server analyses a table by
//    itself once a tenth of its rows (plus 50) changed since the last time.
//    The working tally of a history holds only the open receipts' rows, so
//    a count of three thousand lots passes that mark within its first
//    thousand or two and the server then analyses it, with a part of the
//    receipt counted; the receipt tables of years are a thousand times the
//    receipt and stay as they were analysed before it arrived;
//  * every table analysed after the counting.
enum class TEstadoDoDia { ContagemNaoAnalisada, ContagemAnalisadaEmParte, Analisado };

const char* NomeEstadoDoDia(TEstadoDoDia e)
{
    switch (e) {
    case TEstadoDoDia::ContagemNaoAnalisada: return "contagem_do_dia";
    case TEstadoDoDia::ContagemAnalisadaEmParte: return "contagem_analisada_em_parte";
    case TEstadoDoDia::Analisado: return "analisado";
    }
    return "";
}

// A copy of the history of that many days (the history itself is kept as
// generated for the other benchmarks), with the receipt of the case, its
// tally restored and the statistics in state e. The server's own analyses
// are turned off on the copy so that the state holds while it is timed (a
// closing and its undoing change thousands of rows each run).
TAmbienteBench& AmbienteDaHistoria(int dias, TEstadoDoDia estado, TCaso& caso)
{
    const std::string chave = "fechamento_" + std::to_string(dias) + "_" + NomeEstadoDoDia(estado);
    return AmbienteDe(
        chave,
        [&] {
            const TConfiguracaoConexao historia = BancoDaHistoria(TMotor::PostgreSQL, dias);
            return CopiaDoBanco(historia, historia.InitialCatalog + QStringLiteral("_fech_") +
                                              QLatin1String(NomeEstadoDoDia(estado)));
        },
        [&](TConexao& c) {
            TPisoNativo piso(c);
            piso.Direto(QStringLiteral("ANALYZE"));
            piso.Direto(QStringLiteral(
                "DO $$ DECLARE t record; BEGIN FOR t IN SELECT c.oid::regclass AS r FROM pg_class c "
                "WHERE c.relkind = 'r' AND c.relnamespace = current_schema()::regnamespace LOOP "
                "EXECUTE format('ALTER TABLE %s SET (autovacuum_enabled = false)', t.r); END LOOP; END $$"));
            // The receipt of the day: the next code, its products' first three
            // lots invoiced, from a supplier without a minimum validity.
            caso.Entrada = c.Escalar(QStringLiteral("SELECT MAX(cdEntrada) + 1 FROM tbEntrada")).toInt();
            const QDateTime chegada(UltimoDia().addDays(1), QTime(8, 0));
            const TParams p{{QStringLiteral("e"), caso.Entrada}, {QStringLiteral("n"), caso.Produtos},
                            {QStringLiteral("k"), caso.LotesPorProduto}, {QStringLiteral("dt"), chegada},
                            {QStringLiteral("dia"), chegada.date()}, {QStringLiteral("hr"), QTime(8, 5)},
                            {QStringLiteral("nf"), QString::number(caso.Entrada)}};
            piso.Direto(QStringLiteral("BEGIN"));
            piso.Executar(QStringLiteral("INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) "
                                         "SELECT MAX(cdFornecedor) + 1, 'Fornecedor da doca', NULL FROM tbFornecedor"));
            piso.Executar(QStringLiteral("INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, cdEntradaTipo, "
                                         "cdFornecedor) SELECT :e, :dt, :nf, 1, MAX(cdFornecedor) "
                                         "FROM tbFornecedor"),
                          p);
            piso.Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, "
                                         "qtSegregada, qtDevolvida, DtConfIni, HrInicio) "
                                         "SELECT :e, n, 30, 30 - CASE WHEN n % 4 = 0 THEN 1 ELSE 0 END "
                                         "- CASE WHEN n % 5 = 0 THEN 2 ELSE 0 END, CASE WHEN n % 4 = 0 THEN 1 ELSE 0 END, "
                                         "CASE WHEN n % 5 = 0 THEN 2 ELSE 0 END, :dia, :hr "
                                         "FROM (SELECT cdProduto AS n FROM tbProduto WHERE cdProduto <= :n) x"),
                          p);
            piso.Executar(QStringLiteral("INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal) "
                                         "SELECT :e, l.cdProduto, l.nmLote, 10 FROM tbLote l WHERE ") +
                              kLotesDoCaso,
                          p);
            // What the history holds in the waiting area for the receipt's lots, put back by each restore.
            piso.Executar(QStringLiteral("CREATE TABLE tbBenchEspera AS SELECT e.cdLote, e.qtLote, e.dtEntrada "
                                         "FROM tbEstoqueEspera e JOIN tbLote l ON l.cdLote = e.cdLote WHERE ") +
                              kLotesDoCaso,
                          p);
            piso.Direto(QStringLiteral("COMMIT"));
            RestaurarFechamento(piso, c.Dialeto(), caso);
            if (estado == TEstadoDoDia::ContagemAnalisadaEmParte) {
                // Analysed with the first two fifths of the products counted.
                for (const char* t : {"tbEntradaConferenciaLote", "tbEntradaConferenciaSegregado",
                                      "tbEntradaConferenciaDevolucao"})
                    piso.Executar(QStringLiteral("DELETE FROM %1 WHERE cdEntrada = :e AND cdLote IN (SELECT l.cdLote "
                                                 "FROM tbLote l WHERE l.cdProduto > :n)")
                                      .arg(QLatin1String(t)),
                                  TParams{{QStringLiteral("e"), caso.Entrada}, {QStringLiteral("n"), caso.Produtos * 2 / 5}});
                piso.Direto(QStringLiteral("ANALYZE tbEntradaConferenciaLote, tbEntradaConferenciaSegregado, "
                                           "tbEntradaConferenciaDevolucao"));
                RestaurarFechamento(piso, c.Dialeto(), caso);
            }
            if (estado == TEstadoDoDia::Analisado)
                piso.Direto(QStringLiteral("ANALYZE"));
        });
}

void FechamentoNaHistoria(benchmark::State& st, int dias, TEstadoDoDia estado, bool sessaoNova)
{
    TCaso caso{0, std::min(kProdutos, ProdutosDaHistoria()), 20};
    TAmbienteBench& a = AmbienteDaHistoria(dias, estado, caso);
    if (!caso.Entrada)
        caso.Entrada = a.Cnt().Escalar(QStringLiteral("SELECT MAX(cdEntrada) FROM tbEntrada")).toInt();
    MedirFechamento(st, a, caso, sessaoNova);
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
            for (TEstatisticas estat : EstadosDasEstatisticas(m)) {
                const std::string sufixo = std::string("/") + NomeEstatisticas(estat);
                for (const auto& [entrada, produtos] : {std::pair{1, 5}, std::pair{2, 200}, std::pair{3, kProdutos}}) {
                    for (const bool primeira : {false, true}) {
                        const std::string nome = motor + "/Contagem_" + (primeira ? "primeira" : "somar") + "_" +
                                                 std::to_string(produtos) + "produtos" + sufixo;
                        benchmark::RegisterBenchmark(nome.c_str(), [=](benchmark::State& st) {
                            Contagem(st, m, estat, entrada, produtos, primeira);
                        })->Unit(benchmark::kMicrosecond)->UseRealTime();
                    }
                }
                for (int produtos : {5, 200, kProdutos})
                    benchmark::RegisterBenchmark((motor + "/Fechamento_" + std::to_string(produtos) + "x3" + sufixo).c_str(),
                                                 [=](benchmark::State& st) { Fechamento(st, m, estat, produtos); })
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime()
                        ->Iterations(Vezes());
            }
            if (m != TMotor::PostgreSQL)
                continue;
            const int produtos = std::min(kProdutos, ProdutosDaHistoria());
            for (const TTamanho& t : Tamanhos())
                for (TEstadoDoDia e : {TEstadoDoDia::ContagemNaoAnalisada, TEstadoDoDia::ContagemAnalisadaEmParte,
                                       TEstadoDoDia::Analisado})
                    for (const bool nova : {false, true})
                        benchmark::RegisterBenchmark((motor + "/Fechamento_" + std::to_string(produtos) + "x3_" + t.Nome +
                                                      "/" + NomeEstadoDoDia(e) + (nova ? "/sessao_nova" : "/preparado"))
                                                         .c_str(),
                                                     [dias = t.Dias, e, nova](benchmark::State& st) {
                                                         FechamentoNaHistoria(st, dias, e, nova);
                                                     })
                            ->Unit(benchmark::kMillisecond)
                            ->UseRealTime()
                            ->Iterations(Vezes());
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
