#pragma once
#include "reports/uEnvioEmail.h"
#include "reports/uExportacaoRelatorio.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;

// The e-mail export's dialog: the SMTP server and port, its login, sender,
// recipients (separated by ";" or ","), subject and the attachment's format.
// What was typed (but the subject) is remembered in the report engine's
// settings file beside the program (TEnvioEmail::SalvarConfiguracao) and
// offered again the next time, also after the program restarts.
class TFrmEnvioEmail : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEnvioEmail(QWidget* parent = nullptr);

    // Shows the dialog filled with the last settings; true when confirmed,
    // with the settings and format in the arguments (and remembered).
    static bool Solicitar(TConfiguracaoEmail& email, TFormatoExportacao& formato, QWidget* parent = nullptr);

    void Carregar(const TConfiguracaoEmail& email, TFormatoExportacao formato);
    TConfiguracaoEmail Configuracao() const;
    TFormatoExportacao Formato() const;

    // Confirms only with a server, a sender and a recipient.
    void accept() override;

    QLineEdit* EdtServidor = nullptr;
    QSpinBox* EdtPorta = nullptr;
    QLineEdit* EdtUsuario = nullptr;
    QLineEdit* EdtSenha = nullptr;
    QLineEdit* EdtRemetente = nullptr;
    QLineEdit* EdtDestinatario = nullptr;
    QLineEdit* EdtAssunto = nullptr;
    QComboBox* CbFormato = nullptr;
};

// Sends the e-mail on a worker thread while a wait window ("Enviando
// e-mail...", button "Cancelar") keeps the program responsive. Returns when
// the mail went; raises the sender's EErro when it did not, and
// "Envio do e-mail cancelado." when the user cancelled. The message is built
// here, on the calling thread.
void EnviarEmailAguardando(const TConfiguracaoEmail& email, QWidget* parent = nullptr);
