/*
 * Tests the chart widget TGrafico on its own, then the daily and monthly individual productivity
 * report windows against the test database, as a parameterised suite instantiated by
 * INSTANCIAR_NOS_MOTORES. The chart tests take the layout from Geometria and the pixels from
 * Imagem at the same size, so the two must agree point for point. The window tests fix the clock
 * and the logged-in user in SetUp and open one form at a time through Abrir, which owns it. They
 * then run Pesquisar and compare the qtConferida column, row by row, and the chart against the
 * expected counts. TearDown frees the window before clearing the user and the clock.
 */
#include "app/uContextoAplicacao.h"
#include "app/uFrmPrincipal.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uTUsuario.h"
#include "reports/uFrmRelatorioProdutividadeEntradaIndividualDiario.h"
#include "reports/uFrmRelatorioProdutividadeEntradaIndividualMensal.h"
#include "reports/uGrafico.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// The same size goes to both Geometria and Imagem, so a point taken from the geometry lands on the
// pixel that Imagem painted for it; with two different sizes the Pintado checks would test the
// wrong pixels.
const QSize kTamanho(640, 360);

// Pixels of exactly this colour in the image.
int PixelsDaCor(const QImage& imagem, const QColor& cor)
{
    // Counts only exact colour matches, so blended edge pixels are not counted; a result of 0
    // means no pixel carries the pure colour at all.
    int n = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            n += imagem.pixelColor(x, y) == cor;
    return n;
}

// Whether the mark's centre was painted in the series' colour.
bool Pintado(const QImage& imagem, const QPointF& centro, const QColor& cor)
{
    // toPoint rounds each coordinate to the nearest integer, so only the single pixel under the
    // mark's centre is compared.
    return imagem.pixelColor(centro.toPoint()) == cor;
}

// Looks up the qtConferida column index once and reads it for every record in order, so index i of
// the result is row i of the data set; in the daily report index 15 is the 16th day.
QVector<qint64> Quantidades(const TClientDataSet& cds)
{
    QVector<qint64> r;
    const int c = cds.FieldIndex(QStringLiteral("qtConferida"));
    for (int l = 0; l < cds.RecordCount(); ++l)
        r << cds.Valor(l, c).toLongLong();
    return r;
}
}  // namespace

// ---- The chart widget ----------------------------------------------------------------------

TEST(Grafico, LinhaDesenhaUmPontoPorValorEDeixaLacunaOndeFalta)
{
    TGrafico g;
    g.DefinirTitulo(QStringLiteral("Título"));
    g.DefinirTituloCategorias(QStringLiteral("Dias"));
    g.DefinirTituloValores(QStringLiteral("Unidades"));
    const QColor cor(200, 30, 30);
    const int s = g.AdicionarSerie(QStringLiteral("Unidades"), cor);
    // Category "3" has no value, so it still counts as a category (five in all) but adds no point:
    // the series ends up with 4 points, for the values 0, 10, 40 and 20.
    g.DefinirPontos(s, {{"1", 0.0}, {"2", 10.0}, {"3", std::nullopt}, {"4", 40.0}, {"5", 20.0}});

    const TGeometriaGrafico geo = g.Geometria(kTamanho);
    EXPECT_EQ(geo.Categorias, (QStringList{"1", "2", "3", "4", "5"}));
    ASSERT_EQ(geo.Pontos.size(), 1);
    ASSERT_EQ(geo.Pontos[0].size(), 4);
    // p[0] is category 1 (0), p[1] is 2 (10), p[2] is 4 (40) and p[3] is 5 (20); the missing
    // category shifts the later indices down by one.
    const auto& p = geo.Pontos[0];
    // Zero sits on the category axis, higher values higher up, left to right.
    EXPECT_DOUBLE_EQ(p[0].y(), geo.Area.bottom());
    // Qt's y grows downwards, so the 40 at p[2] has a smaller y than the 20 at p[3], which in turn
    // sits above the 10 at p[1].
    EXPECT_LT(p[2].y(), p[3].y());
    EXPECT_LT(p[3].y(), p[1].y());
    EXPECT_LT(p[1].x(), p[2].x());

    const QImage imagem = g.Imagem(kTamanho);
    EXPECT_EQ(imagem.size(), kTamanho);
    for (const QPointF& ponto : p)
        EXPECT_TRUE(Pintado(imagem, ponto, cor));
    // The gap: nothing of the series between the 2nd and the 4th day.
    const QPointF meio = (p[1] + p[2]) / 2;
    // The midpoint between the 2nd and 4th day's marks lies over the missing 3rd day; a line drawn
    // straight across the gap would paint it.
    EXPECT_FALSE(Pintado(imagem, meio, cor));
}

