// The receipt reports on generated histories of one month, one year and three
// years (see bench/support; each ends on 2025-12-31, and the reports ask for
// December 2025, one day of it, one receipt of it or the year 2025, so a
// report that grows with history where its period does not shows it). Each
// report runs beside its floor: the statement that gives its rows, prepared
// once through the engine's own library on the program's connection; before
// timing, program and floor rows are compared where the program returns the
// statement's rows as they are. SQLite runs without planner statistics and
// after a full ANALYZE; PostgreSQL with the statistics its server keeps.
//
// WMS_BENCH_CONFERIR=<file prefix> writes every report's rows to
// <prefix>-<engine>-<size>.txt before timing, so two versions of the
// statements can be compared row by row (diff the files).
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
    QString sql;                       // the floor
    std::function<TParams()> params;   // its values
    bool mesmasLinhas;                 // the program returns the floor's rows as they are
};

const QDate kMesIni(2025, 12, 1), kMesFim(2025, 12, 31);
const QDate kAnoIni(2025, 1, 1), kAnoFim(2025, 12, 31);
const QDate kDia(2025, 12, 10);
constexpr int kUsuario = 5;
constexpr qint64 kProduto = 17;

// A closed receipt that entered on the reports' day (the same in every history).
int gEntradaFechada = 0;
int EntradaFechada()
{
    return gEntradaFechada;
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

// The dashboards' filter of closings from the month before fim for meses months.
TParams Painel(int ano, int mes, int meses)
{
    const QDate m(ano, mes, 1);
    return Com(Periodo(QDate(), QDate()), {{QStringLiteral("pCdEntrada"), 0},
                                           {QStringLiteral("pNrFiscal"), QString(QStringLiteral(""))},
                                           {QStringLiteral("pSemFechamento"), 0},
                                           {QStringLiteral("pFechamentoIni"), m.addMonths(1 - meses)},
                                           {QStringLiteral("pFechamentoFim"), m.addMonths(1)}});
}

TParams LotesDivergentes(const QString& entrada)
{
    return {{QStringLiteral("pCdEntrada"), entrada},
            {QStringLiteral("pCdEntradaNumero"), entrada == QLatin1String("%") ? 0 : entrada.toLongLong()},
            {QStringLiteral("pSemDtEntrada"), 1},
            {QStringLiteral("pDtEntrada"), QDate(1900, 1, 1)},
            {QStringLiteral("pDtEntradaFim"), QDate(1900, 1, 1)},
            {QStringLiteral("pNrNotaFiscal"), QStringLiteral("%")},
            {QStringLiteral("pSemDtNotaFiscal"), 1},
            {QStringLiteral("pDtNotaFiscal"), QDate(1900, 1, 1)},
            {QStringLiteral("pCdEntradaTipo"), QStringLiteral("%")},
            {QStringLiteral("pCdFornecedor"), QStringLiteral("%")},
            {QStringLiteral("pCdProduto"), QStringLiteral("%")}};
}

std::vector<TConsulta> Consultas()
{
    const QString mesIni = kMesIni.toString(QStringLiteral("dd/MM/yyyy"));
    const QString mesFim = kMesFim.toString(QStringLiteral("dd/MM/yyyy"));
    return {
        {"AcompanhamentoCheckIn_31dias", [] { return TEntrada::AcompanhamentoCheckIn(kMesIni, kMesFim); },
         TDm::QryAcompanhamentoCheckIn, [] { return Periodo(kMesIni, kMesFim); }, false},
        {"AcompanharConferencia_dia",
         [] { return TEntrada::AcompanharConferencia(); }, TDm::qryAcompanharConferencia,
         [] { return TParams{{QStringLiteral("pHoje"), TRelogio::Hoje()}}; }, true},
        {"EntradaDetalhe_mes", [] { return TEntrada::EntradaDetalhe(0, kMesIni, kMesFim, QString()); },
         TDm::QryEntradaDetalhe,
         [] {
             return Com(Periodo(kMesIni, kMesFim), {{QStringLiteral("pCdEntrada"), 0}, {QStringLiteral("pNrFiscal"), ""}});
         },
         true},
        {"EntradaDetalheLote_entrada", [] { return TEntrada::EntradaDetalheLote(EntradaFechada()); },
         TDm::QryEntradaDetalheLotes, [] { return TParams{{QStringLiteral("pCdEntrada"), EntradaFechada()}}; }, true},
        {"EntradaEspelho_entrada", [] { return TEntrada::EntradaEspelho(0, EntradaFechada(), QDate(), QDate(), QString()); },
         TDm::QryEspelhoEntrada,
         [] {
             return Com(Periodo(QDate(), QDate()), {{QStringLiteral("pCdEntrada"), EntradaFechada()},
                                                    {QStringLiteral("pCdProduto"), 0},
                                                    {QStringLiteral("pNrFiscal"), ""}});
         },
         true},
        {"EntradaEspelho_dia", [] { return TEntrada::EntradaEspelho(0, 0, kDia, kDia, QString()); },
         TDm::QryEspelhoEntrada,
         [] {
             return Com(Periodo(kDia, kDia), {{QStringLiteral("pCdEntrada"), 0},
                                              {QStringLiteral("pCdProduto"), 0},
                                              {QStringLiteral("pNrFiscal"), ""}});
         },
         true},
        {"DesempenhoCheckIn_mes", [] { return TEntrada::DesempenhoCheckIn(kMesIni, kMesFim); },
         TDm::SqlDesempenhoCheckIn({kMesIni, kMesFim}), [] { return Periodo(kMesIni, kMesFim); }, false},
        {"ProdutividadeIndividual_mes", [=] { return TEntrada::RelatorioProdutividadeIndividual(mesIni, mesFim); },
         TDm::qryRelatorioProdutividadeIndividual, [] { return Limites(kMesIni, kMesFim); }, false},
        {"ProdutividadeIndividualDiario_mes", [] { return TEntrada::RelatorioProdutividadeIndividualDiario(12, 2025, kUsuario); },
         TDm::qryRelatorioProdutividadeIndividualPeriodo,
         [] { return Com(Limites(kMesIni, kMesFim), {{QStringLiteral("pCdUsuario"), kUsuario}}); }, false},
        {"ProdutividadeIndividualMensal_ano", [] { return TEntrada::RelatorioProdutividadeIndividualMensal(2025, kUsuario); },
         TDm::qryRelatorioProdutividadeIndividualPeriodo,
         [] { return Com(Limites(kAnoIni, kAnoFim), {{QStringLiteral("pCdUsuario"), kUsuario}}); }, false},
        {"ProdutividadeGeral_mes", [=] { return TEntrada::RelatorioProdutividadeGeral(mesIni, mesFim); },
         TDm::qryRelatorioProdutividadeGeral, [] { return Limites(kMesIni, kMesFim); }, false},
        {"Eficiencia_mes", [=] { return TEntrada::RelatorioEficiencia(mesIni, mesFim); },
         TDm::qryRelatorioEficiencia, [] { return Limites(kMesIni, kMesFim); }, false},
        {"EficienciaMensal_ano",
         [] { return TEntrada::RelatorioEficiencia(QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025")); },
         TDm::qryRelatorioEficiencia, [] { return Limites(kAnoIni, kAnoFim); }, false},
        {"EntradaPorProduto_mes", [=] { return TEntrada::RelatorioEntradaPorProduto(kProduto, QString(), mesIni, mesFim); },
         TDm::qryRelatorioEntradaPorProdutoUm,
         [] {
             return Com(Periodo(kMesIni, kMesFim), {{QStringLiteral("pTodosProdutos"), 0},
                                                    {QStringLiteral("pCdProduto"), kProduto},
                                                    {QStringLiteral("pCdLote"), "%"}});
         },
         false},
        {"EntradaPorProdutoTodos_mes", [=] { return TEntrada::RelatorioEntradaPorProduto(0, QString(), mesIni, mesFim); },
         TDm::qryRelatorioEntradaPorProduto,
         [] {
             return Com(Periodo(kMesIni, kMesFim), {{QStringLiteral("pTodosProdutos"), 1},
                                                    {QStringLiteral("pCdProduto"), 0},
                                                    {QStringLiteral("pCdLote"), "%"}});
         },
         false},
        {"LotesDivergentes_todos",
         [] { return TEntrada::RelatorioLotesDivergentes(QString(), QString(), QString(), QString(), QString(), QString(), QString()); },
         TDm::qryRelatorioLotesDivergentes, [] { return LotesDivergentes(QStringLiteral("%")); }, true},
        {"LotesDivergentes_entrada",
         [] {
             return TEntrada::RelatorioLotesDivergentes(QString::number(EntradaFechada()), QString(), QString(), QString(),
                                                        QString(), QString(), QString());
         },
         TDm::qryRelatorioLotesDivergentesEntrada, [] { return LotesDivergentes(QString::number(EntradaFechada())); }, true},
        {"LotesDivergentesLotes_entrada", [] { return TEntrada::RelatorioLotesDivergentesLotes(EntradaFechada()); },
         TDm::qryRelatorioLotesDivergentesLotes, [] { return TParams{{QStringLiteral("pCdEntrada"), EntradaFechada()}}; }, true},
        {"ValidadeMinima_mes",
         [=] { return TEntrada::RelatorioValidadeMinima(QString(), mesIni, mesFim, QString(), QString(), QString(), QString()); },
         TDm::qryRelatorioValidadeMinima,
         [] {
             return Com(Limites(kMesIni, kMesFim), {{QStringLiteral("pCdEntrada"), "%"},
                                                    {QStringLiteral("pCdEntradaTipo"), "%"},
                                                    {QStringLiteral("pNrNotaFiscal"), "%"},
                                                    {QStringLiteral("pCdFornecedor"), "%"},
                                                    {QStringLiteral("pCdProduto"), "%"}});
         },
         true},
        {"DshEntrada01_mes", [] { return TEntrada::DshEntrada01(0, kMesIni, kMesFim); }, TDm::qryDshEntrada01Periodo,
         [] { return Com(Periodo(kMesIni, kMesFim), {{QStringLiteral("pCdEntrada"), 0}}); }, true},
        {"DshEntrada01_dia", [] { return TEntrada::DshEntrada01(0, kDia, kDia); }, TDm::qryDshEntrada01Periodo,
         [] { return Com(Periodo(kDia, kDia), {{QStringLiteral("pCdEntrada"), 0}}); }, true},
        {"DhsEntrPorUsuario_mes", [] { return TEntrada::DhsEntrPorUsuario(0, kMesIni, kMesFim); },
         TDm::qryDhsEntrPorUsuarioPeriodo, [] { return Com(Periodo(kMesIni, kMesFim), {{QStringLiteral("pCdEntrada"), 0}}); },
         true},
        {"DhsEntradaAnual_ano", [] { return TEntrada::DhsEntradaAnual(0, QDate(), QDate(), QString(), 2025, 12); },
         TDm::qryDhsEntradaAnualFechamento, [] { return Painel(2025, 12, 12); }, false},
        {"DhsEntradaMesSetor_mes", [] { return TEntrada::DhsEntradaMesSetor(0, QDate(), QDate(), QString(), 2025, 12); },
         TDm::qryDhsEntradaMesSetorFechamento, [] { return Painel(2025, 12, 1); }, false},
        {"DhsSegregadoMesSetor_mes", [] { return TEntrada::DhsSegregadoMesSetor(2025, 12); }, TDm::qryDhsSegregadoMesSetorFechamento,
         [] { return Painel(2025, 12, 1); }, false},
        {"DhsEntrPorSetor_mes", [] { return TEntrada::DhsEntrPorSetor(12, 2025); }, TDm::qryDhsEntrPorSetor,
         [] { return TParams{{QStringLiteral("pDtIni"), kMesIni}, {QStringLiteral("pDtFim"), kMesFim.addDays(1)}}; },
         false},
    };
}

// The program open on the history of that size and engine.
TAmbienteBench& Ambiente(TMotor m, int dias)
{
    TAmbienteBench& a = AmbienteDe(std::string(NomeMotor(m)) + std::to_string(dias), [m, dias] {
        gEntradaFechada = 0;
        return BancoDaHistoria(m, dias);
    });
    if (!gEntradaFechada)
        gEntradaFechada = a.Cnt()
                              .Escalar(QStringLiteral("SELECT MIN(cdEntrada) FROM tbEntrada WHERE cdEntradaStatus = 2 "
                                                      "AND dtEntrada >= :pDia"),
                                       {{QStringLiteral("pDia"), kDia}}, 0)
                              .toInt();
    return a;
}

// The environment with the planner statistics e (changed only when they differ).
TAmbienteBench& AmbienteCom(TMotor m, int dias, TEstatisticas e)
{
    static std::map<std::pair<TMotor, int>, TEstatisticas> atuais;
    TAmbienteBench& a = Ambiente(m, dias);
    const auto chave = std::pair{m, dias};
    auto it = atuais.find(chave);
    if (it == atuais.end() || it->second != e) {
        DefinirEstatisticas(a.Cnt(), e);
        atuais[chave] = e;
    }
    return a;
}

QList<QStringList> Linhas(const TDataPacket& p)
{
    QList<QStringList> r;
    for (const auto& l : p.Linhas()) {
        QStringList v;
        for (const QVariant& x : l)
            v << TPisoNativo::Normalizar(x);
        r << v;
    }
    return r;
}

void Escrever(const QString& arquivo, TMotor m, int dias)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream s(&f);
    Ambiente(m, dias);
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

void Medir(benchmark::State& st, TMotor m, int dias, TEstatisticas e, const TConsulta& c)
{
    TAmbienteBench& a = AmbienteCom(m, dias, e);
    TPisoNativo& piso = a.Piso();
    const TParams p = c.params();
    int linhas = 0;
    // The first runs, untimed: both read the same rows.
    const TDataPacket programa = c.programa();
    TPisoNativo::TLinhas chao;
    piso.Executar(c.sql, p, &chao);
    if (c.mesmasLinhas) {
        const QString d = Diferenca(Linhas(programa), chao);
        if (!d.isEmpty()) {
            Falhar(st, QStringLiteral("programa e piso diferem: ") + d);
            return;
        }
    }
    // Planned for its values at each run, as the program's reports are (on
    // PostgreSQL a plan made once for any values is far off for most of them).
    const QString porExecucao = a.Cnt().Dialeto().SqlPlanoPorExecucao(true);
    const QString padrao = a.Cnt().Dialeto().SqlPlanoPorExecucao(false);
    Comparar(st, [&] { linhas = c.programa().RecordCount(); },
             [&] {
                 if (!porExecucao.isEmpty())
                     piso.Direto(porExecucao);
                 piso.Executar(c.sql, p);
                 if (!padrao.isEmpty())
                     piso.Direto(padrao);
             });
    st.counters["rows"] = linhas;
    st.counters["floor_rows"] = double(chao.size());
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
            for (const TTamanho& t : Tamanhos()) {
                if (!conferir.isEmpty())
                    Escrever(conferir + QLatin1Char('-') + QLatin1String(NomeMotor(m)) + QLatin1Char('-') +
                                 QString::fromStdString(t.Nome) + QStringLiteral(".txt"),
                             m, t.Dias);
                std::vector<TEstatisticas> estados{TEstatisticas::Completas};
                if (m == TMotor::SQLite)
                    estados.insert(estados.begin(), TEstatisticas::Sem);
                for (TEstatisticas e : estados) {
                    for (const TConsulta& c : Consultas()) {
                        const std::string nome = std::string(NomeMotor(m)) + "/" + t.Nome + "/" + NomeEstatisticas(e) +
                                                 "/" + c.nome;
                        const int dias = t.Dias;
                        benchmark::RegisterBenchmark(nome.c_str(), [m, dias, e, c](benchmark::State& st) {
                            Medir(st, m, dias, e, c);
                        })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Vezes());
                    }
                }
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
    return HouveFalha() ? 1 : 0;
}
