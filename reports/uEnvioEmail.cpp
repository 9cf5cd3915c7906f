#include "reports/uEnvioEmail.h"

#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/platform/uPastaPrograma.h"
#include "core/uFuncoes.h"
#include "core/uIniFile.h"
#include "core/uLoggerSingleton.h"
#include "core/uTParametro.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <curl/curl.h>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
bool Ascii(const QString& texto)
{
    for (QChar c : texto)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}

// The text as RFC 2047 encoded words ("=?UTF-8?B?...?="), none longer than 75
// characters and folded so that no line exceeds 76: the first line already
// holds `ocupado` characters, every next line starts with one blank. Words
// never split a character.
QByteArray PalavrasCodificadas(const QString& texto, qsizetype ocupado)
{
    constexpr qsizetype kLinha = 76;
    constexpr qsizetype kMoldura = 12;  // "=?UTF-8?B?" and "?="
    QByteArray r, bloco;
    auto limite = [&] { return (kLinha - ocupado - kMoldura) / 4 * 3; };
    auto fechar = [&] {
        const QByteArray palavra = "=?UTF-8?B?" + bloco.toBase64() + "?=";
        r += palavra;
        bloco.clear();
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QString ch(texto[i]);
        if (texto[i].isHighSurrogate() && i + 1 < texto.size())
            ch += texto[++i];
        const QByteArray bytes = ch.toUtf8();
        if (!bloco.isEmpty() && bloco.size() + bytes.size() > limite()) {
            fechar();
            r += "\r\n ";
            ocupado = 1;
        }
        bloco += bytes;
    }
    if (!bloco.isEmpty() || r.isEmpty())
        fechar();
    return r;
}

// Plain ASCII a reader takes as it is: a text holding "=?" could be read as
// an encoded word and decoded into something else.
bool AsciiLiteral(const QString& texto)
{
    return Ascii(texto) && !texto.contains(QLatin1String("=?"));
}

// A plain ASCII text folded at its blanks so that lines keep to 78
// characters where a word allows it; empty when some line would still pass
// the 998 characters a line may hold.
QByteArray Dobrado(const QString& texto, qsizetype ocupado)
{
    constexpr qsizetype kLinha = 78, kLimite = 998;
    QByteArray r;
    qsizetype linha = ocupado;
    bool primeira = true;
    for (const QString& palavra : texto.split(u' ')) {
        const QByteArray p = palavra.toLatin1();
        if (!primeira && linha + 1 + p.size() > kLinha && linha > 1) {
            r += "\r\n";
            linha = 0;
        }
        if (!primeira) {
            r += ' ';
            ++linha;
        }
        r += p;
        linha += p.size();
        if (linha > kLimite)
            return QByteArray();
        primeira = false;
    }
    return r;
}

// "Campo: texto" ending in CR LF: plain ASCII folded at its blanks; a text
// beyond it, shaped like an encoded word or with a word too long for a line,
// goes as encoded words.
QByteArray CampoTexto(const QByteArray& campo, const QString& texto)
{
    const QString t = UmaLinha(texto);
    if (AsciiLiteral(t))
        if (const QByteArray d = Dobrado(t, campo.size() + 2); !d.isEmpty() || t.isEmpty())
            return campo + ": " + d + "\r\n";
    return campo + ": " + PalavrasCodificadas(t, campo.size() + 2) + "\r\n";
}

// An address with its display name: "Nome" <a@b>, or the address alone.
QByteArray Caixa(const QString& texto, qsizetype ocupado)
{
    const QByteArray endereco = TEnvioEmail::Endereco(texto).toUtf8();
    const QString nome = UmaLinha(TEnvioEmail::NomeExibicao(texto));
    if (nome.isEmpty())
        return endereco;
    if (AsciiLiteral(nome)) {
        QString citado = nome;
        citado.replace(u'\\', QLatin1String("\\\\"));
        citado.replace(u'"', QLatin1String("\\\""));
        return '"' + citado.toLatin1() + "\" <" + endereco + '>';
    }
    return PalavrasCodificadas(nome, ocupado) + "\r\n <" + endereco + '>';
}

