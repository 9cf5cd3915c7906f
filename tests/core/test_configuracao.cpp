#include "core/uArquivoConexao.h"
#include "core/uErro.h"
#include "core/uIniFile.h"
#include "core/uLoggerSingleton.h"
#include "tests/support/uBancoTeste.h"

#include <QFile>
#include <QStringEncoder>

namespace {
QByteArray Utf16ComBom(const QString& s)
{
    return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE)(s);
}
}  // namespace

TEST(ArquivoConexao, LeMotorEDadosDeAcesso)
{
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        TMotor motor;
        QString dataSource;
        int porta;
        QString banco, usuario, senha;
    };
    const QString udl = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n");
    const std::vector<Caso> casos = {
        {"utf16 postgres", Utf16ComBom(udl + QStringLiteral("Provider=PostgreSQL;Password=s3;User ID=u1;Initial Catalog=db1;Data Source=srv,5433\r\n")),
         TMotor::PostgreSQL, QStringLiteral("srv"), 5433, QStringLiteral("db1"), QStringLiteral("u1"), QStringLiteral("s3")},
        {"senha entre aspas com ;", (udl + QStringLiteral("provider=postgresql;password=\"a;b\"\"c\";user id=u;initial catalog=x;data source=h:6000")).toUtf8(),
         TMotor::PostgreSQL, QStringLiteral("h"), 6000, QStringLiteral("x"), QStringLiteral("u"), QStringLiteral("a;b\"c")},
        {"local vira localhost", (udl + QStringLiteral("Provider=PostgreSQL;Initial Catalog=wms;Data Source=(local)")).toUtf8(),
         TMotor::PostgreSQL, QStringLiteral("localhost"), 0, QStringLiteral("wms"), QString(), QString()},
        {"sqlite relativo", (udl + QStringLiteral("Provider=SQLite;Data Source=dados/wms.db")).toUtf8(), TMotor::SQLite,
         QStringLiteral("/base/dados/wms.db"), 0, QString(), QString(), QString()},
        {"ipv6 e porta", (udl + QStringLiteral("Provider=PostgreSQL;Initial Catalog=w;Data Source=::1,5432")).toUtf8(),
         TMotor::PostgreSQL, QStringLiteral("::1"), 5432, QStringLiteral("w"), QString(), QString()},
        {"ipv6 entre colchetes", (udl + QStringLiteral("Provider=PostgreSQL;Initial Catalog=w;Data Source=[fe80::1]:5433")).toUtf8(),
         TMotor::PostgreSQL, QStringLiteral("fe80::1"), 5433, QStringLiteral("w"), QString(), QString()},
        {"ipv6 sem porta", (udl + QStringLiteral("Provider=PostgreSQL;Initial Catalog=w;Data Source=2001:db8::5")).toUtf8(),
         TMotor::PostgreSQL, QStringLiteral("2001:db8::5"), 0, QStringLiteral("w"), QString(), QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TConfiguracaoConexao cfg = TConfiguracaoConexao::LerTexto(TIniFile::DecodificarTexto(c.conteudo), QStringLiteral("/base"));
        EXPECT_EQ(cfg.Motor, c.motor);
        EXPECT_EQ(cfg.DataSource, c.dataSource);
        EXPECT_EQ(cfg.Porta, c.porta);
        EXPECT_EQ(cfg.InitialCatalog, c.banco);
        EXPECT_EQ(cfg.UserId, c.usuario);
        EXPECT_EQ(cfg.Password, c.senha);
    }
}

TEST(ArquivoConexao, ArquivoInutilizavelEhFalhaDeConexao)
{
    PastaTeste pasta;
    const std::vector<std::pair<const char*, QByteArray>> casos = {
        {"provedor do servidor antigo", "[oledb]\r\nProvider=SQLOLEDB.1;Password=x;User ID=sa;Initial Catalog=db;Data Source=(local)\r\n"},
        {"vazio", ""},
        {"sem secao", "Provider=SQLite;Data Source=x.db\r\n"},
        {"lixo", QByteArray("\xFF\x00\x13\x37garbage\x01", 12)},
        {"truncado", "[oledb]\r\nProvider=Postg"},
        {"porta invalida", "[oledb]\r\nProvider=PostgreSQL;Initial Catalog=db;Data Source=h,99999\r\n"},
    };
    for (const auto& [nome, conteudo] : casos) {
        SCOPED_TRACE(nome);
        pasta.Escrever(QStringLiteral("cntPrincipal.udl"), conteudo);
        try {
            TConfiguracaoConexao::LerArquivo(pasta.Arquivo(QStringLiteral("cntPrincipal.udl")));
            ADD_FAILURE() << "aceitou um arquivo inutilizável";
        } catch (const EErro& e) {
            EXPECT_EQ(e.Mensagem(), QStringLiteral("Não foi possível conectar o Banco de Dados"));
        }
    }
    EXPECT_THROW(TConfiguracaoConexao::LerArquivo(pasta.Arquivo(QStringLiteral("naoexiste.udl"))), EErro);
}

