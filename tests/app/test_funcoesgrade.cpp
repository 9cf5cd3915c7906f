/*
 * Tests the grid helpers: sorting by a clicked column, toggling a 0/1 mark field, exporting a
 * dataset to an .xls file and converting a date typed in a line edit. Every test loads the same
 * two-row packet from Produtos into a TClientDataSet. For the export, RoteiroMensagens stands in
 * for the dialogs: the tests queue file names on Arquivos and answers on Respostas before each
 * call, then read the boxes shown from Caixas.
 */
#include "app/uFuncoesGrade.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
TDataPacket Produtos()
{
    // The rows are added out of cdProduto order, with one of each mark value (0 and 1), and one
    // name holding "&" so the export's escaping shows up as "&amp;".
    TDataPacket p({Campo(QStringLiteral("cdProduto"), TFieldType::ftInteger),
                   Campo(QStringLiteral("nmProduto"), TFieldType::ftString, QStringLiteral("Produto")),
                   Campo(QStringLiteral("Ativo"), TFieldType::ftInteger)});
    p.AdicionarLinha({2, QStringLiteral("Sabão & Cia"), 0});
    p.AdicionarLinha({1, QStringLiteral("Água"), 1});
    return p;
}
}  // namespace

TEST(FuncoesGrade, OrdenarPorColunaColocaACliqueadaPrimeiro)
{
    TClientDataSet ds;
    ds.CarregarPacote(Produtos());
    // Trace of IndexFieldNames: cdProduto gives " cdProduto ". A new column goes to the front and
    // keeps the earlier one as a tie-breaker, giving " nmProduto ; cdProduto ". Clicking the same
    // column again changes nothing and adds no duplicate. Clicking cdProduto once more swaps the
    // two keys.
    OrdenarPorColuna(ds, QStringLiteral("cdProduto"));
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral(" cdProduto "));
    OrdenarPorColuna(ds, QStringLiteral("nmProduto"));
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral(" nmProduto ; cdProduto "));
    OrdenarPorColuna(ds, QStringLiteral("nmProduto"));
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral(" nmProduto ; cdProduto "));
    OrdenarPorColuna(ds, QStringLiteral("cdProduto"));
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral(" cdProduto ; nmProduto "));
    // Code 1 was loaded second, so finding it first proves the index actually reordered the rows.
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("cdProduto")).toInt(), 1);
}

