#include "core/uCausaConexao.h"
#include "core/uConexao.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "tests/support/uBancoTeste.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

// A station that cannot reach its server tells the operator why, by the
// server's code (or by there being no answer), in Portuguese and without the
// server's own words; those go to the log.
namespace {
// Words of libpq and of an English-speaking server that must never reach the box.
const QRegularExpression kIngles(QStringLiteral("FATAL|ERROR|failed|refused|Connection|server|Is the|does not "
                                                "exist|password authentication|timeout|No such"));

TConfiguracaoConexao Configuracao(const QString& host, int porta, const QString& banco, const QString& usuario)
{
    TConfiguracaoConexao c;
    c.Motor = TConfiguracaoConexao::TMotor::PostgreSQL;
    c.DataSource = host;
    c.Porta = porta;
    c.InitialCatalog = banco;
    c.UserId = usuario;
    c.Password = QStringLiteral("x");
    return c;
}

struct TAmbiente {
    QByteArray nome;
    QByteArray antes;
    bool tinha;
    TAmbiente(const char* n, const QByteArray& valor) : nome(n), antes(qgetenv(n)), tinha(qEnvironmentVariableIsSet(n))
    {
        if (!valor.isNull())
            qputenv(n, valor);
    }
    ~TAmbiente()
    {
        if (tinha)
            qputenv(nome.constData(), antes);
        else
            qunsetenv(nome.constData());
    }
};
}  // namespace

// Each code a refused connection can carry, and no code at all.
TEST(CausaConexao, CodigoDoServidorDizACausa)
{
    const struct {
        const char* sqlstate;
        TCausaConexao causa;
    } casos[] = {
        {"28P01", TCausaConexao::SenhaRecusada},        {"28000", TCausaConexao::UsuarioRecusado},
        {"3D000", TCausaConexao::BancoInexistente},     {"57P03", TCausaConexao::ServidorIndisponivel},
        {"53300", TCausaConexao::ConexoesEsgotadas},    {"53400", TCausaConexao::ConexoesEsgotadas},
        {"22023", TCausaConexao::ConfiguracaoRecusada}, {"42704", TCausaConexao::ConfiguracaoRecusada},
        {"", TCausaConexao::SemResposta},               {"XX000", TCausaConexao::Outra},
        {"08P01", TCausaConexao::Outra},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sqlstate);
        EXPECT_EQ(CausaDoSqlstate(QString::fromLatin1(c.sqlstate)), c.causa);
    }
}

// Each cause names what it is about and says what to do, in Portuguese.
TEST(CausaConexao, MensagemDizOQueEstaErradoEOQueFazer)
{
    PastaTeste pasta;
    const TConfiguracaoConexao c = Configuracao(QStringLiteral("srv-doca"), 0, QStringLiteral("wms"),
                                                QStringLiteral("wms_estacao"));
    const struct {
        TCausaConexao causa;
        QStringList trechos;
    } casos[] = {
        {TCausaConexao::SenhaRecusada, {"srv-doca recusou a senha do usuário wms_estacao", "Confira User ID e Password"}},
        {TCausaConexao::UsuarioRecusado, {"não aceita o usuário wms_estacao no banco wms", "pg_hba.conf", "Confira User ID"}},
        {TCausaConexao::BancoInexistente, {"srv-doca não tem o banco wms", "Confira Initial Catalog", "wms-criarbanco"}},
        {TCausaConexao::ServidorIndisponivel, {"srv-doca está iniciando", "Aguarde"}},
        {TCausaConexao::ConexoesEsgotadas, {"max_connections", "Feche o programa nas estações paradas"}},
        {TCausaConexao::ConfiguracaoRecusada, {"recusou uma configuração da sessão", "lc_messages", "PGOPTIONS"}},
        {TCausaConexao::ServidorDesconhecido, {"srv-doca não foi encontrado na rede", "Confira Data Source"}},
        {TCausaConexao::SemResposta, {"srv-doca não respondeu na porta 5432", "está ligado"}},
        {TCausaConexao::Outra, {"recusou a conexão ao banco wms com o usuário wms_estacao",
                                QDir::toNativeSeparators(TLoggerSingleton::ObterInstancia().LogFilePath())}},
    };
    for (const auto& caso : casos) {
        const QString m = MensagemDaCausa(caso.causa, c);
        SCOPED_TRACE(m.toStdString());
        for (const QString& t : caso.trechos)
            EXPECT_TRUE(m.contains(t)) << t.toStdString();
        EXPECT_TRUE(m.contains(u'\r')) << "o que está errado, e numa linha própria o que fazer";
        EXPECT_FALSE(m.contains(kIngles));
    }
}

