#include "core/uErro.h"
#include "core/uExportarExcel.h"
#include "tests/support/uBancoTeste.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

const QString kSs = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");

QString U(const char* s)
{
    return QString::fromUtf8(s);
}

struct CelulaLida {
    QString Estilo;
    QString Tipo;
    QString Valor;
    bool TemDado = false;
};

// What a spreadsheet program reads back from the file.
struct PlanilhaLida {
    QString Erro;
    QString Nome;
    QMap<QString, QString> Estilos;  // id -> number format, or the font's colour and bold
    bool TemTabela = false;
    QList<QList<CelulaLida>> Linhas;
};

PlanilhaLida Ler(const QByteArray& bytes)
{
    PlanilhaLida p;
    QXmlStreamReader xml(bytes);
    QString estilo;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        const auto nome = xml.name();
        if (xml.namespaceUri() != kSs)
            continue;
        if (nome == u"Style") {
            estilo = a.value(kSs, U("ID")).toString();
        } else if (nome == u"NumberFormat") {
            p.Estilos[estilo] = a.value(kSs, U("Format")).toString();
        } else if (nome == u"Font") {
            p.Estilos[estilo] = a.value(kSs, U("Color")).toString() + U(" bold ") + a.value(kSs, U("Bold")).toString();
        } else if (nome == u"Worksheet") {
            p.Nome = a.value(kSs, U("Name")).toString();
        } else if (nome == u"Table") {
            p.TemTabela = true;
        } else if (nome == u"Row") {
            p.Linhas.append(QList<CelulaLida>());
        } else if (nome == u"Cell") {
            p.Linhas.last().append(CelulaLida{a.value(kSs, U("StyleID")).toString(), QString(), QString(), false});
        } else if (nome == u"Data") {
            CelulaLida& c = p.Linhas.last().last();
            c.Tipo = a.value(kSs, U("Type")).toString();
            c.TemDado = true;
            c.Valor = xml.readElementText();
        }
    }
    if (xml.hasError())
        p.Erro = xml.errorString();
    return p;
}

