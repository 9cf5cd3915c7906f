#include "app/uContextoAplicacao.h"
#include "app/uFrmPadrao.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uTUsuario.h"
#include "reports/uExportacaoRelatorio.h"
#include "reports/uFrmRelBase.h"
#include "reports/uFrmRelatorioPlanilhaCega.h"
#include "reports/uGradeRelatorioEstoque.h"
#include "reports/uProjetoRelatorio.h"
#include "reports/uRelatorio.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QTest>

namespace {
const QDateTime kAgora(QDate(2026, 12, 5), QTime(9, 0, 0));

QStringList ColunaGrade(const QTableView* grade, const QString& titulo)
{
    const QAbstractItemModel* m = grade->model();
    int c = 0;
    while (c < m->columnCount() && m->headerData(c, Qt::Horizontal).toString() != titulo)
        ++c;
    QStringList valores;
    for (int l = 0; c < m->columnCount() && l < m->rowCount(); ++l)
        valores << m->index(l, c).data().toString();
    return valores;
}

// Clicks the tick cell of a grid row.
void Marcar(QTableView* grade, int linha)
{
    const QRect celula = grade->visualRect(grade->model()->index(linha, 0));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
}
}  // namespace

class PlanilhaCegaTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([] { return kAgora; });
        FUsuario = TUsuario::PegarUsuario(1);
        TContextoAplicacao::Instancia().Usuario = FUsuario.get();
        TFrmRelBase::DefinirVisualizacao([this](TFrmRelBase& f) {
            FPrevias << f.frxReport1();
            // The preview's own export, as the user would choose it there.
            FMensagens->Arquivos << QDir(Pasta()).filePath(QStringLiteral("planilha.pdf"));
            f.Exportar(TFormatoExportacao::PDF);
        });
        TProjetoRelatorio::DefinirImpressora([this](const TRelatorio& r) { FImpressos << r; });
        FJanela.reset(TfrmPadrao::Criar<TfrmRelatorioPlanilhaCega>());
        FJanela->show();
    }
    void TearDown() override
    {
        FJanela.reset();
        TFrmRelBase::DefinirVisualizacao(nullptr);
        TProjetoRelatorio::DefinirImpressora(nullptr);
        TContextoAplicacao::Instancia().Usuario = nullptr;
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }
    // The open receipts that entered on 1 and 2 December: 5007 to 5010.
    void PesquisarDezembro()
    {
        FJanela->edtDataEntradaIni->setText(QStringLiteral("01/12/26"));
        FJanela->edtDataEntradaFim->setText(QStringLiteral("02/12/26"));
        FJanela->Pesquisar();
    }
    int StatusImpressao(int cdEntrada)
    {
        return Cnt()
            .Escalar(QStringLiteral("SELECT cdImpressaoStatus FROM tbEntrada WHERE cdEntrada = :pCdEntrada"),
                     {{QStringLiteral("pCdEntrada"), cdEntrada}})
            .toInt();
    }

    RoteiroMensagens FMensagens;
    std::unique_ptr<TUsuario> FUsuario;
    std::unique_ptr<TfrmRelatorioPlanilhaCega> FJanela;
    QList<TRelatorio> FPrevias, FImpressos;
};

TEST_P(PlanilhaCegaTeste, PesquisaAsAbertasDoPeriodoEMudarUmFiltroEsvaziaAGrade)
{
    TfrmRelatorioPlanilhaCega* f = FJanela.get();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Relatório Planilha Cega"));
    EXPECT_EQ(f->CodigoFuncao(), 21);
    EXPECT_EQ(f->edtDataEntradaIni->text(), QStringLiteral("05/12/26"));
    EXPECT_EQ(f->edtDataEntradaFim->text(), QStringLiteral("05/12/26"));
    EXPECT_EQ(f->cbbImpressao->itemText(0), QStringLiteral("Todos"));
    EXPECT_EQ(f->cbbImpressao->itemText(1), QStringLiteral("Impresso"));

    // Nothing entered today.
    f->Pesquisar();
    EXPECT_EQ(f->dbgEntradas->model()->rowCount(), 0);
    EXPECT_EQ(f->Atalhos(), QList<TAtalhos>{aPesquisar});

    PesquisarDezembro();
    EXPECT_EQ(ColunaGrade(f->dbgEntradas, "Código"), (QStringList{"5007", "5008", "5009", "5010"}));
    EXPECT_EQ(ColunaGrade(f->dbgEntradas, "Data").value(0), QStringLiteral("01/12/26"));
    EXPECT_EQ(ColunaGrade(f->dbgEntradas, "Impressão").value(0), QStringLiteral("Não Impresso"));
    EXPECT_EQ(f->Atalhos(), (QList<TAtalhos>{aPesquisar, aImprimir}));

    // A title click sorts; the tick column does not.
    QTest::mouseClick(f->dbgEntradas->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(f->dbgEntradas->horizontalHeader()->sectionViewportPosition(3) + 5, 5));
    EXPECT_EQ(ColunaGrade(f->dbgEntradas, "Nota Fiscal"),
              (QStringList{"000009877", "000009901", "000078044", "000123999"}));

    f->edtNotaFiscal->setText(QStringLiteral("9877"));
    EXPECT_EQ(f->dbgEntradas->model()->rowCount(), 0);
    EXPECT_EQ(f->Atalhos(), QList<TAtalhos>{aPesquisar});
    f->Pesquisar();
    EXPECT_EQ(ColunaGrade(f->dbgEntradas, "Código"), QStringList{"5007"});
}

