// The printed pages as a reader gets them: the PDF read back by poppler.
#include "core/platform/uRelogio.h"
#include "reports/uExportacaoRelatorio.h"
#include "reports/uFrmQprEstoque.h"
#include "reports/uFrmQrpEntradaDetalhe.h"
#include "reports/uFrmRelatorioPlanilhaCega.h"
#include "reports/uRelatorio.h"
#include "core/uCp1252.h"
#include "uLeitorArquivos.h"
#include "uLeitorPdf.h"
#include "uRelatorioTeste.h"

#include <QCoreApplication>
#include <QImage>
#include <QMap>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
TColunaRelatorio Coluna(const char* campo, const char* titulo, double largura = 0,
                        TParteColuna parte = TParteColuna::Detalhe)
{
    TColunaRelatorio c;
    c.Campo = QString::fromLatin1(campo);
    c.Titulo = QString::fromUtf8(titulo);
    c.Largura = largura;
    c.Parte = parte;
    return c;
}

// Rows of one, two and three lines, so that the page ends fall anywhere.
TRelatorio RelatorioDeAlturasVariadas(int linhas, bool agrupado)
{
    TRelatorio r;
    r.Titulo = QStringLiteral("Linhas de alturas variadas");
    r.Cabecalho.Emissao = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    r.Dados = TDataPacket({Campo(QStringLiteral("grupo"), TFieldType::ftString),
                           Campo(QStringLiteral("codigo"), TFieldType::ftString),
                           Campo(QStringLiteral("descricao"), TFieldType::ftString),
                           Campo(QStringLiteral("data"), TFieldType::ftDate)});
    for (int i = 0; i < linhas; ++i) {
        QString descricao = QStringLiteral("Produto");
        for (int k = 0; k < (i % 3) * 12; ++k)
            descricao += QStringLiteral(" palavra");
        descricao += QStringLiteral(" fim%1").arg(i);
        r.Dados.AdicionarLinha({QStringLiteral("Grupo%1").arg(i / 4), QStringLiteral("Item%1").arg(i), descricao,
                                QDate(2026, 1, 1).addDays(i)});
    }
    r.Colunas = {Coluna("grupo", "Grupo", 15, agrupado ? TParteColuna::Grupo : TParteColuna::Detalhe),
                 Coluna("codigo", "Código", 15), Coluna("descricao", "Descrição", 55), Coluna("data", "Data", 15)};
    if (agrupado)
        r.Grupo = TGrupoRelatorio{QStringLiteral("grupo"), QString()};
    return r;
}

// The page (0-based) of each word equal to `texto`.
QList<int> PaginasDe(const QList<TPaginaPdf>& paginas, const QString& texto)
{
    QList<int> achadas;
    for (int p = 0; p < paginas.size(); ++p)
        for (int k = 0; k < paginas[p].Achar(texto).size(); ++k)
            achadas << p;
    return achadas;
}

// The products of a blind tally sheet, without rows.
TDataPacket ProdutosDaPlanilha()
{
    return TDataPacket({Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                        Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                        Campo(QStringLiteral("nmFabricante"), TFieldType::ftString),
                        Campo(QStringLiteral("Embalagem"), TFieldType::ftInteger),
                        Campo(QStringLiteral("Volume"), TFieldType::ftInteger),
                        Campo(QStringLiteral("nmEAN"), TFieldType::ftString),
                        Campo(QStringLiteral("nmEndereco"), TFieldType::ftString)});
}

constexpr double kMargemPt = 10 / 25.4 * 72;
}  // namespace

