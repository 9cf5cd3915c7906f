#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "tests/support/uBancoTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <unistd.h>

// The station's database file is known by what it is: a file that has lost
// its name under a running station takes nothing more, and a file reached
// by two names is opened by neither.
class ArquivoDoBancoTeste : public BancoTeste {
protected:
    static QString Log()
    {
        QFile f(TLoggerSingleton::ObterInstancia().LogFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    static int Linhas(TConexao& c, const QString& nome)
    {
        return c.Escalar(QStringLiteral("SELECT COUNT(*) FROM tbFornecedor WHERE nmFornecedor = :pNome"),
                         {{QStringLiteral("pNome"), nome}})
            .toInt();
    }
    static void Inserir(TConexao& c, const QString& nome, int primeiro, int quantos)
    {
        c.IniciarTransacao();
        for (int i = 0; i < quantos; ++i)
            c.Executar(QStringLiteral("INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) "
                                      "VALUES (:pCodigo, :pNome, 1)"),
                       {{QStringLiteral("pCodigo"), primeiro + i}, {QStringLiteral("pNome"), nome}});
        c.Confirmar();
    }
};

// The folder removed, the file removed, or another file put in its place
// while the station runs: SQLite goes on writing to the file it holds open,
// which no other station sees and which vanishes when the station closes.
// Every commit is refused, in words that say why, with a line in the log;
// nothing is said to be stored, and the file now at the path is untouched.
TEST_P(ArquivoDoBancoTeste, GravacaoNumArquivoQuePerdeuONomeEhRecusada)
{
    const QString dados = Pasta() + QStringLiteral("/dados");
    const QString real = dados + QStringLiteral("/wms.db");
    const struct {
        const char* Nome;
        std::function<void()> Perder;
        bool FicaUmArquivo;  // another database is at the path afterwards
    } casos[] = {
        {"pasta removida", [&] { ASSERT_TRUE(QDir(dados).removeRecursively()); }, false},
        {"arquivo removido",
         [&] {
             for (const char* sufixo : {"", "-wal", "-shm"})
                 ASSERT_TRUE(QFile::remove(real + QLatin1String(sufixo)));
         },
         false},
        {"outro arquivo posto no lugar",
         [&] {
             const QString copia = Pasta() + QStringLiteral("/copia.db");
             QFile::remove(copia);
             Cnt().Executar(QStringLiteral("VACUUM INTO :pArquivo"), {{QStringLiteral("pArquivo"), copia}});
             ASSERT_EQ(::rename(QFile::encodeName(copia).constData(), QFile::encodeName(real).constData()), 0);
         },
         true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        ASSERT_TRUE(QDir().mkpath(dados));
        QFile::remove(real);
        Cnt().Executar(QStringLiteral("VACUUM INTO :pArquivo"), {{QStringLiteral("pArquivo"), real}});
        TConfiguracaoConexao cfg = Configuracao();
        cfg.DataSource = real;
        TConexao estacao(QStringLiteral("estacao_sem_arquivo"), cfg, false);
        estacao.Abrir();
        Inserir(estacao, QStringLiteral("Antes"), 7000, 3);
        caso.Perder();

        const QString logAntes = Log();
        const std::function<void()> gravacoes[] = {
            [&] { Inserir(estacao, QStringLiteral("Depois"), 7100, 3); },
            [&] { estacao.Executar(QStringLiteral("UPDATE tbFornecedor SET ValidadeMinima = 9")); },
        };
        for (const auto& gravar : gravacoes) {
            QString recusa;
            try {
                gravar();
            } catch (const EErro& e) {
                recusa = e.Mensagem();
            }
            EXPECT_TRUE(recusa.contains(QStringLiteral("foi removido ou substituído"))) << recusa.toStdString();
            EXPECT_TRUE(recusa.contains(QStringLiteral("a operação não foi gravada"))) << recusa.toStdString();
            EXPECT_FALSE(estacao.EmTransacao());
        }
        EXPECT_TRUE(Log().mid(logAntes.size()).contains(QStringLiteral("foi removido ou substituído")));
        // What it read before is what it still reads: nothing of the refused writes.
        EXPECT_EQ(Linhas(estacao, QStringLiteral("Depois")), 0);
        estacao.Fechar();
        if (caso.FicaUmArquivo) {
            TConexao depois(QStringLiteral("arquivo_no_lugar"), cfg, false);
            depois.Abrir();
            EXPECT_EQ(Linhas(depois, QStringLiteral("Antes")), 0);
            EXPECT_EQ(Linhas(depois, QStringLiteral("Depois")), 0);
        } else {
            EXPECT_FALSE(QFileInfo::exists(real));
        }
        QDir(dados).removeRecursively();
    }
}

// Two stations on a file that another file replaces under its name, one of
// them holding the write lock: the other closes at once (not after the busy
// limit, 15 s) and says in the log that it left the write-ahead log for the
// station still on the file, which empties it as it closes. Nothing of the
// replaced file's log reaches the file now at the name.
TEST_P(ArquivoDoBancoTeste, FecharNumArquivoQuePerdeuONomeNaoEsperaPelaTravaDeOutraEstacao)
{
    const QString real = Pasta() + QStringLiteral("/substituido.db");
    Cnt().Executar(QStringLiteral("VACUUM INTO :pArquivo"), {{QStringLiteral("pArquivo"), real}});
    TConfiguracaoConexao cfg = Configuracao();
    cfg.DataSource = real;
    TConexao estacao(QStringLiteral("estacao_fechando"), cfg, false);
    estacao.Abrir();
    Inserir(estacao, QStringLiteral("Antes"), 7000, 3);
    TConexao outra(QStringLiteral("outra_estacao"), cfg, false);
    outra.Abrir();
    outra.IniciarTransacao();
    outra.Executar(QStringLiteral("UPDATE tbFornecedor SET ValidadeMinima = ValidadeMinima"));

    const QString copia = Pasta() + QStringLiteral("/copia.db");
    Cnt().Executar(QStringLiteral("VACUUM INTO :pArquivo"), {{QStringLiteral("pArquivo"), copia}});
    ASSERT_EQ(::rename(QFile::encodeName(copia).constData(), QFile::encodeName(real).constData()), 0);

    const QString logAntes = Log();
    QElapsedTimer relogio;
    relogio.start();
    estacao.Fechar();
    EXPECT_LT(relogio.elapsed(), 5000) << "a estação fechou sem esperar pela outra";
    const QString log = Log().mid(logAntes.size());
    EXPECT_TRUE(log.contains(QStringLiteral("não foi esvaziado ao fechar"))) << log.toStdString();

    outra.Desfazer();
    outra.Fechar();
    TConexao depois(QStringLiteral("arquivo_no_lugar"), cfg, false);
    depois.Abrir();
    EXPECT_EQ(Linhas(depois, QStringLiteral("Antes")), 0);
    EXPECT_EQ(depois.Escalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// Two stations opening one file by two names (a hard link) would each keep
// a write-ahead log of its own beside its name, and one station's committed
// rows would be lost when the other's log is copied over them. The station
// that opens the file by its second name is refused, saying why; every row
// the first station committed is still there.
TEST_P(ArquivoDoBancoTeste, DuasEstacoesPorDoisNomesDoArquivo)
{
    const QString db = Configuracao().DataSource;
    Cnt().ExecutarScript(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    Inserir(Cnt(), QStringLiteral("Linha desta estação"), 7000, 200);
    const QString segundo = Pasta() + QStringLiteral("/segundo-nome.db");
    ASSERT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(segundo).constData()), 0);

    auto outra = IniciarEstacao(QStringLiteral("EstacaoPorOutroNome.GravaPeloNomeDado"), {segundo});
    ASSERT_TRUE(outra->waitForFinished(120000));
    const QString resultado = EstacaoTeste::ResultadoDe(*outra);
    Inserir(Cnt(), QStringLiteral("Linha desta estação"), 7200, 10);

    ASSERT_EQ(::unlink(QFile::encodeName(segundo).constData()), 0);
    auto contar = OutraConexao();
    EXPECT_EQ(Linhas(*contar, QStringLiteral("Linha desta estação")), 210);
    EXPECT_EQ(Linhas(*contar, QStringLiteral("Linha da outra estação")), resultado == QLatin1String("gravou") ? 200 : 0);
    EXPECT_TRUE(resultado.startsWith(QStringLiteral("recusado|"))) << resultado.toStdString();
    EXPECT_TRUE(resultado.contains(QStringLiteral("mais de um nome"))) << resultado.toStdString();
    EXPECT_TRUE(resultado.contains(QStringLiteral("Data Source"))) << "diz o que fazer: " << resultado.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SQLite, ArquivoDoBancoTeste, ::testing::Values(TMotor::SQLite), NomeMotor);

// The other station: opens the database by the name it was given and
// commits 200 rows.
class EstacaoPorOutroNome : public EstacaoTeste {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("WMS_ESTACAO_MOTOR"))
            GTEST_SKIP() << "roda só como o processo de outra estação";
    }
};

TEST_F(EstacaoPorOutroNome, GravaPeloNomeDado)
{
    TConfiguracaoConexao cfg;
    cfg.Motor = TMotor::SQLite;
    cfg.DataSource = Argumentos().value(0);
    try {
        TConexao estacao(QStringLiteral("estacao_por_outro_nome"), cfg, false);
        estacao.Abrir();
        estacao.IniciarTransacao();
        for (int i = 0; i < 200; ++i)
            estacao.Executar(QStringLiteral("INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) "
                                            "VALUES (:pCodigo, 'Linha da outra estação', 1)"),
                             {{QStringLiteral("pCodigo"), 8000 + i}});
        estacao.Confirmar();
        estacao.Fechar();
        Resultado(QStringLiteral("gravou"));
    } catch (const EErro& e) {
        Resultado(QStringLiteral("recusado|") + e.Mensagem());
    }
}
