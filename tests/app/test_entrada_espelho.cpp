/*
 * Tests the receipt mirror and receipt detail views against the demo data, through a fixture
 * template that opens the view form, captures what printing would show and drives search and
 * export. Each test fills the code, date and invoice filters, calls Pesquisar, then reads grid
 * cells by header title through the helpers in the anonymous namespace, checking values, colours,
 * the record label and the offered shortcuts. The print hook is installed in SetUp and cleared in
 * TearDown, so FJanelaImpressa and FRelatorio hold the last report handed to it. The detail tests
 * also check the report's data packet, its PDF text positions and pixels, and its CSV and
 * spreadsheet exports.
 */
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "reports/uExportacaoRelatorio.h"
#include "reports/uFrmEntradaDetalhe.h"
#include "reports/uFrmEntradaEspelho.h"
#include "reports/uFrmRelBase.h"
#include "reports/uGradeRelatorioEstoque.h"
#include "reports/uRelatorio.h"
#include "tests/support/uBancoTeste.h"
#include "core/uCp1252.h"
#include "uLeitorArquivos.h"
#include "uLeitorPdf.h"
#include "uMensagensRoteiro.h"

#include <QImage>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

// The demo's closed receipts: 5013 (16/11/2026), 5014 (18/11) and 5015
// (20/11). Product 1006 ("Creme Dental Menta 90g") has no picking address.
namespace {
// Returns the model's horizontal header texts in column order; every helper below finds a column
// by one of these texts, so a renamed header changes what they read.
QStringList Titulos(const QTableView* grade)
{
    QStringList t;
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        t << grade->model()->headerData(c, Qt::Horizontal).toString();
    return t;
}

QModelIndex Celula(const QTableView* grade, int linha, const QString& titulo)
{
    // The row is used as given and the column is the position of the title among the headers.
    return grade->model()->index(linha, int(Titulos(grade).indexOf(titulo)));
}

QStringList Coluna(const QTableView* grade, const QString& titulo)
{
    QStringList valores;
    // Walks every model row top to bottom, so for receipt 5013 Coluna(g, "Lote") yields the four
    // lot names in grid order.
    for (int l = 0; l < grade->model()->rowCount(); ++l)
        valores << Celula(grade, l, titulo).data().toString();
    return valores;
}

QColor Cor(const QTableView* grade, int linha, const QString& titulo, int papel)
{
    // A role with no value converts to an invalid QColor, which compares unequal to any real
    // colour, so a missing colour fails the comparison.
    return Celula(grade, linha, titulo).data(papel).value<QColor>();
}
}  // namespace

// Fixture shared by both views: T is the form under test, and the members give access to its
// filter edits, grids and datasets.
template <typename T>
class VisaoEntradaTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // When the database fixture skipped or failed, no form is created and the test body's own
        // checks are left to gtest.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Replaces the report preview with a callback that records the preview window's title and
        // the report, so Imprimir can be checked without a window.
        TFrmRelBase::DefinirVisualizacao([this](TFrmRelBase& f) {
            FJanelaImpressa = f.windowTitle();
            FRelatorio = f.frxReport1();
        });
        F.reset(TfrmPadrao::Criar<T>());
        F->show();
    }
    void TearDown() override
    {
        // The form is destroyed first, then the hook is removed and the database fixture torn
        // down, so nothing the form uses goes away before it.
        F.reset();
        TFrmRelBase::DefinirVisualizacao(nullptr);
        BancoTeste::TearDown();
    }
    // Every argument is written, empty by default, so each call replaces all earlier filters
    // instead of adding to them; an EErro from Pesquisar reaches the caller.
    void Pesquisar(const QString& codigo, const QString& inicial = {}, const QString& fim = {},
                   const QString& nota = {})
    {
        F->edtCodigoEntrada->setText(codigo);
        F->EdtDataInicial->setText(inicial);
        F->EdtDataFinal->setText(fim);
        F->edtNotaFiscal->setText(nota);
        F->Pesquisar();
    }
    QString Exportar()
    {
        // The path, in the test folder, is queued in the message script's file list before
        // Exportar runs, and returned so the test can check the file exists.
        const QString arquivo = QDir(Pasta()).filePath(QStringLiteral("visao.xls"));
        FMensagens->Arquivos << arquivo;
        F->Exportar();
        return arquivo;
    }

    RoteiroMensagens FMensagens;
    std::unique_ptr<T> F;
    // Set by the print hook: the preview title and the report.
    QString FJanelaImpressa;
    TRelatorio FRelatorio;
};

