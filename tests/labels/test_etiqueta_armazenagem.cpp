#include "core/uErro.h"
#include "reports/labels/uTEtiquetaArmazenagem.h"
#include "reports/labels/uTImpressora.h"
#include "tests/support/uBancoTeste.h"

#include <QFile>
#include <QRectF>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The storage label of one box, as the receipt forms would fill it.
TEtiquetaArmazenagem EtiquetaExemplo(const QString& endereco, const QString& mascara)
{
    TEtiquetaArmazenagem e;
    e.SetFornecedor(QStringLiteral("DISTRIBUIDORA ALFA LTDA"));
    e.SetNotaFiscal(QStringLiteral("123456"));
    e.SetDataEntrada(QDate(2024, 3, 5));
    e.SetCodigoProduto(4711);
    e.SetProduto(QStringLiteral("DIPIRONA 500MG"));
    e.SetLote(QStringLiteral("L2024A"));
    e.SetDataFabricacao(QDate(2024, 1, 10));
    e.SetDataVencimento(QDate(2026, 1, 31));
    e.SetQuantidade(12);
    e.SetEndereco(endereco);
    e.SetMascara(mascara);
    return e;
}

// What the printer receives for the label above: every line with its CR LF
// and the final empty line. The address line differs between the wide and
// narrow forms and is put in place of @ENDERECO@.
const char* const kDataMax =
    "\x02" "L\r\r\n"
    "ySW1\r\r\n"
    "1X1100000030020B380290002002\r\n"
    "1911S0102820025P003P003Fornecedor\r\r\n"
    "FB+\r\r\n"
    "1911S0102700030P004P003DISTRIBUIDORA ALFA LTDA\r\r\n"
    "FB-\r\r\n"
    "1X1100002650265L002028\r\r\n"
    "1911S0102820270P003P003Nota Fiscal\r\r\n"
    "FB+\r\r\n"
    "1911S0102700275P004P003123456\r\r\n"
    "FB-\r\r\n"
    "1X1100002650335L002028\r\r\n"
    "1911S0102820340P003P003Dt. Entrada\r\r\n"
    "FB+\r\r\n"
    "1911S0102700345P004P00305/03/24\r\r\n"
    "FB-\r\r\n"
    "1X1100002630021L379002\r\r\n"
    "1911S0102540025P003P003Produto\r\r\n"
    "FB+\r\r\n"
    "1911S0102410030P005P004004711 - DIPIRONA 500MG\r\r\n"
    "FB-\r\r\n"
    "1X1100002340021L379002\r\r\n"
    "1911S0102250025P003P003Lote\r\r\n"
    "FB+\r\r\n"
    "1911S0102100030P005P004L2024A\r\r\n"
    "FB-\r\r\n"
    "1X1100002050180L002030\r\r\n"
    "1911S0102250185P003P003Fabricacao\r\r\n"
    "FB+\r\r\n"
    "1911S0102100190P005P00410/01/24\r\r\n"
    "FB-\r\r\n"
    "1X1100002050260L002030\r\r\n"
    "1911S0102250265P003P003Vencimento\r\r\n"
    "FB+\r\r\n"
    "1911S0102100270P005P00431/01/26\r\r\n"
    "FB-\r\r\n"
    "1X1100002050340L002030\r\r\n"
    "1911S0102250345P003P003Qtd.\r\r\n"
    "FB+\r\r\n"
    "1911S0102100350P005P00412\r\r\n"
    "FB-\r\r\n"
    "1X1100002040021L379002\r\r\n"
    "FB+\r\r\n"
    "@ENDERECO@"
    "FB-\r\r\n"
    "1E1103000250110000000000004711\r\r\n"
    "1911S0100100340P004P004K7 WMS\r\r\n"
    "Q0001\r\r\n"
    "E\r\r\n"
    "\r\n";

const char* const kEpl2 =
    "N\r\r\n"
    "I8,A,001\r\r\n"
    "X10,10,4,770,580\r\n"
    "A25,20,0,2,1,1,N,\"Fornecedor\"\r\r\n"
    "A30,45,0,2,1,1,N,\"DISTRIBUIDORA ALFA LTDA\"\r\r\n"
    "LO430,10,4,60\r\r\n"
    "A445,20,0,2,1,1,N,\"Nota Fiscal\"\r\r\n"
    "A450,45,0,2,1,1,N,\"123456\"\r\r\n"
    "LO600,10,4,60\r\r\n"
    "A615,20,0,2,1,1,N,\"Dt. Entrada\"\r\r\n"
    "A620,45,0,2,1,1,N,\"05/03/24\"\r\r\n"
    "LO10,70,760,4\r\r\n"
    "A25,80,0,2,1,1,N,\"Produto\"\r\r\n"
    "A30,105,0,3,1,1,N,\"004711 - DIPIRONA 500MG\"\r\r\n"
    "LO10,130,760,4\r\r\n"
    "A25,140,0,2,1,1,N,\"Lote\"\r\r\n"
    "A30,165,0,3,1,1,N,\"L2024A\"\r\r\n"
    "LO325,130,4,60\r\r\n"
    "A340,140,0,2,1,1,N,\"Fabricacao\"\r\r\n"
    "A345,165,0,3,1,1,N,\"10/01/24\"\r\r\n"
    "LO495,130,4,60\r\r\n"
    "A510,140,0,2,1,1,N,\"Vencimento\"\r\r\n"
    "A515,165,0,3,1,1,N,\"31/01/26\"\r\r\n"
    "LO670,130,4,60\r\r\n"
    "A685,140,0,2,1,1,N,\"Qtd.\"\r\r\n"
    "A690,165,0,3,1,1,N,\"12\"\r\r\n"
    "LO10,190,760,4\r\r\n"
    "@ENDERECO@"
    "B180,440,0,1,3,4,70,B,\"000000000004711\"\r\r\n"
    "A640,550,0,4,1,1,N,\"K7 WMS\"\r\r\n"
    "P1\r\r\n"
    "\r\n";

