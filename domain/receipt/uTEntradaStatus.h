#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>

// The status of a receipt. Only an open receipt can be tallied, have its
// arrival registered or be deleted; the closing sets it closed, and from then
// on the receipt's counts live in the final tally tables.
class TEntradaStatus : public TPadrao {
public:
    static constexpr int cdAberta = 1;
    static constexpr int cdFechada = 2;

    TEntradaStatus() : TPadrao(QStringLiteral("TEntradaStatus")) {}
    TEntradaStatus(int codigo, QString nome)
        : TPadrao(QStringLiteral("TEntradaStatus")), FCodigo(codigo), FNome(std::move(nome))
    {
    }

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }

    // Every status: cdEntradaStatus, nmEntradaStatus.
    static TDataPacket ListarStatus();

private:
    int FCodigo = 0;
    QString FNome;
};
