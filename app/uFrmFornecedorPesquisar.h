#pragma once
#include "app/uFrmPadraoPesquisar.h"

// Pick-list of suppliers by name; the caller reads "cdFornecedor" of the
// chosen row.
class TfrmFornecedorPesquisar : public TfrmPadraoPesquisar {
    Q_OBJECT
public:
    explicit TfrmFornecedorPesquisar(QWidget* parent = nullptr);

protected:
    void PesquisarRegistros() override;
};
