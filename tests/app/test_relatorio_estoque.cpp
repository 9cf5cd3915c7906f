#include "app/uContextoAplicacao.h"
#include "app/uFrmPrincipal.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTProduto.h"
#include "reports/uExportacaoRelatorio.h"
#include "reports/uFrmQprEstoque.h"
#include "reports/uFrmRelatorioEnderecamentoPicking.h"
#include "reports/uFrmRelatorioEstoqueCrossDocking.h"
#include "reports/uFrmRelatorioEstoqueEspera.h"
#include "reports/uFrmRelatorioEstoqueSegregado.h"
#include "reports/uRelatorio.h"
#include "tests/support/uBancoTeste.h"
#include "uLeitorArquivos.h"
#include "uLeitorPdf.h"
#include "core/uCp1252.h"
#include "uMensagensRoteiro.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
const QDateTime kAgora(QDate(2026, 12, 5), QTime(9, 0, 0));

// What the print preview would have shown.
struct TImpressao {
    int Vezes = 0;
    QString Janela;
    TRelatorio Relatorio;
};

QStringList Titulos(const QTableView* grade)
{
    QStringList t;
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        t << grade->model()->headerData(c, Qt::Horizontal).toString();
    return t;
}

QStringList Coluna(const QTableView* grade, const QString& titulo)
{
    const int c = int(Titulos(grade).indexOf(titulo));
    QStringList valores;
    for (int l = 0; c >= 0 && l < grade->model()->rowCount(); ++l)
        valores << grade->model()->index(l, c).data().toString();
    return valores;
}

void ClicarTitulo(QTableView* grade, const QString& titulo)
{
    QHeaderView* h = grade->horizontalHeader();
    const int c = int(Titulos(grade).indexOf(titulo));
    ASSERT_GE(c, 0) << titulo.toStdString();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
}

void Selecionar(QComboBox* lista, const QString& texto)
{
    const int i = lista->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    lista->setCurrentIndex(i);
}
}  // namespace

class RelatorioEstoqueTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([] { return kAgora; });
        TFrmRelBase::DefinirVisualizacao([this](TFrmRelBase& f) {
            ++FImpressao.Vezes;
            FImpressao.Janela = f.windowTitle();
            FImpressao.Relatorio = f.frxReport1();
        });
    }
    void TearDown() override
    {
        FJanela.reset();
        TFrmRelBase::DefinirVisualizacao(nullptr);
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }
    template <typename T>
    T* Abrir()
    {
        auto* f = TfrmPadrao::Criar<T>();
        FJanela.reset(f);
        f->show();
        return f;
    }
    // Exports through the scripted save dialog; returns the file written.
    QString Exportar(TfrmPadrao* f)
    {
        const QString arquivo = QDir(Pasta()).filePath(QStringLiteral("estoque.xls"));
        FMensagens->Arquivos << arquivo;
        f->Exportar();
        return arquivo;
    }

    RoteiroMensagens FMensagens;
    TImpressao FImpressao;
    std::unique_ptr<TfrmPadrao> FJanela;
};

// ---- Waiting area and cross-docking -------------------------------------------------