const char* const kZpl2 =
    "^XA\r\n"
    "^CI27\r\n"
    "^MMT\r\n"
    "^FO20,30^GB760,580,3^FS\r\n"
    "^FO30,40^A0N,17,17^TBN,456,17^FDFornecedor^FS\r\n"
    "^FO40,60^A0N,25,25^TBN,446,25^FDDISTRIBUIDORA ALFA LTDA^FS\r\n"
    "^FO490,30^GB000,060,3^FS\r\n"
    "^FO500,40^A0N,17,17^TBN,136,17^FDNota Fiscal^FS\r\n"
    "^FO510,60^A0N,25,25^TBN,126,25^FD123456^FS\r\n"
    "^FO640,30^GB000,060,3^FS\r\r\n"
    "^FO650,40^A0N,17,17^TBN,123,17^FDDt. Entrada^FS\r\n"
    "^FO660,60^A0N,25,25^TBN,113,25^FD05/03/24^FS\r\n"
    "^FO020,090^GB760,000,3^FS\r\n"
    "^FO30,100^A0N,17,17^TBN,743,17^FDProduto^FS\r\n"
    "^FO40,120^A0N,25,25^TBN,733,25^FD004711 - DIPIRONA 500MG^FS\r\n"
    "^FO020,150^GB760,000,3^FS\r\n"
    "^FO30,160^A0N,17,17^TBN,316,17^FDLote^FS\r\n"
    "^FO40,180^A0N,25,25^TBN,306,25^FDL2024A^FS\r\n"
    "^FO350,150^GB000,060,3^FS\r\n"
    "^FO360,160^A0N,17,17^TBN,146,17^FDFabricacao^FS\r\n"
    "^FO370,180^A0N,25,25^TBN,136,25^FD10/01/24^FS\r\n"
    "^FO510,150^GB000,060,3^FS\r\n"
    "^FO520,160^A0N,17,17^TBN,136,17^FDVencimento^FS\r\n"
    "^FO530,180^A0N,25,25^TBN,126,25^FD31/01/26^FS\r\n"
    "^FO660,150^GB000,060,3^FS\r\n"
    "^FO670,160^A0N,17,17^TBN,103,17^FDQtd.^FS\r\n"
    "^FO680,180^A0N,25,25^TBN,93,25^FD12^FS\r\n"
    "^FO020,210^GB760,000,3^FS\r\n"
    "@ENDERECO@"
    "^FO200,490^BY2^BCN,060,Y,N,N^FD000000000004711^FS\r\n"
    "^FO670,580^A0N,20,20^TBN,103,20^FDK7 WMS^FS\r\n"
    "^XZ\r\n"
    "\r\n";

struct CasoFluxo {
    const char* nome;
    TImpressoraModelo modelo;
    const char* endereco;  // stored name
    const char* mascara;
    const char* fluxo;
    const char* linhaEndereco;
    int linhas;  // lines of the builder (the final empty line not counted)
};

// Wide: a 5-character stored name, even though the masked text is 6 long (in
// ZPL the wide type narrowed to 221 so that six of its figures fit the box).
// Narrow: a 6-character stored name whose masked text is 7 long.
const CasoFluxo kCasos[] = {
    {"DataMaxLargo", imDataMax, "12345", "99.999;0;_", kDataMax, "1911S0100900030P050P03712.345\r\r\n", 50},
    {"DataMaxEstreito", imDataMax, "010203", "L.99.99;0;_", kDataMax, "1911S0100900030P050P020A.02.03\r\r\n", 50},
    {"Epl2Largo", imZebraEPL2, "12345", "99.999;0;_", kEpl2, "A100,230,0,4,6,9,N,\"12.345\"\r\r\n", 31},
    {"Epl2Estreito", imZebraEPL2, "010203", "L.99.99;0;_", kEpl2, "A100,230,0,4,3,9,N,\"A.02.03\"\r\r\n", 31},
    {"Zpl2Largo", imZebraZPL2, "12345", "99.999;0;_", kZpl2, "^FO30,230^A0N,290,221^TBN,743,290^FD12.345^FS\r\n", 32},
    {"Zpl2Estreito", imZebraZPL2, "010203", "L.99.99;0;_", kZpl2, "^FO40,250^A0N,250,140^TBN,733,250^FDA.02.03^FS\r\n", 32},
};

