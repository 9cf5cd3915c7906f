#include "core/uCriadorBanco.h"
#include "core/uFuncoes.h"
#include "core/uLoggerSingleton.h"
#include "core/platform/uPastaPrograma.h"
#include "tests/support/uBancoTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {
struct TSaida {
    int codigo = -1;
    QString saida, erros;
};

TSaida Ferramenta(const QStringList& argumentos, const QString& pasta)
{
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ENTRADA_HOME"), pasta);  // its log goes there
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(WMS_CRIARBANCO), argumentos);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Read by another process: closing a handle of a file here would drop the
// SQLite locks this process holds on it.
QByteArray Conteudo(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("cat"), {arquivo});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

bool Comando(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A small file system of its own under a folder (a tmpfs, mounted as root),
// to make it read-only or fill it up; unmounted at the end.
class TMontagem {
public:
    TMontagem(const QString& pasta, const QString& tamanho) : FPasta(pasta)
    {
        QDir().mkpath(pasta);
        FMontada = Comando(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                     QStringLiteral("size=") + tamanho, QStringLiteral("tmpfs"), pasta});
    }
    ~TMontagem()
    {
        if (FMontada)
            Comando(QStringLiteral("umount"), {QStringLiteral("-l"), FPasta});
    }
    bool Montada() const { return FMontada; }
    bool SomenteLeitura()
    {
        return Comando(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), FPasta});
    }

private:
    QString FPasta;
    bool FMontada = false;
};

QString Udl(const QString& pasta, const QString& nome, const QString& init)
{
    const QString arquivo = pasta + u'/' + nome;
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(("[oledb]\r\n" + init + "\r\n").toUtf8());
    return arquivo;
}
}  // namespace

// The administrator's tool refuses what it does not know with its usage line.
TEST(CriarBanco, OpcaoDesconhecidaOuIncompletaMostraOUso)
{
    QTemporaryDir pasta;
    const QString db = pasta.filePath(QStringLiteral("x.db"));
    const std::vector<QStringList> casos = {
        {QStringLiteral("--ajuda")},
        {QStringLiteral("--sqlite"), db, QStringLiteral("--demonstracao")},
        {QStringLiteral("--sqlite")},
        {},
        {QStringLiteral("--sqlite"), db, QStringLiteral("extra")},
        {QStringLiteral("--sqlite"), db, QStringLiteral("--udl"), db},
        {QStringLiteral("--sqlite"), db, QStringLiteral("--atualizar"), QStringLiteral("--substituir")},
    };
    for (const QStringList& args : casos) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const TSaida s = Ferramenta(args, pasta.path());
        EXPECT_EQ(s.codigo, 2);
        EXPECT_TRUE(s.erros.contains(QStringLiteral("uso: wms-criarbanco"))) << s.erros.toStdString();
        EXPECT_FALSE(QFile::exists(db)) << "nada é criado";
    }
}

// Asking for the help or the version is no mistake: the answer goes to the
// standard output, with success, and nothing is created.
TEST(CriarBanco, AjudaEVersaoRespondemSemErro)
{
    QTemporaryDir pasta;
    const QString db = pasta.filePath(QStringLiteral("x.db"));
    const QString versao = QStringLiteral("wms-criarbanco %1 (esquema versão %2)\n")
                               .arg(VersaoArquivo())
                               .arg(TCriadorBanco::VersaoAtual());
    struct Caso {
        QStringList args;
        QString inicio;
    };
    const Caso casos[] = {
        {{QStringLiteral("--help")}, QStringLiteral("uso: wms-criarbanco")},
        {{QStringLiteral("-h")}, QStringLiteral("uso: wms-criarbanco")},
        {{QStringLiteral("--sqlite"), db, QStringLiteral("--help")}, QStringLiteral("uso: wms-criarbanco")},
        {{QStringLiteral("--version")}, versao},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const TSaida s = Ferramenta(c.args, pasta.path());
        EXPECT_EQ(s.codigo, 0);
        EXPECT_TRUE(s.saida.startsWith(c.inicio)) << s.saida.toStdString();
        EXPECT_EQ(s.erros, QString());
        EXPECT_FALSE(QFile::exists(db)) << "nada é criado";
    }
    EXPECT_TRUE(Ferramenta({QStringLiteral("-h")}, pasta.path()).saida.contains(QStringLiteral("--substituir")))
        << "a ajuda explica as opções";
}

