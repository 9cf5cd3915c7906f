#include "app/uAtalhosSemAcao.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {
class TAtalhosSemAcao final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        const auto* tecla = static_cast<const QKeyEvent*>(evento);
        if (!(tecla->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        // What would be typed is a printable character; an editing command
        // (select all, copy, undo...) is the control's own action.
        const QString texto = tecla->text();
        if (texto.isEmpty() || !texto.at(0).isPrint() || EhComandoDeEdicao(tecla))
            return false;
        return !qobject_cast<QMenu*>(alvo) && !qobject_cast<QMenuBar*>(alvo) && alvo->isWidgetType();
    }

private:
    static bool EhComandoDeEdicao(const QKeyEvent* tecla)
    {
        for (int k = QKeySequence::HelpContents; k <= QKeySequence::Cancel; ++k)
            if (tecla->matches(QKeySequence::StandardKey(k)))
                return true;
        return false;
    }
};

QPointer<TAtalhosSemAcao> gFiltro;
}  // namespace

void InstalarAtalhosSemAcao()
{
    if (gFiltro || !qApp)
        return;
    gFiltro = new TAtalhosSemAcao(qApp);
    qApp->installEventFilter(gFiltro);
}
