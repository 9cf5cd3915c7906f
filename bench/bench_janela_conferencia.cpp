// The check-in window under the operator's keys, on receipts of 200, 1,000
// and 3,000 products x 3 lots, a third of them fully counted and a third
// partly counted by other stations. Where the machine has Xvfb and openbox,
// the real window runs on a desktop of the benchmark's own, under the window
// manager, and the keys travel through the X server (XTest), as a
// keyboard-wedge scanner types a code: the digits and Enter in one burst.
// Elsewhere (or with WMS_BENCH_TECLAS=sinteticas) QTest key events go into
// the window offscreen; WMS_BENCH_TECLAS=x refuses to fall back. The run
// says which keys it used (context "teclas" and each case's label).
//  * Leitura: one scan, from the first key sent until the window is ready
//    for the lot: the product taken, the cursor on the lot field, the
//    receipt's lines read again (other stations' counts show) and the window
//    done repainting after it all (the end of its last repaint, after which
//    nothing repaints for 50 ms). Besides the median and 90th percentile, the
//    medians of its steps: keys_ms (the first key sent until the program
//    has the Enter; of it, keys_first_ms until the first key arrived and
//    keys_paint_ms the window's repaints of the code as it was typed),
//    product_ms (the Enter until the cursor is on the lot: the product
//    read), grid_ms (then until the Enter is handled: the grid refreshed),
//    paint_ms (then until the window's first repaint is over) and settle_ms
//    (then until its last: the repaints that follow, as the layout the scan
//    changed reaches the window). Beside it, its floor:
//    the reads a minimal window needs for a scan (the product by its
//    barcode, the receipt's lines as the grid shows them, the product's
//    invoiced lots), prepared once natively, and checked equal to what the
//    grid shows.
//  * Contagem: a whole count by keys (scan, lot, units, insert), each step
//    until the window is done repainting, without a floor.
// Between two runs another station counts another product, so that each
// re-read has a changed line to bring.
#include "app/uContextoAplicacao.h"
#include "app/uFrmEntradaCadastrar.h"
#include "app/uMensagens.h"
#include "bench/support/uAmbienteBench.h"
#include "bench/support/uDesktopX.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {
using namespace BancoBench;

constexpr int kProdutosMax = 3000;
constexpr int kLotes = 3;
constexpr int kUsuario = 2;
constexpr int kOutraEstacao = 4;

int LoteDe(int produto, int i)
{
    return (produto - 1) * kLotes + i;
}

QString Ean(int produto)
{
    return QStringLiteral("789%1").arg(produto, 10, 10, QLatin1Char('0'));
}

