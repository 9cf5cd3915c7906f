/*
 * Builds and caches the databases the benchmarks run on: SQLite files under a bench folder, or
 * PostgreSQL databases on a server named by environment variables. BancoDaHistoria names a
 * database from the length of history and the yearly receipts, and reuses it when its tbBenchInfo
 * count matches. Otherwise it recreates the schema with Criar and fills it with GerarHistoria,
 * then brings the schema up to date. GerarHistoria generates every row set-wise in SQL from
 * scratch number tables inside one transaction. DefinirEstatisticas and
 * EstatisticasDaCargaNoArquivo put the planner statistics into a chosen state, taking SQLite's
 * from a freshly built demonstration file.
 */
#include "bench/support/uBancoBench.h"

#include "core/uCriadorBanco.h"
#include "core/uErro.h"
#include "core/uLotesDivergentes.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTime>
#include <cstdio>
#include <sqlite3.h>

namespace BancoBench {
namespace {

QString Pasta()
{
    // Falls back to a folder under /tmp when WMS_BENCH_DIR is unset, and creates the folder on
    // every call; mkpath also succeeds when it already exists.
    const QString p = qEnvironmentVariable("WMS_BENCH_DIR", QStringLiteral("/tmp/wms-bench"));
    QDir().mkpath(p);
    return p;
}

QString HostPg()
{
    // The bench host comes first, falling back to the shared test host. An empty result is what
    // PostgresDisponivel reads as having no server.
    const QString h = qEnvironmentVariable("WMS_BENCH_PG_HOST");
    return h.isEmpty() ? qEnvironmentVariable("WMS_TEST_PG_HOST") : h;
}

int PortaPg()
{
    const int p = qEnvironmentVariableIntValue("WMS_BENCH_PG_PORT");
    // A zero bench port (unset or unparseable) falls back to the test port.
    return p ? p : qEnvironmentVariableIntValue("WMS_TEST_PG_PORT");
}

TConfiguracaoConexao ConfigPg(const QString& banco)
{
    // The user defaults to postgres; host and port come from HostPg and PortaPg.
    TConfiguracaoConexao c;
    c.Motor = TMotor::PostgreSQL;
    c.DataSource = HostPg();
    c.Porta = PortaPg();
    c.UserId = qEnvironmentVariable("WMS_TEST_PG_USER", QStringLiteral("postgres"));
    c.Password = qEnvironmentVariable("WMS_TEST_PG_PASSWORD");
    c.InitialCatalog = banco;
    return c;
}

TConfiguracaoConexao ConfigSQLite(const QString& arquivo)
{
    TConfiguracaoConexao c;
    c.Motor = TMotor::SQLite;
    c.DataSource = arquivo;
    return c;
}

int gSequencia = 0;
// Each call yields a new suffix from a process-wide counter, such as bench_admin_1 then
// bench_admin_2, so connections opened one after another get distinct names.
QString NomeConexao(const char* prefixo)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(prefixo)).arg(++gSequencia);
}

void AdminPg(const QString& sql)
{
    // Connects to the postgres maintenance database, since PostgreSQL cannot drop the database a
    // session is connected to.
    TConexao admin(NomeConexao("bench_admin"), ConfigPg(QStringLiteral("postgres")), false);
    admin.Abrir();
    admin.ExecutarScript(sql);
}

// Creates the database (dropping one of that name) with the schema and base seed.
TConfiguracaoConexao Criar(TMotor motor, const QString& nome)
{
    TConfiguracaoConexao cfg;
    if (motor == TMotor::SQLite) {
        cfg = ConfigSQLite(QDir(Pasta()).filePath(nome + QStringLiteral(".db")));
        // Removes the file together with its -wal and -shm side files, so nothing of an earlier
        // file is carried into the new one.
        for (const char* sufixo : {"", "-wal", "-shm"})
            QFile::remove(cfg.DataSource + QLatin1String(sufixo));
    } else {
        // WITH (FORCE) ends other sessions on the old database so they cannot block the drop.
        // Using template0 with UTF8 gives a database independent of whatever template1 holds.
        AdminPg(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE); "
                               "CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'")
                    .arg(nome));
        cfg = ConfigPg(nome);
    }
    TConexao con(NomeConexao("bench_criar"), cfg, false);
    con.PermitirCriarArquivo(true);
    con.Abrir();
    TCriadorBanco::Criar(con, false);
    return cfg;
}

