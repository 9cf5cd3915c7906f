#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>

// A barcode through which a product is read at the dock: a unit barcode, a
// box barcode standing for several units, an older one. At most one barcode
// of a product is its main barcode.
class TProdutoEAN : public TPadrao {
public:
    TProdutoEAN() : TPadrao(QStringLiteral("TProdutoEAN")) {}

    // Longest barcode the barcode table holds, in characters.
    static constexpr int TamanhoEAN = 255;

    // 0 for a barcode not yet saved (also after its insert: the list is read again).
    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    qint64 CodigoProduto() const { return FCodigoProduto; }
    void SetCodigoProduto(qint64 v) { FCodigoProduto = v; }
    const QString& EAN() const { return FEAN; }
    void SetEAN(const QString& v) { FEAN = v; }
    bool Principal() const { return FPrincipal; }
    void SetPrincipal(bool v) { FPrincipal = v; }
    // Units one read of this barcode stands for.
    int Quantidade() const { return FQuantidade; }
    void SetQuantidade(int v) { FQuantidade = v; }

    // cdEAN, nmEAN, Principal (1/0), qtEAN of the product.
    static TDataPacket ListarEANs(qint64 pCodigoProduto);
    // Refusals carry the "[TProdutoEAN] " prefix: code below 0, empty text
    // (blanks are removed from it), units not above 0, a text that finds
    // another product (as its code or its barcode, leading zeros ignored),
    // a text this product already has under another row.
    void Validar();
    // Inserts (Codigo 0) or updates the barcode in one transaction (joining
    // one already open); a main barcode first clears the product's other main
    // flags. An update that finds no row of the product is refused.
    void Salvar();
    // Refused when there is no such barcode.
    static void Excluir(int pCodigo);

private:
    int FCodigo = 0;
    qint64 FCodigoProduto = 0;
    QString FEAN;
    bool FPrincipal = false;
    int FQuantidade = 0;
};