// Products 1..3000 with three lots and one barcode each; one receipt per size
// (its code is its number of products) invoicing 30 units a product, 10 a
// lot. Of its products, those with code % 3 = 0 are fully counted by user 3,
// those with code % 3 = 1 have one lot counted by user 4, the rest none.
void Popular(TConexao& c)
{
    c.IniciarTransacao();
    c.ExecutarScript(QStringLiteral(
        "INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) "
        "VALUES (1, 'Compra', 1, 1);"
        "INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) VALUES (1, 'Fornecedor', NULL);"
        "INSERT INTO tbFabricante (cdFabricante, nmFabricante) VALUES (1, 'Fabricante');"
        "INSERT INTO tbEnderecoRua (cdEnderecoRua, nmEnderecoRua) VALUES (1, 'RUA 01');"
        "INSERT INTO tbEnderecoSetor (cdEnderecoSetor, nmEnderecoSetor, cdProdutoControle) VALUES (2, 'PICKING', 1);"
        "INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) VALUES (2, 1, 'Ana', NULL, 1);"
        "INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) VALUES (3, 1, 'Bia', NULL, 1);"
        "INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) VALUES (4, 1, 'Caio', NULL, 1);"
        "CREATE TABLE tbBenchK (n INTEGER NOT NULL PRIMARY KEY);"));
    c.Executar(QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < :pN) "
                              "INSERT INTO tbBenchK (n) SELECT n FROM k"),
               {{QStringLiteral("pN"), kProdutosMax * kLotes}});
    c.Executar(QStringLiteral("INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, "
                              "cdEnderecoTipo, Volume, Status) SELECT 100 + n, CAST(10000000 + n AS VARCHAR(20)), 1, 2, 1, "
                              "0, 0 FROM tbBenchK WHERE n <= :pN"),
               {{QStringLiteral("pN"), kProdutosMax}});
    // Every twentieth product without a picking address (shown in red).
    c.Executar(QStringLiteral("INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, cdFabricante, cdProdutoControle, "
                              "cdEndereco) SELECT n, 'Produto ' || CAST(n AS VARCHAR(20)), 12, 1, 1, "
                              "CASE WHEN n % 20 = 0 THEN NULL ELSE 100 + n END FROM tbBenchK WHERE n <= :pN"),
               {{QStringLiteral("pN"), kProdutosMax}});
    c.Executar(QStringLiteral("INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) "
                              "SELECT n, n, '789' || SUBSTR(CAST(10000000000 + n AS VARCHAR(20)), 2), 1, 1 "
                              "FROM tbBenchK WHERE n <= :pN"),
               {{QStringLiteral("pN"), kProdutosMax}});
    c.Executar(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) "
                              "SELECT n, (n - 1) / 3 + 1, 'L' || CAST(n AS VARCHAR(20)), 'L' || CAST(n AS VARCHAR(20)), "
                              "       :pFab, :pVenc FROM tbBenchK"),
               {{QStringLiteral("pFab"), QDate(2025, 1, 1)}, {QStringLiteral("pVenc"), QDate(2030, 1, 1)}});
    for (int produtos : {200, 1000, kProdutosMax}) {
        const TParams p{{QStringLiteral("pE"), produtos},
                        {QStringLiteral("pN"), produtos},
                        {QStringLiteral("pDt"), QDateTime(QDate(2025, 6, 2), QTime(8, 0))},
                        {QStringLiteral("pDia"), QDate(2025, 6, 2)},
                        {QStringLiteral("pHr"), QTime(8, 30)}};
        c.Executar(QStringLiteral("INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, cdEntradaTipo, cdFornecedor, "
                                  "DtChegadaCarga, HrChegadaCarga) VALUES (:pE, :pDt, CAST(:pE AS VARCHAR(20)), 1, 1, "
                                  ":pDia, :pHr)"),
                   p);
        c.Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, "
                                  "qtDevolvida, DtConfIni, HrInicio) SELECT :pE, n, 30, CASE n % 3 WHEN 0 THEN 30 "
                                  "WHEN 1 THEN 10 ELSE 0 END, 0, 0, :pDia, :pHr FROM tbBenchK WHERE n <= :pN"),
                   p);
        c.Executar(QStringLiteral("UPDATE tbEntradaProduto SET DtConfIni = NULL, HrInicio = NULL "
                                  "WHERE cdEntrada = :pE AND cdProduto % 3 = 2"),
                   {{QStringLiteral("pE"), produtos}});
        c.Executar(QStringLiteral("INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, "
                                  "dtFabricacao, dtVencimento) SELECT :pE, l.cdProduto, l.nmLote, 10, l.dtFabricacao, "
                                  "l.dtVencimento FROM tbLote l WHERE l.cdProduto <= :pN"),
                   p);
        c.Executar(QStringLiteral("INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, "
                                  "DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth, PrintEan) "
                                  "SELECT :pE, l.cdLote, CASE WHEN l.cdProduto % 3 = 0 THEN 3 ELSE 4 END, 10, :pDia, :pHr, "
                                  ":pDia, :pHr, 0, 0 FROM tbLote l WHERE l.cdProduto <= :pN AND (l.cdProduto % 3 = 0 "
                                  "OR (l.cdProduto % 3 = 1 AND l.cdLote % 3 = 1))"),
                   p);
    }
    c.Confirmar();
}

TAmbienteBench& Ambiente(TMotor m)
{
    return AmbienteDoMotor(
        m, [m] { return BancoNovo(m, QStringLiteral("wms_bench_janela_conferencia")); }, Popular);
}

