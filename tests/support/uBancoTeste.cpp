/*
 * Gives each test a fresh database copied from a model built once per process. SQLite tests copy a
 * schema-built file, and PostgreSQL tests create a database from a model database that is dropped
 * at exit. BancoTeste::SetUp points the program folder at a temporary folder, resets the logger
 * and the clock, then opens the main data module. TearDown releases the module before dropping the
 * database. IniciarEstacao reruns this executable on one test, passing the engine, source, catalog
 * and arguments through the environment; EstacaoTeste reads them back, and Resultado/ResultadoDe
 * exchange one marked line over the standard output. TravasPosix lists this process's POSIX locks
 * from /proc/locks.
 */
#include "tests/support/uBancoTeste.h"

#include "core/platform/uPastaPrograma.h"
#include "core/platform/uRelogio.h"
#include "core/uCriadorBanco.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QSet>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
// Shared by SetUp and OutraConexao; with the process id it keeps database and connection names
// distinct.
int gSequencia = 0;

// Administrative statements on the cluster's maintenance database.
void AdminPg(const QString& sql)
{
    // Connects to the "postgres" maintenance database, since PostgreSQL cannot create or drop the
    // database a session is connected to.
    TConexao admin(QStringLiteral("admin_teste"), ConfiguracaoPgTeste(QStringLiteral("postgres")), false);
    admin.Abrir();
    admin.ExecutarScript(sql);
}

QString ModeloSQLite()
{
    // Cached for the process: the first call builds the model, and later calls return the same
    // path.
    static QString caminho;
    if (caminho.isEmpty()) {
        // Static so the folder, and the model in it, outlive every test that copies it.
        static QTemporaryDir dir;
        const QString c = dir.filePath(QStringLiteral("modelo.db"));
        TConfiguracaoConexao cfg;
        cfg.Motor = TMotor::SQLite;
        cfg.DataSource = c;
        {
            TConexao con(QStringLiteral("modelo_sqlite"), cfg, false);
            con.PermitirCriarArquivo(true);
            con.Abrir();
            TCriadorBanco::Criar(con, true);
            // Folds the write-ahead log into modelo.db so that copying that one file, as SetUp
            // does, carries all the data.
            con.ExecutarScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
        }
        caminho = c;
    }
    return caminho;
}

QString ModeloPg()
{
    static QString nome;
    if (nome.isEmpty()) {
        // The process id keeps test programs running at once on the same cluster from sharing a
        // model.
        const QString n = QStringLiteral("wms_modelo_%1").arg(QCoreApplication::applicationPid());
        AdminPg(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(n));
        {
            TConexao con(QStringLiteral("modelo_pg"), ConfiguracaoPgTeste(n), false);
            con.Abrir();
            TCriadorBanco::Criar(con, true);
        }
        nome = n;
        // Exceptions are swallowed because one escaping an atexit handler would terminate the
        // program.
        std::atexit([] { try { AdminPg(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nome)); } catch (...) {} });
    }
    return nome;
}
}  // namespace

TConfiguracaoConexao ConfiguracaoPgTeste(const QString& banco)
{
    TConfiguracaoConexao c;
    c.Motor = TMotor::PostgreSQL;
    c.DataSource = qEnvironmentVariable("WMS_TEST_PG_HOST");
    // With WMS_TEST_PG_PORT unset or not a number, this yields 0.
    c.Porta = qEnvironmentVariableIntValue("WMS_TEST_PG_PORT");
    c.UserId = qEnvironmentVariable("WMS_TEST_PG_USER", QStringLiteral("postgres"));
    c.Password = qEnvironmentVariable("WMS_TEST_PG_PASSWORD");
    c.InitialCatalog = banco;
    return c;
}

