#include "domain/inventory/uTEstoqueTipo.h"

#include "domain/inventory/uDmEstoqueTipo.h"

TDataPacket TEstoqueTipo::ListarTipos()
{
    return TdmEstoqueTipo::ListarTipos();
}
