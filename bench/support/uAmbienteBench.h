#pragma once
#include "bench/support/uBancoBench.h"
#include "bench/support/uPisoNativo.h"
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
    // The floor's statements on the program's own connection.
    TPisoNativo& Piso();

private:
    QTemporaryDir FPasta;
    std::unique_ptr<TdmPrincipal> FDm;
    std::unique_ptr<TPisoNativo> FPiso;
};

namespace BancoBench {
// The program open on one engine at a time (the main data module is a single
// global): the environment of m, opened on banco()'s database and readied by
// preparar when m is not the engine open now.
TAmbienteBench& AmbienteDoMotor(TMotor m, const std::function<TConfiguracaoConexao()>& banco,
                                const std::function<void(TConexao&)>& preparar = {});
// The same for any database: the environment named chave.
TAmbienteBench& AmbienteDe(const std::string& chave, const std::function<TConfiguracaoConexao()>& banco,
                           const std::function<void(TConexao&)>& preparar = {});
// Closes the open environment.
void FecharAmbiente();
// Times the program's operation and its floor alternately in one benchmark
// and reports, in ms, the median (program_ms, floor_ms), the mean (*_mean_ms)
// and the 90th and 95th percentiles (*_p90_ms, *_p95_ms) of each, and the ratios of the medians
// (ratio) and of the means (ratio_mean). preparar runs untimed before each of
// them. Without a floor (piso empty) only the program's figures are given.
void Comparar(benchmark::State& state, const std::function<void()>& programa, const std::function<void()>& piso,
              const std::function<void()>& preparar = {});
// The same for an operation that measures itself: programa returns its own
// time in ms (what a clock around the call would not see apart, such as the
// moment a window is done repainting).
void CompararMedido(benchmark::State& state, const std::function<double()>& programa,
                    const std::function<void()>& piso, const std::function<void()>& preparar = {});

// Runs of each benchmark that times a prepared statement: WMS_BENCH_VEZES
// (default 10, at least the runs after which PostgreSQL may plan a prepared
// statement once for any values).
int Vezes();

// Stops the benchmark with an error and remembers it: a run with an error
// ends with a non-zero status (the CI runs each benchmark once).
void Falhar(benchmark::State& state, const QString& motivo);
bool HouveFalha();

// Rows of two reads as sorted lines of normalised text (see
// TPisoNativo::Normalizar); the first difference, or empty when equal.
QString Diferenca(const QList<QStringList>& programa, const QList<QStringList>& piso);
}  // namespace BancoBench
