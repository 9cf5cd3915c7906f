#pragma once
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>

class QAbstractNativeEventFilter;
class QWidget;
class QWindow;

// Type-ahead. What the operator - or the scanner, a code in a few
// milliseconds and Enter - types while the program is busy (checking the
// login, saving under the wait window, opening a window or waiting for the
// window manager to hand the keyboard to a new one) is kept, and handed on in
// order, once the program is ready, to whatever has the keyboard then, as if
// typed at that moment: shortcuts and menu keys included. Keys typed before
// a question or a message opened never answer it: they wait until it is
// closed. A window a handed-on key opens takes the keys that follow it, as it
// would have taken them typed. Clicks made while the program is busy are not
// taken. One filter for the whole program, installed at start-up; without it
// the busy periods below only mark time.
class TTeclasAntecipadas final : public QObject {
public:
    static void Instalar();
    ~TTeclasAntecipadas() override;
    static TTeclasAntecipadas* Instancia();  // null until installed

    // A busy period lasts while one of these lives. The window given (the
    // wait window) is the operation's own: it keeps its keys and clicks; so
    // does a question or dialog the program opens in the middle of it.
    class TOcupado {
    public:
        explicit TOcupado(QWidget* pJanelaPropria = nullptr);
        ~TOcupado();
        TOcupado(const TOcupado&) = delete;
        TOcupado& operator=(const TOcupado&) = delete;

    private:
        QPointer<QWidget> FJanela;
    };

    // A pause of the window that has the keyboard: it takes no key and no
    // click meanwhile; the keys wait for what comes after it.
    static void Pausar(int pMs);
    // Keys wait also until that window, just shown or called forward, is the
    // active one (the window manager does it in its own time); after
    // pLimiteMs they go to whatever window is active then.
    static void AguardarAtivacao(QWidget* pJanela, int pLimiteMs = 2000);
    // Takes what the window system still holds for a window about to be
    // closed: typed into it during its busy end, it goes on to the next one.
    // Called before a box or dialog opens too: what was typed before it
    // waits for it to close, instead of being dropped by Qt as keys of a
    // window the box covers.
    static void Recolher();
    // A box the operator answers only deliberately (a message, a question).
    // A read typed while it is up - characters, and the Enter, Return or
    // Tab that ends them - is kept and handed on once the box is closed;
    // only a key with no kept character before it reaches the box (Enter
    // alone, Esc, Alt+letter, Tab or an arrow in a question), and only one
    // typed after the box was given the keyboard: one typed before belongs
    // to what the operator did before the box and follows it.
    // Over a window that asks for a password (the login, an authorisation)
    // the keys are not handed on but dropped - those kept while it had the
    // keyboard, and those typed over the box - : after a refusal there, the
    // cursor is back in a field that shows what is typed, and keys typed
    // ahead for the password would land there, in clear.
    static void RespostaDeliberada(QWidget* pCaixa);

    // The window system's time at which the box given was handed the
    // keyboard (on X11), or nothing: a key typed before it follows the box.
    static std::optional<quint32> TecladoDesde(const QWidget* pCaixa);

    // Keys kept, not yet handed on.
    int Pendentes() const { return int(FFila.size()); }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    struct TTecla {
        QEvent::Type Tipo;
        int Tecla;
        // As the window system gave them (the state before the key).
        Qt::KeyboardModifiers Modificadores;
        QString Texto;
        bool Repeticao;
        quint16 Contagem;
        // The questions and dialogs open when it was typed: it may go to
        // those, never to one opened after it.
        QList<QPointer<QWidget>> Modais;
        // The window that had the keyboard.
        QPointer<QWidget> Janela;
    };
    // The events Qt makes of a key being handed on, known by their key:
    // each passes the filter once.
    struct TEntrega {
        bool Ativa = false;
        QEvent::Type Tipo = QEvent::None;
        int Tecla = 0;
        Qt::KeyboardModifiers Modificadores;
        bool SobreposicaoPendente = false;
        bool TeclaPendente = false;
    };

    explicit TTeclasAntecipadas(QObject* pai);
    // A busy period runs, and no dialog opened in it is asking something.
    static bool EmOperacao();
    bool Reter() const;
    bool Ocupado() const;
    bool AguardandoJanela() const;
    bool JanelaPropria(const QObject* alvo) const;
    // A dialog is active that was not among those given.
    static bool ModalNovo(const QList<QPointer<QWidget>>& pAbertos);
    static bool PerguntaNova(const TTecla& t);
    static QList<QPointer<QWidget>> ModaisAbertos();
    bool DaEntrega(QEvent::Type tipo, const QKeyEvent* e);
    bool Guardar(QEvent::Type tipo, QKeyEvent* e, QWidget* pNaoPara = nullptr);
    // The box answered only deliberately that has the keyboard (the key's
    // window given) or that is the active dialog (none given), or null.
    static QWidget* CaixaDeliberada(const QObject* alvo = nullptr);
    // A key typed before the box was given the keyboard (on X11, where the
    // keys carry the window system's time).
    static bool AntesDaCaixa(const QKeyEvent* e, const QWidget* caixa);
    // A key typed into such a box: kept when it belongs to a read.
    bool LeituraSobreCaixa(QEvent::Type tipo, QKeyEvent* e, QWidget* caixa);
    // The last key kept is a character: a read is being typed.
    bool TerminaEmCaractere() const;
    // The window (the one given or one it belongs to) that asks for a
    // password, or null.
    static QWidget* PedeSenha(QWidget* pJanela);
    void Descartar(int pTeclas);
    void Agendar(int ms);
    void Entregar();

    std::deque<TTecla> FFila;
    TEntrega FEntrega;
    int FProfundidade = 0;  // handing on a key (a dialog it opens runs inside)
    // The box a read is being typed into, and the keys of it kept pressed.
    QPointer<QWidget> FCaixaDaLeitura;
    bool FLeituraEmCurso = false;
    QList<int> FSoltasDaLeitura;
    QTimer FRelogio;
    // The keys the window system addresses to a window a dialog covers.
    std::unique_ptr<QAbstractNativeEventFilter> FJanelaCoberta;
    // The focus reports of a keyboard grab (a menu's), which move no focus.
    std::unique_ptr<QAbstractNativeEventFilter> FFocoDeCaptura;
};
