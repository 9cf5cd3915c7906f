#pragma once
#include "reports/labels/uTEtiqueta.h"

#include <QDate>
#include <QString>

// The storage label of one box of received goods: supplier, invoice and entry
// date, product, lot with its dates, the units in the box, the picking address
// in large type and a Code 128 barcode of the product code. The caller fills
// every field (the address mask included); the label reads nothing itself.
class TEtiquetaArmazenagem : public TEtiqueta {
public:
    static constexpr int kTamanhoFornecedor = 35;
    // A stored address up to this length prints in the wide type.
    static constexpr int kTamanhoEnderecoLargo = 5;

    TEtiquetaArmazenagem();

    // Only the first 35 characters fit the supplier field.
    QString Fornecedor() const { return FFornecedor.left(kTamanhoFornecedor); }
    void SetFornecedor(const QString& v) { FFornecedor = v; }
    const QString& NotaFiscal() const { return FNotaFiscal; }
    void SetNotaFiscal(const QString& v) { FNotaFiscal = v; }
    // A null date prints an empty field.
    QDate DataEntrada() const { return FDataEntrada; }
    void SetDataEntrada(const QDate& v) { FDataEntrada = v; }
    qint64 CodigoProduto() const { return FCodigoProduto; }
    void SetCodigoProduto(qint64 v) { FCodigoProduto = v; }
    const QString& Produto() const { return FProduto; }
    void SetProduto(const QString& v) { FProduto = v; }
    const QString& Lote() const { return FLote; }
    void SetLote(const QString& v) { FLote = v; }
    QDate DataFabricacao() const { return FDataFabricacao; }
    void SetDataFabricacao(const QDate& v) { FDataFabricacao = v; }
    QDate DataVencimento() const { return FDataVencimento; }
    void SetDataVencimento(const QDate& v) { FDataVencimento = v; }
    int Quantidade() const { return FQuantidade; }
    void SetQuantidade(int v) { FQuantidade = v; }
    // The picking address in its stored form (digits).
    const QString& Endereco() const { return FEndereco; }
    void SetEndereco(const QString& v) { FEndereco = v; }
    // The display mask of the address; empty prints the stored name.
    const QString& Mascara() const { return FMascara; }
    void SetMascara(const QString& v) { FMascara = v; }

    // Values as the label prints them (before each language's escaping).
    QString CodigoProduto6() const;
    QString CodigoProduto15() const;
    QString ProdutoTexto() const;
    QString EnderecoFormatado() const;
    bool EnderecoLargo() const { return FEndereco.size() <= kTamanhoEnderecoLargo; }
    static QString FormatarData(const QDate& data);

protected:
    QStringList ComandosDataMax() const override;
    QStringList ComandosZebraEPL2() const override;
    QStringList ComandosZebraZPL2() const override;

private:
    QString FFornecedor;
    QString FNotaFiscal;
    QDate FDataEntrada;
    qint64 FCodigoProduto = 0;
    QString FProduto;
    QString FLote;
    QDate FDataFabricacao;
    QDate FDataVencimento;
    int FQuantidade = 0;
    QString FEndereco;
    QString FMascara;
};
