#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>
#include <memory>

// The manufacturer of a product (shown on the product form, a filter of the
// stock reports). The rows come from the ERP and are only read here.
class TFabricante : public TPadrao {
public:
    TFabricante() : TPadrao(QStringLiteral("TFabricante")) {}
    TFabricante(int codigo, QString nome)
        : TPadrao(QStringLiteral("TFabricante")), FCodigo(codigo), FNome(std::move(nome))
    {
    }

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }

    // Raises "Código do Fabricante inválido!" for a text that is not a whole
    // number and "Fabricante não encontrado!" when there is no such row.
    static std::unique_ptr<TFabricante> PegarFabricante(const QString& pCodigo);
    // cdFabricante, nmFabricante of the names holding the text; blank lists all.
    static TDataPacket Pesquisar(const QString& pNome);

private:
    int FCodigo = 0;
    QString FNome;
};
