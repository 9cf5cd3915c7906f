#pragma once
#include <QDateTime>
#include <functional>

// The program's "now". At start-up the workstation clock is set to the
// database server's time where the system allows it; in any case the offset
// to the server is kept here, so that every station stamps the same time.
class TRelogio {
public:
    using FonteHora = std::function<QDateTime()>;
    using AjusteSistema = std::function<bool(const QDateTime&)>;

    static QDateTime Agora();
    static QDate Hoje() { return Agora().date(); }

    // Aligns the program's clock with the server's time and tries to set the
    // workstation clock; a refusal of the system is ignored.
    static void Sincronizar(const QDateTime& horaServidor);

    // Seams for tests: a fixed or scripted source of the local time and a
    // replacement for the system clock setting.
    static void DefinirFonte(FonteHora fonte);
    static void DefinirAjusteSistema(AjusteSistema ajuste);
    static void Reiniciar();
    static qint64 DeslocamentoMs();

    // Called first at start-up. Without TZ in the environment the C library
    // reads the zone file again at every local date conversion; naming the
    // system's zone file once gives the same local time at a fraction of the
    // cost. A TZ already set is kept.
    static void FixarFusoHorario();
};
