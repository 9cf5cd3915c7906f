#pragma once
#include "app/uFrmPadrao.h"

class QLabel;
class QLineEdit;
class TClientDataSet;
class TFiltroEntrada;
class TGradeRelatorio;

// The receipt mirror: the invoice lots of closed receipts set against the lots
// counted, per product, lot and user, for a period, a receipt or an invoice.
// Search (F5) at any time, spreadsheet export (F12) while the grid holds rows;
// changing a filter empties the grid until the next search.
class TFrmEntradaEspelho : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmEntradaEspelho(QWidget* parent = nullptr);
    ~TFrmEntradaEspelho() override;

    void Pesquisar() override;
    void Exportar() override;

    QLineEdit* edtCodigoEntrada;
    QLineEdit* EdtDataInicial;
    QLineEdit* EdtDataFinal;
    QLineEdit* edtNotaFiscal;
    TGradeRelatorio* DbgEspelho;
    TClientDataSet* CdsEntradaEspelho;
    QLabel* LblRegistro;

private:
    void DadosAlterados();

    TFiltroEntrada* FFiltro;
};
