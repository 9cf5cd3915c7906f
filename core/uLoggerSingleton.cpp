#include "core/uLoggerSingleton.h"

#include "core/platform/uPastaPrograma.h"
#include "core/platform/uRelogio.h"
#include "core/uCp1252.h"
#include "core/uDestinoGravacao.h"
#include "core/uErro.h"
#include "core/uIniFile.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::unique_ptr<TLoggerSingleton> gInstancia;
QMutex gCriacao;
std::function<void(const QString&)> gAvisoFalha;

TLogLevel NivelDoTexto(const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t == QLatin1String("DEBUG"))
        return llDebug;
    if (t == QLatin1String("WARN"))
        return llWarn;
    if (t == QLatin1String("ERROR"))
        return llError;
    return llInfo;
}

void AvisarStderr(const QString& texto)
{
    std::fprintf(stderr, "log: %s\n", texto.toLocal8Bit().constData());
}
}  // namespace

QString NomeNivel(TLogLevel nivel)
{
    switch (nivel) {
    case llDebug: return QStringLiteral("DEBUG");
    case llInfo: return QStringLiteral("INFO");
    case llWarn: return QStringLiteral("WARN");
    case llError: return QStringLiteral("ERROR");
    }
    return QStringLiteral("INFO");
}

TLoggerSingleton::TLoggerSingleton() = default;

TLoggerSingleton::~TLoggerSingleton()
{
    if (FArquivoLog >= 0)
        ::close(FArquivoLog);
}

void TLoggerSingleton::Criar()
{
    const QString pasta = TPastaPrograma::Caminho();
    TIniFile ini(TPastaPrograma::ResolverSemCaixa(pasta, QStringLiteral("Z7UZU.ini")));
    FLogLevel = NivelDoTexto(ini.ReadString(QStringLiteral("Log"), QStringLiteral("Level"), QStringLiteral("INFO")));
    QDir dir(pasta);
    dir.mkdir(QStringLiteral("Log"));
    dir.mkdir(QStringLiteral("Relatorio"));
    FLogFilePath = pasta + QStringLiteral("Log/Log") + TRelogio::Hoje().toString(QStringLiteral("yyyyMMdd")) +
                   QStringLiteral(".txt");
    FCaminhoLocal = QFile::encodeName(FLogFilePath);
    QFile f(FLogFilePath);
    if (!f.exists() && !f.open(QIODevice::WriteOnly))
        AvisarStderr(QStringLiteral("não foi possível criar %1").arg(FLogFilePath));
}

TLoggerSingleton& TLoggerSingleton::ObterInstancia()
{
    QMutexLocker lock(&gCriacao);
    if (!gInstancia) {
        gInstancia.reset(new TLoggerSingleton());
        gInstancia->Criar();
    }
    return *gInstancia;
}

void TLoggerSingleton::ReiniciarParaTestes()
{
    QMutexLocker lock(&gCriacao);
    gInstancia.reset();
}

void TLoggerSingleton::DefinirAvisoFalha(std::function<void(const QString&)> aviso)
{
    QMutexLocker lock(&gCriacao);
    gAvisoFalha = std::move(aviso);
}

void TLoggerSingleton::AvisarFalha()
{
    std::function<void(const QString&)> aviso;
    {
        QMutexLocker lock(&FLock);
        if (FFalhaAvisada)
            return;
        FFalhaAvisada = true;
    }
    {
        QMutexLocker lock(&gCriacao);
        aviso = gAvisoFalha;
    }
    if (aviso)
        aviso(FLogFilePath);
}

void TLoggerSingleton::SetLogLevel(TLogLevel ALevel)
{
    FLogLevel = ALevel;
}

QString TLoggerSingleton::LogFilePath() const
{
    return FLogFilePath;
}

