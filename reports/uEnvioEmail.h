#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>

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
    // How long the whole sending may take, every step together; past it the
    // sending stops with the message naming this many seconds.
    int TempoLimiteSegundos = 60;
};

// Sends e-mails through SMTP (STARTTLS when the server offers it). A message
// that cannot be delivered raises EErro with the reason in Portuguese and the
// server's own reply when it gave one; libcurl's text goes to the log.
class TEnvioEmail {
public:
    // Builds and sends the message, blocking the calling thread; the
    // user-interface sends through EnviarEmailAguardando (uFrmEnvioEmail).
    static void Enviar(const TConfiguracaoEmail& c);

    // Checks the server, sender and recipients; raises EErro for a missing one.
    static void Validar(const TConfiguracaoEmail& c);

    // Sends a message built by MontarMensagem. Safe to run on a worker thread
    // (no database, no widgets). When `cancelar` turns true the transfer stops
    // within a fraction of a second, whatever step it is in (also while the
    // server sits on the message without its final reply), and
    // "Envio do e-mail cancelado." is raised.
    static void Transmitir(const TConfiguracaoEmail& c, const QByteArray& mensagem,
                           const std::atomic_bool* cancelar = nullptr);

    // The message as it goes on the wire, with CR LF line ends: the sender
    // with its display name, Date (the moment it is built, just before
    // sending), Message-ID, the subject (plain ASCII folded at its blanks to
    // lines of at most 78 characters; any other text, ASCII that looks like an
    // encoded word and words too long for a line in RFC 2047 encoded words
    // folded to lines of at most 76), a UTF-8 text part and the attachments
    // in base64, their names in RFC 2231 form and text attachments with
    // their charset. Raises EErro for an attachment that cannot be read.
    static QByteArray MontarMensagem(const TConfiguracaoEmail& c);

    // "Nome <a@b>" or "a@b" → "a@b"; the text as it is when it has no address form.
    static QString Endereco(const QString& texto);
    // "Nome <a@b>" → "Nome"; empty when there is none.
    static QString NomeExibicao(const QString& texto);
    // The recipients typed in one field, separated by ";" or ","; a
    // separator inside a quoted display name or an address's brackets
    // ("Silva, Ana" <ana@x>) is part of the recipient.
    static QStringList SepararDestinatarios(const QString& texto);

    // The settings remembered between sessions (the last e-mail's server,
    // port, login, sender, recipients and format) live in the report engine's
    // own file beside the program; the password is kept scrambled. The
    // time-out is not remembered (always 60 s).
    static QString ArquivoConfiguracao();
    static TConfiguracaoEmail LerConfiguracao(QString* formato = nullptr);
    static void SalvarConfiguracao(const TConfiguracaoEmail& c, const QString& formato);
};