class FluxoEtiqueta : public ::testing::TestWithParam<CasoFluxo> {
protected:
    PastaTeste FPasta;
};

TEST_P(FluxoEtiqueta, PortaRecebeExatamenteOsBytesDaEtiqueta)
{
    const CasoFluxo& c = GetParam();
    const QString porta = FPasta.Arquivo(QStringLiteral("porta.prn"));
    FPasta.Escrever(QStringLiteral("porta.prn"), QByteArray());

    TImpressora impressora(c.modelo, porta);
    impressora.DefinirEspera([](int) {});
    const TEtiquetaArmazenagem etiqueta =
        EtiquetaExemplo(QString::fromLatin1(c.endereco), QString::fromLatin1(c.mascara));
    impressora.Imprimir(etiqueta);

    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray esperado = QByteArray(c.fluxo).replace("@ENDERECO@", c.linhaEndereco);
    EXPECT_EQ(f.readAll(), esperado);
    EXPECT_EQ(etiqueta.Comandos(c.modelo).size(), c.linhas);
}

INSTANTIATE_TEST_SUITE_P(Etiqueta, FluxoEtiqueta, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoFluxo>& i) { return std::string(i.param.nome); });

TEST(EtiquetaArmazenagem, CodigoDoProdutoComZerosAEsquerda)
{
    struct {
        qint64 codigo;
        const char* produto;
        const char* barras;
    } casos[] = {
        {4711, "004711 - DIPIRONA 500MG", "000000000004711"},
        {1234567, "1234567 - DIPIRONA 500MG", "000000001234567"},
    };
    for (const auto& c : casos) {
        TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
        e.SetCodigoProduto(c.codigo);
        const QString produto = QLatin1String(c.produto);
        const QString barras = QLatin1String(c.barras);
        const QStringList zpl = e.Comandos(imZebraZPL2);
        EXPECT_EQ(zpl[14], QStringLiteral("^FO40,120^A0N,25,25^TBN,733,25^FD") + produto + QStringLiteral("^FS"));
        EXPECT_EQ(zpl[29], QStringLiteral("^FO200,490^BY2^BCN,060,Y,N,N^FD") + barras + QStringLiteral("^FS"));
        EXPECT_EQ(e.Comandos(imDataMax)[46], QStringLiteral("1E1103000250110") + barras + u'\r');
        EXPECT_EQ(e.Comandos(imZebraEPL2)[28], QStringLiteral("B180,440,0,1,3,4,70,B,\"") + barras + QStringLiteral("\"\r"));
    }
}

TEST(EtiquetaArmazenagem, FornecedorCortadoEm35Caracteres)
{
    const QString nome50 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMN");
    ASSERT_EQ(nome50.size(), 50);
    TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
    e.SetFornecedor(nome50);
    const QString primeiros35 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678");
    EXPECT_EQ(e.Fornecedor(), primeiros35);
    EXPECT_EQ(e.Comandos(imDataMax)[5], QStringLiteral("1911S0102700030P004P003") + primeiros35 + u'\r');
    // EPL2's font 2 fits 33 of them between the frame and the invoice's rule.
    EXPECT_EQ(e.Comandos(imZebraEPL2)[4],
              QStringLiteral("A30,45,0,2,1,1,N,\"") + primeiros35.left(33) + QStringLiteral("\"\r"));
    EXPECT_EQ(e.Comandos(imZebraZPL2)[5], QStringLiteral("^FO40,60^A0N,25,25^TBN,446,25^FD") + primeiros35 + QStringLiteral("^FS"));
}

TEST(EtiquetaArmazenagem, MascaraVaziaImprimeONomeGravado)
{
    const TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("010203"), QString());
    EXPECT_EQ(e.Comandos(imZebraZPL2)[28], QStringLiteral("^FO40,250^A0N,250,140^TBN,733,250^FD010203^FS"));
    EXPECT_EQ(e.Comandos(imDataMax)[44], QStringLiteral("1911S0100900030P050P020010203\r"));
}

TEST(EtiquetaArmazenagem, DataNulaImprimeCampoVazio)
{
    TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
    e.SetDataEntrada(QDate());
    e.SetDataFabricacao(QDate());
    e.SetDataVencimento(QDate());
    const QStringList dpl = e.Comandos(imDataMax);
    EXPECT_EQ(dpl[15], QStringLiteral("1911S0102700345P004P003\r"));
    EXPECT_EQ(dpl[30], QStringLiteral("1911S0102100190P005P004\r"));
    EXPECT_EQ(dpl[35], QStringLiteral("1911S0102100270P005P004\r"));
    EXPECT_EQ(e.Comandos(imZebraEPL2)[10], QStringLiteral("A620,45,0,2,1,1,N,\"\"\r"));
    EXPECT_EQ(e.Comandos(imZebraZPL2)[11], QStringLiteral("^FO660,60^A0N,25,25^TBN,113,25^FD^FS"));
}

