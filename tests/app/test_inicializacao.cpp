#include "app/uInicializacao.h"
#include "core/platform/uRelogio.h"
#include "core/uCriadorBanco.h"
#include "core/uDmPrincipal.h"
#include "core/uLoggerSingleton.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QWidget>

TEST(Inicializacao, FalhaDeConexaoMostraACaixaEEncerraSemMexerNoRelogio)
{
    const std::vector<std::pair<const char*, QByteArray>> casos = {
        {"servidor inalcançável", "[oledb]\r\nProvider=PostgreSQL;User ID=x;Initial Catalog=db;Data Source=127.0.0.1,1\r\n"},
        {"arquivo de banco ausente", "[oledb]\r\nProvider=SQLite;Data Source=naoexiste.db\r\n"},
        {"provedor do servidor antigo", "[oledb]\r\nProvider=SQLOLEDB.1;Password=x;User ID=sa;Initial Catalog=db;Data Source=(local)\r\n"},
    };
    for (const auto& [nome, udl] : casos) {
        SCOPED_TRACE(nome);
        PastaTeste pasta;
        pasta.Escrever(QStringLiteral("cntPrincipal.udl"), udl);
        TRelogio::DefinirFonte([] { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); });
        RoteiroMensagens msg;
        const int codigo = TInicializacao::Executar(*qApp);
        EXPECT_NE(codigo, 0);
        ASSERT_EQ(msg->Caixas.size(), 1);
        EXPECT_EQ(msg->Caixas[0].texto, QStringLiteral("Erro de conexão com Banco de Dados."));
        EXPECT_EQ(msg->Caixas[0].titulo, QStringLiteral("Erro"));
        EXPECT_EQ(TRelogio::DeslocamentoMs(), 0) << "sem banco, o relógio do programa fica como está";
        EXPECT_FALSE(TdmPrincipal::Existe());
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                    std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                                 [](QWidget* w) { return w->isVisible(); }))
            << "nenhuma janela é criada";
        TRelogio::Reiniciar();
    }
}

namespace {
QByteArray Conteudo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// A database the program must not use ends the start-up with a box that says
// why, instead of a program that fails at every action; nothing is written.
TEST(Inicializacao, BancoQueOProgramaNaoPodeUsarMostraOMotivoENadaGrava)
{
    struct Caso {
        const char* nome;
        QByteArray conteudo;  // empty: a database of the program of a newer schema version
        QString trecho;
    };
    const Caso casos[] = {
        {"arquivo vazio", QByteArray("", 0), QStringLiteral("está vazio")},
        {"não é banco", QByteArray("planilha;de;outro;programa\n"), QStringLiteral("não é um Banco de Dados SQLite")},
        {"versão mais nova", QByteArray(), QStringLiteral("mais nova que a deste programa")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTeste pasta;
        pasta.Escrever(QStringLiteral("cntPrincipal.udl"), "[oledb]\r\nProvider=SQLite;Data Source=wms.db\r\n");
        const QString arquivo = pasta.Arquivo(QStringLiteral("wms.db"));
        if (c.conteudo.isNull()) {
            TConfiguracaoConexao cfg;
            cfg.DataSource = arquivo;
            TConexao criar(QStringLiteral("criar_futuro"), cfg, false);
            criar.PermitirCriarArquivo(true);
            criar.Abrir();
            TCriadorBanco::Criar(criar, false);
            criar.Executar(QStringLiteral("INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao) "
                                          "VALUES (:v, CURRENT_TIMESTAMP, 'futura')"),
                           {{QStringLiteral("v"), TCriadorBanco::VersaoAtual() + 1}});
            criar.ExecutarScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        } else {
            pasta.Escrever(QStringLiteral("wms.db"), c.conteudo);
        }
        const QByteArray antes = Conteudo(arquivo);
        RoteiroMensagens msg;
        EXPECT_EQ(TInicializacao::AbrirBanco(), nullptr);
        ASSERT_EQ(msg->Caixas.size(), 1);
        EXPECT_TRUE(msg->Caixas[0].texto.contains(c.trecho)) << msg->Caixas[0].texto.toStdString();
        EXPECT_EQ(msg->Caixas[0].titulo, QStringLiteral("Erro"));
        EXPECT_EQ(Conteudo(arquivo), antes) << "o arquivo fica como estava";
        EXPECT_FALSE(TdmPrincipal::Existe());
    }
}

// A database made before the character type was checked (LC_CTYPE C) still
// opens, with a warning on screen and in the log.
TEST(Inicializacao, BancoComTipoDeCaractereCAbreComAviso)
{
    if (!PostgresDisponivel())
        GTEST_SKIP() << "sem servidor PostgreSQL de teste (WMS_TEST_PG_HOST)";
    const QString nome = QStringLiteral("wms_ini_ctype_%1").arg(QCoreApplication::applicationPid());
    TConexao admin(QStringLiteral("admin_ini"), ConfiguracaoPgTeste(QStringLiteral("postgres")), false);
    admin.Abrir();
    admin.ExecutarScript(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 TEMPLATE template0 "
                                        "ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(nome));
    const TConfiguracaoConexao cfg = ConfiguracaoPgTeste(nome);
    {
        TConexao c(QStringLiteral("ini_ctype_c"), cfg, false);
        c.Abrir();
        TCriadorBanco::Criar(c, true);
    }
    {
        PastaTeste pasta;
        pasta.Escrever(QStringLiteral("cntPrincipal.udl"),
                       QStringLiteral("[oledb]\r\nProvider=PostgreSQL;User ID=%1;Initial Catalog=%2;Data Source=%3,%4\r\n")
                           .arg(cfg.UserId, nome, cfg.DataSource)
                           .arg(cfg.Porta)
                           .toUtf8());
        RoteiroMensagens msg;
        auto dm = TInicializacao::AbrirBanco();
        EXPECT_NE(dm, nullptr);
        ASSERT_EQ(msg->Caixas.size(), 1);
        EXPECT_EQ(msg->Caixas[0].icone, TMensagens::TIcone::Aviso);
        EXPECT_TRUE(msg->Caixas[0].texto.contains(QStringLiteral("LC_CTYPE"))) << msg->Caixas[0].texto.toStdString();
        EXPECT_TRUE(QString::fromLatin1(Conteudo(TLoggerSingleton::ObterInstancia().LogFilePath()))
                        .contains(QStringLiteral("LC_CTYPE")));
    }
    admin.ExecutarScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
}

// A log file that cannot be written is told once, from the message loop.
TEST(Inicializacao, LogQueNaoPodeSerGravadoEhAvisadoUmaVez)
{
    PastaTeste pasta;
    pasta.Escrever(QStringLiteral("Log"), "um arquivo onde devia estar a pasta");
    RoteiroMensagens msg;
    TInicializacao::InstalarAvisoDoLog();
    TLoggerSingleton::ObterInstancia().RegistrarLog(QStringLiteral("primeira"), llError);
    TLoggerSingleton::ObterInstancia().RegistrarLog(QStringLiteral("segunda"), llError);
    EXPECT_TRUE(msg->Caixas.isEmpty()) << "nunca de dentro da gravação";
    QCoreApplication::processEvents();
    ASSERT_EQ(msg->Caixas.size(), 1);
    EXPECT_EQ(msg->Caixas[0].icone, TMensagens::TIcone::Aviso);
    EXPECT_TRUE(msg->Caixas[0].texto.startsWith(QStringLiteral("Não foi possível gravar o arquivo de log")))
        << msg->Caixas[0].texto.toStdString();
    TLoggerSingleton::DefinirAvisoFalha(nullptr);
}