TConfiguracaoConexao CriarBancoPgTeste(const QString& nome, const QString& opcoes, bool comDemo)
{
    // opcoes follows template0, e.g. "ENCODING 'UTF8'".
    AdminPg(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 TEMPLATE template0 %2").arg(nome, opcoes));
    const TConfiguracaoConexao cfg = ConfiguracaoPgTeste(nome);
    TConexao c(QStringLiteral("criar_") + nome, cfg, false);
    c.Abrir();
    TCriadorBanco::Criar(c, comDemo);
    return cfg;
}

void ApagarBancoPgTeste(const QString& nome)
{
    // WITH (FORCE) ends any sessions still connected, so a test's leftover connections do not
    // block the drop.
    AdminPg(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
}

QString InitPgTeste(const TConfiguracaoConexao& cfg)
{
    // The port goes in a second arg because it is an int. For example, user postgres, catalog
    // wms_x, host h and port 5432 give "...Initial Catalog=wms_x;Data Source=h,5432".
    return QStringLiteral("Provider=PostgreSQL;User ID=%1;Password=%2;Initial Catalog=%3;Data Source=%4,%5")
        .arg(cfg.UserId, cfg.Password, cfg.InitialCatalog, cfg.DataSource)
        .arg(cfg.Porta);
}

bool PostgresDisponivel()
{
    return !qEnvironmentVariable("WMS_TEST_PG_HOST").isEmpty();
}

std::string NomeMotor(const ::testing::TestParamInfo<TMotor>& info)
{
    return info.param == TMotor::SQLite ? "SQLite" : "PostgreSQL";
}

void BancoTeste::SetUp()
{
    // GTEST_SKIP returns from SetUp, and the test body is not run.
    if (GetParam() == TMotor::PostgreSQL && !PostgresDisponivel())
        GTEST_SKIP() << "sem servidor PostgreSQL de teste (WMS_TEST_PG_HOST)";
    FPasta = std::make_unique<QTemporaryDir>();
    TPastaPrograma::Definir(FPasta->path());
    TLoggerSingleton::ReiniciarParaTestes();
    TRelogio::Reiniciar();
    // Taken on both engines, though only the PostgreSQL name uses it.
    const int n = ++gSequencia;
    try {
        if (GetParam() == TMotor::SQLite) {
            FConfiguracao.Motor = TMotor::SQLite;
            FConfiguracao.DataSource = FPasta->filePath(QStringLiteral("wms.db"));
            // QFile::copy fails when the target exists; the fresh folder ensures it does not.
            // ASSERT_TRUE leaves SetUp on failure.
            ASSERT_TRUE(QFile::copy(ModeloSQLite(), FConfiguracao.DataSource));
            QFile::setPermissions(FConfiguracao.DataSource, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            // For example, pid 4242 and the third test give wms_t_4242_3.
            FBancoPg = QStringLiteral("wms_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
            AdminPg(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(FBancoPg, ModeloPg()));
            FConfiguracao = ConfiguracaoPgTeste(FBancoPg);
        }
        FDm = std::make_unique<TdmPrincipal>(FConfiguracao);
    } catch (const EErro& e) {
        FAIL() << e.what();
    }
}

void BancoTeste::TearDown()
{
    // Released first so the data module's connection is gone before the drop.
    FDm.reset();
    // Empty on SQLite runs, whose file goes away with the temporary folder.
    if (!FBancoPg.isEmpty()) {
        try {
            AdminPg(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(FBancoPg));
        } catch (...) {
        }
    }
    // Reset again so nothing from this test reaches the next one.
    TRelogio::Reiniciar();
    TLoggerSingleton::ReiniciarParaTestes();
    TPastaPrograma::Definir(QString());
}

std::unique_ptr<TConexao> BancoTeste::OutraConexao(bool registrarComandos) const
{
    // The counter is shared with SetUp, so each call gets a name unlike any connection this
    // process opened.
    auto c = std::make_unique<TConexao>(QStringLiteral("outra_%1").arg(++gSequencia), FConfiguracao, registrarComandos);
    c->Abrir();
    return c;
}

namespace {
const QString kEstacaoMotor = QStringLiteral("WMS_ESTACAO_MOTOR");
const QString kEstacaoFonte = QStringLiteral("WMS_ESTACAO_FONTE");
const QString kEstacaoBanco = QStringLiteral("WMS_ESTACAO_BANCO");
const QString kEstacaoArgumentos = QStringLiteral("WMS_ESTACAO_ARGUMENTOS");
// Marks the result line among the rest of the child's output.
const QByteArray kMarcaResultado = "ESTACAO-RESULTADO|";
}  // namespace

std::unique_ptr<QProcess> BancoTeste::IniciarEstacao(const QString& teste, const QStringList& argumentos) const
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(kEstacaoMotor, EhSQLite() ? QStringLiteral("sqlite") : QStringLiteral("pg"));
    ambiente.insert(kEstacaoFonte, FConfiguracao.DataSource);
    ambiente.insert(kEstacaoBanco, FConfiguracao.InitialCatalog);
    // Argumentos splits on the same character, so an argument holding '|' comes back as two, and
    // an empty list comes back as one empty string.
    ambiente.insert(kEstacaoArgumentos, argumentos.join(u'|'));
    p->setProcessEnvironment(ambiente);
    // Merged so that reading the standard output also sees what the child wrote to its error
    // stream.
    p->setProcessChannelMode(QProcess::MergedChannels);
    // The filter runs only the named test in the child; the variables set above stop its SetUp
    // from skipping.
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + teste});
    return p;
}

void EstacaoTeste::SetUp()
{
    const QString motor = qEnvironmentVariable(kEstacaoMotor.toLatin1().constData());
    if (motor.isEmpty())
        GTEST_SKIP() << "roda só como o processo de outra estação";
    FPasta = std::make_unique<QTemporaryDir>();
    TPastaPrograma::Definir(FPasta->path());
    // On pg, host, port, user and password come from the WMS_TEST_PG_* variables this process
    // shares with its starter; source and catalog are then taken from the starter.
    TConfiguracaoConexao c = motor == QStringLiteral("pg") ? ConfiguracaoPgTeste(QString()) : TConfiguracaoConexao();
    if (motor != QStringLiteral("pg"))
        c.Motor = TMotor::SQLite;
    c.DataSource = qEnvironmentVariable(kEstacaoFonte.toLatin1().constData());
    c.InitialCatalog = qEnvironmentVariable(kEstacaoBanco.toLatin1().constData());
    try {
        FDm = std::make_unique<TdmPrincipal>(c);
    } catch (const EErro& e) {
        FAIL() << e.what();
    }
}

void EstacaoTeste::TearDown()
{
    FDm.reset();
    TPastaPrograma::Definir(QString());
}

QStringList EstacaoTeste::Argumentos()
{
    return qEnvironmentVariable(kEstacaoArgumentos.toLatin1().constData()).split(u'|');
}

void EstacaoTeste::Resultado(const QString& texto)
{
    QString linha = texto;
    // Escaped so the text stays on one line for ResultadoDe, which splits on '\n' and does not
    // unescape: "a\nb" arrives as the literal a\nb.
    linha.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    // Flushed so the line reaches the pipe even if the process ends right after.
    std::fputs((kMarcaResultado + linha.toUtf8() + '\n').constData(), stdout);
    std::fflush(stdout);
}

QString EstacaoTeste::ResultadoDe(QProcess& estacao)
{
    // Reads only what is buffered, so it belongs after the station finished; the first marked line
    // wins, trimmed of a trailing '\r' or spaces.
    for (const QByteArray& linha : estacao.readAllStandardOutput().split('\n'))
        if (linha.startsWith(kMarcaResultado))
            return QString::fromUtf8(linha.mid(kMarcaResultado.size())).trimmed();
    return QString();
}

PastaTeste::PastaTeste()
{
    TPastaPrograma::Definir(FPasta.path());
    TLoggerSingleton::ReiniciarParaTestes();
}

PastaTeste::~PastaTeste()
{
    TLoggerSingleton::ReiniciarParaTestes();
    TPastaPrograma::Definir(QString());
}

void PastaTeste::Escrever(const QString& nome, const QByteArray& conteudo) const
{
    QFile f(FPasta.filePath(nome));
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo);
}

std::set<std::string> TravasPosix(const QStringList& arquivos)
{
    QSet<qulonglong> inodes;
    for (const QString& a : arquivos) {
        struct stat st {};
        if (::stat(QFile::encodeName(a).constData(), &st) == 0)
            inodes.insert(qulonglong(st.st_ino));
    }
    std::set<std::string> travas;
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly))
        return travas;
    const QString pid = QString::number(::getpid());
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QStringList c = QString::fromLatin1(linha).split(u' ', Qt::SkipEmptyParts);
        // 1: POSIX  ADVISORY  READ 1234 08:01:5678 128 128
        if (c.size() < 8 || c[1] != u"POSIX" || c[4] != pid)
            continue;
        // The field is major:minor:inode, so "08:01:5678" gives 5678; only the inode is compared,
        // not the device.
        const qulonglong inode = c[5].section(u':', 2).toULongLong();
        if (inodes.contains(inode))
            travas.insert(QStringLiteral("%1 %2 %3 %4").arg(inode).arg(c[6], c[7], c[3]).toStdString());
    }
    return travas;
}