TEST(Grafico, BarrasHorizontaisProporcionaisPorCategoriaESerie)
{
    TGrafico g;
    g.DefinirTipo(TGrafico::tgBarrasHorizontais);
    g.DefinirMostrarValores(true);
    // A series added without a colour gets TGrafico::CorPadrao of its own index, 0 for the first
    // and 1 for the second.
    const int a = g.AdicionarSerie(QStringLiteral("SKU"));
    const int b = g.AdicionarSerie(QStringLiteral("Volumes"));
    EXPECT_EQ(g.Series()[a].Cor, TGrafico::CorPadrao(0));
    EXPECT_EQ(g.Series()[b].Cor, TGrafico::CorPadrao(1));
    // Categories keep the order in which they are first seen, so this series fixes the order as
    // Marcos, Helena, Paula; the second series' Helena reuses the existing category.
    g.AdicionarPonto(a, QStringLiteral("Marcos"), 30);
    g.AdicionarPonto(a, QStringLiteral("Helena"), 15);
    g.AdicionarPonto(a, QStringLiteral("Paula"), 0);
    g.AdicionarPonto(b, QStringLiteral("Helena"), 45);

    const TGeometriaGrafico geo = g.Geometria(kTamanho);
    EXPECT_EQ(geo.Categorias, (QStringList{"Marcos", "Helena", "Paula"}));
    // Barras has one list per series and one rect per point actually given, so series b holds a
    // single bar even though there are three categories.
    ASSERT_EQ(geo.Barras.size(), 2);
    ASSERT_EQ(geo.Barras[a].size(), 3);
    ASSERT_EQ(geo.Barras[b].size(), 1);
    const auto& ba = geo.Barras[a];
    // Widths are proportional to the values: 30 is twice 15, the 0 gives width 0, and b's 45 is
    // three times 15.
    EXPECT_NEAR(ba[0].width(), 2 * ba[1].width(), 0.01);
    EXPECT_DOUBLE_EQ(ba[2].width(), 0);
    EXPECT_NEAR(geo.Barras[b][0].width(), 3 * ba[1].width(), 0.01);
    // Categories from top to bottom; Helena's two bars side by side in her band.
    EXPECT_LT(ba[0].top(), ba[1].top());
    // Within a category band the bars of the series stack top to bottom in series order, so b's
    // bar starts exactly where a's Helena bar ends.
    EXPECT_DOUBLE_EQ(geo.Barras[b][0].top(), ba[1].bottom());
    // Bars grow from the plot area's left edge, which is where the value 0 sits.
    EXPECT_DOUBLE_EQ(ba[0].left(), geo.Area.left());

    const QImage imagem = g.Imagem(kTamanho);
    for (int s : {a, b})
        for (const QRectF& r : geo.Barras[s]) {
            // Only bars wider than 2 pixels are checked, which leaves out the zero-width bar whose
            // centre has no fill.
            if (r.width() > 2) {
                EXPECT_TRUE(Pintado(imagem, r.center(), g.Series()[s].Cor));
            }
        }
}

