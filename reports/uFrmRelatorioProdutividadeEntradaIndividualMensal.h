#pragma once
#include "reports/uFrmRelatorioProdutividadeEntradaIndividual.h"

// The logged-in user's units counted in each month of a year.
class TfrmRelatorioProdutividadeEntradaIndividualMensal : public TfrmRelatorioProdutividadeEntradaIndividual {
    Q_OBJECT
public:
    explicit TfrmRelatorioProdutividadeEntradaIndividualMensal(QWidget* parent = nullptr);

protected:
    TDataPacket Consultar(int ano, int codigoUsuario) override;
};
