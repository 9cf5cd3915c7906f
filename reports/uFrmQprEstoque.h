#pragma once
#include "core/uDataPacket.h"
#include "reports/uFrmRelBase.h"

// The printout of the stock reports: one line per lot with its quantities and
// dates, under the page header and footer of the report windows. Both the
// waiting-area and the cross-docking reports print through it.
class TFrmQprEstoque : public TFrmRelBase {
    Q_OBJECT
public:
    explicit TFrmQprEstoque(QWidget* parent = nullptr);

    // The print's own rows, copied from a stock report's grid: product code and
    // name, lot, its dates, quantities and entry date (empty for stock kept
    // without one). Names and lots are copied whole: the layout wraps them.
    void CarregarDados(const TDataPacket& estoque);

protected:
    void DefinirRelatorio(TRelatorio& r) override;
};
