// Codes on the printed pages as a reader gets them (the PDF read back by
// poppler): a lot, an invoice number, a product code, an address is one word
// on one line, however long; and the free texts get the room the codes leave.
#include "core/platform/uRelogio.h"
#include "reports/FrmQrpConfMovAutomatica.h"
#include "reports/uExportacaoRelatorio.h"
#include "reports/uFrmQprEstoque.h"
#include "reports/uFrmQrpEntradaDetalhe.h"
#include "reports/uFrmRelatorioEnderecamentoPicking.h"
#include "reports/uFrmRelatorioPlanilhaCega.h"
#include "reports/uRelatorio.h"
#include "uLeitorPdf.h"
#include "uRelatorioTeste.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
class TQprEstoqueTeste : public TFrmQprEstoque {
public:
    using TFrmQprEstoque::DefinirRelatorio;
};

class TMovAutomaticaTeste : public TFrmRelConfMovAutomatica {
public:
    using TFrmRelConfMovAutomatica::DefinirRelatorio;
};

// A code of `tamanho` characters without blanks, told apart by `n` at its end.
QString CodigoLongo(const char* inicio, int n, int tamanho = 50)
{
    const QString fim = QStringLiteral("-%1").arg(n, 4, 10, QLatin1Char('0'));
    QString s = QString::fromLatin1(inicio);
    for (char c = 'A'; s.size() + fim.size() < tamanho; c = c == 'Z' ? 'A' : char(c + 1))
        s += QLatin1Char(c);
    return s + fim;
}

// A name of 255 characters in words.
QString NomeLongo(int n)
{
    QString s = QStringLiteral("PRODUTO %1").arg(n);
    const char* const palavras[] = {"SOLUCAO", "ORAL", "GOTAS", "FRASCO", "COMPRIMIDOS", "REVESTIDOS", "CAIXA", "COM"};
    for (int k = 0; s.size() < 255; ++k)
        s += u' ' + QString::fromLatin1(palavras[k % 8]);
    return s.left(255);
}

TDataPacket DadosEstoque(int linhas)
{
    TDataPacket d = EstoqueVazio();
    for (int i = 0; i < linhas; ++i)
        d.AdicionarLinha({7891234510000LL + i, QStringLiteral("DIPIRONA SODICA 500MG/ML SOLUCAO ORAL GOTAS %1").arg(i),
                          CodigoLongo("LT", i), 1234567, 89012, QDate(2026, 1, 1), QDate(2027, 5, 2),
                          QDateTime(QDate(2026, 5, 2), QTime(14, 35))});
    return d;
}

// The receipt-detail printout of `entradas` receipts of one supplier, each
// with `lotes` lots of 50 characters, laid out by the printout itself.
class TDetalheDasEntradas : public TFrmQrpEntradaDetalhe {
public:
    TDetalheDasEntradas(int lotes) : FLotes(lotes) {}
    using TFrmQrpEntradaDetalhe::DefinirRelatorio;
    void AbrirLotes(int cdEntrada) override
    {
        QryDetLotes = TDataPacket({Campo(QStringLiteral("CdProduto"), TFieldType::ftLargeint),
                                   Campo(QStringLiteral("NmProduto"), TFieldType::ftString),
                                   Campo(QStringLiteral("NmLote"), TFieldType::ftString),
                                   Campo(QStringLiteral("qtEntrada"), TFieldType::ftInteger),
                                   Campo(QStringLiteral("QtDevolvida"), TFieldType::ftInteger),
                                   Campo(QStringLiteral("QtSegregada"), TFieldType::ftInteger),
                                   Campo(QStringLiteral("NmUsuario"), TFieldType::ftString)});
        for (int m = 0; m < FLotes; ++m)
            QryDetLotes.AdicionarLinha(
                {1000 + m, QStringLiteral("DIPIRONA SODICA 500MG/ML SOLUCAO ORAL GOTAS FRASCO COM 20ML NUMERO %1").arg(m),
                 CodigoLongo("LT", (cdEntrada - 5000) * FLotes + m), 50, 0, 0, QStringLiteral("Helena Duarte")});
    }

private:
    int FLotes;
};

