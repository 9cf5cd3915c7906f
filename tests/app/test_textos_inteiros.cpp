// Every caption, field, combo, grid title and grid cell of the windows the
// operator reads most, at the window's own default size and with typical
// data: no text is cut. Each text's width in its font is compared with the
// room its widget gives it.
#include "app/uContextoAplicacao.h"
#include "app/uFrmEntradaCadastrar.h"
#include "app/uFrmEntradaCadastrarDevolucao.h"
#include "app/uFrmEntradaCadastrarSegregado.h"
#include "app/uFrmEntradaRegChegada.h"
#include "app/uFrmPadrao.h"
#include "app/uFrmPrincipal.h"
#include "app/uFrmProdutoCadastrarEAN.h"
#include "app/uFrmProdutoCadastrarLote.h"
#include "core/platform/uRelogio.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"
#include "reports/uFrmAcompanhamentoCheckIn.h"
#include "reports/uFrmEntradaDetalhe.h"
#include "reports/uFrmEntradaEspelho.h"
#include "uMensagensRoteiro.h"
#include "uOperadorTeste.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>

namespace {
int Largura(const QWidget* w, const QString& texto)
{
    return QFontMetrics(w->font()).horizontalAdvance(texto);
}

QString Nome(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The texts of a window that do not fit their room, described for the failure message.
QStringList TextosCortados(QWidget* janela)
{
    QStringList cortados;
    auto cortado = [&cortados](const QWidget* w, const QString& texto, int precisa, int tem) {
        if (precisa > tem)
            cortados << QStringLiteral("%1 \"%2\": %3 > %4").arg(Nome(w), texto).arg(precisa).arg(tem);
    };
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(janela))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (!l->wordWrap() && !l->text().isEmpty() && l->textFormat() != Qt::RichText &&
                !Qt::mightBeRichText(l->text()))
                cortado(l, l->text(), Largura(l, l->text()) + 2 * l->margin() + qMax(0, l->indent()),
                        l->contentsRect().width());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // The text area: the frame, Qt's fixed 2-pixel side margins and any text margins.
            const int moldura = e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            const QMargins m = e->textMargins();
            cortado(e, e->text(), Largura(e, e->displayText()),
                    e->contentsRect().width() - moldura - 4 - m.left() - m.right());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox opcao;
            opcao.initFrom(c);
            opcao.editable = c->isEditable();
            const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, c);
            for (int i = 0; i < c->count(); ++i)
                cortado(c, c->itemText(i), Largura(c, c->itemText(i)), campo.width());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            cortado(g, g->title(), Largura(g, g->title()) + 12, g->width());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (!b->text().isEmpty())
                cortado(b, b->text(), b->sizeHint().width(), b->width());
        } else if (auto* t = qobject_cast<QTableView*>(w)) {
            const QAbstractItemModel* m = t->model();
            const QHeaderView* cab = t->horizontalHeader();
            const int margemTitulo = 2 * cab->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cab);
            const int margemCelula = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
            for (int col = 0; m && col < m->columnCount(); ++col) {
                if (t->isColumnHidden(col))
                    continue;
                const QString titulo = m->headerData(col, Qt::Horizontal).toString();
                cortado(t, titulo, QFontMetrics(cab->font()).horizontalAdvance(titulo) + margemTitulo,
                        cab->sectionSize(col));
                for (int lin = 0; lin < qMin(m->rowCount(), 200); ++lin) {
                    const QModelIndex i = m->index(lin, col);
                    const QString texto = i.data(Qt::DisplayRole).toString();
                    const QVariant fonte = i.data(Qt::FontRole);
                    const QFontMetrics fm(fonte.isValid() ? fonte.value<QFont>() : t->font());
                    cortado(t, texto, fm.horizontalAdvance(texto) + margemCelula, t->columnWidth(col));
                }
            }
        }
    }
    // The caption: the window's title bar holds it beside its buttons.
    const int botoes = 4 * janela->style()->pixelMetric(QStyle::PM_TitleBarButtonSize);
    cortado(janela, janela->windowTitle(), Largura(janela, janela->windowTitle()) + botoes, janela->width());
    return cortados;
}
}  // namespace

class TextosInteirosTeste : public OperadorTeste {
protected:
    // The window at its own default size, as it first shows.
    void Conferir(QWidget* janela)
    {
        SCOPED_TRACE(janela->windowTitle().toStdString());
        janela->show();
        // Texts set while showing lay their window out again.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QStringList cortados = TextosCortados(janela);
        EXPECT_TRUE(cortados.isEmpty()) << cortados.join(u'\n').toStdString();
    }

    RoteiroMensagens FMsg;
};