// No box opens during a benchmark: one that would is remembered and fails the run.
class TSemCaixas : public TMensagens {
public:
    static inline QString Ultima;
    void Mostrar(const QString& texto, const QString&, TIcone) override { Ultima = texto; }
    bool Perguntar(const QString& texto, const QString&, TIcone) override
    {
        Ultima = texto;
        return false;
    }
    QString ArquivoParaSalvar(const QString&, const QString&, const QString&) override { return QString(); }
};

// The moments of one step of the operator's, as the application delivers
// its events: the first key, the Enter (begun, cursor on the field expected,
// handled) and the repaints after it. A repaint is over when the outermost
// event that painted (the window's update request) returns: the widgets
// painted and the window's image handed to the screen.
struct TSonda {
    QElapsedTimer Relogio;
    bool Ativa = false;
    QWidget* Alvo = nullptr;  // the field the cursor should go to
    qint64 Inicio = 0, PrimeiraTecla = 0, EnterIni = 0, Foco = 0, EnterFim = 0;
    // The end of the first and of the latest repaint of the step.
    qint64 Pronto = 0, UltimaPintura = 0;
    // Paints count from this moment on (0: not yet).
    qint64 PintarDesde = 0;
    // The time spent repainting the window while the code was being typed
    // (each key changes the field, and the window repaints between bursts).
    qint64 PinturaDigitando = 0;
    int Profundidade = 0;
    qint64 InicioExterno = 0;
    bool PintouNoExterno = false;
    bool PintouNoPasso = false;

    TSonda() { Relogio.start(); }
    qint64 Agora() const { return Relogio.nsecsElapsed(); }
    // A new step, the cursor expected on alvo; qualquerPintura: any repaint
    // from now on ends it, not only one after an Enter.
    void Reiniciar(QWidget* alvo, bool qualquerPintura = false)
    {
        Ativa = true;
        Alvo = alvo;
        Inicio = Agora();
        PrimeiraTecla = EnterIni = Foco = EnterFim = Pronto = UltimaPintura = PinturaDigitando = 0;
        PintarDesde = qualquerPintura ? Inicio : 0;
    }
    // Whether the window has repainted for the step and then nothing more
    // for that long.
    bool Quieta(int ms) const { return Pronto && Agora() - UltimaPintura >= qint64(ms) * 1000000; }
    static double Ms(qint64 de, qint64 ate) { return de && ate ? double(ate - de) / 1e6 : 0; }
};

// The application, its events seen by the probe.
class TAplicacao : public QApplication {
public:
    using QApplication::QApplication;
    TSonda Sonda;
    bool notify(QObject* o, QEvent* e) override
    {
        TSonda& s = Sonda;
        if (!s.Ativa)
            return QApplication::notify(o, e);
        if (s.Profundidade++ == 0) {
            s.InicioExterno = s.Agora();
            s.PintouNoExterno = s.PintouNoPasso = false;
        }
        const QEvent::Type tipo = e->type();
        const bool widget = o->isWidgetType();
        bool enter = false;
        if (widget && tipo == QEvent::KeyPress) {
            if (!s.PrimeiraTecla)
                s.PrimeiraTecla = s.Agora();
            const int tecla = static_cast<QKeyEvent*>(e)->key();
            enter = !s.EnterIni && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter);
            if (enter)
                s.EnterIni = s.Agora();
        } else if (tipo == QEvent::FocusIn && o == s.Alvo && s.EnterIni && !s.EnterFim && !s.Foco) {
            s.Foco = s.Agora();
        } else if (tipo == QEvent::Paint && widget) {
            s.PintouNoExterno = true;
            s.PintouNoPasso = s.PintouNoPasso || s.PintarDesde;
        }
        const bool r = QApplication::notify(o, e);
        --s.Profundidade;
        if (enter) {
            s.EnterFim = s.Agora();
            s.PintarDesde = s.EnterFim;
        }
        if (s.Profundidade == 0) {
            if (s.PintouNoPasso) {
                s.UltimaPintura = s.Agora();
                if (!s.Pronto)
                    s.Pronto = s.UltimaPintura;
            }
            if (s.PintouNoExterno && !s.EnterIni)
                s.PinturaDigitando += s.Agora() - s.InicioExterno;
        }
        return r;
    }
};