TEST(EtiquetaArmazenagem, TextoComumNaoEAlterado)
{
    const QString comum = QStringLiteral("ALFA & CIA. (SP) - 50% ÇÃO/1,2;3'x'");
    TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
    e.SetProduto(comum);  // the field with room for all of it
    const QString produto = QStringLiteral("004711 - ") + comum;
    EXPECT_EQ(e.Comandos(imDataMax)[20], QStringLiteral("1911S0102410030P005P004") + produto + u'\r');
    EXPECT_EQ(e.Comandos(imZebraEPL2)[13], QStringLiteral("A30,105,0,3,1,1,N,\"") + produto + QStringLiteral("\"\r"));
    EXPECT_EQ(e.Comandos(imZebraZPL2)[14], QStringLiteral("^FO40,120^A0N,25,25^TBN,733,25^FD") + produto + QStringLiteral("^FS"));
}

TEST(EtiquetaArmazenagem, Epl2AspasEBarraNaoFechamOCampo)
{
    TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
    e.SetFornecedor(QStringLiteral("ACME \"X\" C:\\"));
    EXPECT_EQ(e.Comandos(imZebraEPL2)[4], QStringLiteral("A30,45,0,2,1,1,N,\"ACME \\\"X\\\" C:\\\\\"\r"));
}

TEST(EtiquetaArmazenagem, Zpl2ValorComComandoNaoEncerraAEtiqueta)
{
    TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
    e.SetLote(QStringLiteral("A^XZ~JA_B"));
    const QStringList zpl = e.Comandos(imZebraZPL2);
    // Printed as the same characters through hexadecimal escapes.
    EXPECT_EQ(zpl[17], QStringLiteral("^FO40,180^A0N,25,25^TBN,306,25^FH^FDA_5EXZ_7EJA_5FB^FS"));
    const QString tudo = zpl.join(QString());
    EXPECT_EQ(tudo.count(QStringLiteral("^XZ")), 1);
    EXPECT_TRUE(tudo.endsWith(QStringLiteral("^XZ")));
    EXPECT_FALSE(tudo.contains(u'~'));
}

TEST(EtiquetaArmazenagem, QuebraDeLinhaOuStxNoValorNaoAbreNovoComando)
{
    TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
    e.SetProduto(QStringLiteral("DIPIRONA\r\n") + QChar(0x02) + QStringLiteral("E"));
    EXPECT_EQ(e.Comandos(imDataMax)[20], QStringLiteral("1911S0102410030P005P004004711 - DIPIRONA   E\r"));
    EXPECT_EQ(e.Comandos(imZebraEPL2)[13], QStringLiteral("A30,105,0,3,1,1,N,\"004711 - DIPIRONA   E\"\r"));
    EXPECT_EQ(e.Comandos(imZebraZPL2)[14], QStringLiteral("^FO40,120^A0N,25,25^TBN,733,25^FD004711 - DIPIRONA   E^FS"));
}

// ---- Every text inside its box, measured from the command streams ----------------

// One text of a label as the printer places it, in the stream's own unit with
// y growing down the label: the box it covers and what it prints. Inteiro:
// all of it is drawn (a ZPL text block cuts what passes its width).
struct TTextoEtiqueta {
    QRectF Caixa;
    QString Texto;
    bool Inteiro = true;
};

struct TGeometria {
    QList<TTextoEtiqueta> Textos;
    QList<QRectF> Regras;  // the rules between the fields
    double Direita = 0;    // the frame's inner right edge
    QStringList Erros;

    static bool Vertical(const QRectF& r) { return r.height() > r.width(); }

    // The right edge of the box a text stands in: the first vertical rule to
    // its right at its height, else the frame.
    double Limite(const QRectF& t) const
    {
        double limite = Direita;
        for (const QRectF& r : Regras)
            if (Vertical(r) && r.left() > t.left() && t.top() >= r.top() && t.top() < r.bottom())
                limite = std::min(limite, r.left());
        return limite;
    }

    // The texts of the box under a caption, down to the rule under it, top
    // line first: the value as the label prints it.
    QList<TTextoEtiqueta> Campo(const QString& rotulo) const
    {
        const auto it = std::find_if(Textos.begin(), Textos.end(), [&](const TTextoEtiqueta& t) { return t.Texto == rotulo; });
        if (it == Textos.end())
            return {};
        const QRectF r0 = it->Caixa;
        double fundo = 1e9;
        for (const QRectF& r : Regras)
            if (!Vertical(r) && r.top() >= r0.bottom() && r.left() <= r0.left() && r.right() > r0.left())
                fundo = std::min(fundo, r.top());
        const double direita = Limite(r0);
        QList<TTextoEtiqueta> valor;
        for (const TTextoEtiqueta& t : Textos)
            if (&t != &*it && t.Caixa.top() >= r0.bottom() && t.Caixa.top() < fundo && t.Caixa.left() >= r0.left()
                && t.Caixa.left() < direita)
                valor << t;
        std::stable_sort(valor.begin(), valor.end(),
                         [](const TTextoEtiqueta& a, const TTextoEtiqueta& b) { return a.Caixa.top() < b.Caixa.top(); });
        return valor;
    }
    QString Valor(const QString& rotulo) const
    {
        QString v;
        for (const TTextoEtiqueta& t : Campo(rotulo))
            v += t.Texto;
        return v;
    }

