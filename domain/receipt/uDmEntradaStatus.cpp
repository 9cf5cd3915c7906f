#include "domain/receipt/uDmEntradaStatus.h"

#include "core/uDmPrincipal.h"

const QString TdmEntradaStatus::qryListarStatus = QStringLiteral(
    "SELECT cdEntradaStatus, nmEntradaStatus FROM tbEntradaStatus "
    "ORDER BY cdEntradaStatus");

TDataPacket TdmEntradaStatus::ListarStatus()
{
    return TdmPrincipal::Instancia().cntPrincipal().Consultar(
        qryListarStatus, {},
        {Campo(QStringLiteral("cdEntradaStatus"), TFieldType::ftInteger),
         Campo(QStringLiteral("nmEntradaStatus"), TFieldType::ftString)});
}
