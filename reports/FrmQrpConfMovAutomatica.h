#pragma once
#include "core/uDataPacket.h"
#include "domain/receipt/uTEntradaConsultas.h"
#include "reports/uFrmRelBase.h"

#include <QDate>
#include <QString>
#include <memory>

class QLineEdit;

// The automatic-movement report ("Entrada com Movimentação Automática"), or
// in divergence mode the divergence report, as the main window's
// RelDivergencia says. One window exists at a time.
class TFrmRelConfMovAutomatica : public TFrmRelBase {
    Q_OBJECT
public:
    explicit TFrmRelConfMovAutomatica(QWidget* parent = nullptr);
    ~TFrmRelConfMovAutomatica() override;

    // The open window, or null.
    static TFrmRelConfMovAutomatica* Instancia();
    // The open window, or a new top-level one, freed when it closes.
    static TFrmRelConfMovAutomatica* Obter();
    // A window for one print of its own (the closing's automatic report): it
    // leaves alone the window the operator may have open, and Instancia()
    // does not return it.
    static std::unique_ptr<TFrmRelConfMovAutomatica> CriarAvulsa();

    // Searches with the filter fields and shows the report (rows or none).
    void Button1Click() override;
    // The check when a filter field is left: the receipt code, invoice number
    // or supplier code must match some receipt (the supplier must exist too).
    void CbCodEntradaExit(QLineEdit* campo);
    // The filter as the fields hold it; a typed date that is not a date is refused.
    TFiltroMovAutomatica Filtro() const;

    QLineEdit* EdtDtInicio = nullptr;
    QLineEdit* EdtDtFinal = nullptr;
    QLineEdit* CbCodEntrada = nullptr;
    QLineEdit* CbNotaFiscal = nullptr;
    QLineEdit* CbFornecedor = nullptr;
    QLineEdit* EdtFornecedor = nullptr;
    TDataPacket CdsPesq;

protected:
    void DefinirRelatorio(TRelatorio& r) override;
    QString ArquivoPadrao(TFormatoExportacao formato) const override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
};
