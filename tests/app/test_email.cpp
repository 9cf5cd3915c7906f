/*
 * Checks the sending of reports by e-mail against an SMTP server run inside the test on the
 * loopback, which records each command and the whole message it takes. The captured message is
 * then read back by small parsers that unfold headers, decode RFC 2047 words and RFC 2231
 * parameters, and split MIME parts, roughly as a mail program would. Since the server answers only
 * while the user-interface thread's event loop runs, Esperar and the wait window's own loop must
 * keep running while a sending is pending. The fixture pins the process time zone and the
 * program's clock so the Date header can be compared exactly. The tests cover the report window's
 * dialog, server refusals, cancelling, time-outs, temporary attachments and header edge cases.
 */
#include "core/platform/uPastaPrograma.h"
#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uIniFile.h"
#include "reports/uEnvioEmail.h"
#include "reports/uExportacaoRelatorio.h"
#include "reports/uFrmEnvioEmail.h"
#include "reports/uFrmRelBase.h"
#include "reports/uRelatorio.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"
#include "uRelatorioTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <ctime>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
// Reads a source literal as UTF-8, so accented text such as "Água" keeps its characters instead of
// being taken as Latin-1.
QString U(const char* s)
{
    return QString::fromUtf8(s);
}

// An SMTP server on the loopback that lives on the user-interface thread: it
// can only answer while that thread's event loop runs, so a sending that held
// the thread would never get a reply. Each reply can be replaced to make the
// server refuse a step; a silent server never greets.
class TServidorSmtp : public QObject {
public:
    // Each field is the whole reply line sent at that step; putting a 5xx line in one makes the
    // server refuse just that step while the others still succeed.
    struct TRespostas {
        QByteArray Saudacao = "220 local ESMTP";
        QByteArray Auth = "235 2.7.0 OK";
        QByteArray Mail = "250 2.1.0 OK";
        QByteArray Rcpt = "250 2.1.5 OK";
        QByteArray Fim = "250 2.0.0 Recebida";
        // A silent server sends no greeting, so a client waiting for the 220 line stalls right
        // after connecting.
        bool Mudo = false;
        // Takes the whole message, then never gives its final reply.
        bool MudoAposMensagem = false;
    };

    // With the default replies, every step is accepted.
    TServidorSmtp() : TServidorSmtp(TRespostas()) {}
    explicit TServidorSmtp(TRespostas r) : FRespostas(std::move(r))
    {
        // Port 0 lets the system pick a free port; if listening failed, serverPort gives 0, which
        // is why the tests assert a positive Porta().
        FServidor.listen(QHostAddress::LocalHost, 0);
        connect(&FServidor, &QTcpServer::newConnection, this, [this] { Nova(); });
    }
    int Porta() const { return FServidor.serverPort(); }

