#include "app/uTeclasAntecipadas.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

// Qt's own way of typing a key into a window, the one its test tool uses:
// the key goes through the shortcuts first, then to the window's focus (or
// to the open menu), exactly as a key from the keyboard does.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace {
QPointer<TTeclasAntecipadas> gInstancia;
// The busy periods running, the windows of their own, and the dialogs open
// when the first began (one opened since is the program asking something in
// the middle of its work: the operator answers it).
int gOcupados = 0;
QList<QPointer<QWidget>> gProprias;
QList<QPointer<QWidget>> gModaisDoInicio;
// The window the keys wait for, and until when.
QPointer<QWidget> gAguardada;
QDeadlineTimer gLimiteAguardada;

bool TipoTecla(QEvent::Type tipo)
{
    return tipo == QEvent::KeyPress || tipo == QEvent::KeyRelease || tipo == QEvent::ShortcutOverride;
}

bool TipoClique(QEvent::Type tipo)
{
    return tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonRelease ||
           tipo == QEvent::MouseButtonDblClick || tipo == QEvent::Wheel;
}
}  // namespace

TTeclasAntecipadas::TTeclasAntecipadas(QObject* pai) : QObject(pai)
{
    FRelogio.setSingleShot(true);
    connect(&FRelogio, &QTimer::timeout, this, &TTeclasAntecipadas::Entregar);
}

void TTeclasAntecipadas::Instalar()
{
    if (gInstancia || !qApp)
        return;
    gInstancia = new TTeclasAntecipadas(qApp);
    qApp->installEventFilter(gInstancia);
}

TTeclasAntecipadas* TTeclasAntecipadas::Instancia()
{
    return gInstancia.data();
}

TTeclasAntecipadas::TOcupado::TOcupado(QWidget* pJanelaPropria) : FJanela(pJanelaPropria)
{
    if (gOcupados++ == 0)
        gModaisDoInicio = ModaisAbertos();
    if (FJanela)
        gProprias << FJanela;
}

TTeclasAntecipadas::TOcupado::~TOcupado()
{
    --gOcupados;
    gProprias.removeAll(FJanela);
    gProprias.removeAll(QPointer<QWidget>());
    if (gInstancia)
        gInstancia->Agendar(0);
}

void TTeclasAntecipadas::Pausar(int pMs)
{
    const TOcupado ocupado;
    QEventLoop pausa;
    QTimer::singleShot(pMs, Qt::PreciseTimer, &pausa, &QEventLoop::quit);
    // Without the filter nothing would keep the keys: the window system
    // holds them (and the clicks) until the pause is over.
    pausa.exec(gInstancia ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void TTeclasAntecipadas::AguardarAtivacao(QWidget* pJanela, int pLimiteMs)
{
    if (!pJanela || QApplication::activeWindow() == pJanela->window())
        return;
    gAguardada = pJanela->window();
    gLimiteAguardada = QDeadlineTimer(pLimiteMs);
}

void TTeclasAntecipadas::Recolher()
{
    if (!gInstancia)
        return;
    const TOcupado ocupado;
    QCoreApplication::processEvents();
}

bool TTeclasAntecipadas::EmOperacao()
{
    return gOcupados > 0 && !ModalNovo(gModaisDoInicio);
}

bool TTeclasAntecipadas::Ocupado() const
{
    return EmOperacao() || AguardandoJanela();
}

bool TTeclasAntecipadas::AguardandoJanela() const
{
    if (!gAguardada)
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    if (QApplication::activeWindow() == gAguardada || !gAguardada->isVisible() || gLimiteAguardada.hasExpired() ||
        (modal && modal != gAguardada)) {
        gAguardada.clear();
        return false;
    }
    return true;
}

QList<QPointer<QWidget>> TTeclasAntecipadas::ModaisAbertos()
{
    QList<QPointer<QWidget>> modais;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isModal())
            modais << w;
    return modais;
}

bool TTeclasAntecipadas::ModalNovo(const QList<QPointer<QWidget>>& pAbertos)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    for (const QPointer<QWidget>& m : pAbertos)
        if (m == modal)
            return false;
    return true;
}