TEST_P(RelatorioEstoqueTeste, EsperaListaOsLotesComPickingTempoNaEsperaESaldos)
{
    // A reservation of the waiting area, and a lot big enough for the thousands separator.
    Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueReserva (cdEstoqueTipo, cdLote, qtReservada, cdReservaMotivo) "
                                  "VALUES (1, 1, 5, 1)"),
                   {});
    Cnt().Executar(QStringLiteral("UPDATE tbEstoqueEspera SET qtLote = 1236 WHERE cdLote = 10"), {});

    auto* f = Abrir<TfrmRelatorioEstoqueEspera>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Relatório Estoque - Área de Espera"));
    EXPECT_EQ(f->Atalhos(), (QList<TAtalhos>{aPesquisar, aImprimir, aExportar}));
    f->Pesquisar();

    EXPECT_EQ(Titulos(f->dbgEstoque),
              (QStringList{"Código", "Produto", "Lote", "Picking", "Vencimento", "Qtd. Espera", "Reserva", "Saldo",
                           "Dt.Entrada", "Tempo na Espera", "Emb.", "Alt.", "larg", "Compr", "Vol.", "Peso"}));
    EXPECT_EQ(Coluna(f->dbgEstoque, "Lote"), (QStringList{"CD2605", "SN2609A", "SN2610B"}));
    EXPECT_EQ(Coluna(f->dbgEstoque, "Picking"), (QStringList{"", "A.01.01.01", "A.01.01.01"}));
    EXPECT_EQ(Coluna(f->dbgEstoque, "Qtd. Espera"), (QStringList{"1.236", "30", "18"}));
    EXPECT_EQ(Coluna(f->dbgEstoque, "Saldo"), (QStringList{"1.236", "25", "18"}));
    EXPECT_EQ(Coluna(f->dbgEstoque, "Vencimento"), (QStringList{"02/05/28", "10/09/28", "05/10/28"}));
    // From 16/11/2026 15:42:10 to 05/12/2026 09:00:00.
    EXPECT_EQ(Coluna(f->dbgEstoque, "Tempo na Espera").value(0), QStringLiteral("18d 17:17:50h"));
    const int tempo = int(Titulos(f->dbgEstoque).indexOf(QStringLiteral("Tempo na Espera")));
    EXPECT_EQ(f->dbgEstoque->model()->index(0, tempo).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              int(Qt::AlignRight));
    EXPECT_EQ(f->lblEstoqueTotal->text(), QStringLiteral("Estoque Total: 1.284"));
    EXPECT_EQ(f->lblEstoqueReservado->text(), QStringLiteral("Estoque Reservado: 5"));
    EXPECT_EQ(f->lblSaldoTotal->text(), QStringLiteral("Saldo Total: 1.279"));
    EXPECT_EQ(f->Atalhos(), (QList<TAtalhos>{aPesquisar, aImprimir, aExportar}));
    EXPECT_EQ(TfrmPadrao::AguardeAtual(), nullptr);

    // A title click orders the rows by that column.
    ClicarTitulo(f->dbgEstoque, QStringLiteral("Qtd. Espera"));
    EXPECT_EQ(Coluna(f->dbgEstoque, "Qtd. Espera"), (QStringList{"18", "30", "1.236"}));
}

TEST_P(RelatorioEstoqueTeste, FiltrosDeProdutoEDeLote)
{
    struct Caso {
        const char* codigo;
        const char* lote;
        QStringList lotes;
        const char* codigoMostrado;
        const char* produto;
    };
    const QList<Caso> casos{
        {"", "", {"CD2605", "SN2609A", "SN2610B"}, "", ""},
        {"1001", "", {"SN2609A", "SN2610B"}, "1001", "Sabonete Neutro 90g"},
        // A barcode selects its product and shows the product's code.
        {"7891000000011", "", {"SN2609A", "SN2610B"}, "1001", "Sabonete Neutro 90g"},
        // Any lot number that holds the text.
        {"", "2610", {"SN2610B"}, "", ""},
        {"1006", "SN", {}, "1006", "Creme Dental Menta 90g"},
    };
    auto* f = Abrir<TfrmRelatorioEstoqueEspera>();
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + "/" + c.lote);
        f->edtCodigo->setText(QString::fromLatin1(c.codigo));
        f->edtLote->setText(QString::fromLatin1(c.lote));
        f->Pesquisar();
        EXPECT_EQ(Coluna(f->dbgEstoque, "Lote"), c.lotes);
        EXPECT_EQ(f->edtCodigo->text(), QString::fromLatin1(c.codigoMostrado));
        EXPECT_EQ(f->edtProduto->text(), QString::fromUtf8(c.produto));
        EXPECT_TRUE(f->Permite(aImprimir));
    }
}

TEST_P(RelatorioEstoqueTeste, ProdutoDesconhecidoRecusaELimpaOsCampos)
{
    auto* f = Abrir<TfrmRelatorioEstoqueCrossDocking>();
    f->Pesquisar();
    ASSERT_EQ(f->cdsEstoque->RecordCount(), 2);
    f->edtCodigo->setText(QStringLiteral("999999"));
    try {
        f->Pesquisar();
        FAIL() << "search with an unknown product";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("[TfrmRelatorioEstoqueCrossDocking] Produto não encontrado!"));
    }
    EXPECT_TRUE(f->edtCodigo->text().isEmpty());
    EXPECT_TRUE(f->edtProduto->text().isEmpty());
    EXPECT_EQ(f->vgProduto(), nullptr);
    EXPECT_EQ(f->cdsEstoque->RecordCount(), 2);
    EXPECT_EQ(f->lblEstoqueTotal->text(), QStringLiteral("Estoque Total: 40"));
    EXPECT_EQ(TfrmPadrao::AguardeAtual(), nullptr);
}