TEST(PaginasImpressas, NenhumaLinhaNemCabecalhoDeGrupoPartidoEntrePaginas)
{
    for (const bool agrupado : {false, true}) {
        SCOPED_TRACE(agrupado ? "agrupado" : "simples");
        const TRelatorio r = RelatorioDeAlturasVariadas(240, agrupado);
        const QList<TPaginaPdf> paginas = LerPdf(ConteudoPdf(r));
        ASSERT_GE(paginas.size(), 3);
        for (int p = 0; p < paginas.size(); ++p) {
            // The captions head every page.
            EXPECT_EQ(paginas[p].Achar(QStringLiteral("Descrição")).size(), 1) << "página " << p + 1;
            // No date cut by the page's end or by a column.
            static const QRegularExpression dataPartida(QStringLiteral("^\\d{1,2}(/\\d{0,2}(/\\d{0,3})?)?$"));
            const double rodape = paginas[p].Tamanho.height() - kMargemPt - 9 / 25.4 * 72;
            for (const TPalavraPdf& w : paginas[p].Palavras) {
                const bool partida = w.Caixa.top() < rodape && dataPartida.match(w.Texto).hasMatch();
                EXPECT_FALSE(partida) << w.Texto.toStdString() << " na página " << p + 1;
            }
        }
        for (int i = 0; i < 240; ++i) {
            // Each row once, whole on one page: its code, its last word and its date together.
            const QList<int> codigo = PaginasDe(paginas, QStringLiteral("Item%1").arg(i));
            ASSERT_EQ(codigo.size(), 1) << "Item" << i;
            EXPECT_EQ(PaginasDe(paginas, QStringLiteral("fim%1").arg(i)), codigo) << "Item" << i;
            EXPECT_EQ(PaginasDe(paginas, QDate(2026, 1, 1).addDays(i).toString(QStringLiteral("dd/MM/yyyy"))), codigo)
                << "Item" << i;
        }
        if (agrupado)
            // A group's header row stands on the page of its first row, and
            // again on every page that goes on with the group.
            for (int g = 0; g < 60; ++g) {
                const QList<int> cabecalho = PaginasDe(paginas, QStringLiteral("Grupo%1").arg(g));
                ASSERT_GE(cabecalho.size(), 1) << "Grupo" << g;
                EXPECT_EQ(PaginasDe(paginas, QStringLiteral("Item%1").arg(g * 4)), cabecalho.mid(0, 1)) << "Grupo" << g;
                QList<int> comItens;
                for (int i = g * 4; i < g * 4 + 4; ++i)
                    for (int p : PaginasDe(paginas, QStringLiteral("Item%1").arg(i)))
                        if (!comItens.contains(p))
                            comItens << p;
                EXPECT_EQ(cabecalho, comItens) << "Grupo" << g;
            }
    }
}

TEST(PaginasImpressas, TituloLongoQuebradoDentroDaFolha)
{
    TRelatorio r = RelatorioDeAlturasVariadas(3, false);
    QStringList palavras;
    for (int i = 0; i < 40; ++i)
        palavras << QStringLiteral("Fornecedor%1").arg(i);
    r.Titulo = QStringLiteral("Planilha Cega - Entrada 5001 - ") + palavras.join(u' ') + QStringLiteral(" Ltda - Comercial");
    for (const auto orientacao : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        r.Orientacao = orientacao;
        const QList<TPaginaPdf> paginas = LerPdf(ConteudoPdf(r));
        ASSERT_EQ(paginas.size(), 1);
        const TPaginaPdf& p = paginas[0];
        QSet<double> linhas;
        for (const QString& palavra : palavras + QStringList{"Ltda", "Comercial"}) {
            const QList<TPalavraPdf> achadas = p.Achar(palavra);
            ASSERT_EQ(achadas.size(), 1) << palavra.toStdString();
            EXPECT_LE(achadas[0].Caixa.right(), p.Tamanho.width() - kMargemPt + 0.5) << palavra.toStdString();
            linhas << std::round(achadas[0].Caixa.top());
        }
        EXPECT_GE(linhas.size(), 2) << "o título ocupa mais de uma linha";
        // The body starts under the whole title.
        const double fimTitulo = p.Achar(QStringLiteral("Comercial"))[0].Caixa.bottom();
        EXPECT_GT(p.Achar(QStringLiteral("Descrição"))[0].Caixa.top(), fimTitulo);
    }
}

namespace {
class TQprEstoqueTeste : public TFrmQprEstoque {
public:
    using TFrmQprEstoque::DefinirRelatorio;
};
}  // namespace

