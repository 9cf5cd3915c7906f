#pragma once
#include "reports/uFrmPadraoAcompanhamentoConferencia.h"

class TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor;

// The first level of the conference follow-up: the day's tally per
// supplier (receipts open or closed today), white while nothing is counted,
// green once all of the supplier's receipts are closed, yellow in between; a
// double click opens the receipts of the supplier. It searches every time it
// is shown.
class TfrmRelatorioAcompanhamentoConferenciaEntrada : public TfrmPadraoAcompanhamentoConferencia {
    Q_OBJECT
public:
    explicit TfrmRelatorioAcompanhamentoConferenciaEntrada(QWidget* parent = nullptr);
    ~TfrmRelatorioAcompanhamentoConferenciaEntrada() override;

    // Reloads the suppliers, keeping the current one.
    void Pesquisar() override;
    // A new window with the receipts of the current supplier, searched and shown.
    TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor* AbrirFornecedor();

    TGradeRelatorio* dbgFornecedores;
    TClientDataSet* cdsFornecedores;

protected:
    QColor CorDaLinha(int pLinha) const override;
    void Detalhar() override { AbrirFornecedor(); }
    void showEvent(QShowEvent* evento) override;
};
