#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// What an e-mail needs to leave through an SMTP server: the server and its
// login (a blank user sends without logging in), the sender and the
// recipients, the text and the files attached.
struct TConfiguracaoEmail {
    QString Servidor;
    int Porta = 25;
    QString Usuario;
    QString Senha;
    QString Remetente;
    QStringList Destinatarios;
    QString Assunto;
    QString Corpo;
    QStringList Anexos;  // paths of the files attached
    int TempoLimiteSegundos = 60;
};

// Sends e-mails through SMTP (STARTTLS when the server offers it). A message
// that cannot be delivered raises EErro with the reason.
class TEnvioEmail {
public:
    static void Enviar(const TConfiguracaoEmail& c);

    // The message as it goes on the wire (MIME, UTF-8 texts, attachments in
    // base64), with CR LF line ends. Raises EErro for an attachment that
    // cannot be read.
    static QByteArray MontarMensagem(const TConfiguracaoEmail& c);

    // "Nome <a@b>" or "a@b" → "a@b"; the text as it is when it has no address form.
    static QString Endereco(const QString& texto);
};
