#include "domain/receipt/uTEntradaStatus.h"

#include "domain/receipt/uDmEntradaStatus.h"

TDataPacket TEntradaStatus::ListarStatus()
{
    return TdmEntradaStatus::ListarStatus();
}
