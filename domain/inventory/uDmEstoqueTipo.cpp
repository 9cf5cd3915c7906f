#include "domain/inventory/uDmEstoqueTipo.h"

#include "core/uDmPrincipal.h"

const QString TdmEstoqueTipo::qryListarTipos = QStringLiteral(
    "SELECT cdEstoqueTipo, nmEstoqueTipo FROM tbEstoqueTipo "
    "WHERE cdEstoqueTipo <> 0 ORDER BY cdEstoqueTipo");

TDataPacket TdmEstoqueTipo::ListarTipos()
{
    return TdmPrincipal::Instancia().cntPrincipal().Consultar(
        qryListarTipos, {},
        {Campo(QStringLiteral("cdEstoqueTipo"), TFieldType::ftInteger),
         Campo(QStringLiteral("nmEstoqueTipo"), TFieldType::ftString)});
}
