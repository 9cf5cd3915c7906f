#include "app/uFrmEntradaPesquisar.h"

#include "app/uDespacho.h"
#include "core/uClientDataSet.h"
#include "core/uDataSetModel.h"
#include "domain/receipt/uTEntrada.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// The shown columns, in grid order; every other column of the search stays hidden.
const QStringList kColunas{QStringLiteral("cdEntrada"),       QStringLiteral("dtEntrada"),
                           QStringLiteral("nrNotaFiscal"),    QStringLiteral("dtNotaFiscal"),
                           QStringLiteral("nmEntradaStatus"), QStringLiteral("nmFornecedor")};
const QStringList kOcultas{QStringLiteral("dtConferencia"),     QStringLiteral("cdEntradaTipo"),
                           QStringLiteral("nmEntradaTipo"),     QStringLiteral("cdEntradaStatus"),
                           QStringLiteral("cdImpressaoStatus"), QStringLiteral("nmImpressaoStatus"),
                           QStringLiteral("cdFornecedor"),      QStringLiteral("cdSegregadoMotivo"),
                           QStringLiteral("nmSegregadoMotivo")};

enum TCriterio { cCodigo = 0, cNotaFiscal, cDataEntrada, cDataNotaFiscal, cFornecedor, cCodigoProduto };
}  // namespace

TfrmEntradaPesquisar::TfrmEntradaPesquisar(QWidget* parent) : TfrmPadraoPesquisar(parent)
{
    setObjectName(QStringLiteral("TfrmEntradaPesquisar"));
    setWindowTitle(QStringLiteral("Pesquisar Entrada"));
    DefinirCriterios({QStringLiteral("Código WMS"), QStringLiteral("Nota Fiscal"), QStringLiteral("Data Entrada"),
                      QStringLiteral("Dt. Nota Fiscal"), QStringLiteral("Fornecedor"), QStringLiteral("Cód. Produto")});

    const QStringList titulos{QStringLiteral("Código"),     QStringLiteral("Data"),
                              QStringLiteral("Nota Fiscal"), QStringLiteral("Dt. Nota Fiscal"),
                              QStringLiteral("Status"),      QStringLiteral("Fornecedor")};
    for (qsizetype i = 0; i < kColunas.size(); ++i)
        cdsPesquisar->SetDisplayLabel(kColunas[i], titulos[i]);
    for (const QString& oculta : kOcultas)
        cdsPesquisar->SetFieldVisible(oculta, false);
    FModelo->SetDisplayFormat(QStringLiteral("dtEntrada"), QStringLiteral("dd/MM/yy"));
    FModelo->SetDisplayFormat(QStringLiteral("dtNotaFiscal"), QStringLiteral("dd/MM/yy"));

    // A text typed for one criterion means nothing for another.
    connect(cbbPesquisar, &QComboBox::currentIndexChanged, this, [this] {
        Protegido([this] {
            edtPesquisar->clear();
            cdsPesquisar->Close();
        });
    });
}

void TfrmEntradaPesquisar::PesquisarRegistros()
{
    cdsPesquisar->Close();
    // The text goes, as typed, to the one parameter of the criterion; the
    // empty others match any value.
    QString p[6];
    if (Criterio() >= cCodigo && Criterio() <= cCodigoProduto)
        p[Criterio()] = TextoPesquisa();
    cdsPesquisar->CarregarPacote(ColunasNaOrdem(
        TEntrada::Pesquisar(p[cCodigo], p[cDataEntrada], p[cNotaFiscal], p[cDataNotaFiscal], QString(),
                            p[cFornecedor], QString(), QString(), QString(), p[cCodigoProduto]),
        kColunas));
}