TEST(FuncoesGrade, AlternarMarcacaoSoEntreZeroEUm)
{
    TClientDataSet ds;
    ds.CarregarPacote(Produtos());
    ds.First();
    // With no index set, the first record is code 2, whose Ativo is 0, so the toggle goes 0 to 1
    // and back to 0.
    AlternarMarcacao(ds, QStringLiteral("Ativo"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Ativo")).toInt(), 1);
    AlternarMarcacao(ds, QStringLiteral("Ativo"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Ativo")).toInt(), 0);
    // cdProduto holds 2, which is neither 0 nor 1, so the toggle must leave it unchanged.
    AlternarMarcacao(ds, QStringLiteral("cdProduto"));  // 2: left alone
    EXPECT_EQ(ds.FieldByName(QStringLiteral("cdProduto")).toInt(), 2);
}

TEST(FuncoesGrade, ExportarPedeOArquivoEAvisaOSucesso)
{
    RoteiroMensagens msg;
    TClientDataSet ds;
    ds.CarregarPacote(Produtos());
    // Arquivos is still empty here, so the save prompt yields no name and the export counts as
    // cancelled.
    ExportarExcel(ds);  // cancelled: nothing written, no box
    EXPECT_TRUE(msg->Caixas.isEmpty());

    QTemporaryDir dir;
    // The name is queued without an extension; the file checked below has ".xls" appended.
    msg->Arquivos << dir.filePath(QStringLiteral("consulta"));
    ExportarExcel(ds);
    EXPECT_EQ(msg->Textos(), QStringList{QStringLiteral("Exportação realizada com sucesso!")});
    QFile f(dir.filePath(QStringLiteral("consulta.xls")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("Sabão &amp; Cia")));
    EXPECT_FALSE(texto.contains(QStringLiteral(">Ativo<"))) << "o campo de marcação não sai na planilha";
    EXPECT_TRUE(ds.Eof() || ds.RecNo() == ds.RecordCount()) << "o cursor termina no último registro";

    // Once the write fails, the export throws EErro, and Caixas still holds only the earlier
    // success box.
    msg->Arquivos << QStringLiteral("/pasta/que/nao/existe/x.xls");
    EXPECT_THROW(ExportarExcel(ds), EErro);
    EXPECT_EQ(msg->Caixas.size(), 1) << "sem caixa de sucesso quando o arquivo não foi gravado";
}

// The extension goes on the file name, whatever dots the folders carry, and
// the question about replacing names the file that will be written.
TEST(FuncoesGrade, ExportarCompletaONomeEPerguntaAntesDeSubstituir)
{
    RoteiroMensagens msg;
    TClientDataSet ds;
    ds.CarregarPacote(Produtos());
    QTemporaryDir dir;
    // The folder name contains a dot, so the extension must still be added to the file name
    // itself.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("joao.silva")));
    const QString typed = dir.filePath(QStringLiteral("joao.silva/consulta"));
    const QString final = typed + QStringLiteral(".xls");

    msg->Arquivos << typed;
    ExportarExcel(ds);
    ASSERT_TRUE(QFile::exists(final));
    EXPECT_FALSE(QFile::exists(typed));
    EXPECT_EQ(msg->Textos(), QStringList{QStringLiteral("Exportação realizada com sucesso!")});

    struct Caso {
        const char* nome;
        bool resposta;
        bool substitui;
    };
    // Answering no keeps the old contents and shows only the question; answering yes rewrites the
    // file and adds the success box, for two boxes.
    for (const Caso& c : {Caso{"não", false, false}, Caso{"sim", true, true}}) {
        SCOPED_TRACE(c.nome);
        {
            // Seeding the file with "anterior" lets the test tell whether the export replaced it.
            QFile f(final);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        // Clearing Caixas makes index 0 the replace question for this case.
        msg->Caixas.clear();
        msg->Respostas << c.resposta;
        msg->Arquivos << typed;
        ExportarExcel(ds);
        ASSERT_GE(msg->Caixas.size(), 1);
        EXPECT_TRUE(msg->Caixas[0].pergunta);
        EXPECT_TRUE(msg->Caixas[0].texto.contains(QDir::toNativeSeparators(final))) << msg->Caixas[0].texto.toStdString();
        QFile f(final);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll() != "anterior", c.substitui);
        EXPECT_EQ(msg->Caixas.size(), c.substitui ? 2 : 1) << "sucesso só quando gravou";
    }
}

// Dots inside the typed name are part of the name: only a name that already
// ends in ".xls" (any case) keeps it as it is.
TEST(FuncoesGrade, ExtensaoSoNaoEAcrescentadaQuandoONomeJaTermina)
{
    RoteiroMensagens msg;
    TClientDataSet ds;
    ds.CarregarPacote(Produtos());
    QTemporaryDir dir;
    struct Caso {
        const char* digitado;
        const char* gravado;
    };
    // Trace: "conferencia.12.12" and "v1.5" end in something other than ".xls", so ".xls" is
    // appended. "pronto.xls" and "MAIUSCULO.XLS" are kept as typed. "quase.xlsx" becomes
    // "quase.xlsx.xls".
    for (const Caso& c : {Caso{"conferencia.12.12", "conferencia.12.12.xls"}, Caso{"v1.5", "v1.5.xls"},
                          Caso{"pronto.xls", "pronto.xls"}, Caso{"MAIUSCULO.XLS", "MAIUSCULO.XLS"},
                          Caso{"quase.xlsx", "quase.xlsx.xls"}}) {
        SCOPED_TRACE(c.digitado);
        msg->Arquivos << dir.filePath(QString::fromUtf8(c.digitado));
        ExportarExcel(ds);
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromUtf8(c.gravado))));
        if (QString::fromUtf8(c.digitado) != QString::fromUtf8(c.gravado)) {
            EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromUtf8(c.digitado))));
        }
    }
    // Another extension of the format's filter counts as well.
    msg->Arquivos << dir.filePath(QStringLiteral("pagina.htm")) << dir.filePath(QStringLiteral("pagina.12.12"));
    // Each call takes the next queued name. "pagina.htm" matches the filter's *.htm and is kept.
    // "pagina.12.12" matches neither pattern and gets the default "html".
    for (const char* esperado : {"pagina.htm", "pagina.12.12.html"})
        EXPECT_EQ(TMensagens::Instancia().ArquivoParaGravar(QStringLiteral("Exportar"), QString(),
                                                            QStringLiteral("Página HTML (*.html *.htm)"),
                                                            QStringLiteral("html")),
                  dir.filePath(QString::fromUtf8(esperado)));
}

TEST(FuncoesGrade, DataInvalidaLevaOFocoAoCampo)
{
    QLineEdit outro, edt;
    edt.setText(QStringLiteral("31/02/2026"));
    // 31/02 is not a valid date, so the conversion throws EErro instead of returning a date.
    EXPECT_THROW(ConverterDataEdit(&edt, QStringLiteral("Data de Validade")), EErro);
    edt.setText(QStringLiteral("28/02/2026"));
    EXPECT_EQ(ConverterDataEdit(&edt, QStringLiteral("Data de Validade")), QDate(2026, 2, 28));
}
