// One count through the check-in window, as the operator does it: scan the
// product, type its lot, type the units, insert; on a receipt of 1,000
// products, offscreen. What the window reads back after each step, and the
// repaint it then asks for (events processed until the window has painted),
// are part of the time.
#include "app/uContextoAplicacao.h"
#include "app/uFrmEntradaCadastrar.h"
#include "bench/support/uAmbienteBench.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uTUsuario.h"
#include "domain/receipt/uTEntrada.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <cstdio>
#include <map>

namespace {
using namespace BancoBench;

constexpr int kProdutos = 1000;
constexpr int kEntrada = 1;
constexpr int kUsuario = 2;

// Products 1..1000 with one typed lot each, and one open receipt holding all of them.
void Popular(TConexao& c)
{
    c.IniciarTransacao();
    c.ExecutarScript(QStringLiteral(
        "INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) "
        "VALUES (1, 'Compra', 1, 1);"
        "INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) VALUES (1, 'Fornecedor', NULL);"
        "INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) VALUES (2, 1, 'Ana', NULL, 1);"
        "CREATE TABLE tbBenchK (n INTEGER NOT NULL PRIMARY KEY);"));
    c.Executar(QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < :pN) "
                              "INSERT INTO tbBenchK (n) SELECT n FROM k"),
               {{QStringLiteral("pN"), kProdutos}});
    c.Executar(QStringLiteral("INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, cdProdutoControle) "
                              "SELECT n, 'Produto ' || CAST(n AS VARCHAR(20)), 12, 1 FROM tbBenchK"));
    c.Executar(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, dtFabricacao, dtVencimento) "
                              "SELECT n, n, 'L' || CAST(n AS VARCHAR(20)), :pFab, :pVenc FROM tbBenchK"),
               {{QStringLiteral("pFab"), QDate(2025, 1, 1)}, {QStringLiteral("pVenc"), QDate(2030, 1, 1)}});
    const TParams p{{QStringLiteral("pE"), kEntrada}, {QStringLiteral("pDt"), QDateTime(QDate(2025, 6, 2), QTime(8, 0))},
                    {QStringLiteral("pDia"), QDate(2025, 6, 2)}, {QStringLiteral("pHr"), QStringLiteral("08:30:00")}};
    c.Executar(QStringLiteral("INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, cdEntradaTipo, cdFornecedor, "
                              "DtChegadaCarga, HrChegadaCarga) VALUES (:pE, :pDt, CAST(:pE AS VARCHAR(20)), 1, 1, :pDia, :pHr)"),
               p);
    c.Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal) "
                              "SELECT :pE, n, 900000000 FROM tbBenchK"),
               p);
    c.Executar(QStringLiteral("INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, "
                              "dtVencimento) SELECT :pE, l.cdProduto, l.nmLote, 900000000, l.dtFabricacao, l.dtVencimento "
                              "FROM tbLote l"),
               p);
    c.Confirmar();
}

// Counts the paint events of a window and of everything in it.
class TPinturas : public QObject {
public:
    int Vezes = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType())
            ++Vezes;
        return false;
    }
};

// Processes events until something of the window paints (or a second passes).
bool EsperarPintura(TPinturas& p)
{
    p.Vezes = 0;
    QElapsedTimer t;
    t.start();
    while (p.Vezes == 0 && t.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // What else is pending of the same repaint.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return p.Vezes > 0;
}

void ContagemNaJanela(benchmark::State& st, TMotor m)
{
    TAmbienteBench a(BancoNovo(m, QStringLiteral("wms_bench_janela_conferencia")));
    Popular(a.Cnt());
    auto usuario = TUsuario::PegarUsuario(kUsuario);
    TContextoAplicacao::Instancia().Usuario = usuario.get();
    std::unique_ptr<TfrmEntradaCadastrar> f(TfrmPadrao::Criar<TfrmEntradaCadastrar>());
    f->show();
    f->PegarEntrada(QString::number(kEntrada));
    auto* produto = f->findChild<QLineEdit*>(QStringLiteral("edtCodigoProduto"));
    auto* lote = f->findChild<QLineEdit*>(QStringLiteral("edtLote"));
    auto* unidades = f->findChild<QLineEdit*>(QStringLiteral("edtQtdUnidade"));
    const int codigo = kProdutos / 2 + 1;
    int quantidade = 0;
    TPinturas pinturas;
    qApp->installEventFilter(&pinturas);
    EsperarPintura(pinturas);
    bool pintou = true;
    for (auto _ : st) {
        produto->setText(QString::number(codigo));
        f->edtCodigoProdutoExit();
        lote->setText(QStringLiteral("L") + QString::number(codigo));
        f->edtLoteExit();
        unidades->setText(QString::number(++quantidade));
        f->btnInserirClick();
        pintou = EsperarPintura(pinturas) && pintou;
    }
    qApp->removeEventFilter(&pinturas);
    if (!pintou)
        Falhar(st, QStringLiteral("the window did not repaint after a count"));
    // A count that did not land would time something else.
    if (!f->Produtos().Locate({QStringLiteral("cdProduto")}, {codigo}) ||
        f->Produtos().AsInteger(QStringLiteral("qtEntrada")) != quantidade)
        Falhar(st, QStringLiteral("the count did not reach the grid"));
    f.reset();
    TContextoAplicacao::Instancia().Usuario = nullptr;
}
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program starts.
    TRelogio::FixarFusoHorario();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        for (TMotor m : Motores()) {
            const std::string nome = std::string(NomeMotor(m)) + "/ContagemNaJanela_1000produtos";
            benchmark::RegisterBenchmark(nome.c_str(), [=](benchmark::State& st) { ContagemNaJanela(st, m); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(MensagemDe(e)));
        return 1;
    }
    benchmark::Shutdown();
    return HouveFalha() ? 1 : 0;
}
