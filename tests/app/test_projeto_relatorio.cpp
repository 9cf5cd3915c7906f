// The report project run by name from a module window: the parameters of the
// run, the preview, the printer and the PDF branch, and the project closed
// after every run.
#include "app/uContextoAplicacao.h"
#include "app/uFrmPadrao.h"
#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTUsuario.h"
#include "reports/uFrmRelBase.h"
#include "reports/uFrmRelatorioEnderecamentoPicking.h"
#include "reports/uProjetoRelatorio.h"
#include "reports/uRelatorio.h"
#include "uMensagensRoteiro.h"
#include "uOperadorTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {
// The text of a PDF as a reader extracts it.
QString TextoPdf(const QString& arquivo)
{
    // Runs pdftotext with -layout, writing the text to standard output ("-").
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // A run not finished within 60 seconds gives an empty string, and the contains checks below
    // then fail and print it.
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

class ProjetoRelatorioTeste : public OperadorTeste {
protected:
    void SetUp() override
    {
        OperadorTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // These hooks replace the preview window and the printer. Each preview stores the report
        // and its window title, and each print stores the report, so the tests can count where a
        // run went.
        TFrmRelBase::DefinirVisualizacao([this](TFrmRelBase& f) {
            FPrevias << f.frxReport1();
            FLegendas << f.windowTitle();
        });
        TProjetoRelatorio::DefinirImpressora([this](const TRelatorio& r) { FImpressos << r; });
        FJanela.reset(TfrmPadrao::Criar<TfrmRelatorioEnderecamentoPicking>());
        FJanela->show();
        // Pesquisar fills the form's data before any report run reads it.
        FJanela->Pesquisar();
    }
    void TearDown() override
    {
        FJanela.reset();
        // Both hooks capture this fixture, so they are removed before another test could call
        // them.
        TFrmRelBase::DefinirVisualizacao(nullptr);
        TProjetoRelatorio::DefinirImpressora(nullptr);
        OperadorTeste::TearDown();
    }
    // Binds the form's dataset as the project's dscEnderecamento connection. Runs by name need
    // this binding, and EsperarFechado shows that it is gone after each run.
    void Preencher()
    {
        TProjetoRelatorio::Instancia().DefinirConexao(QStringLiteral("dscEnderecamento"),
                                                      FJanela->dscEnderecamento());
    }
    // The project keeps nothing of a run once it ended.
    void EsperarFechado()
    {
        // A closed project returns an empty Modulo parameter and throws EErro when asked for the
        // connection.
        const TProjetoRelatorio& p = TProjetoRelatorio::Instancia();
        EXPECT_TRUE(p.Parametro(QStringLiteral("Modulo")).isEmpty());
        EXPECT_THROW(p.Conexao(QStringLiteral("dscEnderecamento")), EErro);
    }

    RoteiroMensagens FMensagens;
    std::unique_ptr<TfrmRelatorioEnderecamentoPicking> FJanela;
    QList<TRelatorio> FPrevias, FImpressos;
    QStringList FLegendas;
};

TEST_P(ProjetoRelatorioTeste, PrintOfTheFormRunsTheProjectReportWithItsParameters)
{
    // No Preencher call precedes Imprimir, yet the preview gets 11 rows, so this path fills the
    // connection itself.
    FJanela->Imprimir();
    ASSERT_EQ(FPrevias.size(), 1);
    EXPECT_TRUE(FImpressos.isEmpty());
    const TRelatorio& r = FPrevias[0];
    EXPECT_EQ(r.Cabecalho.Modulo, QStringLiteral("Entrada"));
    EXPECT_EQ(r.Cabecalho.Versao, VersaoArquivo());
    EXPECT_EQ(r.Cabecalho.Usuario, QStringLiteral("3 - ") + FUsuario->Nome());
    EXPECT_EQ(r.Titulo, QStringLiteral("Ocupação de Endereços de Picking"));
    EXPECT_EQ(r.Dados.RecordCount(), 11);
    EXPECT_EQ(FLegendas, QStringList{FJanela->windowTitle()});
    EsperarFechado();
}

TEST_P(ProjetoRelatorioTeste, DestinationPicksPreviewOrPrinter)
{
    // Per the table, destination 1 opens the preview while 0 and 2 go to the printer.
    const struct {
        int Destino;
        int Previas, Impressos;
    } casos[] = {{1, 1, 0}, {0, 0, 1}, {2, 0, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Destino);
        FPrevias.clear();
        FImpressos.clear();
        Preencher();
        FJanela->ExecutarRelatorio(QStringLiteral("Enderecamento"), c.Destino, QString(), false);
        EXPECT_EQ(FPrevias.size(), c.Previas);
        EXPECT_EQ(FImpressos.size(), c.Impressos);
        EsperarFechado();
    }
}

TEST_P(ProjetoRelatorioTeste, PdfBranchWritesTheNamedFileWithoutAnyDialog)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) ausente";
    const QString arquivo = QDir(Pasta()).filePath(QStringLiteral("enderecamento.pdf"));
    Preencher();
    // With destination 1, a file name and true, the run writes the PDF: neither hook fires and no
    // message box appears.
    FJanela->ExecutarRelatorio(QStringLiteral("Enderecamento"), 1, arquivo, true);
    EXPECT_TRUE(FPrevias.isEmpty());
    EXPECT_TRUE(FImpressos.isEmpty());
    EXPECT_TRUE(FMensagens->Caixas.isEmpty());
    // The title, a data value and the user line found in the extracted text show that the file
    // holds this run's report.
    const QString texto = TextoPdf(arquivo);
    EXPECT_TRUE(texto.contains(QStringLiteral("Ocupação de Endereços de Picking"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("A.01.01.01")));
    EXPECT_TRUE(texto.contains(QStringLiteral("3 - ") + FUsuario->Nome()));
    EsperarFechado();
}

TEST_P(ProjetoRelatorioTeste, UnknownReportOrMissingDataIsRefusedAndTheProjectStillCloses)
{
    try {
        FJanela->ExecutarRelatorio(QStringLiteral("Inexistente"), 1, QString(), false);
        // Reached only when no exception came.
        ADD_FAILURE() << "sem erro";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Relatório não encontrado: Inexistente"));
    }
    EsperarFechado();
    // A report whose form did not fill its connection.
    EXPECT_THROW(FJanela->ExecutarRelatorio(QStringLiteral("PlanilhaCega"), 1, QString(), false), EErro);
    // The refusal comes before any preview opens.
    EXPECT_TRUE(FPrevias.isEmpty());
    EsperarFechado();
}

// Instantiates the parameterised suite so each TEST_P above runs for the values the macro
// supplies.
INSTANCIAR_NOS_MOTORES(ProjetoRelatorioTeste);
