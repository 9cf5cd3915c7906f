#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uTPadrao.h"
#include "tests/support/uBancoTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {
QStringList LinhasDoLog()
{
    QFile f(TLoggerSingleton::ObterInstancia().LogFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

class TMovimentacaoTeste : public TPadrao {
public:
    TMovimentacaoTeste() : TPadrao(QStringLiteral("TMovimentacao")) {}
};
class TEntradaTeste : public TPadrao {
public:
    TEntradaTeste() : TPadrao(QStringLiteral("TEntrada")) {}
};

struct RelogioFixo {
    explicit RelogioFixo(const QDateTime& t)
    {
        TRelogio::DefinirFonte([t] { return t; });
    }
    ~RelogioFixo() { TRelogio::Reiniciar(); }
};
}  // namespace

TEST(Logger, LimiarLidoDoArquivoDaEstacao)
{
    const std::vector<std::pair<QByteArray, TLogLevel>> casos = {
        {" warn ", llWarn}, {"Error ", llError}, {"debug", llDebug}, {"TRACE", llInfo}, {"", llInfo}};
    for (const auto& [valor, esperado] : casos) {
        SCOPED_TRACE(valor.constData());
        PastaTeste pasta;
        pasta.Escrever(QStringLiteral("z7uzu.INI"), "[LOG]\r\nlevel=" + valor + "\r\n");
        EXPECT_EQ(TLoggerSingleton::ObterInstancia().LogLevel(), esperado);
    }
    PastaTeste semArquivo;
    EXPECT_EQ(TLoggerSingleton::ObterInstancia().LogLevel(), llInfo);
}

TEST(Logger, FormatoDaLinhaPastasEArquivoDoDia)
{
    PastaTeste pasta;
    RelogioFixo relogio(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 58, 7)));
    pasta.Escrever(QStringLiteral("Z7UZU.ini"), "[Log]\r\nLevel=ERROR\r\n");
    RegistrarLogDebug(QStringLiteral("abaixo do limiar"));
    EXPECT_TRUE(QDir(pasta.Arquivo(QStringLiteral("Log"))).exists());
    EXPECT_TRUE(QDir(pasta.Arquivo(QStringLiteral("Relatorio"))).exists());
    EXPECT_EQ(TLoggerSingleton::ObterInstancia().LogFilePath(), pasta.Arquivo(QStringLiteral("Log/Log20261212.txt")));
    EXPECT_TRUE(QFile::exists(pasta.Arquivo(QStringLiteral("Log/Log20261212.txt"))));
    EXPECT_TRUE(LinhasDoLog().isEmpty());

    RegistrarLogErro(QStringLiteral("linha 1\r\nlinha 2"));
    const QStringList linhas = LinhasDoLog();
    ASSERT_EQ(linhas.size(), 2);
    static const QRegularExpression re(QStringLiteral("^\\[12/12/2026 23:59:58\\.007 - \\d+\\] \\[ERROR\\] linha 1$"));
    EXPECT_TRUE(re.match(linhas[0]).hasMatch()) << linhas[0].toStdString();
    EXPECT_EQ(linhas[1], QStringLiteral("linha 2"));
}

TEST(Logger, ArquivoQueNaoPodeSerGravadoNaoLevantaErro)
{
    PastaTeste pasta;
    RegistrarLogErro(QStringLiteral("primeira"));
    QFile::remove(TLoggerSingleton::ObterInstancia().LogFilePath());
    QDir(pasta.Arquivo(QStringLiteral("Log"))).removeRecursively();
    EXPECT_NO_THROW(RegistrarLogErro(QStringLiteral("segunda")));
}

// The file stays open between entries; one removed or replaced by another
// program meanwhile still gets the next entries under its name.
TEST(Logger, ArquivoRemovidoOuSubstituidoRecebeAsProximasEntradas)
{
    PastaTeste pasta;
    RegistrarLogErro(QStringLiteral("primeira"));
    const QString caminho = TLoggerSingleton::ObterInstancia().LogFilePath();
    ASSERT_TRUE(QFile::remove(caminho));
    RegistrarLogErro(QStringLiteral("segunda"));
    QStringList linhas = LinhasDoLog();
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral("[ERROR] segunda")));

    ASSERT_TRUE(QFile::rename(caminho, caminho + QStringLiteral(".old")));
    {
        QFile novo(caminho);
        ASSERT_TRUE(novo.open(QIODevice::WriteOnly));
        novo.write("de outro programa\r\n");
    }
    RegistrarLogErro(QStringLiteral("terceira"));
    linhas = LinhasDoLog();
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0], QStringLiteral("de outro programa"));
    EXPECT_TRUE(linhas[1].endsWith(QStringLiteral("[ERROR] terceira")));
}