// The tool removes nothing but the program's own database (or an empty
// file), and that only when no other process holds it open; anything else is
// refused, named, and left exactly as it was.
TEST(CriarBanco, SubstituirSoApagaOBancoDoProgramaQueNinguemUsa)
{
    QTemporaryDir pasta;
    const QString sub = QStringLiteral("--substituir");
    auto caminho = [&](const char* nome) { return pasta.filePath(QString::fromLatin1(nome)); };
    auto bancoDoPrograma = [&](const QString& arquivo) {
        ASSERT_EQ(Ferramenta({QStringLiteral("--sqlite"), arquivo}, pasta.path()).codigo, 0);
        TConfiguracaoConexao cfg;
        cfg.DataSource = arquivo;
        TConexao c(QStringLiteral("marca"), cfg, false);
        c.Abrir();
        c.Executar(QStringLiteral("INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) "
                                  "VALUES (990, 'Fornecedor antigo', 1)"));
    };
    auto marcaAntiga = [](const QString& arquivo) {
        TConfiguracaoConexao cfg;
        cfg.DataSource = arquivo;
        TConexao c(QStringLiteral("conferir_marca"), cfg, false);
        c.Abrir();
        return c.Escalar(QStringLiteral("SELECT COUNT(*) FROM tbFornecedor WHERE cdFornecedor = 990")).toInt();
    };
    {
        QFile f(caminho("texto.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[oledb]\r\nProvider=SQLite\r\n");
    }
    {
        TConfiguracaoConexao cfg;
        cfg.DataSource = caminho("outro.db");
        TConexao c(QStringLiteral("outro_sistema"), cfg, false);
        c.PermitirCriarArquivo(true);
        c.Abrir();
        c.ExecutarScript(QStringLiteral("PRAGMA journal_mode=DELETE; CREATE TABLE outro (x INTEGER)"));
    }
    QDir(pasta.path()).mkdir(QStringLiteral("pasta.db"));
    ASSERT_TRUE(Comando(QStringLiteral("mkfifo"), {caminho("fifo.db")}));
    // A node of its own of the null device: the test never risks /dev/null itself.
    const bool dispositivo = Comando(QStringLiteral("mknod"), {caminho("nulo.db"), QStringLiteral("c"), QStringLiteral("1"),
                                                               QStringLiteral("3")});
    QFile(caminho("vazio.db")).open(QIODevice::WriteOnly);
    bancoDoPrograma(caminho("wms.db"));
    bancoDoPrograma(caminho("aberto.db"));
    // A station with the database open: a connection of this process holds it.
    TConfiguracaoConexao cfgAberto;
    cfgAberto.DataSource = caminho("aberto.db");
    TConexao estacao(QStringLiteral("estacao_aberta"), cfgAberto, false);
    estacao.Abrir();
    estacao.Escalar(QStringLiteral("SELECT COUNT(*) FROM tbFornecedor"));

    struct Caso {
        const char* nome;
        QString arquivo;
        bool substituir;
        QString trecho;  // of the refusal; empty when the database is created
    };
    const Caso casos[] = {
        {"texto", caminho("texto.db"), false, QStringLiteral("não é um Banco de Dados SQLite")},
        {"texto", caminho("texto.db"), true, QStringLiteral("não é um Banco de Dados SQLite")},
        {"banco de outro sistema", caminho("outro.db"), false, QStringLiteral("de outro sistema")},
        {"banco de outro sistema", caminho("outro.db"), true, QStringLiteral("de outro sistema")},
        {"pasta", caminho("pasta.db"), true, QStringLiteral("é uma pasta")},
        {"fifo", caminho("fifo.db"), true, QStringLiteral("é uma FIFO")},
        {"dispositivo", caminho("nulo.db"), true, QStringLiteral("é um dispositivo de caracteres")},
        {"vazio sem a opção", caminho("vazio.db"), false, QStringLiteral("está vazio (use --substituir")},
        {"banco do programa sem a opção", caminho("wms.db"), false, QStringLiteral("já existe (use --substituir)")},
        {"banco aberto por uma estação", caminho("aberto.db"), true, QStringLiteral("aberto por outro processo")},
        {"vazio", caminho("vazio.db"), true, QString()},
        {"banco do programa", caminho("wms.db"), true, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + (c.substituir ? " --substituir" : ""));
        if (QByteArray(c.nome) == "dispositivo" && !dispositivo) {
            std::printf("sem permissão para criar um dispositivo: caso pulado\n");
            continue;
        }
        const QFileInfo antes(c.arquivo);
        const QByteArray bytes = antes.isFile() ? Conteudo(c.arquivo) : QByteArray();
        QStringList args{QStringLiteral("--sqlite"), c.arquivo};
        if (c.substituir)
            args << sub;
        const TSaida s = Ferramenta(args, pasta.path());
        if (c.trecho.isEmpty()) {
            EXPECT_EQ(s.codigo, 0) << s.erros.toStdString();
            EXPECT_EQ(marcaAntiga(c.arquivo), 0) << "um banco novo";
            continue;
        }
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.erros.contains(c.trecho)) << s.erros.toStdString();
        EXPECT_TRUE(s.erros.contains(c.arquivo)) << "o caminho é nomeado: " << s.erros.toStdString();
        EXPECT_FALSE(s.erros.contains(QStringLiteral("already"))) << s.erros.toStdString();
        const QFileInfo depois(c.arquivo);
        EXPECT_TRUE(depois.exists());
        EXPECT_EQ(depois.isDir(), antes.isDir());
        EXPECT_EQ(depois.isFile(), antes.isFile()) << "a FIFO e o dispositivo continuam o que eram";
        if (antes.isFile()) {
            EXPECT_EQ(Conteudo(c.arquivo), bytes) << "o arquivo fica como estava";
        }
    }
    // The station's later work still lands in the file the tool left alone.
    estacao.Executar(QStringLiteral("DELETE FROM tbFornecedor WHERE cdFornecedor = 990"));
    estacao.Fechar();
    EXPECT_EQ(marcaAntiga(caminho("aberto.db")), 0);
    EXPECT_TRUE(QFileInfo(caminho("aberto.db")).size() > 0);
}

