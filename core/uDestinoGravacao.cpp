#include "core/uDestinoGravacao.h"

#include "core/uErro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex gTrava;

QStringList& Registrados()
{
    static QStringList bancos;
    return bancos;
}

// The path a name will have once created: the folder resolved, the name kept.
QString CaminhoReal(const QString& caminho)
{
    const QFileInfo info(caminho);
    const QString pasta = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (pasta.isEmpty() ? info.absolutePath() : pasta) + u'/' + info.fileName();
}

bool MesmoArquivo(const QString& a, const struct stat& alvo)
{
    struct stat st {};
    return ::stat(QFile::encodeName(a).constData(), &st) == 0 && st.st_dev == alvo.st_dev && st.st_ino == alvo.st_ino;
}

// Only called for a regular file that is none of this process's databases:
// reading it cannot release any lock of ours.
bool CabecalhoSQLite(const QString& caminho)
{
    static const char kCabecalho[] = "SQLite format 3";  // and its terminating zero
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char lido[sizeof kCabecalho] = {};
    const bool banco = ::pread(fd, lido, sizeof lido, 0) == ssize_t(sizeof lido)
                       && std::memcmp(lido, kCabecalho, sizeof kCabecalho) == 0;
    ::close(fd);
    return banco;
}
}  // namespace

void TDestinoGravacao::RegistrarBanco(const QString& arquivo)
{
    const QString real = CaminhoReal(arquivo);
    QMutexLocker lock(&gTrava);
    if (!Registrados().contains(real))
        Registrados().append(real);
}

int TDestinoGravacao::Bancos()
{
    QMutexLocker lock(&gTrava);
    return int(Registrados().size());
}

QString TDestinoGravacao::Recusa(const QString& caminho)
{
    if (caminho.isEmpty())
        return QString();
    const QString nome = QDir::toNativeSeparators(caminho);
    struct stat alvo {};
    const bool existe = ::stat(QFile::encodeName(caminho).constData(), &alvo) == 0;
    const QString real = CaminhoReal(caminho);
    QStringList bancos;
    {
        QMutexLocker lock(&gTrava);
        bancos = Registrados();
    }
    for (const QString& banco : bancos)
        for (const QString& sufixo : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                      QStringLiteral("-journal")}) {
            // A link to the file is the file; a name not yet created is
            // compared by name (SQLite would take it for its own).
            const QString parte = banco + sufixo;
            if (existe ? MesmoArquivo(parte, alvo) : real == parte)
                return (sufixo.isEmpty() ? QStringLiteral("O arquivo %1 é o Banco de Dados do programa e não pode "
                                                          "ser sobrescrito.")
                                         : QStringLiteral("O arquivo %1 faz parte do Banco de Dados do programa e "
                                                          "não pode ser sobrescrito."))
                    .arg(nome);
        }
    if (existe && S_ISREG(alvo.st_mode) && CabecalhoSQLite(caminho))
        return QStringLiteral("O arquivo %1 é um Banco de Dados SQLite e não pode ser sobrescrito.").arg(nome);
    return QString();
}

void TDestinoGravacao::Conferir(const QString& caminho)
{
    if (const QString recusa = Recusa(caminho); !recusa.isEmpty())
        throw EErro(recusa);
}

void TDestinoGravacao::GravarSuporte(const QString& nome, const QString& texto)
{
    const QString caminho = QDir::current().filePath(nome);
    if (!Recusa(caminho).isEmpty())
        return;
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        f.write(texto.toUtf8());
}
