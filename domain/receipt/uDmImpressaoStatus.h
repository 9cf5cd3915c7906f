#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the print statuses, on the main connection.
class TdmImpressaoStatus {
public:
    static const QString qryListarStatus;

    static TDataPacket ListarStatus();
};
