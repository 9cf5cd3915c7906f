#pragma once
#include "app/uFrmPadraoPesquisar.h"

// Pick-list of receipts by one criterion (receipt code, invoice, entry date,
// invoice date, supplier name or product code); the caller reads "cdEntrada"
// of the chosen row. Choosing another criterion clears the text and the rows.
class TfrmEntradaPesquisar : public TfrmPadraoPesquisar {
    Q_OBJECT
public:
    explicit TfrmEntradaPesquisar(QWidget* parent = nullptr);

protected:
    void PesquisarRegistros() override;
};