TEST_P(PlanilhaCegaTeste, FiltrosDeDataStatusDeImpressaoEFornecedor)
{
    TfrmRelatorioPlanilhaCega* f = FJanela.get();
    Cnt().Executar(QStringLiteral("UPDATE tbEntrada SET cdImpressaoStatus = 2 WHERE cdEntrada = 5003"));

    // Both dates cleared: open receipts of any date, of every print status.
    f->edtDataEntradaIni->clear();
    f->edtDataEntradaFim->clear();
    f->Pesquisar();
    EXPECT_EQ(f->dbgEntradas->model()->rowCount(), 12);

    f->cbbImpressao->setCurrentText(QStringLiteral("Impresso"));
    f->Pesquisar();
    EXPECT_EQ(ColunaGrade(f->dbgEntradas, "Código"), QStringList{"5003"});

    // A supplier code typed and searched without leaving the field.
    f->cbbImpressao->setCurrentIndex(0);
    f->edtCodigoFornecedor->setText(QStringLiteral("4"));
    f->Pesquisar();
    EXPECT_EQ(f->edtFornecedor->text(), QStringLiteral("HIGIENE TOTAL INDÚSTRIA E COMÉRCIO"));
    ASSERT_NE(f->Fornecedor(), nullptr);
    EXPECT_EQ(ColunaGrade(f->dbgEntradas, "Código"), (QStringList{"5002", "5009"}));

    // One date without the other: the receipt search's refusal.
    f->edtDataEntradaIni->setText(QStringLiteral("01/12/26"));
    EXPECT_THROW(f->Pesquisar(), EErro);

    // A code that is not a number is cleared and refused.
    f->edtCodigoFornecedor->setText(QStringLiteral("4x"));
    try {
        f->CarregarFornecedor(f->edtCodigoFornecedor->text());
        FAIL() << "supplier code not a number";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("[TfrmRelatorioPlanilhaCega] Código inválido!"));
    }
    EXPECT_TRUE(f->edtCodigoFornecedor->text().isEmpty());
    EXPECT_EQ(f->Fornecedor(), nullptr);
}

