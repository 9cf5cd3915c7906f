#include "app/uFrmEntradaCadastrar.h"
#include "app/uFrmPrincipal.h"
#include "core/uCp1252.h"
#include "core/uErro.h"
#include "reports/FrmQrpConfMovAutomatica.h"
#include "reports/uEnvioEmail.h"
#include "reports/uExportacaoRelatorio.h"
#include "reports/uFrmEnvioEmail.h"
#include "reports/uFrmRelBase.h"
#include "reports/uRelatorio.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <QMenu>
#include <QToolButton>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {
TColunaRelatorio Coluna(const QString& campo, const QString& titulo, bool total = false)
{
    TColunaRelatorio c;
    c.Campo = campo;
    c.Titulo = titulo;
    c.Totalizar = total;
    return c;
}

TRelatorio RelatorioDeLinhas(int linhas)
{
    TRelatorio r;
    r.Titulo = QStringLiteral("Teste de Páginas");
    r.Cabecalho.Modulo = QStringLiteral("Duvo WMS - Entrada");
    r.Cabecalho.Emissao = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    r.Colunas = {Coluna(QStringLiteral("cdProduto"), QStringLiteral("Código")),
                 Coluna(QStringLiteral("nmProduto"), QStringLiteral("Descrição")),
                 Coluna(QStringLiteral("qtEntrada"), QStringLiteral("Quantidade"), true)};
    r.Dados = TDataPacket({Campo(QStringLiteral("cdProduto"), TFieldType::ftInteger),
                           Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                           Campo(QStringLiteral("qtEntrada"), TFieldType::ftInteger)});
    for (int i = 1; i <= linhas; ++i)
        r.Dados.AdicionarLinha({1000 + i, QStringLiteral("Produto número %1").arg(i), i});
    return r;
}

// The rows of the report body's table, as their cells' texts.
QList<QStringList> CelulasDoCorpo(const TRelatorio& r)
{
    QTextDocument doc;
    doc.setHtml(r.Html());
    QList<QStringList> linhas;
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            for (int l = 0; l < t->rows(); ++l) {
                QStringList celulas;
                for (int c = 0; c < t->columns(); ++c) {
                    const QTextTableCell cel = t->cellAt(l, c);
                    if (cel.column() != c)  // spanned
                        continue;
                    QTextCursor cur = cel.firstCursorPosition();
                    cur.setPosition(cel.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    celulas << cur.selectedText();
                }
                linhas << celulas;
            }
    return linhas;
}

QImage Faixa(const QImage& pagina, const QRectF& corpo, double topo, double altura)
{
    return pagina.copy(QRectF(corpo.left(), corpo.top() + topo, corpo.width(), altura).toRect());
}

bool TemTinta(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                return true;
    return false;
}
}  // namespace

// ---- Engine -------------------------------------------------------------------------

TEST(Relatorio, PaginaComTitulosDasColunasEmTodasAsPaginas)
{
    const TRelatorio r = RelatorioDeLinhas(200);
    constexpr int kDpi = 100;
    const QList<QImage> paginas = RelatorioParaImagens(r, kDpi);
    ASSERT_GE(paginas.size(), 3);

    QImage modelo(1, 1, QImage::Format_RGB32);
    modelo.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
    modelo.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
    const TPaginador paginador(r, &modelo);
    EXPECT_EQ(paginador.Paginas(), paginas.size());
    EXPECT_EQ(paginas[0].size(), paginador.Folha().size().toSize());

    // The strip at the top of every page's body is the column-caption row,
    // painted the same on each page; the rows under it differ.
    const double titulos = 8, dados = 40;
    const QImage cabecalho = Faixa(paginas[0], paginador.Corpo(), 0, titulos);
    EXPECT_TRUE(TemTinta(cabecalho));
    for (int i = 1; i < paginas.size(); ++i)
        EXPECT_EQ(Faixa(paginas[i], paginador.Corpo(), 0, titulos), cabecalho) << "página " << i + 1;
    EXPECT_NE(Faixa(paginas[0], paginador.Corpo(), titulos + 4, dados),
              Faixa(paginas[1], paginador.Corpo(), titulos + 4, dados));

    // Every row is printed once: the body's table holds the captions and 200 rows.
    const QList<QStringList> celulas = CelulasDoCorpo(r);
    ASSERT_EQ(celulas.size(), 201);
    EXPECT_EQ(celulas[0], (QStringList{"Código", "Descrição", "Quantidade"}));
}

