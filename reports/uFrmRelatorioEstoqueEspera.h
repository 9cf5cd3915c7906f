#pragma once
#include "reports/uFrmPadraoRelatorioEstoque.h"

// The waiting-area stock: the lots received and not yet put away, with the
// product's picking address, its entry time, how long it has waited and the
// product's packaging and dimensions.
class TfrmRelatorioEstoqueEspera : public TfrmPadraoRelatorioEstoque {
    Q_OBJECT
public:
    explicit TfrmRelatorioEstoqueEspera(QWidget* parent = nullptr);

protected:
    void CarregarEstoque() override;
    QList<TColunaGrade> ColunasGrade() const override;
    // Adds the balance, the picking address under the picking mask and the
    // time in the waiting area ("Nd hh:mm:ssh" from one day on).
    void CalcularCampos(TDataPacket& dados) const override;

    // The picking-address display mask, read when the window opens.
    QString vMascPick;
};
