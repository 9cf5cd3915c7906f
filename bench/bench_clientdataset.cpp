// Filter, order, locate and tick-all over a list the size of the largest
// grids (tens of thousands of lots).
#include "core/uClientDataSet.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

TDataPacket Lotes(int n)
{
    static const char* nomes[] = {"Dipirona", "Ácido fólico", "amoxicilina", "Água oxigenada", "Zinco",
                                  "Paracetamol", "Ibuprofeno", "Óleo mineral", "Cloreto de sódio", "Éter"};
    TDataPacket p({Campo("cdProduto", TFieldType::ftInteger), Campo("nmProduto", TFieldType::ftString),
                   Campo("cdLote", TFieldType::ftString), Campo("dtVencimento", TFieldType::ftDate),
                   Campo("qtLote", TFieldType::ftFloat), Campo("Ativo", TFieldType::ftInteger),
                   Campo("Selecionado", TFieldType::ftInteger)});
    p.Linhas().reserve(n);
    quint32 x = 12345;
    for (int i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;  // fixed pseudo-random sequence
        const QString nome = QString::fromUtf8(nomes[x % 10]) + QLatin1Char(' ') + QString::number(x % 997);
        p.AdicionarLinha({int(x % 100000), nome, (x % 7) ? QVariant(QStringLiteral("L%1").arg(x % 5000)) : QVariant(),
                          QDate(2024, 1, 1).addDays(x % 1500), double(x % 100000) / 100.0, int((x >> 8) % 2), 0});
    }
    return p;
}

const TDataPacket& Pacote50k()
{
    static const TDataPacket p = Lotes(50000);
    return p;
}

void BM_FiltrarEOrdenar(benchmark::State& state)
{
    TClientDataSet cds;
    cds.CarregarPacote(Pacote50k());
    for (auto _ : state) {
        cds.SetFilter(QStringLiteral("(Ativo = 1) AND nmProduto LIKE '%ina%' OR qtLote > 900"));
        cds.SetFiltered(true);
        cds.SetIndexFieldNames(QStringLiteral("nmProduto;cdLote"));
        benchmark::DoNotOptimize(cds.RecordCount());
        cds.SetFiltered(false);
        cds.SetIndexFieldNames(QString());
    }
}
BENCHMARK(BM_FiltrarEOrdenar)->Unit(benchmark::kMillisecond);

void BM_Ordenar(benchmark::State& state)
{
    TClientDataSet cds;
    cds.CarregarPacote(Pacote50k());
    const QString indices[] = {QStringLiteral("nmProduto;cdLote"), QStringLiteral("dtVencimento;qtLote DESC"),
                               QStringLiteral("cdProduto")};
    const QString indice = indices[state.range(0)];
    for (auto _ : state) {
        cds.SetIndexFieldNames(indice);
        cds.SetIndexFieldNames(QString());
    }
}
BENCHMARK(BM_Ordenar)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Filtrar(benchmark::State& state)
{
    TClientDataSet cds;
    cds.CarregarPacote(Pacote50k());
    cds.SetFilter(QStringLiteral("(Ativo = 1) AND cdLote IS NOT NULL AND dtVencimento >= '01/01/2025'"));
    for (auto _ : state) {
        cds.SetFiltered(true);
        cds.SetFiltered(false);
    }
}
BENCHMARK(BM_Filtrar)->Unit(benchmark::kMillisecond);

void BM_LocateUltimo(benchmark::State& state)
{
    TClientDataSet cds;
    cds.CarregarPacote(Pacote50k());
    cds.Last();
    const QVariant procurado = cds.FieldByName(QStringLiteral("nmProduto"));
    for (auto _ : state)
        benchmark::DoNotOptimize(cds.Locate({QStringLiteral("nmProduto")}, {procurado}, true));
}
BENCHMARK(BM_LocateUltimo)->Unit(benchmark::kMillisecond);

// "Select all" of a selection column under an index: every row edited and posted.
void BM_MarcarTodos(benchmark::State& state)
{
    TClientDataSet cds;
    cds.CarregarPacote(Pacote50k());
    cds.SetIndexFieldNames(QStringLiteral("nmProduto"));
    int valor = 0;
    for (auto _ : state) {
        valor = 1 - valor;
        cds.DisableControls();
        for (cds.First(); !cds.Eof(); cds.Next()) {
            cds.Edit();
            cds.SetFieldValue(QStringLiteral("Selecionado"), valor);
            cds.Post();
        }
        cds.EnableControls();
    }
}
BENCHMARK(BM_MarcarTodos)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
