#include "app/uSondaFoco.h"

#include "app/uTeclasAntecipadas.h"
#include "core/uDestinoGravacao.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QTimer>
#include <memory>

namespace {
QString Instantaneo()
{
    auto linha = [](QStringList campos) { return campos.join(u'\t') + u'\n'; };
    const QWidget* ativa = QApplication::activeWindow();
    const QWidget* foco = QApplication::focusWidget();
    QString s = linha({QStringLiteral("ativa"), ativa ? ativa->objectName() : QString(),
                       ativa ? ativa->windowTitle() : QString()});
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
    s += linha({QStringLiteral("menu"), menu ? QString(menu->title()).remove(u'&') : QString()});
    // Keys typed and kept, not yet handed on.
    const TTeclasAntecipadas* teclas = TTeclasAntecipadas::Instancia();
    s += linha({QStringLiteral("teclas"), QString::number(teclas ? teclas->Pendentes() : 0)});
    // The words of a box that has the keyboard, as the operator reads them.
    if (const auto* caixa = qobject_cast<const QMessageBox*>(ativa))
        s += linha({QStringLiteral("caixa"), caixa->windowTitle(), caixa->text().simplified()});
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        if (!janela->isVisible())
            continue;
        for (const QLineEdit* e : janela->findChildren<QLineEdit*>()) {
            if (e->objectName().isEmpty() || !e->isVisible())
                continue;
            const QPoint p = e->mapToGlobal(QPoint(0, 0));
            const bool senha = e->echoMode() != QLineEdit::Normal;
            s += linha({QStringLiteral("campo"), e->objectName(), QString::number(p.x()), QString::number(p.y()),
                        QString::number(e->width()), QString::number(e->height()),
                        QString::number(e->hasFocus() ? 1 : 0), QString::number(e->isEnabled() ? 1 : 0),
                        senha ? QString(e->text().size(), u'*') : e->text(),
                        senha ? QString(e->selectedText().size(), u'*') : e->selectedText()});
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