// The grid keeps the last search until the next one: typing a filter changes
// what the next search asks, not the rows shown, nor the actions offered.
TEST_P(RelatorioEstoqueTeste, MudarUmFiltroMantemAUltimaPesquisa)
{
    auto* f = Abrir<TfrmRelatorioEstoqueEspera>();
    // Offered from the start; with nothing searched they do nothing.
    EXPECT_EQ(f->Atalhos(), (QList<TAtalhos>{aPesquisar, aImprimir, aExportar}));
    f->Imprimir();
    const QString vazio = Exportar(f);
    EXPECT_EQ(FImpressao.Vezes, 0);
    EXPECT_FALSE(QFile::exists(vazio));

    f->CarregarProduto(QStringLiteral("1001"));
    ASSERT_NE(f->vgProduto(), nullptr);
    f->Pesquisar();
    ASSERT_EQ(f->dbgEstoque->model()->rowCount(), 2);

    // Typing in the lot field: capitals; the rows, totals and actions stay.
    QTest::keyClicks(f->edtLote, QStringLiteral("sn2610"));
    EXPECT_EQ(f->edtLote->text(), QStringLiteral("SN2610"));
    EXPECT_EQ(f->dbgEstoque->model()->rowCount(), 2);
    EXPECT_EQ(f->lblEstoqueTotal->text(), QStringLiteral("Estoque Total: 48"));
    EXPECT_EQ(f->Atalhos(), (QList<TAtalhos>{aPesquisar, aImprimir, aExportar}));
    f->Imprimir();
    EXPECT_EQ(FImpressao.Vezes, 1);
    EXPECT_EQ(FImpressao.Relatorio.Dados.RecordCount(), 2);

    // Typing in the code field forgets the product at once; the rows stay.
    QTest::keyClicks(f->edtCodigo, QStringLiteral("6"));
    EXPECT_EQ(f->vgProduto(), nullptr);
    EXPECT_TRUE(f->edtProduto->text().isEmpty());
    EXPECT_EQ(f->dbgEstoque->model()->rowCount(), 2);
    EXPECT_TRUE(f->Permite(aExportar));
    // The next search loads the typed code again and applies the lot text.
    f->edtCodigo->setText(QStringLiteral("1006"));
    f->edtLote->clear();
    f->Pesquisar();
    ASSERT_NE(f->vgProduto(), nullptr);
    EXPECT_EQ(f->vgProduto()->Codigo(), 1006);
    EXPECT_EQ(Coluna(f->dbgEstoque, "Lote"), QStringList{"CD2605"});
}

TEST_P(RelatorioEstoqueTeste, CoresDasCelulasPeloVencimento)
{
    const QColor branco(Qt::white), vencido(254, 129, 122), preVencido(255, 255, 168);
    struct Caso {
        const char* campo;
        QDate vencimento;
        QDateTime agora;
        QColor cor;
    };
    const QDateTime meiaNoite(QDate(2026, 12, 5), QTime(0, 0));
    const QList<Caso> casos{
        {"qtSaldo", QDate(2020, 1, 1), kAgora, QColor(53, 255, 53)},
        {"qtReservada", QDate(2020, 1, 1), kAgora, QColor(192, 192, 192)},
        {"nmLote", QDate(2026, 12, 5), meiaNoite, vencido},  // expires exactly now
        {"nmLote", QDate(2026, 12, 5), kAgora, vencido},
        {"nmLote", QDate(2027, 6, 5), meiaNoite, preVencido},  // exactly six months ahead
        {"nmLote", QDate(2027, 6, 6), meiaNoite, branco},
        {"dtVencimento", QDate(2027, 1, 10), kAgora, preVencido},
        {"nmProduto", QDate(), kAgora, branco},  // no expiry date
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TfrmPadraoRelatorioEstoque::CorCelula(QString::fromLatin1(c.campo), c.vencimento, c.agora), c.cor)
            << c.campo << " " << c.vencimento.toString().toStdString();

    // In the grid: the demo lots expire in 2028, the balance column stays green.
    Cnt().Executar(QStringLiteral("UPDATE tbLote SET dtVencimento = :pData WHERE cdLote = 1"),
                   {{QStringLiteral("pData"), QDate(2026, 12, 1)}});
    auto* f = Abrir<TfrmRelatorioEstoqueEspera>();
    f->edtCodigo->setText(QStringLiteral("1001"));
    f->Pesquisar();
    const QAbstractItemModel* m = f->dbgEstoque->model();
    ASSERT_EQ(m->rowCount(), 2);
    const int saldo = int(Titulos(f->dbgEstoque).indexOf(QStringLiteral("Saldo")));
    EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), vencido);
    EXPECT_EQ(m->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), branco);
    EXPECT_EQ(m->index(0, saldo).data(Qt::BackgroundRole).value<QColor>(), QColor(53, 255, 53));
}

