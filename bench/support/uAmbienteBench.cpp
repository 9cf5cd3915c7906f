/*
 * Gives each benchmark a running program and times it against a floor. An environment owns a
 * temporary program folder, the main data module open on one database and, once first asked for,
 * the floor on that same connection. At most one environment lives at a time in a static map keyed
 * by name, and asking for another key closes the current one first. Comparar and CompararMedido
 * alternate the program's operation and its floor in each iteration, then publish median, mean and
 * percentile counters. Falhar records a failure that HouveFalha reports at the end of the run.
 */
#include "bench/support/uAmbienteBench.h"

#include <map>

#include "core/platform/uPastaPrograma.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <vector>

// The program folder is set and the logger reset before the data module is constructed, so its
// construction already sees both.
TAmbienteBench::TAmbienteBench(const TConfiguracaoConexao& cfg)
{
    TPastaPrograma::Definir(FPasta.path());
    TLoggerSingleton::ReiniciarParaTestes();
    FDm = std::make_unique<TdmPrincipal>(cfg);
}

TAmbienteBench::~TAmbienteBench()
{
    // Teardown runs in reverse: the floor works on the module's connection, so it goes first. The
    // logger and folder are reset only after the module is gone, and FPasta is destroyed after
    // this body, as a member.
    FPiso.reset();
    FDm.reset();
    TLoggerSingleton::ReiniciarParaTestes();
    TPastaPrograma::Definir(QString());
}

TPisoNativo& TAmbienteBench::Piso()
{
    // Built on first call over the module's connection and reused by every later call.
    if (!FPiso)
        FPiso = std::make_unique<TPisoNativo>(Cnt());
    return *FPiso;
}

namespace BancoBench {
namespace {
// Holds at most one entry, because AmbienteDe clears it before adding a new key.
std::map<std::string, std::unique_ptr<TAmbienteBench>>& Ambientes()
{
    static std::map<std::string, std::unique_ptr<TAmbienteBench>> a;
    return a;
}
}  // namespace

TAmbienteBench& AmbienteDe(const std::string& chave, const std::function<TConfiguracaoConexao()>& banco,
                           const std::function<void(TConexao&)>& preparar)
{
    auto& a = Ambientes();
    auto it = a.find(chave);
    if (it == a.end()) {
        // Closing the old environment before building the new one keeps a single data module
        // alive. banco() is called only on a key change, and preparar runs once for each new
        // environment.
        a.clear();
        it = a.emplace(chave, std::make_unique<TAmbienteBench>(banco())).first;
        if (preparar)
            preparar(it->second->Cnt());
    }
    return *it->second;
}

TAmbienteBench& AmbienteDoMotor(TMotor m, const std::function<TConfiguracaoConexao()>& banco,
                                const std::function<void(TConexao&)>& preparar)
{
    // Keyed by engine name: repeated calls for one engine reuse the environment, and switching
    // engines rebuilds it.
    return AmbienteDe(NomeMotor(m), banco, preparar);
}

void FecharAmbiente()
{
    Ambientes().clear();
}
namespace {
struct TResumo {
    double Mediana = 0, Media = 0, P90 = 0, P95 = 0;
};

// Takes v by value, so sorting leaves the caller's samples in order. Percentiles use index
// floor(n*p), capped at n-1; with 10 samples P90 is v[9] and P95 is v[9]. The median is v[n/2],
// the upper middle for even n (v[5] of 10). An empty vector gives all zeros.
TResumo Resumir(std::vector<double> v)
{
    TResumo r;
    if (v.empty())
        return r;
    std::sort(v.begin(), v.end());
    r.Mediana = v[v.size() / 2];
    double soma = 0;
    for (double x : v)
        soma += x;
    r.Media = soma / double(v.size());
    r.P90 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.90))];
    r.P95 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
    return r;
}
}  // namespace

namespace {
// Set by Falhar and never cleared, so one failure marks the whole run.
bool gFalhou = false;
}  // namespace

