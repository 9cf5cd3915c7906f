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

TAmbienteBench::TAmbienteBench(const TConfiguracaoConexao& cfg)
{
    TPastaPrograma::Definir(FPasta.path());
    TLoggerSingleton::ReiniciarParaTestes();
    FDm = std::make_unique<TdmPrincipal>(cfg);
}

TAmbienteBench::~TAmbienteBench()
{
    FDm.reset();
    TLoggerSingleton::ReiniciarParaTestes();
    TPastaPrograma::Definir(QString());
}

namespace BancoBench {
namespace {
std::map<TMotor, std::unique_ptr<TAmbienteBench>>& Ambientes()
{
    static std::map<TMotor, std::unique_ptr<TAmbienteBench>> a;
    return a;
}
}  // namespace

TAmbienteBench& AmbienteDoMotor(TMotor m, const std::function<TConfiguracaoConexao()>& banco,
                                const std::function<void(TConexao&)>& preparar)
{
    auto& a = Ambientes();
    auto it = a.find(m);
    if (it == a.end()) {
        a.clear();
        it = a.emplace(m, std::make_unique<TAmbienteBench>(banco())).first;
        if (preparar)
            preparar(it->second->Cnt());
    }
    return *it->second;
}

void FecharAmbiente()
{
    Ambientes().clear();
}
namespace {
QSqlQuery Preparar(TConexao& cnt, const QString& sql, const QVariantList& valores)
{
    QString posicional;
    NomesDosMarcadores(sql, &posicional);
    QSqlQuery q(cnt.Banco());
    q.setForwardOnly(true);
    if (!q.prepare(posicional))
        throw EErro(q.lastError().text());
    for (const QVariant& v : valores)
        q.addBindValue(TConexao::ValorParaBanco(v));
    if (!q.exec())
        throw EErro(q.lastError().text());
    return q;
}

double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

int LerCru(TConexao& cnt, const QString& sql, const TParams& params)
{
    QVariantList valores;
    for (const QString& nome : NomesDosMarcadores(sql)) {
        QVariant v;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            if (it.key().compare(nome, Qt::CaseInsensitive) == 0)
                v = it.value();
        valores << v;
    }
    QSqlQuery q = Preparar(cnt, sql, valores);
    const int colunas = q.record().count();
    int linhas = 0;
    while (q.next()) {
        for (int i = 0; i < colunas; ++i)
            benchmark::DoNotOptimize(q.value(i));
        ++linhas;
    }
    return linhas;
}

void ExecutarCru(TConexao& cnt, const QString& sql, const QVariantList& valores)
{
    Preparar(cnt, sql, valores);
}

void Comparar(benchmark::State& state, const std::function<void()>& programa, const std::function<void()>& piso,
              const std::function<void()>& preparar)
{
    std::vector<double> tPrograma, tPiso;
    QElapsedTimer t;
    for (auto _ : state) {
        state.PauseTiming();
        if (preparar)
            preparar();
        state.ResumeTiming();
        t.start();
        programa();
        tPrograma.push_back(t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        if (preparar)
            preparar();
        t.start();
        piso();
        tPiso.push_back(t.nsecsElapsed() / 1e6);
        state.ResumeTiming();
    }
    const double p = Mediana(tPrograma), f = Mediana(tPiso);
    state.counters["program_ms"] = p;
    state.counters["floor_ms"] = f;
    state.counters["ratio"] = f > 0 ? p / f : 0;
}
}  // namespace BancoBench
