#pragma once
#include <QDateTime>
#include <functional>

// The program's "now": the workstation's local clock plus the offset to the
// database server, measured once at start-up, so that every station stamps
// the same time. The workstation clock itself is never set: it belongs to the
// system's time service, and a program run with the right to move it would
// shift it for every other program on the machine.
class TRelogio {
public:
    using FonteHora = std::function<QDateTime()>;

    static QDateTime Agora();
    static QDate Hoje() { return Agora().date(); }

    // Keeps the offset between the local clock and the server's time (an
    // instant: its time zone does not matter, "now" is shown in the
    // station's own zone).
    static void Sincronizar(const QDateTime& horaServidor);

    // Seam for tests: a fixed or scripted source of the local time.
    static void DefinirFonte(FonteHora fonte);
    static void Reiniciar();
    static qint64 DeslocamentoMs();

    // Called first at start-up. Without TZ in the environment the C library
    // reads the zone file again at every local date conversion; naming the
    // system's zone file once gives the same local time at a fraction of the
    // cost. A TZ already set is kept.
    static void FixarFusoHorario();
};
