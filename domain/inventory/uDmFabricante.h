#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the manufacturers, on the main connection.
class TdmFabricante {
public:
    static const QString qryPesquisar;
    static const QString qryPegar;

    // The name pattern as LIKE takes it.
    static TDataPacket Pesquisar(const QString& pNome);
    static TDataPacket Pegar(int pCdFabricante);
};