TRelatorio DetalheDasEntradas(int entradas, int lotes, const QString& fornecedor)
{
    TDetalheDasEntradas f(lotes);
    TDataPacket e({Campo(QStringLiteral("CdEntrada"), TFieldType::ftInteger),
                   Campo(QStringLiteral("nmEntradaTipo"), TFieldType::ftString),
                   Campo(QStringLiteral("cdFornecedor"), TFieldType::ftInteger),
                   Campo(QStringLiteral("nmFornecedor"), TFieldType::ftString),
                   Campo(QStringLiteral("dtConferencia"), TFieldType::ftDateTime),
                   Campo(QStringLiteral("QtEntra"), TFieldType::ftInteger),
                   Campo(QStringLiteral("QtDevol"), TFieldType::ftInteger),
                   Campo(QStringLiteral("QtSegr"), TFieldType::ftInteger),
                   Campo(QStringLiteral("QtFiscal"), TFieldType::ftInteger)});
    for (int i = 0; i < entradas; ++i)
        e.AdicionarLinha({5000 + i, QStringLiteral("Compra"), 9, fornecedor, QDateTime(QDate(2026, 11, 18), QTime(15, 12)),
                          50 * lotes, 0, 0, 50 * lotes});
    f.CarregarEntradas(e);
    TRelatorio r;
    f.DefinirRelatorio(r);
    r.Dados = f.LinhasRelatorio();
    return r;
}

// The automatic-movement report of `produtos` products under one receipt per
// 10 products.
TRelatorio MovimentacaoAutomatica(int produtos, const std::function<QString(int)>& nome)
{
    TMovAutomaticaTeste f;
    TRelatorio r;
    f.DefinirRelatorio(r);
    TDataPacket d({Campo(QStringLiteral("cdEntrada"), TFieldType::ftInteger),
                   Campo(QStringLiteral("dtEntrada"), TFieldType::ftDateTime),
                   Campo(QStringLiteral("nrNotaFiscal"), TFieldType::ftString),
                   Campo(QStringLiteral("dtNotaFiscal"), TFieldType::ftDate),
                   Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                   Campo(QStringLiteral("NmProduto"), TFieldType::ftString),
                   Campo(QStringLiteral("Endereco"), TFieldType::ftString),
                   Campo(QStringLiteral("qtNotaFiscal"), TFieldType::ftInteger),
                   Campo(QStringLiteral("qtEntrada"), TFieldType::ftInteger),
                   Campo(QStringLiteral("qtSegregada"), TFieldType::ftInteger),
                   Campo(QStringLiteral("qtDevolvida"), TFieldType::ftInteger)});
    for (int i = 0; i < produtos; ++i)
        d.AdicionarLinha({5000 + i / 10, QDateTime(QDate(2026, 11, 18), QTime(15, 12)),
                          QStringLiteral("%1").arg(123456 + i / 10, 20, 10, QLatin1Char('0')), QDate(2026, 11, 17),
                          1000 + i, nome(i), QStringLiteral("01.02.%1").arg(i % 100, 2, 10, QLatin1Char('0')), 1200,
                          1200, 0, 0});
    r.Dados = d;
    return r;
}

// The words of every page, and each code found whole on one line.
struct TPdfLido {
    QList<TPaginaPdf> Paginas;
    int Inteiros(const QString& codigo) const
    {
        int n = 0;
        for (const TPaginaPdf& p : Paginas)
            n += int(p.Achar(codigo).size());
        return n;
    }
    // Words that are a piece of a code (its start, or its end) but not all of it.
    QStringList Pedacos(const QString& inicio) const
    {
        QStringList pedacos;
        for (const TPaginaPdf& p : Paginas)
            for (const TPalavraPdf& w : p.Palavras)
                if (w.Texto.startsWith(inicio) && w.Texto.size() < 50)
                    pedacos << w.Texto;
        return pedacos;
    }
};
}  // namespace