// RFC 5322 date, in English whatever the workstation's language.
QByteArray DataCabecalho(const QDateTime& momento)
{
    static const char* const kDias[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const kMeses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = momento.date();
    const QTime h = momento.time();
    const int deslocamento = momento.offsetFromUtc() / 60;
    const int absoluto = std::abs(deslocamento);
    return QString::asprintf("%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d", kDias[d.dayOfWeek() - 1], d.day(),
                             kMeses[d.month() - 1], d.year(), h.hour(), h.minute(), h.second(),
                             deslocamento < 0 ? '-' : '+', absoluto / 60, absoluto % 60)
        .toLatin1();
}

// A MIME parameter holding a file name: name="x.pdf" for plain ASCII, else
// the RFC 2231 form name*=UTF-8''%C3%A7... split into numbered pieces
// (name*0*=, name*1*=...) when long, each on a line of its own.
QByteArray ParametroNome(const QByteArray& nome, const QString& valor)
{
    const QString t = UmaLinha(valor);
    if (Ascii(t)) {
        QString citado = t;
        citado.replace(u'\\', QLatin1String("\\\\"));
        citado.replace(u'"', QLatin1String("\\\""));
        return ";\r\n " + nome + "=\"" + citado.toLatin1() + '"';
    }
    static const QByteArray kLivres = "!#$&+-.^_`|~";
    QList<QByteArray> pedacos{"UTF-8''"};
    constexpr qsizetype kPedaco = 60;
    for (const char c : t.toUtf8()) {
        const uchar u = uchar(c);
        QByteArray cod;
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || kLivres.contains(c))
            cod = QByteArray(1, c);
        else
            cod = '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        if (pedacos.last().size() + cod.size() > kPedaco)
            pedacos.append(QByteArray());
        pedacos.last() += cod;
    }
    if (pedacos.size() == 1)
        return ";\r\n " + nome + "*=" + pedacos[0];
    QByteArray r;
    for (qsizetype i = 0; i < pedacos.size(); ++i)
        r += ";\r\n " + nome + '*' + QByteArray::number(i) + "*=" + pedacos[i];
    return r;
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

// The charset of a text attachment: UTF-8 when its bytes are UTF-8 (plain
// ASCII included), else the stations' code page.
QByteArray CharsetDoTexto(const QByteArray& conteudo)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(conteudo);
    Q_UNUSED(texto);
    return utf8.hasError() ? QByteArray("windows-1252") : QByteArray("UTF-8");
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

// The conversation as far as the messages need it: the last command sent
// (its verb only: the login's secrets are never kept) and the server's last
// reply. The closing QUIT, which libcurl also sends after a refusal, and its
// reply are left out: the refusal is what the operator needs to read.
struct TConversa {
    QByteArray comando;
    QByteArray resposta;
    bool encerrando = false;
};

int Acompanhar(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* usuario)
{
    auto* c = static_cast<TConversa*>(usuario);
    const QByteArray texto = QByteArray(dados, qsizetype(tamanho)).trimmed();
    if (c->encerrando || texto.isEmpty())
        return 0;
    if (tipo == CURLINFO_HEADER_OUT) {
        const QByteArray verbo = texto.left(4).toUpper();
        if (verbo == "QUIT")
            c->encerrando = true;
        else
            c->comando = verbo;
    } else if (tipo == CURLINFO_HEADER_IN) {
        // A reply of several lines (250-...): its last line carries the outcome.
        const QList<QByteArray> linhas = texto.split('\n');
        c->resposta = linhas.last().trimmed();
    }
    return 0;
}

int Progresso(void* usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancelar = static_cast<const std::atomic_bool*>(usuario);
    return cancelar && cancelar->load() ? 1 : 0;
}

// The connection's sockets, so that a sending can be cut off wherever libcurl
// waits: after the message, libcurl waits for the server's final reply with a
// time-out of its own and calls no progress function meanwhile. Shutting the
// socket down ends that wait at once.
class TVigiaConexao {
public:
    enum class TMotivo { Nenhum, Cancelado, TempoEsgotado };

    TVigiaConexao(const std::atomic_bool* cancelar, int segundos)
        : FCancelar(cancelar), FPrazo(std::chrono::steady_clock::now() + std::chrono::seconds(segundos)),
          FFio([this] { Vigiar(); })
    {
    }
    ~TVigiaConexao()
    {
        {
            const std::lock_guard trava(FTrava);
            FTerminou = true;
        }
        FSinal.notify_all();
        FFio.join();
    }
    TVigiaConexao(const TVigiaConexao&) = delete;
    TVigiaConexao& operator=(const TVigiaConexao&) = delete;

    TMotivo Motivo() const
    {
        const std::lock_guard trava(FTrava);
        return FMotivo;
    }

    static curl_socket_t Abrir(void* vigia, curlsocktype, struct curl_sockaddr* endereco)
    {
        auto* v = static_cast<TVigiaConexao*>(vigia);
        const curl_socket_t s = socket(endereco->family, endereco->socktype, endereco->protocol);
        if (s == CURL_SOCKET_BAD)
            return s;
        const std::lock_guard trava(v->FTrava);
        if (v->FMotivo != TMotivo::Nenhum) {
            FecharSoquete(s);
            return CURL_SOCKET_BAD;
        }
        v->FSoquetes.push_back(s);
        return s;
    }
    static int Fechar(void* vigia, curl_socket_t s)
    {
        auto* v = static_cast<TVigiaConexao*>(vigia);
        const std::lock_guard trava(v->FTrava);
        std::erase(v->FSoquetes, s);
        return FecharSoquete(s);
    }

private:
    static int FecharSoquete(curl_socket_t s)
    {
#ifdef _WIN32
        return closesocket(s);
#else
        return close(s);
#endif
    }

    void Vigiar()
    {
        std::unique_lock trava(FTrava);
        while (!FTerminou) {
            FSinal.wait_for(trava, std::chrono::milliseconds(50));
            if (FTerminou || FMotivo != TMotivo::Nenhum)
                continue;
            if (FCancelar && FCancelar->load())
                FMotivo = TMotivo::Cancelado;
            else if (std::chrono::steady_clock::now() >= FPrazo)
                FMotivo = TMotivo::TempoEsgotado;
            else
                continue;
            for (const curl_socket_t s : FSoquetes) {
#ifdef _WIN32
                shutdown(s, SD_BOTH);
#else
                shutdown(s, SHUT_RDWR);
#endif
            }
        }
    }

    const std::atomic_bool* FCancelar;
    const std::chrono::steady_clock::time_point FPrazo;
    mutable std::mutex FTrava;
    std::condition_variable FSinal;
    std::vector<curl_socket_t> FSoquetes;
    TMotivo FMotivo = TMotivo::Nenhum;
    bool FTerminou = false;
    std::thread FFio;  // last: starts once everything it reads exists
};

void IniciarCurl()
{
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Why the transfer failed, in the operator's words.
QString Motivo(CURLcode r, const TConversa& conversa, const TConfiguracaoEmail& c)
{
    const bool recusa = conversa.resposta.size() >= 3 && conversa.resposta[0] >= '4' && conversa.resposta[0] <= '5';
    switch (r) {
    case CURLE_ABORTED_BY_CALLBACK: return QStringLiteral("Envio do e-mail cancelado.");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Servidor SMTP \"%1\" não encontrado.").arg(c.Servidor.trimmed());
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Não foi possível conectar ao servidor SMTP %1, porta %2.")
            .arg(c.Servidor.trimmed())
            .arg(c.Porta);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("O servidor SMTP não respondeu em %1 segundos.").arg(c.TempoLimiteSegundos);
    default: break;
    }
    if (recusa || r == CURLE_LOGIN_DENIED) {
        if (r == CURLE_LOGIN_DENIED || conversa.comando == "AUTH")
            return QStringLiteral("O servidor SMTP recusou o usuário ou a senha.");
        if (conversa.comando == "MAIL")
            return QStringLiteral("O servidor SMTP recusou o remetente.");
        if (conversa.comando == "RCPT")
            return QStringLiteral("O servidor SMTP recusou o destinatário.");
        if (conversa.comando == "DATA")
            return QStringLiteral("O servidor SMTP recusou a mensagem.");
        return QStringLiteral("O servidor SMTP recusou a conexão.");
    }
    switch (r) {
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Falha na conexão segura com o servidor SMTP.");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("A conexão com o servidor SMTP foi interrompida.");
    default: return QStringLiteral("O servidor SMTP deu uma resposta inesperada.");
    }
}

const QString kSecaoEmail = QStringLiteral("Email");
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

QStringList TEnvioEmail::SepararDestinatarios(const QString& texto)
{
    QStringList destinos;
    QString atual;
    bool aspas = false, colchetes = false;
    auto fechar = [&] {
        if (!atual.trimmed().isEmpty())
            destinos << atual.trimmed();
        atual.clear();
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar ch = texto[i];
        if (aspas && ch == u'\\' && i + 1 < texto.size()) {
            atual += ch;
            atual += texto[++i];
            continue;
        }
        if (ch == u'"' && !colchetes)
            aspas = !aspas;
        else if (ch == u'<' && !aspas)
            colchetes = true;
        else if (ch == u'>' && !aspas)
            colchetes = false;
        else if ((ch == u';' || ch == u',') && !aspas && !colchetes) {
            fechar();
            continue;
        }
        atual += ch;
    }
    fechar();
    return destinos;
}

QString TEnvioEmail::NomeExibicao(const QString& texto)
{
    const qsizetype i = texto.indexOf(u'<');
    if (i <= 0 || !texto.contains(u'>'))
        return QString();
    QString nome = UmaLinha(texto.left(i)).trimmed();
    if (nome.size() >= 2 && nome.startsWith(u'"') && nome.endsWith(u'"'))
        nome = nome.mid(1, nome.size() - 2).trimmed();
    return nome;
}

QByteArray TEnvioEmail::MontarMensagem(const TConfiguracaoEmail& c)
{
    const QByteArray fronteira =
        "=_Duvo_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "_=";
    const QDateTime agora = TRelogio::Agora();
    const QString remetente = Endereco(c.Remetente);
    const qsizetype arroba = remetente.lastIndexOf(u'@');
    QString dominio = arroba >= 0 ? remetente.mid(arroba + 1) : QString();
    static const QRegularExpression dominioValido(QStringLiteral("^[A-Za-z0-9.-]+$"));
    if (!dominioValido.match(dominio).hasMatch())
        dominio = QStringLiteral("duvo.local");

    QByteArray m;
    m += "From: " + Caixa(c.Remetente, 6) + "\r\n";
    QByteArray para;
    for (const QString& d : c.Destinatarios) {
        if (Endereco(d).isEmpty())
            continue;
        if (!para.isEmpty())
            para += ",\r\n ";
        para += Caixa(d, para.isEmpty() ? 4 : 1);
    }
    m += "To: " + para + "\r\n";
    m += CampoTexto("Subject", c.Assunto);
    m += "Date: " + DataCabecalho(agora) + "\r\n";
    m += "Message-ID: <" + QByteArray::number(agora.toMSecsSinceEpoch(), 36) + '.'
        + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + '@' + dominio.toLatin1() + ">\r\n";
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
        const QMimeType tipo = tipos.mimeTypeForFile(caminho, QMimeDatabase::MatchExtension);
        QByteArray tipoCabecalho = tipo.name().toLatin1();
        if (tipo.inherits(QStringLiteral("text/plain")) || tipoCabecalho.startsWith("text/"))
            tipoCabecalho += "; charset=" + CharsetDoTexto(conteudo);
        m += "--" + fronteira + "\r\n";
        m += "Content-Type: " + tipoCabecalho + ParametroNome("name", nome) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment" + ParametroNome("filename", nome) + "\r\n\r\n";
        m += Base64EmLinhas(conteudo);
    }
    m += "--" + fronteira + "--\r\n";
    return m;
}

