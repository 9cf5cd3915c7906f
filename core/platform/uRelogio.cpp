#include "core/platform/uRelogio.h"

#include <QMutex>
#include <ctime>

namespace {
QMutex gMutex;
TRelogio::FonteHora gFonte;
TRelogio::AjusteSistema gAjuste;
qint64 gDeslocamentoMs = 0;

bool AjustarRelogioDoSistema(const QDateTime& hora)
{
    const qint64 ms = hora.toMSecsSinceEpoch();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

QDateTime HoraLocal()
{
    return gFonte ? gFonte() : QDateTime::currentDateTime();
}
}  // namespace

QDateTime TRelogio::Agora()
{
    QMutexLocker lock(&gMutex);
    return HoraLocal().addMSecs(gDeslocamentoMs);
}

void TRelogio::Sincronizar(const QDateTime& horaServidor)
{
    QMutexLocker lock(&gMutex);
    if (!horaServidor.isValid())
        return;
    const bool ajustou = gAjuste ? gAjuste(horaServidor) : AjustarRelogioDoSistema(horaServidor);
    // When the system clock was set, local time already is the server's.
    gDeslocamentoMs = ajustou ? 0 : HoraLocal().msecsTo(horaServidor);
}

void TRelogio::DefinirFonte(FonteHora fonte)
{
    QMutexLocker lock(&gMutex);
    gFonte = std::move(fonte);
}

void TRelogio::DefinirAjusteSistema(AjusteSistema ajuste)
{
    QMutexLocker lock(&gMutex);
    gAjuste = std::move(ajuste);
}

void TRelogio::Reiniciar()
{
    QMutexLocker lock(&gMutex);
    gFonte = nullptr;
    gAjuste = nullptr;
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
