#include "core/uErro.h"
#include "reports/labels/uTEtiquetaArmazenagem.h"
#include "reports/labels/uTImpressora.h"
#include "tests/support/uBancoTeste.h"

#include <QFile>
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
    "^MMT\r\n"
    "^FO20,30^GB760,580,3^FS\r\n"
    "^FO30,40^A0N,17,17^FDFornecedor^FS\r\n"
    "^FO40,60^A0N,25,25^FDDISTRIBUIDORA ALFA LTDA^FS\r\n"
    "^FO490,30^GB000,060,3^FS\r\n"
    "^FO500,40^A0N,17,17^FDNota Fiscal^FS\r\n"
    "^FO510,60^A0N,25,25^FD123456^FS\r\n"
    "^FO640,30^GB000,060,3^FS\r\r\n"
    "^FO650,40^A0N,17,17^FDDt. Entrada^FS\r\n"
    "^FO660,60^A0N,25,25^FD05/03/24^FS\r\n"
    "^FO020,090^GB760,000,3^FS\r\n"
    "^FO30,100^A0N,17,17^FDProduto^FS\r\n"
    "^FO40,120^A0N,25,25^FD004711 - DIPIRONA 500MG^FS\r\n"
    "^FO020,150^GB760,000,3^FS\r\n"
    "^FO30,160^A0N,17,17^FDLote^FS\r\n"
    "^FO40,180^A0N,25,25^FDL2024A^FS\r\n"
    "^FO350,150^GB000,060,3^FS\r\n"
    "^FO360,160^A0N,17,17^FDFabricacao^FS\r\n"
    "^FO370,180^A0N,25,25^FD10/01/24^FS\r\n"
    "^FO510,150^GB000,060,3^FS\r\n"
    "^FO520,160^A0N,17,17^FDVencimento^FS\r\n"
    "^FO530,180^A0N,25,25^FD31/01/26^FS\r\n"
    "^FO660,150^GB000,060,3^FS\r\n"
    "^FO670,160^A0N,17,17^FDQtd.^FS\r\n"
    "^FO680,180^A0N,25,25^FD12^FS\r\n"
    "^FO020,210^GB760,000,3^FS\r\n"
    "@ENDERECO@"
    "^FO200,490^BY2^BCN,060,Y,N,N^FD000000000004711^FS\r\n"
    "^FO670,580^A0N,20,20^FDK7 WMS^FS\r\n"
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

// Wide: a 5-character stored name, even though the masked text is 6 long.
// Narrow: a 6-character stored name whose masked text is 7 long.
const CasoFluxo kCasos[] = {
    {"DataMaxLargo", imDataMax, "12345", "99.999;0;_", kDataMax, "1911S0100900030P050P03712.345\r\r\n", 49},
    {"DataMaxEstreito", imDataMax, "010203", "L.99.99;0;_", kDataMax, "1911S0100900030P050P020A.02.03\r\r\n", 49},
    {"Epl2Largo", imZebraEPL2, "12345", "99.999;0;_", kEpl2, "A100,230,0,4,6,9,N,\"12.345\"\r\r\n", 30},
    {"Epl2Estreito", imZebraEPL2, "010203", "L.99.99;0;_", kEpl2, "A100,230,0,4,3,9,N,\"A.02.03\"\r\r\n", 30},
    {"Zpl2Largo", imZebraZPL2, "12345", "99.999;0;_", kZpl2, "^FO030,230^A0N,290,270^FD12.345^FS\r\n", 31},
    {"Zpl2Estreito", imZebraZPL2, "010203", "L.99.99;0;_", kZpl2, "^FO040,250^A0N,250,140^FDA.02.03^FS\r\n", 31},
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
        EXPECT_EQ(zpl[13], QStringLiteral("^FO40,120^A0N,25,25^FD") + produto + QStringLiteral("^FS"));
        EXPECT_EQ(zpl[28], QStringLiteral("^FO200,490^BY2^BCN,060,Y,N,N^FD") + barras + QStringLiteral("^FS"));
        EXPECT_EQ(e.Comandos(imDataMax)[45], QStringLiteral("1E1103000250110") + barras + u'\r');
        EXPECT_EQ(e.Comandos(imZebraEPL2)[27], QStringLiteral("B180,440,0,1,3,4,70,B,\"") + barras + QStringLiteral("\"\r"));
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
    EXPECT_EQ(e.Comandos(imDataMax)[4], QStringLiteral("1911S0102700030P004P003") + primeiros35 + u'\r');
    EXPECT_EQ(e.Comandos(imZebraEPL2)[3], QStringLiteral("A30,45,0,2,1,1,N,\"") + primeiros35 + QStringLiteral("\"\r"));
    EXPECT_EQ(e.Comandos(imZebraZPL2)[4], QStringLiteral("^FO40,60^A0N,25,25^FD") + primeiros35 + QStringLiteral("^FS"));
}

