/*
 * Tests program start-up. Executar gets connection files that cannot work, and AbrirBanco gets a
 * database the program refuses and one with LC_CTYPE C that opens with a warning. A final test
 * checks that a log which cannot be written produces a single warning. Each test writes
 * cntPrincipal.udl into a PastaTeste and records the boxes through RoteiroMensagens. The tests
 * then check the box text, title and icon, along with side effects: the program clock offset,
 * TdmPrincipal::Existe and visible windows.
 */
#include "app/uInicializacao.h"
#include "core/platform/uRelogio.h"
#include "core/uDmPrincipal.h"
#include "core/uLoggerSingleton.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QWidget>

// The box says why: the wrong key of the connection file, or the cause of
// the server's refusal in Portuguese (its own words only in the log), and the
// keys of the file the program did not use.
TEST(Inicializacao, FalhaDeConexaoMostraACaixaEEncerraSemMexerNoRelogio)
{
    // Each case pairs the contents of a connection file with fragments the error box must contain.
    // Data Source takes "host,port", so "::1,1" must split into host ::1 and port 1. The
    // misspelled keys are expected as "Pasword, UserID", which is not the order they appear in the
    // file.
    const struct {
        const char* nome;
        QByteArray udl;
        QStringList trechos;
    } casos[] = {
        {"servidor inalcançável", "[oledb]\r\nProvider=PostgreSQL;User ID=x;Initial Catalog=db;Data Source=127.0.0.1,1\r\n",
         {QStringLiteral("\r\rO servidor 127.0.0.1 não respondeu na porta 1.\rConfira se o servidor")}},
        {"arquivo de banco ausente", "[oledb]\r\nProvider=SQLite;Data Source=naoexiste.db\r\n",
         {QStringLiteral("naoexiste.db não encontrado")}},
        {"provedor do servidor antigo", "[oledb]\r\nProvider=SQLOLEDB.1;Password=x;User ID=sa;Initial Catalog=db;Data Source=(local)\r\n",
         {QStringLiteral("Provider \"SQLOLEDB.1\" não é aceito")}},
        {"chaves mal escritas",
         "[oledb]\r\nProvider=PostgreSQL;UserID=x;Pasword=y;Initial Catalog=db;Data Source=127.0.0.1,1\r\n",
         {QStringLiteral("Chaves do arquivo de conexão que o programa não usa: Pasword, UserID.")}},
        {"IPv6 com porta", "[oledb]\r\nProvider=PostgreSQL;User ID=x;Initial Catalog=db;Data Source=::1,1\r\n",
         {QStringLiteral("O servidor ::1 não respondeu na porta 1.")}},
    };
    for (const auto& [nome, udl, trechos] : casos) {
        SCOPED_TRACE(nome);
        PastaTeste pasta;
        pasta.Escrever(QStringLiteral("cntPrincipal.udl"), udl);
        // The clock source is pinned to a fixed moment, so any adjustment toward a server would
        // show up as a nonzero DeslocamentoMs.
        TRelogio::DefinirFonte([] { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); });
        RoteiroMensagens msg;
        const int codigo = TInicializacao::Executar(*qApp);
        EXPECT_NE(codigo, 0);
        ASSERT_EQ(msg->Caixas.size(), 1);
        EXPECT_TRUE(msg->Caixas[0].texto.startsWith(QStringLiteral("Erro de conexão com Banco de Dados.\r\r")))
            << msg->Caixas[0].texto.toStdString();
        for (const QString& t : trechos)
            EXPECT_TRUE(msg->Caixas[0].texto.contains(t)) << msg->Caixas[0].texto.toStdString();
        // The box must not carry the server's own reply text.
        EXPECT_FALSE(msg->Caixas[0].texto.contains(QStringLiteral("Resposta do servidor")))
            << "as palavras do servidor ficam no log";
        EXPECT_EQ(msg->Caixas[0].titulo, QStringLiteral("Erro"));
        EXPECT_EQ(TRelogio::DeslocamentoMs(), 0) << "sem banco, o relógio do programa fica como está";
        EXPECT_FALSE(TdmPrincipal::Existe());
        // Either there are no top-level widgets, or none of them is visible.
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                    std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                                 [](QWidget* w) { return w->isVisible(); }))
            << "nenhuma janela é criada";
        // The clock is reset at the end of each case so the next one starts from the same state.
        TRelogio::Reiniciar();
    }
}

