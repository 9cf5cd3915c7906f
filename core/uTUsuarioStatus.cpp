#include "core/uTUsuarioStatus.h"

#include "core/uDmUsuarioStatus.h"

TDataPacket TUsuarioStatus::ListarStatus()
{
    return TdmUsuarioStatus::ListarStatus();
}
