#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uTPadrao.h"
#include "tests/support/uBloqueios.h"
#include "tests/support/uBancoTeste.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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

// The server restarted, or the station's session was ended from outside: the
// statement that meets it and every later one say that the connection was
// lost and the program must be started again, never the driver's words, and
// the connection is not opened again behind the operator's back. What an
// open transaction wrote is gone with the session, and the message says so;
// a commit that met the loss cannot know whether it was stored.
TEST_P(ErrosBancoTeste, SessaoPerdidaDizQueOProgramaPrecisaSerIniciadoDeNovo)
{
    if (EhSQLite())
        GTEST_SKIP() << "um arquivo não tem sessão no servidor";
    using TMomento = EConexaoPerdida::TMomento;
    const auto inserir = [](TConexao& c, const QString& nome) {
        c.Executar(QStringLiteral("INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro) "
                                  "SELECT MAX(cdParametro) + 1, :pNome, 'x' FROM tbParametro"),
                   {{QStringLiteral("pNome"), nome}});
    };
    const QString linhaTravada = QStringLiteral("UPDATE tbParametro SET vlParametro = vlParametro WHERE cdParametro = "
                                                "(SELECT MIN(cdParametro) FROM tbParametro)");
    struct Caso {
        const char* nome;
        TMomento momento;
        // Runs the operation on the station's connection; `encerrar` ends the
        // station's session from another one at that point.
        std::function<void(TConexao&, const std::function<void()>& encerrar)> operacao;
    };
    const Caso casos[] = {
        {"consulta depois da queda", TMomento::Fora,
         [](TConexao& c, const auto& encerrar) {
             encerrar();
             c.Escalar(QStringLiteral("SELECT COUNT(*) FROM tbParametro"));
         }},
        {"gravação no meio da transação", TMomento::EmTransacao,
         [&](TConexao& c, const auto& encerrar) {
             c.IniciarTransacao();
             inserir(c, QStringLiteral("perdida-1"));
             encerrar();
             inserir(c, QStringLiteral("perdida-2"));
         }},
        {"confirmação", TMomento::AoConfirmar,
         [&](TConexao& c, const auto& encerrar) {
             c.IniciarTransacao();
             inserir(c, QStringLiteral("perdida-3"));
             encerrar();
             c.Confirmar();
         }},
        {"comando à espera de uma trava", TMomento::EmTransacao,
         [&](TConexao& c, const auto&) {
             // Another station holds the row; the session ends while this
             // one waits for it, in the middle of its statement.
             auto dona = OutraConexao();
             dona->IniciarTransacao();
             dona->Executar(linhaTravada);
             const TEncerramentoDaSessao servidor(Configuracao(), PidDaSessao(c));
             c.IniciarTransacao();
             inserir(c, QStringLiteral("perdida-4"));
             c.Executar(linhaTravada);
         }},
    };
    const QRegularExpression ingles(QStringLiteral("server|connection|terminat|FATAL"),
                                    QRegularExpression::CaseInsensitiveOption);
    auto administrador = OutraConexao();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto estacao = OutraConexao();
        const auto encerrar = [&, pid = PidDaSessao(*estacao)] { EncerrarSessao(*administrador, pid); };
        try {
            caso.operacao(*estacao, encerrar);
            ADD_FAILURE() << "a operação não pode terminar como se tivesse sido feita";
        } catch (const EConexaoPerdida& e) {
            EXPECT_EQ(e.Momento(), caso.momento);
            EXPECT_EQ(e.Mensagem(), EConexaoPerdida::MensagemPara(caso.momento));
            EXPECT_EQ(e.Tipo(), EErroBanco::TTipo::ConexaoPerdida);
        } catch (const std::exception& e) {
            ADD_FAILURE() << MensagemDe(e).toStdString();
        }
        EXPECT_TRUE(estacao->Perdida());
        // The business layer ends the transaction as it does after any failure.
        estacao->Desfazer();

        // Every later statement says the same, without the transaction that is gone.
        const std::pair<const char*, std::function<void()>> depois[] = {
            {"Executar", [&] { inserir(*estacao, QStringLiteral("perdida-depois")); }},
            {"Consultar", [&] { estacao->Consultar(QStringLiteral("SELECT * FROM tbParametro")); }},
            {"Escalar", [&] { estacao->Escalar(QStringLiteral("SELECT 1")); }},
            {"IniciarTransacao", [&] { estacao->IniciarTransacao(); }},
            {"ExecutarScript", [&] { estacao->ExecutarScript(QStringLiteral("SELECT 1")); }},
        };
        for (const auto& [nome, acao] : depois) {
            SCOPED_TRACE(nome);
            try {
                acao();
                ADD_FAILURE() << "a conexão não pode ser reaberta sem o operador saber";
            } catch (const EConexaoPerdida& e) {
                EXPECT_EQ(e.Mensagem(), EConexaoPerdida::MensagemPara(TMomento::Fora));
                EXPECT_FALSE(e.Mensagem().contains(ingles)) << e.Mensagem().toStdString();
            } catch (const std::exception& e) {
                ADD_FAILURE() << MensagemDe(e).toStdString();
            }
        }
        EXPECT_FALSE(estacao->EmTransacao());
        EXPECT_EQ(administrador->Escalar(QStringLiteral("SELECT COUNT(*) FROM tbParametro WHERE nmParametro LIKE 'perdida%'"))
                      .toInt(),
                  0)
            << "nada da operação ficou gravado";
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("terminating connection"))) << "as palavras do servidor vão ao log";
}

// A station whose session the server ended keeps the terminal for what
// matters: the driver's complaint for every statement it could not free on
// the dead session is not printed, and other warnings still are.
TEST_P(ErrosBancoTeste, SessaoPerdidaNaoEncheOTerminalComOsAvisosDoDriver)
{
    if (EhSQLite())
        GTEST_SKIP() << "um arquivo não tem sessão no servidor";
    auto estacao = IniciarEstacao(QStringLiteral("EstacaoTeste.SessaoEncerradaPeloServidor"), {});
    ASSERT_TRUE(estacao->waitForFinished(60000));
    const QString saida = QString::fromUtf8(estacao->readAll());
    EXPECT_TRUE(saida.contains(EConexaoPerdida::MensagemPara(EConexaoPerdida::TMomento::Fora))) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("Unable to free statement"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("outro aviso do programa"))) << saida.toStdString();
}

INSTANCIAR_NOS_MOTORES(ErrosBancoTeste);

// The station's side: statements kept prepared, then its own session ended
// from outside, then one more statement.
TEST_F(EstacaoTeste, SessaoEncerradaPeloServidor)
{
    TdmPrincipal& dm = TdmPrincipal::Instancia();
    TConexao& cnt = dm.cntPrincipal();
    for (int produto : {1001, 1002, 1003})
        cnt.Escalar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE cdProduto = :pProduto"),
                    {{QStringLiteral("pProduto"), produto}});
    cnt.Consultar(QStringLiteral("SELECT * FROM tbParametro"));
    EncerrarSessao(dm.FDConnection1(), PidDaSessao(cnt));
    try {
        cnt.Escalar(QStringLiteral("SELECT COUNT(*) FROM tbParametro"));
        Resultado(QStringLiteral("sem erro"));
    } catch (const EErro& e) {
        Resultado(e.Mensagem());
    }
    qWarning("outro aviso do programa");
}
