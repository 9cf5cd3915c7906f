#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the reservation reasons, on the main connection.
class TdmEstoqueReservaMotivo {
public:
    static const QString qryListar;

    static TDataPacket Listar();
};
