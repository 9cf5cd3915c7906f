#include "core/uCriadorBanco.h"
#include "core/uFuncoes.h"
#include "tests/support/uBancoTeste.h"

#include <QCoreApplication>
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