// ---- Receipt mirror ------------------------------------------------------------------

class EntradaEspelhoTeste : public VisaoEntradaTeste<TFrmEntradaEspelho> {};

TEST_P(EntradaEspelhoTeste, NotaContraContagemComCoresEFiltros)
{
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Espelho da Entrada"));
    EXPECT_EQ(F->Atalhos(), QList<TAtalhos>{aPesquisar});

    // Receipt 5013 gives four lot rows, two of them the same lot CD2605 of product 1006.
    Pesquisar(QStringLiteral("5013"));
    QTableView* g = F->DbgEspelho;
    EXPECT_EQ(Titulos(g), (QStringList{"Cd.Produto", "Produto", "Lote", "Fabricação", "Vencimento", "Usuário",
                                       "Qt.Entrada", "Qt.Fiscal", "Autorizado por"}));
    EXPECT_EQ(Coluna(g, "Lote"), (QStringList{"CD2605", "CD2605", "SN2609A", "SN2610B"}));
    // A counted lot that was not on the invoice has no invoiced quantity.
    EXPECT_EQ(Coluna(g, "Qt.Fiscal"), (QStringList{"36", "36", "48", ""}));
    // The label shows the number of rows loaded.
    EXPECT_EQ(F->LblRegistro->text(), QStringLiteral("4"));
    // Export is offered only once rows are loaded.
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aPesquisar, aExportar}));

    // A product without picking address in red; rows alternate light blues.
    EXPECT_EQ(Cor(g, 0, "Produto", Qt::ForegroundRole), QColor(Qt::red));
    // Row 2 is another product, in black, so red marks only the product without an address.
    EXPECT_EQ(Cor(g, 2, "Produto", Qt::ForegroundRole), QColor(Qt::black));
    EXPECT_EQ(Cor(g, 0, "Lote", Qt::ForegroundRole), QColor(Qt::black));
    // Rows 0 and 1 get different light blues, so the background alternates from row to row.
    EXPECT_EQ(Cor(g, 0, "Lote", Qt::BackgroundRole), QColor(0xE8, 0xE8, 0xFF));
    EXPECT_EQ(Cor(g, 1, "Lote", Qt::BackgroundRole), QColor(0xCA, 0xCA, 0xFF));
    EXPECT_TRUE(Celula(g, 0, "Lote").data(Qt::FontRole).value<QFont>().bold());

    // A code with letters is refused, its text selected; it never searches
    // as if no code had been typed.
    try {
        Pesquisar(QStringLiteral("50x13"));
        ADD_FAILURE() << "aceitou 50x13";
    } catch (const EErro& e) {
        EXPECT_TRUE(e.Mensagem().endsWith(QStringLiteral("Código da Entrada inválido!"))) << e.Mensagem().toStdString();
    }
    // After the refusal the wrong text is left selected in the code field.
    EXPECT_EQ(F->edtCodigoEntrada->selectedText(), QStringLiteral("50x13"));
    // A date typed with letters is no empty date: refused, not left out of the search.
    try {
        Pesquisar(QString(), QStringLiteral("LOTE"));
        ADD_FAILURE() << "aceitou LOTE";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Dt.Inicial inválida!"));
    }
    EXPECT_EQ(F->EdtDataInicial->selectedText(), QStringLiteral("LOTE"));
    // An empty code lists every closed receipt, more rows than the four of 5013.
    Pesquisar(QString());
    EXPECT_GT(F->CdsEntradaEspelho->RecordCount(), 4);
    // 17/11 to 18/11 covers only 5014, which gives two rows.
    Pesquisar(QString(), QStringLiteral("17/11/2026"), QStringLiteral("18/11/2026"));
    EXPECT_EQ(F->LblRegistro->text(), QStringLiteral("2"));

    const QString arquivo = Exportar();
    EXPECT_TRUE(QFile::exists(arquivo));

    // Changing a filter closes the rows until the next search.
    F->edtNotaFiscal->setText(QStringLiteral("1"));
    // Typing in any filter closes the dataset, empties the grid, zeroes the label and withdraws
    // export.
    EXPECT_FALSE(F->CdsEntradaEspelho->Active());
    EXPECT_EQ(g->model()->rowCount(), 0);
    EXPECT_EQ(F->LblRegistro->text(), QStringLiteral("0"));
    EXPECT_EQ(F->Atalhos(), QList<TAtalhos>{aPesquisar});

    // 31/02 has the right format but is no real date, so it is refused like text.
    F->EdtDataInicial->setText(QStringLiteral("31/02/2026"));
    try {
        F->Pesquisar();
        ADD_FAILURE() << "data aceita";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Dt.Inicial inválida!"));
    }
}