    // The picking address has no caption: it is every text under the lowest
    // rule but the program's mark, top line first.
    QList<TTextoEtiqueta> Endereco() const
    {
        double regra = -1e9;
        for (const QRectF& r : Regras)
            if (!Vertical(r))
                regra = std::max(regra, r.bottom());
        QList<TTextoEtiqueta> linhas;
        for (const TTextoEtiqueta& t : Textos)
            if (t.Caixa.top() >= regra && t.Texto != QLatin1String("K7 WMS"))
                linhas << t;
        std::stable_sort(linhas.begin(), linhas.end(),
                         [](const TTextoEtiqueta& a, const TTextoEtiqueta& b) { return a.Caixa.top() < b.Caixa.top(); });
        return linhas;
    }
    QString ValorEndereco() const
    {
        QString v;
        for (const TTextoEtiqueta& t : Endereco())
            v += t.Texto;
        return v;
    }
};

int Num(const QRegularExpressionMatch& m, int i)
{
    return m.captured(i).toInt();
}

// EPL2: the resident fonts 1 to 5 at 203 dpi, their pitch and height in dots,
// times the multipliers.
TGeometria GeometriaEpl2(const QStringList& comandos)
{
    static const QRegularExpression texto(QStringLiteral("^A(\\d+),(\\d+),0,(\\d),(\\d+),(\\d+),N,\"(.*)\"\\r?$"));
    static const QRegularExpression regra(QStringLiteral("^LO(\\d+),(\\d+),(\\d+),(\\d+)"));
    static const QRegularExpression moldura(QStringLiteral("^X(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
    const int passos[] = {10, 12, 14, 16, 36};
    const int alturas[] = {12, 16, 20, 24, 48};
    TGeometria g;
    for (const QString& c : comandos) {
        if (const auto m = texto.match(c); m.hasMatch()) {
            QString t = m.captured(6);
            t.replace(QLatin1String("\\\""), QLatin1String("\"")).replace(QLatin1String("\\\\"), QLatin1String("\\"));
            const int fonte = Num(m, 3) - 1;
            g.Textos << TTextoEtiqueta{QRectF(Num(m, 1), Num(m, 2), double(t.size()) * passos[fonte] * Num(m, 4),
                                              alturas[fonte] * Num(m, 5)),
                                       t};
        } else if (const auto r = regra.match(c); r.hasMatch()) {
            g.Regras << QRectF(Num(r, 1), Num(r, 2), Num(r, 3), Num(r, 4));
        } else if (const auto x = moldura.match(c); x.hasMatch()) {
            g.Direita = Num(x, 4) - Num(x, 3);
        } else if (c.startsWith(u'A')) {
            g.Erros << c;
        }
    }
    return g;
}

// DPL: columns in hundredths of an inch; the scalable font's character cell is
// as wide as its width in points and as tall as its height. Rows count up from
// the foot of the label, so they are turned over here.
TGeometria GeometriaDpl(const QStringList& comandos)
{
    static const QRegularExpression texto(QStringLiteral("^1911S01(\\d{4})(\\d{4})P(\\d{3})P(\\d{3})(.*)\\r$"));
    static const QRegularExpression regra(QStringLiteral("^1X11000(\\d{4})(\\d{4})L(\\d{3})(\\d{3})"));
    static const QRegularExpression moldura(QStringLiteral("^1X11000(\\d{4})(\\d{4})B(\\d{3})(\\d{3})(\\d{3})(\\d{3})"));
    TGeometria g;
    for (const QString& c : comandos) {
        if (const auto m = texto.match(c); m.hasMatch()) {
            const double altura = Num(m, 3) * 100.0 / 72;
            g.Textos << TTextoEtiqueta{QRectF(Num(m, 2), -(Num(m, 1) + altura),
                                              m.captured(5).size() * Num(m, 4) * 100.0 / 72, altura),
                                       m.captured(5)};
        } else if (const auto r = regra.match(c); r.hasMatch()) {
            g.Regras << QRectF(Num(r, 2), -(Num(r, 1) + Num(r, 4)), Num(r, 3), Num(r, 4));
        } else if (const auto x = moldura.match(c); x.hasMatch()) {
            g.Direita = Num(x, 2) + Num(x, 3) - Num(x, 6);
        }
    }
    return g;
}

// How far the ZPL scalable font's glyph reaches at most, in widths of the font
// (its ^A0 width): figures and punctuation about half of it, most letters under
// three quarters, the widest (M, W, m, w, @, %) all of it.
double AvancoZpl(QChar c)
{
    if (QStringLiteral("MWmw@%ÆŒæœ").contains(c))
        return 1.0;
    return c.isDigit() || c.isSpace() || c.isPunct() ? 0.56 : 0.72;
}

// ZPL: the scalable font's glyphs differ in width, so a text keeps inside its
// box only in a text block (^TB) no wider than the box; its width is the
// block's, and it is whole when its glyphs reach no further.
TGeometria GeometriaZpl(const QStringList& comandos)
{
    static const QRegularExpression texto(
        QStringLiteral("^\\^FO(\\d+),(\\d+)\\^A0N,(\\d+),(\\d+)(?:\\^TBN,(\\d+),(\\d+))?(\\^FH)?\\^FD(.*)\\^FS\\r?$"));
    static const QRegularExpression caixa(QStringLiteral("^\\^FO(\\d+),(\\d+)\\^GB(\\d+),(\\d+),(\\d+)"));
    static const QRegularExpression hexa(QStringLiteral("_([0-9A-F]{2})"));
    TGeometria g;
    for (const QString& c : comandos) {
        if (const auto m = texto.match(c); m.hasMatch()) {
            if (m.captured(5).isEmpty())
                g.Erros << c + QStringLiteral(" (sem bloco de texto)");
            QString t = m.captured(8);
            if (!m.captured(7).isEmpty()) {
                QString lido;
                qsizetype i = 0;
                for (auto h = hexa.globalMatch(t); h.hasNext();) {
                    const auto x = h.next();
                    lido += t.mid(i, x.capturedStart() - i) + QChar(x.captured(1).toInt(nullptr, 16));
                    i = x.capturedEnd();
                }
                t = lido + t.mid(i);
            }
            double largura = 0;
            for (const QChar ch : t)
                largura += AvancoZpl(ch) * Num(m, 4);
            g.Textos << TTextoEtiqueta{QRectF(Num(m, 1), Num(m, 2), Num(m, 5), Num(m, 3)), t, largura <= Num(m, 5)};
        } else if (const auto r = caixa.match(c); r.hasMatch()) {
            if (Num(r, 3) == 0)
                g.Regras << QRectF(Num(r, 1), Num(r, 2), Num(r, 5), Num(r, 4));
            else if (Num(r, 4) == 0)
                g.Regras << QRectF(Num(r, 1), Num(r, 2), Num(r, 3), Num(r, 5));
            else
                g.Direita = Num(r, 1) + Num(r, 3) - Num(r, 5);
        } else if (c.contains(QLatin1String("^A0"))) {
            g.Erros << c;
        }
    }
    return g;
}

struct TLinguagem {
    const char* nome;
    TImpressoraModelo modelo;
    TGeometria (*geometria)(const QStringList&);
};

const TLinguagem kLinguagens[] = {{"DPL", imDataMax, GeometriaDpl},
                                  {"EPL2", imZebraEPL2, GeometriaEpl2},
                                  {"ZPL", imZebraZPL2, GeometriaZpl}};

// Long values of every field, each as long as its column holds or longer:
// every text of the three languages stays inside its box, touches no rule and
// no other text; the identifiers (lot, invoice, the product's code, the
// picking address) print whole, over two lines where one does not hold them;
// only names are cut.
TEST(EtiquetaArmazenagem, CadaTextoDentroDaSuaCaixaNasTresLinguagens)
{
    struct Caso {
        const char* nome;
        std::function<void(TEtiquetaArmazenagem&)> preencher;
    };
    const QString nome90 =
        QStringLiteral("ACIDO ACETILSALICILICO 500MG COMPRIMIDOS REVESTIDOS CAIXA COM 20 UNIDADES LABORATORIO XYZ");
    const QList<Caso> casos{
        {"comum", [](TEtiquetaArmazenagem&) {}},
        {"produto de 55", [](TEtiquetaArmazenagem& e) { e.SetProduto(QString(55, u'W')); }},
        {"produto de 90 e codigo de 19", [&](TEtiquetaArmazenagem& e) {
             e.SetProduto(nome90);
             e.SetCodigoProduto(1234567890123456789LL);
         }},
        {"nota de 16", [](TEtiquetaArmazenagem& e) { e.SetNotaFiscal(QStringLiteral("1234567890123456")); }},
        {"nota de 20", [](TEtiquetaArmazenagem& e) { e.SetNotaFiscal(QStringLiteral("00000000000000123456")); }},
        {"nota de 20 letras largas", [](TEtiquetaArmazenagem& e) { e.SetNotaFiscal(QString(20, u'W')); }},
        {"fornecedor de 50", [](TEtiquetaArmazenagem& e) { e.SetFornecedor(QString(50, u'M')); }},
        {"lote de 22", [](TEtiquetaArmazenagem& e) { e.SetLote(QStringLiteral("LT-2026/ABCDEFGH-00017")); }},
        {"lote de 30", [](TEtiquetaArmazenagem& e) { e.SetLote(QStringLiteral("LT2026ABCDEFGHIJKLMNOPQRSTU123")); }},
        {"lote de 50", [](TEtiquetaArmazenagem& e) { e.SetLote(QString(50, u'8')); }},
        {"lote de 50 letras largas", [](TEtiquetaArmazenagem& e) { e.SetLote(QString(49, u'W') + u'^'); }},
        {"quantidade grande", [](TEtiquetaArmazenagem& e) { e.SetQuantidade(1234567890); }},
        {"endereco estreito", [](TEtiquetaArmazenagem& e) { e.SetEndereco(QStringLiteral("0102030405")); }},
        {"endereco de 21", [](TEtiquetaArmazenagem& e) { e.SetEndereco(QStringLiteral("01020304050607080910")); }},
        {"endereco de 40 com letras", [](TEtiquetaArmazenagem& e) {
             e.SetMascara(QString());
             e.SetEndereco(QStringLiteral("RUA 12-BLOCO C-NIVEL 04-POSICAO 0017-ABC"));
         }},
    };
    for (const TLinguagem& l : kLinguagens) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(l.nome) + " " + c.nome);
            TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QStringLiteral("99.999;0;_"));
            c.preencher(e);
            const TGeometria g = l.geometria(e.Comandos(l.modelo));
            EXPECT_TRUE(g.Erros.isEmpty()) << g.Erros.join(u'|').toStdString();
            ASSERT_GT(g.Direita, 0);
            ASSERT_GE(g.Textos.size(), 17);
            for (const TTextoEtiqueta& t : g.Textos) {
                const std::string onde = t.Texto.toStdString() + " em " + std::to_string(t.Caixa.left()) + ","
                                         + std::to_string(t.Caixa.top());
                EXPECT_LE(t.Caixa.right(), g.Limite(t.Caixa) + 1e-9) << onde;
                for (const QRectF& r : g.Regras)
                    EXPECT_TRUE(t.Caixa.intersected(r).isEmpty()) << onde << " sobre uma linha";
                for (const TTextoEtiqueta& outro : g.Textos)
                    EXPECT_TRUE(&outro == &t || t.Caixa.intersected(outro.Caixa).isEmpty())
                        << onde << " sobre " << outro.Texto.toStdString();
            }
            // The identifiers whole, every line of them drawn to its end.
            EXPECT_EQ(g.Valor(QStringLiteral("Lote")), e.Lote());
            EXPECT_EQ(g.Valor(QStringLiteral("Nota Fiscal")), e.NotaFiscal());
            for (const char* rotulo : {"Lote", "Nota Fiscal"})
                for (const TTextoEtiqueta& t : g.Campo(QLatin1String(rotulo)))
                    EXPECT_TRUE(t.Inteiro) << rotulo << ": " << t.Texto.toStdString();
            EXPECT_EQ(g.ValorEndereco(), e.EnderecoFormatado());
            for (const TTextoEtiqueta& t : g.Endereco())
                EXPECT_TRUE(t.Inteiro) << "Endereço: " << t.Texto.toStdString();
            EXPECT_TRUE(g.Valor(QStringLiteral("Produto")).startsWith(e.CodigoProduto6() + QStringLiteral(" - ")));
            // The ordinary label and every short field print whole.
            QStringList textos;
            for (const TTextoEtiqueta& t : g.Textos)
                textos << t.Texto;
            for (const QString& inteiro : {QStringLiteral("05/03/24"), QStringLiteral("10/01/24"), QStringLiteral("31/01/26")})
                EXPECT_TRUE(textos.contains(inteiro)) << inteiro.toStdString();
            if (QLatin1String(c.nome) == QLatin1String("comum")) {
                for (const char* v : {"DISTRIBUIDORA ALFA LTDA", "123456", "004711 - DIPIRONA 500MG", "L2024A", "12", "12.345"})
                    EXPECT_TRUE(textos.contains(QLatin1String(v))) << v;
            }
        }
    }
}

