#include "core/platform/uPastaPrograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

namespace {
QMutex gMutex;
QString gPasta;

QString ComBarra(QString p)
{
    p = QDir::fromNativeSeparators(p);
    if (!p.endsWith(u'/'))
        p += u'/';
    return p;
}
}  // namespace

QString TPastaPrograma::Caminho()
{
    QMutexLocker lock(&gMutex);
    if (gPasta.isEmpty()) {
        const QString home = qEnvironmentVariable("ENTRADA_HOME");
        if (!home.isEmpty())
            gPasta = ComBarra(QDir(home).absolutePath());
        else if (QCoreApplication::instance())
            gPasta = ComBarra(QCoreApplication::applicationDirPath());
        else
            gPasta = ComBarra(QDir::currentPath());
    }
    return gPasta;
}

void TPastaPrograma::Definir(const QString& pasta)
{
    QMutexLocker lock(&gMutex);
    gPasta = pasta.isEmpty() ? QString() : ComBarra(QDir(pasta).absolutePath());
}

QString TPastaPrograma::ResolverSemCaixa(const QString& pasta, const QString& nome)
{
    QDir dir(pasta);
    if (dir.exists(nome))
        return dir.filePath(nome);
    const QStringList entradas = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entradas)
        if (e.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return dir.filePath(nome);
}

QString TPastaPrograma::Arquivo(const QString& nome)
{
    return ResolverSemCaixa(Caminho(), nome);
}

QString PastaRelatorios()
{
    const QString pasta = TPastaPrograma::ResolverSemCaixa(TPastaPrograma::Caminho(), QStringLiteral("Relatorio"));
    QDir().mkpath(pasta);
    return QDir(pasta).absolutePath() + u'/';
}
