#pragma once
#include "reports/uFrmRelatorioProdutividadeEntradaIndividual.h"

class QComboBox;

// The logged-in user's units counted on each day of a month.
class TfrmRelatorioProdutividadeEntradaIndividualDiario : public TfrmRelatorioProdutividadeEntradaIndividual {
    Q_OBJECT
public:
    explicit TfrmRelatorioProdutividadeEntradaIndividualDiario(QWidget* parent = nullptr);

    QComboBox* cbbMes;

protected:
    TDataPacket Consultar(int ano, int codigoUsuario) override;
};
