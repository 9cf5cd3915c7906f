#pragma once
#include "bench/support/uBancoBench.h"
#include "core/uDmPrincipal.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

// The program around a benchmark: a program folder of its own and the main
// data module open on one database, as at a station.
class TAmbienteBench {
public:
    explicit TAmbienteBench(const TConfiguracaoConexao& cfg);
    ~TAmbienteBench();
    TdmPrincipal& Dm() { return *FDm; }
    TConexao& Cnt() { return FDm->cntPrincipal(); }

private:
    QTemporaryDir FPasta;
    std::unique_ptr<TdmPrincipal> FDm;
};

namespace BancoBench {
// The program open on one engine at a time (the main data module is a single
// global): the environment of m, opened on banco()'s database and readied by
// preparar when m is not the engine open now.
TAmbienteBench& AmbienteDoMotor(TMotor m, const std::function<TConfiguracaoConexao()>& banco,
                                const std::function<void(TConexao&)>& preparar = {});
// Closes the open environment.
void FecharAmbiente();
// The floor of a read: the statement prepared and run on the same connection
// through the driver, every value of every row fetched, nothing converted.
// Returns the rows read.
int LerCru(TConexao& cnt, const QString& sql, const TParams& params);
// The floor of a write: statements bound by position, run in one transaction.
void ExecutarCru(TConexao& cnt, const QString& sql, const QVariantList& valores);

// Times the program's operation and its floor alternately in one benchmark
// and reports both medians and their ratio as counters (program_ms, floor_ms,
// ratio). preparar runs untimed before each of them.
void Comparar(benchmark::State& state, const std::function<void()>& programa, const std::function<void()>& piso,
              const std::function<void()>& preparar = {});
}  // namespace BancoBench
