#pragma once
#include <QString>
#include <exception>
#include <string>

// The one exception type of the program: it carries the text the user sees,
// exactly as it must be shown (line breaks included).
class EErro : public std::exception {
public:
    explicit EErro(QString mensagem) : FMensagem(std::move(mensagem)), FUtf8(FMensagem.toStdString()) {}
    const QString& Mensagem() const { return FMensagem; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMensagem;
    std::string FUtf8;
};

// A failure of the database itself (a statement the engine refused, a lock
// that did not come in time). The operator sees only the operation's words;
// the engine's own text, which may quote tables, keys or values, stays in
// Detalhe() and goes to the file log. The one exception is a refusal raised
// on purpose by a routine or trigger of the database (the ERP's procedure):
// its text is the message.
class EErroBanco : public EErro {
public:
    enum class TTipo {
        Falha,    // any refusal of the engine
        Ocupado,  // another station held the data past the wait limit (or a deadlock)
        Regra,    // a rule of the database's own routines refused it with a text written for people
        ConexaoPerdida,  // the session with the server ended under the program (EConexaoPerdida)
    };
    // registrado: whether the detail reached the log (the message says so only then).
    EErroBanco(TTipo tipo, QString detalhe, QString codigo = {}, bool registrado = true);
    TTipo Tipo() const { return FTipo; }
    const QString& Detalhe() const { return FDetalhe; }
    // The engine's error code (SQLSTATE on PostgreSQL, the result code on SQLite).
    const QString& Codigo() const { return FCodigo; }

    static const QString& MensagemFalha();
    static const QString& MensagemOcupado();

protected:
    EErroBanco(TTipo tipo, QString mensagem, QString detalhe, QString codigo);

private:
    TTipo FTipo;
    QString FDetalhe;
    QString FCodigo;
};

// The session with the database server ended under the program: the server
// was restarted or stopped, or the station's session was ended from outside.
// Nothing reopens it (a new session would lack what the program set up in
// this one), so the statement that met the loss and every later one of the
// connection raise this, and the operator is told to start the program again.
// The message says what became of the operation under way.
class EConexaoPerdida : public EErroBanco {
public:
    enum class TMomento {
        Fora,         // no transaction was open
        EmTransacao,  // the server undid the open transaction with the session
        AoConfirmar,  // the commit itself met the loss: whether it was stored is not known
    };
    EConexaoPerdida(TMomento momento, QString detalhe, QString codigo = {});
    TMomento Momento() const { return FMomento; }

    static QString MensagemPara(TMomento momento);
    // Whether an operator's message tells of a lost connection (a business
    // class may have put its name in front of it).
    static bool EhMensagemDePerda(const QString& mensagem);

private:
    TMomento FMomento;
};

// Whether the error is a lost connection to the database server.
bool ConexaoPerdida(const std::exception& e);

// A text holding a character the database would not keep as it was typed
// (see TemCaractereInvalido): refused before it reaches the engine, with a
// message that says so, whatever operation meets it.
class ETextoInvalido : public EErro {
public:
    ETextoInvalido();
};

// Whether the error is a refused text (ETextoInvalido).
bool TextoInvalido(const std::exception& e);

// A silent stop: the operation ends without an error box (the user already
// answered or saw what mattered).
class EAbortado : public std::exception {
public:
    const char* what() const noexcept override { return "abortado"; }
};

// Text of any exception, for the places that must show or log whatever arrived.
QString MensagemDe(const std::exception& e);

// Whether the error is the database's "busy": another station held the data
// past the wait limit, or a deadlock was broken. Waiting again would not help.
bool BancoOcupado(const std::exception& e);

// The database could not be reached: the connection file is wrong, or the
// engine refused the connection (host, port, database, user, password).
// Detalhe() says what was wrong (the engine's own text, or the key of the
// connection file) for the log and for the administrator's database tool;
// Causa() says it to the operator, in Portuguese and without the engine's
// words: why, and what to do (the connection file's faults are already
// written so, and are their own cause).
class EErroConexao : public EErro {
public:
    EErroConexao(QString mensagem, QString detalhe, QString causa = {})
        : EErro(std::move(mensagem)), FDetalhe(std::move(detalhe)), FCausa(std::move(causa))
    {
    }
    const QString& Detalhe() const { return FDetalhe; }
    const QString& Causa() const { return FCausa.isEmpty() ? FDetalhe : FCausa; }

private:
    QString FDetalhe;
    QString FCausa;
};

// The database reached is not one this program can work on: it has no
// schema of the program, a schema newer than the program's, or the file
// named is not a database. The text says which and what to do, and is shown
// as it is.
class EBancoInadequado : public EErro {
public:
    using EErro::EErro;
};
