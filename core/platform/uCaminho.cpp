#include "core/platform/uCaminho.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

TTipoCaminho TipoDoCaminho(const QString& caminho)
{
    struct stat s {};
    if (::stat(QFile::encodeName(caminho).constData(), &s) != 0)
        return TTipoCaminho::Nenhum;
    if (S_ISDIR(s.st_mode))
        return TTipoCaminho::Pasta;
    if (S_ISFIFO(s.st_mode))
        return TTipoCaminho::Fifo;
    if (S_ISCHR(s.st_mode))
        return TTipoCaminho::DispositivoCaractere;
    if (S_ISBLK(s.st_mode))
        return TTipoCaminho::DispositivoBloco;
    if (S_ISSOCK(s.st_mode))
        return TTipoCaminho::Socket;
    return TTipoCaminho::Arquivo;
}

QString DescricaoDoTipo(TTipoCaminho tipo)
{
    switch (tipo) {
    case TTipoCaminho::Pasta:
        return QStringLiteral("uma pasta");
    case TTipoCaminho::Fifo:
        return QStringLiteral("uma FIFO (pipe)");
    case TTipoCaminho::DispositivoCaractere:
        return QStringLiteral("um dispositivo de caracteres");
    case TTipoCaminho::DispositivoBloco:
        return QStringLiteral("um dispositivo de blocos");
    case TTipoCaminho::Socket:
        return QStringLiteral("um socket");
    case TTipoCaminho::Arquivo:
    case TTipoCaminho::Nenhum:
        break;
    }
    return QString();
}

QString MotivoDoSistema(int erro)
{
    switch (erro) {
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão de escrita no arquivo ou na pasta");
    case EROFS:
        return QStringLiteral("a pasta está num sistema de arquivos somente leitura");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("o disco está cheio");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("o arquivo está em uso pelo sistema");
    default:
        return QStringLiteral("erro %1 do sistema").arg(erro);
    }
}

QString ProblemaParaGravar(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    const TTipoCaminho tipo = TipoDoCaminho(arquivo);
    if (tipo != TTipoCaminho::Arquivo && tipo != TTipoCaminho::Nenhum)
        return QStringLiteral("o caminho é %1, não um arquivo").arg(DescricaoDoTipo(tipo));
    const QString pasta = info.absolutePath();
    const QByteArray nomePasta = QFile::encodeName(pasta);
    if (TipoDoCaminho(pasta) != TTipoCaminho::Pasta)
        return QStringLiteral("a pasta %1 não existe").arg(QDir::toNativeSeparators(pasta));
    if (::access(nomePasta.constData(), W_OK | X_OK) != 0)
        return errno == EROFS ? QStringLiteral("a pasta %1 está num sistema de arquivos somente leitura")
                                    .arg(QDir::toNativeSeparators(pasta))
                              : QStringLiteral("sem permissão de escrita na pasta %1").arg(QDir::toNativeSeparators(pasta));
    if (tipo == TTipoCaminho::Arquivo && ::access(QFile::encodeName(arquivo).constData(), W_OK) != 0)
        return QStringLiteral("o arquivo é somente leitura");
    struct statvfs disco {};
    if (::statvfs(nomePasta.constData(), &disco) == 0 && disco.f_bavail == 0)
        return QStringLiteral("o disco está cheio");
    return QString();
}