// Rows of `count` columns inserted with bound values, a few hundred per statement.
void InserirEmLotes(TConexao& cnt, const QString& cabecalho, int colunas, const QList<QVariantList>& linhas)
{
    // Rows go in groups of 400, each group one multi-row INSERT. With 3 columns a group repeats
    // (:v0, :v1, :v2) once per row, and 1000 rows become statements of 400, 400 and 200 rows.
    const int porComando = 400;
    QString marcadores = QStringLiteral("(");
    for (int c = 0; c < colunas; ++c)
        marcadores += (c ? QStringLiteral(", :v%1") : QStringLiteral(":v%1")).arg(c);
    marcadores += u')';
    for (qsizetype i = 0; i < linhas.size(); i += porComando) {
        const qsizetype fim = std::min<qsizetype>(linhas.size(), i + porComando);
        QStringList grupos;
        QVariantList valores;
        for (qsizetype j = i; j < fim; ++j) {
            grupos << marcadores;
            // Appends the row's values flattened in column order, matching the order of the
            // placeholders.
            valores << linhas[j];
        }
        cnt.ExecutarPosicional(cabecalho + QStringLiteral(" VALUES ") + grupos.join(QStringLiteral(", ")), valores);
    }
}

int Produtos(int entradas)
{
    // Yearly receipts divided by 4, rounded down to hundreds and clamped to 200..5000. For
    // example, 20000 gives 5000, 3000 gives 700, and 500 gives 200.
    return std::clamp(entradas / 4 / 100 * 100, 200, 5000);
}
}  // namespace

bool PostgresDisponivel()
{
    return !HostPg().isEmpty();
}

std::vector<TMotor> Motores()
{
    // SQLite is always benchmarked; PostgreSQL only when a host is configured.
    std::vector<TMotor> m{TMotor::SQLite};
    if (PostgresDisponivel())
        m.push_back(TMotor::PostgreSQL);
    return m;
}

const char* NomeMotor(TMotor m)
{
    // Every engine other than SQLite is named PostgreSQL. This name is also the environment key
    // that AmbienteDoMotor uses.
    return m == TMotor::SQLite ? "SQLite" : "PostgreSQL";
}

int EntradasDoAno()
{
    const int n = qEnvironmentVariableIntValue("WMS_BENCH_ENTRADAS");
    // Unset or non-positive values fall back to 20000 receipts a year.
    return n > 0 ? n : 20000;
}

QDate UltimoDia()
{
    return QDate(2025, 12, 31);
}

std::vector<TTamanho> Tamanhos()
{
    // Only the three known names are honoured, in this fixed order whatever order the list gives.
    // Unknown names are ignored, and a list naming none gives no sizes; '3anos,1mes' gives 1mes
    // (31) then 3anos (1095).
    const QString lista = qEnvironmentVariable("WMS_BENCH_TAMANHOS", QStringLiteral("1mes,1ano,3anos"));
    std::vector<TTamanho> r;
    for (const auto& [nome, dias] : {std::pair{"1mes", 31}, std::pair{"1ano", 365}, std::pair{"3anos", 1095}})
        if (lista.split(u',').contains(QLatin1String(nome)))
            r.push_back({nome, dias});
    return r;
}