    // Set on the first incoming connection; the cancel tests use it to know the client is stuck
    // waiting for a greeting.
    bool Conectado = false;
    // Set when the client's socket disconnects, normally after QUIT, so it marks a finished
    // conversation.
    bool Terminou = false;
    bool MensagemRecebida = false;
    // The first four characters of each command line, upper-cased; DATA content and the login line
    // after a 334 challenge are not recorded.
    QList<QByteArray> Comandos;
    // The DATA lines with dot-stuffing undone, each ending in CRLF, without the terminating ".".
    QByteArray Mensagem;

private:
    void Nova()
    {
        QTcpSocket* s = FServidor.nextPendingConnection();
        Conectado = true;
        connect(s, &QTcpSocket::readyRead, this, [this, s] { Ler(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            Terminou = true;
            s->deleteLater();
        });
        // A silent server skips the greeting but still reads, so the client hangs at the first
        // step.
        if (!FRespostas.Mudo)
            Responder(s, FRespostas.Saudacao);
    }
    void Responder(QTcpSocket* s, const QByteArray& r) { s->write(r + "\r\n"); }
    void Ler(QTcpSocket* s)
    {
        // Bytes are buffered until a full CRLF line arrives; a partial line stays in FBuffer for
        // the next readyRead.
        FBuffer += s->readAll();
        for (qsizetype fim; (fim = FBuffer.indexOf("\r\n")) >= 0;) {
            const QByteArray linha = FBuffer.left(fim);
            // Drops the line and its CRLF, so the loop advances to the next complete line.
            FBuffer.remove(0, fim + 2);
            if (FDados) {
                // A lone "." ends the DATA phase; with MudoAposMensagem the message counts as
                // received but no final reply is sent.
                if (linha == ".") {
                    FDados = false;
                    MensagemRecebida = true;
                    if (!FRespostas.MudoAposMensagem)
                        Responder(s, FRespostas.Fim);
                } else {
                    // Undoes dot-stuffing: a line sent as "..x" is stored as ".x".
                    Mensagem += (linha.startsWith("..") ? linha.mid(1) : linha) + "\r\n";
                }
                continue;
            }
            // After a bare AUTH and the 334 challenge, the next line carries the credentials,
            // answered with the Auth reply and not counted as a command.
            if (FAguardaLogin) {
                FAguardaLogin = false;
                Responder(s, FRespostas.Auth);
                continue;
            }
            // Commands are matched on their first four characters, upper-cased, so "ehlo host"
            // becomes "EHLO".
            const QByteArray verbo = linha.left(4).toUpper();
            Comandos << verbo;
            if (verbo == "EHLO") {
                // A multi-line EHLO reply advertising AUTH PLAIN, sent as one write; Responder
                // adds the final CRLF.
                Responder(s, "250-local\r\n250-AUTH PLAIN\r\n250 OK");
            } else if (verbo == "AUTH") {
                // "AUTH PLAIN <credentials>" has two spaces and is answered at once; "AUTH PLAIN"
                // alone gets a 334 challenge first.
                if (linha.count(' ') >= 2)
                    Responder(s, FRespostas.Auth);
                else {
                    FAguardaLogin = true;
                    Responder(s, "334 ");
                }
            } else if (verbo == "MAIL") {
                Responder(s, FRespostas.Mail);
            } else if (verbo == "RCPT") {
                Responder(s, FRespostas.Rcpt);
            } else if (verbo == "DATA") {
                FDados = true;
                Responder(s, "354 Termine com .");
            } else if (verbo == "QUIT") {
                Responder(s, "221 Tchau");
                s->disconnectFromHost();
            } else {
                // Any other command, such as RSET or NOOP, is simply accepted.
                Responder(s, "250 OK");
            }
        }
    }

    TRespostas FRespostas;
    QTcpServer FServidor;
    QByteArray FBuffer;
    // True between the 354 reply and the lone "." line; while set, lines are message content, not
    // commands.
    bool FDados = false;
    bool FAguardaLogin = false;
};

// ---- Reading the mail as a mail program does ------------------------------------------

// Header lines unfolded (a line starting with a blank continues the previous).
QMap<QByteArray, QByteArray> Cabecalhos(const QByteArray& bloco, QList<QByteArray>* linhasBrutas = nullptr)
{
    QMap<QByteArray, QByteArray> c;
    QByteArray ultimo;
    // Splits on LF and strips a trailing CR, so both CRLF and bare LF input read the same.
    for (const QByteArray& linha : bloco.split('\n')) {
        const QByteArray l = linha.endsWith('\r') ? linha.chopped(1) : linha;
        // The raw, still-folded lines are kept so the tests can check each physical line's length.
        if (linhasBrutas)
            *linhasBrutas << l;
        // A continuation is appended with its leading blank, so "Subject: a" followed by " b"
        // reads "a b".
        if ((l.startsWith(' ') || l.startsWith('\t')) && !ultimo.isEmpty()) {
            c[ultimo] += l;
            continue;
        }
        const qsizetype i = l.indexOf(':');
        // Lines without a colon, or starting with one, are skipped; this includes continuation
        // lines seen before any header.
        if (i <= 0)
            continue;
        // Names are lower-cased for lookup; a repeated header overwrites the earlier value.
        ultimo = l.left(i).toLower();
        c[ultimo] = l.mid(i + 1).trimmed();
    }
    return c;
}

// RFC 2047: encoded words decoded; blanks between two encoded words dropped.
QString DecodificarPalavras(const QByteArray& valor)
{
    // Only UTF-8 B-encoded words are decoded; the trailing blanks are eaten only when the
    // lookahead sees another encoded word, so text between words stays otherwise.
    static const QRegularExpression palavra(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?=(\\s+(?==\\?))?"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString texto = QString::fromLatin1(valor);
    QString r;
    qsizetype pos = 0;
    for (auto it = palavra.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        // Copies the literal text between matches unchanged, so plain ASCII that is not an encoded
        // word passes through as typed.
        r += texto.mid(pos, m.capturedStart() - pos);
        // E.g. "=?UTF-8?B?w4E=?= =?UTF-8?B?Z3Vh?=" gives "Á" and "gua" with the blank dropped,
        // reading "Água".
        r += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
        pos = m.capturedEnd();
    }
    return r + texto.mid(pos);
}

// A parameter of a MIME header, plain, RFC 2231 in one piece or in numbered pieces.
QString Parametro(const QByteArray& cabecalho, const QByteArray& nome)
{
    // Pieces are keyed by number in an ordered map, so iterating joins them as piece 0, 1, 2
    // whatever their order in the header.
    QMap<int, QByteArray> pedacos;
    bool codificado = false;
    for (const QByteArray& bruto : cabecalho.split(';')) {
        const QByteArray p = bruto.trimmed();
        const qsizetype igual = p.indexOf('=');
        if (igual < 0)
            continue;
        QByteArray chave = p.left(igual).toLower();
        QByteArray valor = p.mid(igual + 1);
        // A plain "name=value" parameter returns at once, with surrounding quotes stripped.
        if (chave == nome)
            return QString::fromUtf8(valor.startsWith('"') ? valor.mid(1, valor.size() - 2) : valor);
        if (!chave.startsWith(nome + '*'))
            continue;
        // Leaves what follows "name*": "" for a one-piece encoded value, "0*" for an encoded
        // piece, "1" for a plain piece.
        chave = chave.mid(nome.size() + 1);
        // A trailing star, or nothing after the first, marks the value as percent-encoded; one
        // encoded piece makes the whole joined value be decoded.
        if (chave.endsWith('*') || chave.isEmpty()) {
            codificado = true;
            chave.chop(chave.endsWith('*') ? 1 : 0);
        }
        // The one-piece form "filename*=" is stored as piece 0.
        pedacos[chave.isEmpty() ? 0 : chave.toInt()] = valor;
    }
    QByteArray junto;
    for (const QByteArray& v : pedacos)
        junto += v;
    if (!codificado)
        return QString::fromUtf8(junto);
    // RFC 2231 values start with charset'language'; decoding begins after the two single quotes,
    // e.g. after "UTF-8''".
    const qsizetype aspas = junto.indexOf("''");
    EXPECT_TRUE(junto.startsWith("UTF-8''")) << junto.constData();
    return QString::fromUtf8(QByteArray::fromPercentEncoding(junto.mid(aspas + 2)));
}

struct TParte {
    QMap<QByteArray, QByteArray> Cabecalhos;
    QByteArray Conteudo;  // decoded
};

struct TMensagemLida {
    QMap<QByteArray, QByteArray> Cabecalhos;
    // The top-level header lines as they were sent, folding included, used for the line-length
    // checks.
    QList<QByteArray> LinhasCabecalho;
    QList<TParte> Partes;
};

TMensagemLida LerMensagem(const QByteArray& m)
{
    TMensagemLida r;
    // The first blank line ends the top-level headers; the rest is the multipart body.
    const qsizetype fimCab = m.indexOf("\r\n\r\n");
    r.Cabecalhos = Cabecalhos(m.left(fimCab), &r.LinhasCabecalho);
    // The boundary comes from the top-level Content-Type; every delimiter line is "--" plus that
    // boundary.
    const QString fronteira = Parametro(r.Cabecalhos.value("content-type"), "boundary");
    const QByteArray separador = "--" + fronteira.toLatin1();
    const QList<QByteArray> blocos = m.mid(fimCab + 4).split('\n');
    QByteArray atual;
    bool dentro = false;
    // Turns the lines gathered since the last delimiter into a part: its own headers, then its
    // body, base64-decoded after removing line breaks when the part says so.
    auto fechar = [&] {
        if (!dentro)
            return;
        const qsizetype f = atual.indexOf("\r\n\r\n");
        TParte p;
        p.Cabecalhos = Cabecalhos(atual.left(f));
        QByteArray corpo = atual.mid(f + 4);
        if (p.Cabecalhos.value("content-transfer-encoding").toLower() == "base64")
            corpo = QByteArray::fromBase64(corpo.replace("\r\n", ""));
        p.Conteudo = corpo;
        r.Partes << p;
        atual.clear();
    };
    for (const QByteArray& linha : blocos) {
        const QByteArray l = linha.endsWith('\r') ? linha.chopped(1) : linha;
        // A delimiter closes the open part; the closing "--boundary--" also stops collecting, so
        // the preamble and epilogue are never parts.
        if (l == separador || l == separador + "--") {
            fechar();
            dentro = l == separador;
            continue;
        }
        if (dentro)
            atual += l + "\r\n";
    }
    return r;
}

// The first part whose Content-Disposition starts with "attachment"; the pointer points into m and
// is valid only while m lives.
const TParte* ParteAnexo(const TMensagemLida& m)
{
    for (const TParte& p : m.Partes)
        if (p.Cabecalhos.value("content-disposition").startsWith("attachment"))
            return &p;
    return nullptr;
}

// Waits, running the event loop, until the condition holds (or 30 s pass,
// which fails the test: the loop never stops a passing test).
template <typename F>
bool Esperar(F condicao)
{
    QElapsedTimer t;
    t.start();
    // Runs events in slices of at most 20 ms so the in-process server and any timers keep working
    // while waiting.
    while (!condicao() && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Re-checks once more, so a condition met on the last pass still counts and a time-out returns
    // false to the caller's ASSERT.
    return condicao();
}

// Clicks "Cancelar" on the e-mail's wait window once `naEtapa` holds, at
// most once; `clique` starts at the click.
void CancelarQuando(QTimer& vigia, std::function<bool()> naEtapa, QElapsedTimer& clique)
{
    // clique is captured by reference; the callers declare it before vigia, so the timer is
    // destroyed first and never touches a dead clock.
    QObject::connect(&vigia, &QTimer::timeout, [&clique, naEtapa = std::move(naEtapa)] {
        // Once the clock has started, the click has been made, which keeps it to a single click.
        if (clique.isValid())
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == U("FrmEnviandoEmail") && w->isVisible())
                if (auto* b = w->findChild<QPushButton*>(U("BtnCancelar")); b && naEtapa()) {
                    // The clock starts right before the click, so any time naEtapa spent waiting
                    // is not counted.
                    clique.start();
                    b->click();
                    return;
                }
    });
    vigia.start(20);
}

// A one-row report whose title, field and value carry accents, so file names, subjects and CSV
// content exercise non-ASCII text.
TRelatorio RelatorioDeUmaLinha()
{
    return ::RelatorioDeUmaLinha(U("Entrada com Movimentação Automática"), U("nmProduto"), U("Produto"),
                                 TFieldType::ftString, U("Água sanitária"));
}

// No user is set here; tests that need a login or a different time limit change the returned
// value.
TConfiguracaoEmail EmailPara(int porta)
{
    TConfiguracaoEmail e;
    e.Servidor = U("127.0.0.1");
    e.Porta = porta;
    e.Remetente = U("doca@exemplo.com");
    e.Destinatarios = {U("gerente@exemplo.com")};
    e.TempoLimiteSegundos = 30;
    return e;
}
}  // namespace

class EmailTeste : public ::testing::Test {
protected:
    // A station three hours west of Greenwich: its clock and its zone, as
    // the program shows "now" in the station's own zone.
    void SetUp() override
    {
        // The current TZ and whether it was set at all are saved so TearDown can restore or unset
        // it exactly.
        FTz = qgetenv("TZ");
        FTinhaTz = qEnvironmentVariableIsSet("TZ");
        // POSIX zone syntax counts hours west as positive, so "<-03>3" is UTC minus three hours;
        // tzset makes the C library reread it.
        qputenv("TZ", "<-03>3");
        tzset();
        // The program's clock returns one fixed instant at offset -03:00, so the Date header can
        // be compared to TRelogio::Agora() exactly.
        TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 11), QTime(14, 5, 9), QTimeZone(-3 * 3600)); });
    }
    void TearDown() override
    {
        // The clock is reset before the zone is restored, mirroring SetUp in reverse.
        TRelogio::Reiniciar();
        if (FTinhaTz)
            qputenv("TZ", FTz);
        else
            qunsetenv("TZ");
        tzset();
    }
    QByteArray FTz;
    bool FTinhaTz = false;
    PastaTeste FPasta;  // the program folder: report folder and settings file
    RoteiroMensagens FMensagens;
};