int TLoggerSingleton::Arquivo()
{
    // Removed or replaced (a new day's cleanup, another program): the entries
    // go to the file the path names now, as they would with a file opened
    // for each entry. A database opened since is checked against it.
    const int bancos = TDestinoGravacao::Bancos();
    if (FArquivoLog >= 0) {
        struct stat aberto {}, atual {};
        if (bancos == FBancosConferidos && ::fstat(FArquivoLog, &aberto) == 0 &&
            ::stat(FCaminhoLocal.constData(), &atual) == 0 && aberto.st_dev == atual.st_dev &&
            aberto.st_ino == atual.st_ino)
            return FArquivoLog;
        ::close(FArquivoLog);
        FArquivoLog = -1;
    }
    // A log path that leads to the database (a link, a misplaced file) gets
    // no entries: they would corrupt it.
    FBancosConferidos = bancos;
    if (!TDestinoGravacao::Recusa(FLogFilePath).isEmpty())
        return -1;
    FArquivoLog = ::open(FCaminhoLocal.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    return FArquivoLog;
}

namespace {
// "[dd/mm/yyyy hh:nn:ss.zzz - thread] [LEVEL] " for the moment of writing.
QString Prefixo(const QDateTime& agora, TLogLevel nivel)
{
    const QDate d = agora.date();
    const QTime h = agora.time();
    char quando[32];
    std::snprintf(quando, sizeof quando, "%02d/%02d/%04d %02d:%02d:%02d.%03d", d.day(), d.month(), d.year(), h.hour(),
                  h.minute(), h.second(), h.msec());
    return QStringLiteral("[%1 - %2] [%3] ")
        .arg(QLatin1String(quando))
        .arg(static_cast<long>(::syscall(SYS_gettid)))
        .arg(NomeNivel(nivel));
}

// The file's one line ending inside a message too: the program's messages
// break their sentences with CR, the servers' errors with LF, texts read from
// files with CRLF. (CR and LF are the same bytes in Windows-1252.)
QByteArray FinsDeLinhaDoLog(QByteArray pTexto)
{
    if (!pTexto.contains('\r') && !pTexto.contains('\n'))
        return pTexto;
    pTexto.replace("\r\n", "\n");
    pTexto.replace('\r', '\n');
    pTexto.replace("\n", "\r\n");
    return pTexto;
}
}  // namespace

QByteArray TLoggerSingleton::Linha(const QString& psTexto, TLogLevel ALevel) const
{
    return FinsDeLinhaDoLog(Cp1252::Codificar(Prefixo(TRelogio::Agora(), ALevel) + psTexto)) + "\r\n";
}

// One write on a file opened for appending: the entries land whole at the
// end, also with other programs writing to the same file.
bool TLoggerSingleton::Gravar(const QByteArray& pLinhas)
{
    const int f = Arquivo();
    qsizetype escrito = -1;
    if (f >= 0) {
        do
            escrito = ::write(f, pLinhas.constData(), size_t(pLinhas.size()));
        while (escrito < 0 && errno == EINTR);
    }
    if (escrito == pLinhas.size())
        return true;
    AvisarStderr(QStringLiteral("não foi possível gravar em %1").arg(FLogFilePath));
    return false;
}

bool TLoggerSingleton::RegistrarLog(const QString& psTexto, TLogLevel ALevel)
{
    if (ALevel < FLogLevel)
        return false;
    bool gravou;
    {
        QMutexLocker lock(&FLock);
        gravou = Gravar(Linha(psTexto, ALevel));
    }
    if (!gravou)
        AvisarFalha();
    return gravou;
}

void TLoggerSingleton::RegistrarLogs(const QList<std::pair<QString, TLogLevel>>& pEntradas)
{
    QList<std::pair<QByteArray, TLogLevel>> codificadas;
    codificadas.reserve(pEntradas.size());
    for (const auto& [texto, nivel] : pEntradas)
        codificadas.append({Cp1252::Codificar(texto), nivel});
    RegistrarLogs(codificadas);
}

void TLoggerSingleton::RegistrarLogs(const QList<std::pair<QByteArray, TLogLevel>>& pEntradas)
{
    QMutexLocker lock(&FLock);
    // Written at one moment, so they carry its time.
    const QDateTime agora = TRelogio::Agora();
    QByteArray prefixos[llError + 1];
    QByteArray linhas;
    for (const auto& [texto, nivel] : pEntradas) {
        if (nivel < FLogLevel)
            continue;
        if (prefixos[nivel].isEmpty())
            prefixos[nivel] = Cp1252::Codificar(Prefixo(agora, nivel));
        linhas += prefixos[nivel];
        linhas += FinsDeLinhaDoLog(texto);
        linhas += "\r\n";
    }
    const bool gravou = linhas.isEmpty() || Gravar(linhas);
    lock.unlock();
    if (!gravou)
        AvisarFalha();
}

void RegistrarLogDebug(const QString& psTexto)
{
    TLoggerSingleton::ObterInstancia().RegistrarLog(psTexto, llDebug);
}

void RegistrarLogErro(const QString& psTexto)
{
    TLoggerSingleton::ObterInstancia().RegistrarLog(psTexto, llError);
}

void RegistrarLogErroExcecao(const QString& Msg)
{
    TLoggerSingleton::ObterInstancia().RegistrarLog(Msg, llError);
    throw EErro(Msg);
}