TEST(Relatorio, GruposComCabecalhoERodapeDeTotais)
{
    TRelatorio r;
    TColunaRelatorio entrada = Coluna(QStringLiteral("cdEntrada"), QStringLiteral("Entrada"));
    entrada.Parte = TParteColuna::Grupo;
    TColunaRelatorio qt = Coluna(QStringLiteral("qt"), QStringLiteral("Qtd"), true);
    qt.TotalNoCabecalhoGrupo = true;
    r.Colunas = {entrada, Coluna(QStringLiteral("cdProduto"), QStringLiteral("Produto")), qt};
    r.Grupo = TGrupoRelatorio{QStringLiteral("cdEntrada"), QStringLiteral("Totalizando")};
    r.RotuloTotalGeral = QStringLiteral("Total Geral");
    r.Dados = TDataPacket({Campo(QStringLiteral("cdEntrada"), TFieldType::ftInteger),
                           Campo(QStringLiteral("cdProduto"), TFieldType::ftInteger),
                           Campo(QStringLiteral("qt"), TFieldType::ftInteger)});
    r.Dados.AdicionarLinha({10, 1, 2});
    r.Dados.AdicionarLinha({10, 2, QVariant()});
    r.Dados.AdicionarLinha({11, 3, 5});

    const QList<QStringList> esperado = {
        {"Entrada", "Produto", "Qtd"}, {"10", "", "2"},          {"", "1", "2"}, {"", "2", ""},
        {"Totalizando", "2"},          {"11", "", "5"},          {"", "3", "5"}, {"Totalizando", "5"},
        {"Total Geral", "7"},
    };
    EXPECT_EQ(CelulasDoCorpo(r), esperado);
}

TEST(Relatorio, VisualizacaoMostraAsPaginasComAsExportacoes)
{
    TFrmRelBase janela;
    janela.QryPesquisa = TDataPacket({Campo(QStringLiteral("Codigo"), TFieldType::ftInteger)});
    for (int i = 0; i < 150; ++i)
        janela.QryPesquisa.AdicionarLinha({i});
    int paginas = -1;
    bool exportar = false;
    QTimer::singleShot(0, [&] {
        auto* previa = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!previa)
            return;
        auto* paginasPrevia = previa->findChild<QPrintPreviewWidget*>();
        paginasPrevia->updatePreview();
        paginas = paginasPrevia->pageCount();
        for (const QToolButton* b : previa->findChildren<QToolButton*>())
            exportar = exportar || (b->text() == QStringLiteral("Exportar") && b->menu()->actions().size() == 6);
        previa->close();
    });
    janela.Button1Click();
    EXPECT_EQ(paginas, 3);
    EXPECT_TRUE(exportar);
}

// ---- Exports --------------------------------------------------------------------------

namespace {
TRelatorio RelatorioComTextosEspeciais()
{
    TRelatorio r;
    r.Titulo = QStringLiteral("Relatório <Especial> & Cia");
    r.Colunas = {Coluna(QStringLiteral("nome"), QStringLiteral("Nome; completo")),
                 Coluna(QStringLiteral("dt"), QStringLiteral("Data")),
                 Coluna(QStringLiteral("vl"), QStringLiteral("Valor"))};
    r.Dados = TDataPacket({Campo(QStringLiteral("nome"), TFieldType::ftString),
                           Campo(QStringLiteral("dt"), TFieldType::ftDate),
                           Campo(QStringLiteral("vl"), TFieldType::ftFloat)});
    r.Dados.AdicionarLinha({QStringLiteral("Ação <b>&amp;</b>"), QDate(2024, 5, 31), 1234.5});
    r.Dados.AdicionarLinha({QStringLiteral("diz \"oi\"; tchau\r\nfim"), QVariant(), QVariant()});
    return r;
}
}  // namespace

TEST(Relatorio, CsvComSeparadorEAspasSoQuandoPreciso)
{
    const QByteArray csv = ConteudoCsv(RelatorioComTextosEspeciais());
    const QString esperado = QStringLiteral("\"Nome; completo\";Data;Valor\r\n"
                                            "\"Ação <b>&amp;</b>\";31/05/2024;1.234,50\r\n"
                                            "\"diz \"\"oi\"\"; tchau\r\nfim\";;\r\n");
    EXPECT_EQ(csv, Cp1252::Codificar(esperado));
    EXPECT_TRUE(csv.contains("A\xE7\xE3o"));  // Windows-1252, not UTF-8
}