TEST_P(RelatorioEstoqueTeste, ImpressaoEExportacaoDoEstoque)
{
    for (const bool espera : {true, false}) {
        SCOPED_TRACE(espera ? "espera" : "cross docking");
        FImpressao = {};
        TfrmPadraoRelatorioEstoque* f = espera ? static_cast<TfrmPadraoRelatorioEstoque*>(
                                                     Abrir<TfrmRelatorioEstoqueEspera>())
                                               : Abrir<TfrmRelatorioEstoqueCrossDocking>();
        f->Pesquisar();
        f->Imprimir();
        ASSERT_EQ(FImpressao.Vezes, 1);
        EXPECT_EQ(FImpressao.Janela, QStringLiteral("Relatório - Estoque Área de Espera"));
        const TRelatorio& r = FImpressao.Relatorio;
        EXPECT_EQ(r.Titulo, QStringLiteral("Estoque Área de Espera"));
        ASSERT_EQ(r.Dados.RecordCount(), f->cdsEstoque->RecordCount());
        EXPECT_EQ(r.Dados.Valor(0, QStringLiteral("nmLote")), f->cdsEstoque->Valor(0, f->cdsEstoque->FieldIndex("nmLote")));
        // Cross-docking stock has no entry date: the column stays empty.
        EXPECT_EQ(r.Dados.Valor(0, QStringLiteral("dtEntrada")).isNull(), !espera);
        EXPECT_FALSE(RelatorioParaImagens(r, 50).isEmpty());
        EXPECT_TRUE(ConteudoPdf(r).startsWith("%PDF"));

        const QString arquivo = Exportar(f);
        ASSERT_TRUE(QFile::exists(arquivo));
        EXPECT_GT(QFileInfo(arquivo).size(), 0);
        EXPECT_TRUE(FMensagens->Textos().contains(QStringLiteral("Exportação realizada com sucesso!")));
        QFile::remove(arquivo);
    }
}

namespace {
// Two lots of the column's full 50 characters that differ only at their end,
// and a name of its full 255 characters, its last word unique.
const QString kLoteLongo1 = QStringLiteral("FAB2026-ABCDEFGHIJ-0001-LOTE-DE-FABRICACAO-XYZW-A1");
const QString kLoteLongo2 = QStringLiteral("FAB2026-ABCDEFGHIJ-0001-LOTE-DE-FABRICACAO-XYZW-A2");

QString NomeLongo()
{
    QString nome = QStringLiteral("MEDICAMENTO");
    while (nome.size() < 244)
        nome += QStringLiteral(" COMPRIMIDO");
    return nome.left(244) + QStringLiteral(" FIMDONOME9");
}

// The words of the PDF under a column's caption (from its left edge up to the
// next caption's, above the page footer), joined in reading order without the
// breaks of the layout.
QString TextoDaColuna(const TPaginaPdf& p, const QString& titulo, const QString& proximo)
{
    const QList<TPalavraPdf> t = p.Achar(titulo), n = p.Achar(proximo), rodape = p.Achar(QStringLiteral("Data:"));
    if (t.isEmpty() || n.isEmpty() || rodape.isEmpty())
        return QString();
    QList<TPalavraPdf> ws;
    for (const TPalavraPdf& w : p.Palavras)
        if (w.Caixa.left() >= t[0].Caixa.left() - 0.5 && w.Caixa.right() <= n[0].Caixa.left()
            && w.Caixa.top() > t[0].Caixa.bottom() && w.Caixa.bottom() < rodape.last().Caixa.top())
            ws << w;
    std::stable_sort(ws.begin(), ws.end(), [](const TPalavraPdf& a, const TPalavraPdf& b) {
        return a.Caixa.top() < b.Caixa.top() - 0.5;
    });
    QString texto;
    for (const TPalavraPdf& w : ws)
        texto += w.Texto;
    return texto;
}
}  // namespace