TEST_P(PlanilhaCegaTeste, UmaEntradaMarcadaVaiParaAPreviaEFicaImpressa)
{
    TfrmRelatorioPlanilhaCega* f = FJanela.get();
    // 5012: a product without picking address, one with an older barcode, one with two lots.
    f->edtCodigoEntrada->setText(QStringLiteral("5012"));
    f->edtDataEntradaIni->clear();
    f->edtDataEntradaFim->clear();
    f->Pesquisar();
    ASSERT_EQ(f->dbgEntradas->model()->rowCount(), 1);

    // Nothing ticked: nothing printed.
    f->Imprimir();
    EXPECT_TRUE(FPrevias.isEmpty());

    // A click on the tick cell ticks, the space bar unticks, a click again ticks.
    Marcar(f->dbgEntradas, 0);
    EXPECT_EQ(f->cdsEntradas->Valor(0, f->cdsEntradas->FieldIndex("Ativo")).toInt(), 1);
    f->dbgEntradas->setFocus();
    QTest::keyClick(f->dbgEntradas, Qt::Key_Space);
    EXPECT_EQ(f->cdsEntradas->Valor(0, f->cdsEntradas->FieldIndex("Ativo")).toInt(), 0);
    Marcar(f->dbgEntradas, 0);

    f->Imprimir();
    ASSERT_EQ(FPrevias.size(), 1);
    EXPECT_TRUE(FImpressos.isEmpty());
    EXPECT_TRUE(FMensagens->Textos().isEmpty());
    EXPECT_EQ(StatusImpressao(5012), 2);
    // The grid keeps the former status until the next search.
    EXPECT_EQ(ColunaGrade(f->dbgEntradas, "Impressão"), QStringList{"Não Impresso"});

    const TRelatorio& r = FPrevias[0];
    EXPECT_TRUE(r.Titulo.startsWith(QStringLiteral("Planilha Cega - Entrada 5012 de 04/12/26 - NF 000123800")));
    EXPECT_EQ(r.Cabecalho.Modulo, QStringLiteral("Entrada"));
    EXPECT_EQ(r.Cabecalho.Usuario, QStringLiteral("1 - Administrador"));
    // Products by name, one blank line per invoice lot, no invoiced quantity.
    QStringList produtos;
    for (int l = 0; l < r.Dados.RecordCount(); ++l)
        produtos << r.Dados.Valor(l, "cdProduto").toString();
    EXPECT_EQ(produtos, (QStringList{"1006", "1002", "1002", "1008"}));
    EXPECT_EQ(r.Dados.Valor(0, "EAN").toString(), QStringLiteral("7891000000066\nFinais: 00066 / 00200"));
    EXPECT_TRUE(r.Dados.Valor(0, "Endereco").toString().isEmpty());
    EXPECT_TRUE(r.Dados.Valor(2, "Endereco").toString().contains(u'.'));
    EXPECT_FALSE(r.Html().contains(QStringLiteral("280430")));

    // The sheet is laid out on pages, and the preview's export wrote a PDF.
    EXPECT_FALSE(RelatorioParaImagens(r, 30).isEmpty());
    QFile pdf(QDir(Pasta()).filePath(QStringLiteral("planilha.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

TEST_P(PlanilhaCegaTeste, VariasEntradasVaoParaAImpressoraComUmAvisoNoFim)
{
    TfrmRelatorioPlanilhaCega* f = FJanela.get();
    PesquisarDezembro();
    // Ordered by another column: the sheets still go out in code order.
    f->cdsEntradas->SetIndexFieldNames(QStringLiteral("nrNotaFiscal DESC"));
    f->chkTodos->click();
    f->Imprimir();

    EXPECT_TRUE(FPrevias.isEmpty());
    ASSERT_EQ(FImpressos.size(), 4);
    EXPECT_TRUE(FImpressos[0].Titulo.startsWith(QStringLiteral("Planilha Cega - Entrada 5007 ")));
    EXPECT_TRUE(FImpressos[3].Titulo.startsWith(QStringLiteral("Planilha Cega - Entrada 5010 ")));
    EXPECT_EQ(FMensagens->Textos(), QStringList{"Impressão realizada com sucesso!"});
    for (int cd : {5007, 5008, 5009, 5010})
        EXPECT_EQ(StatusImpressao(cd), 2) << cd;
    EXPECT_EQ(StatusImpressao(5001), 1);

    // "Todos" unticked again: nothing more is printed.
    f->chkTodos->click();
    f->Imprimir();
    EXPECT_EQ(FImpressos.size(), 4);
}

TEST_P(PlanilhaCegaTeste, SemImpressoraNadaSaiENadaFicaImpresso)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a estação tem impressora: a folha sairia nela";
    TProjetoRelatorio::DefinirImpressora(nullptr);
    TfrmRelatorioPlanilhaCega* f = FJanela.get();
    PesquisarDezembro();
    f->chkTodos->click();
    QString erro;
    try {
        f->Imprimir();
    } catch (const EErro& e) {
        erro = e.Mensagem();
    }
    EXPECT_TRUE(erro.contains(QStringLiteral("Nenhuma impressora disponível na estação!"))) << erro.toStdString();
    EXPECT_FALSE(FMensagens->Textos().contains(QStringLiteral("Impressão realizada com sucesso!")));
    for (int cd : {5007, 5008, 5009, 5010})
        EXPECT_EQ(StatusImpressao(cd), 1) << cd;
}

INSTANCIAR_NOS_MOTORES(PlanilhaCegaTeste);