const char* NomeEstatisticas(TEstatisticas e)
{
    switch (e) {
    case TEstatisticas::Sem: return "sem_estatisticas";
    case TEstatisticas::Completas: return "analisado";
    case TEstatisticas::DoPrograma: return "deixado_pelo_programa";
    case TEstatisticas::Carga: return "carga_em_massa";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

std::vector<TEstatisticas> EstadosDasEstatisticas(TMotor m)
{
    // PostgreSQL gets only the first two states. DefinirEstatisticas treats every state other than
    // Completas there as SemEstatisticasPg.
    if (m == TMotor::SQLite)
        return {TEstatisticas::Sem, TEstatisticas::Completas, TEstatisticas::DoPrograma, TEstatisticas::Carga};
    return {TEstatisticas::Sem, TEstatisticas::Completas};
}

namespace {
bool TemTabela(TConexao& cnt, const char* nome)
{
    // Queries sqlite_master, so it applies only to SQLite connections.
    return cnt.Escalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = :pNome"),
                       {{QStringLiteral("pNome"), QLatin1String(nome)}})
               .toInt() > 0;
}

// The statistics rows (table, index, stat) of a demonstration file just made.
const QList<QVariantList>& EstatisticasDaDemo()
{
    // Built once per process: the first call recreates the demo file and reads its sqlite_stat1
    // rows, and later calls return the cached copy.
    static QList<QVariantList> linhas;
    static bool lidas = false;
    if (lidas)
        return linhas;
    const TConfiguracaoConexao cfg = ConfigSQLite(QDir(Pasta()).filePath(QStringLiteral("wms_bench_demo.db")));
    for (const char* sufixo : {"", "-wal", "-shm"})
        QFile::remove(cfg.DataSource + QLatin1String(sufixo));
    TConexao con(NomeConexao("bench_demo"), cfg, false);
    con.PermitirCriarArquivo(true);
    con.Abrir();
    TCriadorBanco::Criar(con, true);
    const TDataPacket p = con.Consultar(QStringLiteral("SELECT tbl, idx, stat FROM sqlite_stat1"));
    for (const auto& l : p.Linhas())
        linhas << QVariantList{l[0], l[1], l[2]};
    lidas = true;
    return linhas;
}

// Touches only the current schema: column statistics of its relations, and the sizes of its
// ordinary tables (relkind 'r').
void SemEstatisticasPg(TConexao& cnt)
{
    // As right after a load: no column statistics and sizes never measured.
    cnt.ExecutarScript(QStringLiteral(
        "DELETE FROM pg_statistic WHERE starelid IN (SELECT c.oid FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema());"
        "UPDATE pg_class SET reltuples = -1, relpages = 0 WHERE relkind = 'r' AND relnamespace = "
        "(SELECT oid FROM pg_namespace WHERE nspname = current_schema())"));
}
}  // namespace

void EstatisticasDaCargaNoArquivo(const TConfiguracaoConexao& cfg)
{
    // Writes through the sqlite3 API on a handle of its own, not the program's connection. The
    // demo rows are fetched first, so any demo build finishes before this file is opened.
    const QList<QVariantList>& demo = EstatisticasDaDemo();
    sqlite3* db = nullptr;
    const QByteArray arquivo = cfg.DataSource.toUtf8();
    // Opens read-write without the create flag, so a missing file fails here. The handle is closed
    // even on failure, since sqlite3_open_v2 can hand one back with an error.
    if (sqlite3_open_v2(arquivo.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw EErro(QStringLiteral("não foi possível abrir %1").arg(cfg.DataSource));
    }
    // Runs the same ANALYZE sqlite_schema that DefinirEstatisticas uses when the stat table is
    // missing, then clears sqlite_stat1 so only the demo's rows remain. The first failing step
    // sets ok false and skips the rest.
    QString script = QStringLiteral("ANALYZE sqlite_schema; DELETE FROM sqlite_stat1;");
    bool ok = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?1, ?2, ?3)", -1, &st, nullptr) ==
                   SQLITE_OK;
    // Stops at the first failing row. The statement and handle are released before the failure
    // becomes an exception.
    for (const QVariantList& l : demo) {
        if (!ok)
            break;
        QList<QByteArray> textos;
        for (int i = 0; i < 3; ++i) {
            // Each text stays alive in textos until the step, and SQLITE_TRANSIENT makes SQLite
            // take its own copy. Null cells, such as a NULL idx, bind as NULL.
            textos << l[i].toString().toUtf8();
            if (l[i].isNull())
                sqlite3_bind_null(st, i + 1);
            else
                sqlite3_bind_text(st, i + 1, textos.back().constData(), int(textos.back().size()), SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
        // Resetting lets the single prepared statement be reused for the next row.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (!ok)
        throw EErro(QStringLiteral("não foi possível gravar as estatísticas em %1").arg(cfg.DataSource));
}

void DefinirEstatisticas(TConexao& cnt, TEstatisticas e)
{
    // Completas defers to the program's own statistics update. On PostgreSQL every other state
    // wipes the statistics.
    if (e == TEstatisticas::Completas) {
        TCriadorBanco::AtualizarEstatisticas(cnt);
        return;
    }
    if (!cnt.EhSQLite()) {
        SemEstatisticasPg(cnt);
        return;
    }
    // Emptied (and for a bulk load refilled with the demo's) and reloaded:
    // the statements planned with them are planned anew.
    if (!TemTabela(cnt, "sqlite_stat1"))
        cnt.ExecutarScript(QStringLiteral("ANALYZE sqlite_schema"));
    QString script = QStringLiteral("DELETE FROM sqlite_stat1;");
    if (TemTabela(cnt, "sqlite_stat4"))
        script += QStringLiteral("DELETE FROM sqlite_stat4;");
    cnt.ExecutarScript(script);
    // Sem and DoPrograma both end here with empty stat tables; only Carga refills them from the
    // demo.
    if (e == TEstatisticas::Carga)
        for (const QVariantList& l : EstatisticasDaDemo())
            cnt.Executar(QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (:pTabela, :pIndice, :pStat)"),
                         {{QStringLiteral("pTabela"), l[0]}, {QStringLiteral("pIndice"), l[1]}, {QStringLiteral("pStat"), l[2]}});
    cnt.ExecutarScript(QStringLiteral("ANALYZE sqlite_schema"));
}

// The shape of a history of D days ending on 2025-12-31, R receipts a year
// (R x D / 365 in all):
//  * P products (R/4, 200 to 5000), 20 lots each, 40 users, 300 suppliers, 8
//    picking sectors; one product in twenty without a picking address;
//  * receipts enter evenly over the days between 08:00 and 18:00 and close 2
//    to 52 hours later; those that would close in the last week stay open;
//  * 20 to 80 product lines per receipt (about 50), one invoiced lot each
//    (one in a hundred typed in lower case, one in a hundred not a known lot);
//  * every line of a closed receipt counted in the final tally by one user,
//    one in forty with a segregated unit and one in forty-five with two
//    returned; every other line of an open receipt in the working tally;
//  * a third of the lots hold waiting-area stock.
void GerarHistoria(TConexao& cnt, int entradasPorAno, int dias)
{
    // R scales the yearly rate to the span, computed in 64 bits: 20000 a year over 31 days gives
    // 1698 receipts, and over 1095 days gives 60000. inicio lies dias-1 days before the last day,
    // so the span ends on it.
    const int R = int(qint64(entradasPorAno) * dias / 365);
    const int P = Produtos(entradasPorAno);
    const QDate inicio = UltimoDia().addDays(1 - dias);
    // Everything below runs in one transaction, rolled back and rethrown on any exception, so a
    // failed generation commits none of its rows.
    cnt.IniciarTransacao();
    try {
        // Quarter-hours of the history (a year at least) and a few more days; days of four years from 2024.
        cnt.ExecutarScript(QStringLiteral(
            "CREATE TABLE tbBenchMomento (k INTEGER NOT NULL PRIMARY KEY, dt {{DATETIME}}, dia {{DATE}}, hr {{TIME}});"
            "CREATE TABLE tbBenchDia (d INTEGER NOT NULL PRIMARY KEY, dia {{DATE}});"
            "CREATE TABLE tbBenchK (n INTEGER NOT NULL PRIMARY KEY);"
            "CREATE TABLE tbBenchN (n INTEGER NOT NULL PRIMARY KEY);"
            "CREATE TABLE tbBenchInfo (nrEntradas INTEGER NOT NULL);"));
        QList<QVariantList> momentos;
        // One row per quarter-hour, 96 a day, covering at least a year plus five days. This lets
        // lookups past the span find a row: receipt closings up to about 52 hours after the last
        // entry, and stock dated up to day 359. k=100 is day 1 at 01:00.
        for (int k = 0; k < (std::max(dias, 365) + 5) * 96; ++k) {
            const QDateTime m(inicio.addDays(k / 96), QTime((k % 96) / 4, (k % 4) * 15));
            momentos << QVariantList{k, m, m.date(), m.time()};
        }
        InserirEmLotes(cnt, QStringLiteral("INSERT INTO tbBenchMomento (k, dt, dia, hr)"), 4, momentos);
        QList<QVariantList> calendario;
        // Four years of days indexed by d (1464 rows). Lots take their manufacture day from d
        // below 366 and their expiry day from d 731..1430.
        for (int d = 0; d < 4 * 366; ++d)
            calendario << QVariantList{d, QDate(2024, 1, 1).addDays(d)};
        InserirEmLotes(cnt, QStringLiteral("INSERT INTO tbBenchDia (d, dia)"), 2, calendario);
        cnt.Executar(QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 5000) "
                                    "INSERT INTO tbBenchK (n) SELECT n FROM c"));
        // Up to 5000 x 1000 numbers: 62500 receipts of 80 lines at most.
        const int maximo = std::max(R * 80, P * 20);
        if (maximo > 5000 * 1000)
            throw EErro(QStringLiteral("história acima de 62500 entradas"));
        cnt.Executar(QStringLiteral("INSERT INTO tbBenchN (n) SELECT a.n + 1000 * (b.n - 1) FROM tbBenchK a, tbBenchK b "
                                    "WHERE a.n <= 1000 AND b.n <= :pBlocos"),
                     {{QStringLiteral("pBlocos"), maximo / 1000 + 1}});

        // pAberta is the day index from which a closing falls in the final week; receipts closing
        // on or after it stay open.
        const TParams p{{QStringLiteral("pR"), R}, {QStringLiteral("pP"), P}, {QStringLiteral("pD"), dias},
                        {QStringLiteral("pAberta"), dias - 7}};
        // Reference rows.
        cnt.ExecutarScript(QStringLiteral(
            "INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) "
            "VALUES (1, 'Compra', 1, 1);"
            "INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) "
            "VALUES (2, 'Transferência', 1, 1);"
            "INSERT INTO tbSegregadoMotivo (cdSegregadoMotivo, nmSegregadoMotivo) VALUES (1, 'Avaria');"
            "INSERT INTO tbDevolucaoMotivo (cdDevolucaoMotivo, nmDevolucaoMotivo) VALUES (1, 'Vencido');"
            "INSERT INTO tbEnderecoRua (cdEnderecoRua, nmEnderecoRua) VALUES (1, 'RUA 01');"));
        cnt.Executar(QStringLiteral(
            "INSERT INTO tbEnderecoSetor (cdEnderecoSetor, nmEnderecoSetor, cdProdutoControle) "
            "SELECT n + 1, 'PICKING ' || CAST(n AS VARCHAR(20)), 1 FROM tbBenchK WHERE n <= 8"));
        cnt.Executar(QStringLiteral("INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) "
                                    "SELECT n, 'Fornecedor ' || CAST(n AS VARCHAR(20)), 6 FROM tbBenchK WHERE n <= 300"));
        cnt.Executar(QStringLiteral("INSERT INTO tbFabricante (cdFabricante, nmFabricante) "
                                    "SELECT n, 'Fabricante ' || CAST(n AS VARCHAR(20)) FROM tbBenchK WHERE n <= 50"));
        cnt.Executar(QStringLiteral("INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) "
                                    "SELECT n + 1, 1, 'Conferente ' || CAST(n AS VARCHAR(20)), NULL, 1 "
                                    "FROM tbBenchK WHERE n <= 40"));
        // Creates P/2 picking addresses with ids n+1, spread over sectors 2..9 by 2 + n % 8.
        cnt.Executar(QStringLiteral(
                         "INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, "
                         "cdEnderecoTipo, Volume, Status) "
                         "SELECT n + 1, CAST(10000000 + n AS VARCHAR(20)), 1, 2 + n % 8, 1, 0, 0 FROM tbBenchN "
                         "WHERE n <= :pP / 2"),
                     p);
        // Every twentieth product gets no address; the others map to 2 + n % (P/2), always one of
        // the addresses just made. With P=5000, product 7 gets address 9.
        cnt.Executar(QStringLiteral(
                         "INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, cdFabricante, cdProdutoControle, "
                         "cdEndereco) "
                         "SELECT n, 'Produto ' || CAST(n AS VARCHAR(20)), 1 + n % 24, 1 + n % 50, 1, "
                         "CASE WHEN n % 20 = 0 THEN NULL ELSE 2 + n % (:pP / 2) END FROM tbBenchN WHERE n <= :pP"),
                     p);
        // Lot n belongs to product (n-1)/20+1 and is its ((n-1)%20+1)th lot, named
        // L<product>A<index>; lot 45 is L3A5.
        cnt.Executar(QStringLiteral(
                         "INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) "
                         "SELECT n.n, (n.n - 1) / 20 + 1, "
                         "'L' || CAST((n.n - 1) / 20 + 1 AS VARCHAR(20)) || 'A' || CAST((n.n - 1) % 20 + 1 AS VARCHAR(20)), "
                         "'L' || CAST((n.n - 1) / 20 + 1 AS VARCHAR(20)) || 'A' || CAST((n.n - 1) % 20 + 1 AS VARCHAR(20)), "
                         "f.dia, v.dia FROM tbBenchN n "
                         "JOIN tbBenchDia f ON f.d = n.n % 366 JOIN tbBenchDia v ON v.d = 731 + n.n % 700 "
                         "WHERE n.n <= :pP * 20"),
                     p);

        // Receipts and their lines, with the moments as quarter-hour numbers.
        cnt.ExecutarScript(QStringLiteral(
            "CREATE TABLE tbBenchE (r INTEGER NOT NULL PRIMARY KEY, ke INTEGER, kc INTEGER, fechada INTEGER, nl INTEGER);"
            "CREATE TABLE tbBenchL (r INTEGER NOT NULL, j INTEGER NOT NULL, p INTEGER, lote INTEGER, q INTEGER, "
            "seg INTEGER, dev INTEGER, usr INTEGER, kt INTEGER, contada INTEGER, PRIMARY KEY (r, j));"));
        // Receipt n enters on day (n-1)*D/R at quarter-hour 32 + (n*37)%40, which is 08:00 to
        // 17:45. It closes 8 + (n*13)%200 quarter-hours later, 2 to 51.75 hours, and has 20 +
        // (n*17)%61 lines, 20 to 80. It counts as closed only when its closing day is before
        // pAberta.
        cnt.Executar(QStringLiteral("INSERT INTO tbBenchE (r, ke, kc, fechada, nl) "
                                    "SELECT x.n, x.ke, x.ke + 8 + (x.n * 13) % 200, "
                                    "CASE WHEN (x.ke + 8 + (x.n * 13) % 200) / 96 < :pAberta THEN 1 ELSE 0 END, "
                                    "20 + (x.n * 17) % 61 "
                                    "FROM (SELECT n, ((n - 1) * :pD / :pR) * 96 + 32 + (n * 37) % 40 AS ke "
                                    "      FROM tbBenchN WHERE n <= :pR) x"),
                     p);
        // Lines come from 80 slots per receipt, dropping slots past its nl. Product is (r*97 +
        // j*61) % P + 1, lot one of that product's 20, quantity 3..242. Closed receipts' lines are
        // tallied at kc-6..kc-1 and all counted; open receipts' lines are tallied at ke+2..ke+7,
        // only even j counted.
        cnt.Executar(QStringLiteral(
                         "INSERT INTO tbBenchL (r, j, p, lote, q, seg, dev, usr, kt, contada) "
                         "SELECT y.r, y.j, y.p, (y.p - 1) * 20 + (y.r + y.j) % 20 + 1, 3 + (y.r * 7 + y.j * 13) % 240, "
                         "CASE WHEN (y.r + y.j) % 40 = 0 THEN 1 ELSE 0 END, "
                         "CASE WHEN (y.r + y.j) % 45 = 0 THEN 2 ELSE 0 END, "
                         "2 + (y.r * 3 + y.j / 10) % 40, "
                         "CASE WHEN e.fechada = 1 THEN e.kc - 6 + y.j % 6 ELSE e.ke + 2 + y.j % 6 END, "
                         "CASE WHEN e.fechada = 1 OR y.j % 2 = 0 THEN 1 ELSE 0 END "
                         "FROM (SELECT (n - 1) / 80 + 1 AS r, (n - 1) % 80 + 1 AS j, "
                         "      ((((n - 1) / 80 + 1) * 97 + ((n - 1) % 80 + 1) * 61) % :pP) + 1 AS p "
                         "      FROM tbBenchN WHERE n <= :pR * 80) y "
                         "JOIN tbBenchE e ON e.r = y.r WHERE y.j <= e.nl"),
                     p);

        // Status and print status are 1 when open and 2 when closed. Every tenth receipt has no
        // arrival day or hour, and only closed receipts get a conference time.
        cnt.Executar(QStringLiteral(
            "INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, "
            "cdFornecedor, cdEntradaStatus, cdImpressaoStatus, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) "
            "SELECT e.r, me.dt, CAST(100000 + e.r AS VARCHAR(20)), me.dia, CASE WHEN e.fechada = 1 THEN mc.dt END, "
            "1 + e.r % 2, 1 + (e.r * 7) % 300, 1 + e.fechada, 1 + e.fechada, "
            "CASE WHEN e.r % 10 <> 0 THEN me.dia END, CASE WHEN e.r % 10 <> 0 THEN me.hr END, 0, 0 "
            "FROM tbBenchE e JOIN tbBenchMomento me ON me.k = e.ke JOIN tbBenchMomento mc ON mc.k = e.kc"));
        // Uncounted lines keep NULL tallied quantities and, because the LEFT JOIN also requires
        // contada, a NULL start day and hour.
        cnt.Executar(QStringLiteral(
            "INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, "
            "DtConfIni, HrInicio) "
            "SELECT l.r, l.p, l.q, CASE WHEN l.contada = 1 THEN l.q - l.seg - l.dev END, "
            "CASE WHEN l.contada = 1 THEN l.seg END, CASE WHEN l.contada = 1 THEN l.dev END, m.dia, m.hr "
            "FROM tbBenchL l LEFT JOIN tbBenchMomento m ON m.k = l.kt AND l.contada = 1"));
        // When (r+j)%100=0, an X prefix makes the lot name match no lot; when (r*j)%100=1, the
        // name is lower-cased; otherwise it is kept as is.
        cnt.Executar(QStringLiteral(
            "INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) "
            "SELECT b.r, b.p, CASE WHEN (b.r + b.j) % 100 = 0 THEN 'X' || lt.nmLote "
            "WHEN (b.r * b.j) % 100 = 1 THEN LOWER(lt.nmLote) ELSE lt.nmLote END, b.q, lt.dtFabricacao, lt.dtVencimento "
            "FROM tbBenchL b JOIN tbLote lt ON lt.cdLote = b.lote"));
        // Final-tally rows exist only for closed receipts and end one quarter-hour after they
        // start. CdUsuarioAuth is 3 when (r+j)%100=7.
        cnt.Executar(QStringLiteral(
            "INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, "
            "HrFinal, CdUsuarioAuth, PrintEan) "
            "SELECT b.r, b.lote, b.usr, b.q - b.seg - b.dev, m.dia, m.hr, f.dia, f.hr, "
            "CASE WHEN (b.r + b.j) % 100 = 7 THEN 3 ELSE 0 END, 0 "
            "FROM tbBenchL b JOIN tbBenchE e ON e.r = b.r "
            "JOIN tbBenchMomento m ON m.k = b.kt JOIN tbBenchMomento f ON f.k = b.kt + 1 WHERE e.fechada = 1"));
        cnt.Executar(QStringLiteral(
            "INSERT INTO tbEntradaSegregado (cdEntrada, cdLote, cdUsuario, cdSegregadoMotivo, qtSegregada) "
            "SELECT b.r, b.lote, b.usr, 1, b.seg FROM tbBenchL b JOIN tbBenchE e ON e.r = b.r "
            "WHERE e.fechada = 1 AND b.seg > 0"));
        cnt.Executar(QStringLiteral(
            "INSERT INTO tbEntradaDevolucao (cdEntrada, cdLote, cdUsuario, cdDevolucaoMotivo, qtDevolvida) "
            "SELECT b.r, b.lote, b.usr, 1, b.dev FROM tbBenchL b JOIN tbBenchE e ON e.r = b.r "
            "WHERE e.fechada = 1 AND b.dev > 0"));
        // Working-tally rows cover only the counted lines of open receipts.
        cnt.Executar(QStringLiteral(
            "INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, "
            "DtConfFin, HrFinal, CdUsuarioAuth, PrintEan) "
            "SELECT b.r, b.lote, b.usr, b.q - b.seg - b.dev, m.dia, m.hr, f.dia, f.hr, 0, 0 "
            "FROM tbBenchL b JOIN tbBenchE e ON e.r = b.r "
            "JOIN tbBenchMomento m ON m.k = b.kt JOIN tbBenchMomento f ON f.k = b.kt + 1 "
            "WHERE e.fechada = 0 AND b.contada = 1"));
        // Every third lot gets 1..50 units of waiting stock, dated at quarter-hour 40 (10:00) of
        // day n%360.
        cnt.Executar(QStringLiteral("INSERT INTO tbEstoqueEspera (cdLote, qtLote, dtEntrada) "
                                    "SELECT n.n, 1 + n.n % 50, m.dt FROM tbBenchN n JOIN tbBenchMomento m "
                                    "ON m.k = (n.n % 360) * 96 + 40 WHERE n.n <= :pP * 20 AND n.n % 3 = 0"),
                     p);

        // The scratch tables are dropped, but tbBenchInfo stays and records R, the count
        // BancoDaHistoria checks before reusing a database.
        cnt.ExecutarScript(QStringLiteral("DROP TABLE tbBenchL; DROP TABLE tbBenchE; DROP TABLE tbBenchN; "
                                          "DROP TABLE tbBenchK; DROP TABLE tbBenchDia; DROP TABLE tbBenchMomento;"));
        cnt.Executar(QStringLiteral("INSERT INTO tbBenchInfo (nrEntradas) VALUES (:pR)"), p);
        // As a bulk load is finished: the closed receipts' divergent lots written.
        LotesDivergentes::GravarPendentes(cnt);
        cnt.Confirmar();
    } catch (...) {
        cnt.Desfazer();
        throw;
    }
    // The server gathers statistics by itself (autovacuum); an SQLite file of
    // the program has none until the program analyses it.
    if (!cnt.EhSQLite())
        cnt.ExecutarScript(QStringLiteral("ANALYZE"));
}

int ProdutosDaHistoria()
{
    return Produtos(EntradasDoAno());
}

TConfiguracaoConexao CopiaDoBanco(const TConfiguracaoConexao& origem, const QString& nome)
{
    // Only PostgreSQL can clone with CREATE DATABASE ... TEMPLATE, and the source must have no
    // other sessions while the copy starts.
    if (origem.Motor != TMotor::PostgreSQL)
        throw EErro(QStringLiteral("cópia de banco só no PostgreSQL"));
    AdminPg(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE); CREATE DATABASE %1 TEMPLATE %2")
                .arg(nome, origem.InitialCatalog));
    return ConfigPg(nome);
}

TConfiguracaoConexao BancoNovo(TMotor motor, const QString& nome)
{
    return Criar(motor, nome);
}

TConfiguracaoConexao BancoDaHistoria(TMotor motor, int dias)
{
    // The name comes from the days and the yearly rate, with a year given its own form: 365 days
    // at 20000 gives wms_bench_ano_20000, and 31 days gives wms_bench_31d_20000.
    const int R = EntradasDoAno();
    const int total = int(qint64(R) * dias / 365);
    const QString nome = dias == 365 ? QStringLiteral("wms_bench_ano_%1").arg(R)
                                     : QStringLiteral("wms_bench_%1d_%2").arg(dias).arg(R);
    TConfiguracaoConexao cfg = motor == TMotor::SQLite
                                   ? ConfigSQLite(QDir(Pasta()).filePath(nome + QStringLiteral(".db")))
                                   : ConfigPg(nome);
    // Checked once a run: every connection opened and closed here would be
    // one more session, renewing or sampling the statistics a benchmark set
    // for the program's own session to meet.
    static QSet<QString> conferidos;
    const QString chave = QString::fromLatin1(NomeMotor(motor)) + u'/' + nome;
    // A key already checked in this process returns without opening any connection.
    if (conferidos.contains(chave))
        return cfg;
    bool pronto = false;
    // A missing SQLite file skips the check. Any EErro while opening or reading counts as not
    // ready, as does a count other than total.
    if (motor == TMotor::PostgreSQL || QFile::exists(cfg.DataSource)) {
        try {
            TConexao con(NomeConexao("bench_ano"), cfg, false);
            con.Abrir();
            pronto = con.Escalar(QStringLiteral("SELECT nrEntradas FROM tbBenchInfo"), {}, 0).toInt() == total;
        } catch (const EErro&) {
            pronto = false;
        }
    }
    if (!pronto) {
        std::fprintf(stderr, "gerando %d dias (%d entradas) em %s...\n", dias, total, NomeMotor(motor));
        // Regenerates under the same name, Criar first dropping or removing what is there.
        cfg = Criar(motor, nome);
        TConexao con(NomeConexao("bench_gerar"), cfg, false);
        con.Abrir();
        GerarHistoria(con, R, dias);
    }
    {
        // Applies the program's schema update once per process for each key, whether the database
        // was reused or regenerated, on a connection scoped to this block.
        TConexao con(NomeConexao("bench_atualizar"), cfg, false);
        con.Abrir();
        TCriadorBanco::Atualizar(con);
    }
    conferidos.insert(chave);
    return cfg;
}

}  // namespace BancoBench