// The database reached by another name: through a link (an administrator's
// "current" link) the real file is replaced and the link keeps leading to it,
// never two databases behind two names; a file with a second name (a hard
// link) is refused, since the old database would stay behind the other name.
TEST(CriarBanco, SubstituirAgeNoArquivoRealDoBanco)
{
    QTemporaryDir pasta;
    const QString real = pasta.filePath(QStringLiteral("dados/wms.db"));
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("dados")));
    ASSERT_EQ(Ferramenta({QStringLiteral("--sqlite"), real}, pasta.path()).codigo, 0);
    auto fornecedores = [](const QString& arquivo) {
        TConfiguracaoConexao cfg;
        cfg.DataSource = arquivo;
        TConexao c(QStringLiteral("conferir_fornecedores"), cfg, false);
        c.Abrir();
        return c.Escalar(QStringLiteral("SELECT COUNT(*) FROM tbFornecedor WHERE cdFornecedor = 990")).toInt();
    };
    {
        TConfiguracaoConexao cfg;
        cfg.DataSource = real;
        TConexao c(QStringLiteral("marca"), cfg, false);
        c.Abrir();
        c.Executar(QStringLiteral("INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) "
                                  "VALUES (990, 'Fornecedor antigo', 1)"));
    }
    ASSERT_EQ(fornecedores(real), 1);

    // A second name: refused, both names still the one old database.
    const QString segundo = pasta.filePath(QStringLiteral("segundo.db"));
    ASSERT_TRUE(Comando(QStringLiteral("ln"), {real, segundo}));
    TSaida s = Ferramenta({QStringLiteral("--sqlite"), segundo, QStringLiteral("--substituir")}, pasta.path());
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.erros.contains(QStringLiteral("mais de um nome"))) << s.erros.toStdString();
    EXPECT_TRUE(s.erros.contains(QStringLiteral("Nada foi alterado"))) << s.erros.toStdString();
    EXPECT_EQ(QFileInfo(segundo).size(), QFileInfo(real).size());
    ASSERT_TRUE(QFile::remove(segundo));
    EXPECT_EQ(fornecedores(real), 1);

    // Through links to the file and to its folder: the real file is new.
    const QString atual = pasta.filePath(QStringLiteral("atual.db"));
    ASSERT_TRUE(QFile::link(real, atual));
    ASSERT_TRUE(QFile::link(pasta.filePath(QStringLiteral("dados")), pasta.filePath(QStringLiteral("pasta"))));
    for (const QString& nome : {atual, pasta.filePath(QStringLiteral("pasta/wms.db"))}) {
        SCOPED_TRACE(nome.toStdString());
        s = Ferramenta({QStringLiteral("--sqlite"), nome, QStringLiteral("--substituir")}, pasta.path());
        EXPECT_EQ(s.codigo, 0) << s.erros.toStdString();
        EXPECT_TRUE(s.saida.contains(QStringLiteral("banco criado"))) << s.saida.toStdString();
        EXPECT_TRUE(QFileInfo(atual).isSymLink()) << "o atalho continua atalho";
        EXPECT_EQ(QFileInfo(atual).symLinkTarget(), real);
        EXPECT_EQ(fornecedores(real), 0) << "o banco real é o novo";
        EXPECT_EQ(fornecedores(atual), 0);
        ASSERT_TRUE(QFileInfo(real).isFile());
    }
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot), QStringList())
        << "nenhum banco fora da pasta dos dados";
}

