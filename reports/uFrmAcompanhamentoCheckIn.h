#pragma once
#include "app/uFrmPadrao.h"
#include "core/uDataPacket.h"

#include <QColor>

class QLabel;
class QLineEdit;
class TClientDataSet;
class TGradeRelatorio;

// The check-in monitor: for each receipt of a period the invoiced, counted,
// segregated, returned and still-waiting units, when the truck arrived and
// the checking ran, how long the truck waited in the yard, how long the
// checking took and how many units per hour were counted; the wait and
// checking times are coloured against their averages. Refreshes only when
// the user searches (F5); print (Ctrl+P) and export (F12) while the grid
// holds rows; changing a date empties the grid until the next search.
class TFrmAcompanhamentoCheckIn : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmAcompanhamentoCheckIn(QWidget* parent = nullptr);
    ~TFrmAcompanhamentoCheckIn() override;

    void Pesquisar() override;
    void Imprimir() override;
    void Exportar() override;

    // Adds the computed columns to the monitor's rows, for rows whose checking
    // started (ConfIni): EsperaPatio (yard wait, from arrival to the first
    // count start), TempoConferencia (from the first to the last count start),
    // both as "[Nd ]hh:mm:ssh", and Unidhora (units counted per hour). A
    // receipt without an arrival has no wait ("--"); a checking time of zero
    // has no rate (null, shown "--").
    static void CalcularCampos(TDataPacket& dados);
    // The colour of a time against its average: above red, equal yellow,
    // below green.
    static QColor CorTempo(qint64 segundos, qint64 media);
    // The printed lines: two per receipt.
    TDataPacket LinhasRelatorio() const;

    QLineEdit* EdtDataInicial;
    QLineEdit* EdtDataFinal;
    TGradeRelatorio* DbgAcompanhamentoCheckIn;
    TClientDataSet* CdsAcompanhamentoCheckIn;
    QLabel* LblRegistro;
    QLabel* LblMediaPatio;
    QLabel* LblMediaConferencia;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void CalcularMedias();
    void DadosAlterados();
    QVariant PapelCelula(int linha, int campo, int papel) const;

    bool FAberto = false;  // the dataset was open at the last change
};