TEST(Relatorio, HtmlEscapaOsDados)
{
    const QString html = QString::fromUtf8(ConteudoHtml(RelatorioComTextosEspeciais()));
    EXPECT_TRUE(html.contains(QStringLiteral("Ação &lt;b&gt;&amp;amp;&lt;/b&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("diz &quot;oi&quot;; tchau<br/>fim")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Relatório &lt;Especial&gt; &amp; Cia</title>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>&amp;</b>")));
}

TEST(Relatorio, PdfEPlanilhaGravadosNoArquivo)
{
    QTemporaryDir pasta;
    const TRelatorio r = RelatorioDeLinhas(120);
    const QString pdf = pasta.filePath(QStringLiteral("rel.pdf"));
    EXPECT_EQ(ExportarRelatorio(r, TFormatoExportacao::PDF, pdf), QStringList{pdf});
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));

    const QString xls = pasta.filePath(QStringLiteral("rel.xls"));
    ExportarRelatorio(r, TFormatoExportacao::Planilha, xls);
    QFile x(xls);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QString planilha = QString::fromUtf8(x.readAll());
    EXPECT_TRUE(planilha.contains(QStringLiteral("Produto número 120")));
    EXPECT_TRUE(planilha.contains(QStringLiteral("Quantidade")));

    // A folder that cannot take the file refuses.
    EXPECT_THROW(ExportarRelatorio(r, TFormatoExportacao::CSV, pasta.filePath(QStringLiteral("nada/rel.csv"))), EErro);
}

// ---- E-mail ---------------------------------------------------------------------------

