#pragma once
#include <QList>
#include <functional>
#include <QMutex>
#include <utility>
#include <QString>

enum TLogLevel { llDebug = 0, llInfo = 1, llWarn = 2, llError = 3 };

QString NomeNivel(TLogLevel nivel);

// The process-wide file log: "Log/Log<yyyymmdd>.txt" beside the program, named
// after the day it was created. The file stays open for appending: each entry
// is one write at the end of the file under a lock, so the file is complete
// at all times and the entries of several programs writing to it never mix.
// A file removed or replaced meanwhile is opened again at the next entry.
// Logging never throws: a line that cannot be written is reported on stderr
// and dropped, and the first such failure is handed to the failure hook, so
// that the program can tell the user once.
class TLoggerSingleton {
public:
    static TLoggerSingleton& ObterInstancia();

    // Whether the entry is now in the log file.
    bool RegistrarLog(const QString& psTexto, TLogLevel ALevel);
    // Several entries in their order, written in one go and stamped with
    // that moment (a batch of movements logs hundreds at once).
    void RegistrarLogs(const QList<std::pair<QString, TLogLevel>>& pEntradas);
    // The same with each text already in the file's code page (Cp1252::Codificar).
    void RegistrarLogs(const QList<std::pair<QByteArray, TLogLevel>>& pEntradas);
    void SetLogLevel(TLogLevel ALevel);
    TLogLevel LogLevel() const { return FLogLevel; }
    QString LogFilePath() const;

    // Called once per logger, outside its lock, with the file's path, when
    // the first entry cannot be written. The hook must not write to the log.
    static void DefinirAvisoFalha(std::function<void(const QString& caminho)> aviso);

    // Tests: forget the instance so the next use creates it again (new folder,
    // new threshold read from the station file).
    static void ReiniciarParaTestes();

    ~TLoggerSingleton();
    TLoggerSingleton(const TLoggerSingleton&) = delete;
    TLoggerSingleton& operator=(const TLoggerSingleton&) = delete;

private:
    TLoggerSingleton();
    void Criar();
    // The open file, opened again when the path no longer names it; -1 when
    // it cannot be opened.
    int Arquivo();
    QByteArray Linha(const QString& psTexto, TLogLevel ALevel) const;
    // False when the lines could not be written.
    bool Gravar(const QByteArray& pLinhas);
    void AvisarFalha();

    TLogLevel FLogLevel = llInfo;
    QString FLogFilePath;
    QByteArray FCaminhoLocal;
    int FArquivoLog = -1;
    int FBancosConferidos = -1;  // TDestinoGravacao::Bancos() when the file was checked
    mutable QMutex FLock;
    bool FFalhaAvisada = false;
};

void RegistrarLogDebug(const QString& psTexto);
void RegistrarLogErro(const QString& psTexto);
// Logs at error level and raises EErro with the same text.
[[noreturn]] void RegistrarLogErroExcecao(const QString& Msg);