void Falhar(benchmark::State& state, const QString& motivo)
{
    gFalhou = true;
    state.SkipWithError(motivo.toStdString().c_str());
}

bool HouveFalha()
{
    return gFalhou;
}

int Vezes()
{
    // Unset, unparseable or non-positive values fall back to 10.
    const int n = qEnvironmentVariableIntValue("WMS_BENCH_VEZES");
    return n > 0 ? n : 10;
}

QString Diferenca(const QList<QStringList>& programa, const QList<QStringList>& piso)
{
    // Each row becomes its normalised values joined by '|', and the rows are sorted, so a
    // different row order is not reported as a difference.
    auto linhas = [](const QList<QStringList>& l) {
        QStringList r;
        for (const QStringList& x : l) {
            QStringList n;
            for (const QString& v : x)
                n << TPisoNativo::Normalizar(v);
            r << n.join(u'|');
        }
        r.sort();
        return r;
    };
    const QStringList a = linhas(programa), b = linhas(piso);
    // Walks to the longer length, showing a missing side as (nada), so reads equal except for
    // extra rows still report the first extra row. The message gives both row counts and the first
    // unequal line of each.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? a[i] : QStringLiteral("(nada)");
        const QString y = i < b.size() ? b[i] : QStringLiteral("(nada)");
        if (x != y)
            return QStringLiteral("%1 x %2 linhas; programa: %3 / piso: %4").arg(a.size()).arg(b.size()).arg(x, y);
    }
    return QString();
}

void Comparar(benchmark::State& state, const std::function<void()>& programa, const std::function<void()>& piso,
              const std::function<void()>& preparar)
{
    // Wraps programa in a wall-clock timer, so the measured callback returns milliseconds
    // (nanoseconds / 1e6).
    CompararMedido(
        state,
        [&programa] {
            QElapsedTimer t;
            t.start();
            programa();
            return t.nsecsElapsed() / 1e6;
        },
        piso, preparar);
}

void CompararMedido(benchmark::State& state, const std::function<double()>& programa,
                    const std::function<void()>& piso, const std::function<void()>& preparar)
{
    std::vector<double> tPrograma, tPiso;
    QElapsedTimer t;
    // Each iteration runs preparar untimed, then the timed program, then preparar again and the
    // floor, both outside the benchmark clock. The floor is timed by its own QElapsedTimer, so
    // both operations start from the same prepared state.
    for (auto _ : state) {
        state.PauseTiming();
        if (preparar)
            preparar();
        state.ResumeTiming();
        // The returned milliseconds are kept as the sample; dividing by 1e3 below gives the
        // seconds SetIterationTime takes, so 12.5 ms becomes 0.0125 s.
        tPrograma.push_back(programa());
        // For a benchmark on manual time, the operation's own.
        state.SetIterationTime(tPrograma.back() / 1e3);
        state.PauseTiming();
        if (piso) {
            if (preparar)
                preparar();
            t.start();
            piso();
            tPiso.push_back(t.nsecsElapsed() / 1e6);
        }
        state.ResumeTiming();
    }
    const TResumo p = Resumir(tPrograma);
    state.counters["program_ms"] = p.Mediana;
    state.counters["program_mean_ms"] = p.Media;
    state.counters["program_p90_ms"] = p.P90;
    state.counters["program_p95_ms"] = p.P95;
    if (!piso)
        return;
    const TResumo f = Resumir(tPiso);
    state.counters["floor_ms"] = f.Mediana;
    state.counters["floor_mean_ms"] = f.Media;
    state.counters["floor_p90_ms"] = f.P90;
    state.counters["floor_p95_ms"] = f.P95;
    // Ratios are program over floor and fall to 0 when the floor figure is zero. For example,
    // medians of 30 ms and 12 ms give a ratio of 2.5.
    state.counters["ratio"] = f.Mediana > 0 ? p.Mediana / f.Mediana : 0;
    state.counters["ratio_mean"] = f.Media > 0 ? p.Media / f.Media : 0;
}
}  // namespace BancoBench