namespace {
// A one-conversation SMTP server on the loopback: records the envelope, the
// login and the message, and ends at QUIT, at the client's close or after ten
// seconds of silence.
class TSmtpLocal {
public:
    TSmtpLocal()
    {
        FEscuta = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t n = sizeof a;
        if (::bind(FEscuta, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(FEscuta, 1) != 0
            || ::getsockname(FEscuta, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return;
        Porta = ntohs(a.sin_port);
        FFio = std::thread([this] { Atender(); });
    }
    ~TSmtpLocal()
    {
        Aguardar();
        ::close(FEscuta);
    }
    void Aguardar()
    {
        if (FFio.joinable())
            FFio.join();
    }

    int Porta = 0;
    std::string De, Login, Mensagem;
    std::vector<std::string> Para;

private:
    void Atender()
    {
        pollfd p{FEscuta, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
            return;
        FCliente = ::accept(FEscuta, nullptr, nullptr);
        if (FCliente < 0)
            return;
        timeval limite{10, 0};
        ::setsockopt(FCliente, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
        Enviar("220 local ESMTP\r\n");
        std::string linha;
        while (LerLinha(linha)) {
            const std::string cmd = linha.substr(0, 4);
            if (cmd == "EHLO" || cmd == "HELO") {
                Enviar("250-local\r\n250-AUTH PLAIN\r\n250 OK\r\n");
            } else if (cmd == "AUTH") {
                Login = linha.size() > 11 ? linha.substr(11) : std::string();
                if (Login.empty()) {
                    Enviar("334 \r\n");
                    if (!LerLinha(Login))
                        break;
                }
                Enviar("235 OK\r\n");
            } else if (cmd == "MAIL") {
                De = linha;
                Enviar("250 OK\r\n");
            } else if (cmd == "RCPT") {
                Para.push_back(linha);
                Enviar("250 OK\r\n");
            } else if (cmd == "DATA") {
                Enviar("354 fim com .\r\n");
                while (LerLinha(linha) && linha != ".")
                    Mensagem += linha + "\r\n";
                Enviar("250 OK\r\n");
            } else if (cmd == "QUIT") {
                Enviar("221 OK\r\n");
                break;
            } else {
                Enviar("250 OK\r\n");
            }
        }
        ::close(FCliente);
    }
    bool LerLinha(std::string& linha)
    {
        for (;;) {
            const auto fim = FBuffer.find("\r\n");
            if (fim != std::string::npos) {
                linha = FBuffer.substr(0, fim);
                FBuffer.erase(0, fim + 2);
                return true;
            }
            char b[4096];
            const ssize_t n = ::recv(FCliente, b, sizeof b, 0);
            if (n <= 0)
                return false;
            FBuffer.append(b, size_t(n));
        }
    }
    void Enviar(const std::string& s) { (void)!::send(FCliente, s.data(), s.size(), MSG_NOSIGNAL); }

    int FEscuta = -1;
    int FCliente = -1;
    std::string FBuffer;
    std::thread FFio;
};

// The decoded content of the MIME part whose headers hold `marca`.
QByteArray ParteDecodificada(const QByteArray& mensagem, const QByteArray& marca)
{
    const qsizetype i = mensagem.indexOf(marca);
    if (i < 0)
        return {};
    const qsizetype corpo = mensagem.indexOf("\r\n\r\n", i) + 4;
    const qsizetype fim = mensagem.indexOf("\r\n--", corpo);
    return QByteArray::fromBase64(mensagem.mid(corpo, fim - corpo).replace("\r\n", ""));
}
}  // namespace

TEST(Email, RelatorioEnviadoComAnexoAoServidorLocal)
{
    QTemporaryDir pasta;
    TSmtpLocal smtp;
    ASSERT_GT(smtp.Porta, 0);
    const TRelatorio r = RelatorioComTextosEspeciais();
    TConfiguracaoEmail email;
    email.Servidor = QStringLiteral("127.0.0.1");
    email.Porta = smtp.Porta;
    email.Usuario = QStringLiteral("operador");
    email.Senha = QStringLiteral("s3nha");
    email.Remetente = QStringLiteral("Doca <doca@exemplo.com>");
    email.Destinatarios = {QStringLiteral("gerente@exemplo.com")};
    email.TempoLimiteSegundos = 10;
    EnviarRelatorioPorEmail(r, TFormatoExportacao::CSV, pasta.filePath(QStringLiteral("Movimentação.csv")), email);
    smtp.Aguardar();

    EXPECT_EQ(smtp.De, "MAIL FROM:<doca@exemplo.com>");
    ASSERT_EQ(smtp.Para.size(), 1u);
    EXPECT_EQ(smtp.Para[0], "RCPT TO:<gerente@exemplo.com>");
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(smtp.Login)), QByteArray("\0operador\0s3nha", 15));
    const QByteArray mensagem = QByteArray::fromStdString(smtp.Mensagem);
    EXPECT_TRUE(mensagem.contains("Subject: =?UTF-8?B?" + r.Titulo.toUtf8().toBase64() + "?="));
    EXPECT_EQ(ParteDecodificada(mensagem, "text/plain"), QByteArray("Email enviado pelo Duvo WMS"));
    EXPECT_TRUE(mensagem.contains("filename*=UTF-8''" + QStringLiteral("Movimentação.csv").toUtf8().toPercentEncoding()));
    EXPECT_EQ(ParteDecodificada(mensagem, "Content-Disposition: attachment"), ConteudoCsv(r));
}

TEST(Email, ServidorAusenteRecusaOEnvio)
{
    QTemporaryDir pasta;
    int porta = 0;
    {
        TSmtpLocal livre;  // a loopback port that nobody listens on once closed
        porta = livre.Porta;
        // Wake the sink so that it ends at once.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(porta));
        ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::close(s);
    }
    TConfiguracaoEmail email;
    email.Servidor = QStringLiteral("127.0.0.1");
    email.Porta = porta;
    email.Remetente = QStringLiteral("doca@exemplo.com");
    email.Destinatarios = {QStringLiteral("gerente@exemplo.com")};
    email.TempoLimiteSegundos = 10;
    try {
        EnviarRelatorioPorEmail(RelatorioDeLinhas(3), TFormatoExportacao::PDF, pasta.filePath(QStringLiteral("r.pdf")),
                                email);
        FAIL() << "enviado sem servidor";
    } catch (const EErro& e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Não foi possível enviar o e-mail.\r")));
    }
}

TEST(Email, JanelaExportaEEnviaOPdf)
{
    PastaTeste pasta;
    RoteiroMensagens roteiro;
    TFrmRelBase janela;
    janela.setWindowTitle(QStringLiteral("Conferência de Divergências"));
    janela.Modelo = [](TRelatorio& r) {
        r.Titulo = QStringLiteral("Teste");
        r.Colunas = {Coluna(QStringLiteral("cdProduto"), QStringLiteral("Código"))};
    };
    janela.QryPesquisa = RelatorioDeLinhas(3).Dados;
    janela.PrepararRelatorio();

    // Exports go where the save dialog says; a cancelled dialog writes nothing.
    const QString csv = pasta.Arquivo(QStringLiteral("saida.csv"));
    roteiro->Arquivos << csv << QString();
    janela.Exportar(TFormatoExportacao::CSV);
    janela.Exportar(TFormatoExportacao::CSV);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), Cp1252::Codificar(QStringLiteral("Código\r\n1001\r\n1002\r\n1003\r\n")));

