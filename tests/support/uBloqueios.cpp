/*
 * Helpers for PostgreSQL lock-ordering tests. AguardarSessoesBloqueadas polls pg_stat_activity for
 * waiting sessions. TEstacaoConcorrente holds a transaction's locks on its own thread and reports
 * through two promises, one when its statements ran and one with its outcome.
 * TEncerramentoDaSessao kills a backend once some session waits for a lock.
 */
#include "tests/support/uBloqueios.h"

#include "core/uErro.h"

#include <QThread>

bool AguardarSessoesBloqueadas(TConexao& observador, int quantas)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                       " WHERE datname = current_database() AND wait_event_type = 'Lock'");
    // 3000 rounds of at least 10 ms give a bound of about 30 seconds.
    for (int i = 0; i < 3000; ++i) {
        // Inside a transaction the activity view is read once; ask for it afresh.
        observador.Escalar(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
        if (observador.Escalar(sql, {}, 0).toInt() >= quantas)
            return true;
        QThread::msleep(10);
    }
    return false;
}

TEstacaoConcorrente::TEstacaoConcorrente(TAbrir abrir, QStringList comandos, int esperar)
{
    FThread = std::thread([this, abrir = std::move(abrir), comandos = std::move(comandos), esperar] {
        bool avisou = false;
        QString resultado;
        try {
            std::unique_ptr<TConexao> c = abrir();
            c->IniciarTransacao();
            // Run as written: a table lock cannot be a prepared statement.
            for (const QString& sql : comandos)
                c->ExecutarScript(sql);
            // Signalled only after the statements ran, so AguardarComandos returns with the locks
            // held.
            FComandos.set_value();
            avisou = true;
            resultado = AguardarSessoesBloqueadas(*c, esperar) ? QStringLiteral("esperaram")
                                                                : QStringLiteral("ninguém esperou");
            c->Confirmar();
        } catch (const std::exception& e) {
            resultado = MensagemDe(e);
        }
        // The promise is set on every path, so AguardarComandos cannot hang when opening or a
        // statement threw; avisou stops a second set_value, which would throw.
        if (!avisou)
            FComandos.set_value();
        FFim.set_value(resultado);
    });
}

TEstacaoConcorrente::~TEstacaoConcorrente()
{
    // Joins here when Terminar was not called.
    if (FThread.joinable())
        FThread.join();
}

void TEstacaoConcorrente::AguardarComandos()
{
    FComandos.get_future().wait();
}

QString TEstacaoConcorrente::Terminar()
{
    FThread.join();
    return FFim.get_future().get();
}

int PidDaSessao(TConexao& conexao)
{
    return conexao.Escalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
}

void EncerrarSessao(TConexao& administrador, int pid)
{
    administrador.Escalar(QStringLiteral("SELECT pg_terminate_backend(:pPid)"), {{QStringLiteral("pPid"), pid}});
}

TEncerramentoDaSessao::TEncerramentoDaSessao(TConfiguracaoConexao configuracao, int pid)
{
    FThread = std::thread([configuracao = std::move(configuracao), pid] {
        try {
            TConexao administrador(QStringLiteral("administrador_%1").arg(pid), configuracao, false);
            administrador.Abrir();
            // Waits for any one blocked session, not necessarily pid's, then ends pid; if none
            // blocks within the bound, the session is left alone.
            if (AguardarSessoesBloqueadas(administrador, 1))
                EncerrarSessao(administrador, pid);
        } catch (const std::exception&) {
            // The station's test sees its session was not ended.
        }
    });
}

TEncerramentoDaSessao::~TEncerramentoDaSessao()
{
    // Can wait out the full polling bound when no session ever blocks.
    FThread.join();
}