TEST(EtiquetaArmazenagem, MascaraVaziaImprimeONomeGravado)
{
    const TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("010203"), QString());
    EXPECT_EQ(e.Comandos(imZebraZPL2)[27], QStringLiteral("^FO040,250^A0N,250,140^FD010203^FS"));
    EXPECT_EQ(e.Comandos(imDataMax)[43], QStringLiteral("1911S0100900030P050P020010203\r"));
}

TEST(EtiquetaArmazenagem, DataNulaImprimeCampoVazio)
{
    TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
    e.SetDataEntrada(QDate());
    e.SetDataFabricacao(QDate());
    e.SetDataVencimento(QDate());
    const QStringList dpl = e.Comandos(imDataMax);
    EXPECT_EQ(dpl[14], QStringLiteral("1911S0102700345P004P003\r"));
    EXPECT_EQ(dpl[29], QStringLiteral("1911S0102100190P005P004\r"));
    EXPECT_EQ(dpl[34], QStringLiteral("1911S0102100270P005P004\r"));
    EXPECT_EQ(e.Comandos(imZebraEPL2)[9], QStringLiteral("A620,45,0,2,1,1,N,\"\"\r"));
    EXPECT_EQ(e.Comandos(imZebraZPL2)[10], QStringLiteral("^FO660,60^A0N,25,25^FD^FS"));
}

TEST(EtiquetaArmazenagem, TextoComumNaoEAlterado)
{
    const QString comum = QStringLiteral("ALFA & CIA. (SP) - 50% ÇÃO/1,2;3'x'");
    TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
    e.SetNotaFiscal(comum);
    EXPECT_EQ(e.Comandos(imDataMax)[9], QStringLiteral("1911S0102700275P004P003") + comum + u'\r');
    EXPECT_EQ(e.Comandos(imZebraEPL2)[6], QStringLiteral("A450,45,0,2,1,1,N,\"") + comum + QStringLiteral("\"\r"));
    EXPECT_EQ(e.Comandos(imZebraZPL2)[7], QStringLiteral("^FO510,60^A0N,25,25^FD") + comum + QStringLiteral("^FS"));
}

TEST(EtiquetaArmazenagem, Epl2AspasEBarraNaoFechamOCampo)
{
    TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
    e.SetFornecedor(QStringLiteral("ACME \"X\" C:\\"));
    EXPECT_EQ(e.Comandos(imZebraEPL2)[3], QStringLiteral("A30,45,0,2,1,1,N,\"ACME \\\"X\\\" C:\\\\\"\r"));
}

TEST(EtiquetaArmazenagem, Zpl2ValorComComandoNaoEncerraAEtiqueta)
{
    TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
    e.SetLote(QStringLiteral("A^XZ~JA_B"));
    const QStringList zpl = e.Comandos(imZebraZPL2);
    // Printed as the same characters through hexadecimal escapes.
    EXPECT_EQ(zpl[16], QStringLiteral("^FO40,180^A0N,25,25^FH^FDA_5EXZ_7EJA_5FB^FS"));
    const QString tudo = zpl.join(QString());
    EXPECT_EQ(tudo.count(QStringLiteral("^XZ")), 1);
    EXPECT_TRUE(tudo.endsWith(QStringLiteral("^XZ")));
    EXPECT_FALSE(tudo.contains(u'~'));
}

TEST(EtiquetaArmazenagem, QuebraDeLinhaOuStxNoValorNaoAbreNovoComando)
{
    TEtiquetaArmazenagem e = EtiquetaExemplo(QStringLiteral("12345"), QString());
    e.SetProduto(QStringLiteral("DIPIRONA\r\n") + QChar(0x02) + QStringLiteral("E"));
    EXPECT_EQ(e.Comandos(imDataMax)[19], QStringLiteral("1911S0102410030P005P004004711 - DIPIRONA   E\r"));
    EXPECT_EQ(e.Comandos(imZebraEPL2)[12], QStringLiteral("A30,105,0,3,1,1,N,\"004711 - DIPIRONA   E\"\r"));
    EXPECT_EQ(e.Comandos(imZebraZPL2)[13], QStringLiteral("^FO40,120^A0N,25,25^FD004711 - DIPIRONA   E^FS"));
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