TEST(PaginasImpressas, ColunasDoEstoqueNoTamanhoDoConteudo)
{
    TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 12), QTime(10, 0)); });
    TQprEstoqueTeste f;
    TRelatorio r;
    f.DefinirRelatorio(r);
    TDataPacket dados = EstoqueVazio();
    for (int i = 0; i < 30; ++i)
        dados.AdicionarLinha({7891000000000LL + i,
                              QStringLiteral("MEDICAMENTO GENERICO DE NOME BEM COMPRIDO %1 COMPRIMIDOS REVESTIDOS").arg(i),
                              QStringLiteral("LT2026-%1").arg(i, 4, 10, QLatin1Char('0')), 123456, 7890,
                              QDate(2026, 2, 1), QDate(2027, 5, 2), QDateTime(QDate(2026, 5, 2), QTime(14, 35))});
    r.Dados = dados;
    const QList<TPaginaPdf> paginas = LerPdf(ConteudoPdf(r));
    TRelogio::Reiniciar();
    ASSERT_FALSE(paginas.isEmpty());
    int fabricacoes = 0, vencimentos = 0, entradas = 0;
    for (const TPaginaPdf& p : paginas) {
        for (const char* titulo : {"Produto", "Lote", "Estoq", "Reserva", "Fabric.", "Vencto", "Entrada"})
            EXPECT_EQ(p.Achar(QString::fromUtf8(titulo)).size(), 1) << titulo;
        // Every date whole, the entry's time on the same line as its date.
        fabricacoes += int(p.Achar(QStringLiteral("01/02/2026")).size());
        vencimentos += int(p.Achar(QStringLiteral("02/05/2027")).size());
        const QList<TPalavraPdf> datas = p.Achar(QStringLiteral("02/05/2026"));
        const QList<TPalavraPdf> horas = p.Achar(QStringLiteral("14:35"));
        ASSERT_EQ(datas.size(), horas.size());
        for (int i = 0; i < datas.size(); ++i)
            EXPECT_NEAR(datas[i].Caixa.center().y(), horas[i].Caixa.center().y(), 1.0);
        entradas += int(datas.size());
        for (const TPalavraPdf& w : p.Palavras)
            EXPECT_LE(w.Caixa.right(), p.Tamanho.width() - kMargemPt + 0.5) << w.Texto.toStdString();
    }
    EXPECT_EQ(fabricacoes, 30);
    EXPECT_EQ(vencimentos, 30);
    EXPECT_EQ(entradas, 30);
}

TEST(PaginasImpressas, LinhasParaEscreverCabemNasSuasColunas)
{
    TCabecalhoPlanilhaCega c;
    c.CdEntrada = 5001;
    c.NrNotaFiscal = QStringLiteral("000123456");
    c.NmFornecedor = QStringLiteral("Distribuidora de Produtos Farmacêuticos do Brasil Ltda - Comercial");
    TDataPacket produtos = ProdutosDaPlanilha();
    TDataPacket lotes({Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint)});
    for (int i = 0; i < 12; ++i) {
        produtos.AdicionarLinha({1000 + i, QStringLiteral("PRODUTO DE NOME LONGO NUMERO %1 FRASCO 100 ML").arg(i),
                                 QStringLiteral("LABORATORIO FABRICANTE"), 12, 1, QStringLiteral("789100000%1").arg(i, 4, 10, QLatin1Char('0')),
                                 QStringLiteral("A0101%1").arg(i, 2, 10, QLatin1Char('0'))});
        for (int k = 0; k <= i % 3; ++k)
            lotes.AdicionarLinha({1000 + i});
    }
    const TRelatorio r = TfrmRelatorioPlanilhaCega::PlanilhaCega(
        c, produtos, lotes, TDataPacket({Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                                         Campo(QStringLiteral("nmEAN"), TFieldType::ftString)}),
        QStringLiteral("#.##.##.##"));
    const QList<TPaginaPdf> paginas = LerPdf(ConteudoPdf(r));
    ASSERT_FALSE(paginas.isEmpty());
    int linhas = 0;
    for (const TPaginaPdf& p : paginas) {
        // The blank lines of one row, left to right, each whole and apart from the next.
        QList<TPalavraPdf> branco;
        for (const TPalavraPdf& w : p.Palavras)
            if (w.Texto.startsWith(u'_'))
                branco << w;
        std::sort(branco.begin(), branco.end(), [](const TPalavraPdf& a, const TPalavraPdf& b) {
            return std::make_pair(std::round(a.Caixa.top()), a.Caixa.left())
                   < std::make_pair(std::round(b.Caixa.top()), b.Caixa.left());
        });
        ASSERT_EQ(branco.size() % 3, 0);
        for (int i = 0; i < branco.size(); i += 3) {
            ++linhas;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(branco[i + k].Texto.toStdString(), "____________________");
            EXPECT_LT(branco[i].Caixa.right(), branco[i + 1].Caixa.left());
            EXPECT_LT(branco[i + 1].Caixa.right(), branco[i + 2].Caixa.left());
            EXPECT_LE(branco[i + 2].Caixa.right(), p.Tamanho.width() - kMargemPt + 0.5);
        }
        // The captions of those columns stand over them.
        EXPECT_EQ(p.Achar(QStringLiteral("Vencimento")).size(), 1);
    }
    // The supplier's name ends the title, whole and on the paper.
    const QList<TPalavraPdf> fim = paginas[0].Achar(QStringLiteral("Comercial"));
    ASSERT_EQ(fim.size(), 1);
    EXPECT_LE(fim[0].Caixa.right(), paginas[0].Tamanho.width() - kMargemPt + 0.5);
    EXPECT_EQ(linhas, 4 + 4 * 2 + 4 * 3);
}

