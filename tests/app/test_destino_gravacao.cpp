#include "core/uDataPacket.h"
#include "core/uDestinoGravacao.h"
#include "core/uErro.h"
#include "core/uExportarExcel.h"
#include "core/uIniFile.h"
#include "core/uLoggerSingleton.h"
#include "reports/labels/uTEtiquetaControlados.h"
#include "reports/labels/uTImpressora.h"
#include "reports/uExportacaoRelatorio.h"
#include "reports/uRelatorio.h"
#include "tests/support/uBancoTeste.h"
#include "uRelatorioTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <functional>

namespace {
class EtiquetaSimples : public TEtiqueta {
public:
    EtiquetaSimples() : TEtiqueta(QStringLiteral("EtiquetaSimples")) {}

protected:
    QStringList ComandosDataMax() const override { return {QStringLiteral("L")}; }
    QStringList ComandosZebraEPL2() const override { return {QStringLiteral("N")}; }
    QStringList ComandosZebraZPL2() const override { return {QStringLiteral("^XA^XZ")}; }
};

TRelatorio UmRelatorio()
{
    return RelatorioDeUmaLinha(QStringLiteral("Gravação"), QStringLiteral("Codigo"), QStringLiteral("Código"),
                               TFieldType::ftInteger, 1);
}

// What identifies a file's content and the file itself (a replacement made
// by renaming another file over it changes the inode), read by another
// process: a handle of this one on the database, once closed, would drop the
// locks the test is watching.
QString Impressao(const QString& caminho)
{
    QProcess leitor;
    leitor.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("stat -L -c %i \"$1\" && md5sum < \"$1\""),
                                        QStringLiteral("sh"), caminho});
    leitor.waitForFinished();
    return QString::fromUtf8(leitor.readAllStandardOutput()).simplified();
}
}  // namespace

// Every path the station writes to, each given the station's own database,
// its write-ahead log and shared memory, and another system's SQLite file:
// nothing is written, the station keeps its locks, and an ordinary file in
// the same place is written as before.
class DestinoGravacaoTeste : public BancoTeste {};

TEST_P(DestinoGravacaoTeste, NenhumaGravacaoSobrescreveUmBancoDeDados)
{
    const QString db = Configuracao().DataSource;
    const QStringList doBanco{db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm")};
    for (const QString& a : doBanco)
        ASSERT_TRUE(QFile::exists(a)) << a.toStdString();
    const QString outro = Pasta() + QStringLiteral("/outro-sistema.sqlite");
    {
        QFile f(outro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
    }
    // Reached by another name, it is still the database.
    const QString atalho = Pasta() + QStringLiteral("/atalho.db");
    ASSERT_TRUE(QFile::link(db, atalho));
    const std::set<std::string> travas = TravasPosix(doBanco);
    ASSERT_FALSE(travas.empty());

    const QString log = TLoggerSingleton::ObterInstancia().LogFilePath();
    const struct {
        const char* Nome;
        std::function<void(const QString&)> Gravar;
        bool Avisa;  // a refusal the operator reads; else the write is silently left out
    } gravacoes[] = {
        {"porta da impressora",
         [](const QString& c) {
             TImpressora impressora(imZebraZPL2, c);
             impressora.DefinirEspera([](int) {});
             impressora.Imprimir(EtiquetaSimples());
         },
         true},
        {"porta das etiquetas de controlados",
         [](const QString& c) {
             if (!TImpressaoControlados::PortaPronta(c))
                 throw EErro(QStringLiteral("porta não pronta: Banco de Dados"));
             QFile f(c);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("etiqueta");
         },
         true},
        {"exportação de relatório", [](const QString& c) { ExportarRelatorio(UmRelatorio(), TFormatoExportacao::CSV, c); },
         true},
        {"planilha da grade",
         [](const QString& c) { ExportarExcelArquivo(UmRelatorio().Dados, c, QStringLiteral("Planilha")); }, true},
        {"relatório impresso em arquivo",
         [](const QString& c) {
             QPrinter impressora;
             impressora.setOutputFormat(QPrinter::PdfFormat);
             impressora.setOutputFileName(c);
             ImprimirRelatorio(UmRelatorio(), &impressora);
         },
         true},
        {"arquivo da estação",
         [](const QString& c) {
             TIniFile ini(c);
             ini.WriteString(QStringLiteral("ESTACAO"), QStringLiteral("Porta"), QStringLiteral("LPT1"));
             ini.UpdateFile();
         },
         true},
        {"comando deixado para estudo",
         [](const QString& c) {
             const QString atual = QDir::currentPath();
             QDir::setCurrent(QFileInfo(c).absolutePath());
             TDestinoGravacao::GravarSuporte(QFileInfo(c).fileName(), QStringLiteral("SELECT 1"));
             QDir::setCurrent(atual);
         },
         false},
        {"log",
         [&log](const QString& c) {
             QFile::remove(log);
             ASSERT_TRUE(QFile::link(c, log));
             TLoggerSingleton::ObterInstancia().RegistrarLog(QStringLiteral("entrada do log"), llError);
             QFile::remove(log);
         },
         false},
    };
    const QStringList bancos{db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm"), outro, atalho};
    for (const auto& g : gravacoes) {
        SCOPED_TRACE(g.Nome);
        for (const QString& alvo : bancos) {
            SCOPED_TRACE(alvo.toStdString());
            const QString antes = Impressao(alvo);
            QString recusa;
            try {
                g.Gravar(alvo);
            } catch (const EErro& e) {
                recusa = e.Mensagem();
            }
            EXPECT_EQ(Impressao(alvo), antes);
            EXPECT_EQ(TravasPosix(doBanco), travas);
            if (g.Avisa)
                EXPECT_TRUE(recusa.contains(QStringLiteral("Banco de Dados"))) << recusa.toStdString();
            else
                EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
        }
        // An ordinary file in the same folder (an older label, an older
        // export) is written as always.
        const QString comum = Pasta() + QStringLiteral("/comum.txt");
        {
            QFile f(comum);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("conteúdo anterior");
        }
        const QString antes = Impressao(comum);
        EXPECT_NO_THROW(g.Gravar(comum));
        EXPECT_NE(Impressao(comum), antes);
    }
    // Still holding its locks, the station's writes go on.
    Cnt().Executar(QStringLiteral("UPDATE tbFornecedor SET nmFornecedor = 'Depois' WHERE cdFornecedor = 1"));
    EXPECT_EQ(TravasPosix(doBanco), travas);
}

INSTANTIATE_TEST_SUITE_P(SQLite, DestinoGravacaoTeste, ::testing::Values(TMotor::SQLite), NomeMotor);