    TSmtpLocal smtp;
    ASSERT_GT(smtp.Porta, 0);
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFrmEnvioEmail*>(QApplication::activeModalWidget());
        if (!d)
            return;
        d->EdtServidor->setText(QStringLiteral("127.0.0.1"));
        d->EdtPorta->setValue(smtp.Porta);
        d->EdtRemetente->setText(QStringLiteral("doca@exemplo.com"));
        d->EdtDestinatario->setText(QStringLiteral("a@exemplo.com; b@exemplo.com"));
        d->accept();
    });
    janela.ExportarEmail();
    smtp.Aguardar();
    ASSERT_EQ(smtp.Para.size(), 2u);
    // The attachment was the mail's own file: nothing is left in the report folder.
    EXPECT_TRUE(QDir(PastaRelatorios()).entryList(QDir::Files).isEmpty());
    const QByteArray mensagem = QByteArray::fromStdString(smtp.Mensagem);
    EXPECT_TRUE(ParteDecodificada(mensagem, "Content-Disposition: attachment").startsWith("%PDF"));
    EXPECT_EQ(ParteDecodificada(mensagem, "text/plain"), QByteArray("Email enviado pelo Duvo WMS"));
}

// ---- Automatic-movement report ---------------------------------------------------------

class RelatorioMovAutomaticaTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // 5014 (cross-docking, closed): one product segregated; 5015 (to picking,
        // closed) gets a product without picking address and a pallet address.
        Cnt().Executar(QStringLiteral("UPDATE tbEntradaProduto SET qtSegregada = 3 WHERE cdEntrada = 5014 AND cdProduto = 1003"));
        Cnt().Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida) "
                                      "VALUES (5015, 1006, 4, 2, 0, 2)"));
        Cnt().Executar(QStringLiteral("UPDATE tbProduto SET cdEndereco = 13 WHERE cdProduto = 1011"));
        Cnt().Executar(QStringLiteral("INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) VALUES (6, 'Sem Entradas Ltda', 0)"));
    }
    void TearDown() override
    {
        TFrmRelBase::DefinirVisualizacao(nullptr);
        BancoTeste::TearDown();
    }

    static QStringList Linhas(const TDataPacket& d)
    {
        QStringList r;
        for (int i = 0; i < d.RecordCount(); ++i)
            r << QStringLiteral("%1/%2").arg(d.Valor(i, QStringLiteral("cdEntrada")).toString(),
                                             d.Valor(i, QStringLiteral("cdProduto")).toString());
        return r;
    }
};

TEST_P(RelatorioMovAutomaticaTeste, MenuLeRelDivergenciaEMostraORelatorio)
{
    RoteiroMensagens roteiro;
    TfrmPrincipal principal;
    QList<QStringList> mostrados;
    TFrmRelBase::DefinirVisualizacao([&](TFrmRelBase& f) {
        const TRelatorio& r = f.frxReport1();
        mostrados << Linhas(r.Dados);
        EXPECT_EQ(r.Titulo, QStringLiteral("Entrada com Movimentação Automática"));
        EXPECT_EQ(r.Cabecalho.Modulo, QStringLiteral("Duvo WMS - Entrada"));
        EXPECT_EQ(f.ArquivoSugerido(TFormatoExportacao::PDF),
                  PastaRelatorios() + f.windowTitle() + QStringLiteral(".Pdf"));
    });

    auto* janela = qobject_cast<TFrmRelConfMovAutomatica*>(principal.AbrirMenu(QStringLiteral("mnuRelDivergencia")));
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(principal.RelDivergencia);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Conferência de Divergências"));
    janela->Button1Click();

    // The other entry shows the same window, now for the picking types only.
    EXPECT_EQ(principal.AbrirMenu(QStringLiteral("mnuRelMovAutomatica")), janela);
    EXPECT_FALSE(principal.RelDivergencia);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Conferência de Movimentação Automática"));
    janela->CbCodEntrada->setText(QStringLiteral("5015"));
    janela->Button1Click();

    janela->CbCodEntrada->setText(QStringLiteral("5014"));
    janela->Button1Click();  // no rows: the report is shown empty

    const QList<QStringList> esperado = {{"5014/1003", "5015/1009", "5015/1011"}, {"5015/1009", "5015/1011"}, {}};
    EXPECT_EQ(mostrados, esperado);

    // A typed date that is not a date refuses the search.
    janela->EdtDtFinal->setText(QStringLiteral("31/02/2024"));
    EXPECT_THROW(janela->Button1Click(), EErro);

    janela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TFrmRelConfMovAutomatica::Instancia(), nullptr);
}