// The stock printout shows the name under the code's caption; its data files
// head every column, the name included, the same way.
TEST(PaginasImpressas, ArquivosDoEstoqueComOsMesmosTitulos)
{
    TQprEstoqueTeste f;
    TRelatorio r;
    f.DefinirRelatorio(r);
    r.Dados = EstoqueVazio();
    r.Dados.AdicionarLinha({7891000000001LL, QStringLiteral("SABÃO"), QStringLiteral("L1"), 10, 2, QDate(2026, 1, 1),
                            QDate(2027, 1, 1), QDateTime(QDate(2026, 5, 2), QTime(14, 35))});
    const QList<QStringList> csv = LerCsv(Cp1252::Decodificar(ConteudoCsv(r)));
    ASSERT_EQ(csv.size(), 2);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("estoque.xls"));
    ExportarRelatorio(r, TFormatoExportacao::Planilha, arquivo);
    const QList<QStringList> planilha = LerPlanilha(arquivo);
    ASSERT_EQ(planilha.size(), 2);
    EXPECT_EQ(planilha[0], csv[0]);
    EXPECT_EQ(csv[0].value(1), QStringLiteral("Descrição"));
    for (const QString& titulo : csv[0])
        EXPECT_FALSE(titulo.isEmpty());
}

namespace {
// A name as the ERP sends it: no blanks, within the field's 100 characters.
const QString kNomeErp =
    QStringLiteral("ACIDO-ACETILSALICILICO+CAFEINA+PARACETAMOL-500MG/65MG/250MG-COMPRIMIDO-REVESTIDO-CX/20");

TDataPacket EstoqueComNomeErp(int linhas)
{
    TDataPacket dados = EstoqueVazio();
    for (int i = 0; i < linhas; ++i)
        dados.AdicionarLinha({7891234510000LL + i, kNomeErp, QStringLiteral("LT2026-%1").arg(i, 4, 10, QLatin1Char('0')),
                              1234567, 89012, QDate(2026, 1, 1), QDate(2027, 5, 2),
                              QDateTime(QDate(2026, 5, 2), QTime(14, 35))});
    return dados;
}
}  // namespace

// One blank-less name breaks inside its own cell only; codes, lots, numbers,
// dates and captions stay whole on every row of every page.
TEST(PaginasImpressas, NomeSemBrancosQuebraSoNaSuaCelula)
{
    TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 12), QTime(10, 0)); });
    TQprEstoqueTeste f;
    TRelatorio r;
    f.DefinirRelatorio(r);
    r.Dados = EstoqueComNomeErp(60);
    const QList<TPaginaPdf> paginas = LerPdf(ConteudoPdf(r));
    TRelogio::Reiniciar();
    ASSERT_GE(paginas.size(), 2);
    int codigos = 0;
    for (int p = 0; p < paginas.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const TPaginaPdf& pg = paginas[p];
        for (const char* titulo : {"Produto", "Lote", "Estoq", "Reserva", "Fabric.", "Vencto", "Entrada"})
            ASSERT_EQ(pg.Achar(QString::fromUtf8(titulo)).size(), 1) << titulo;
        const double fimCodigo = pg.Achar(QStringLiteral("Lote"))[0].Caixa.left();
        const double corpo = pg.Achar(QStringLiteral("Lote"))[0].Caixa.bottom();
        const double rodape = pg.Tamanho.height() - kMargemPt - 9 / 25.4 * 72;
        QList<TPalavraPdf> nome;
        QList<double> linhasDeCodigo;
        double direitaCodigo = 0;
        for (const TPalavraPdf& w : pg.Palavras)
            if (w.Texto.startsWith(QStringLiteral("789123451"))) {
                EXPECT_EQ(w.Texto.size(), 13) << w.Texto.toStdString();
                linhasDeCodigo << w.Caixa.top();
                direitaCodigo = std::max(direitaCodigo, w.Caixa.right());
            }
        for (const TPalavraPdf& w : pg.Palavras)
            if (w.Caixa.top() > corpo && w.Caixa.bottom() < rodape && w.Caixa.left() > direitaCodigo
                && w.Caixa.right() <= fimCodigo)
                nome << w;
        codigos += int(linhasDeCodigo.size());
        // Each row's lot, quantities and dates whole, on the row of its code.
        for (const double topo : std::as_const(linhasDeCodigo)) {
            int naLinha = 0;
            for (const TPalavraPdf& w : pg.Palavras)
                if (std::abs(w.Caixa.top() - topo) < 1
                    && (w.Texto.startsWith(QStringLiteral("LT2026-")) || w.Texto == QStringLiteral("1234567")
                        || w.Texto == QStringLiteral("89012") || w.Texto == QStringLiteral("01/01/2026")
                        || w.Texto == QStringLiteral("02/05/2027") || w.Texto == QStringLiteral("02/05/2026")))
                    ++naLinha;
            EXPECT_EQ(naLinha, 6);
        }
        // The names read back whole, left of the lot column.
        std::stable_sort(nome.begin(), nome.end(), [](const TPalavraPdf& a, const TPalavraPdf& b) {
            return std::make_pair(std::round(a.Caixa.top()), a.Caixa.left())
                   < std::make_pair(std::round(b.Caixa.top()), b.Caixa.left());
        });
        QString lido;
        for (const TPalavraPdf& w : std::as_const(nome))
            lido += w.Texto;
        EXPECT_EQ(lido.toStdString(), kNomeErp.repeated(linhasDeCodigo.size()).toStdString());
    }
    EXPECT_EQ(codigos, 60);
}

