#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the product control types. The look-up of one type runs
// on the second connection (FDConnection1), so it never sees the main
// connection's uncommitted work; the list runs on the main connection.
class TdmProdutoControle {
public:
    static const QString qryListarControles;
    static const QString QryPegarProdutoControle;

    static TDataPacket ListarControles();
    static TDataPacket PegarProdutoControle(int pCdProdutoControle);
};