INSTANCIAR_NOS_MOTORES(EntradaEspelhoTeste);

// ---- Receipt detail ------------------------------------------------------------------

class EntradaDetalheTeste : public VisaoEntradaTeste<TFrmEntradaDetalhe> {};

TEST_P(EntradaDetalheTeste, GradeDeLotesSegueAEntradaAtual)
{
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Detalhes da Entrada"));
    // No filter: one row per closed receipt, 5013, 5014 and 5015 in that order.
    Pesquisar(QString());
    EXPECT_EQ(Coluna(F->DbgEspelho, "Entrada"), (QStringList{"5013", "5014", "5015"}));
    // Row 2 is 5015, whose invoiced quantity is 16.
    EXPECT_EQ(Coluna(F->DbgEspelho, "Qtd.Fiscal").value(2), QStringLiteral("16"));
    EXPECT_EQ(Celula(F->DbgEspelho, 0, "Dt.Entrada").data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(F->LblRegistro->text(), QStringLiteral("3"));
    // Print is offered alongside export once rows exist.
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aPesquisar, aImprimir, aExportar}));

    // The first receipt's lots, then those of the receipt the cursor moves to.
    EXPECT_EQ(Coluna(F->DbgLotes, "Qtd.Entrada"), (QStringList{"24", "12", "30", "18"}));
    EXPECT_EQ(Cor(F->DbgLotes, 0, "Descrição", Qt::ForegroundRole), QColor(Qt::red));  // 1006 first by name
    // Moving the current row to 5015 moves the detail dataset to record 3 (RecNo counts from 1)
    // and reloads the lot grid for that receipt.
    F->DbgEspelho->setCurrentIndex(F->DbgEspelho->model()->index(2, 0));
    EXPECT_EQ(F->CdsEntradaDetalhe->RecNo(), 3);
    EXPECT_EQ(Coluna(F->DbgLotes, "Usuário CheckIn"),
              (QStringList{"Helena Duarte", "Helena Duarte", "Helena Duarte", "Helena Duarte"}));
    // Totals over 5015's four lot rows: one unit returned and two segregated; an empty cell adds 0
    // through toInt.
    int devolvidas = 0, segregadas = 0;
    for (const QString& q : Coluna(F->DbgLotes, "Qtd.Devol."))
        devolvidas += q.toInt();
    for (const QString& q : Coluna(F->DbgLotes, "Qtd.Segreg."))
        segregadas += q.toInt();
    EXPECT_EQ(devolvidas, 1);
    EXPECT_EQ(segregadas, 2);

    // No receipt: the lower grid stays closed.
    Pesquisar(QStringLiteral("5001"));
    // 5001 is not among the closed receipts, so the upper dataset is empty and the lot dataset is
    // never opened.
    EXPECT_TRUE(F->CdsEntradaDetalhe->IsEmpty());
    EXPECT_FALSE(F->CdsLotes->Active());
    EXPECT_EQ(F->Atalhos(), QList<TAtalhos>{aPesquisar});

    // A filter change closes both grids.
    Pesquisar(QStringLiteral("5015"));
    EXPECT_TRUE(F->CdsLotes->Active());
    // Editing a date filter closes the upper and lower datasets.
    F->EdtDataFinal->setText(QStringLiteral("20/11/2026"));
    EXPECT_FALSE(F->CdsEntradaDetalhe->Active());
    EXPECT_FALSE(F->CdsLotes->Active());
    EXPECT_EQ(F->LblRegistro->text(), QStringLiteral("0"));
}