namespace {
// A blind tally sheet with one product of `lotes` invoice lots between two
// products of one lot each.
TRelatorio PlanilhaComProdutoDeMuitosLotes(int muitos)
{
    TCabecalhoPlanilhaCega c;
    c.CdEntrada = 5001;
    c.NrNotaFiscal = QStringLiteral("000123456");
    c.NmFornecedor = QStringLiteral("Distribuidora");
    TDataPacket produtos = ProdutosDaPlanilha();
    TDataPacket lotes({Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint)});
    const QList<std::pair<qint64, QString>> itens{{1001, QStringLiteral("AAA PRIMEIRO PRODUTO")},
                                                  {1002, QStringLiteral("BBB PRODUTO DE MUITOS LOTES")},
                                                  {1003, QStringLiteral("CCC ULTIMO PRODUTO")}};
    for (const auto& [codigo, nome] : itens) {
        produtos.AdicionarLinha({codigo, nome, QStringLiteral("LABORATORIO"), 12, 1, QStringLiteral("7891000001234"),
                                 QStringLiteral("A010101")});
        for (int k = 0; k < (codigo == 1002 ? muitos : 1); ++k)
            lotes.AdicionarLinha({codigo});
    }
    return TfrmRelatorioPlanilhaCega::PlanilhaCega(
        c, produtos, lotes,
        TDataPacket({Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                     Campo(QStringLiteral("nmEAN"), TFieldType::ftString)}),
        QStringLiteral("#.##.##.##"));
}
}  // namespace

// A page that goes on with a product's write-in lines starts with the
// product's header again, marked as continued.
TEST(PaginasImpressas, PaginaQueContinuaUmProdutoRepeteOCabecalho)
{
    const QList<TPaginaPdf> paginas = LerPdf(ConteudoPdf(PlanilhaComProdutoDeMuitosLotes(90)));
    ASSERT_GE(paginas.size(), 3);
    int linhas = 0, continuadas = 0;
    for (int p = 0; p < paginas.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const TPaginaPdf& pg = paginas[p];
        double primeiraLinha = 1e9;
        TPalavraPdf primeiroCodigo{QString(), QRectF(0, 1e9, 1, 1)};
        for (const TPalavraPdf& w : pg.Palavras) {
            if (w.Texto.startsWith(u'_')) {
                primeiraLinha = std::min(primeiraLinha, w.Caixa.top());
                ++linhas;
            }
            if (QStringList{"1001", "1002", "1003"}.contains(w.Texto) && w.Caixa.top() < primeiroCodigo.Caixa.top())
                primeiroCodigo = w;
        }
        // No write-in line without its product's code above it on the page.
        EXPECT_LT(primeiroCodigo.Caixa.top(), primeiraLinha);
        // The header of a product begun on the page before says it continues.
        const bool continua = p > 0 && !paginas[p - 1].Achar(primeiroCodigo.Texto).isEmpty();
        EXPECT_EQ(pg.Achar(QStringLiteral("(continuação)")).size(), continua ? 1 : 0);
        continuadas += continua;
    }
    EXPECT_EQ(linhas, 3 * (90 + 2));
    EXPECT_EQ(continuadas, paginas.size() - 1);
}

