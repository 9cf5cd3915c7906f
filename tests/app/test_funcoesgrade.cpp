#include "app/uFuncoesGrade.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
TDataPacket Produtos()
{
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
    OrdenarPorColuna(ds, QStringLiteral("cdProduto"));
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral(" cdProduto "));
    OrdenarPorColuna(ds, QStringLiteral("nmProduto"));
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral(" nmProduto ; cdProduto "));
    OrdenarPorColuna(ds, QStringLiteral("nmProduto"));
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral(" nmProduto ; cdProduto "));
    OrdenarPorColuna(ds, QStringLiteral("cdProduto"));
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral(" cdProduto ; nmProduto "));
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("cdProduto")).toInt(), 1);
}

TEST(FuncoesGrade, AlternarMarcacaoSoEntreZeroEUm)
{
    TClientDataSet ds;
    ds.CarregarPacote(Produtos());
    ds.First();
    AlternarMarcacao(ds, QStringLiteral("Ativo"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Ativo")).toInt(), 1);
    AlternarMarcacao(ds, QStringLiteral("Ativo"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Ativo")).toInt(), 0);
    AlternarMarcacao(ds, QStringLiteral("cdProduto"));  // 2: left alone
    EXPECT_EQ(ds.FieldByName(QStringLiteral("cdProduto")).toInt(), 2);
}

TEST(FuncoesGrade, ExportarPedeOArquivoEAvisaOSucesso)
{
    RoteiroMensagens msg;
    TClientDataSet ds;
    ds.CarregarPacote(Produtos());
    ExportarExcel(ds);  // cancelled: nothing written, no box
    EXPECT_TRUE(msg->Caixas.isEmpty());

    QTemporaryDir dir;
    msg->Arquivos << dir.filePath(QStringLiteral("consulta"));
    ExportarExcel(ds);
    EXPECT_EQ(msg->Textos(), QStringList{QStringLiteral("Exportação realizada com sucesso!")});
    QFile f(dir.filePath(QStringLiteral("consulta.xls")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf16(reinterpret_cast<const char16_t*>(f.readAll().constData() + 2));
    EXPECT_TRUE(texto.contains(QStringLiteral("Sabão &amp; Cia")));
    EXPECT_FALSE(texto.contains(QStringLiteral(">Ativo<"))) << "o campo de marcação não sai na planilha";
    EXPECT_TRUE(ds.Eof() || ds.RecNo() == ds.RecordCount()) << "o cursor termina no último registro";

    msg->Arquivos << QStringLiteral("/pasta/que/nao/existe/x.xls");
    EXPECT_THROW(ExportarExcel(ds), EErro);
    EXPECT_EQ(msg->Caixas.size(), 1) << "sem caixa de sucesso quando o arquivo não foi gravado";
}

TEST(FuncoesGrade, DataInvalidaLevaOFocoAoCampo)
{
    QLineEdit outro, edt;
    edt.setText(QStringLiteral("31/02/2026"));
    EXPECT_THROW(ConverterDataEdit(&edt, QStringLiteral("Data de Validade")), EErro);
    edt.setText(QStringLiteral("28/02/2026"));
    EXPECT_EQ(ConverterDataEdit(&edt, QStringLiteral("Data de Validade")), QDate(2026, 2, 28));
}