// A database the tool may replace but the system will not let it remove (a
// read-only file system) is named with the reason, in Portuguese, and kept.
TEST(CriarBanco, SubstituirOQueNaoPodeSerApagadoDizPorque)
{
    QTemporaryDir pasta;
    TMontagem montagem(pasta.filePath(QStringLiteral("ro")), QStringLiteral("4m"));
    if (!montagem.Montada())
        GTEST_SKIP() << "sem permissão para montar um sistema de arquivos de teste (mount)";
    const QString banco = pasta.filePath(QStringLiteral("ro/wms.db"));
    ASSERT_EQ(Ferramenta({QStringLiteral("--sqlite"), banco}, pasta.path()).codigo, 0);
    ASSERT_TRUE(montagem.SomenteLeitura());
    const QByteArray antes = Conteudo(banco);
    const TSaida s = Ferramenta({QStringLiteral("--sqlite"), banco, QStringLiteral("--substituir")}, pasta.path());
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.erros.contains(QStringLiteral("somente leitura"))) << s.erros.toStdString();
    EXPECT_TRUE(s.erros.contains(QStringLiteral("Nada foi alterado"))) << s.erros.toStdString();
    EXPECT_FALSE(s.erros.contains(QStringLiteral("already"))) << s.erros.toStdString();
    EXPECT_FALSE(s.erros.contains(QStringLiteral("unable"))) << s.erros.toStdString();
    EXPECT_EQ(Conteudo(banco), antes);
}

// Fills a file system up to its last byte.
void Encher(const QString& arquivo)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray bloco(4096, 'x');
    while (f.write(bloco) == bloco.size()) {
    }
    while (f.write("x", 1) == 1) {
    }
}

// What the system refuses on the local file (a read-only folder, a full disk)
// is said in Portuguese with its reason, never in SQLite's English; the log is
// named only when it could be written; and an upgrade that fails leaves the
// file exactly as it was, its journal mode included.
TEST(CriarBanco, FalhasDoArquivoDizemOMotivoEmPortugues)
{
    QTemporaryDir pasta;
    TMontagem ro(pasta.filePath(QStringLiteral("ro")), QStringLiteral("4m"));
    TMontagem cheio(pasta.filePath(QStringLiteral("cheio")), QStringLiteral("2m"));
    if (!ro.Montada() || !cheio.Montada())
        GTEST_SKIP() << "sem permissão para montar um sistema de arquivos de teste (mount)";
    // A database of the first version, in the rollback journal mode, waiting for its upgrade.
    const QString antigo = pasta.filePath(QStringLiteral("antigo.db"));
    ASSERT_EQ(Ferramenta({QStringLiteral("--sqlite"), antigo}, pasta.path()).codigo, 0);
    {
        TConfiguracaoConexao cfg;
        cfg.DataSource = antigo;
        TConexao c(QStringLiteral("versao_um"), cfg, false);
        c.Abrir();
        c.Executar(QStringLiteral("DELETE FROM tbVersaoBanco WHERE nrVersao > 1"));
        c.ExecutarScript(QStringLiteral("DROP INDEX ixEntradaLoteInicio; DROP INDEX ixEntradaLoteConfIni; "
                                        "DROP INDEX ixEntradaConferenciaLoteInicio; PRAGMA journal_mode=DELETE"));
    }
    for (const char* destino : {"ro/antigo.db", "cheio/antigo.db"})
        ASSERT_TRUE(QFile::copy(antigo, pasta.filePath(QString::fromLatin1(destino))));
    ASSERT_TRUE(ro.SomenteLeitura());
    Encher(pasta.filePath(QStringLiteral("cheio/ocupa")));
    const QByteArray original = Conteudo(antigo);

    struct Caso {
        const char* nome;
        const char* arquivo;
        bool atualizar;
        const char* casa;  // where the tool's log goes
        QString trecho;
    };
    const Caso casos[] = {
        {"criar numa pasta somente leitura", "ro/novo.db", false, "ro", QStringLiteral("somente leitura")},
        {"atualizar numa pasta somente leitura", "ro/antigo.db", true, "ro", QStringLiteral("somente leitura")},
        {"atualizar com o disco cheio", "cheio/antigo.db", true, "cheio", QStringLiteral("o disco está cheio")},
        {"criar com o disco cheio", "cheio/novo.db", false, "cheio", QStringLiteral("o disco está cheio")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = pasta.filePath(QString::fromLatin1(c.arquivo));
        QStringList args{QStringLiteral("--sqlite"), arquivo};
        if (c.atualizar)
            args << QStringLiteral("--atualizar");
        const TSaida s = Ferramenta(args, pasta.filePath(QString::fromLatin1(c.casa)));
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.erros.contains(c.trecho)) << s.erros.toStdString();
        for (const char* ingles : {"unable", "database", "disk", "readonly", "attempt"})
            EXPECT_FALSE(s.erros.contains(QLatin1String(ingles))) << s.erros.toStdString();
        EXPECT_FALSE(s.erros.contains(QStringLiteral("registrado no log"))) << "o log não pôde ser gravado";
        if (c.atualizar) {
            EXPECT_EQ(Conteudo(arquivo), original) << "o arquivo fica como estava";
            EXPECT_FALSE(QFile::exists(arquivo + QStringLiteral("-wal")));
        }
    }
}

