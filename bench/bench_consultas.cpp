// The receipt reports on a year of generated data (see bench/support), each
// beside its floor: the same statement with the same values read straight
// from the driver on the same connection.
//
// WMS_BENCH_CONFERIR=<file prefix> writes every report's rows to
// <prefix>-<engine>.txt before timing, so two versions of the statements can
// be compared row by row (diff the files).
#include "bench/support/uAmbienteBench.h"
#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "domain/receipt/uDmEntradaConsultas.h"
#include "domain/receipt/uTEntrada.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <map>

namespace {
using namespace BancoBench;
using TDm = TdmEntradaConsultas;

struct TConsulta {
    const char* nome;
    std::function<TDataPacket()> programa;
    QString sql;  // empty: no floor of its own (the program adds C++ work around several reads)
    std::function<TParams()> params;
};

const QDate kMesIni(2025, 6, 1), kMesFim(2025, 6, 30);
const QDate kDezIni(2025, 12, 1), kDezFim(2025, 12, 31);
const QDate kDia(2025, 6, 16);
constexpr int kUsuario = 5;
constexpr qint64 kProduto = 17;

int EntradaFechada()
{
    return EntradasDoAno() / 2;
}

TParams Periodo(const QDate& a, const QDate& b)
{
    return TDm::ParametrosPeriodo({a, b});
}

TParams Limites(const QDate& a, const QDate& b)
{
    return {{QStringLiteral("pDtIni"), a}, {QStringLiteral("pDtFim"), b.addDays(1)}};
}

TParams Com(TParams p, const TParams& mais)
{
    for (auto it = mais.cbegin(); it != mais.cend(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

std::vector<TConsulta> Consultas()
{
    const QString mesIni = kMesIni.toString(QStringLiteral("dd/MM/yyyy"));
    const QString mesFim = kMesFim.toString(QStringLiteral("dd/MM/yyyy"));
    return {
        {"AcompanhamentoCheckIn_31dias", [] { return TEntrada::AcompanhamentoCheckIn(kDezIni, kDezFim); },
         TDm::QryAcompanhamentoCheckIn, [] { return Periodo(kDezIni, kDezFim); }},
        {"AcompanharConferencia", [] { return TEntrada::AcompanharConferencia(); }, QString(), {}},
        {"EntradaDetalhe_mes", [] { return TEntrada::EntradaDetalhe(0, kMesIni, kMesFim, QString()); },
         TDm::QryEntradaDetalhe,
         [] {
             return Com(Periodo(kMesIni, kMesFim), {{QStringLiteral("pCdEntrada"), 0}, {QStringLiteral("pNrFiscal"), ""}});
         }},
        {"EntradaDetalheLote_entrada", [] { return TEntrada::EntradaDetalheLote(EntradaFechada()); },
         TDm::QryEntradaDetalheLotes, [] { return TParams{{QStringLiteral("pCdEntrada"), EntradaFechada()}}; }},
        {"EntradaEspelho_entrada", [] { return TEntrada::EntradaEspelho(0, EntradaFechada(), QDate(), QDate(), QString()); },
         TDm::QryEspelhoEntrada,
         [] {
             return Com(Periodo(QDate(), QDate()), {{QStringLiteral("pCdEntrada"), EntradaFechada()},
                                                    {QStringLiteral("pCdProduto"), 0},
                                                    {QStringLiteral("pNrFiscal"), ""}});
         }},
        {"EntradaEspelho_dia", [] { return TEntrada::EntradaEspelho(0, 0, kDia, kDia, QString()); },
         TDm::QryEspelhoEntrada,
         [] {
             return Com(Periodo(kDia, kDia), {{QStringLiteral("pCdEntrada"), 0},
                                              {QStringLiteral("pCdProduto"), 0},
                                              {QStringLiteral("pNrFiscal"), ""}});
         }},
        {"DesempenhoCheckIn_mes", [] { return TEntrada::DesempenhoCheckIn(kMesIni, kMesFim); },
         TDm::SqlDesempenhoCheckIn({kMesIni, kMesFim}), [] { return Periodo(kMesIni, kMesFim); }},
        {"ProdutividadeIndividual_mes", [=] { return TEntrada::RelatorioProdutividadeIndividual(mesIni, mesFim); },
         TDm::qryRelatorioProdutividadeIndividual, [] { return Limites(kMesIni, kMesFim); }},
        {"ProdutividadeIndividualDiario_mes", [] { return TEntrada::RelatorioProdutividadeIndividualDiario(6, 2025, kUsuario); },
         TDm::qryRelatorioProdutividadeIndividualPeriodo,
         [] { return Com(Limites(kMesIni, kMesFim), {{QStringLiteral("pCdUsuario"), kUsuario}}); }},
        {"ProdutividadeIndividualMensal_ano", [] { return TEntrada::RelatorioProdutividadeIndividualMensal(2025, kUsuario); },
         TDm::qryRelatorioProdutividadeIndividualPeriodo,
         [] { return Com(Limites(QDate(2025, 1, 1), QDate(2025, 12, 31)), {{QStringLiteral("pCdUsuario"), kUsuario}}); }},
        {"ProdutividadeGeral_mes", [=] { return TEntrada::RelatorioProdutividadeGeral(mesIni, mesFim); },
         TDm::qryRelatorioProdutividadeGeral, [] { return Limites(kMesIni, kMesFim); }},
        {"Eficiencia_mes", [=] { return TEntrada::RelatorioEficiencia(mesIni, mesFim); },
         TDm::qryRelatorioEficiencia, [] { return Limites(kMesIni, kMesFim); }},
        {"EntradaPorProduto_mes", [=] { return TEntrada::RelatorioEntradaPorProduto(kProduto, QString(), mesIni, mesFim); },
         TDm::qryRelatorioEntradaPorProdutoUm,
         [] {
             return Com(Periodo(kMesIni, kMesFim), {{QStringLiteral("pTodosProdutos"), 0},
                                                    {QStringLiteral("pCdProduto"), kProduto},
                                                    {QStringLiteral("pCdLote"), "%"}});
         }},
        {"LotesDivergentes_todos",
         [] { return TEntrada::RelatorioLotesDivergentes(QString(), QString(), QString(), QString(), QString(), QString(), QString()); },
         QString(), {}},
        {"LotesDivergentesLotes_entrada", [] { return TEntrada::RelatorioLotesDivergentesLotes(EntradaFechada()); },
         TDm::qryRelatorioLotesDivergentesLotes, [] { return TParams{{QStringLiteral("pCdEntrada"), EntradaFechada()}}; }},
        {"ValidadeMinima_mes",
         [=] { return TEntrada::RelatorioValidadeMinima(QString(), mesIni, mesFim, QString(), QString(), QString(), QString()); },
         QString(), {}},
        {"DshEntrada01_mes", [] { return TEntrada::DshEntrada01(0, kMesIni, kMesFim); }, TDm::qryDshEntrada01,
         [] { return Com(Periodo(kMesIni, kMesFim), {{QStringLiteral("pCdEntrada"), 0}}); }},
        {"DhsEntrPorUsuario_mes", [] { return TEntrada::DhsEntrPorUsuario(0, kMesIni, kMesFim); },
         TDm::qryDhsEntrPorUsuario, [] { return Com(Periodo(kMesIni, kMesFim), {{QStringLiteral("pCdEntrada"), 0}}); }},
        {"DhsEntradaAnual_ano", [] { return TEntrada::DhsEntradaAnual(0, QDate(), QDate(), QString(), 2025, 12); }, QString(), {}},
        {"DhsEntradaMesSetor_mes", [] { return TEntrada::DhsEntradaMesSetor(0, QDate(), QDate(), QString(), 2025, 6); },
         QString(), {}},
        {"DhsSegregadoMesSetor_mes", [] { return TEntrada::DhsSegregadoMesSetor(2025, 6); }, QString(), {}},
        {"DhsEntrPorSetor_mes", [] { return TEntrada::DhsEntrPorSetor(6, 2025); }, TDm::qryDhsEntrPorSetor,
         [] { return TParams{{QStringLiteral("pDtIni"), kMesIni}, {QStringLiteral("pDtFim"), kMesFim.addDays(1)}}; }},
    };
}

// The program open on the engine being timed.
TAmbienteBench& Ambiente(TMotor m)
{
    return BancoBench::AmbienteDoMotor(m, [m] { return BancoDoAno(m); });
}

void Escrever(const QString& arquivo, TMotor m)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream s(&f);
    Ambiente(m);
    for (const TConsulta& c : Consultas()) {
        const TDataPacket p = c.programa();
        s << "== " << c.nome << " (" << p.RecordCount() << ")\n";
        for (const auto& l : p.Linhas()) {
            QStringList v;
            for (const QVariant& x : l)
                v << (x.isNull() ? QStringLiteral("<null>") : x.toString());
            s << v.join(u'|') << '\n';
        }
    }
}
}  // namespace

int main(int argc, char** argv)
{
    // As the program starts.
    TRelogio::FixarFusoHorario();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        const QString conferir = qEnvironmentVariable("WMS_BENCH_CONFERIR");
        for (TMotor m : Motores()) {
            if (!conferir.isEmpty())
                Escrever(conferir + QLatin1Char('-') + QLatin1String(NomeMotor(m)) + QStringLiteral(".txt"), m);
            for (const TConsulta& c : Consultas()) {
                const std::string nome = std::string(NomeMotor(m)) + "/" + c.nome;
                benchmark::RegisterBenchmark(nome.c_str(), [m, c](benchmark::State& st) {
                    TAmbienteBench& a = Ambiente(m);
                    int linhas = 0;
                    if (c.sql.isEmpty()) {
                        Comparar(st, [&] { linhas = c.programa().RecordCount(); }, [] {});
                        st.counters["floor_ms"] = 0;
                        st.counters["ratio"] = 0;
                    } else {
                        const TParams p = c.params();
                        Comparar(st, [&] { linhas = c.programa().RecordCount(); },
                                 [&] { LerCru(a.Cnt(), c.sql, p); });
                    }
                    st.counters["rows"] = linhas;
                })->Unit(benchmark::kMillisecond)->UseRealTime();
            }
        }
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(MensagemDe(e)));
        BancoBench::FecharAmbiente();
        return 1;
    }
    BancoBench::FecharAmbiente();
    benchmark::Shutdown();
    return 0;
}
