#pragma once
#include "app/uFrmPadrao.h"
#include "app/uTeclasAntecipadas.h"

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

// The login of this program: a user code and password checked against the
// password, the user's status and his access to the module. OK leaves the
// user in TomarUsuario(); any other result means cancelled. The fields are
// never pre-filled.
//
// The main window runs it through Executar(5); a null result means the
// operator cancelled (the program ends).
class TfrmLogin : public TfrmPadrao {
    Q_OBJECT
public:
    // The pause between Enter in the password field and the login, so that
    // the operator sees the access button light up; the window is blocked
    // meanwhile.
    static constexpr int PausaEnterMs = 500;
    // The maker's web address shown in the welcome notification (an
    // installation setting; empty: left out).
    static QString EnderecoFabricante;

    explicit TfrmLogin(QWidget* parent = nullptr);
    ~TfrmLogin() override;

    int CodigoModulo() const { return vgCodigoModulo; }
    void SetCodigoModulo(int codigo) { vgCodigoModulo = codigo; }

    // The OK step (the access button, or Enter in the password field after
    // the pause).
    void Acessar();
    // The user loaded from the typed code (null when none).
    TUsuario* UsuarioCarregado() const { return tmpUsuario.get(); }
    // The logged-in user after OK; the caller takes him over.
    std::unique_ptr<TUsuario> TomarUsuario();
    bool AcessoColorido() const { return FAcessoColorido; }

    // Modal login for a module: the user who logged in, or null when cancelled.
    static std::unique_ptr<TUsuario> Executar(int pCodigoModulo, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void AcessarAposPausa();
    void AcessarCom(const QString& senha);
    void CarregarUsuario();
    void LiberarUsuario();
    void PesquisarUsuario();
    void Colorir(QToolButton* botao, bool colorido);
    void Notificar() const;

    int vgCodigoModulo = 5;
    std::unique_ptr<TUsuario> tmpUsuario;
    bool FAcessoColorido = false;
    // From the Enter that checks the access until the window closes.
    std::optional<TTeclasAntecipadas::TOcupado> FOcupado;

    QLineEdit* edtCodigo;
    QToolButton* btnPesquisar;
    QLabel* LblUsuario;
    QLineEdit* edtSenha;
    QToolButton* ImgBtnOk;
    QToolButton* ImgBtnCancelar;
    QLabel* LblApplication;
    QLabel* LblVersao;
    QLabel* LblServidor;
};
