#include "domain/inventory/uDmEstoqueReserva.h"

#include "core/uDmPrincipal.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

QVariant NuloSeZero(int codigo)
{
    return codigo == 0 ? QVariant() : QVariant(codigo);
}

TParams ParamsVolume(qint64 pCdVolume)
{
    return {{QStringLiteral("pCdVolume"), pCdVolume}};
}
}  // namespace

const QString TdmEstoqueReserva::qryReservasPicking = QStringLiteral(
    "SELECT cdReserva, qtReservada FROM tbEstoqueReserva "
    " WHERE cdLote = :pCdLote AND cdEstoqueTipo = 7 "
    "   AND ((CAST(:pCdEndereco AS INTEGER) = 0 AND cdEndereco IS NULL) OR cdEndereco = :pCdEndereco) "
    " ORDER BY cdReserva");

const QString TdmEstoqueReserva::qryBaixarReserva = QStringLiteral(
    "UPDATE tbEstoqueReserva SET qtReservada = qtReservada - :pQtd WHERE cdReserva = :pCdReserva");

const QString TdmEstoqueReserva::qryExcluirReserva =
    QStringLiteral("DELETE FROM tbEstoqueReserva WHERE cdReserva = :pCdReserva");

// A NULL address never matches: reservations without address are never summed.
const QString TdmEstoqueReserva::qrySomarReservaLote = QStringLiteral(
    "UPDATE tbEstoqueReserva SET qtReservada = qtReservada + :pQtReservada "
    " WHERE cdEstoqueTipo = :pCdEstoqueTipo AND cdEndereco = :pCdEndereco AND cdLote = :pCdLote "
    "   AND cdReservaMotivo = :pCdReservaMotivo AND cdRegistro = :pCdRegistro");

const QString TdmEstoqueReserva::qryInserirReservaLote = QStringLiteral(
    "INSERT INTO tbEstoqueReserva (cdUsuario, cdEstoqueTipo, cdEndereco, cdLote, qtReservada, cdReservaMotivo, "
    "                              cdRegistro) "
    "VALUES (:pCdUsuario, :pCdEstoqueTipo, :pCdEndereco, :pCdLote, :pQtReservada, :pCdReservaMotivo, :pCdRegistro) "
    "RETURNING cdReserva");

const QString TdmEstoqueReserva::qryExcluirVolume = QStringLiteral(
    "DELETE FROM tbEstoqueReserva WHERE cdReservaMotivo = 1 AND cdRegistro = :pCdVolume");

const QString TdmEstoqueReserva::qryExcluirSaida = QStringLiteral(
    "DELETE FROM tbEstoqueReserva "
    " WHERE cdReservaMotivo = 1 "
    "   AND cdRegistro IN (SELECT vol.cdVolume FROM tbSaidaVolume vol WHERE vol.cdSaida = :pCdSaida)");

// Reservations of volumes carry no user.
const QString TdmEstoqueReserva::qryInserirVolume = QStringLiteral(
    "INSERT INTO tbEstoqueReserva (cdEstoqueTipo, cdEndereco, cdLote, qtReservada, cdReservaMotivo, cdRegistro) "
    "SELECT vlt.cdEstoqueTipo, vlt.cdEndereco, vlt.cdLote, vlt.qtSolicitada, 1, vlt.cdVolume "
    "  FROM tbSaidaVolumeLote vlt "
    " WHERE vlt.cdVolume = :pCdVolume");

const QString TdmEstoqueReserva::qryInserirVolumeConferido = QStringLiteral(
    "INSERT INTO tbEstoqueReserva (cdEstoqueTipo, cdEndereco, cdLote, qtReservada, cdReservaMotivo, cdRegistro) "
    "SELECT vlt.cdEstoqueTipo, vlt.cdEndereco, vlt.cdLote, vlt.qtAtendida, 1, vlt.cdVolume "
    "  FROM tbSaidaVolumeLote vlt "
    " WHERE vlt.cdVolume = :pCdVolume AND vlt.qtAtendida > 0");

