// The check-in window inside the frame, as the operator sees it: captions of
// the product grid and of the dashboard whole, and the per-user chart drawn
// one colour per bar.
#include "app/uContextoAplicacao.h"
#include "app/uFrmEntradaCadastrar.h"
#include "app/uFrmPrincipal.h"
#include "core/platform/uRelogio.h"
#include "core/uTUsuario.h"
#include "reports/uGrafico.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {
// Whether a caption of that font fits in a width, with the room its frame takes.
bool Cabe(const QFont& fonte, const QString& texto, int largura, int folga)
{
    // Fits when the text's advance plus the allowance stays within the width. For example, a
    // caption 80 px wide with an allowance of 12 fits a 92 px box but not a 91 px one.
    return QFontMetrics(fonte).horizontalAdvance(texto) + folga <= largura;
}

// Reads "r,g,b" text into a colour. Text that does not split into exactly three parts gives an
// invalid QColor, which the chart test rejects. A part that is not a number reads as 0.
QColor Cor(const QString& rgb)
{
    const QStringList p = rgb.split(u',');
    return p.size() == 3 ? QColor(p[0].trimmed().toInt(), p[1].trimmed().toInt(), p[2].trimmed().toInt()) : QColor();
}
}  // namespace

// Each test starts from the main window with the check-in form opened through its menu and a
// receipt already loaded, so F always shows data.
class EntradaPainelTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Without a usable database the window cannot be built, so setup stops here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The fixed clock makes anything the form derives from the current time the same on every
        // run; TearDown restores the normal source.
        TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 5), QTime(10, 0)); });
        FPrincipal = std::make_unique<TfrmPrincipal>();
        // The login prompt is answered with user 3, so no modal dialog blocks the test; its
        // argument is ignored.
        FPrincipal->DialogoLogin = [](int) { return TUsuario::PegarUsuario(3); };
        FPrincipal->show();
        QCoreApplication::processEvents();
        // The cast yields nullptr if the menu opens anything other than the check-in form, and the
        // assertion makes that fatal.
        F = qobject_cast<TfrmEntradaCadastrar*>(FPrincipal->AbrirMenu(QStringLiteral("mnuEntradaCadastrar")));
        ASSERT_NE(F, nullptr);
        QCoreApplication::processEvents();
        // 5002: Marcos Ribeiro counted 36 of its 108 units.
        auto* codigo = F->findChild<QLineEdit*>(QStringLiteral("edtCodigo"));
        codigo->setFocus();
        // Typing the code and pressing Return goes through the form's own key handling, the way an
        // operator loads a receipt.
        QTest::keyClicks(codigo, QStringLiteral("5002"));
        QTest::keyClick(codigo, Qt::Key_Return);
        ASSERT_NE(F->Entrada(), nullptr) << FMsg->Textos().join(u'|').toStdString();
    }
    void TearDown() override
    {
        FPrincipal.reset();
        // Widgets queued with deleteLater are destroyed here, before the clock is restored and the
        // base is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }
    QMdiSubWindow* Moldura() const { return qobject_cast<QMdiSubWindow*>(F->parentWidget()); }
    // Whether a widget lies wholly within the visible frame of the window.
    bool Visivel(const QWidget* w) const
    {
        // The widget's rectangle, in the sub-window's coordinates, must lie wholly inside it, so a
        // box clipped at any edge counts as not visible.
        const QRect r(w->mapTo(Moldura(), QPoint(0, 0)), w->size());
        return Moldura()->rect().contains(r);
    }

    RoteiroMensagens FMsg;
    std::unique_ptr<TfrmPrincipal> FPrincipal;
    TfrmEntradaCadastrar* F = nullptr;
};

TEST_P(EntradaPainelTeste, GridAndDashboardCaptionsAreWhole)
{
    auto* grade = F->findChild<QTableView*>(QStringLiteral("dbgProdutos"));
    ASSERT_NE(grade, nullptr);
    const QHeaderView* cab = grade->horizontalHeader();
    // PM_HeaderMargin applies to each side, so the allowance counts it twice.
    const int margem = 2 * cab->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cab);
    for (int c = 0; c < grade->model()->columnCount(); ++c) {
        if (cab->isSectionHidden(c))
            continue;
        const QString titulo = grade->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_TRUE(Cabe(cab->font(), titulo, cab->sectionSize(c), margem))
            << titulo.toStdString() << " em " << cab->sectionSize(c);
    }

    auto* paginas = F->findChild<QTabWidget*>(QStringLiteral("PgcPrincipal"));
    // The dashboard is the second page; the assertion confirms the switch took effect before its
    // widgets are measured.
    paginas->setCurrentIndex(1);
    ASSERT_EQ(paginas->currentIndex(), 1);
    // Lets the newly shown page lay out, so the widths read below are final.
    QCoreApplication::processEvents();
    const QList<QGroupBox*> blocos = paginas->currentWidget()->findChildren<QGroupBox*>();
    // Requiring at least 12 boxes keeps an empty page from passing the loop with nothing to check.
    ASSERT_GE(blocos.size(), 12);
    for (const QGroupBox* b : blocos) {
        SCOPED_TRACE(b->title().toStdString());
        // Titles get 12 px of room for the frame; plain labels below get none.
        EXPECT_TRUE(Cabe(b->font(), b->title(), b->width(), 12)) << b->width();
        EXPECT_TRUE(Visivel(b));
    }
    for (const QLabel* l : paginas->currentWidget()->findChildren<QLabel*>()) {
        SCOPED_TRACE(l->objectName().toStdString());
        EXPECT_TRUE(Cabe(l->font(), l->text(), l->width(), 0)) << l->text().toStdString() << " em " << l->width();
    }
}

