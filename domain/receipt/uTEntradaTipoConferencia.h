#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>

// How the receipts of a receipt type are tallied: every lot counted as the
// product's control type requires (1), counted without typing a lot (2: a lot
// already recorded for the product or an automatic one), or not counted at
// all (3: the closing counts each recorded lot at its invoiced quantity and
// skips the divergence check).
class TEntradaTipoConferencia : public TPadrao {
public:
    static constexpr int cdConferida = 1;
    static constexpr int cdConferidaSemLote = 2;
    static constexpr int cdNaoConferida = 3;

    TEntradaTipoConferencia() : TPadrao(QStringLiteral("TEntradaTipoConferencia")) {}
    TEntradaTipoConferencia(int codigo, QString nome)
        : TPadrao(QStringLiteral("TEntradaTipoConferencia")), FCodigo(codigo), FNome(std::move(nome))
    {
    }

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }

    // Every conference type, by code: cdEntradaTipoConferencia,
    // nmEntradaTipoConferencia.
    static TDataPacket ListarTipos();

private:
    int FCodigo = 0;
    QString FNome;
};