bool TTeclasAntecipadas::PerguntaNova(const TTecla& t)
{
    return ModalNovo(t.Modais);
}

bool TTeclasAntecipadas::Reter() const
{
    // Keys already waiting keep their turn: the next ones queue behind them,
    // unless a question opened meanwhile; that one the operator answers now.
    return Ocupado() || (!FFila.empty() && !PerguntaNova(FFila.front()));
}

bool TTeclasAntecipadas::JanelaPropria(const QObject* alvo) const
{
    for (const QPointer<QWidget>& w : gProprias)
        if (w && w->windowHandle() == alvo)
            return true;
    return false;
}

bool TTeclasAntecipadas::DaEntrega(QEvent::Type tipo, const QKeyEvent* e)
{
    TEntrega& d = FEntrega;
    if (!d.Ativa || e->key() != d.Tecla || e->modifiers() != d.Modificadores)
        return false;
    if (tipo == QEvent::ShortcutOverride && d.SobreposicaoPendente) {
        d.SobreposicaoPendente = false;
        return true;
    }
    if (tipo == d.Tipo && d.TeclaPendente) {
        d.TeclaPendente = false;
        return true;
    }
    return false;
}

bool TTeclasAntecipadas::Guardar(QEvent::Type tipo, QKeyEvent* e)
{
    if (tipo == QEvent::ShortcutOverride) {
        // Taken by the window for now: no shortcut runs, and the key itself
        // follows, to be kept.
        e->accept();
        return true;
    }
    FFila.push_back({tipo, e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), quint16(e->count()), ModaisAbertos()});
    Agendar(0);
    return true;
}

bool TTeclasAntecipadas::eventFilter(QObject* alvo, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::Shortcut && FEntrega.Ativa) {
        // The key being handed on ran a shortcut: Qt sends no key after it.
        FEntrega.TeclaPendente = false;
        return false;
    }
    // Every key and click from the keyboard and the mouse reaches first the
    // window it was made in; what reaches a widget after that is Qt's own
    // dispatch, or the program's.
    if (!alvo->isWindowType() || !evento->spontaneous())
        return false;
    if (TipoTecla(tipo)) {
        auto* e = static_cast<QKeyEvent*>(evento);
        if (DaEntrega(tipo, e) || JanelaPropria(alvo) || !Reter())
            return false;
        return Guardar(tipo, e);
    }
    if (TipoClique(tipo))
        return EmOperacao() && !JanelaPropria(alvo);
    return false;
}

void TTeclasAntecipadas::Agendar(int ms)
{
    if (FFila.empty())
        return;
    if (!FRelogio.isActive() || FRelogio.remainingTime() > ms)
        FRelogio.start(ms);
}

void TTeclasAntecipadas::Entregar()
{
    if (FFila.empty())
        return;
    QWindow* destino = QGuiApplication::focusWindow();
    if (FProfundidade > 0 && PerguntaNova(FFila.front())) {
        // A key handed on opened this dialog: the keys typed after it are its.
        const QPointer<QWidget> aberto = QApplication::activeModalWidget();
        for (TTecla& t : FFila)
            t.Modais << aberto;
    }
    if (Ocupado() || !destino || PerguntaNova(FFila.front())) {
        Agendar(20);
        return;
    }
    const TTecla t = FFila.front();
    FFila.pop_front();
    const TEntrega anterior = FEntrega;
    FEntrega = {true, t.Tipo, t.Tecla, t.Modificadores, t.Tipo == QEvent::KeyPress, true};
    // One key a turn of the event loop: what it started (a menu, a window,
    // a field's check) is done before the next; a dialog it opens runs its
    // own loop, and takes the next keys there.
    Agendar(0);
    ++FProfundidade;
    qt_handleKeyEvent(destino, t.Tipo, t.Tecla, t.Modificadores, t.Texto, t.Repeticao, t.Contagem);
    --FProfundidade;
    FEntrega = anterior;
}
