#include "bench/support/uDesktopX.h"

#include "core/uErro.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef WMS_BENCH_XTEST
// After Qt: Xlib's macros (None, Bool, KeyPress...) would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {
// Starts a program of the desktop; it ends with the benchmark, however that ends.
pid_t Lancar(const QString& programa, const QList<QByteArray>& argumentos, const QString& display, int manterFd = -1)
{
    const QByteArray caminho = programa.toLocal8Bit();
    std::vector<char*> argv{const_cast<char*>(caminho.constData())};
    for (const QByteArray& a : argumentos)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    const QByteArray disp = display.toLocal8Bit();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int nada = open("/dev/null", O_RDWR);
    dup2(nada, STDIN_FILENO);
    dup2(nada, STDOUT_FILENO);
    dup2(nada, STDERR_FILENO);
    if (manterFd >= 0)
        fcntl(manterFd, F_SETFD, 0);
    if (!disp.isEmpty())
        setenv("DISPLAY", disp.constData(), 1);
    execv(argv[0], argv.data());
    _exit(127);
}

void Encerrar(long pid)
{
    if (pid <= 0)
        return;
    kill(pid_t(pid), SIGTERM);
    waitpid(pid_t(pid), nullptr, 0);
}

// The display number Xvfb writes once it accepts connections (-displayfd).
QString LerDisplay(int fd, int limiteMs)
{
    QByteArray lido;
    QElapsedTimer t;
    t.start();
    while (!lido.contains('\n') && t.elapsed() < limiteMs) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(limiteMs - t.elapsed())) <= 0)
            break;
        char buf[32];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        lido.append(buf, n);
    }
    const QByteArray numero = lido.trimmed();
    return numero.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(numero);
}

// Whether a window manager has announced itself on the display's root window.
bool GerenciadorPresente(Display* d)
{
    const Atom verificacao = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom tipo = 0;
    int formato = 0;
    unsigned long itens = 0, resto = 0;
    unsigned char* dados = nullptr;
    const int r = XGetWindowProperty(d, DefaultRootWindow(d), verificacao, 0, 1, False, XA_WINDOW, &tipo, &formato,
                                     &itens, &resto, &dados);
    if (dados)
        XFree(dados);
    return r == Success && itens == 1;
}
}  // namespace

std::unique_ptr<TDesktopX> TDesktopX::Iniciar(QString& motivo)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
        motivo = QStringLiteral("Xvfb ou openbox não está instalado (scripts/setup os instala)");
        return nullptr;
    }
    std::unique_ptr<TDesktopX> d(new TDesktopX);
    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) != 0) {
        motivo = QStringLiteral("sem tubo para o Xvfb");
        return nullptr;
    }
    d->FXvfb = Lancar(xvfb,
                      {"-displayfd", QByteArray::number(tubo[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                       "-noreset"},
                      QString(), tubo[1]);
    close(tubo[1]);
    d->FDisplay = LerDisplay(tubo[0], 10000);
    close(tubo[0]);
    if (d->FDisplay.isEmpty()) {
        motivo = QStringLiteral("o servidor X (Xvfb) não iniciou");
        return nullptr;
    }
    d->FTeclado = XOpenDisplay(d->FDisplay.toLocal8Bit().constData());
    int evento = 0, erro = 0, maior = 0, menor = 0;
    if (!d->FTeclado || !XTestQueryExtension(d->FTeclado, &evento, &erro, &maior, &menor)) {
        motivo = QStringLiteral("o servidor X não tem a extensão XTest");
        return nullptr;
    }
    d->FOpenbox = Lancar(openbox, {"--sm-disable"}, d->FDisplay);
    QElapsedTimer t;
    t.start();
    while (!GerenciadorPresente(d->FTeclado) && t.elapsed() < 10000)
        QThread::msleep(50);
    if (!GerenciadorPresente(d->FTeclado)) {
        motivo = QStringLiteral("o gerenciador de janelas (openbox) não iniciou");
        return nullptr;
    }
    return d;
}

TDesktopX::~TDesktopX()
{
    if (FTeclado)
        XCloseDisplay(FTeclado);
    Encerrar(FOpenbox);
    Encerrar(FXvfb);
}

void TDesktopX::Tecla(unsigned long simbolo, bool shift)
{
    const KeyCode tecla = XKeysymToKeycode(FTeclado, simbolo);
    if (tecla == 0)
        throw EErro(QStringLiteral("tecla sem código no servidor X: %1").arg(simbolo));
    const KeyCode maiuscula = XKeysymToKeycode(FTeclado, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(FTeclado, maiuscula, True, CurrentTime);
    XTestFakeKeyEvent(FTeclado, tecla, True, CurrentTime);
    XTestFakeKeyEvent(FTeclado, tecla, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(FTeclado, maiuscula, False, CurrentTime);
}

void TDesktopX::Enviar()
{
    XFlush(FTeclado);
}

void TDesktopX::Teclar(const QString& texto, bool enter)
{
    for (const QChar c : texto) {
        if (c.isDigit())
            Tecla(XK_0 + (c.unicode() - u'0'), false);
        else if (c >= u'a' && c <= u'z')
            Tecla(XK_a + (c.unicode() - u'a'), false);
        else if (c >= u'A' && c <= u'Z')
            Tecla(XK_a + (c.unicode() - u'A'), true);
        else
            throw EErro(QStringLiteral("tecla que o teclado do benchmark não envia: %1").arg(c));
    }
    if (enter)
        Tecla(XK_Return, false);
    Enviar();
}

#else  // Built without XTest: the keys stay synthetic.

std::unique_ptr<TDesktopX> TDesktopX::Iniciar(QString& motivo)
{
    motivo = QStringLiteral("compilado sem XTest (libxtst-dev)");
    return nullptr;
}

TDesktopX::~TDesktopX() = default;
void TDesktopX::Teclar(const QString&, bool) {}

#endif