TEST(Grafico, SemSeriesDesenhaSoOsEixos)
{
    TGrafico g;
    g.DefinirTituloCategorias(QStringLiteral("Meses"));
    // With no series the image holds only the axes and the category title; no pixel may use the
    // first default colour.
    const QImage vazio = g.Imagem(kTamanho);
    EXPECT_TRUE(g.Geometria(kTamanho).Categorias.isEmpty());
    EXPECT_EQ(PixelsDaCor(vazio, TGrafico::CorPadrao(0)), 0);

    g.DefinirPontos(g.AdicionarSerie(QStringLiteral("Unidades")), {{"1", 5.0}});
    EXPECT_GT(PixelsDaCor(g.Imagem(kTamanho), TGrafico::CorPadrao(0)), 0);
    // Limpar removes the series, and the pixel-exact comparison with the image taken before any
    // series requires it to leave the axes and the category title as they were.
    g.Limpar();
    EXPECT_TRUE(g.Series().isEmpty());
    EXPECT_EQ(g.Imagem(kTamanho), vazio);
}

// ---- Productivity windows ---------------------------------------------------------------------

class ProdutividadeTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // On a skipped engine or a failed base setup nothing else is set, so TearDown has no clock
        // or user to undo.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The clock is fixed so the forms' default year and month, and every month count derived
        // from them, do not depend on when the suite runs.
        TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 5), QTime(9, 0)); });
        // Marcos Ribeiro (2) counted 72 units on 16/11/2026 and 24 on 18/11/2026.
        FUsuario = std::make_unique<TUsuario>();
        // The application context keeps only a raw pointer; FUsuario owns the user, and tests may
        // change its code before opening a form.
        FUsuario->SetCodigo(2);
        TContextoAplicacao::Instancia().Usuario = FUsuario.get();
    }
    void TearDown() override
    {
        // The window is freed first, while the user and the clock it may read are still set, and
        // the context pointer is cleared before the fixture destroys FUsuario.
        FJanela.reset();
        TContextoAplicacao::Instancia().Usuario = nullptr;
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }
    template <typename T>
    T* Abrir()
    {
        // Criar builds the form and FJanela takes ownership; resetting FJanela frees any window
        // opened earlier in the same test, so at most one productivity window exists at a time.
        auto* f = TfrmPadrao::Criar<T>();
        FJanela.reset(f);
        f->show();
        return f;
    }
    // The search's refusal, or "" when it ran.
    static QString Recusa(TfrmPadrao* f)
    {
        // Only EErro is caught and turned into its message; any other exception propagates and
        // fails the test.
        try {
            f->Pesquisar();
        } catch (const EErro& e) {
            return e.Mensagem();
        }
        return {};
    }
    // The chart holds one point per row, drawn in the series' colour.
    static void ConferirGrafico(TfrmRelatorioProdutividadeEntradaIndividual* f)
    {
        const TGeometriaGrafico geo = f->chrRelatorio->Geometria(kTamanho);
        // Asserted before indexing Series()[0]; the report must draw exactly one series titled
        // "Unidades".
        ASSERT_EQ(f->chrRelatorio->Series().size(), 1);
        const TSerieGrafico& s = f->chrRelatorio->Series()[0];
        EXPECT_EQ(s.Titulo, QStringLiteral("Unidades"));
        ASSERT_EQ(geo.Pontos.size(), 1);
        // One point per record, including the zero days: days without counts are plotted as 0, not
        // left as gaps.
        EXPECT_EQ(geo.Pontos[0].size(), f->cdsRelatorio->RecordCount());
        const QImage imagem = f->chrRelatorio->Imagem(kTamanho);
        for (const QPointF& p : geo.Pontos[0])
            EXPECT_TRUE(Pintado(imagem, p, s.Cor));
    }

    // Records the message boxes raised while the forms run; an empty Textos means no box was
    // shown.
    RoteiroMensagens FMensagens;
    std::unique_ptr<TUsuario> FUsuario;
    std::unique_ptr<TfrmPadrao> FJanela;
};

