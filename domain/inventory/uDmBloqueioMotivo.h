#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the reasons an address or a lot is blocked, on the main
// connection. The receiving client only lists them.
class TdmBloqueioMotivo {
public:
    static const QString qryListar;

    // Every reason: cdBloqueioMotivo, nmBloqueioMotivo, by code.
    static TDataPacket Listar();
};