// A row taller than a page goes on over the next pages: none of its text is
// lost at the footer.
TEST(PaginasImpressas, LinhaMaisAltaQueAPaginaContinuaNaSeguinte)
{
    TRelatorio r = RelatorioDeAlturasVariadas(3, false);
    QStringList palavras;
    for (int i = 0; i < 150; ++i)
        palavras << QStringLiteral("obs%1").arg(i);
    // One remark a line, as typed into a note.
    r.Dados.Linha(1)[r.Dados.IndiceCampo(QStringLiteral("descricao"))] = palavras.join(u'\n');
    const QList<TPaginaPdf> paginas = LerPdf(ConteudoPdf(r));
    ASSERT_GE(paginas.size(), 2);
    QList<int> ondeEsta;
    for (const QString& palavra : std::as_const(palavras)) {
        const QList<int> achada = PaginasDe(paginas, palavra);
        ASSERT_EQ(achada.size(), 1) << palavra.toStdString();
        ondeEsta << achada[0];
    }
    EXPECT_GT(ondeEsta.last(), ondeEsta.first());
    EXPECT_TRUE(std::is_sorted(ondeEsta.begin(), ondeEsta.end()));
    for (const TPaginaPdf& p : paginas) {
        const double rodape = p.Tamanho.height() - kMargemPt - 9 / 25.4 * 72;
        for (const TPalavraPdf& w : p.Palavras) {
            if (w.Texto.startsWith(QStringLiteral("obs"))) {
                EXPECT_LT(w.Caixa.bottom(), rodape) << w.Texto.toStdString();
            }
        }
    }
    // The rows around it keep their place.
    EXPECT_EQ(PaginasDe(paginas, QStringLiteral("Item0")), QList<int>{0});
    EXPECT_EQ(PaginasDe(paginas, QStringLiteral("Item2")), QList<int>{ondeEsta.last()});
}

namespace {
// Solid dark horizontal runs (a stroke drawn as a line, not a glyph's faint
// antialiased foot) of `minimo` to `maximo` pixels on the picture, one per
// row of pixels and start (a line two pixels thick counts once).
QList<QRect> TracosHorizontais(const QImage& img, int minimo, int maximo)
{
    QList<QRect> tracos;
    for (int y = 0; y < img.height(); ++y) {
        int inicio = -1;
        for (int x = 0; x <= img.width(); ++x) {
            const bool escuro = x < img.width() && qGray(img.pixel(x, y)) < 30;
            if (escuro && inicio < 0)
                inicio = x;
            if (!escuro && inicio >= 0) {
                const int comprimento = x - inicio;
                const bool mesmo = std::any_of(tracos.begin(), tracos.end(), [&](const QRect& t) {
                    return std::abs(t.left() - inicio) <= 2 && y - t.bottom() <= 1;
                });
                if (comprimento >= minimo && comprimento <= maximo && !mesmo)
                    tracos << QRect(inicio, y, comprimento, 1);
                inicio = -1;
            }
        }
    }
    return tracos;
}
}  // namespace

// The on-screen preview at 100 % shows every write-in line of the sheet, as
// the paper does.
TEST(PaginasImpressas, PreviaMostraTodasAsLinhasParaEscrever)
{
    const TRelatorio r = PlanilhaComProdutoDeMuitosLotes(5);
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setFullPage(true);
    impressora.setPageLayout(QPageLayout(QPageSize(r.Papel), r.Orientacao, QMarginsF()));
    QPrintPreviewWidget previa(&impressora);
    QObject::connect(&previa, &QPrintPreviewWidget::paintRequested, [&r](QPrinter* p) { ImprimirRelatorio(r, p); });
    previa.setZoomMode(QPrintPreviewWidget::CustomZoom);
    previa.setZoomFactor(1.0);
    previa.resize(1400, 1100);
    previa.show();
    previa.updatePreview();
    QCoreApplication::processEvents();
    const QImage tela = previa.grab().toImage();
    // Twenty underscores at 9 points: about 90 points, 120 screen pixels.
    const QList<QRect> tracos = TracosHorizontais(tela, 60, 200);
    QMap<int, int> porLinha;
    for (const QRect& t : tracos)
        ++porLinha[t.top() / 4];
    int linhasCompletas = 0;
    for (const int n : std::as_const(porLinha))
        linhasCompletas += n >= 3;
    // One write-in row per invoice lot: 1 + 5 + 1, each with lot, expiry and quantity.
    EXPECT_EQ(linhasCompletas, 7) << porLinha.size();
}

