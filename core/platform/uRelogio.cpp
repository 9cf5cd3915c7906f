#include "core/platform/uRelogio.h"

#include <QMutex>

namespace {
QMutex gMutex;
TRelogio::FonteHora gFonte;
qint64 gDeslocamentoMs = 0;

QDateTime HoraLocal()
{
    return gFonte ? gFonte() : QDateTime::currentDateTime();
}
}  // namespace

QDateTime TRelogio::Agora()
{
    QMutexLocker lock(&gMutex);
    return HoraLocal().addMSecs(gDeslocamentoMs).toLocalTime();
}

void TRelogio::Sincronizar(const QDateTime& horaServidor)
{
    QMutexLocker lock(&gMutex);
    if (!horaServidor.isValid())
        return;
    gDeslocamentoMs = HoraLocal().msecsTo(horaServidor);
}

void TRelogio::DefinirFonte(FonteHora fonte)
{
    QMutexLocker lock(&gMutex);
    gFonte = std::move(fonte);
}

void TRelogio::Reiniciar()
{
    QMutexLocker lock(&gMutex);
    gFonte = nullptr;
    gDeslocamentoMs = 0;
}

qint64 TRelogio::DeslocamentoMs()
{
    QMutexLocker lock(&gMutex);
    return gDeslocamentoMs;
}

void TRelogio::FixarFusoHorario()
{
    if (qEnvironmentVariableIsEmpty("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
}
