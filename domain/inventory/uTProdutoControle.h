#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>
#include <memory>

// How the check-in identifies a product's lot: 1 the lot number is typed
// ("Lote", required for controlled products), 2 only the expiry is typed and
// the lot is named after it, 3 the lot is automatic, 4 never offered on the
// product form. The names come from the database.
class TProdutoControle : public TPadrao {
public:
    static constexpr int cdLote = 1;
    static constexpr int cdValidade = 2;
    static constexpr int cdAutomatico = 3;
    static constexpr int cdNaoOferecido = 4;

    TProdutoControle() : TPadrao(QStringLiteral("TProdutoControle")) {}
    TProdutoControle(int codigo, QString nome)
        : TPadrao(QStringLiteral("TProdutoControle")), FCodigo(codigo), FNome(std::move(nome))
    {
    }

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }

    // cdProdutoControle, nmProdutoControle of every type, in no set order.
    static TDataPacket ListarControles();
    // Read on the second connection; a code without a row gives code 0 and
    // an empty name, not an error.
    static std::unique_ptr<TProdutoControle> PegarProdutoControle(int pCodigo);

private:
    int FCodigo = 0;
    QString FNome;
};
