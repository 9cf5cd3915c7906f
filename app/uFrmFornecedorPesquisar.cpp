#include "app/uFrmFornecedorPesquisar.h"

#include "core/uClientDataSet.h"
#include "domain/inventory/uTFornecedor.h"

TfrmFornecedorPesquisar::TfrmFornecedorPesquisar(QWidget* parent) : TfrmPadraoPesquisar(parent)
{
    setObjectName(QStringLiteral("TfrmFornecedorPesquisar"));
    setWindowTitle(QStringLiteral("Pesquisar Fornecedor"));
    DefinirCriterios({QStringLiteral("Nome")});

    cdsPesquisar->SetDisplayLabel(QStringLiteral("cdFornecedor"), QStringLiteral("Código"));
    cdsPesquisar->SetDisplayLabel(QStringLiteral("nmFornecedor"), QStringLiteral("Fornecedor"));
    cdsPesquisar->SetFieldVisible(QStringLiteral("ValidadeMinima"), false);
}

void TfrmFornecedorPesquisar::PesquisarRegistros()
{
    cdsPesquisar->Close();
    cdsPesquisar->CarregarPacote(ColunasNaOrdem(TFornecedor::Pesquisar(QString(), TextoPesquisa()),
                                                {QStringLiteral("cdFornecedor"), QStringLiteral("nmFornecedor")}));
}
