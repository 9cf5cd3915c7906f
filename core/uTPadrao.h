#pragma once
#include "core/uLoggerSingleton.h"

#include <QString>
#include <QVariant>
#include <exception>

// Base of the business classes: logs a business error with the class name in
// brackets and raises it with that same text. An error that already carries
// this class's prefix (it passed a second handler of the same class) is not
// prefixed again; another class's error gets this prefix in front.
class TPadrao {
public:
    explicit TPadrao(QString nomeClasse) : FNomeClasse(std::move(nomeClasse)) {}
    virtual ~TPadrao() = default;
    TPadrao(const TPadrao&) = default;
    TPadrao& operator=(const TPadrao&) = default;

    const QString& ClassName() const { return FNomeClasse; }
    QString Prefixo() const { return u'[' + FNomeClasse + QStringLiteral("] "); }

    [[noreturn]] void GerarErro(const QString& msg) const;
    // The message with %1, %2... replaced by the arguments in order.
    [[noreturn]] void GerarErroFmt(const QString& fmt, const QVariantList& args) const;
    void RegistrarInfoFmt(const QString& fmt, const QVariantList& args) const;
    void RegistrarErro(const QString& msg) const;
    void RegistrarDebugFmt(const QString& fmt, const QVariantList& args) const;

    // The catch-and-raise-again of saves and deletes: the caught error's text
    // with this class's prefix (once).
    [[noreturn]] void GerarErro(const std::exception& e) const;

    // The "not found" branches of the load methods: log the prefixed text,
    // raise the plain message.
    [[noreturn]] void GerarNaoEncontrado(const QString& msg) const;

protected:
    mutable TLoggerSingleton* vLogger = nullptr;

private:
    QString ComPrefixo(const QString& msg) const;
    QString FNomeClasse;
};

QString FormatarMensagem(const QString& fmt, const QVariantList& args);
