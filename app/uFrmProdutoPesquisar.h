#pragma once
#include "app/uFrmPadraoPesquisar.h"

// Pick-list of products by name or by picking address; the caller reads
// "cdProduto" of the chosen row. The address is shown through the picking
// address mask (parameter "endMascaraPicking").
class TfrmProdutoPesquisar : public TfrmPadraoPesquisar {
    Q_OBJECT
public:
    explicit TfrmProdutoPesquisar(QWidget* parent = nullptr);

protected:
    void PesquisarRegistros() override;

private:
    // The rows with the calculated column Endereco: nmEndereco through the mask.
    TDataPacket ComEndereco(const TDataPacket& pacote) const;

    QString vgMascaraPicking;
};