// A connection that fails says why: the wrong key of the connection file, or
// the engine's own words about the server, database, user or password.
TEST(CriarBanco, FalhaDeConexaoMostraOMotivo)
{
    QTemporaryDir pasta;
    struct Caso {
        const char* nome;
        QString init, trecho;
        bool precisaPg;
    };
    TConfiguracaoConexao banco = ConfiguracaoPgTeste(QStringLiteral("naoexiste_wms"));
    TConfiguracaoConexao usuario = ConfiguracaoPgTeste(QStringLiteral("postgres"));
    usuario.UserId = QStringLiteral("ninguem_wms");
    const Caso casos[] = {
        {"porta inválida", QStringLiteral("Provider=PostgreSQL;Initial Catalog=x;Data Source=h,abc"),
         QStringLiteral("porta de Data Source"), false},
        {"sem banco", QStringLiteral("Provider=PostgreSQL;User ID=u;Data Source=h"), QStringLiteral("Initial Catalog"),
         false},
        {"provedor antigo", QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=x;Data Source=(local)"),
         QStringLiteral("SQLOLEDB.1"), false},
        {"porta errada", QStringLiteral("Provider=PostgreSQL;User ID=postgres;Initial Catalog=x;Data Source=127.0.0.1,1"),
         QStringLiteral("127.0.0.1"), false},
        {"banco inexistente", InitPgTeste(banco), QStringLiteral("\"naoexiste_wms\" does not exist"), true},
        {"usuário inexistente", InitPgTeste(usuario), QStringLiteral("\"ninguem_wms\""), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.precisaPg && !PostgresDisponivel())
            continue;
        const TSaida s = Ferramenta({QStringLiteral("--udl"), Udl(pasta.path(), QStringLiteral("c.udl"), c.init),
                                     QStringLiteral("--atualizar")},
                                    pasta.path());
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.erros.startsWith(QStringLiteral("Não foi possível conectar o Banco de Dados\n"))) << s.erros.toStdString();
        EXPECT_TRUE(s.erros.contains(c.trecho)) << s.erros.toStdString();
    }
}

// --atualizar on a file that is no database of the program, or on a database
// of a newer schema, says so and writes nothing.
TEST(CriarBanco, AtualizarRecusaOQueNaoEhBancoDoPrograma)
{
    QTemporaryDir pasta;
    const QString vazio = pasta.filePath(QStringLiteral("vazio.db"));
    QFile(vazio).open(QIODevice::WriteOnly);
    TSaida s = Ferramenta({QStringLiteral("--sqlite"), vazio, QStringLiteral("--atualizar")}, pasta.path());
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.erros.contains(QStringLiteral("está vazio"))) << s.erros.toStdString();
    EXPECT_EQ(QFileInfo(vazio).size(), 0);

    const QString banco = pasta.filePath(QStringLiteral("wms.db"));
    s = Ferramenta({QStringLiteral("--sqlite"), banco}, pasta.path());
    ASSERT_EQ(s.codigo, 0) << s.erros.toStdString();
    s = Ferramenta({QStringLiteral("--sqlite"), banco, QStringLiteral("--atualizar")}, pasta.path());
    EXPECT_EQ(s.codigo, 0);
    EXPECT_TRUE(s.saida.contains(QStringLiteral("já atualizado"))) << s.saida.toStdString();
    {
        TConfiguracaoConexao cfg;
        cfg.DataSource = banco;
        TConexao c(QStringLiteral("versao_futura"), cfg, false);
        c.Abrir();
        c.Executar(QStringLiteral("INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao) "
                                  "VALUES (:v, CURRENT_TIMESTAMP, 'futura')"),
                   {{QStringLiteral("v"), TCriadorBanco::VersaoAtual() + 1}});
    }
    s = Ferramenta({QStringLiteral("--sqlite"), banco, QStringLiteral("--atualizar")}, pasta.path());
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.erros.contains(QStringLiteral("mais nova que a deste programa"))) << s.erros.toStdString();
}

