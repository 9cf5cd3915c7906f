#include "app/uTeclasAntecipadas.h"

#include "core/uLoggerSingleton.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

#ifdef WMS_TECLAS_X11
#include <xcb/xcb.h>
#endif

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

#ifdef WMS_TECLAS_X11
// Qt drops the keys the X server addresses to a window a dialog covers: a
// box or dialog is mapped at once, but the window manager hands it the
// keyboard only a moment later, and what the operator types meanwhile goes
// to the window under it. Those keys are taken here, before Qt sees them,
// and sent back to the program through the X server once the keyboard is
// with a window that takes keys (the dialog, or the window under it once
// the dialog is gone); they then arrive as if typed at that moment, in
// order, and pass the filter like any other. Every key that follows a
// key taken is taken too, so that none overtakes it.
class TTeclasDeJanelaCoberta final : public QAbstractNativeEventFilter {
public:
    explicit TTeclasDeJanelaCoberta(xcb_connection_t* conexao) : FConexao(conexao)
    {
        FRelogio.setInterval(10);
        QObject::connect(&FRelogio, &QTimer::timeout, [this] { Reenviar(); });
    }

    bool nativeEventFilter(const QByteArray& tipo, void* mensagem, qintptr*) override
    {
        if (tipo != "xcb_generic_event_t")
            return false;
        auto* evento = static_cast<xcb_generic_event_t*>(mensagem);
        const uint8_t tipoX = evento->response_type & 0x7f;
        if (tipoX != XCB_KEY_PRESS && tipoX != XCB_KEY_RELEASE)
            return false;
        auto* tecla = reinterpret_cast<xcb_key_press_event_t*>(evento);
        const bool devolvida = (evento->response_type & 0x80) != 0;
        if (!devolvida)
            DeMenuFechado(tecla);
        if (devolvida && FEmCaminho > 0)
            --FEmCaminho;
        // What the server no longer delivers (its window closed meanwhile)
        // holds no later key for long.
        if (FEmCaminho > 0 && FEnvio.isValid() && FEnvio.hasExpired(1000))
            FEmCaminho = 0;
        const bool viva = !devolvida;
        if (FRetidas.empty() && !Coberta(tecla->event) && !(viva && FEmCaminho > 0))
            return false;
        FRetidas.push_back(*tecla);
        Reenviar();
        return true;
    }

private:
    // A menu holds the keyboard (a grab) while it is open, and lets it go at
    // the server a moment after it closed: a key typed in that moment (the
    // Esc after the Esc that closed the menu) comes addressed to the closed
    // menu, and Qt drops it. It is the key of the window that has the
    // keyboard now.
    static void DeMenuFechado(xcb_key_press_event_t* tecla)
    {
        const QWindow* menu = Janela(tecla->event);
        const QWindow* foco = QGuiApplication::focusWindow();
        if (menu && menu->type() == Qt::Popup && !menu->isVisible() && foco && foco != menu && foco->isVisible() &&
            foco->handle())
            tecla->event = xcb_window_t(foco->winId());
    }

    // Whether the window the keys are going to is covered by a dialog.
    static bool Coberta(xcb_window_t janelaX)
    {
        QWindow* modal = QGuiApplication::modalWindow();
        if (!modal || QApplication::activePopupWidget())
            return false;
        QWindow* alvo = QGuiApplication::focusWindow();
        if (!alvo)
            alvo = Janela(janelaX);
        if (!alvo || alvo == modal || modal->isAncestorOf(alvo, QWindow::IncludeTransients))
            return false;
        if (modal->modality() == Qt::WindowModal)
            return alvo->isAncestorOf(modal, QWindow::IncludeTransients);
        return true;
    }

    static QWindow* Janela(xcb_window_t janelaX)
    {
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && w->winId() == janelaX)
                return w;
        return nullptr;
    }

    void Reenviar()
    {
        if (FRetidas.empty() || Coberta(FRetidas.front().event)) {
            if (FRetidas.empty())
                FRelogio.stop();
            else if (!FRelogio.isActive())
                FRelogio.start();
            return;
        }
        FRelogio.stop();
        for (const xcb_key_press_event_t& tecla : FRetidas) {
            // A key of a window closed meanwhile goes nowhere, as it would have.
            if (!Janela(tecla.event))
                continue;
            xcb_send_event(FConexao, 0, tecla.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&tecla));
            ++FEmCaminho;
            FEnvio.start();
        }
        FRetidas.clear();
        xcb_flush(FConexao);
    }

    xcb_connection_t* FConexao;
    std::deque<xcb_key_press_event_t> FRetidas;
    int FEmCaminho = 0;  // sent back, not yet arrived
    QElapsedTimer FEnvio;
    QTimer FRelogio;
};

