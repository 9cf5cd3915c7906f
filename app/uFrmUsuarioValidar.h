#pragma once
#include "app/uFrmPadrao.h"

#include <memory>

class QLineEdit;
class QPushButton;

// Another user's code and password, typed to authorise an action that the
// logged-in user may not perform. OK means TomarUsuario() holds a user whose
// password matched and who is not inactive; whether he holds the function is
// the caller's decision. There is no module test here: a user who may not
// open this program may still authorise.
class TfrmUsuarioValidar : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmUsuarioValidar(QWidget* parent = nullptr);
    ~TfrmUsuarioValidar() override;

    // The OK step (button, or Enter in the password field).
    void Confirmar();
    // The validated user after OK; the caller takes him over.
    std::unique_ptr<TUsuario> TomarUsuario();

    // Modal validation: the validated user, or null when cancelled.
    static std::shared_ptr<TUsuario> Solicitar(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void CarregarUsuario();

    QLineEdit* edtCodigo;
    QLineEdit* edtSenha;
    QPushButton* btnOK;
    QPushButton* btnCancelar;
    std::unique_ptr<TUsuario> tmpUsuario;
};

// Puts the validation dialog behind TContextoAplicacao::SolicitarUsuario,
// the way every window asks for another user's authorisation. The start-up
// calls it once; tests may put their own in its place.
void RegistrarDialogosUsuario();
