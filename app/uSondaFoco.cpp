#include "app/uSondaFoco.h"

#include "app/uTeclasAntecipadas.h"
#include "core/uDestinoGravacao.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>

namespace {
QString Instantaneo()
{
    auto linha = [](QStringList campos) { return campos.join(u'\t') + u'\n'; };
    const QWidget* ativa = QApplication::activeWindow();
    const QWidget* foco = QApplication::focusWidget();
    // The active window also by the window system's number for it, the one
    // the window manager names as active.
    const QWindow* janelaAtiva = ativa ? ativa->windowHandle() : nullptr;
    QString s = linha({QStringLiteral("ativa"), ativa ? ativa->objectName() : QString(),
                       ativa ? ativa->windowTitle() : QString(),
                       janelaAtiva && janelaAtiva->handle() ? QString::number(janelaAtiva->winId()) : QString()});
    // The child window of the main area that has the keyboard's turn.
    const QMdiArea* area = ativa ? ativa->findChild<QMdiArea*>() : nullptr;
    const QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
    const QWidget* filha = sub ? sub->widget() : nullptr;
    s += linha({QStringLiteral("filha"), filha ? filha->objectName() : QString(),
                filha ? filha->windowTitle() : QString()});
    s += linha({QStringLiteral("foco"), foco ? foco->objectName() : QString(),
                foco ? QString::fromLatin1(foco->metaObject()->className()) : QString()});
    // The menu open on the screen, by its title as the menu bar shows it.
    const auto* menu = qobject_cast<const QMenu*>(QApplication::activePopupWidget());
    // A context menu, which has no title, by its name.
    const QString tituloMenu = menu ? QString(menu->title()).remove(u'&') : QString();
    s += linha({QStringLiteral("menu"), menu && tituloMenu.isEmpty() ? menu->objectName() : tituloMenu});
    // Keys typed and kept, not yet handed on.
    const TTeclasAntecipadas* teclas = TTeclasAntecipadas::Instancia();
    s += linha({QStringLiteral("teclas"), QString::number(teclas ? teclas->Pendentes() : 0)});
    // The words of a box that has the keyboard, as the operator reads them,
    // and since when it has it (each box its own moment; "-" before the
    // type-ahead is installed, when a box takes every key as it comes).
    if (const auto* caixa = qobject_cast<const QMessageBox*>(ativa)) {
        const std::optional<quint32> desde = TTeclasAntecipadas::TecladoDesde(caixa);
        s += linha({QStringLiteral("caixa"), caixa->windowTitle(), caixa->text().simplified(),
                    desde ? QString::number(*desde) : teclas ? QString() : QStringLiteral("-")});
    }
    // The active window's fields first: a dialog may name its fields as the
    // window under it does.
    QList<QWidget*> janelas = QApplication::topLevelWidgets();
    std::stable_partition(janelas.begin(), janelas.end(), [ativa](const QWidget* w) { return w == ativa; });
    auto controle = [&linha](const QWidget* w, const QRect& area, const QString& texto, const QString& selecao) {
        const QPoint p = w->mapToGlobal(area.topLeft());
        return linha({QStringLiteral("campo"), w->objectName(), QString::number(p.x()), QString::number(p.y()),
                      QString::number(area.width()), QString::number(area.height()),
                      QString::number(w->hasFocus() ? 1 : 0), QString::number(w->isEnabled() ? 1 : 0), texto, selecao});
    };
    for (QWidget* janela : std::as_const(janelas)) {
        if (!janela->isVisible())
            continue;
        for (const QWidget* w : janela->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || !w->isVisible())
                continue;
            if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
                const bool senha = e->echoMode() != QLineEdit::Normal;
                s += controle(e, e->rect(), senha ? QString(e->text().size(), u'*') : e->text(),
                              senha ? QString(e->selectedText().size(), u'*') : e->selectedText());
            } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
                s += controle(b, b->rect(), b->text(), QString());
            } else if (const auto* c = qobject_cast<const QComboBox*>(w); c && !c->isEditable()) {
                s += controle(c, c->rect(), c->currentText(), QString());
            } else if (const auto* g = qobject_cast<const QAbstractItemView*>(w)) {
                // A grid is where its current row is, by that row's first cell.
                const QModelIndex atual = g->currentIndex();
                const QRect celula = atual.isValid() ? g->visualRect(atual.siblingAtColumn(0)) : QRect();
                if (!celula.isValid())
                    continue;
                const QPoint origem = g->viewport()->mapTo(g, celula.topLeft());
                s += controle(g, QRect(origem, celula.size()), atual.siblingAtColumn(0).data().toString(), QString());
            }
        }
    }
    return s;
}
}  // namespace

void InstalarSondaFoco()
{
    const QString arquivo = qEnvironmentVariable("ENTRADA_SONDA");
    if (arquivo.isEmpty())
        return;
    // Polled rather than told: a selection or a window the window manager
    // activates changes no focus of ours at the moment it happens.
    auto* relogio = new QTimer(qApp);
    auto ultimo = std::make_shared<QString>();
    QObject::connect(relogio, &QTimer::timeout, qApp, [arquivo, ultimo] {
        const QString agora = Instantaneo();
        if (agora == *ultimo || !TDestinoGravacao::Recusa(arquivo).isEmpty())
            return;
        QSaveFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(agora.toUtf8());
        if (f.commit())
            *ultimo = agora;
    });
    relogio->start(40);
}
