#pragma once
#include "reports/uFrmPadraoAcompanhamentoConferencia.h"

class QLineEdit;
class TfrmRelatorioAcompanhamentoConferenciaEntradaPedido;

// The second level of the conference follow-up: the receipts of one
// supplier, green once closed; a double click opens the products of the
// receipt.
class TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor : public TfrmPadraoAcompanhamentoConferencia {
    Q_OBJECT
public:
    explicit TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor(QWidget* parent = nullptr);
    ~TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor() override;

    // Reloads the receipts of the supplier in edtCodigo, keeping the current one.
    void Pesquisar() override;
    // A new window with the products of the current receipt, searched and shown.
    TfrmRelatorioAcompanhamentoConferenciaEntradaPedido* AbrirPedido();

    QLineEdit* edtCodigo;
    QLineEdit* edtFornecedor;
    TGradeRelatorio* dbgEntradas;
    TClientDataSet* cdsEntradas;

protected:
    QColor CorDaLinha(int pLinha) const override;
    void Detalhar() override { AbrirPedido(); }
};
