#pragma once
#include "app/uFrmPadrao.h"
#include "core/uDataPacket.h"

class QFrame;
class QGridLayout;
class QLineEdit;
class TClientDataSet;
class TGrafico;

// What the daily and the monthly productivity charts share: the logged-in
// user's units counted (entered, segregated and returned in the final tally
// of closed receipts) drawn as a line over the days or months of the period.
// Only the search is offered; a change of the period empties the chart until
// the next search.
class TfrmRelatorioProdutividadeEntradaIndividual : public TfrmPadrao {
    Q_OBJECT
public:
    void Pesquisar() override;

    QLineEdit* edtAno;
    QFrame* grdRelatorio;
    TGrafico* chrRelatorio;
    TClientDataSet* cdsRelatorio;

protected:
    TfrmRelatorioProdutividadeEntradaIndividual(const QString& nomeClasse, const QString& legenda,
                                                const QString& tituloCategorias, QWidget* parent);

    // The period's rows (Data, qtConferida) for the user.
    virtual TDataPacket Consultar(int ano, int codigoUsuario) = 0;
    // The row of filters, for the descendants' own fields.
    QGridLayout* Filtros() const { return FFiltros; }
    // A period field changed: the data no longer matches it.
    void PeriodoAlterado();

private:
    void AtualizarGrafico();

    QGridLayout* FFiltros;
};
