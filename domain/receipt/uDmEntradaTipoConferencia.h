#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the conference types, on the main connection.
class TdmEntradaTipoConferencia {
public:
    static const QString qryListarTipos;

    static TDataPacket ListarTipos();
};
