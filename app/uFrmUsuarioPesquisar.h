#pragma once
#include "app/uFrmPadraoPesquisar.h"

// Pick-list of users by name; the caller reads "cdUsuario" of the chosen row.
// The scrambled password column comes along with the rows but is never shown.
class TfrmUsuarioPesquisar : public TfrmPadraoPesquisar {
    Q_OBJECT
public:
    explicit TfrmUsuarioPesquisar(QWidget* parent = nullptr);

protected:
    void PesquisarRegistros() override;
};