// Lots and names of the columns' full widths reach the printout and every file
// made from it whole: two lots that differ only at their end stay two lots.
TEST_P(RelatorioEstoqueTeste, LotesENomesInteirosNaImpressaoENosArquivos)
{
    Cnt().Executar(QStringLiteral("INSERT INTO tbProduto (cdProduto, nmProduto) VALUES (9001, :pNome)"),
                   {{QStringLiteral("pNome"), NomeLongo()}});
    int lote = 9001;
    for (const QString& nome : {kLoteLongo1, kLoteLongo2}) {
        Cnt().Executar(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) "
                                      "VALUES (:pLote, 9001, :pNome, UPPER(:pNome), :pFab, :pVenc)"),
                       {{QStringLiteral("pLote"), lote}, {QStringLiteral("pNome"), nome},
                        {QStringLiteral("pFab"), QDate(2026, 1, 1)}, {QStringLiteral("pVenc"), QDate(2028, 1, 1)}});
        Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueEspera (cdLote, qtLote, dtEntrada) VALUES (:pLote, :pQt, :pDt)"),
                       {{QStringLiteral("pLote"), lote}, {QStringLiteral("pQt"), lote - 8990},
                        {QStringLiteral("pDt"), QDateTime(QDate(2026, 12, 1), QTime(8, 0))}});
        Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueCrossDocking (cdLote, qtLote) VALUES (:pLote, :pQt)"),
                       {{QStringLiteral("pLote"), lote}, {QStringLiteral("pQt"), lote - 8990}});
        ++lote;
    }
    for (const bool espera : {true, false}) {
        SCOPED_TRACE(espera ? "espera" : "cross docking");
        FImpressao = {};
        TfrmPadraoRelatorioEstoque* f = espera ? static_cast<TfrmPadraoRelatorioEstoque*>(
                                                     Abrir<TfrmRelatorioEstoqueEspera>())
                                               : Abrir<TfrmRelatorioEstoqueCrossDocking>();
        f->edtCodigo->setText(QStringLiteral("9001"));
        f->Pesquisar();
        f->Imprimir();
        ASSERT_EQ(FImpressao.Vezes, 1);
        const TRelatorio& r = FImpressao.Relatorio;
        ASSERT_EQ(r.Dados.RecordCount(), 2);
        EXPECT_EQ(r.Dados.Valor(0, QStringLiteral("nmLote")).toString(), kLoteLongo1);
        EXPECT_EQ(r.Dados.Valor(1, QStringLiteral("nmLote")).toString(), kLoteLongo2);
        EXPECT_EQ(r.Dados.Valor(0, QStringLiteral("nmProduto")).toString(), NomeLongo());

        // The files, read back as their readers read them.
        const QList<QStringList> csv = LerCsv(Cp1252::Decodificar(ConteudoCsv(r)));
        ASSERT_EQ(csv.size(), 3);
        const QString arquivo = QDir(Pasta()).filePath(QStringLiteral("estoque-impresso.xls"));
        ExportarRelatorio(r, TFormatoExportacao::Planilha, arquivo);
        const QList<QStringList> planilha = LerPlanilha(arquivo);
        ASSERT_EQ(planilha.size(), 3);
        const QString html = QString::fromUtf8(ConteudoHtml(r));
        for (int i = 1; i <= 2; ++i) {
            const QString& lt = i == 1 ? kLoteLongo1 : kLoteLongo2;
            EXPECT_TRUE(csv[i].contains(lt)) << csv[i].join(u';').toStdString();
            EXPECT_TRUE(csv[i].contains(NomeLongo()));
            EXPECT_TRUE(planilha[i].contains(lt));
            EXPECT_TRUE(planilha[i].contains(NomeLongo()));
            EXPECT_TRUE(html.contains(u'>' + lt + u'<'));
        }
        EXPECT_TRUE(html.contains(u'>' + NomeLongo() + u'<'));

        // The printed lot column keeps each lot whole, on one line.
        const QList<TPaginaPdf> pdf = LerPdf(ConteudoPdf(r));
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(TextoDaColuna(pdf[0], QStringLiteral("Lote"), QStringLiteral("Estoq")).toStdString(),
                  (kLoteLongo1 + kLoteLongo2).toStdString());
        EXPECT_EQ(pdf[0].Achar(QStringLiteral("FIMDONOME9")).size(), 2);
        EXPECT_EQ(pdf[0].Achar(kLoteLongo1).size(), 1);
        EXPECT_EQ(pdf[0].Achar(kLoteLongo2).size(), 1);
    }
}