// The stations' role owns its database but is no superuser: the demo and
// the upgrade gather statistics of the program's tables, without a warning
// for every system catalog the role may not analyse.
TEST(CriarBanco, EstatisticasSoDasTabelasDoProgramaComOPapelDasEstacoes)
{
    if (!PostgresDisponivel())
        GTEST_SKIP() << "sem servidor PostgreSQL de teste (WMS_TEST_PG_HOST)";
    QTemporaryDir pasta;
    const QString nome = QStringLiteral("wms_cb_dono_%1").arg(QCoreApplication::applicationPid());
    TConexao admin(QStringLiteral("admin_dono"), ConfiguracaoPgTeste(QStringLiteral("postgres")), false);
    admin.Abrir();
    admin.ExecutarScript(QStringLiteral("DROP DATABASE IF EXISTS %1; DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN; "
                                        "CREATE DATABASE %1 OWNER %1 TEMPLATE template0 ENCODING 'UTF8'")
                             .arg(nome));
    TConfiguracaoConexao cfg = ConfiguracaoPgTeste(nome);
    cfg.UserId = nome;
    cfg.Password.clear();
    const QString udl = Udl(pasta.path(), QStringLiteral("dono.udl"), InitPgTeste(cfg));
    auto linhasContadas = [&] {
        TConexao c(QStringLiteral("conferir_dono"), cfg, false);
        c.Abrir();
        return c.Escalar(QStringLiteral("SELECT CAST(reltuples AS INTEGER) FROM pg_class "
                                        "WHERE oid = CAST('tbentradalote' AS regclass)"))
            .toInt();
    };
    const QStringList passos[] = {
        {QStringLiteral("--udl"), udl, QStringLiteral("--demo")},
        {QStringLiteral("--udl"), udl, QStringLiteral("--atualizar")},
    };
    for (const QStringList& args : passos) {
        SCOPED_TRACE(args.last().toStdString());
        if (args.last() == QLatin1String("--atualizar")) {
            TConexao c(QStringLiteral("versao_anterior"), cfg, false);
            c.Abrir();
            c.Executar(QStringLiteral("DELETE FROM tbVersaoBanco WHERE nrVersao > 1"));
            c.ExecutarScript(QStringLiteral("DROP INDEX ixEntradaLoteConfIni"));
        }
        const TSaida s = Ferramenta(args, pasta.path());
        EXPECT_EQ(s.codigo, 0) << s.erros.toStdString();
        EXPECT_TRUE(s.erros.isEmpty()) << "nenhum aviso do servidor: " << s.erros.toStdString();
        EXPECT_GT(linhasContadas(), 0) << "as tabelas do programa têm estatísticas";
    }
    admin.ExecutarScript(QStringLiteral("DROP DATABASE %1 WITH (FORCE); DROP ROLE %1").arg(nome));
}

// A database made before the tool checked the character type (LC_CTYPE C)
// is still upgraded, with the same warning the creation gives as a refusal.
TEST(CriarBanco, AtualizarAvisaDoTipoDeCaractereQueNaoConverteAcentos)
{
    if (!PostgresDisponivel())
        GTEST_SKIP() << "sem servidor PostgreSQL de teste (WMS_TEST_PG_HOST)";
    QTemporaryDir pasta;
    const QString nome = QStringLiteral("wms_cb_ctype_%1").arg(QCoreApplication::applicationPid());
    const TConfiguracaoConexao cfg =
        CriarBancoPgTeste(nome, QStringLiteral("ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'"), false);
    {
        TConexao c(QStringLiteral("ctype_c"), cfg, false);
        c.Abrir();
        c.Executar(QStringLiteral("DELETE FROM tbVersaoBanco WHERE nrVersao > 1"));
    }
    const QString udl = Udl(pasta.path(), QStringLiteral("c.udl"), InitPgTeste(cfg));
    const TSaida s = Ferramenta({QStringLiteral("--udl"), udl, QStringLiteral("--atualizar")}, pasta.path());
    EXPECT_EQ(s.codigo, 0) << s.erros.toStdString();
    EXPECT_TRUE(s.erros.startsWith(QStringLiteral("aviso: O banco ") + nome)) << s.erros.toStdString();
    EXPECT_TRUE(s.erros.contains(QStringLiteral("LC_CTYPE"))) << s.erros.toStdString();
    EXPECT_TRUE(s.saida.contains(QStringLiteral("banco atualizado"))) << s.saida.toStdString();
    ApagarBancoPgTeste(nome);
}