TEST_P(EntradaDetalheTeste, ImprimeEntradasComSeusLotesEExporta)
{
    // From 18/11 onward only 5014 and 5015 qualify.
    Pesquisar(QString(), QStringLiteral("18/11/2026"));
    ASSERT_EQ(F->CdsEntradaDetalhe->RecordCount(), 2);  // 5014 and 5015
    F->Imprimir();
    // The hook recorded the title of the window the print would have opened.
    EXPECT_EQ(FJanelaImpressa, QStringLiteral("FrmQrpEntradaDetalhe"));
    EXPECT_EQ(FRelatorio.Titulo, QStringLiteral("Detalhe da(s) Entrada(s)"));
    const TDataPacket& d = FRelatorio.Dados;
    // 5014: its line, the caption and two counted lots; 5015: its line, the
    // caption and four movements.
    ASSERT_EQ(d.RecordCount(), 10);
    EXPECT_EQ(d.Valor(0, "Codigo").toInt(), 5014);
    EXPECT_EQ(d.Valor(1, "Codigo").toString(), QStringLiteral("Cód.Prod"));
    EXPECT_EQ(d.Valor(4, "Codigo").toInt(), 5015);
    EXPECT_EQ(d.Valor(4, "Fiscal").toInt(), 16);
    // The report is rendered to images at 30 pixels per inch.
    EXPECT_FALSE(RelatorioParaImagens(FRelatorio, 30).isEmpty());
    // A PDF file always begins with the bytes %PDF.
    EXPECT_TRUE(ConteudoPdf(FRelatorio).startsWith("%PDF"));
    // The print leaves the view as it was.
    EXPECT_EQ(F->CdsEntradaDetalhe->RecordCount(), 2);

    const QString arquivo = Exportar();
    EXPECT_TRUE(QFile::exists(arquivo));
}

// The printout mixes receipt, caption and lot lines; the data files hold one
// record per lot movement with its receipt's fields, under one header line,
// the quantities as numbers.
TEST_P(EntradaDetalheTeste, ArquivosComUmRegistroPorLoteComOsCamposDaEntrada)
{
    Pesquisar(QString(), QStringLiteral("18/11/2026"));
    F->Imprimir();
    const QStringList cabecalho{"Código", "Tipo", "Cód.Fornecedor", "Fornecedor", "Dt.Conf.", "Cód.Prod",
                                "Descrição", "Lote", "Entr.", "Devol.", "Segr.", "Usuário CheckIn"};
    // The CSV bytes are Windows-1252 and are decoded before being split into fields.
    const QList<QStringList> csv = LerCsv(Cp1252::Decodificar(ConteudoCsv(FRelatorio)));
    // Header plus one record per lot: two for 5014 and four for 5015; receipt and caption lines
    // are not written.
    ASSERT_EQ(csv.size(), 1 + 2 + 4);
    EXPECT_EQ(csv[0], cabecalho);
    QStringList entradas;
    int entrou = 0;
    for (int l = 1; l < csv.size(); ++l) {
        ASSERT_EQ(csv[l].size(), cabecalho.size());
        entradas << csv[l][0];
        // Column 3 is the supplier name, copied from the receipt into each lot record.
        EXPECT_FALSE(csv[l][3].isEmpty()) << "o fornecedor em cada registro";
        bool numero = false;
        // Column 8 is "Entr."; the ok flag catches a value that is not a whole number.
        entrou += csv[l][8].toInt(&numero);
        EXPECT_TRUE(numero) << csv[l][8].toStdString();
    }
    EXPECT_EQ(entradas, (QStringList{"5014", "5014", "5015", "5015", "5015", "5015"}));

    const QString arquivo = QDir(Pasta()).filePath(QStringLiteral("detalhe.xls"));
    ExportarRelatorio(FRelatorio, TFormatoExportacao::Planilha, arquivo);
    const QList<QList<TCelulaPlanilha>> planilha = LerPlanilhaTipada(arquivo);
    // The spreadsheet has the same header and one row per CSV record.
    ASSERT_EQ(planilha.size(), csv.size());
    QStringList titulos;
    for (const TCelulaPlanilha& c : planilha[0])
        titulos << c.Texto;
    EXPECT_EQ(titulos, cabecalho);
    int somado = 0;
    for (int l = 1; l < planilha.size(); ++l) {
        ASSERT_EQ(planilha[l].size(), cabecalho.size());
        // Column 0 (Código) is a number, column 4 (Dt.Conf.) a date, and columns 5, 8, 9 and 10
        // (Cód.Prod, Entr., Devol., Segr.) numbers.
        EXPECT_EQ(planilha[l][0].Tipo, QStringLiteral("Number"));
        EXPECT_EQ(planilha[l][0].Texto, csv[l][0]);
        EXPECT_EQ(planilha[l][4].Tipo, QStringLiteral("DateTime"));
        for (int c : {5, 8, 9, 10})
            EXPECT_EQ(planilha[l][c].Tipo, QStringLiteral("Number")) << cabecalho[c].toStdString();
        somado += planilha[l][8].Texto.toInt();
    }
    // The entered quantities add up to the same total in both files.
    EXPECT_EQ(somado, entrou);
}