TEST_P(RelatorioEstoqueTeste, MascaraDePickingAusenteNaoImpedeAJanela)
{
    Cnt().Executar(QStringLiteral("DELETE FROM tbParametro WHERE nmParametro = 'endMascaraPicking'"), {});
    auto* f = Abrir<TfrmRelatorioEstoqueEspera>();
    ASSERT_EQ(FMensagens->Caixas.size(), 1);
    EXPECT_EQ(FMensagens->Caixas[0].icone, TMensagens::TIcone::Erro);
    f->Pesquisar();
    EXPECT_EQ(Coluna(f->dbgEstoque, "Picking").value(1), QStringLiteral("01010101"));
}

// ---- Segregated stock ---------------------------------------------------------------

TEST_P(RelatorioEstoqueTeste, SegregadoFiltraPorFabricanteEMotivo)
{
    auto* f = Abrir<TfrmRelatorioEstoqueSegregado>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Relatório Estoque Segregado"));
    QStringList fabricantes, motivos;
    for (int i = 0; i < f->cbbFabricante->count(); ++i)
        fabricantes << f->cbbFabricante->itemText(i);
    for (int i = 0; i < f->cbbMotivo->count(); ++i)
        motivos << f->cbbMotivo->itemText(i);
    EXPECT_EQ(fabricantes, (QStringList{"Todos", "Farmacêutica Santa Clara", "Indústria Aurora", "Papéis Rio Claro",
                                        "Química Primavera", "Têxtil Brisa"}));
    EXPECT_EQ(motivos, (QStringList{"Todos", "Avaria", "Divergência de Nota", "Embalagem Violada", "Validade Curta"}));

    // A second reason for another lot of the same manufacturer.
    Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueSegregado (cdLote, cdSegregadoMotivo, qtLote) VALUES (15, 3, 1500)"),
                   {});
    struct Caso {
        const char* fabricante;
        const char* motivo;
        QStringList lotes;
        const char* total;
    };
    const QList<Caso> casos{
        {"Todos", "Todos", {"270630", "270930"}, "Estoque Total: 1.502"},
        {"Química Primavera", "Todos", {"270630", "270930"}, "Estoque Total: 1.502"},
        {"Química Primavera", "Validade Curta", {"270930"}, "Estoque Total: 1.500"},
        {"Indústria Aurora", "Todos", {}, "Estoque Total: 0"},
        {"Todos", "Avaria", {"270630"}, "Estoque Total: 2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.fabricante) + "/" + c.motivo);
        Selecionar(f->cbbFabricante, QString::fromUtf8(c.fabricante));
        Selecionar(f->cbbMotivo, QString::fromUtf8(c.motivo));
        f->Pesquisar();
        EXPECT_EQ(Coluna(f->dbgEstoque, "Lote"), c.lotes);
        EXPECT_EQ(f->lblEstoqueTotal->text(), QString::fromUtf8(c.total));
        // Search and export only, from the start.
        EXPECT_FALSE(f->Permite(aImprimir));
        EXPECT_TRUE(f->Permite(aExportar));
    }
    EXPECT_EQ(Titulos(f->dbgEstoque), (QStringList{"Código", "Produto", "Lote", "Vencimento", "Qtd. Lote", "Motivo"}));

    // A changed list keeps the rows of the last search; the export writes them.
    Selecionar(f->cbbMotivo, QStringLiteral("Todos"));
    EXPECT_EQ(Coluna(f->dbgEstoque, "Lote"), QStringList{"270630"});
    EXPECT_TRUE(f->Permite(aExportar));
    f->Pesquisar();
    const QString arquivo = Exportar(f);
    EXPECT_TRUE(QFile::exists(arquivo));
}

// ---- Picking occupation -------------------------------------------------------------

