#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the receipt statuses, on the main connection.
class TdmEntradaStatus {
public:
    static const QString qryListarStatus;

    static TDataPacket ListarStatus();
};
