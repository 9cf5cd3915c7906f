#pragma once
#include "core/uDataPacket.h"
#include "reports/uFrmRelBase.h"

#include <QDate>
#include <QString>
#include <memory>

class QLineEdit;

// What the automatic-movement report lists: closed receipts' products with
// segregated or returned units that have a picking address; only receipts of
// types moving stock to the picking address unless Divergencia is set.
// Empty texts and invalid dates set no condition.
struct TFiltroMovAutomatica {
    bool Divergencia = false;
    QDate DataInicial;  // receipts entered on or after this day
    QDate DataFinal;    // receipts entered on or before this day
    QString CodigoEntrada;
    QString NotaFiscal;  // compared as a number: "123" finds "000123"
    QString CodigoFornecedor;
};

// The report's query, on the second connection (it does not see what the
// main connection has not committed).
class TConsultaMovAutomatica {
public:
    static const QString qryPesquisa;
    // Columns: cdEntrada, cdFornecedor, cdEntradaTipo, cdEntradaStatus,
    // cdImpressaoStatus, cdSegregadoMotivo, dtEntrada, nrNotaFiscal,
    // dtNotaFiscal, dtConferencia, cdProduto, qtNotaFiscal, qtEntrada,
    // qtSegregada, qtDevolvida, NmProduto, NmEndereco, nmEnderecoTipo and the
    // computed Endereco (the picking address under the pallet mask for
    // addresses of type "pallet", else under the picking mask). Ordered by
    // receipt, then address. A code or invoice number that is not a number
    // is refused.
    static TDataPacket Pesquisar(const TFiltroMovAutomatica& filtro);
};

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