// A grid's rows with a column of every kind, hidden and action columns, text
// that XML must escape and a row of nulls.
class ExcelExportar : public ::testing::Test {
protected:
    void SetUp() override
    {
        FLocaleAnterior = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        FDados = TDataPacket({
            Campo(U("cdProduto"), TFieldType::ftLargeint),
            Campo(U("nmProduto"), TFieldType::ftString, U("Produto")),
            Campo(U("Ativo"), TFieldType::ftInteger),
            Campo(U("qtPeso"), TFieldType::ftFloat, U("Peso")),
            Campo(U("qtVolume"), TFieldType::ftBCD, U("Volume")),
            Campo(U("flLiquido"), TFieldType::ftBoolean, U("Líquido")),
            Campo(U("cdOculto"), TFieldType::ftInteger, U("Oculto"), 0, false),
            Campo(U("dtValidade"), TFieldType::ftDate, U("Validade")),
            Campo(U("dtEntrada"), TFieldType::ftDateTime, U("Entrada")),
            Campo(U("hrChegada"), TFieldType::ftTime, U("Chegada")),
            Campo(U("Excluir"), TFieldType::ftInteger),
            Campo(U("nrNota"), TFieldType::ftMemo, U("Nota <NF>")),
            Campo(U("Remover"), TFieldType::ftInteger),
            Campo(U("ativo"), TFieldType::ftInteger),  // only the exact names are left out
        });
        FDados.AdicionarLinha({7891234567890LL, U("Sabão & Cia <\"1\">\r\nLinha 2"), 1, 2.5, 1234.5, true, 9,
                               QDate(2026, 3, 31), QDateTime(QDate(2025, 1, 2), QTime(13, 4, 5, 6)),
                               QTime(8, 30, 15), 1, U("NF") + QChar(1) + U("-1 ✓"), 1, 1});
        FDados.AdicionarLinha({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), false, QVariant(),
                               QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    }
    void TearDown() override { QLocale::setDefault(FLocaleAnterior); }

    QLocale FLocaleAnterior;
    TDataPacket FDados;
};

// Spreadsheet programs take the encoding from the XML declaration: the file
// declares UTF-8 and is UTF-8, so accented text reads back unchanged.
TEST_F(ExcelExportar, ArquivoUtf8DeclaradoELinhasCrLf)
{
    const QByteArray bytes = ConteudoExcel(&FDados);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ss:Workbook "));

    QXmlStreamReader xml(bytes);
    while (!xml.atEnd() && !xml.isStartDocument())
        xml.readNext();
    EXPECT_EQ(xml.documentEncoding().toString().toUpper(), U("UTF-8"));

    const QString texto = QString::fromUtf8(bytes);
    EXPECT_EQ(texto.toUtf8(), bytes) << "bytes UTF-8 válidos";
    EXPECT_TRUE(texto.contains(U(">Líquido<")));
    EXPECT_TRUE(texto.endsWith(U("</ss:Worksheet>\r\n</ss:Workbook>\r\n")));
    EXPECT_EQ(texto.count(U("\r\n")), texto.count(u'\n'));
    EXPECT_EQ(texto.count(U("\r\n")), texto.count(u'\r'));
    EXPECT_EQ(texto, LinhasExcel(&FDados).join(U("\r\n")) + U("\r\n"));

    const PlanilhaLida p = Ler(bytes);
    ASSERT_TRUE(p.Erro.isEmpty()) << p.Erro.toStdString();
    ASSERT_FALSE(p.Linhas.isEmpty());
    EXPECT_EQ(p.Linhas[0][4].Valor, U("Líquido"));
}

TEST_F(ExcelExportar, EstilosENomeDaPlanilha)
{
    const PlanilhaLida p = Ler(ConteudoExcel(&FDados));
    ASSERT_TRUE(p.Erro.isEmpty()) << p.Erro.toStdString();
    EXPECT_EQ(p.Nome, U("Duvo WMS - Entrada"));
    const QMap<QString, QString> esperados = {
        {U("Titulo"), U("#000000 bold 1")}, {U("Numero"), U("General Number")}, {U("Moeda"), U("Currency")},
        {U("Data"), U("General Date")},     {U("Hora"), U("Long Time")},
    };
    EXPECT_EQ(p.Estilos, esperados);
}

TEST_F(ExcelExportar, CabecalhoECelulasPorTipo)
{
    const PlanilhaLida p = Ler(ConteudoExcel(&FDados));
    ASSERT_TRUE(p.Erro.isEmpty()) << p.Erro.toStdString();
    ASSERT_TRUE(p.TemTabela);
    ASSERT_EQ(p.Linhas.size(), 3);

    struct Esperada {
        const char* titulo;
        const char* estilo;
        const char* tipo;
        QString valor;
    };
    const Esperada colunas[] = {
        {"cdProduto", "Numero", "Number", U("7891234567890")},
        {"Produto", "", "String", U("Sabão & Cia <\"1\">\r\nLinha 2")},
        {"Peso", "Numero", "Number", U("2.5")},
        {"Volume", "Numero", "Number", U("1234.5")},
        {"Líquido", "Numero", "Number", U("1")},
        {"Validade", "Data", "DateTime", U("2026-03-31")},
        {"Entrada", "Data", "DateTime", U("2025-01-02T13:04:05.006")},
        {"Chegada", "Hora", "DateTime", U("1899-12-31T08:30:15.000")},
        {"Nota <NF>", "", "String", U("NF-1 ✓")},
        {"ativo", "Numero", "Number", U("1")},
    };
    const qsizetype n = std::size(colunas);
    ASSERT_EQ(p.Linhas[0].size(), n);
    ASSERT_EQ(p.Linhas[1].size(), n);
    for (qsizetype i = 0; i < n; ++i) {
        const Esperada& e = colunas[i];
        const CelulaLida& titulo = p.Linhas[0][i];
        EXPECT_EQ(titulo.Valor, U(e.titulo));
        EXPECT_EQ(titulo.Estilo, U("Titulo"));
        EXPECT_EQ(titulo.Tipo, U("String"));

        const CelulaLida& c = p.Linhas[1][i];
        EXPECT_EQ(c.Estilo, U(e.estilo)) << e.titulo;
        EXPECT_EQ(c.Tipo, U(e.tipo)) << e.titulo;
        EXPECT_EQ(c.Valor, e.valor) << e.titulo;
    }
}

TEST_F(ExcelExportar, NulosFicamCelulasVazias)
{
    const PlanilhaLida p = Ler(ConteudoExcel(&FDados));
    ASSERT_TRUE(p.Erro.isEmpty()) << p.Erro.toStdString();
    ASSERT_EQ(p.Linhas.size(), 3);
    const QList<CelulaLida>& nulos = p.Linhas[2];
    ASSERT_EQ(nulos.size(), 10);
    for (qsizetype i = 0; i < nulos.size(); ++i) {
        if (i == 4) {  // the Boolean false of that row
            EXPECT_EQ(nulos[i].Tipo, U("Number"));
            EXPECT_EQ(nulos[i].Valor, U("0"));
        } else {
            EXPECT_FALSE(nulos[i].TemDado) << i;
        }
    }
}

// A column whose caption is missing or blank is headed by its field name.
TEST(ExcelExportarTitulos, ColunaSemTituloUsaONomeDoCampo)
{
    TDataPacket dados({Campo(U("cdProduto"), TFieldType::ftInteger), Campo(U("nmProduto"), TFieldType::ftString, U("  ")),
                       Campo(U("qtCaixa"), TFieldType::ftInteger, U("Caixa"))});
    dados.AdicionarLinha({1, U("A"), 2});
    const PlanilhaLida p = Ler(ConteudoExcel(&dados));
    ASSERT_TRUE(p.Erro.isEmpty()) << p.Erro.toStdString();
    ASSERT_EQ(p.Linhas.size(), 2);
    QStringList titulos;
    for (const CelulaLida& c : p.Linhas[0])
        titulos << c.Valor;
    EXPECT_EQ(titulos, (QStringList{U("cdProduto"), U("nmProduto"), U("Caixa")}));
}

TEST(ExcelExportarSemDados, ConjuntoFechadoGeraPlanilhaVazia)
{
    const PlanilhaLida p = Ler(ConteudoExcel(nullptr, U("Relatório \"A&B\" <1>")));
    ASSERT_TRUE(p.Erro.isEmpty()) << p.Erro.toStdString();
    EXPECT_EQ(p.Nome, U("Relatório \"A&B\" <1>"));
    EXPECT_EQ(p.Estilos.size(), 5);
    EXPECT_FALSE(p.TemTabela);
    EXPECT_TRUE(p.Linhas.isEmpty());
}

TEST_F(ExcelExportar, GravaOArquivoOuLevantaErro)
{
    PastaTeste pasta;
    const QString caminho = pasta.Arquivo(U("consulta.xls"));
    ExportarExcelArquivo(FDados, caminho);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ConteudoExcel(&FDados));

    EXPECT_THROW(ExportarExcelArquivo(FDados, pasta.Arquivo(U("nao/existe/consulta.xls"))), EErro);
}

}  // namespace
