#include "core/uDataSetModel.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

class DataSetModelTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        TDataPacket p({Campo("cdProduto", TFieldType::ftInteger, "Código"),
                       Campo("nmProduto", TFieldType::ftString, "Produto"),
                       Campo("cdInterno", TFieldType::ftInteger, QString(), 0, false),
                       Campo("dtVencimento", TFieldType::ftDate, "Vencimento"),
                       Campo("dtEntrada", TFieldType::ftDateTime), Campo("qtLote", TFieldType::ftBCD),
                       Campo("Controlado", TFieldType::ftBoolean), Campo("Selecionado", TFieldType::ftInteger)});
        p.AdicionarLinha({7, "Dipirona", 70, QDate(2025, 3, 9), QDateTime(QDate(2025, 1, 2), QTime(8, 5, 3)),
                          1234.5, true, 0});
        p.AdicionarLinha({3, "Amoxicilina", 30, QVariant(), QVariant(), 2.0, false, 1});
        cds.CarregarPacote(p);
    }

    QString Texto(int linha, const char* campo) const
    {
        return modelo.data(modelo.index(linha, modelo.ColunaDoCampo(campo))).toString();
    }

    TClientDataSet cds;
    TDataSetModel modelo{&cds};
};

TEST_F(DataSetModelTeste, TitulosSaoOsRotulosECamposOcultosNaoAparecem)
{
    ASSERT_EQ(modelo.columnCount(), 7);
    EXPECT_EQ(modelo.headerData(0, Qt::Horizontal).toString(), "Código");
    EXPECT_EQ(modelo.headerData(2, Qt::Horizontal).toString(), "Vencimento");
    EXPECT_EQ(modelo.headerData(3, Qt::Horizontal).toString(), "dtEntrada");  // no label: the name
    EXPECT_EQ(modelo.ColunaDoCampo("cdInterno"), -1);

    // A field hidden by the form stays hidden after the list is reloaded.
    cds.SetFieldVisible("nmProduto", false);
    const TDataPacket p = cds.Pacote();
    cds.Close();
    cds.CarregarPacote(p);
    EXPECT_EQ(modelo.columnCount(), 6);
    EXPECT_EQ(modelo.ColunaDoCampo("nmProduto"), -1);
}

TEST_F(DataSetModelTeste, TextoPorTipoDeCampo)
{
    EXPECT_EQ(Texto(0, "dtVencimento"), "09/03/2025");
    EXPECT_EQ(Texto(0, "dtEntrada"), "02/01/2025 08:05:03");
    EXPECT_EQ(Texto(0, "qtLote"), "1234,5");
    EXPECT_EQ(Texto(1, "dtVencimento"), "");
    EXPECT_EQ(modelo.data(modelo.index(0, modelo.ColunaDoCampo("qtLote")), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));

    modelo.SetDisplayFormat("qtLote", "#,##0.00");
    EXPECT_EQ(Texto(0, "qtLote"), "1.234,50");
    modelo.SetDisplayFormat("qtLote", "0.##");
    EXPECT_EQ(Texto(1, "qtLote"), "2");

    const QModelIndex controlado = modelo.index(0, modelo.ColunaDoCampo("Controlado"));
    EXPECT_EQ(modelo.data(controlado, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(modelo.data(controlado).toString().isEmpty());
}

TEST_F(DataSetModelTeste, SegueFiltroOrdemEMarcacao)
{
    int resets = 0, alteradas = 0;
    QObject::connect(&modelo, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&modelo, &QAbstractItemModel::dataChanged, [&] { ++alteradas; });

    modelo.sort(modelo.ColunaDoCampo("nmProduto"), Qt::AscendingOrder);
    EXPECT_EQ(Texto(0, "nmProduto"), "Amoxicilina");
    modelo.sort(modelo.ColunaDoCampo("nmProduto"), Qt::DescendingOrder);
    EXPECT_EQ(Texto(0, "nmProduto"), "Dipirona");

    cds.SetFilter("Selecionado = 1");
    cds.SetFiltered(true);
    EXPECT_EQ(modelo.rowCount(), 1);
    EXPECT_EQ(resets, 3);

    // Ticking a selection column posts the value to the dataset.
    modelo.SetCamposMarcacao({"Selecionado"});
    cds.SetFiltered(false);
    const QModelIndex selecionado = modelo.index(0, modelo.ColunaDoCampo("Selecionado"));
    EXPECT_TRUE(modelo.flags(selecionado) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(modelo.data(selecionado, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(modelo.setData(selecionado, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(alteradas, 1);
    EXPECT_EQ(cds.AsInteger("Selecionado"), 1);
    EXPECT_EQ(cds.AsString("nmProduto"), "Dipirona");
}

TEST_F(DataSetModelTeste, DataSetFechadoMostraSoOsTitulos)
{
    cds.Close();
    EXPECT_EQ(modelo.rowCount(), 0);
    EXPECT_EQ(modelo.columnCount(), 7);
    EXPECT_FALSE(modelo.data(modelo.index(0, 0)).isValid());
}

}  // namespace
