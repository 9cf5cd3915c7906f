#include "domain/receipt/uDmEntradaTipoConferencia.h"

#include "core/uDmPrincipal.h"

const QString TdmEntradaTipoConferencia::qryListarTipos = QStringLiteral(
    "SELECT cdEntradaTipoConferencia, nmEntradaTipoConferencia FROM tbEntradaTipoConferencia "
    "ORDER BY cdEntradaTipoConferencia");

TDataPacket TdmEntradaTipoConferencia::ListarTipos()
{
    return TdmPrincipal::Instancia().cntPrincipal().Consultar(
        qryListarTipos, {},
        {Campo(QStringLiteral("cdEntradaTipoConferencia"), TFieldType::ftInteger),
         Campo(QStringLiteral("nmEntradaTipoConferencia"), TFieldType::ftString)});
}