TEST_P(EntradaDetalheTeste, ImpressoComLegendaDosLotesSublinhadaELotesAlternados)
{
    Pesquisar(QString(), QStringLiteral("18/11/2026"));
    F->Imprimir();
    const TDataPacket& d = FRelatorio.Dados;
    ASSERT_EQ(d.RecordCount(), 10);
    // Ten lines fit on one page.
    const QList<TPaginaPdf> pdf = LerPdf(ConteudoPdf(FRelatorio));
    ASSERT_EQ(pdf.size(), 1);
    const TPaginaPdf& p = pdf[0];

    // The first cell of every printed line, top to bottom, one per line of the data.
    const QList<TPalavraPdf> codigo = p.Achar(QStringLiteral("Código"));
    ASSERT_EQ(codigo.size(), 1);
    QList<TPalavraPdf> primeiras;
    for (const TPalavraPdf& w : p.Palavras)
        if (std::abs(w.Caixa.left() - codigo[0].Caixa.left()) < 1 && w.Caixa.top() > codigo[0].Caixa.bottom())
            primeiras << w;
    std::sort(primeiras.begin(), primeiras.end(),
              [](const auto& a, const auto& b) { return a.Caixa.top() < b.Caixa.top(); });
    // Sorted by top edge there is one first cell per data row, so row l of the data is the l-th
    // line on the page.
    ASSERT_EQ(primeiras.size(), 10);
    for (int l = 0; l < 10; ++l)
        EXPECT_EQ(primeiras[l].Texto, TRelatorio::TextoValor(d.Valor(l, "Codigo"))) << "linha " << l;

    // The page drawn at the PDF's resolution: a point of the PDF is 300/72 pixels.
    const QList<QImage> imagens = RelatorioParaImagens(FRelatorio, 300);
    ASSERT_EQ(imagens.size(), 1);
    const QImage& img = imagens[0];
    // PDF coordinates are points of 1/72 inch, so at 300 pixels per inch one point is 300/72 ≈
    // 4.17 pixels; a word 100 points down starts near pixel row 416.
    constexpr double k = 300.0 / 72;
    // 5014: its line, the captions, two lots; 5015: its line, the captions, four lots.
    for (const int l : {1, 5}) {
        const QRectF c = primeiras[l].Caixa;
        EXPECT_EQ(primeiras[l].Texto, QStringLiteral("Cód.Prod"));
        // The captions of the lots end with the user's.
        QList<TPalavraPdf> linha;
        // Words whose vertical centre is within two points of the caption's centre share its
        // printed line.
        for (const TPalavraPdf& w : p.Palavras)
            if (std::abs(w.Caixa.center().y() - c.center().y()) < 2)
                linha << w;
        std::sort(linha.begin(), linha.end(),
                  [](const auto& a, const auto& b) { return a.Caixa.left() < b.Caixa.left(); });
        ASSERT_GE(linha.size(), 2);
        EXPECT_EQ(linha[linha.size() - 2].Texto + u' ' + linha.last().Texto, QStringLiteral("Usuário CheckIn"));
        // A rule under them, across the page, above the first lot.
        bool regra = false;
        // Scans each pixel row between the caption's bottom and the next line's top; darker than
        // grey 160 at a quarter, half and three quarters of the width counts as a rule across the
        // page.
        for (int y = int(c.bottom() * k) + 1; y < int(primeiras[l + 1].Caixa.top() * k) && !regra; ++y)
            regra = qGray(img.pixel(img.width() / 4, y)) < 160 && qGray(img.pixel(img.width() / 2, y)) < 160
                    && qGray(img.pixel(img.width() * 3 / 4, y)) < 160;
        EXPECT_TRUE(regra) << "linha " << l;
    }
    // The lots of a receipt alternate between no background and light grey.
    const QList<std::pair<int, QColor>> lotes{{2, Qt::white}, {3, QColor(0xEB, 0xEB, 0xEB)}, {6, Qt::white},
                                              {7, QColor(0xEB, 0xEB, 0xEB)}, {8, Qt::white}, {9, QColor(0xEB, 0xEB, 0xEB)}};
    for (const auto& [l, esperado] : lotes) {
        const QRectF c = primeiras[l].Caixa;
        // Samples three pixels left of the first word, inside the row's background but clear of
        // the text; red and blue may differ by 4 from rendering.
        const QColor fundo = img.pixelColor(int(c.left() * k) - 3, int(c.center().y() * k));
        EXPECT_NEAR(fundo.red(), esperado.red(), 4) << "linha " << l;
        EXPECT_NEAR(fundo.blue(), esperado.blue(), 4) << "linha " << l;
    }
}

INSTANCIAR_NOS_MOTORES(EntradaDetalheTeste);
