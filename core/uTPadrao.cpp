#include "core/uTPadrao.h"

#include "core/uErro.h"

QString FormatarMensagem(const QString& fmt, const QVariantList& args)
{
    // One pass, so a value that itself holds "%2" is left alone.
    QString s;
    s.reserve(fmt.size());
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == u'%' && i + 1 < fmt.size() && fmt[i + 1].isDigit()) {
            const int n = fmt[i + 1].digitValue();
            if (n >= 1 && n <= args.size()) {
                s += args[n - 1].toString();
                ++i;
                continue;
            }
        }
        s += fmt[i];
    }
    return s;
}

QString TPadrao::ComPrefixo(const QString& msg) const
{
    const QString p = Prefixo();
    return msg.startsWith(p) ? msg : p + msg;
}

void TPadrao::GerarErro(const QString& msg) const
{
    vLogger = &TLoggerSingleton::ObterInstancia();
    const QString texto = ComPrefixo(msg);
    vLogger->RegistrarLog(texto, llError);
    throw EErro(texto);
}

void TPadrao::GerarErro(const std::exception& e) const
{
    GerarErro(MensagemDe(e));
}

void TPadrao::GerarErroFmt(const QString& fmt, const QVariantList& args) const
{
    GerarErro(FormatarMensagem(fmt, args));
}

void TPadrao::RegistrarInfoFmt(const QString& fmt, const QVariantList& args) const
{
    vLogger = &TLoggerSingleton::ObterInstancia();
    vLogger->RegistrarLog(Prefixo() + FormatarMensagem(fmt, args), llInfo);
}

void TPadrao::RegistrarErro(const QString& msg) const
{
    TLoggerSingleton::ObterInstancia().RegistrarLog(Prefixo() + msg, llError);
}

void TPadrao::RegistrarDebugFmt(const QString& fmt, const QVariantList& args) const
{
    vLogger = &TLoggerSingleton::ObterInstancia();
    vLogger->RegistrarLog(Prefixo() + FormatarMensagem(fmt, args), llDebug);
}

void TPadrao::GerarNaoEncontrado(const QString& msg) const
{
    RegistrarLogErro(Prefixo() + msg);
    throw EErro(msg);
}