// Two lots of 50 characters that differ only at the end, and a 20-digit
// invoice number: in every printer language the two labels differ, and each
// holds both values whole.
TEST(EtiquetaArmazenagem, LotesQueDiferemNoFimGeramEtiquetasDiferentes)
{
    const QString base = QStringLiteral("LT2026-ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789-ABCD");
    ASSERT_EQ(base.size(), 49);
    const QString nota = QStringLiteral("00000000000000123456");
    for (const TLinguagem& l : kLinguagens) {
        SCOPED_TRACE(l.nome);
        QList<QByteArray> fluxos;
        for (const QChar fim : {u'1', u'2'}) {
            TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
            e.SetLote(base + fim);
            e.SetNotaFiscal(nota);
            const TGeometria g = l.geometria(e.Comandos(l.modelo));
            EXPECT_EQ(g.Valor(QStringLiteral("Lote")), base + fim);
            EXPECT_EQ(g.Valor(QStringLiteral("Nota Fiscal")), nota);
            fluxos << TImpressora(l.modelo, QStringLiteral("LPT1")).Bytes(e);
        }
        EXPECT_NE(fluxos[0], fluxos[1]);
    }
}

// A value no type of its field holds whole is refused, naming the field and
// the value's length: nothing reaches the printer.
TEST(EtiquetaArmazenagem, IdentificadorQueNaoCabeRecusaAEtiqueta)
{
    PastaTeste pasta;
    const QString porta = pasta.Arquivo(QStringLiteral("porta.prn"));
    struct {
        const char* campo;
        std::function<void(TEtiquetaArmazenagem&)> preencher;
        int tamanho;
    } casos[] = {
        {"Lote", [](TEtiquetaArmazenagem& e) { e.SetLote(QString(120, u'7')); }, 120},
        {"Nota Fiscal", [](TEtiquetaArmazenagem& e) { e.SetNotaFiscal(QString(40, u'9')); }, 40},
        // The longest name an address may have.
        {"Endereço", [](TEtiquetaArmazenagem& e) { e.SetEndereco(QString(255, u'9')); }, 255},
    };
    for (const TLinguagem& l : kLinguagens) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(l.nome) + " " + c.campo);
            pasta.Escrever(QStringLiteral("porta.prn"), QByteArray("anterior"));
            TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
            c.preencher(e);
            TImpressora impressora(l.modelo, porta);
            impressora.DefinirEspera([](int) {});
            try {
                impressora.Imprimir(e);
                ADD_FAILURE() << "etiqueta impressa";
            } catch (const EErro& erro) {
                EXPECT_EQ(erro.Mensagem(), QStringLiteral("[TEtiquetaArmazenagem] O valor do campo %1 tem %2 caracteres e "
                                                          "não cabe na etiqueta!\rA etiqueta não foi impressa.")
                                               .arg(QString::fromUtf8(c.campo))
                                               .arg(c.tamanho));
            }
            QFile f(porta);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("anterior"));
        }
    }
}