// Another station holding the file's write lock does not hold up the end of
// a session: the statistics upkeep of the closing is left for a later one
// (with a line in the log) instead of waiting out the busy limit (15 s).
// Neither the tool, after printing its result, nor a station's connection
// lingers.
TEST(CriarBanco, FecharNaoEsperaPelaTravaDeOutraEstacao)
{
    QTemporaryDir pasta;
    TPastaPrograma::Definir(pasta.path());
    TLoggerSingleton::ReiniciarParaTestes();
    const QString banco = pasta.filePath(QStringLiteral("wms.db"));
    ASSERT_EQ(Ferramenta({QStringLiteral("--sqlite"), banco}, pasta.path()).codigo, 0);
    TConfiguracaoConexao cfg;
    cfg.DataSource = banco;
    TConexao outra(QStringLiteral("outra_estacao"), cfg, false);
    outra.Abrir();
    outra.IniciarTransacao();
    outra.Executar(QStringLiteral("UPDATE tbParametro SET vlParametro = vlParametro"));

    QElapsedTimer relogio;
    relogio.start();
    const TSaida s = Ferramenta({QStringLiteral("--sqlite"), banco, QStringLiteral("--atualizar")}, pasta.path());
    const qint64 ferramentaMs = relogio.elapsed();
    EXPECT_EQ(s.codigo, 0) << s.erros.toStdString();
    EXPECT_TRUE(s.saida.contains(QStringLiteral("já atualizado"))) << s.saida.toStdString();
    EXPECT_LT(ferramentaMs, 5000) << "a ferramenta terminou sem esperar pela outra estação";

    {
        TConexao estacao(QStringLiteral("estacao_fechando"), cfg, false);
        estacao.Abrir();
        EXPECT_GT(estacao.Escalar(QStringLiteral("SELECT COUNT(*) FROM tbParametro")).toInt(), 0);
        relogio.restart();
        estacao.Fechar();
        EXPECT_LT(relogio.elapsed(), 5000) << "a estação fechou sem esperar pela outra";
    }
    outra.Desfazer();
    QFile log(TLoggerSingleton::ObterInstancia().LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("renovadas ao fechar")) << "o log diz que as estatísticas ficaram para depois";
    TLoggerSingleton::ReiniciarParaTestes();
    TPastaPrograma::Definir(QString());
}

// An upgrade that had to leave the lot key out (lots of one product whose
// numbers differ in letter case only) says so with the lots that keep it
// out, every time it runs; once they are merged, the next --atualizar adds
// the key, although the version was already current.
TEST(CriarBanco, AtualizarListaOsLotesGemeosETentaAChaveDeNovo)
{
    QTemporaryDir pasta;
    const QString nomePg = QStringLiteral("wms_cb_gemeos_%1").arg(QCoreApplication::applicationPid());
    for (const bool pg : {false, true}) {
        SCOPED_TRACE(pg ? "PostgreSQL" : "SQLite");
        if (pg && !PostgresDisponivel()) {
            std::printf("sem servidor PostgreSQL de teste (WMS_TEST_PG_HOST): só o SQLite\n");
            continue;
        }
        TConfiguracaoConexao cfg;
        QStringList banco;
        if (pg) {
            cfg = CriarBancoPgTeste(nomePg, QStringLiteral("ENCODING 'UTF8'"), true);
            banco = QStringList{QStringLiteral("--udl"), Udl(pasta.path(), QStringLiteral("gemeos.udl"), InitPgTeste(cfg))};
        } else {
            cfg.DataSource = pasta.filePath(QStringLiteral("gemeos.db"));
            ASSERT_EQ(Ferramenta({QStringLiteral("--sqlite"), cfg.DataSource, QStringLiteral("--demo")}, pasta.path()).codigo, 0);
            banco = QStringList{QStringLiteral("--sqlite"), cfg.DataSource};
        }
        TConexao c(QStringLiteral("gemeos"), cfg, false);
        c.Abrir();
        // The lot table as version 7 left it, with two lots that differ in letter case only.
        c.ExecutarScript(QStringLiteral("DROP VIEW vwEntradaLotesDivergentes; DROP INDEX uqLoteProdutoMaiusculo; "
                                        "ALTER TABLE tbLote DROP COLUMN nmLoteMaiusculo"));
        if (pg)
            c.ExecutarScript(QStringLiteral("ALTER TABLE tbLote ADD CONSTRAINT uqLoteProdutoNome UNIQUE (cdProduto, nmLote)"));
        c.ExecutarScript(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote) VALUES (900, 1001, 'lé1'); "
                                        "INSERT INTO tbLote (cdLote, cdProduto, nmLote) VALUES (901, 1001, 'LÉ1'); "
                                        "DELETE FROM tbVersaoBanco WHERE nrVersao > 7"));
        const QString aviso = QStringLiteral("aviso: A chave uqLoteProdutoMaiusculo não foi criada");
        const QString gemeos = QStringLiteral("\n  produto 1001: LÉ1, lé1\n");
        const QString contarChave =
            pg ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'uqloteprodutomaiusculo'")
               : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'uqLoteProdutoMaiusculo'");
        const QStringList atualizar = banco + QStringList{QStringLiteral("--atualizar")};

        for (const char* saida : {"banco atualizado", "banco já atualizado"}) {
            const TSaida s = Ferramenta(atualizar, pasta.path());
            EXPECT_EQ(s.codigo, 0) << s.erros.toStdString();
            EXPECT_TRUE(s.saida.startsWith(QString::fromUtf8(saida))) << s.saida.toStdString();
            EXPECT_TRUE(s.erros.startsWith(aviso)) << s.erros.toStdString();
            EXPECT_TRUE(s.erros.contains(gemeos)) << s.erros.toStdString();
            EXPECT_EQ(c.Escalar(contarChave).toInt(), 0);
        }
        // The twins merged into one lot.
        c.ExecutarScript(QStringLiteral("DELETE FROM tbLote WHERE cdLote = 901"));
        for (const char* saida : {"banco atualizado", "banco já atualizado"}) {
            const TSaida s = Ferramenta(atualizar, pasta.path());
            EXPECT_EQ(s.codigo, 0) << s.erros.toStdString();
            EXPECT_TRUE(s.saida.startsWith(QString::fromUtf8(saida))) << s.saida.toStdString();
            EXPECT_EQ(s.erros, QString());
            EXPECT_EQ(c.Escalar(contarChave).toInt(), 1);
        }
        c.Fechar();
        if (pg)
            ApagarBancoPgTeste(nomePg);
    }
}