// From the report window: the dialog's settings, a background sending that
// leaves the window's thread free (the server answers on it), and a message
// whose headers and parts a mail program reads right.
TEST_F(EmailTeste, JanelaEnviaEmSegundoPlanoUmaMensagemBemFormada)
{
    // Default replies: every step accepted and the whole message recorded.
    TServidorSmtp smtp;
    ASSERT_GT(smtp.Porta(), 0);
    TFrmRelBase janela;
    janela.setWindowTitle(U("Conferência de Divergências"));
    janela.Modelo = [](TRelatorio& r) { r = RelatorioDeUmaLinha(); };
    janela.CdsRelBase = RelatorioDeUmaLinha().Dados;
    janela.PrepararRelatorio();

    const QString assunto = U("Relatório de conferência de divergências — "
                              "entrada nº 5013, fornecedor Águas Cristalinas Distribuição Ltda.");
    // Fires once the event loop runs, i.e. inside the modal e-mail dialog that ExportarEmail
    // opens; it fills every field and accepts.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFrmEnvioEmail*>(QApplication::activeModalWidget());
        if (!d)
            return;
        d->EdtServidor->setText(U("127.0.0.1"));
        d->EdtPorta->setValue(smtp.Porta());
        d->EdtUsuario->setText(U("operador"));
        d->EdtSenha->setText(U("s3nhá"));
        d->EdtRemetente->setText(U("Doca Recebimento <doca@exemplo.com>"));
        d->EdtDestinatario->setText(U("gerente@exemplo.com"));
        d->EdtAssunto->setText(assunto);
        d->CbFormato->setCurrentIndex(d->CbFormato->findText(U("CSV")));
        d->accept();
    });
    // ExportarEmail returns while the sending is still pending; Esperar then runs the event loop
    // so the server on this thread can answer through QUIT.
    janela.ExportarEmail();
    ASSERT_TRUE(Esperar([&] { return smtp.Terminou; }));

    const TMensagemLida m = LerMensagem(smtp.Mensagem);
    // The display name in From is quoted, as a mail program expects.
    EXPECT_EQ(m.Cabecalhos.value("from"), QByteArray("\"Doca Recebimento\" <doca@exemplo.com>"));
    EXPECT_EQ(DecodificarPalavras(m.Cabecalhos.value("subject")), assunto);
    // Every physical header line stays within 76 characters, folding included.
    for (const QByteArray& l : m.LinhasCabecalho)
        EXPECT_LE(l.size(), 76) << l.constData();
    // Each encoded word must stay within 75 characters, so the long accented subject is split over
    // several words.
    static const QRegularExpression palavra(QStringLiteral("=\\?[^?]+\\?B\\?[^?]*\\?="));
    for (auto it = palavra.globalMatch(QString::fromLatin1(m.Cabecalhos.value("subject"))); it.hasNext();)
        EXPECT_LE(it.next().capturedLength(), 75);
    // The Date header, read as RFC 2822, must be the fixed clock's instant, written with the
    // station's -0300 offset.
    EXPECT_EQ(QDateTime::fromString(QString::fromLatin1(m.Cabecalhos.value("date")), Qt::RFC2822Date),
              TRelogio::Agora());
    EXPECT_TRUE(m.Cabecalhos.value("date").startsWith("Fri, 11 Dec 2026 14:05:09 -0300"))
        << m.Cabecalhos.value("date").constData();
    // The Message-ID must be a single token at the sender's domain, inside angle brackets.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<[^<>@\\s]+@exemplo\\.com>$"))
                    .match(QString::fromLatin1(m.Cabecalhos.value("message-id")))
                    .hasMatch())
        << m.Cabecalhos.value("message-id").constData();

    // Two parts: the text body in UTF-8, then the attachment.
    ASSERT_EQ(m.Partes.size(), 2);
    EXPECT_EQ(Parametro(m.Partes[0].Cabecalhos.value("content-type"), "charset"), U("UTF-8"));
    EXPECT_EQ(m.Partes[0].Conteudo, QByteArray("Email enviado pelo Duvo WMS"));
    const TParte* anexo = ParteAnexo(m);
    ASSERT_NE(anexo, nullptr);
    EXPECT_EQ(Parametro(anexo->Cabecalhos.value("content-disposition"), "filename"),
              U("Conferência de Divergências.csv"));
    // The CSV attachment is declared as windows-1252, and its bytes must match the report's own
    // CSV export.
    EXPECT_EQ(Parametro(anexo->Cabecalhos.value("content-type"), "charset"), U("windows-1252"));
    EXPECT_EQ(anexo->Conteudo, ConteudoCsv(janela.frxReport1()));

    // The settings are remembered in the engine's file beside the program,
    // the password scrambled, and offered again by a new dialog.
    const QString arquivo = TEnvioEmail::ArquivoConfiguracao();
    EXPECT_TRUE(arquivo.startsWith(FPasta.Caminho()));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ini = f.readAll();
    // The password must not appear in the settings file even in part: "s3nh" is absent.
    EXPECT_FALSE(ini.contains("s3nh")) << ini.constData();
    QString formato;
    const TConfiguracaoEmail lida = TEnvioEmail::LerConfiguracao(&formato);
    EXPECT_EQ(lida.Servidor, U("127.0.0.1"));
    EXPECT_EQ(lida.Porta, smtp.Porta());
    EXPECT_EQ(lida.Usuario, U("operador"));
    EXPECT_EQ(lida.Senha, U("s3nhá"));
    EXPECT_EQ(lida.Remetente, U("Doca Recebimento <doca@exemplo.com>"));
    EXPECT_EQ(lida.Destinatarios, QStringList{U("gerente@exemplo.com")});
    // The dialog had no time limit typed in, yet 60 seconds is saved.
    EXPECT_EQ(lida.TempoLimiteSegundos, 60);
    EXPECT_EQ(formato, U("CSV"));

    QString servidorOferecido;
    // A second dialog must offer the remembered server, password and format; rejecting it makes
    // Solicitar return false.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<TFrmEnvioEmail*>(QApplication::activeModalWidget())) {
            servidorOferecido = d->EdtServidor->text() + u' ' + d->EdtSenha->text() + u' ' + d->CbFormato->currentText();
            d->reject();
        }
    });
    TConfiguracaoEmail nada;
    TFormatoExportacao fmt;
    EXPECT_FALSE(TFrmEnvioEmail::Solicitar(nada, fmt));
    EXPECT_EQ(servidorOferecido, U("127.0.0.1 s3nhá CSV"));
}