// Each stream says which code page its bytes are in before its first text,
// and an accented product name and lot go out in that code page
// (Windows-1252): the DPL scalable font's symbol set W1, EPL2's 8-bit page A,
// ZPL's ^CI27.
TEST(EtiquetaArmazenagem, CadaLinguagemDeclaraOCodigoDePaginaDosBytesQueEnvia)
{
    const struct {
        TImpressoraModelo modelo;
        QByteArray declaracao;
    } casos[] = {
        {imDataMax, "\x02L\r\r\nySW1\r\r\n"},
        {imZebraEPL2, "N\r\r\nI8,A,001\r\r\n"},
        {imZebraZPL2, "^XA\r\n^CI27\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.modelo));
        TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
        e.SetProduto(QStringLiteral("ANALGÉSICO"));
        e.SetLote(QStringLiteral("LÇ-é1"));
        const QByteArray bytes = TImpressora(c.modelo, QStringLiteral("LPT1")).Bytes(e);
        EXPECT_TRUE(bytes.startsWith(c.declaracao)) << bytes.left(40).toStdString();
        EXPECT_TRUE(bytes.contains("004711 - ANALG\xC9SICO")) << bytes.toStdString();
        EXPECT_TRUE(bytes.contains("L\xC7-\xE9" "1")) << bytes.toStdString();
    }
}

// An address name may be up to 255 characters: of every length, with or
// without a mask, the label prints it whole (every line drawn to its end,
// inside the frame, touching nothing) or refuses it; an address of up to 40
// characters is never refused.
TEST(EtiquetaArmazenagem, EnderecoInteiroOuRecusadoEmQualquerTamanho)
{
    for (const TLinguagem& l : kLinguagens) {
        for (const QString& mascara : {QString(), QStringLiteral("L.99.99;0;_")}) {
            for (int n = 1; n <= 255; n += (n < 60 ? 1 : 13)) {
                SCOPED_TRACE(std::string(l.nome) + " " + mascara.toStdString() + " " + std::to_string(n));
                TEtiquetaArmazenagem e = EtiquetaExemplo(QString(n, u'1'), mascara);
                QStringList comandos;
                try {
                    comandos = e.Comandos(l.modelo);
                } catch (const EErro& erro) {
                    EXPECT_TRUE(erro.Mensagem().contains(QStringLiteral("O valor do campo Endereço tem %1 caracteres")
                                                             .arg(e.EnderecoFormatado().size())))
                        << erro.what();
                    EXPECT_GT(e.EnderecoFormatado().size(), 40);
                    continue;
                }
                const TGeometria g = l.geometria(comandos);
                EXPECT_EQ(g.ValorEndereco(), e.EnderecoFormatado());
                for (const TTextoEtiqueta& t : g.Endereco()) {
                    EXPECT_TRUE(t.Inteiro) << t.Texto.toStdString();
                    EXPECT_LE(t.Caixa.right(), g.Limite(t.Caixa) + 1e-9) << t.Texto.toStdString();
                    for (const QRectF& r : g.Regras)
                        EXPECT_TRUE(t.Caixa.intersected(r).isEmpty()) << t.Texto.toStdString() << " sobre uma linha";
                    for (const TTextoEtiqueta& outro : g.Textos)
                        EXPECT_TRUE((outro.Caixa == t.Caixa && outro.Texto == t.Texto)
                                    || t.Caixa.intersected(outro.Caixa).isEmpty())
                            << t.Texto.toStdString() << " sobre " << outro.Texto.toStdString();
                }
            }
        }
    }
}

TEST(EtiquetaArmazenagem, ModeloDesconhecidoRecusado)
{
    const TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
    try {
        e.Comandos(static_cast<TImpressoraModelo>(7));
        FAIL() << "modelo 7 aceito";
    } catch (const EErro& erro) {
        EXPECT_TRUE(erro.Mensagem().startsWith(QStringLiteral("[TEtiquetaArmazenagem] Modelo de impressora desconhecido (7).")))
            << erro.what();
    }
}

}  // namespace
