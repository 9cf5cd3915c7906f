#pragma once
#include "reports/uFrmPadraoAcompanhamentoConferencia.h"

class QLineEdit;

// The last level of the conference follow-up: the products of one receipt,
// each with the share of its invoiced units counted so far (segregated and
// returned units included), green once every unit is counted.
class TfrmRelatorioAcompanhamentoConferenciaEntradaPedido : public TfrmPadraoAcompanhamentoConferencia {
    Q_OBJECT
public:
    explicit TfrmRelatorioAcompanhamentoConferenciaEntradaPedido(QWidget* parent = nullptr);
    ~TfrmRelatorioAcompanhamentoConferenciaEntradaPedido() override;

    // Shows the receipt of edtCodigo and reloads its products.
    void Pesquisar() override;

    QLineEdit* edtCodigo;
    QLineEdit* edtFornecedor;
    QLineEdit* edtData;
    QLineEdit* edtNotaFiscal;
    QLineEdit* edtTipo;
    QLineEdit* edtStatus;
    TGradeRelatorio* dbgProdutos;
    TClientDataSet* cdsProdutos;

protected:
    QColor CorDaLinha(int pLinha) const override;
};