// The real failures, tried through libpq and through the connection the
// station opens: the box's cause, and the server's words in the log only.
TEST(CausaConexao, FalhasReaisDoServidor)
{
    PastaTeste pasta;
    struct TCaso {
        const char* nome;
        TConfiguracaoConexao cfg;
        TCausaConexao causa;
        const char* sqlstate;
        QByteArray pgoptions;
    };
    std::vector<TCaso> casos = {
        {"porta fechada", Configuracao(QStringLiteral("127.0.0.1"), 1, QStringLiteral("wms"), QStringLiteral("u")),
         TCausaConexao::SemResposta, "", {}},
        {"nome sem endereço",
         Configuracao(QStringLiteral("servidor-da-doca.invalid"), 5432, QStringLiteral("wms"), QStringLiteral("u")),
         TCausaConexao::ServidorDesconhecido, "", {}},
    };
    if (PostgresDisponivel()) {
        const TConfiguracaoConexao base = ConfiguracaoPgTeste(QStringLiteral("postgres"));
        TConfiguracaoConexao semBanco = base;
        semBanco.InitialCatalog = QStringLiteral("banco_que_nao_existe_%1").arg(QCoreApplication::applicationPid());
        TConfiguracaoConexao semUsuario = base;
        semUsuario.UserId = QStringLiteral("usuario_que_nao_existe");
        casos.push_back({"banco inexistente", semBanco, TCausaConexao::BancoInexistente, "3D000", {}});
        casos.push_back({"usuário inexistente", semUsuario, TCausaConexao::UsuarioRecusado, "28000", {}});
        casos.push_back({"idioma que o servidor não tem", base, TCausaConexao::ConfiguracaoRecusada, "22023",
                         "-c lc_messages=xx_YY.UTF-8"});
    }
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        TAmbiente pgoptions("PGOPTIONS", c.pgoptions);
        const TDiagnosticoConexao d = DiagnosticarConexaoPostgreSQL(c.cfg, 5);
        EXPECT_EQ(d.Causa, c.causa) << d.TextoServidor.toStdString();
        EXPECT_EQ(d.Sqlstate, QString::fromLatin1(c.sqlstate)) << d.TextoServidor.toStdString();

        TConexao conexao(QStringLiteral("causa"), c.cfg, false);
        try {
            conexao.Abrir();
            ADD_FAILURE() << "a conexão abriu";
        } catch (const EErroConexao& e) {
            EXPECT_EQ(e.Causa(), MensagemDaCausa(c.causa, c.cfg));
            EXPECT_FALSE(e.Causa().contains(kIngles)) << e.Causa().toStdString();
            EXPECT_TRUE(e.Detalhe().contains(QStringLiteral("Resposta do servidor: "))) << e.Detalhe().toStdString();
            if (*c.sqlstate) {
                EXPECT_TRUE(e.Detalhe().endsWith(QStringLiteral("(%1)").arg(QLatin1String(c.sqlstate))))
                    << e.Detalhe().toStdString();
            }
        }
    }
    // The server's words went to the log.
    QFile log(TLoggerSingleton::ObterInstancia().LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Resposta do servidor: "));
}
