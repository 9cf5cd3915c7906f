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

// A silent stop: the operation ends without an error box (the user already
// answered or saw what mattered).
class EAbortado : public std::exception {
public:
    const char* what() const noexcept override { return "abortado"; }
};

// Text of any exception, for the places that must show or log whatever arrived.
QString MensagemDe(const std::exception& e);
