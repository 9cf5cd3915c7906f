#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>

// The print status of a receipt: the closing sets it to 1; printing the blind
// tally sheet or the receipt's storage labels sets it to 2.
class TImpressaoStatus : public TPadrao {
public:
    static constexpr int cdNaoImpresso = 1;
    static constexpr int cdImpresso = 2;

    TImpressaoStatus() : TPadrao(QStringLiteral("TImpressaoStatus")) {}
    TImpressaoStatus(int codigo, QString nome)
        : TPadrao(QStringLiteral("TImpressaoStatus")), FCodigo(codigo), FNome(std::move(nome))
    {
    }

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }

    // Every print status: cdImpressaoStatus, nmImpressaoStatus.
    static TDataPacket ListarStatus();

private:
    int FCodigo = 0;
    QString FNome;
};