TEST_P(ProdutividadeTeste, DiarioMostraAsUnidadesDoUsuarioPorDiaDoMes)
{
    auto* f = Abrir<TfrmRelatorioProdutividadeEntradaIndividualDiario>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Relatório de Produtividade Individual - Diário"));
    EXPECT_EQ(f->Atalhos(), QList<TAtalhos>{aPesquisar});
    // The year and month shown by default come from the fixed clock set in SetUp.
    EXPECT_EQ(f->edtAno->text(), QStringLiteral("2026"));
    EXPECT_EQ(f->cbbMes->currentText(), QStringLiteral("Dezembro"));
    EXPECT_EQ(f->cbbMes->count(), 12);
    EXPECT_EQ(f->chrRelatorio->TituloCategorias(), QStringLiteral("Dias"));
    EXPECT_TRUE(f->chrRelatorio->LinhasGrade());

    // A segregated and a returned unit of the same day count as well.
    Cnt().Executar(QStringLiteral("INSERT INTO tbEntradaSegregado (cdEntrada, cdLote, cdUsuario, cdSegregadoMotivo, "
                                  "qtSegregada) VALUES (5014, 5, 2, 1, 2)"),
                   {});
    Cnt().Executar(QStringLiteral("INSERT INTO tbEntradaDevolucao (cdEntrada, cdLote, cdUsuario, cdDevolucaoMotivo, "
                                  "qtDevolvida) VALUES (5014, 5, 2, 2, 1)"),
                   {});
    // The combo lists 12 months from index 0, so index 10 selects the eleventh month, the one that
    // holds the fixture's counts.
    f->cbbMes->setCurrentIndex(10);
    f->Pesquisar();
    // One row per day of the chosen month: 30 for the eleventh month.
    ASSERT_EQ(f->cdsRelatorio->RecordCount(), 30);
    QVector<qint64> esperado(30, 0);
    // Index 15 is day 16 with its 72 units; index 17 is day 18, where the 24 counted units plus
    // the 2 segregated and 1 returned units inserted above give 27.
    esperado[15] = 72;
    esperado[17] = 27;
    EXPECT_EQ(Quantidades(*f->cdsRelatorio), esperado);
    EXPECT_EQ(f->chrRelatorio->Categorias().first(), QStringLiteral("1"));
    EXPECT_EQ(f->chrRelatorio->Categorias().last(), QStringLiteral("30"));
    ConferirGrafico(f);
    // No wait indicator may be left active once the search returns.
    EXPECT_EQ(TfrmPadrao::AguardeAtual(), nullptr);
    EXPECT_TRUE(FMensagens->Textos().isEmpty());
}

TEST_P(ProdutividadeTeste, DiarioTemUmPontoPorDiaDoMesMesmoSemConferencia)
{
    struct Caso {
        int mes;
        const char* ano;
        int dias;
    };
    auto* f = Abrir<TfrmRelatorioProdutividadeEntradaIndividualDiario>();
    // The cases give 29, 28 and 31 days, so the row count follows the chosen month and year rather
    // than a fixed length; no counts fall in these periods, so every row is 0.
    for (const Caso& c : {Caso{2, "2028", 29}, Caso{2, "2027", 28}, Caso{12, "2026", 31}}) {
        SCOPED_TRACE(std::string(c.ano) + "/" + std::to_string(c.mes));
        // Months are numbered from 1 in the cases, but the combo index starts at 0.
        f->cbbMes->setCurrentIndex(c.mes - 1);
        f->edtAno->setText(QString::fromLatin1(c.ano));
        f->Pesquisar();
        EXPECT_EQ(Quantidades(*f->cdsRelatorio), QVector<qint64>(c.dias, 0));
        ConferirGrafico(f);
        // A flat line at zero, on the category axis.
        const TGeometriaGrafico geo = f->chrRelatorio->Geometria(kTamanho);
        // value(0) yields an empty list when the chart has no series, so the loop simply does
        // nothing in that case.
        for (const QPointF& p : geo.Pontos.value(0))
            EXPECT_DOUBLE_EQ(p.y(), geo.Area.bottom());
    }
}