TEST_P(EntradaPainelTeste, EachUserBarIsDrawnInItsOwnShade)
{
    auto* paginas = F->findChild<QTabWidget*>(QStringLiteral("PgcPrincipal"));
    paginas->setCurrentIndex(1);
    // One record per user, each carrying its bar colour as "r,g,b" text in the RGB field.
    const TDataPacket& dados = F->GraficoPorUsuario();
    ASSERT_GE(dados.RecordCount(), 1);
    auto* grafico = F->findChild<TGrafico*>(QStringLiteral("WebCharts1"));
    ASSERT_NE(grafico, nullptr);
    const QSize tamanho(600, 300);
    // Geometry and image are taken at the same size, so each bar rectangle gives pixel positions
    // in the image.
    const TGeometriaGrafico geo = grafico->Geometria(tamanho);
    const QImage imagem = grafico->Imagem(tamanho);
    // One series with one bar per record, in record order, so bar i is compared with record i.
    ASSERT_EQ(geo.Barras.size(), 1);
    ASSERT_EQ(geo.Barras[0].size(), dados.RecordCount());
    for (int i = 0; i < dados.RecordCount(); ++i) {
        const QColor esperada = Cor(dados.Valor(i, QStringLiteral("RGB")).toString());
        ASSERT_TRUE(esperada.isValid());
        const QRectF barra = geo.Barras[0][i];
        // A bar wider than 2 px keeps its centre pixel inside the fill rather than on an edge.
        ASSERT_GT(barra.width(), 2);
        EXPECT_EQ(imagem.pixelColor(barra.center().toPoint()).rgb(), esperada.rgb()) << i;
    }
}

INSTANCIAR_NOS_MOTORES(EntradaPainelTeste);

// The chart itself: a point's own colour wins over its series' one.
TEST(GraficoCores, BarsTakeTheirPointsColour)
{
    TGrafico g;
    g.DefinirTipo(TGrafico::tgBarrasHorizontais);
    const int s = g.AdicionarSerie(QStringLiteral("SKU Conferidos"), QColor(0, 0, 128));
    g.AdicionarPonto(s, QStringLiteral("Ana"), 30, QColor(200, 30, 40));
    g.AdicionarPonto(s, QStringLiteral("Bruno"), 20, QColor(20, 160, 60));
    // With no colour of its own this bar falls back to the series colour, the last expected value.
    g.AdicionarPonto(s, QStringLiteral("Carla"), 10);
    const QSize tamanho(500, 260);
    const TGeometriaGrafico geo = g.Geometria(tamanho);
    const QImage img = g.Imagem(tamanho);
    ASSERT_EQ(geo.Barras[s].size(), 3);
    const QColor esperadas[] = {QColor(200, 30, 40), QColor(20, 160, 60), QColor(0, 0, 128)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(img.pixelColor(geo.Barras[s][i].center().toPoint()).rgb(), esperadas[i].rgb()) << i;
}

// Two users whose names are cut to the same label keep a bar each, each of
// its own length and colour.
TEST(GraficoCores, RowsWithTheSameLabelAreBarsOfTheirOwn)
{
    TGrafico g;
    g.DefinirTipo(TGrafico::tgBarrasHorizontais);
    const int s = g.AdicionarSerie(QStringLiteral("SKU Conferidos"), QColor(0, 0, 128));
    const QString rotulo = QStringLiteral("Maria Aparecida");
    g.AdicionarPonto(s, rotulo, 30, QColor(200, 30, 40));
    g.AdicionarPonto(s, rotulo, 10, QColor(20, 160, 60));
    g.AdicionarPonto(s, QStringLiteral("Bruno"), 20);
    // Categorias keeps duplicate labels, one entry per point in insertion order.
    EXPECT_EQ(g.Categorias(), (QStringList{rotulo, rotulo, QStringLiteral("Bruno")}));
    const QSize tamanho(500, 260);
    const TGeometriaGrafico geo = g.Geometria(tamanho);
    const QImage img = g.Imagem(tamanho);
    ASSERT_EQ(geo.Barras[s].size(), 3);
    // Values 30 and 10 make the first bar three times as long as the second, within 1 px.
    EXPECT_NEAR(geo.Barras[s][0].width(), 3 * geo.Barras[s][1].width(), 1.0);
    // The second bar starts below the first, so the two rows with the same label are not drawn
    // over each other.
    EXPECT_GT(geo.Barras[s][1].top(), geo.Barras[s][0].bottom());
    const QColor esperadas[] = {QColor(200, 30, 40), QColor(20, 160, 60), QColor(0, 0, 128)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(img.pixelColor(geo.Barras[s][i].center().toPoint()).rgb(), esperadas[i].rgb()) << i;
}