void TEnvioEmail::Validar(const TConfiguracaoEmail& c)
{
    if (c.Servidor.trimmed().isEmpty())
        throw EErro(QStringLiteral("Informe o servidor SMTP."));
    if (Endereco(c.Remetente).isEmpty())
        throw EErro(QStringLiteral("Informe o remetente do e-mail."));
    for (const QString& d : c.Destinatarios)
        if (!Endereco(d).isEmpty())
            return;
    throw EErro(QStringLiteral("Informe o destinatário do e-mail."));
}

void TEnvioEmail::Enviar(const TConfiguracaoEmail& c)
{
    Validar(c);
    Transmitir(c, MontarMensagem(c));
}

void TEnvioEmail::Transmitir(const TConfiguracaoEmail& c, const QByteArray& mensagem, const std::atomic_bool* cancelar)
{
    Validar(c);
    QStringList destinos;
    for (const QString& d : c.Destinatarios)
        if (!Endereco(d).isEmpty())
            destinos << Endereco(d);

    TLeitura leitura{mensagem};
    TConversa conversa;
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
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, Acompanhar);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &conversa);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progresso);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool*>(cancelar));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(c.TempoLimiteSegundos));
    if (!c.Usuario.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, senha.constData());
    }
    CURLcode r = CURLE_OK;
    {
        // The time limit is the whole sending's, whatever step libcurl is in.
        TVigiaConexao vigia(cancelar, c.TempoLimiteSegundos);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &TVigiaConexao::Abrir);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &vigia);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &TVigiaConexao::Fechar);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &vigia);
        r = curl_easy_perform(curl);
        curl_slist_free_all(rcpt);
        curl_easy_cleanup(curl);
        if (r != CURLE_OK && vigia.Motivo() == TVigiaConexao::TMotivo::Cancelado)
            r = CURLE_ABORTED_BY_CALLBACK;
        else if (r != CURLE_OK && vigia.Motivo() == TVigiaConexao::TMotivo::TempoEsgotado)
            r = CURLE_OPERATION_TIMEDOUT;
    }
    if (r != CURLE_OK) {
        const QString tecnico = erro[0] ? QString::fromUtf8(erro) : QString::fromUtf8(curl_easy_strerror(r));
        RegistrarLogErro(QStringLiteral("Falha no envio de e-mail: %1 (comando %2, resposta \"%3\")")
                             .arg(tecnico, QString::fromLatin1(conversa.comando), QString::fromUtf8(conversa.resposta)));
        QString texto = QStringLiteral("Não foi possível enviar o e-mail.\r") + Motivo(r, conversa, c);
        if (r != CURLE_ABORTED_BY_CALLBACK && !conversa.resposta.isEmpty() && conversa.resposta[0] >= '4'
            && conversa.resposta[0] <= '5')
            texto += QStringLiteral("\rResposta do servidor: ") + QString::fromUtf8(conversa.resposta);
        throw EErro(texto);
    }
    TLoggerSingleton::ObterInstancia().RegistrarLog(
        QStringLiteral("E-mail enviado para %1.").arg(destinos.join(QStringLiteral(", "))), llInfo);
}

