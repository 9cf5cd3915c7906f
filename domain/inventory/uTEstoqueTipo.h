#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>

// A stock state of the warehouse. A receipt type sends the goods of a closed
// receipt into 1 (waiting area), 2 (cross-docking), 3 (segregated: the waiting
// area, under the receipt's segregation reason) or 6 (the product's picking
// address); 0 stands for outside the warehouse and is never offered.
class TEstoqueTipo : public TPadrao {
public:
    static constexpr int cdNenhum = 0;
    static constexpr int cdEspera = 1;
    static constexpr int cdCrossDocking = 2;
    static constexpr int cdSegregado = 3;
    static constexpr int cdEndereco = 4;
    static constexpr int cdExpedicao = 5;
    static constexpr int cdPicking = 6;
    static constexpr int cdReserva = 7;

    TEstoqueTipo() : TPadrao(QStringLiteral("TEstoqueTipo")) {}
    TEstoqueTipo(int codigo, QString nome)
        : TPadrao(QStringLiteral("TEstoqueTipo")), FCodigo(codigo), FNome(std::move(nome))
    {
    }

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }

    // Every stock state but 0 (outside the warehouse), by code: cdEstoqueTipo,
    // nmEstoqueTipo.
    static TDataPacket ListarTipos();

private:
    int FCodigo = 0;
    QString FNome;
};