TEST_P(ProdutividadeTeste, MensalMostraAsUnidadesDoUsuarioPorMes)
{
    // Helena Duarte (3): 13 entered, 2 segregated and 1 returned on 20/11/2026.
    FUsuario->SetCodigo(3);
    // The user code is changed before the form opens, so the search runs for user 3.
    auto* f = Abrir<TfrmRelatorioProdutividadeEntradaIndividualMensal>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Relatório de Produtividade Individual - Mensal"));
    EXPECT_EQ(f->Atalhos(), QList<TAtalhos>{aPesquisar});
    EXPECT_EQ(f->chrRelatorio->TituloCategorias(), QStringLiteral("Meses"));
    // Unlike the daily form, the monthly chart draws no grid lines.
    EXPECT_FALSE(f->chrRelatorio->LinhasGrade());
    f->Pesquisar();
    QVector<qint64> esperado(12, 0);
    // Index 10 is the eleventh month: the 13 entered, 2 segregated and 1 returned units of user 3
    // add up to 16.
    esperado[10] = 16;
    EXPECT_EQ(Quantidades(*f->cdsRelatorio), esperado);
    ConferirGrafico(f);
}

TEST_P(ProdutividadeTeste, MudarOPeriodoFechaOsDadosAteANovaPesquisa)
{
    auto* diario = Abrir<TfrmRelatorioProdutividadeEntradaIndividualDiario>();
    // Each change of period, whether a new month in the combo or a key typed in the year field,
    // must close the data set and clear the chart.
    const auto mudancas = QList<std::function<void()>>{
        [diario] { diario->cbbMes->setCurrentIndex(10); },
        [diario] { QTest::keyClick(diario->edtAno, Qt::Key_Backspace); },
    };
    for (int i = 0; i < mudancas.size(); ++i) {
        SCOPED_TRACE(i);
        // Each iteration first restores a known period and searches, so the change that follows
        // starts from an open data set and a drawn series.
        diario->edtAno->setText(QStringLiteral("2026"));
        diario->cbbMes->setCurrentIndex(11);
        diario->Pesquisar();
        ASSERT_TRUE(diario->cdsRelatorio->Active());
        ASSERT_EQ(diario->chrRelatorio->Series().size(), 1);
        mudancas[i]();
        EXPECT_FALSE(diario->cdsRelatorio->Active());
        EXPECT_TRUE(diario->chrRelatorio->Series().isEmpty());
        // With the series removed, no pixel of the first default colour remains in the image.
        EXPECT_EQ(PixelsDaCor(diario->chrRelatorio->Imagem(kTamanho), TGrafico::CorPadrao(0)), 0);
        EXPECT_EQ(diario->Atalhos(), QList<TAtalhos>{aPesquisar});
    }

    auto* mensal = Abrir<TfrmRelatorioProdutividadeEntradaIndividualMensal>();
    mensal->Pesquisar();
    ASSERT_TRUE(mensal->cdsRelatorio->Active());
    // A programmatic setText closes the data as well, not only typed keys; a new search then
    // brings back the 12 monthly rows.
    mensal->edtAno->setText(QStringLiteral("2025"));
    EXPECT_FALSE(mensal->cdsRelatorio->Active());
    EXPECT_TRUE(mensal->chrRelatorio->Series().isEmpty());
    mensal->Pesquisar();
    EXPECT_EQ(mensal->cdsRelatorio->RecordCount(), 12);
}

// A year read with letters is refused as typed, never cut to its digits.
TEST_P(ProdutividadeTeste, AnoComLetrasERecusadoComoDigitado)
{
    auto* f = Abrir<TfrmRelatorioProdutividadeEntradaIndividualMensal>();
    f->edtAno->clear();
    // The field does not filter keystrokes: letters, the hyphen and the space all remain in its
    // text.
    QTest::keyClicks(f->edtAno, QStringLiteral("2a0-2 76"));
    EXPECT_EQ(f->edtAno->text(), QStringLiteral("2a0-2 76"));
    EXPECT_EQ(Recusa(f), QStringLiteral("Ano inválido!"));
    // After the refusal the whole typed year is selected, so the next keys replace it.
    EXPECT_EQ(f->edtAno->selectedText(), QStringLiteral("2a0-2 76"));
    EXPECT_FALSE(f->cdsRelatorio->Active());
}

