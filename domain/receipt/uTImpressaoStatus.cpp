#include "domain/receipt/uTImpressaoStatus.h"

#include "domain/receipt/uDmImpressaoStatus.h"

TDataPacket TImpressaoStatus::ListarStatus()
{
    return TdmImpressaoStatus::ListarStatus();
}
