#pragma once
#include "app/uFrmPadrao.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

// A pharmacist or manager (a user holding function 85) types his code and
// password to authorise a new or changed lot of a controlled product. OK
// means CdUsuarioAuth() holds the authoriser's code, which the caller stores
// with the lot's count; closing in any other way leaves it 0.
//
// An inactive user does not authorise, whatever his functions.
class TFrmAutorizaProdSNGPC : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr int kCodigoFuncao = 85;

    explicit TFrmAutorizaProdSNGPC(QWidget* parent = nullptr);
    ~TFrmAutorizaProdSNGPC() override;

    int CdUsuarioAuth() const { return FCdUsuarioAuth; }
    // The user loaded from the code field; null before one is loaded.
    const TUsuario* UsuarioCarregado() const { return tmpUsuario.get(); }

    // "Ok": the loaded (or typed) user's password and function 85; the
    // dialog closes with OK, or stays open with the refusal raised.
    void ImgBtnOkClick();
    // "&Fechar", Esc and the close box: no authoriser.
    void reject() override;

    // Modal authorisation: true when a user authorised; his code then goes
    // to pCdUsuarioAuth (0 otherwise).
    static bool Solicitar(int& pCdUsuarioAuth, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void CarregarUsuario();
    void edtCodigoExit();

    std::unique_ptr<TUsuario> tmpUsuario;
    int FCdUsuarioAuth = 0;

    QLabel* lblTitulo;
    QLineEdit* edtCodigo;
    QLabel* LblUsuario;
    QLineEdit* edtSenha;
    QLabel* LblObservacao;
    QPushButton* ImgBtnOk;
    QPushButton* ImgBtnCancelar;
};
