#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the stock reservations, on the main connection. None
// opens a transaction: the callers decide.
class TdmEstoqueReserva {
public:
    static const QString qryReservasPicking;
    static const QString qryBaixarReserva;
    static const QString qryExcluirReserva;
    static const QString qrySomarReservaLote;
    static const QString qryInserirReservaLote;
    static const QString qryExcluirVolume;
    static const QString qryExcluirSaida;
    static const QString qryInserirVolume;
    static const QString qryInserirVolumeConferido;
    static const QString qryMoverVolumeParaExpedicao;

    // The lot's reserve-stock (state 7) reservations at the address; address
    // 0 matches the reservations without address: cdReserva, qtReservada.
    static TDataPacket ReservasPicking(int pCdLote, int pCdEndereco);
    static void BaixarReserva(int pCdReserva, int pQtd);
    static void ExcluirReserva(int pCdReserva);
    // Adds to the reservation of the same state, address, lot, reason and
    // record; returns the rows changed (none for address 0).
    static int SomarReservaLote(int pCdEstoqueTipo, int pCdEndereco, int pCdLote, int pQtReservada,
                                int pCdReservaMotivo, qint64 pCdRegistro);
    // User 0 and address 0 are stored as none; returns the new code.
    static int InserirReservaLote(int pCdUsuario, int pCdEstoqueTipo, int pCdEndereco, int pCdLote,
                                  int pQtReservada, int pCdReservaMotivo, qint64 pCdRegistro);
    static void ExcluirVolume(qint64 pCdVolume);
    static void ExcluirSaida(qint64 pCdSaida);
    static void InserirVolume(qint64 pCdVolume);
    static void InserirVolumeConferido(qint64 pCdVolume);
    static void MoverVolumeParaExpedicao(qint64 pCdVolume);
};
