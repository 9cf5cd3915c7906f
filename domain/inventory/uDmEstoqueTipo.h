#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the stock states, on the main connection.
class TdmEstoqueTipo {
public:
    static const QString qryListarTipos;

    static TDataPacket ListarTipos();
};