// Every printout with a lot, invoice, product-code or address column, with
// codes of 50 characters (20 for the invoice number): each one is a single
// word on a single line of the PDF, none is broken.
TEST(CodigosImpressos, CodigosLongosInteirosNumaLinhaEmCadaImpressao)
{
    TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 12), QTime(10, 0)); });
    struct Caso {
        const char* nome;
        std::function<TRelatorio()> relatorio;
        QStringList codigos;
    };
    QList<Caso> casos;
    {
        QStringList lotes;
        for (int i = 0; i < 40; ++i)
            lotes << CodigoLongo("LT", i);
        casos.append({"estoque (espera, cross-docking, segregado)", [] {
                          TQprEstoqueTeste f;
                          TRelatorio r;
                          f.DefinirRelatorio(r);
                          r.Dados = DadosEstoque(40);
                          return r;
                      },
                      lotes});
    }
    {
        QStringList lotes;
        for (int i = 0; i < 3 * 12; ++i)
            lotes << CodigoLongo("LT", i);
        casos.append({"detalhe das entradas", [] { return DetalheDasEntradas(3, 12, QStringLiteral("Distribuidora")); },
                      lotes});
    }
    {
        QStringList codigos;
        for (int i = 0; i < 30; i += 10)
            codigos << QStringLiteral("%1").arg(123456 + i / 10, 20, 10, QLatin1Char('0'));
        casos.append({"movimentação automática",
                      [] { return MovimentacaoAutomatica(30, [](int i) { return QStringLiteral("PRODUTO %1").arg(i); }); },
                      codigos});
    }
    {
        QStringList enderecos;
        for (int i = 0; i < 30; ++i)
            enderecos << CodigoLongo("END", i);
        casos.append({"endereçamento de picking", [] {
                          TRelatorio r;
                          TfrmRelatorioEnderecamentoPicking::RelatorioEnderecamento(r);
                          TDataPacket d({Campo(QStringLiteral("Endereco"), TFieldType::ftString),
                                         Campo(QStringLiteral("nmEnderecoSetor"), TFieldType::ftString),
                                         Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                                         Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                                         Campo(QStringLiteral("estoque"), TFieldType::ftInteger),
                                         Campo(QStringLiteral("Volume m3"), TFieldType::ftFloat),
                                         Campo(QStringLiteral("Status"), TFieldType::ftInteger)});
                          for (int i = 0; i < 30; ++i)
                              d.AdicionarLinha({CodigoLongo("END", i), QStringLiteral("SETOR DE MEDICAMENTOS CONTROLADOS"),
                                                7891234510000LL + i, NomeLongo(i).left(120), 120, 0.012345, 1});
                          r.Dados = d;
                          return r;
                      },
                      enderecos});
    }
    {
        QStringList enderecos;
        for (int i = 0; i < 12; ++i)
            enderecos << CodigoLongo("END", i);
        casos.append({"planilha cega", [] {
                          TCabecalhoPlanilhaCega c;
                          c.CdEntrada = 5001;
                          c.NrNotaFiscal = QStringLiteral("00000000000000123456");
                          c.NmFornecedor = QStringLiteral("Distribuidora");
                          TDataPacket produtos({Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                                                Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                                                Campo(QStringLiteral("nmFabricante"), TFieldType::ftString),
                                                Campo(QStringLiteral("Embalagem"), TFieldType::ftInteger),
                                                Campo(QStringLiteral("Volume"), TFieldType::ftInteger),
                                                Campo(QStringLiteral("nmEAN"), TFieldType::ftString),
                                                Campo(QStringLiteral("Endereco"), TFieldType::ftString)});
                          for (int i = 0; i < 12; ++i)
                              produtos.AdicionarLinha({1000 + i, QStringLiteral("PRODUTO %1").arg(i, 2, 10, QLatin1Char('0')),
                                                       QStringLiteral("LABORATORIO"), 12, 1, QStringLiteral("7891000001234"),
                                                       CodigoLongo("END", i)});
                          return TfrmRelatorioPlanilhaCega::PlanilhaCega(
                              c, produtos, TDataPacket({Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint)}),
                              TDataPacket({Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                                           Campo(QStringLiteral("nmEAN"), TFieldType::ftString)}),
                              QString());
                      },
                      enderecos});
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TRelatorio r = c.relatorio();
        TPdfLido pdf{LerPdf(ConteudoPdf(r))};
        ASSERT_FALSE(pdf.Paginas.isEmpty());
        for (const QString& codigo : c.codigos)
            EXPECT_GE(pdf.Inteiros(codigo), 1) << codigo.toStdString();
        const QString inicio = c.codigos.first().left(2);
        EXPECT_TRUE(pdf.Pedacos(inicio).isEmpty() || c.codigos.first().size() < 50)
            << pdf.Pedacos(inicio).join(u' ').toStdString();
        // Nothing leaves the paper.
        for (const TPaginaPdf& p : pdf.Paginas)
            for (const TPalavraPdf& w : p.Palavras)
                EXPECT_LE(w.Caixa.right(), p.Tamanho.width() - 10 / 25.4 * 72 + 0.5) << w.Texto.toStdString();
    }
    TRelogio::Reiniciar();
}