QString TEnvioEmail::ArquivoConfiguracao()
{
    return TPastaPrograma::Arquivo(QStringLiteral("RelatorioEmail.ini"));
}

TConfiguracaoEmail TEnvioEmail::LerConfiguracao(QString* formato)
{
    const TIniFile ini(ArquivoConfiguracao());
    TConfiguracaoEmail c;
    c.Servidor = ini.ReadString(kSecaoEmail, QStringLiteral("Servidor"), QString());
    c.Porta = ini.ReadInteger(kSecaoEmail, QStringLiteral("Porta"), 25);
    if (c.Porta < 1 || c.Porta > 65535)
        c.Porta = 25;
    c.Usuario = ini.ReadString(kSecaoEmail, QStringLiteral("Usuario"), QString());
    c.Senha = EmbaralharTexto(
        TParametro::LerTextoEmbaralhado(ini.ReadString(kSecaoEmail, QStringLiteral("Senha"), QString())));
    c.Remetente = ini.ReadString(kSecaoEmail, QStringLiteral("Remetente"), QString());
    c.Destinatarios =
        SepararDestinatarios(ini.ReadString(kSecaoEmail, QStringLiteral("Destinatarios"), QString()));
    if (formato)
        *formato = ini.ReadString(kSecaoEmail, QStringLiteral("Formato"), QString());
    return c;
}