namespace {
class TQrpEntradaDetalheTeste : public TFrmQrpEntradaDetalhe {
public:
    using TFrmQrpEntradaDetalhe::DefinirRelatorio;
};

// The detail printout's lines for one receipt with `lotes` lot movements: the
// receipt's line, the lots' captions, the lots.
void LinhasDeUmaEntrada(TDataPacket& d, int entrada, int lotes)
{
    d.AdicionarLinha({QString::number(entrada), QStringLiteral("Compra"), QStringLiteral("7"),
                      QStringLiteral("Distribuidora de Produtos Farmacêuticos do Brasil Ltda"),
                      QDateTime(QDate(2026, 11, 18), QTime(15, 12)), 4000, 0, 0, 4000, QVariant(), 0, QVariant()});
    d.AdicionarLinha({QStringLiteral("Cód.Prod"), QStringLiteral("Descrição"), QVariant(), QStringLiteral("Lote"),
                      QVariant(), QStringLiteral("Entr."), QStringLiteral("Devol."), QStringLiteral("Segr."), QVariant(),
                      QStringLiteral("Usuário CheckIn"), 1, QVariant()});
    for (int m = 0; m < lotes; ++m)
        d.AdicionarLinha({QString::number(1000 + m),
                          QStringLiteral("DIPIRONA SODICA 500MG/ML SOLUCAO ORAL GOTAS FRASCO COM 20ML NUMERO %1").arg(m),
                          QVariant(), QStringLiteral("LT2026-%1").arg(m, 4, 10, QLatin1Char('0')), QVariant(), 50, 0, 0,
                          QVariant(), QStringLiteral("Helena Duarte"), 2, m});
}

TRelatorio DetalheDasEntradas(const QList<std::pair<int, int>>& entradas)
{
    TQrpEntradaDetalheTeste f;
    TRelatorio r;
    f.DefinirRelatorio(r);
    r.Cabecalho.Emissao = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    TDataPacket d;
    for (const char* campo : {"Codigo", "Descricao", "Complemento", "Nome"})
        d.Campos() << Campo(QString::fromLatin1(campo), TFieldType::ftString);
    d.Campos() << Campo(QStringLiteral("Data"), TFieldType::ftDateTime);
    for (const char* campo : {"Entrada", "Devolvida", "Segregada", "Fiscal"})
        d.Campos() << Campo(QString::fromLatin1(campo), TFieldType::ftInteger);
    d.Campos() << Campo(QStringLiteral("Usuario"), TFieldType::ftString)
               << Campo(QStringLiteral("TipoLinha"), TFieldType::ftInteger)
               << Campo(QStringLiteral("OrdemLote"), TFieldType::ftInteger);
    for (const auto& [entrada, lotes] : entradas)
        LinhasDeUmaEntrada(d, entrada, lotes);
    r.Dados = d;
    return r;
}

// The lines of a page's body in reading order (under the column captions,
// above the footer).
QStringList LinhasDoCorpo(const TPaginaPdf& p)
{
    QStringList linhas = p.Linhas();
    const qsizetype titulos = linhas.indexOf(linhas.filter(QStringLiteral("Dt.Conf.")).value(0));
    const qsizetype rodape = linhas.indexOf(linhas.filter(QStringLiteral("Data:")).value(0));
    return titulos < 0 || rodape < 0 ? QStringList() : linhas.mid(titulos + 1, rodape - titulos - 1);
}
}  // namespace

// A receipt whose lots run onto the next page: that page starts with the
// receipt's line marked "(continuação)" and the lots' captions, then its lots.
// The user's name stays on the lot's one line.
TEST(PaginasImpressas, DetalheDasEntradasRepeteAEntradaEALegendaNaPaginaSeguinte)
{
    const QList<TPaginaPdf> paginas = LerPdf(ConteudoPdf(DetalheDasEntradas({{5014, 70}, {5015, 3}})));
    ASSERT_GE(paginas.size(), 2);
    int lotes = 0, continuadas = 0;
    for (int p = 0; p < paginas.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList corpo = LinhasDoCorpo(paginas[p]);
        ASSERT_GE(corpo.size(), 3);
        // The receipt's line (its supplier wrapped), then the lots' captions.
        const qsizetype legenda = corpo.indexOf(corpo.filter(QStringLiteral("Cód.Prod Descrição Lote")).value(0));
        ASSERT_GT(legenda, 0);
        ASSERT_LE(legenda, 3);
        const QString entrada = corpo.mid(0, legenda).join(u' ');
        const bool continua = p > 0 && entrada.startsWith(QStringLiteral("5014 "));
        EXPECT_TRUE(entrada.startsWith(QStringLiteral("5014 Compra 7")) || entrada.startsWith(QStringLiteral("5015 Compra 7")))
            << entrada.toStdString();
        EXPECT_EQ(entrada.contains(QStringLiteral("(continuação)")), continua) << entrada.toStdString();
        continuadas += continua;
        EXPECT_TRUE(corpo[legenda].startsWith(QStringLiteral("Cód.Prod Descrição Lote"))) << corpo[legenda].toStdString();
        EXPECT_TRUE(corpo[legenda].endsWith(QStringLiteral("Usuário CheckIn"))) << corpo[legenda].toStdString();
        for (const QString& linha : corpo) {
            if (linha.contains(QStringLiteral("LT2026-"))) {
                ++lotes;
                EXPECT_TRUE(linha.endsWith(QStringLiteral("Helena Duarte"))) << linha.toStdString();
            }
        }
    }
    EXPECT_EQ(lotes, 73);
    EXPECT_GE(continuadas, 1);
}