TAplicacao& App()
{
    return *static_cast<TAplicacao*>(qApp);
}

// The benchmark's desktop, when the keys are real ones.
TDesktopX* gDesktop = nullptr;

// Processes events until the condition holds (or two seconds pass); a tick
// every few ms lets a condition on time hold without other events.
bool Esperar(const std::function<bool()>& condicao)
{
    QTimer limite;
    limite.setSingleShot(true);
    limite.start(2000);
    QTimer tique;
    tique.start(5);
    while (!condicao() && limite.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return condicao();
}

// How long the window must stay without repainting for a step to be over.
constexpr int kQuietaMs = 50;

// Until the step's repaints are over; the step's time in ms from its start
// (or from inicio), none when the window did not repaint.
std::optional<double> EsperarQuieta(TSonda& s, qint64 inicio = 0)
{
    const bool quieta = Esperar([&s] { return s.Quieta(kQuietaMs); });
    s.Ativa = false;
    if (!quieta)
        return std::nullopt;
    return TSonda::Ms(inicio ? inicio : s.Inicio, s.UltimaPintura);
}

// The products a run scans: those nobody has counted yet (code % 3 = 2),
// spread over the receipt.
int ProdutoDaVez(int produtos, int vez)
{
    const int livres = produtos / 3;
    return 3 * ((vez * 37) % livres) + 2;
}

// The steps of one scan (see the top of the file), in ms.
struct TPassos {
    double Teclas, PrimeiraTecla, PinturaDigitando, Produto, Grade, Pintura, Assentar;
};

// The window open on the receipt of n products, as the operator left it
// after loading it.
class TJanela {
public:
    TJanela(TMotor m, int produtos) : FProdutos(produtos), FAmbiente(Ambiente(m))
    {
        FUsuario = TUsuario::PegarUsuario(kUsuario);
        TContextoAplicacao::Instancia().Usuario = FUsuario.get();
        // Back to the state Popular left: earlier runs' counts undone.
        TPisoNativo& piso = FAmbiente.Piso();
        piso.Executar(QStringLiteral("DELETE FROM tbEntradaConferenciaLote WHERE cdEntrada = :e AND (cdUsuario = 2 "
                                     "OR (cdUsuario = 4 AND cdLote % 3 = 2))"),
                      QVariantList{produtos});
        piso.Executar(QStringLiteral("UPDATE tbEntradaProduto SET qtEntrada = CASE cdProduto % 3 WHEN 0 THEN 30 "
                                     "WHEN 1 THEN 10 ELSE 0 END WHERE cdEntrada = :e"),
                      QVariantList{produtos});
        F.reset(TfrmPadrao::Criar<TfrmEntradaCadastrar>());
        F->show();
        F->activateWindow();
        if (!QTest::qWaitForWindowActive(F.get()))
            throw EErro(QStringLiteral("a janela não ficou ativa"));
        TSonda& s = App().Sonda;
        s.Reiniciar(nullptr, true);
        F->PegarEntrada(QString::number(produtos));
        EsperarQuieta(s);
    }
    ~TJanela()
    {
        App().Sonda.Ativa = false;
        F.reset();
        TContextoAplicacao::Instancia().Usuario = nullptr;
    }
    TfrmEntradaCadastrar& Form() { return *F; }
    TAmbienteBench& Amb() { return FAmbiente; }
    int Entrada() const { return FProdutos; }
    // The steps of the scans since the last call.
    std::vector<TPassos> TirarPassos() { return std::exchange(FPassos, {}); }

    QLineEdit* Campo(const char* nome) { return F->findChild<QLineEdit*>(QString::fromLatin1(nome)); }
    // Types into the focused field and ends with Enter, as the scanner does:
    // through the X server on the benchmark's desktop, otherwise as QTest
    // events into the field.
    static void Teclar(const QString& texto)
    {
        if (gDesktop) {
            gDesktop->Teclar(texto, true);
            return;
        }
        QWidget* w = QApplication::focusWidget();
        QTest::keyClicks(w, texto);
        QTest::keyClick(w, Qt::Key_Return);
    }
    // The scan of a product's barcode, until the window is ready for the
    // lot: its time in ms; none when the product was not taken, the cursor
    // is not on the lot or nothing repainted after it.
    std::optional<double> Ler(int produto)
    {
        TSonda& s = App().Sonda;
        s.Reiniciar(Campo("edtLote"));
        Teclar(Ean(produto));
        const std::optional<double> ms = EsperarQuieta(s);
        if (!ms || !s.Foco || !F->Produto() || F->Produto()->Codigo() != produto ||
            QApplication::focusWidget() != Campo("edtLote"))
            return std::nullopt;
        FPassos.push_back({TSonda::Ms(s.Inicio, s.EnterIni), TSonda::Ms(s.Inicio, s.PrimeiraTecla),
                           double(s.PinturaDigitando) / 1e6, TSonda::Ms(s.EnterIni, s.Foco),
                           TSonda::Ms(s.Foco, s.EnterFim), TSonda::Ms(s.EnterFim, s.Pronto),
                           TSonda::Ms(s.Pronto, s.UltimaPintura)});
        return ms;
    }
    // The rest of the count after a scan: the lot, the units, Enter on
    // Inserir, until the window is done repainting, the cursor back on the
    // product: its time in ms from the lot's first key; none when it did not
    // get there.
    std::optional<double> Completar(int produto, int unidades)
    {
        TSonda& s = App().Sonda;
        const qint64 inicio = s.Agora();
        bool ok = Passo(QStringLiteral("L") + QString::number(LoteDe(produto, 1)));
        ok = ok && Passo(QString());  // boxes: none
        // The units arrive selected: typed over.
        if (!ok || !Passo(QString::number(unidades)))
            return std::nullopt;
        s.Reiniciar(Campo("edtCodigoProduto"));
        Teclar(QString());
        const std::optional<double> ms = EsperarQuieta(s, inicio);
        if (!ms || F->Produto() || qobject_cast<QLineEdit*>(QApplication::focusWidget()) != Campo("edtCodigoProduto"))
            return std::nullopt;
        return ms;
    }
    // Another station counts a product meanwhile.
    void OutraEstacao(int vez)
    {
        const int produto = 3 * ((vez * 53 + 11) % (FProdutos / 3)) + 1;
        auto e = TEntrada::PegarEntrada(QString::number(FProdutos));
        e->ConferirLote(produto, LoteDe(produto, 2), kOutraEstacao, 1 + vez % 5, taSubstituir, 0);
    }

private:
    // One entry of the count: the text and Enter, until the cursor has left
    // the field (each Enter of a count moves it on).
    static bool Passo(const QString& texto)
    {
        const QWidget* campo = QApplication::focusWidget();
        Teclar(texto);
        return Esperar([campo] { return QApplication::focusWidget() != campo; });
    }

    int FProdutos;
    TAmbienteBench& FAmbiente;
    std::unique_ptr<TUsuario> FUsuario;
    std::unique_ptr<TfrmEntradaCadastrar> F;
    std::vector<TPassos> FPassos;
};

// ---- The floor of a scan ---------------------------------------------------------------

const QString kPisoProduto = QStringLiteral(
    "SELECT p.cdProduto, p.nmProduto, p.Embalagem, p.cdProdutoControle, e.qtEAN, COALESCE(d.nmEndereco, '') "
    "FROM tbProdutoEAN e JOIN tbProduto p ON p.cdProduto = e.cdProduto "
    "LEFT JOIN tbEndereco d ON d.cdEndereco = p.cdEndereco WHERE e.nmEAN = :ean");
const QString kPisoLinhas = QStringLiteral(
    "SELECT ep.cdProduto, p.nmProduto, COALESCE(d.nmEndereco, ''), ep.qtNotaFiscal, COALESCE(ep.qtEntrada, 0), "
    "COALESCE(ep.qtSegregada, 0), COALESCE(ep.qtDevolvida, 0) FROM tbEntradaProduto ep JOIN tbProduto p ON p.cdProduto = ep.cdProduto "
    "LEFT JOIN tbEndereco d ON d.cdEndereco = p.cdEndereco WHERE ep.cdEntrada = :e");
const QString kPisoLotes =
    QStringLiteral("SELECT nmLote FROM tbEntradaProdutoLote WHERE cdEntrada = :e AND cdProduto = :p");

void LeituraPiso(TPisoNativo& piso, int entrada, int produto, TPisoNativo::TLinhas* linhas)
{
    TPisoNativo::TLinhas p;
    if (piso.Executar(kPisoProduto, QVariantList{Ean(produto)}, &p) != 1)
        throw EErro(QStringLiteral("piso: produto não encontrado"));
    piso.Executar(kPisoLinhas, QVariantList{entrada}, linhas);
    piso.Executar(kPisoLotes, QVariantList{entrada, produto});
}

// The grid's rows in the floor's columns.
QList<QStringList> LinhasDaGrade(const TClientDataSet& d)
{
    QList<QStringList> r;
    const TDataPacket p = d.Pacote();
    const QStringList campos{QStringLiteral("cdProduto"),  QStringLiteral("nmProduto"),  QStringLiteral("nmEndereco"),
                             QStringLiteral("qtNotaFiscal"), QStringLiteral("qtEntrada"), QStringLiteral("qtSegregada"),
                             QStringLiteral("qtDevolvida")};
    for (int i = 0; i < p.RecordCount(); ++i) {
        QStringList l;
        for (const QString& c : campos)
            l << TPisoNativo::Normalizar(p.Valor(i, c));
        r << l;
    }
    return r;
}

void Leitura(benchmark::State& st, TMotor m, int produtos)
{
    TJanela j(m, produtos);
    TPisoNativo& piso = j.Amb().Piso();
    int vez = 0;
    int lido = 0;
    bool ok = true;
    // Before each run: the previous scan's count finished, another station's count.
    auto preparar = [&] {
        if (lido != 0)
            ok = j.Completar(lido, 1 + vez % 7).has_value() && ok;
        lido = 0;
        j.OutraEstacao(++vez);
    };
    auto programa = [&] {
        lido = ProdutoDaVez(produtos, vez);
        const std::optional<double> ms = j.Ler(lido);
        ok = ms && ok;
        return ms.value_or(0);
    };
    auto chao = [&] { LeituraPiso(piso, produtos, ProdutoDaVez(produtos, vez), nullptr); };
    // What the grid shows after a scan is what the floor reads.
    preparar();
    programa();
    TPisoNativo::TLinhas linhas;
    LeituraPiso(piso, produtos, lido, &linhas);
    const QString diferenca = Diferenca(LinhasDaGrade(j.Form().Produtos()), linhas);
    if (!ok || !diferenca.isEmpty()) {
        Falhar(st, ok ? QStringLiteral("grade e piso diferem: ") + diferenca
                      : QStringLiteral("a leitura não chegou à janela: ") + TSemCaixas::Ultima);
        return;
    }
    j.TirarPassos();
    CompararMedido(st, programa, chao, preparar);
    if (!ok) {
        Falhar(st, QStringLiteral("uma leitura não chegou à janela: ") + TSemCaixas::Ultima);
        return;
    }
    const std::vector<TPassos> passos = j.TirarPassos();
    auto mediana = [&passos](double TPassos::*passo) {
        std::vector<double> v;
        for (const TPassos& p : passos)
            v.push_back(p.*passo);
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    st.counters["keys_ms"] = mediana(&TPassos::Teclas);
    st.counters["keys_first_ms"] = mediana(&TPassos::PrimeiraTecla);
    st.counters["keys_paint_ms"] = mediana(&TPassos::PinturaDigitando);
    st.counters["product_ms"] = mediana(&TPassos::Produto);
    st.counters["grid_ms"] = mediana(&TPassos::Grade);
    st.counters["paint_ms"] = mediana(&TPassos::Pintura);
    st.counters["settle_ms"] = mediana(&TPassos::Assentar);
}

void Contagem(benchmark::State& st, TMotor m, int produtos)
{
    TJanela j(m, produtos);
    int vez = 0;
    bool ok = true;
    auto programa = [&] {
        const int produto = ProdutoDaVez(produtos, vez);
        const std::optional<double> leitura = j.Ler(produto);
        const std::optional<double> resto = leitura ? j.Completar(produto, 1 + vez % 7) : std::nullopt;
        ok = resto && ok;
        return leitura.value_or(0) + resto.value_or(0);
    };
    CompararMedido(st, programa, {}, [&] { j.OutraEstacao(++vez); });
    if (!ok)
        Falhar(st, QStringLiteral("uma contagem não chegou à janela: ") + TSemCaixas::Ultima);
}
}  // namespace

int main(int argc, char** argv)
{
    // As the program starts.
    TRelogio::FixarFusoHorario();
    // The keys: real ones on a desktop of the benchmark's own where the
    // machine has one, synthetic ones offscreen otherwise.
    const QByteArray pedido = qgetenv("WMS_BENCH_TECLAS");
    QString motivo = QStringLiteral("pedidas (WMS_BENCH_TECLAS=sinteticas)");
    std::unique_ptr<TDesktopX> desktop;
    if (pedido != "sinteticas")
        desktop = TDesktopX::Iniciar(motivo);
    if (desktop) {
        qputenv("DISPLAY", desktop->Display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else if (pedido == "x") {
        std::fprintf(stderr, "Sem teclas reais: %s\n", qPrintable(motivo));
        return 1;
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    gDesktop = desktop.get();
    const std::string teclas =
        desktop ? "reais: XTest no Xvfb + openbox (" + desktop->Display().toStdString() + ")"
                : "sintéticas: QTest offscreen (sem desktop: " + motivo.toStdString() + ")";
    std::printf("Teclas %s\n", teclas.c_str());
    std::fflush(stdout);
    int resultado = 0;
    {
        TAplicacao app(argc, argv);
        benchmark::Initialize(&argc, argv);
        benchmark::AddCustomContext("teclas", teclas);
        TMensagens::Substituir(std::make_unique<TSemCaixas>());
        const std::string rotulo = desktop ? "teclas X" : "teclas sinteticas";
        try {
            for (TMotor m : Motores()) {
                const std::string motor = NomeMotor(m);
                for (int produtos : {200, 1000, kProdutosMax}) {
                    const std::string tamanho = std::to_string(produtos) + "x3";
                    benchmark::RegisterBenchmark((motor + "/Leitura_" + tamanho).c_str(),
                                                 [=](benchmark::State& st) {
                                                     st.SetLabel(rotulo);
                                                     Leitura(st, m, produtos);
                                                 })
                        ->Unit(benchmark::kMillisecond)
                        ->UseManualTime()
                        ->Iterations(10 * Vezes());
                    benchmark::RegisterBenchmark((motor + "/Contagem_" + tamanho).c_str(),
                                                 [=](benchmark::State& st) {
                                                     st.SetLabel(rotulo);
                                                     Contagem(st, m, produtos);
                                                 })
                        ->Unit(benchmark::kMillisecond)
                        ->UseManualTime()
                        ->Iterations(2 * Vezes());
                }
            }
            benchmark::RunSpecifiedBenchmarks();
            resultado = HouveFalha() ? 1 : 0;
        } catch (const std::exception& e) {
            // The engine's own words too: this is for whoever runs the benchmark.
            const auto* banco = dynamic_cast<const EErroBanco*>(&e);
            std::fprintf(stderr, "%s %s\n", qPrintable(MensagemDe(e)), banco ? qPrintable(banco->Detalhe()) : "");
            resultado = 1;
        }
        FecharAmbiente();
        benchmark::Shutdown();
    }
    // The desktop goes after the application's windows and connection to it.
    gDesktop = nullptr;
    return resultado;
}