// A database the program must not use ends the start-up with a box that
// gives the refusal's own text (the cases themselves: test_banco).
TEST(Inicializacao, BancoQueOProgramaNaoPodeUsarMostraOMotivo)
{
    PastaTeste pasta;
    pasta.Escrever(QStringLiteral("cntPrincipal.udl"), "[oledb]\r\nProvider=SQLite;Data Source=wms.db\r\n");
    // Plain text saved as wms.db is a file, but not an SQLite database.
    pasta.Escrever(QStringLiteral("wms.db"), "planilha;de;outro;programa\n");
    RoteiroMensagens msg;
    EXPECT_EQ(TInicializacao::AbrirBanco(), nullptr);
    ASSERT_EQ(msg->Caixas.size(), 1);
    EXPECT_TRUE(msg->Caixas[0].texto.contains(QStringLiteral("não é um Banco de Dados SQLite")))
        << msg->Caixas[0].texto.toStdString();
    EXPECT_EQ(msg->Caixas[0].titulo, QStringLiteral("Erro"));
    EXPECT_FALSE(TdmPrincipal::Existe());
}

// A database made before the character type was checked (LC_CTYPE C) still
// opens, with a warning on screen and in the log.
TEST(Inicializacao, BancoComTipoDeCaractereCAbreComAviso)
{
    if (!PostgresDisponivel())
        GTEST_SKIP() << "sem servidor PostgreSQL de teste (WMS_TEST_PG_HOST)";
    // The process id in the name keeps concurrent runs from sharing a database.
    const QString nome = QStringLiteral("wms_ini_ctype_%1").arg(QCoreApplication::applicationPid());
    const TConfiguracaoConexao cfg =
        CriarBancoPgTeste(nome, QStringLiteral("ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'"), true);
    {
        PastaTeste pasta;
        pasta.Escrever(QStringLiteral("cntPrincipal.udl"), (QStringLiteral("[oledb]\r\n") + InitPgTeste(cfg)).toUtf8());
        RoteiroMensagens msg;
        // AbrirBanco still returns a module for this database; the only sign of the problem is the
        // warning box.
        auto dm = TInicializacao::AbrirBanco();
        EXPECT_NE(dm, nullptr);
        ASSERT_EQ(msg->Caixas.size(), 1);
        EXPECT_EQ(msg->Caixas[0].icone, TMensagens::TIcone::Aviso);
        EXPECT_TRUE(msg->Caixas[0].texto.contains(QStringLiteral("LC_CTYPE"))) << msg->Caixas[0].texto.toStdString();
        QFile log(TLoggerSingleton::ObterInstancia().LogFilePath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains("LC_CTYPE"));
    }
    // The database is deleted only after the block has ended, once dm and the test folder have
    // been destroyed.
    ApagarBancoPgTeste(nome);
}

// A log file that cannot be written is told once, from the message loop.
TEST(Inicializacao, LogQueNaoPodeSerGravadoEhAvisadoUmaVez)
{
    PastaTeste pasta;
    // A file named Log sits where the log folder should be, so every log write fails.
    pasta.Escrever(QStringLiteral("Log"), "um arquivo onde devia estar a pasta");
    RoteiroMensagens msg;
    TInicializacao::InstalarAvisoDoLog();
    TLoggerSingleton::ObterInstancia().RegistrarLog(QStringLiteral("primeira"), llError);
    TLoggerSingleton::ObterInstancia().RegistrarLog(QStringLiteral("segunda"), llError);
    // Both failures happened during the writes themselves, yet no box appears until queued events
    // are processed.
    EXPECT_TRUE(msg->Caixas.isEmpty()) << "nunca de dentro da gravação";
    QCoreApplication::processEvents();
    ASSERT_EQ(msg->Caixas.size(), 1);
    EXPECT_EQ(msg->Caixas[0].icone, TMensagens::TIcone::Aviso);
    EXPECT_TRUE(msg->Caixas[0].texto.startsWith(QStringLiteral("Não foi possível gravar o arquivo de log")))
        << msg->Caixas[0].texto.toStdString();
    // The logger's failure warning is set back to nullptr so that later tests do not inherit it.
    TLoggerSingleton::DefinirAvisoFalha(nullptr);
}
