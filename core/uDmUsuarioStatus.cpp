#include "core/uDmUsuarioStatus.h"

#include "core/uDmPrincipal.h"

const QString TdmUsuarioStatus::qryListarStatus = QStringLiteral(
    "SELECT cdUsuarioStatus, nmUsuarioStatus FROM tbUsuarioStatus ORDER BY cdUsuarioStatus");

TDataPacket TdmUsuarioStatus::ListarStatus()
{
    return TdmPrincipal::Instancia().cntPrincipal().Consultar(
        qryListarStatus, {},
        {Campo(QStringLiteral("cdUsuarioStatus"), TFieldType::ftInteger),
         Campo(QStringLiteral("nmUsuarioStatus"), TFieldType::ftString)});
}