// Every refusal reads in Portuguese with the server's own reason, and the
// attachment written for the mail does not stay behind.
TEST_F(EmailTeste, RecusasDoServidorComAResposta)
{
    struct Caso {
        const char* nome;
        std::function<void(TServidorSmtp::TRespostas&)> ajuste;
        const char* usuario;
        const char* motivo;
        const char* resposta;
    };
    // Each case breaks one step with a 5xx reply; only the login case gives a user name, which is
    // what makes the AUTH step occur.
    const Caso casos[] = {
        {"saudação", [](auto& r) { r.Saudacao = "554 5.3.2 Serviço indisponível"; }, "",
         "O servidor SMTP recusou a conexão.", "554 5.3.2 Serviço indisponível"},
        {"login", [](auto& r) { r.Auth = "535 5.7.8 Usuário ou senha inválidos"; }, "operador",
         "O servidor SMTP recusou o usuário ou a senha.", "535 5.7.8 Usuário ou senha inválidos"},
        {"remetente", [](auto& r) { r.Mail = "553 5.7.1 Remetente não autorizado"; }, "",
         "O servidor SMTP recusou o remetente.", "553 5.7.1 Remetente não autorizado"},
        {"destinatário", [](auto& r) { r.Rcpt = "550 5.1.1 <gerente@exemplo.com>: caixa inexistente"; }, "",
         "O servidor SMTP recusou o destinatário.", "550 5.1.1 <gerente@exemplo.com>: caixa inexistente"},
        {"mensagem", [](auto& r) { r.Fim = "552 5.3.4 Mensagem grande demais"; }, "",
         "O servidor SMTP recusou a mensagem.", "552 5.3.4 Mensagem grande demais"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TServidorSmtp::TRespostas respostas;
        c.ajuste(respostas);
        // A fresh server per case, so one case's buffered state never reaches the next.
        TServidorSmtp smtp(respostas);
        TConfiguracaoEmail email = EmailPara(smtp.Porta());
        email.Usuario = U(c.usuario);
        email.Senha = U("x");
        // The attachment name given points into the report folder; after the call, refused or not,
        // no file may remain there.
        const QString anexo = PastaRelatorios() + U("Movimentação.csv");
        QString erro;
        try {
            EnviarRelatorioPorEmail(RelatorioDeUmaLinha(), TFormatoExportacao::CSV, anexo, email,
                                    [](const TConfiguracaoEmail& e) { EnviarEmailAguardando(e); });
        } catch (const EErro& e) {
            erro = e.Mensagem();
        }
        // The message is lines joined by a bare CR: a general sentence, the step refused, then the
        // server's exact reply.
        EXPECT_EQ(erro, U("Não foi possível enviar o e-mail.\r") + U(c.motivo) + U("\rResposta do servidor: ")
                            + U(c.resposta))
            << erro.toStdString();
        EXPECT_FALSE(QFile::exists(anexo)) << "o anexo temporário fica para trás";
    }
}

// A server that never answers: the wait window's "Cancelar" stops the
// sending at once, with the time-out still far away.
TEST_F(EmailTeste, CancelarInterrompeOEnvio)
{
    TServidorSmtp::TRespostas mudo;
    mudo.Mudo = true;
    TServidorSmtp smtp(mudo);
    TConfiguracaoEmail email = EmailPara(smtp.Porta());
    // The 60-second limit is far off, so only the Cancelar click can end this sending.
    email.TempoLimiteSegundos = 60;
    QElapsedTimer cancelou;
    QTimer vigia;
    // Cancels as soon as the client is connected and stuck waiting for the greeting.
    CancelarQuando(vigia, [&] { return smtp.Conectado; }, cancelou);
    const QString anexo = PastaRelatorios() + U("r.csv");
    QString erro;
    try {
        EnviarRelatorioPorEmail(RelatorioDeUmaLinha(), TFormatoExportacao::CSV, anexo, email,
                                [](const TConfiguracaoEmail& e) { EnviarEmailAguardando(e); });
    } catch (const EErro& e) {
        erro = e.Mensagem();
    }
    // A valid clock proves Cancelar was actually clicked before the sending ended.
    EXPECT_TRUE(cancelou.isValid());
    EXPECT_EQ(erro, U("Não foi possível enviar o e-mail.\rEnvio do e-mail cancelado."));
    EXPECT_FALSE(QFile::exists(anexo));
}

// Header building edge cases, read back by the same parser: a long name of
// attachment splits into RFC 2231 pieces; display names with quotes or
// accents; a subject with a line break cannot add a header.
TEST_F(EmailTeste, CabecalhosLongosEAcentuados)
{
    QTemporaryDir pasta;
    const QString nomeLongo = U("Relatório de Conferência de Movimentação Automática — Distribuição Água.csv");
    {
        QFile f(pasta.filePath(nomeLongo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a;b\r\n");
    }
    // Nothing is sent here; MontarMensagem only builds the bytes, so the port is never used.
    TConfiguracaoEmail e = EmailPara(25);
    e.Remetente = U("João \"Doca\" Conceição <doca@exemplo.com>");
    e.Destinatarios = {U("\"Gerente\" <g@exemplo.com>"), U("x@exemplo.com")};
    // A subject carrying CRLF and a Bcc line must stay inside the subject and never become a
    // header of its own.
    e.Assunto = U("Linha 1\r\nBcc: intruso@exemplo.com");
    e.Anexos = {pasta.filePath(nomeLongo)};
    const QByteArray bruto = TEnvioEmail::MontarMensagem(e);
    const TMensagemLida m = LerMensagem(bruto);
    // Header lines must stay within 78 characters, the hard line limit for headers.
    for (const QByteArray& l : m.LinhasCabecalho)
        EXPECT_LE(l.size(), 78) << l.constData();
    EXPECT_FALSE(m.Cabecalhos.contains("bcc"));
    EXPECT_EQ(DecodificarPalavras(m.Cabecalhos.value("from")), U("João \"Doca\" Conceição <doca@exemplo.com>"));
    EXPECT_EQ(m.Cabecalhos.value("to"), QByteArray("\"Gerente\" <g@exemplo.com>, x@exemplo.com"));
    const TParte* anexo = ParteAnexo(m);
    ASSERT_NE(anexo, nullptr);
    // The long name is split into numbered RFC 2231 pieces, the first one encoded with the UTF-8
    // charset prefix.
    EXPECT_TRUE(anexo->Cabecalhos.value("content-disposition").contains("filename*0*=UTF-8''"));
    EXPECT_EQ(Parametro(anexo->Cabecalhos.value("content-disposition"), "filename"), nomeLongo);
    EXPECT_EQ(Parametro(anexo->Cabecalhos.value("content-type"), "name"), nomeLongo);
    EXPECT_EQ(Parametro(anexo->Cabecalhos.value("content-type"), "charset"), U("UTF-8"));
}

// A server that stops answering at any step: "Cancelar" gives the window back
// within two seconds, also while the server sits on a message it took whole.
TEST_F(EmailTeste, CancelarVoltaEmDoisSegundosEmQualquerEtapa)
{
    struct Caso {
        const char* nome;
        bool mudo, mudoAposMensagem;
    };
    // Two stalls: before the greeting, and after the server has taken the whole message but before
    // its final reply.
    for (const Caso& c : {Caso{"sem saudação", true, false}, Caso{"depois da mensagem", false, true}}) {
        SCOPED_TRACE(c.nome);
        TServidorSmtp::TRespostas respostas;
        respostas.Mudo = c.mudo;
        respostas.MudoAposMensagem = c.mudoAposMensagem;
        TServidorSmtp smtp(respostas);
        TConfiguracaoEmail email = EmailPara(smtp.Porta());
        email.TempoLimiteSegundos = 60;
        QElapsedTimer desdeOClique;
        QTimer vigia;
        CancelarQuando(
            vigia,
            [&] {
                // Waits for the chosen stall: connected for the silent server, message received
                // for the one that goes quiet after it.
                if (!(c.mudo ? smtp.Conectado : smtp.MensagemRecebida))
                    return false;
                // A moment in the stall, as an operator would wait.
                QThread::msleep(300);
                return true;
            },
            desdeOClique);
        QString erro;
        try {
            EnviarRelatorioPorEmail(RelatorioDeUmaLinha(), TFormatoExportacao::CSV, U("r.csv"), email,
                                    [](const TConfiguracaoEmail& e) { EnviarEmailAguardando(e); });
        } catch (const EErro& e) {
            erro = e.Mensagem();
        }
        ASSERT_TRUE(desdeOClique.isValid());
        // From the click to the sending's return must take under two seconds, far below the
        // 60-second limit.
        EXPECT_LT(desdeOClique.elapsed(), 2000);
        EXPECT_EQ(erro, U("Não foi possível enviar o e-mail.\rEnvio do e-mail cancelado."));
    }
}

// Without "Cancelar", a server that sits on the message is given up when the
// time limit is over, and the message names the time the operator waited.
TEST_F(EmailTeste, TempoLimiteEOTempoEsperado)
{
    TServidorSmtp::TRespostas respostas;
    respostas.MudoAposMensagem = true;
    TServidorSmtp smtp(respostas);
    TConfiguracaoEmail email = EmailPara(smtp.Porta());
    // A 3-second limit against a server that never gives its final reply, so the time-out itself
    // ends the sending.
    email.TempoLimiteSegundos = 3;
    QElapsedTimer relogio;
    relogio.start();
    QString erro;
    try {
        // No attachment and no wait-window cancel: only the time limit can end this call.
        EnviarEmailAguardando(email);
    } catch (const EErro& e) {
        erro = e.Mensagem();
    }
    const qint64 esperou = relogio.elapsed();
    EXPECT_TRUE(smtp.MensagemRecebida);
    EXPECT_EQ(erro, U("Não foi possível enviar o e-mail.\rO servidor SMTP não respondeu em 3 segundos."));
    // The wait must be close to the 3 seconds named in the message: at least 2.9 s and under 4.5
    // s.
    EXPECT_GE(esperou, 2900);
    EXPECT_LT(esperou, 4500);
}

// The attachment is a file of the mail's own: an export kept in the report
// folder under the same name stays as it was, whether the mail goes or not,
// and the mail's file is gone afterwards.
TEST_F(EmailTeste, AnexoEmArquivoTemporarioProprio)
{
    // An export kept by the operator under the very name the mail's attachment uses.
    const QString guardado = PastaRelatorios() + U("Conferência de Divergências.csv");
    {
        QFile f(guardado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("exportado antes pelo operador");
    }
    // Both outcomes are checked: a refused final reply and a sending accepted to the end.
    for (const bool recusa : {true, false}) {
        SCOPED_TRACE(recusa ? "recusada" : "enviada");
        TServidorSmtp::TRespostas respostas;
        if (recusa)
            respostas.Fim = "552 5.3.4 Mensagem grande demais";
        TServidorSmtp smtp(respostas);
        QStringList anexos;
        try {
            EnviarRelatorioPorEmail(RelatorioDeUmaLinha(), TFormatoExportacao::CSV, U("Conferência de Divergências.csv"),
                                    EmailPara(smtp.Porta()), [&](const TConfiguracaoEmail& e) {
                                        anexos = e.Anexos;
                                        EnviarEmailAguardando(e);
                                    });
            EXPECT_FALSE(recusa);
        } catch (const EErro&) {
            EXPECT_TRUE(recusa);
        }
        ASSERT_EQ(anexos.size(), 1);
        // The mail's file lives outside the report folder and is deleted afterwards; the
        // operator's file keeps its bytes.
        EXPECT_FALSE(anexos[0].startsWith(PastaRelatorios()));
        EXPECT_FALSE(QFile::exists(anexos[0]));
        QFile f(guardado);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("exportado antes pelo operador"));
        if (!recusa) {
            const TMensagemLida lida = LerMensagem(smtp.Mensagem);
            const TParte* anexo = ParteAnexo(lida);
            ASSERT_NE(anexo, nullptr);
            EXPECT_EQ(Parametro(anexo->Cabecalhos.value("content-disposition"), "filename"),
                      U("Conferência de Divergências.csv"));
            EXPECT_EQ(anexo->Conteudo, ConteudoCsv(RelatorioDeUmaLinha()));
        }
    }
}

// Subjects as a mail program reads them: plain ASCII folded within the line
// limits and read back as typed; ASCII shaped like an encoded word stays
// literal; a comma inside a quoted display name does not make two recipients.
TEST_F(EmailTeste, AssuntoDobradoEDestinatariosComVirgulaNoNome)
{
    QStringList palavras;
    // 150 plain words, "entrada0" to "entrada149", give an ASCII subject far longer than one
    // header line.
    for (int i = 0; i < 150; ++i)
        palavras << QStringLiteral("entrada%1").arg(i);
    const struct {
        const char* nome;
        QString assunto;
    } casos[] = {
        {"ASCII longo", palavras.join(u' ')},
        {"palavra sem brancos", QString(1200, u'x')},
        {"parece palavra codificada", U("=?UTF-8?B?SGFja2Vk?=")},
        {"curto", U("Conferencia 5013")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TConfiguracaoEmail e = EmailPara(25);
        e.Assunto = c.assunto;
        // Only the message bytes are built; no server takes part in this loop.
        const TMensagemLida m = LerMensagem(TEnvioEmail::MontarMensagem(e));
        for (const QByteArray& l : m.LinhasCabecalho)
            EXPECT_LE(l.size(), 78) << l.constData();
        // Reading the subject back, decoded, must give exactly what was typed.
        EXPECT_EQ(DecodificarPalavras(m.Cabecalhos.value("subject")), c.assunto);
    }

    TServidorSmtp smtp;
    TFrmEnvioEmail dialogo;
    dialogo.EdtServidor->setText(U("127.0.0.1"));
    dialogo.EdtPorta->setValue(smtp.Porta());
    dialogo.EdtRemetente->setText(U("doca@exemplo.com"));
    // Recipients are separated by ";"; the comma inside the quoted display name must not split
    // "Silva, Ana" into two recipients.
    dialogo.EdtDestinatario->setText(U("\"Silva, Ana\" <ana@exemplo.com>; gerente@exemplo.com"));
    const TConfiguracaoEmail email = dialogo.Configuracao();
    EXPECT_EQ(email.Destinatarios, (QStringList{U("\"Silva, Ana\" <ana@exemplo.com>"), U("gerente@exemplo.com")}));
    // Sent straight from the dialog's settings, without showing the dialog; Esperar then lets the
    // server finish.
    EnviarEmailAguardando(email);
    ASSERT_TRUE(Esperar([&] { return smtp.Terminou; }));
    // One RCPT per recipient proves the quoted comma did not produce a third address.
    EXPECT_EQ(smtp.Comandos.count("RCPT"), 2);
    EXPECT_EQ(LerMensagem(smtp.Mensagem).Cabecalhos.value("to"),
              QByteArray("\"Silva, Ana\" <ana@exemplo.com>, gerente@exemplo.com"));
}