namespace {
// A report of many columns of codes and moments, grouped: not even the codes
// fit the paper side by side at the body's type.
TRelatorio RelatorioApertado(int linhas)
{
    TRelatorio r;
    r.Titulo = QStringLiteral("Códigos de barras por produto");
    r.Cabecalho.Emissao = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    TDataPacket d({Campo(QStringLiteral("grupo"), TFieldType::ftString)});
    r.Colunas << Coluna("grupo", "Produto", 0, TParteColuna::Grupo);
    for (int c = 0; c < 9; ++c) {
        const QString campo = QStringLiteral("ean%1").arg(c);
        d.Campos() << Campo(campo, TFieldType::ftString);
        r.Colunas << Coluna(campo.toLatin1().constData(), "Código de barras");
        r.Colunas.last().Titulo = QStringLiteral("Código de barras %1").arg(c + 1);
    }
    d.Campos() << Campo(QStringLiteral("momento"), TFieldType::ftDateTime);
    r.Colunas << Coluna("momento", "Conferido em");
    for (int l = 0; l < linhas; ++l) {
        QVector<QVariant> v{QStringLiteral("Produto de nome comprido %1").arg(l / 60)};
        for (int c = 0; c < 9; ++c)
            v << QStringLiteral("789%1").arg(qint64(1000000000) + l * 10 + c);
        v << QDateTime(QDate(2026, 11, 18), QTime(15, 12, 40));
        d.AdicionarLinha(v);
    }
    r.Grupo = TGrupoRelatorio{QStringLiteral("grupo"), QString()};
    r.Dados = d;
    return r;
}
}  // namespace

// When even the codes do not fit side by side, the type gets smaller: no
// barcode, date-time, caption or "(continuação)" breaks.
TEST(PaginasImpressas, RelatorioApertadoNaoQuebraCodigosDatasTitulosNemAMarca)
{
    const TRelatorio r = RelatorioApertado(90);
    const QList<TPaginaPdf> paginas = LerPdf(ConteudoPdf(r));
    ASSERT_GE(paginas.size(), 2);
    int codigos = 0, momentos = 0, marcas = 0;
    for (const TPaginaPdf& p : paginas) {
        for (const TPalavraPdf& w : p.Palavras) {
            if (w.Texto.startsWith(QStringLiteral("789"))) {
                EXPECT_EQ(w.Texto.size(), 13) << w.Texto.toStdString();
                ++codigos;
            }
            if (w.Texto.startsWith(QStringLiteral("(conti")) || w.Texto.endsWith(QStringLiteral("ção)"))
                || w.Texto == QStringLiteral(")")) {
                EXPECT_EQ(w.Texto, QStringLiteral("(continuação)"));
                ++marcas;
            }
            EXPECT_LE(w.Caixa.right(), p.Tamanho.width() - kMargemPt + 0.5) << w.Texto.toStdString();
        }
        // Each moment's date and time on one line.
        const QList<TPalavraPdf> datas = p.Achar(QStringLiteral("18/11/2026"));
        const QList<TPalavraPdf> horas = p.Achar(QStringLiteral("15:12"));
        ASSERT_EQ(datas.size(), horas.size());
        for (int i = 0; i < datas.size(); ++i)
            EXPECT_NEAR(datas[i].Caixa.center().y(), horas[i].Caixa.center().y(), 1.0);
        momentos += int(datas.size());
        // Every caption whole: "Código de barras N" on one line.
        for (const QString& linha : p.Linhas())
            if (linha.contains(QStringLiteral("Conferido"))) {
                for (int c = 1; c <= 9; ++c)
                    EXPECT_TRUE(linha.contains(QStringLiteral("Código de barras %1").arg(c))) << linha.toStdString();
            }
    }
    EXPECT_EQ(codigos, 90 * 9);
    EXPECT_EQ(momentos, 90);
    EXPECT_GE(marcas, 1);
}
