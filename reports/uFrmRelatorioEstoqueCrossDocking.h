#pragma once
#include "reports/uFrmPadraoRelatorioEstoque.h"

// The cross-docking stock: the lots received to leave again without being
// stored.
class TfrmRelatorioEstoqueCrossDocking : public TfrmPadraoRelatorioEstoque {
    Q_OBJECT
public:
    explicit TfrmRelatorioEstoqueCrossDocking(QWidget* parent = nullptr);

protected:
    void CarregarEstoque() override;
};
