#include "domain/receipt/uTEntradaTipoConferencia.h"

#include "domain/receipt/uDmEntradaTipoConferencia.h"

TDataPacket TEntradaTipoConferencia::ListarTipos()
{
    return TdmEntradaTipoConferencia::ListarTipos();
}
