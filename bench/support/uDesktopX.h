#pragma once
#include <QString>
#include <memory>

// A desktop of the benchmark's own: an X server (Xvfb) with a window manager
// (openbox), started before the application so that its windows open there
// (the program's xcb platform, not offscreen), and a keyboard on it: keys
// sent through the X server with XTest, as the operator's keyboard and a
// keyboard-wedge barcode scanner send them. Never the desktop of whoever
// runs the benchmark: the keys go to whatever window has the focus.
class TDesktopX {
public:
    // Starts the desktop, or says why not (Xvfb or openbox not installed, no
    // XTest in this build, the server did not start) in motivo; null then.
    static std::unique_ptr<TDesktopX> Iniciar(QString& motivo);
    ~TDesktopX();
    TDesktopX(const TDesktopX&) = delete;
    TDesktopX& operator=(const TDesktopX&) = delete;

    // The server's display name (":n"), set as DISPLAY for the application.
    QString Display() const { return FDisplay; }

    // Sends the text's keys (letters and digits), then Enter when enter is
    // true, all at once
    // as a scanner does: the server queues them for the focused window.
    // Returns when they are on their way, before the program has them.
    void Teclar(const QString& texto, bool enter);

private:
    TDesktopX() = default;
    void Tecla(unsigned long simbolo, bool shift);
    void Enviar();

    QString FDisplay;
    long FXvfb = 0;
    long FOpenbox = 0;
    struct _XDisplay* FTeclado = nullptr;
};