// A keyboard grab - the one a menu takes while it is open, or the window
// manager's for its own keys - moves no input focus, but the X server
// reports it as the focus leaving the window and entering the grabbing one,
// and coming back when the grab ends. When the program is slow those
// reports come late: a menu opened by Alt+letter and closed by Esc at once is
// already gone when its "focus in" arrives, and Qt takes the closed menu for
// a window the operator activated: the menu bar loses the keyboard mode the
// Esc left it in, keeps the cursor, and the next Esc runs the window's own
// Esc (closing it) instead of leaving the menu bar. A menu takes its keys by
// the grab, not by the focus: those reports are dropped.
class TFocoDeCaptura final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& tipo, void* mensagem, qintptr*) override
    {
        if (tipo != "xcb_generic_event_t")
            return false;
        const auto* evento = static_cast<const xcb_generic_event_t*>(mensagem);
        const uint8_t tipoX = evento->response_type & 0x7f;
        if (tipoX != XCB_FOCUS_IN && tipoX != XCB_FOCUS_OUT)
            return false;
        const uint8_t modo = reinterpret_cast<const xcb_focus_in_event_t*>(evento)->mode;
        return modo == XCB_NOTIFY_MODE_GRAB || modo == XCB_NOTIFY_MODE_UNGRAB;
    }
};

// The X server's clock, read on a connection of its own: a property change
// on a window nobody sees comes back as an event stamped with the server's
// time. Key events carry the same clock (the time the key was typed), so a
// key can be told to be older than a moment the program marks.
class TRelogioDoServidor final {
public:
    TRelogioDoServidor()
    {
        FConexao = xcb_connect(nullptr, nullptr);
        const xcb_setup_t* setup = FConexao && !xcb_connection_has_error(FConexao) ? xcb_get_setup(FConexao) : nullptr;
        const xcb_screen_iterator_t telas = setup ? xcb_setup_roots_iterator(setup) : xcb_screen_iterator_t{};
        if (!setup || !telas.rem)
            return;
        FJanela = xcb_generate_id(FConexao);
        const uint32_t eventos = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(FConexao, XCB_COPY_FROM_PARENT, FJanela, telas.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventos);
        xcb_flush(FConexao);
    }
    ~TRelogioDoServidor()
    {
        if (FConexao)
            xcb_disconnect(FConexao);
    }
    TRelogioDoServidor(const TRelogioDoServidor&) = delete;
    TRelogioDoServidor& operator=(const TRelogioDoServidor&) = delete;

