#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>

// Why stock is reserved. Reason 1 sets aside the lots of an outbound volume;
// the modules that create reservations decide what the others mean and
// whether a reason blocks the stock.
class TEstoqueReservaMotivo : public TPadrao {
public:
    static constexpr int cdVolumeSaida = 1;

    TEstoqueReservaMotivo() : TPadrao(QStringLiteral("TEstoqueReservaMotivo")) {}

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }
    bool BloqueiaEstoque() const { return FBloqueiaEstoque; }
    void SetBloqueiaEstoque(bool v) { FBloqueiaEstoque = v; }

    // Every reason: cdReservaMotivo, nmReservaMotivo, BloqueiaEstoque (a flag); by code.
    static TDataPacket Listar();

private:
    int FCodigo = 0;
    QString FNome;
    bool FBloqueiaEstoque = false;
};