TEST_P(ProdutividadeTeste, AnoVazioOuInvalidoERecusado)
{
    // The two lines of each message are separated by a carriage return.
    const QString mesAno = QStringLiteral("Operação inválida!\rO Mês e o Ano informados não formam uma data válida.");
    const QString ano = QStringLiteral("Operação inválida!\rO Ano informado não forma uma data válida.");
    struct Caso {
        bool diario;
        const char* texto;
        QString recusa;
    };
    // Blank text, whether spaces or empty, is reported as a missing year with the form's class as
    // prefix; a zero year is rejected as a date, with the daily form naming month and year and the
    // monthly form only the year.
    const QList<Caso> casos{
        {true, "  ", QStringLiteral("[TfrmRelatorioProdutividadeEntradaIndividualDiario] Informe o Ano!")},
        {false, "", QStringLiteral("[TfrmRelatorioProdutividadeEntradaIndividualMensal] Informe o Ano!")},
        {true, "0", mesAno},
        {false, "0000", ano},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // The static_cast gives both branches of the conditional the common base pointer type;
        // Abrir frees the previous case's window.
        TfrmRelatorioProdutividadeEntradaIndividual* f =
            c.diario ? static_cast<TfrmRelatorioProdutividadeEntradaIndividual*>(
                           Abrir<TfrmRelatorioProdutividadeEntradaIndividualDiario>())
                     : Abrir<TfrmRelatorioProdutividadeEntradaIndividualMensal>();
        f->edtAno->setText(QString::fromLatin1(c.texto));
        EXPECT_EQ(Recusa(f), c.recusa);
        EXPECT_FALSE(f->cdsRelatorio->Active());
        EXPECT_EQ(TfrmPadrao::AguardeAtual(), nullptr);
    }
}

TEST_P(ProdutividadeTeste, MenuAbreAJanelaParaOUsuarioQueEntrou)
{
    // The context starts without a user so the main window's login, which returns user 2, is the
    // one that provides it.
    TContextoAplicacao::Instancia().Usuario = nullptr;
    // An empty file with this name is created in the test folder before the main window is built.
    QFile rav(QDir(Pasta()).filePath(QStringLiteral("Z7UZU.rav")));
    ASSERT_TRUE(rav.open(QIODevice::WriteOnly));
    auto principal = std::make_unique<TfrmPrincipal>();
    principal->DialogoLogin = [](int) { return TUsuario::PegarUsuario(2); };
    principal->show();
    QCoreApplication::processEvents();

    // November 2026: Marcos counted 72 units on the 16th and 24 on the 18th.
    struct Caso {
        const char* entrada;
        int linha;
        qint64 unidades;
    };
    // For the daily report row 15 is day 16 with 72 units; for the monthly report row 10 is the
    // eleventh month with 72 + 24 = 96, since this test inserts no segregated or returned units.
    for (const Caso& c : {Caso{"mnuRelProdutividadeDiario", 15, 72}, Caso{"mnuRelProdutividadeMensal", 10, 96}}) {
        SCOPED_TRACE(c.entrada);
        const QString entrada = QString::fromLatin1(c.entrada);
        QAction* acao = principal->AcaoMenu(entrada);
        ASSERT_TRUE(acao && acao->isEnabled());
        acao->trigger();
        auto* f = qobject_cast<TfrmRelatorioProdutividadeEntradaIndividual*>(principal->JanelaDoMenu(entrada));
        ASSERT_NE(f, nullptr);
        // Only the daily form needs its month set; the monthly form already covers every month of
        // the year.
        if (auto* d = qobject_cast<TfrmRelatorioProdutividadeEntradaIndividualDiario*>(f))
            d->cbbMes->setCurrentIndex(10);
        ASSERT_TRUE(principal->BtnPesquisar->isEnabled());
        // The toolbar's search button runs the search on the window the menu opened.
        principal->BtnPesquisar->trigger();
        EXPECT_EQ(Quantidades(*f->cdsRelatorio).value(c.linha), c.unidades);
    }
    EXPECT_TRUE(FMensagens->Textos().isEmpty());
    // The main window is freed and its deferred deletes are processed before TearDown, so no
    // window it owned outlives the fixture.
    principal.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANCIAR_NOS_MOTORES(ProdutividadeTeste);