// A window of its own, not a child of the main window: the same one whether
// the menu or the check-in's print opens it, freed when it closes; Esc closes it.
TEST_P(RelatorioMovAutomaticaTeste, JanelaSoltaDoMenuEDaImpressaoLiberadaAoFechar)
{
    RoteiroMensagens roteiro;
    TfrmPrincipal principal;
    auto contar = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<TFrmRelConfMovAutomatica*>(w) != nullptr;
        return n;
    };
    auto* janela = qobject_cast<TFrmRelConfMovAutomatica*>(principal.AbrirMenu(QStringLiteral("mnuRelMovAutomatica")));
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->parentWidget(), nullptr);
    EXPECT_TRUE(janela->isWindow());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(principal.AreaMdi()->subWindowList().isEmpty());

    std::unique_ptr<TfrmEntradaCadastrar> cadastro(TfrmPadrao::Criar<TfrmEntradaCadastrar>());
    cadastro->Imprimir();
    EXPECT_EQ(TFrmRelConfMovAutomatica::Instancia(), janela);
    EXPECT_EQ(contar(), 1);

    const QPointer<TFrmRelConfMovAutomatica> vivo(janela);
    QTest::keyClick(janela->EdtDtInicio, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(vivo);
    EXPECT_EQ(principal.JanelaDoMenu(QStringLiteral("mnuRelMovAutomatica")), nullptr);

    // Every print from the check-in: one window, gone once closed.
    for (int i = 0; i < 2; ++i) {
        cadastro->Imprimir();
        TFrmRelConfMovAutomatica* f = TFrmRelConfMovAutomatica::Instancia();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->parentWidget(), nullptr);
        EXPECT_TRUE(f->isVisible());
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(contar(), 0);
    EXPECT_EQ(TFrmRelConfMovAutomatica::Instancia(), nullptr);
}

TEST_P(RelatorioMovAutomaticaTeste, ConferenciaDosCamposDeFiltro)
{
    TFrmRelConfMovAutomatica janela;
    struct TCaso {
        QLineEdit* campo;
        const char* texto;
        QString erro;  // empty: accepted
    };
    const QString semDados = QStringLiteral("Dados não Encontrado nas Entradas...");
    const QList<TCaso> casos = {
        {janela.CbCodEntrada, "5001", {}},
        {janela.CbCodEntrada, "4999", semDados},
        {janela.CbNotaFiscal, "123456", {}},
        {janela.CbFornecedor, "99", QStringLiteral("Fornecedor não cadastrado")},
        {janela.CbFornecedor, "6", semDados},
        {janela.CbFornecedor, "2", {}},
    };
    for (const TCaso& c : casos) {
        c.campo->setText(QString::fromLatin1(c.texto));
        QString erro;
        try {
            janela.CbCodEntradaExit(c.campo);
        } catch (const EErro& e) {
            erro = e.Mensagem();
        }
        EXPECT_EQ(erro, c.erro) << c.texto;
        EXPECT_EQ(c.campo->text(), QString::fromLatin1(c.texto));  // the field keeps its text
    }
    EXPECT_EQ(janela.EdtFornecedor->text(), QStringLiteral("Comercial Boa Safra S.A."));
    janela.CbFornecedor->setText(QStringLiteral("99"));
    EXPECT_THROW(janela.CbCodEntradaExit(janela.CbFornecedor), EErro);
    EXPECT_TRUE(janela.EdtFornecedor->text().isEmpty());
}

INSTANCIAR_NOS_MOTORES(RelatorioMovAutomaticaTeste);
