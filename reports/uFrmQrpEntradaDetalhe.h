#pragma once
#include "core/uDataPacket.h"
#include "reports/uFrmRelBase.h"

// The printout of the receipt detail view, "Detalhe da(s) Entrada(s)": per
// closed receipt a line with its type, supplier, closing and totals, then a
// caption line and one line per lot movement (counted, returned, segregated)
// with its user.
class TFrmQrpEntradaDetalhe : public TFrmRelBase {
    Q_OBJECT
public:
    explicit TFrmQrpEntradaDetalhe(QWidget* parent = nullptr);

    // The receipts to print, with the columns of the detail view's upper grid.
    void CarregarEntradas(const TDataPacket& entradas);
    // The lot movements of one receipt into QryDetLotes.
    virtual void AbrirLotes(int cdEntrada);
    TDataPacket QryDetLotes;

    // The lines as printed: the receipt lines, the caption lines and the lot
    // lines, in the report's columns. The data files' records (one per lot
    // movement with its receipt's fields) go to CdsArquivo on the way.
    TDataPacket LinhasRelatorio();

    void Button1Click() override;

protected:
    void DefinirRelatorio(TRelatorio& r) override;
};
