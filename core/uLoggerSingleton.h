#pragma once
#include <QMutex>
#include <QString>

enum TLogLevel { llDebug = 0, llInfo = 1, llWarn = 2, llError = 3 };

QString NomeNivel(TLogLevel nivel);

// The process-wide file log: "Log/Log<yyyymmdd>.txt" beside the program, named
// after the day it was created. Each entry opens, appends and closes the file
// under a lock, so the file is complete at all times. Logging never throws:
// a line that cannot be written is reported on stderr and dropped.
class TLoggerSingleton {
public:
    static TLoggerSingleton& ObterInstancia();

    void RegistrarLog(const QString& psTexto, TLogLevel ALevel);
    void SetLogLevel(TLogLevel ALevel);
    TLogLevel LogLevel() const { return FLogLevel; }
    QString LogFilePath() const;

    // Tests: forget the instance so the next use creates it again (new folder,
    // new threshold read from the station file).
    static void ReiniciarParaTestes();

private:
    TLoggerSingleton();
    void Criar();

    TLogLevel FLogLevel = llInfo;
    QString FLogFilePath;
    mutable QMutex FLock;
};

void RegistrarLogDebug(const QString& psTexto);
void RegistrarLogErro(const QString& psTexto);
// Logs at error level and raises EErro with the same text.
[[noreturn]] void RegistrarLogErroExcecao(const QString& Msg);
