#include "reports/uEnvioEmail.h"

#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <curl/curl.h>
#include <cstring>
#include <mutex>

namespace {
// A header text with anything beyond plain ASCII as an RFC 2047 encoded word.
QByteArray CabecalhoCodificado(const QString& texto)
{
    bool ascii = true;
    for (QChar c : texto)
        if (c.unicode() > 126 || c.unicode() < 32)
            ascii = false;
    if (ascii)
        return texto.toLatin1();
    return "=?UTF-8?B?" + texto.toUtf8().toBase64() + "?=";
}

// Base64 in lines of 76 characters.
QByteArray Base64EmLinhas(const QByteArray& dados)
{
    const QByteArray b = dados.toBase64();
    QByteArray r;
    r.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

// Texts go with CR LF line ends, and a line starting with a dot keeps it
// (the transfer adds the SMTP dot-stuffing itself).
QByteArray TextoCrLf(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    t.replace(u'\n', QLatin1String("\r\n"));
    return t.toUtf8();
}

struct TLeitura {
    QByteArray dados;
    qsizetype posicao = 0;
};

size_t LerMensagem(char* destino, size_t tamanho, size_t itens, void* usuario)
{
    auto* l = static_cast<TLeitura*>(usuario);
    const size_t restante = size_t(l->dados.size() - l->posicao);
    const size_t n = std::min(restante, tamanho * itens);
    std::memcpy(destino, l->dados.constData() + l->posicao, n);
    l->posicao += qsizetype(n);
    return n;
}

void IniciarCurl()
{
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

QString TEnvioEmail::Endereco(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("<([^<>]+)>"));
    const QRegularExpressionMatch m = re.match(texto);
    // Line breaks would let a typed address add headers of its own.
    QString e = (m.hasMatch() ? m.captured(1) : texto);
    e.remove(u'\r');
    e.remove(u'\n');
    return e.trimmed();
}

QByteArray TEnvioEmail::MontarMensagem(const TConfiguracaoEmail& c)
{
    const QByteArray fronteira =
        "=_Duvo_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "_=";
    QByteArray m;
    QStringList para;
    for (const QString& d : c.Destinatarios)
        para << Endereco(d);
    m += "From: " + Endereco(c.Remetente).toUtf8() + "\r\n";
    m += "To: " + para.join(QStringLiteral(", ")).toUtf8() + "\r\n";
    m += "Subject: " + CabecalhoCodificado(c.Assunto) + "\r\n";
    m += "Date: " + TRelogio::Agora().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + fronteira + "\"\r\n\r\n";
    m += "--" + fronteira + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += Base64EmLinhas(TextoCrLf(c.Corpo));
    const QMimeDatabase tipos;
    for (const QString& caminho : c.Anexos) {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            throw EErro(QStringLiteral("Não foi possível ler o anexo \"%1\".").arg(caminho));
        const QByteArray conteudo = f.readAll();
        const QString nome = QFileInfo(caminho).fileName();
        const QByteArray tipo = tipos.mimeTypeForFile(caminho, QMimeDatabase::MatchExtension).name().toLatin1();
        QByteArray nomeCabecalho = CabecalhoCodificado(nome);
        nomeCabecalho.replace('"', "");
        m += "--" + fronteira + "\r\n";
        m += "Content-Type: " + tipo + "; name=\"" + nomeCabecalho + "\"\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename=\"" + nomeCabecalho + "\"\r\n\r\n";
        m += Base64EmLinhas(conteudo);
    }
    m += "--" + fronteira + "--\r\n";
    return m;
}

void TEnvioEmail::Enviar(const TConfiguracaoEmail& c)
{
    if (c.Servidor.trimmed().isEmpty())
        throw EErro(QStringLiteral("Informe o servidor SMTP."));
    if (Endereco(c.Remetente).isEmpty())
        throw EErro(QStringLiteral("Informe o remetente do e-mail."));
    QStringList destinos;
    for (const QString& d : c.Destinatarios)
        if (!Endereco(d).isEmpty())
            destinos << Endereco(d);
    if (destinos.isEmpty())
        throw EErro(QStringLiteral("Informe o destinatário do e-mail."));

    TLeitura leitura{MontarMensagem(c)};
    IniciarCurl();
    CURL* curl = curl_easy_init();
    if (!curl)
        throw EErro(QStringLiteral("Não foi possível enviar o e-mail."));
    struct curl_slist* rcpt = nullptr;
    for (const QString& d : destinos)
        rcpt = curl_slist_append(rcpt, ("<" + d + ">").toUtf8().constData());

    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(c.Servidor.trimmed()).arg(c.Porta).toUtf8();
    const QByteArray de = ("<" + Endereco(c.Remetente) + ">").toUtf8();
    const QByteArray usuario = c.Usuario.toUtf8();
    const QByteArray senha = c.Senha.toUtf8();
    char erro[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, de.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, LerMensagem);
    curl_easy_setopt(curl, CURLOPT_READDATA, &leitura);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(leitura.dados.size()));
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(c.TempoLimiteSegundos));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(c.TempoLimiteSegundos));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
    if (!c.Usuario.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, senha.constData());
    }
    const CURLcode r = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (r != CURLE_OK) {
        const QString motivo = erro[0] ? QString::fromUtf8(erro) : QString::fromUtf8(curl_easy_strerror(r));
        RegistrarLogErro(QStringLiteral("Falha no envio de e-mail: ") + motivo);
        throw EErro(QStringLiteral("Não foi possível enviar o e-mail.\r") + motivo);
    }
    TLoggerSingleton::ObterInstancia().RegistrarLog(
        QStringLiteral("E-mail enviado para %1.").arg(destinos.join(QStringLiteral(", "))), llInfo);
}