TEST_P(RelatorioEstoqueTeste, OcupacaoDosEnderecosDePickingPorSetorEStatus)
{
    auto* f = Abrir<TfrmRelatorioEnderecamentoPicking>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Relatório de Ocupação de Endereços de Picking"));
    QStringList setores;
    for (int i = 0; i < f->cbbSetor->count(); ++i)
        setores << f->cbbSetor->itemText(i);
    EXPECT_EQ(setores, (QStringList{"Todos", "PICKING CONTROLADOS", "PICKING GERAL"}));
    EXPECT_EQ(f->cbbStatus->currentText(), QStringLiteral("Todos"));

    struct Caso {
        const char* setor;
        const char* status;
        int enderecos;
        const char* primeiro;
    };
    const QList<Caso> casos{
        {"Todos", "Todos", 11, "A.01.01.01"},
        {"Todos", "Vazios", 3, "A.01.02.01"},
        {"Todos", "Ocupados", 8, "A.01.01.01"},
        {"PICKING CONTROLADOS", "Todos", 3, "B.01.01.01"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.setor) + "/" + c.status);
        Selecionar(f->cbbSetor, QString::fromUtf8(c.setor));
        Selecionar(f->cbbStatus, QString::fromUtf8(c.status));
        f->Pesquisar();
        EXPECT_EQ(f->dbgEstoque->model()->rowCount(), c.enderecos);
        EXPECT_EQ(Coluna(f->dbgEstoque, "Endereço").value(0), QString::fromLatin1(c.primeiro));
        EXPECT_EQ(f->lblTotal->text(), QStringLiteral("Total de Endereços: %1").arg(c.enderecos));
        EXPECT_EQ(f->Atalhos(), (QList<TAtalhos>{aPesquisar, aImprimir, aExportar}));
    }
    EXPECT_EQ(Titulos(f->dbgEstoque),
              (QStringList{"Endereço", "Setor", "Código", "Produto", "Estoque", "Volume m3"}));

    // A filter change keeps the last search's rows and the actions.
    Selecionar(f->cbbSetor, QStringLiteral("Todos"));
    EXPECT_EQ(f->dbgEstoque->model()->rowCount(), 3);
    EXPECT_EQ(f->Atalhos(), (QList<TAtalhos>{aPesquisar, aImprimir, aExportar}));
}

// An address the mask cannot read is shown as stored, whole.
TEST_P(RelatorioEstoqueTeste, OcupacaoMostraOEnderecoForaDaMascaraInteiro)
{
    const QString endereco = QStringLiteral("AREA-RECEBIMENTO-DOCA-03-PULMAO");
    Cnt().Executar(QStringLiteral("UPDATE tbEndereco SET nmEndereco = :pNome WHERE cdEndereco = 2"),
                   {{QStringLiteral("pNome"), endereco}});
    auto* f = Abrir<TfrmRelatorioEnderecamentoPicking>();
    f->Pesquisar();
    EXPECT_TRUE(Coluna(f->dbgEstoque, "Endereço").contains(endereco))
        << Coluna(f->dbgEstoque, "Endereço").join(u'|').toStdString();
}

TEST_P(RelatorioEstoqueTeste, OcupacaoEnderecoBloqueadoOrdenacaoEImpressao)
{
    Cnt().Executar(QStringLiteral("UPDATE tbEndereco SET Status = 1 WHERE cdEndereco = 3"), {});
    auto* f = Abrir<TfrmRelatorioEnderecamentoPicking>();
    f->Pesquisar();
    const QAbstractItemModel* m = f->dbgEstoque->model();
    ASSERT_EQ(m->rowCount(), 11);
    // A01.01.02 (the second row) is blocked: red in every column, also when selected.
    f->dbgEstoque->setCurrentIndex(m->index(1, 0));
    const QColor vermelho(255, 0, 0);
    for (int c = 0; c < m->columnCount(); ++c) {
        EXPECT_EQ(m->index(1, c).data(Qt::BackgroundRole).value<QColor>(), vermelho) << c;
        EXPECT_EQ(m->index(0, c).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white)) << c;
    }
    EXPECT_TRUE(m->index(1, 2).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m->index(0, 2).data(Qt::FontRole).value<QFont>().bold());

    // The address title orders by the stored address, not by its masked text.
    ClicarTitulo(f->dbgEstoque, QStringLiteral("Produto"));
    EXPECT_TRUE(f->cdsEnderecos->IndexFieldNames().trimmed().startsWith(QStringLiteral("nmProduto")));
    ClicarTitulo(f->dbgEstoque, QStringLiteral("Endereço"));
    EXPECT_TRUE(f->cdsEnderecos->IndexFieldNames().trimmed().startsWith(QStringLiteral("nmEndereco")));
    EXPECT_EQ(Coluna(f->dbgEstoque, "Endereço").value(0), QStringLiteral("A.01.01.01"));

    f->Imprimir();
    ASSERT_EQ(FImpressao.Vezes, 1);
    const TRelatorio& r = FImpressao.Relatorio;
    EXPECT_EQ(r.Dados.RecordCount(), 11);
    QStringList campos;
    for (const TFieldDef& c : r.Dados.Campos())
        campos << c.Name;
    EXPECT_EQ(campos, (QStringList{"Endereco", "nmEndereco", "nmEnderecoSetor", "cdProduto", "nmProduto", "estoque",
                                   "Volume m3", "Status"}));
    EXPECT_TRUE(r.Html().contains(QStringLiteral("Bloqueado")));
    EXPECT_FALSE(RelatorioParaImagens(r, 50).isEmpty());

    const QString arquivo = Exportar(f);
    EXPECT_TRUE(QFile::exists(arquivo));
}