    // The server's time now, or nothing where it cannot be read.
    std::optional<xcb_timestamp_t> Agora()
    {
        if (!FJanela || xcb_connection_has_error(FConexao))
            return std::nullopt;
        xcb_change_property(FConexao, XCB_PROP_MODE_APPEND, FJanela, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(FConexao);
        while (xcb_generic_event_t* evento = xcb_wait_for_event(FConexao)) {
            const bool resposta = (evento->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                                  reinterpret_cast<const xcb_property_notify_event_t*>(evento)->window == FJanela;
            const xcb_timestamp_t hora = reinterpret_cast<const xcb_property_notify_event_t*>(evento)->time;
            free(evento);
            if (resposta)
                return hora;
        }
        return std::nullopt;
    }

private:
    xcb_connection_t* FConexao = nullptr;
    xcb_window_t FJanela = 0;
};
std::unique_ptr<TRelogioDoServidor> gRelogio;
#endif

bool TipoTecla(QEvent::Type tipo)
{
    return tipo == QEvent::KeyPress || tipo == QEvent::KeyRelease || tipo == QEvent::ShortcutOverride;
}

const char* const kRespostaDeliberada = "wmsRespostaDeliberada";
// The window system's time at which a box was given the keyboard.
const char* const kTeclasDesde = "wmsTeclasDesde";

// Keys that change the others and type nothing themselves (a scanner sends
// Shift around capitals).
bool Modificadora(int tecla)
{
    return tecla == Qt::Key_Shift || tecla == Qt::Key_Control || tecla == Qt::Key_Alt || tecla == Qt::Key_Meta ||
           tecla == Qt::Key_AltGr || tecla == Qt::Key_CapsLock || tecla == Qt::Key_NumLock;
}

// The modifiers as the window system gave them with the key: the state
// before it. Qt reports, for Alt, Shift, Ctrl themselves, the state after
// the key; a key handed on with those would come back changed (Alt pressed
// without Alt, released with it) and be taken for another key.
Qt::KeyboardModifiers ModificadoresDoSistema(const QKeyEvent* e)
{
    return e->QInputEvent::modifiers();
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

TTeclasAntecipadas::~TTeclasAntecipadas()
{
    if (FJanelaCoberta && qApp)
        qApp->removeNativeEventFilter(FJanelaCoberta.get());
    if (FFocoDeCaptura && qApp)
        qApp->removeNativeEventFilter(FFocoDeCaptura.get());
#ifdef WMS_TECLAS_X11
    gRelogio.reset();
#endif
}

void TTeclasAntecipadas::Instalar()
{
    if (gInstancia || !qApp)
        return;
    gInstancia = new TTeclasAntecipadas(qApp);
    qApp->installEventFilter(gInstancia);
#ifdef WMS_TECLAS_X11
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        gInstancia->FJanelaCoberta = std::make_unique<TTeclasDeJanelaCoberta>(x11->connection());
        qApp->installNativeEventFilter(gInstancia->FJanelaCoberta.get());
        gInstancia->FFocoDeCaptura = std::make_unique<TFocoDeCaptura>();
        qApp->installNativeEventFilter(gInstancia->FFocoDeCaptura.get());
        // The moment a box takes the keyboard, on the clock the keys carry:
        // what was typed before it belongs to what came before the box.
        gRelogio = std::make_unique<TRelogioDoServidor>();
        connect(qApp, &QGuiApplication::focusWindowChanged, gInstancia, [](QWindow* janela) {
            QWidget* caixa = CaixaDeliberada(janela);
            if (!janela || !caixa || !gRelogio)
                return;
            if (const std::optional<xcb_timestamp_t> agora = gRelogio->Agora())
                caixa->setProperty(kTeclasDesde, uint(*agora));
        });
    }
#endif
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
    // Nothing turned the event loop while the program worked: what the
    // operator typed meanwhile still waits in the window system. Taken now,
    // while still busy, it is kept; left there, a box opened next would take
    // it first, and Qt drops the keys of a window a box covers.
    if (gOcupados == 1 && gInstancia)
        QCoreApplication::processEvents();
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

void TTeclasAntecipadas::RespostaDeliberada(QWidget* pCaixa)
{
    if (!pCaixa)
        return;
    pCaixa->setProperty(kRespostaDeliberada, true);
    QWidget* senha = PedeSenha(pCaixa->parentWidget());
    if (!gInstancia || !senha)
        return;
    std::deque<TTecla>& fila = gInstancia->FFila;
    const auto antes = fila.size();
    fila.erase(std::remove_if(fila.begin(), fila.end(), [senha](const TTecla& t) { return t.Janela == senha; }),
               fila.end());
    gInstancia->Descartar(int(antes - fila.size()));
}

QWidget* TTeclasAntecipadas::PedeSenha(QWidget* pJanela)
{
    // A dialog of its own (the login, an authorisation), not the main
    // window and the module windows inside it.
    for (QWidget* w = pJanela ? pJanela->window() : nullptr; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (qobject_cast<QDialog*>(w))
            for (const QLineEdit* e : w->findChildren<QLineEdit*>())
                if (e->echoMode() != QLineEdit::Normal && e->isVisible())
                    return w;
    return nullptr;
}

void TTeclasAntecipadas::Descartar(int pTeclas)
{
    if (pTeclas > 0)
        TLoggerSingleton::ObterInstancia().RegistrarLog(
            QStringLiteral("[TTeclasAntecipadas] Teclas digitadas antes de uma recusa numa janela de senha descartadas: %1.")
                .arg(pTeclas),
            llInfo);
}

QWidget* TTeclasAntecipadas::CaixaDeliberada(const QObject* alvo)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || (alvo && modal->windowHandle() != alvo) || !modal->property(kRespostaDeliberada).toBool())
        return nullptr;
    return modal;
}

std::optional<quint32> TTeclasAntecipadas::TecladoDesde(const QWidget* pCaixa)
{
    const QVariant desde = pCaixa ? pCaixa->property(kTeclasDesde) : QVariant();
    if (!desde.isValid())
        return std::nullopt;
    return desde.toUInt();
}

bool TTeclasAntecipadas::AntesDaCaixa(const QKeyEvent* e, const QWidget* caixa)
{
    const std::optional<quint32> desde = TecladoDesde(caixa);
    if (!desde || e->timestamp() == 0)
        return false;
    // The window system's clock, in milliseconds, turns over every 49 days.
    return qint32(quint32(e->timestamp()) - *desde) < 0;
}

bool TTeclasAntecipadas::LeituraSobreCaixa(QEvent::Type tipo, QKeyEvent* e, QWidget* caixa)
{
    const int tecla = e->key();
    if (FCaixaDaLeitura != caixa) {
        FCaixaDaLeitura = caixa;
        FLeituraEmCurso = false;
        FSoltasDaLeitura.clear();
    }
    // Typed before the box had the keyboard - while the program was busy,
    // or as the box was on its way to the screen - a key, whatever it is,
    // belongs to what the operator was doing before the box: it follows the
    // box, as the keys typed in a busy moment do, and never answers it.
    const bool antes = AntesDaCaixa(e, caixa);
    if (tipo == QEvent::KeyRelease) {
        // A key kept pressed is kept released too.
        if (!FSoltasDaLeitura.removeOne(tecla) && !antes)
            return false;
        return PedeSenha(caixa->parentWidget()) || Guardar(tipo, e, caixa);
    }
    if (Modificadora(tecla) && !antes)
        return false;
    const bool comando = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool caractere = !comando && !e->text().isEmpty() && e->text().front().isPrint();
    // The characters before it may have been kept before the box opened (a
    // read typed across its opening): its end is kept with them.
    const bool fimDaLeitura = !comando && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab) &&
                              (FLeituraEmCurso || TerminaEmCaractere());
    if (!caractere && !fimDaLeitura && !antes) {
        // Answers the box (or does what the box does with it).
        if (tipo == QEvent::KeyPress)
            FLeituraEmCurso = false;
        return false;
    }
    if (tipo == QEvent::KeyPress) {
        FLeituraEmCurso = caractere;
        FSoltasDaLeitura << tecla;
    }
    if (PedeSenha(caixa->parentWidget())) {
        if (tipo == QEvent::KeyPress)
            Descartar(1);
        e->accept();
        return true;
    }
    return Guardar(tipo, e, caixa);
}

bool TTeclasAntecipadas::TerminaEmCaractere() const
{
    for (auto t = FFila.rbegin(); t != FFila.rend(); ++t) {
        if (t->Tipo != QEvent::KeyPress || Modificadora(t->Tecla))
            continue;
        return !(t->Modificadores & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !t->Texto.isEmpty() &&
               t->Texto.front().isPrint();
    }
    return false;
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
    if (!d.Ativa || e->key() != d.Tecla || ModificadoresDoSistema(e) != d.Modificadores)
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

bool TTeclasAntecipadas::Guardar(QEvent::Type tipo, QKeyEvent* e, QWidget* pNaoPara)
{
    if (tipo == QEvent::ShortcutOverride) {
        // Taken by the window for now: no shortcut runs, and the key itself
        // follows, to be kept.
        e->accept();
        return true;
    }
    // A key typed into a box but not for it waits for the box to close.
    QList<QPointer<QWidget>> modais = ModaisAbertos();
    if (pNaoPara)
        modais.removeAll(pNaoPara);
    FFila.push_back({tipo, e->key(), ModificadoresDoSistema(e), e->text(), e->isAutoRepeat(), quint16(e->count()), modais,
                     QApplication::activeWindow()});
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
        if (DaEntrega(tipo, e) || JanelaPropria(alvo))
            return false;
        if (Reter())
            return Guardar(tipo, e);
        if (QWidget* caixa = CaixaDeliberada(alvo))
            return LeituraSobreCaixa(tipo, e, caixa);
        return false;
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
    if (FProfundidade > 0 && PerguntaNova(FFila.front()) && !CaixaDeliberada()) {
        // A key handed on opened this dialog: the keys typed after it are its.
        // Not a box: the operator answers it himself, then the keys go on.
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