void TEnvioEmail::SalvarConfiguracao(const TConfiguracaoEmail& c, const QString& formato)
{
    TIniFile ini(ArquivoConfiguracao());
    ini.WriteString(kSecaoEmail, QStringLiteral("Servidor"), UmaLinha(c.Servidor));
    ini.WriteInteger(kSecaoEmail, QStringLiteral("Porta"), c.Porta);
    ini.WriteString(kSecaoEmail, QStringLiteral("Usuario"), UmaLinha(c.Usuario));
    ini.WriteString(kSecaoEmail, QStringLiteral("Senha"), TParametro::GuardarTextoEmbaralhado(EmbaralharTexto(c.Senha)));
    ini.WriteString(kSecaoEmail, QStringLiteral("Remetente"), UmaLinha(c.Remetente));
    ini.WriteString(kSecaoEmail, QStringLiteral("Destinatarios"), UmaLinha(c.Destinatarios.join(QStringLiteral("; "))));
    ini.WriteString(kSecaoEmail, QStringLiteral("Formato"), UmaLinha(formato));
    try {
        ini.UpdateFile();
    } catch (const EErro& e) {
        // Remembering is a convenience: the e-mail goes anyway.
        RegistrarLogErro(QStringLiteral("Configuração de e-mail não gravada: ") + e.Mensagem());
    }
}