TEST(Padrao, PrefixoUmaVezEClasseExternaNaFrente)
{
    PastaTeste pasta;
    pasta.Escrever(QStringLiteral("Z7UZU.ini"), "[Log]\r\nLevel=WARN\r\n");
    TMovimentacaoTeste mov;
    TEntradaTeste entrada;
    QString texto;
    try {
        try {
            try {
                mov.GerarErroFmt(QStringLiteral("Quantidade %1 inválida"), {5});
            } catch (const EErro& e) {
                mov.GerarErro(e);  // a second handler of the same class
            }
        } catch (const EErro& e) {
            entrada.GerarErro(e);
        }
    } catch (const EErro& e) {
        texto = e.Mensagem();
    }
    EXPECT_EQ(texto, QStringLiteral("[TEntrada] [TMovimentacao] Quantidade 5 inválida"));

    entrada.RegistrarInfoFmt(QStringLiteral("info %1"), {1});
    RegistrarLogDebug(QStringLiteral("debug"));
    const QStringList linhas = LinhasDoLog();
    ASSERT_EQ(linhas.size(), 3) << "as entradas de erro ficam, info e debug não";
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral("[ERROR] [TMovimentacao] Quantidade 5 inválida")));
    EXPECT_TRUE(linhas[2].endsWith(QStringLiteral("[ERROR] [TEntrada] [TMovimentacao] Quantidade 5 inválida")));
}

TEST(Padrao, FormatacaoNaoReinterpretaValores)
{
    EXPECT_EQ(FormatarMensagem(QStringLiteral("%1 e %2"), {QStringLiteral("%2"), 7}), QStringLiteral("%2 e 7"));
}

// The log has one line ending, CRLF: the operator's messages break their
// sentences with CR, the servers' errors with LF, texts read from files with
// CRLF. Read back through the README's own line (iconv from cp1252, CRs
// removed; the pager left out), each sentence stands on its own line.
TEST(Logger, MensagemDeVariasLinhasLidaPelaLinhaDoReadme)
{
    QFile readme(QStringLiteral(WMS_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch linhaDoReadme =
        QRegularExpression(QStringLiteral("`(iconv -f cp1252 [^`]*Log/LogYYYYMMDD\\.txt[^`]*)`"))
            .match(QString::fromUtf8(readme.readAll()));
    ASSERT_TRUE(linhaDoReadme.hasMatch()) << "o README não diz como ler Log/LogYYYYMMDD.txt";
    QString comando = linhaDoReadme.captured(1);
    comando.replace(QRegularExpression(QStringLiteral("\\|\\s*less\\s*$")), QStringLiteral("| cat"));

    PastaTeste pasta;
    RelogioFixo relogio(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    RegistrarLogErro(QStringLiteral("[TEntrada] Produtos com Divergência!\rConfira todos os produtos"));
    RegistrarLogErro(QStringLiteral("ERRO:  relação \"tbx\" não existe\nLINE 1: SELECT\n\n"));
    RegistrarLogErro(QStringLiteral("linha 1\r\nlinha 2\n\rlinha 4"));
    TLoggerSingleton::ObterInstancia().RegistrarLogs(
        QList<std::pair<QString, TLogLevel>>{{QStringLiteral("agrupada\rsegunda"), llError}});

    QProcess leitura;
    leitura.setWorkingDirectory(pasta.Caminho());
    comando.replace(QStringLiteral("Log/LogYYYYMMDD.txt"), QStringLiteral("Log/Log20261212.txt"));
    leitura.start(QStringLiteral("sh"), {QStringLiteral("-c"), comando});
    ASSERT_TRUE(leitura.waitForFinished(10000));
    ASSERT_EQ(leitura.exitCode(), 0) << comando.toStdString() << "\n" << leitura.readAllStandardError().toStdString();
    QStringList linhas = QString::fromUtf8(leitura.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (QString& l : linhas)
        l.remove(QRegularExpression(QStringLiteral("^\\[[^]]*\\] \\[ERROR\\] ")));
    EXPECT_EQ(linhas.join(QLatin1Char('|')).toStdString(), QStringList({QStringLiteral("[TEntrada] Produtos com Divergência!"),
                                   QStringLiteral("Confira todos os produtos"),
                                   QStringLiteral("ERRO:  relação \"tbx\" não existe"), QStringLiteral("LINE 1: SELECT"),
                                   QString(), QString(), QStringLiteral("linha 1"), QStringLiteral("linha 2"), QString(),
                                   QStringLiteral("linha 4"), QStringLiteral("agrupada"), QStringLiteral("segunda"),
                                   QString()}).join(QLatin1Char('|')).toStdString());
    // Every line ending of the file is CRLF.
    QFile log(TLoggerSingleton::ObterInstancia().LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
}
