#include "domain/inventory/uTEstoqueReservaMotivo.h"

#include "domain/inventory/uDmEstoqueReservaMotivo.h"

TDataPacket TEstoqueReservaMotivo::Listar()
{
    return TdmEstoqueReservaMotivo::Listar();
}
