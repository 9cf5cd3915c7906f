// Laying out and printing a long report: every line is measured, so the cost
// grows with lines and columns.
#include "reports/uExportacaoRelatorio.h"
#include "reports/uRelatorio.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {
// Builds a report of `linhas` rows in four columns of text, text, integer and date, so each row
// has one value per column.
TRelatorio Relatorio(int linhas)
{
    TRelatorio r;
    r.Titulo = QStringLiteral("Ocupação de Endereços de Picking");
    r.Dados = TDataPacket({Campo(QStringLiteral("endereco"), TFieldType::ftString),
                           Campo(QStringLiteral("produto"), TFieldType::ftString),
                           Campo(QStringLiteral("estoque"), TFieldType::ftInteger),
                           Campo(QStringLiteral("data"), TFieldType::ftDate)});
    // Values vary by row: addresses repeat every 99 rows and dates every 300, while product names
    // and stock stay unique.
    for (int i = 0; i < linhas; ++i)
        r.Dados.AdicionarLinha({QStringLiteral("A.%1.01.01").arg(i % 99), QStringLiteral("PRODUTO DE NOME MEDIO %1").arg(i),
                                i, QDate(2026, 1, 1).addDays(i % 300)});
    for (const char* campo : {"endereco", "produto", "estoque", "data"}) {
        TColunaRelatorio c;
        c.Campo = QString::fromLatin1(campo);
        c.Titulo = c.Campo;
        r.Colunas << c;
    }
    return r;
}

void BM_RelatorioEmPdf(benchmark::State& estado)
{
    // The report is built once, outside the timed loop, so only ConteudoPdf is measured.
    const TRelatorio r = Relatorio(int(estado.range(0)));
    for (auto _ : estado)
        benchmark::DoNotOptimize(ConteudoPdf(r));
    // Items are report rows: at Arg(2000), each iteration counts 2000.
    estado.SetItemsProcessed(estado.iterations() * estado.range(0));
}
BENCHMARK(BM_RelatorioEmPdf)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform gives QGuiApplication fonts and painting without any display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