// What the administrator reads from the tool, in Portuguese and saying where
// to look: a connection file that is not there, a database that already has
// the program's schema, a failure whose detail went to the log (named by its
// full path), and a search_path that puts another schema before the
// program's (or holds another system's tables of the program's names).
TEST(CriarBanco, MensagensAoAdministradorDizemOQueEOnde)
{
    QTemporaryDir pasta;
    TSaida s = Ferramenta({QStringLiteral("--udl"), pasta.filePath(QStringLiteral("falta.udl"))}, pasta.path());
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.erros.contains(QStringLiteral("falta.udl: o arquivo não existe"))) << s.erros.toStdString();
    EXPECT_FALSE(s.erros.contains(QStringLiteral("No such file"))) << s.erros.toStdString();
    if (!PostgresDisponivel())
        GTEST_SKIP() << "sem servidor PostgreSQL de teste (WMS_TEST_PG_HOST): só o arquivo de conexão";

    const QString nome = QStringLiteral("wms_cb_msg_%1").arg(QCoreApplication::applicationPid());
    const TConfiguracaoConexao cfg = CriarBancoPgTeste(nome, QString(), false);
    const QString udl = Udl(pasta.path(), QStringLiteral("c.udl"), InitPgTeste(cfg));
    const QString servidor = QStringLiteral("%1 / %2").arg(cfg.DataSource, nome);
    TConexao admin(QStringLiteral("admin_msg"), cfg, false);
    admin.Abrir();
    struct TCaso {
        const char* nome;
        QString preparo, desfazer;
        QStringList trechos;
        bool palavrasDoServidor;  // a failure of the server: its own words follow, for the administrator
    };
    const TCaso casos[] = {
        {"banco com o esquema", QString(), QString(),
         {QStringLiteral("O banco %1 já tem o esquema do programa (use --substituir).\n").arg(servidor)}, false},
        {"outro esquema antes do programa no search_path",
         QStringLiteral("CREATE SCHEMA outro; ALTER DATABASE %1 SET search_path = outro, public").arg(nome),
         QStringLiteral("ALTER DATABASE %1 RESET search_path; DROP SCHEMA outro").arg(nome),
         {QStringLiteral("põe o esquema outro antes do esquema public, que já tem tabelas do programa"),
          QStringLiteral("ALTER ROLE %1 SET search_path").arg(cfg.UserId), QStringLiteral("Nada foi alterado.")},
         false},
        {"tabelas de outro sistema com os nomes do programa",
         QStringLiteral("CREATE SCHEMA outro; CREATE TABLE outro.tbParametro (cd INTEGER); "
                        "ALTER DATABASE %1 SET search_path = outro, public")
             .arg(nome),
         QStringLiteral("ALTER DATABASE %1 RESET search_path; DROP SCHEMA outro CASCADE").arg(nome),
         {QStringLiteral("O esquema outro do banco %1 já tem tabelas com os nomes das do programa (tbparametro)")
              .arg(nome)},
         false},
        {"falha registrada no log",
         QStringLiteral("DROP SCHEMA public CASCADE; CREATE SCHEMA public; CREATE TYPE tbUsuarioStatus AS (cd INTEGER)"),
         QStringLiteral("DROP TYPE tbUsuarioStatus"),
         {QStringLiteral("O detalhe do erro foi registrado no log %1/Log/Log").arg(pasta.path())}, true},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.preparo.isEmpty())
            admin.ExecutarScript(c.preparo);
        s = Ferramenta({QStringLiteral("--udl"), udl}, pasta.path());
        EXPECT_EQ(s.codigo, 1);
        for (const QString& t : c.trechos)
            EXPECT_TRUE(s.erros.contains(t)) << s.erros.toStdString();
        if (!c.palavrasDoServidor) {
            for (const char* ingles : {"ERROR", "already exists", "42P07"})
                EXPECT_FALSE(s.erros.contains(QLatin1String(ingles))) << s.erros.toStdString();
        }
        if (!c.desfazer.isEmpty())
            admin.ExecutarScript(c.desfazer);
    }
    admin.Fechar();
    ApagarBancoPgTeste(nome);
}
