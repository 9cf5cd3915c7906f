#pragma once
#include "app/uFrmPadrao.h"

class QLabel;
class QLineEdit;
class TClientDataSet;
class TFiltroEntrada;
class TGradeRelatorio;

// The receipt detail view: closed receipts with their totals in the upper
// grid and, for the receipt under the cursor, its lot movements (counted,
// returned, segregated, by user, with times and authoriser) in the lower one.
// Search (F5) at any time; print (Ctrl+P) and spreadsheet export (F12) while
// the upper grid holds rows; changing a filter empties both grids until the
// next search.
class TFrmEntradaDetalhe : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmEntradaDetalhe(QWidget* parent = nullptr);
    ~TFrmEntradaDetalhe() override;

    void Pesquisar() override;
    void Imprimir() override;
    void Exportar() override;

    QLineEdit* edtCodigoEntrada;
    QLineEdit* EdtDataInicial;
    QLineEdit* EdtDataFinal;
    QLineEdit* edtNotaFiscal;
    TGradeRelatorio* DbgEspelho;
    TClientDataSet* CdsEntradaDetalhe;
    TGradeRelatorio* DbgLotes;
    TClientDataSet* CdsLotes;
    QLabel* LblRegistro;

private:
    void DadosAlterados();
    void CarregarLotes();

    TFiltroEntrada* FFiltro;
};
