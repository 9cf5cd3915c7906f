#include "reports/uFrmRelatorioEstoqueCrossDocking.h"

#include "core/uClientDataSet.h"
#include "domain/inventory/uTEstoqueCrossDocking.h"

TfrmRelatorioEstoqueCrossDocking::TfrmRelatorioEstoqueCrossDocking(QWidget* parent)
    : TfrmPadraoRelatorioEstoque(QStringLiteral("TfrmRelatorioEstoqueCrossDocking"), parent)
{
    setWindowTitle(QStringLiteral("Relatório Estoque de Cross Docking"));
}

void TfrmRelatorioEstoqueCrossDocking::CarregarEstoque()
{
    cdsEstoque->Close();
    AbrirEstoque(TEstoqueCrossDocking::ListarEstoque(vgCodigoProduto, vgLote));
}