// Expedition stock has no address: one reservation per lot.
const QString TdmEstoqueReserva::qryMoverVolumeParaExpedicao = QStringLiteral(
    "INSERT INTO tbEstoqueReserva (cdEstoqueTipo, cdLote, qtReservada, cdReservaMotivo, cdRegistro) "
    "SELECT 5, vlt.cdLote, SUM(vlt.qtAtendida), 1, vlt.cdVolume "
    "  FROM tbSaidaVolumeLote vlt "
    " WHERE vlt.cdVolume = :pCdVolume AND vlt.qtAtendida > 0 "
    " GROUP BY vlt.cdVolume, vlt.cdLote");

TDataPacket TdmEstoqueReserva::ReservasPicking(int pCdLote, int pCdEndereco)
{
    return Cnt().Consultar(qryReservasPicking,
                           {{QStringLiteral("pCdLote"), pCdLote}, {QStringLiteral("pCdEndereco"), pCdEndereco}},
                           {Campo(QStringLiteral("cdReserva"), TFieldType::ftInteger),
                            Campo(QStringLiteral("qtReservada"), TFieldType::ftInteger)});
}

void TdmEstoqueReserva::BaixarReserva(int pCdReserva, int pQtd)
{
    Cnt().Executar(qryBaixarReserva, {{QStringLiteral("pCdReserva"), pCdReserva}, {QStringLiteral("pQtd"), pQtd}});
}

void TdmEstoqueReserva::ExcluirReserva(int pCdReserva)
{
    Cnt().Executar(qryExcluirReserva, {{QStringLiteral("pCdReserva"), pCdReserva}});
}

int TdmEstoqueReserva::SomarReservaLote(int pCdEstoqueTipo, int pCdEndereco, int pCdLote, int pQtReservada,
                                        int pCdReservaMotivo, qint64 pCdRegistro)
{
    return Cnt().Executar(qrySomarReservaLote, {{QStringLiteral("pCdEstoqueTipo"), pCdEstoqueTipo},
                                                {QStringLiteral("pCdEndereco"), NuloSeZero(pCdEndereco)},
                                                {QStringLiteral("pCdLote"), pCdLote},
                                                {QStringLiteral("pQtReservada"), pQtReservada},
                                                {QStringLiteral("pCdReservaMotivo"), pCdReservaMotivo},
                                                {QStringLiteral("pCdRegistro"), pCdRegistro}});
}

int TdmEstoqueReserva::InserirReservaLote(int pCdUsuario, int pCdEstoqueTipo, int pCdEndereco, int pCdLote,
                                          int pQtReservada, int pCdReservaMotivo, qint64 pCdRegistro)
{
    return Cnt()
        .Escalar(qryInserirReservaLote, {{QStringLiteral("pCdUsuario"), NuloSeZero(pCdUsuario)},
                                         {QStringLiteral("pCdEstoqueTipo"), pCdEstoqueTipo},
                                         {QStringLiteral("pCdEndereco"), NuloSeZero(pCdEndereco)},
                                         {QStringLiteral("pCdLote"), pCdLote},
                                         {QStringLiteral("pQtReservada"), pQtReservada},
                                         {QStringLiteral("pCdReservaMotivo"), pCdReservaMotivo},
                                         {QStringLiteral("pCdRegistro"), pCdRegistro}},
                 0)
        .toInt();
}

void TdmEstoqueReserva::ExcluirVolume(qint64 pCdVolume)
{
    Cnt().Executar(qryExcluirVolume, ParamsVolume(pCdVolume));
}

void TdmEstoqueReserva::ExcluirSaida(qint64 pCdSaida)
{
    Cnt().Executar(qryExcluirSaida, {{QStringLiteral("pCdSaida"), pCdSaida}});
}

void TdmEstoqueReserva::InserirVolume(qint64 pCdVolume)
{
    Cnt().Executar(qryInserirVolume, ParamsVolume(pCdVolume));
}

void TdmEstoqueReserva::InserirVolumeConferido(qint64 pCdVolume)
{
    Cnt().Executar(qryInserirVolumeConferido, ParamsVolume(pCdVolume));
}

void TdmEstoqueReserva::MoverVolumeParaExpedicao(qint64 pCdVolume)
{
    Cnt().Executar(qryMoverVolumeParaExpedicao, ParamsVolume(pCdVolume));
}