TEST(ArquivoIni, LeSemDiferencaDeCaixaEComPadroes)
{
    PastaTeste pasta;
    pasta.Escrever(QStringLiteral("Z7UZU.ini"), "; station\r\n[estacao]\r\nIMPRESSORA = 2 \r\nPorta=COM3\r\nColIni1=abc\r\n[ETQZEBRA]\r\nColIni2=-5\r\n");
    TIniFile ini(pasta.Arquivo(QStringLiteral("Z7UZU.ini")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ESTACAO"), QStringLiteral("Impressora"), 0), 2);
    EXPECT_EQ(ini.ReadString(QStringLiteral("ESTACAO"), QStringLiteral("porta"), QStringLiteral("LPT1")), QStringLiteral("COM3"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ESTACAO"), QStringLiteral("ColIni1"), 7), 7) << "texto não numérico dá o padrão";
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("EtqZebra"), QStringLiteral("COLINI2"), 0), -5);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("EtqZebra"), QStringLiteral("ColIni3"), 0), 0);

    TIniFile ausente(pasta.Arquivo(QStringLiteral("nada.ini")));
    EXPECT_EQ(ausente.ReadString(QStringLiteral("ESTACAO"), QStringLiteral("Porta"), QStringLiteral("LPT1")), QStringLiteral("LPT1"));
}

TEST(ArquivoIni, GravarMantemOutrasSecoesEChaves)
{
    PastaTeste pasta;
    pasta.Escrever(QStringLiteral("Z7UZU.ini"), "[Log]\r\nLevel=DEBUG\r\n; comentário\r\n[ESTACAO]\r\nImpressora=0\r\nOutra=1\r\n[Extra]\r\nx=y\r\n");
    {
        TIniFile ini(pasta.Arquivo(QStringLiteral("Z7UZU.ini")));
        ini.WriteInteger(QStringLiteral("estacao"), QStringLiteral("IMPRESSORA"), 1);
        ini.WriteString(QStringLiteral("ESTACAO"), QStringLiteral("Porta"), QStringLiteral("LPT2"));
        ini.WriteString(QStringLiteral("Nova"), QStringLiteral("k"), QStringLiteral("v"));
        ini.UpdateFile();
    }
    TIniFile relido(pasta.Arquivo(QStringLiteral("Z7UZU.ini")));
    EXPECT_EQ(relido.ReadString(QStringLiteral("Log"), QStringLiteral("Level"), QString()), QStringLiteral("DEBUG"));
    EXPECT_EQ(relido.ReadInteger(QStringLiteral("ESTACAO"), QStringLiteral("Impressora"), 0), 1);
    EXPECT_EQ(relido.ReadString(QStringLiteral("ESTACAO"), QStringLiteral("Porta"), QString()), QStringLiteral("LPT2"));
    EXPECT_EQ(relido.ReadString(QStringLiteral("ESTACAO"), QStringLiteral("Outra"), QString()), QStringLiteral("1"));
    EXPECT_EQ(relido.ReadString(QStringLiteral("Extra"), QStringLiteral("x"), QString()), QStringLiteral("y"));
    EXPECT_EQ(relido.ReadString(QStringLiteral("Nova"), QStringLiteral("k"), QString()), QStringLiteral("v"));
    QFile f(pasta.Arquivo(QStringLiteral("Z7UZU.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("; comentário")) << "comentários ficam";
    EXPECT_TRUE(bytes.contains("Porta=LPT2\r\n[Extra]") || bytes.contains("Porta=LPT2\r\n\r\n[Extra]"))
        << "a chave nova entra na sua seção: " << bytes.constData();
}

// A connection file the program cannot use shows the operator only the
// connection message; the log says which key of the file is wrong.
TEST(ArquivoConexao, ArquivoMalFormadoRegistraAChaveErradaNoLog)
{
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        QString trecho;
    };
    const Caso casos[] = {
        {"porta", "[oledb]\r\nProvider=PostgreSQL;Initial Catalog=wms;Data Source=srv,54x\r\n", QStringLiteral("porta de Data Source")},
        {"banco", "[oledb]\r\nProvider=PostgreSQL;Data Source=srv\r\n", QStringLiteral("Initial Catalog")},
        {"arquivo sqlite", "[oledb]\r\nProvider=SQLite;Data Source=\r\n", QStringLiteral("Data Source")},
        {"provedor", "[oledb]\r\nProvider=MSDASQL;Data Source=x\r\n", QStringLiteral("Provider \"MSDASQL\"")},
        {"sem linha", "[outra]\r\nProvider=SQLite;Data Source=x.db\r\n", QStringLiteral("[oledb]")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTeste pasta;
        pasta.Escrever(QStringLiteral("cntPrincipal.udl"), c.conteudo);
        try {
            TConfiguracaoConexao::LerArquivo(pasta.Arquivo(QStringLiteral("cntPrincipal.udl")));
            ADD_FAILURE() << "aceitou";
        } catch (const EErroConexao& e) {
            EXPECT_EQ(e.Mensagem(), QStringLiteral("Não foi possível conectar o Banco de Dados"));
            EXPECT_TRUE(e.Detalhe().contains(c.trecho)) << e.Detalhe().toStdString();
        }
        QFile log(TLoggerSingleton::ObterInstancia().LogFilePath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString texto = QString::fromLatin1(log.readAll());
        EXPECT_TRUE(texto.contains(QStringLiteral("cntPrincipal.udl")) && texto.contains(c.trecho)) << texto.toStdString();
    }
}
