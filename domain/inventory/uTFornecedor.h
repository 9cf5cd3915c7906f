#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>
#include <memory>

class THistorico;

// The supplier: the sender of a receipt, with the minimum remaining shelf
// life (months) its deliveries must have on arrival. The rows come from the
// ERP; only the minimum validity is changed here.
class TFornecedor : public TPadrao {
public:
    TFornecedor() : TPadrao(QStringLiteral("TFornecedor")) {}
    TFornecedor(int codigo, QString nome, int validadeMinima)
        : TPadrao(QStringLiteral("TFornecedor")), FCodigo(codigo), FNome(std::move(nome)),
          FValidadeMinima(validadeMinima)
    {
    }

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }
    // 0 when the supplier has none.
    int ValidadeMinima() const { return FValidadeMinima; }
    void SetValidadeMinima(int v) { FValidadeMinima = v; }

    // Raises "Código do Fornecedor inválido!" when there is no such supplier.
    static std::unique_ptr<TFornecedor> PegarFornecedor(int pCodigo);
    // cdFornecedor, nmFornecedor, ValidadeMinima. A blank code lists every
    // code; otherwise the typed code matches exactly. The name matches anywhere.
    static TDataPacket Pesquisar(const QString& pCodigo, const QString& pFornecedor);

    // Stores the new minimum validity and carries it over to the products of
    // this supplier's receipts that followed the previous one, in a
    // transaction of its own, with the history record.
    void Salvar(THistorico& pHistorico) const;

private:
    int FCodigo = 0;
    QString FNome;
    int FValidadeMinima = 0;
};