TEST_P(TextosInteirosTeste, MonitorMirrorAndDetailOfTheReceipts)
{
    std::unique_ptr<TFrmAcompanhamentoCheckIn> monitor(TfrmPadrao::Criar<TFrmAcompanhamentoCheckIn>());
    monitor->EdtDataInicial->setText(QStringLiteral("16/11/2026"));
    monitor->EdtDataFinal->setText(QStringLiteral("20/11/2026"));
    monitor->Pesquisar();
    Conferir(monitor.get());

    std::unique_ptr<TFrmEntradaEspelho> espelho(TfrmPadrao::Criar<TFrmEntradaEspelho>());
    espelho->edtCodigoEntrada->setText(QStringLiteral("5002"));
    espelho->Pesquisar();
    Conferir(espelho.get());

    // The detail view before any search (titles only), then with rows.
    std::unique_ptr<TFrmEntradaDetalhe> detalhe(TfrmPadrao::Criar<TFrmEntradaDetalhe>());
    Conferir(detalhe.get());
    detalhe->edtCodigoEntrada->setText(QStringLiteral("5013"));
    detalhe->Pesquisar();
    Conferir(detalhe.get());
}

TEST_P(TextosInteirosTeste, ProductLotsAndBarcodes)
{
    std::unique_ptr<TfrmProdutoCadastrarLote> lotes(TfrmPadrao::Criar<TfrmProdutoCadastrarLote>());
    lotes->PegarProduto(QStringLiteral("1001"));
    Conferir(lotes.get());
    // Every column of the lots in sight, without scrolling.
    auto* grade = lotes->findChild<QTableView*>(QStringLiteral("dbgLotes"));
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->horizontalScrollBar()->maximum(), 0);

    // 1001 has a 14-digit box barcode.
    std::unique_ptr<TfrmProdutoCadastrarEAN> ean(TfrmPadrao::Criar<TfrmProdutoCadastrarEAN>());
    ean->PegarProduto(QStringLiteral("1001"));
    Conferir(ean.get());
}

TEST_P(TextosInteirosTeste, SegregatedAndReturnedDialogs)
{
    const std::unique_ptr<TEntrada> entrada = TEntrada::PegarEntrada(QStringLiteral("5005"));
    const std::unique_ptr<TProduto> produto = TProduto::PegarProduto(QStringLiteral("1001"));
    std::unique_ptr<TfrmEntradaCadastrarSegregado> segregado(
        TfrmPadrao::Criar<TfrmEntradaCadastrarSegregado>(entrada.get(), produto.get()));
    Conferir(segregado.get());
    segregado.reset();
    std::unique_ptr<TfrmEntradaCadastrarDevolucao> devolucao(
        TfrmPadrao::Criar<TfrmEntradaCadastrarDevolucao>(entrada.get(), produto.get()));
    Conferir(devolucao.get());
}

TEST_P(TextosInteirosTeste, CheckInAndArrivalRegistration)
{
    std::unique_ptr<TfrmEntradaCadastrar> conferencia(TfrmPadrao::Criar<TfrmEntradaCadastrar>());
    conferencia->PegarEntrada(QStringLiteral("5002"));
    Conferir(conferencia.get());

    std::unique_ptr<TFrmEntradaRegChegada> chegada(TfrmPadrao::Criar<TFrmEntradaRegChegada>());
    chegada->Pesquisar();
    Conferir(chegada.get());
}

// Every window of the menu, opened in the frame: its caption fits its title
// bar beside the icon and the buttons (the frame's own for a child window,
// the window manager's for a report window of its own).
TEST_P(TextosInteirosTeste, EveryWindowCaptionFitsItsTitleBar)
{
    TfrmPrincipal principal;
    principal.DialogoLogin = [](int) { return TUsuario::PegarUsuario(3); };
    principal.show();
    QCoreApplication::processEvents();
    principal.resize(1366, 768);
    for (QAction* a : principal.findChildren<QAction*>()) {
        const QString nome = a->objectName();
        if (!nome.startsWith(QStringLiteral("mnu")) || !a->isEnabled())
            continue;
        if (QStringList{"mnuAlterarSenha", "mnuAlterarUsuario", "mnuSair", "mnuNotasVersao", "mnuSobre"}.contains(nome))
            continue;
        SCOPED_TRACE(nome.toStdString());
        QWidget* janela = nullptr;
        try {
            janela = principal.AbrirMenu(nome);
        } catch (const std::exception&) {
            continue;  // a window this user may not open
        }
        if (!janela)
            continue;
        QCoreApplication::processEvents();
        QWidget* moldura = qobject_cast<QMdiSubWindow*>(janela->parentWidget());
        if (!moldura)
            moldura = janela;
        const int botoes = 4 * moldura->style()->pixelMetric(QStyle::PM_TitleBarButtonSize);
        EXPECT_LE(Largura(moldura, janela->windowTitle()) + botoes, moldura->width())
            << janela->windowTitle().toStdString();
    }
}

INSTANCIAR_NOS_MOTORES(TextosInteirosTeste);
