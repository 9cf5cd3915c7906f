#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the user statuses, on the main connection.
class TdmUsuarioStatus {
public:
    static const QString qryListarStatus;

    static TDataPacket ListarStatus();
};
