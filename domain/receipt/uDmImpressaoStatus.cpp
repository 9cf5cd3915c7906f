#include "domain/receipt/uDmImpressaoStatus.h"

#include "core/uDmPrincipal.h"

const QString TdmImpressaoStatus::qryListarStatus = QStringLiteral(
    "SELECT cdImpressaoStatus, nmImpressaoStatus FROM tbImpressaoStatus "
    "ORDER BY cdImpressaoStatus");

TDataPacket TdmImpressaoStatus::ListarStatus()
{
    return TdmPrincipal::Instancia().cntPrincipal().Consultar(
        qryListarStatus, {},
        {Campo(QStringLiteral("cdImpressaoStatus"), TFieldType::ftInteger),
         Campo(QStringLiteral("nmImpressaoStatus"), TFieldType::ftString)});
}