TEST_P(RelatorioEstoqueTeste, OcupacaoSemPesquisaDizQueNaoHaDadosParaImprimirOuExportar)
{
    auto* f = Abrir<TfrmRelatorioEnderecamentoPicking>();
    auto erro = [](const std::function<void()>& passo) {
        try {
            passo();
        } catch (const std::exception& e) {
            return MensagemDe(e);
        }
        return QString();
    };
    const QString prefixo = QStringLiteral("[TfrmRelatorioEnderecamentoPicking] ");
    EXPECT_EQ(erro([f] { f->Imprimir(); }), prefixo + QStringLiteral("Não há dados para imprimir."));
    EXPECT_EQ(erro([f] { f->Exportar(); }), prefixo + QStringLiteral("Não há dados para exportar."));
    EXPECT_EQ(FImpressao.Vezes, 0);
}

TEST_P(RelatorioEstoqueTeste, OcupacaoImpressaComModuloEUsuarioDoProjetoDeRelatorios)
{
    const std::unique_ptr<TUsuario> usuario = TUsuario::PegarUsuario(1);
    TContextoAplicacao::Instancia().Usuario = usuario.get();
    auto* f = Abrir<TfrmRelatorioEnderecamentoPicking>();
    TContextoAplicacao::Instancia().Usuario = nullptr;
    f->Pesquisar();
    f->Imprimir();
    ASSERT_EQ(FImpressao.Vezes, 1);
    const QList<TPaginaPdf> pdf = LerPdf(ConteudoPdf(FImpressao.Relatorio));
    ASSERT_FALSE(pdf.isEmpty());
    // The footer's last line: date, module, version, user, page.
    const QString rodape = pdf[0].Linhas().last();
    EXPECT_TRUE(rodape.contains(QStringLiteral("Módulo: Entrada Versão:"))) << rodape.toStdString();
    EXPECT_TRUE(rodape.contains(QStringLiteral("Usuário: 1 - %1 Pág: 1").arg(usuario->Nome()))) << rodape.toStdString();
}

TEST_P(RelatorioEstoqueTeste, OcupacaoSemMascaraFalhaDepoisDeAtualizarOTotal)
{
    auto* f = Abrir<TfrmRelatorioEnderecamentoPicking>();
    f->Pesquisar();
    Cnt().Executar(QStringLiteral("DELETE FROM tbParametro WHERE nmParametro = 'endMascaraPicking'"), {});
    EXPECT_THROW(f->Pesquisar(), EErro);
    EXPECT_EQ(f->lblTotal->text(), QStringLiteral("Total de Endereços: 11"));
    EXPECT_EQ(TfrmPadrao::AguardeAtual(), nullptr);
}

// ---- Menu ----------------------------------------------------------------------------

TEST_P(RelatorioEstoqueTeste, MenuAbreUmaJanelaDeCadaRelatorio)
{
    auto p = std::make_unique<TfrmPrincipal>();
    p->DialogoLogin = [](int) { return TUsuario::PegarUsuario(3); };
    p->show();
    QCoreApplication::processEvents();
    const QStringList entradas{"mnuRelEstoqueEspera", "mnuRelEstoqueCrossDocking", "mnuRelEstoqueSegregado",
                               "mnuRelEnderecamento"};
    const QStringList classes{"TfrmRelatorioEstoqueEspera", "TfrmRelatorioEstoqueCrossDocking",
                              "TfrmRelatorioEstoqueSegregado", "TfrmRelatorioEnderecamentoPicking"};
    for (int i = 0; i < entradas.size(); ++i) {
        QWidget* janela = p->AbrirMenu(entradas[i]);
        ASSERT_NE(janela, nullptr) << entradas[i].toStdString();
        EXPECT_EQ(janela->objectName(), classes[i]);
        EXPECT_EQ(p->AbrirMenu(entradas[i]), janela);
    }
    p.reset();
    QCoreApplication::processEvents();
}

INSTANCIAR_NOS_MOTORES(RelatorioEstoqueTeste);
