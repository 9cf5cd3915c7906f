#pragma once
#include "core/uConexao.h"

#include <QStringList>
#include <functional>
#include <future>
#include <memory>
#include <thread>

// Two stations at the same moment, on PostgreSQL: waits (up to a generous
// bound, never as an assertion) until `quantas` sessions of the observer's
// database are waiting for a lock another session holds. Returns whether they
// got there; a caller that goes on regardless only loses the interleaving it
// wanted, never hangs.
bool AguardarSessoesBloqueadas(TConexao& observador, int quantas);

// Another station in the middle of its work: on a connection of its own, in a
// thread of its own (a connection belongs to the thread that opened it), it
// opens a transaction, runs its statements and keeps what they locked until
// `esperar` sessions wait for a lock, then commits.
class TEstacaoConcorrente {
public:
    using TAbrir = std::function<std::unique_ptr<TConexao>()>;
    TEstacaoConcorrente(TAbrir abrir, QStringList comandos, int esperar = 1);
    ~TEstacaoConcorrente();
    TEstacaoConcorrente(const TEstacaoConcorrente&) = delete;
    TEstacaoConcorrente& operator=(const TEstacaoConcorrente&) = delete;

    // Returns once its statements ran (its locks are held from then on).
    void AguardarComandos();
    // Waits for the commit; whether the others' waiting was seen before it,
    // or the error text of the station.
    QString Terminar();

private:
    std::promise<void> FComandos;
    std::promise<QString> FFim;
    std::thread FThread;
};

// The server ends a station's session in the middle of its statement, as a
// restart or an administrator does: from a connection of its own, in a
// thread of its own, once a session of the database waits for a lock, it
// terminates the session `pid`. The destructor waits for it.
class TEncerramentoDaSessao {
public:
    TEncerramentoDaSessao(TConfiguracaoConexao configuracao, int pid);
    ~TEncerramentoDaSessao();
    TEncerramentoDaSessao(const TEncerramentoDaSessao&) = delete;
    TEncerramentoDaSessao& operator=(const TEncerramentoDaSessao&) = delete;

private:
    std::thread FThread;
};

// The server process of the connection's session (PostgreSQL).
int PidDaSessao(TConexao& conexao);
// Ends the session `pid` at once, from the connection given.
void EncerrarSessao(TConexao& administrador, int pid);
