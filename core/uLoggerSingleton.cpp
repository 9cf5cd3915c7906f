#include "core/uLoggerSingleton.h"

#include "core/platform/uPastaPrograma.h"
#include "core/platform/uRelogio.h"
#include "core/uCp1252.h"
#include "core/uErro.h"
#include "core/uIniFile.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <sys/syscall.h>

namespace {
std::unique_ptr<TLoggerSingleton> gInstancia;
QMutex gCriacao;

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

void TLoggerSingleton::SetLogLevel(TLogLevel ALevel)
{
    FLogLevel = ALevel;
}

QString TLoggerSingleton::LogFilePath() const
{
    return FLogFilePath;
}

void TLoggerSingleton::RegistrarLog(const QString& psTexto, TLogLevel ALevel)
{
    if (ALevel < FLogLevel)
        return;
    QMutexLocker lock(&FLock);
    const QString prefixo = QStringLiteral("[%1 - %2] [%3] ")
                                .arg(TRelogio::Agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz")))
                                .arg(static_cast<long>(::syscall(SYS_gettid)))
                                .arg(NomeNivel(ALevel));
    const QByteArray linha = Cp1252::Codificar(prefixo + psTexto) + "\r\n";
    QFile f(FLogFilePath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(linha) != linha.size())
        AvisarStderr(QStringLiteral("não foi possível gravar em %1").arg(FLogFilePath));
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
