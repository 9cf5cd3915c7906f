#pragma once
#include "app/uFrmPadrao.h"

class QLineEdit;
class QPushButton;

// The logged-in user's password change. While his password is still the
// default one the dialog does not close: closing it asks whether to change
// the password (stay) or quit the program; quitting closes the dialog with
// SairDoPrograma() true, and the caller ends the program.
class TfrmUsuarioAlterarSenha : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmUsuarioAlterarSenha(QWidget* parent = nullptr);
    ~TfrmUsuarioAlterarSenha() override;

    // The OK step: the checks, then the change.
    void Confirmar();
    // The user chose to quit rather than leave the default password.
    bool SairDoPrograma() const { return FSairDoPrograma; }

    // Modal change for the logged-in user (TContextoAplicacao::Usuario).
    // False when the user chose to quit the program.
    static bool Executar(QWidget* parent = nullptr);

    // Which of the three passwords a refusal is about.
    enum class TSenha { Atual, Nova, Confirmacao };
    // The message of the last failing check, empty when the new password is
    // acceptable; `campo`, when given, receives the password it is about.
    static QString ValidarNovaSenha(const QString& senhaUsuario, const QString& senhaAtual, const QString& novaSenha,
                                    const QString& confirmacao, TSenha* campo = nullptr);

public slots:
    void done(int resultado) override;

private:
    QLineEdit* edtSenhaAtual;
    QLineEdit* edtNovaSenha;
    QLineEdit* edtConfirmarNovaSenha;
    QPushButton* btnOk;
    QPushButton* btnCancelar;
    bool FSairDoPrograma = false;
};
