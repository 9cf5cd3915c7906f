#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uTPadrao.h"
#include "tests/support/uBancoTeste.h"

#include <QDir>
#include <QFile>
#include <future>
#include <thread>

// What the engine says when it refuses a statement never reaches the
// operator: he reads the operation's words, the log keeps the engine's.
class ErrosBancoTeste : public BancoTeste {
protected:
    QString Log() const
    {
        QFile f(TLoggerSingleton::ObterInstancia().LogFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

TEST_P(ErrosBancoTeste, RecusaDoMotorMostraAMensagemDaOperacaoEGuardaOTextoNoLog)
{
    struct Caso {
        const char* nome;
        QString sql;
        TParams params;
        QString trechoDoMotorSQLite;
        QString trechoDoMotorPg;
    };
    const std::vector<Caso> casos = {
        {"chave repetida",
         QStringLiteral("INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro) "
                        "SELECT cdParametro, nmParametro, vlParametro FROM tbParametro"),
         {},
         QStringLiteral("UNIQUE constraint failed"),
         QStringLiteral("duplicate key value violates unique constraint")},
        {"tabela inexistente", QStringLiteral("SELECT * FROM tbNaoExiste WHERE x = :pX"), {{QStringLiteral("pX"), 1}},
         QStringLiteral("no such table"), QStringLiteral("does not exist")},
        {"valor fora do tipo", QStringLiteral("UPDATE tbParametro SET cdParametro = CAST(:pX AS INTEGER) WHERE 1 = 0"),
         {{QStringLiteral("pX"), QStringLiteral("abc")}}, QString(), QStringLiteral("invalid input syntax")},
    };
    const TPadrao entrada(QStringLiteral("TEntrada"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString trecho = EhSQLite() ? c.trechoDoMotorSQLite : c.trechoDoMotorPg;
        if (trecho.isEmpty())
            continue;  // SQLite takes the value as it is
        try {
            Cnt().Executar(c.sql, c.params);
            ADD_FAILURE() << "o comando devia falhar";
        } catch (const EErroBanco& e) {
            EXPECT_EQ(e.Tipo(), EErroBanco::TTipo::Falha);
            EXPECT_EQ(e.Mensagem(), EErroBanco::MensagemFalha());
            EXPECT_TRUE(e.Detalhe().contains(trecho, Qt::CaseInsensitive)) << e.Detalhe().toStdString();
            // The business class passes it on with its name, never with the engine's words.
            try {
                entrada.GerarErro(e);
            } catch (const EErro& repassado) {
                EXPECT_EQ(repassado.Mensagem(), QStringLiteral("[TEntrada] ") + EErroBanco::MensagemFalha());
            }
        }
        EXPECT_TRUE(Log().contains(trecho, Qt::CaseInsensitive)) << "o texto do motor vai ao log";
    }
}

// The message says the detail went to the log only when it did.
TEST_P(ErrosBancoTeste, MensagemSoDizQueRegistrouNoLogQuandoRegistrou)
{
    const QString log = TLoggerSingleton::ObterInstancia().LogFilePath();
    const struct {
        const char* nome;
        bool logGravavel;
        QString mensagem;
    } casos[] = {
        {"log gravável", true, EErroBanco::MensagemFalha()},
        {"log impossível de gravar", false,
         QStringLiteral("Não foi possível concluir a operação no Banco de Dados. O detalhe do erro não pôde ser "
                        "registrado no log.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.logGravavel) {
            // A folder where the log file should be: no entry can be written.
            QFile::remove(log);
            ASSERT_TRUE(QDir().mkpath(log));
        }
        try {
            Cnt().Executar(QStringLiteral("SELECT * FROM tbNaoExiste"));
            ADD_FAILURE() << "o comando devia falhar";
        } catch (const EErroBanco& e) {
            EXPECT_EQ(e.Mensagem(), c.mensagem);
        }
    }
    QDir().rmdir(log);
}

TEST_P(ErrosBancoTeste, TravaDeOutraEstacaoAlemDoLimiteDizQueOBancoEstaOcupado)
{
    // Another station holds the parameter row (on SQLite: the write lock).
    auto outra = OutraConexao();
    outra->IniciarTransacao();
    outra->Executar(QStringLiteral("UPDATE tbParametro SET vlParametro = vlParametro WHERE cdParametro = "
                                   "(SELECT MIN(cdParametro) FROM tbParametro)"));

    Cnt().DefinirTempoEspera(300);
    const QString escrita = QStringLiteral("UPDATE tbParametro SET vlParametro = vlParametro WHERE cdParametro = "
                                           "(SELECT MIN(cdParametro) FROM tbParametro)");
    auto esperarOcupado = [&](const std::function<void()>& acao) {
        try {
            acao();
            ADD_FAILURE() << "devia esperar a outra estação e desistir";
        } catch (const EErroBanco& e) {
            EXPECT_EQ(e.Tipo(), EErroBanco::TTipo::Ocupado) << e.Detalhe().toStdString();
            EXPECT_EQ(e.Mensagem(), EErroBanco::MensagemOcupado());
            EXPECT_FALSE(e.Mensagem().contains(QStringLiteral("locked"), Qt::CaseInsensitive));
        }
    };
    if (EhSQLite()) {
        esperarOcupado([&] { Cnt().IniciarTransacao(); });
        EXPECT_FALSE(Cnt().EmTransacao());
    }
    esperarOcupado([&] { Cnt().Executar(escrita); });
    if (Cnt().EmTransacao())
        Cnt().Desfazer();

    outra->Desfazer();
    EXPECT_EQ(Cnt().Executar(escrita), 1) << "liberada a trava, a escrita passa";
}

TEST_P(ErrosBancoTeste, QuemEsperaATravaEntraQuandoAOutraEstacaoTermina)
{
    // The other station runs on its own thread with its own connection: it
    // takes the lock, reports it, and ends its transaction a moment later,
    // while this station is already waiting inside its limit.
    std::promise<void> travou;
    std::promise<void> pode;
    const TConfiguracaoConexao cfg = Configuracao();
    std::thread outraEstacao([&] {
        TConexao outra(QStringLiteral("estacao_b"), cfg, false);
        outra.Abrir();
        outra.IniciarTransacao();
        outra.Executar(QStringLiteral("UPDATE tbParametro SET vlParametro = vlParametro WHERE cdParametro = "
                                      "(SELECT MIN(cdParametro) FROM tbParametro)"));
        travou.set_value();
        pode.get_future().wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        outra.Confirmar();
    });
    travou.get_future().wait();
    pode.set_value();
    try {
        Cnt().IniciarTransacao();
        EXPECT_EQ(Cnt().Executar(QStringLiteral("UPDATE tbParametro SET vlParametro = vlParametro WHERE cdParametro = "
                                                "(SELECT MIN(cdParametro) FROM tbParametro)")),
                  1);
        Cnt().Confirmar();
    } catch (const EErro& e) {
        ADD_FAILURE() << e.what();
    }
    outraEstacao.join();
}

INSTANCIAR_NOS_MOTORES(ErrosBancoTeste);