namespace {
// The left edge of the caption `titulo` on the page (the first word of it).
double Esquerda(const TPaginaPdf& p, const char* titulo)
{
    const QList<TPalavraPdf> achadas = p.Achar(QString::fromUtf8(titulo));
    EXPECT_FALSE(achadas.isEmpty()) << titulo;
    return achadas.isEmpty() ? 0 : achadas[0].Caixa.left();
}
}  // namespace

// The automatic-movement report groups its products by receipt: the receipt's
// code, dates and invoice number (on its header line only) take no width from
// the product lines, whose description gets the room the codes, quantities
// and address leave: 300 products of long names fill few pages.
TEST(CodigosImpressos, MovimentacaoDaADescricaoALarguraQueOsCodigosDeixam)
{
    TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 12), QTime(10, 0)); });
    const TRelatorio r = MovimentacaoAutomatica(300, [](int i) { return NomeLongo(i); });
    const QList<TPaginaPdf> paginas = LerPdf(ConteudoPdf(r));
    TRelogio::Reiniciar();
    ASSERT_FALSE(paginas.isEmpty());
    const TPaginaPdf& p = paginas[0];
    const double corpo = p.Tamanho.width() - 2 * (10 / 25.4 * 72);
    const double descricao = Esquerda(p, "Picking") - Esquerda(p, "Descrição");
    EXPECT_GT(descricao, corpo / 2) << descricao << " de " << corpo;
    // The receipt's invoice number whole on its header line.
    EXPECT_EQ(p.Achar(QStringLiteral("00000000000000123456")).size(), 1u);
    EXPECT_LE(paginas.size(), 300 / 8);
    // Every product's name read back whole, on its page.
    int nomes = 0;
    for (const TPaginaPdf& pg : paginas)
        nomes += int(pg.Achar(QStringLiteral("PRODUTO")).size());
    EXPECT_EQ(nomes, 300);
}

// "Detalhe das Entradas": the supplier's code keeps a column as narrow as its
// caption, the lots share the supplier's column, and a supplier of 255
// characters wraps over a few lines only, on every page that repeats it.
TEST(CodigosImpressos, DetalheDasEntradasDaAoFornecedorALarguraDosLotes)
{
    TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 12), QTime(10, 0)); });
    const TRelatorio r = DetalheDasEntradas(20, 60, NomeLongo(1));
    const QList<TPaginaPdf> paginas = LerPdf(ConteudoPdf(r));
    TRelogio::Reiniciar();
    ASSERT_FALSE(paginas.isEmpty());
    const TPaginaPdf& p = paginas[0];
    const double codigoFornecedor = Esquerda(p, "Fornecedor") - Esquerda(p, "Cód.Fornecedor");
    const double legenda = p.Achar(QStringLiteral("Cód.Fornecedor")).value(0).Caixa.width();
    EXPECT_LT(codigoFornecedor, legenda + 12) << codigoFornecedor;
    // The supplier's name: its words between the caption line and the lots' captions.
    for (int k = 0; k < paginas.size(); k += 17) {
        SCOPED_TRACE(k + 1);
        const QStringList linhas = paginas[k].Linhas();
        const qsizetype titulos = linhas.indexOf(linhas.filter(QStringLiteral("Dt.Conf.")).value(0));
        const qsizetype lotes = linhas.indexOf(linhas.filter(QStringLiteral("Cód.Prod")).value(0));
        ASSERT_GT(lotes, titulos);
        EXPECT_LE(lotes - titulos - 1, 6) << linhas.mid(titulos, lotes - titulos).join(u'|').toStdString();
    }
    // 1200 lots of 50 characters, each whole on one line.
    int inteiros = 0;
    for (const TPaginaPdf& pg : paginas)
        for (const TPalavraPdf& w : pg.Palavras)
            inteiros += w.Texto.startsWith(QStringLiteral("LT")) && w.Texto.size() == 50;
    EXPECT_EQ(inteiros, 20 * 60);
    EXPECT_LE(paginas.size(), 160);
}
