#pragma once
#include "app/uFrmPadrao.h"
#include "core/uDataPacket.h"
#include "reports/uGradeRelatorioEstoque.h"

#include <QColor>
#include <QList>
#include <QString>

class QGridLayout;
class QLabel;
class TClientDataSet;

// The common frame of the three levels of the conference follow-up (per
// supplier, per receipt, per product): a grid whose rows are painted in
// traffic-light colours after how much of them was counted, each with its
// percentage, a colour legend under the grid and the total percentage of the
// units counted. The rows are the receipts that are open or were closed
// today; a search reloads them keeping the current row, a double click opens
// the next level.
class TfrmPadraoAcompanhamentoConferencia : public TfrmPadrao {
    Q_OBJECT
public:
    ~TfrmPadraoAcompanhamentoConferencia() override;

    TClientDataSet* Dados() const { return FDados; }
    TGradeRelatorio* Grade() const { return FGrade; }
    QLabel* lblConferenciaTotal;

    // The colours of the rows, as blue-green-red values 5373951 and 65408.
    static QColor CorAmarela() { return CorBGR(0x51FFFF); }
    static QColor CorVerde() { return CorBGR(0x00FF80); }

protected:
    struct TLegenda {
        QColor Cor;
        QString Texto;
    };

    TfrmPadraoAcompanhamentoConferencia(const QString& pNomeClasse, const QString& pGrade, const QString& pDados,
                                        const QList<TLegenda>& pLegenda, QWidget* parent);

    // Where a level puts the fields of what it details, above the grid.
    QGridLayout* Cabecalho() const { return FCabecalho; }

    // Replaces the rows, each with its percentage of units counted (a row
    // without invoiced units counts as done: 100); the current row stays on
    // the record with the same value of pCampoChave when it is still there
    // (empty: the first row). Then the total percentage.
    void Recarregar(const TDataPacket& pDados, const QList<TColunaGrade>& pColunas, bool pPercentualInteiro,
                    const QString& pCampoChave = QString());
    // A whole number of the row (0 for null).
    qlonglong Inteiro(int pLinha, const QString& pCampo) const;

    // The background of a row.
    virtual QColor CorDaLinha(int pLinha) const = 0;
    // A double click on a row of a grid that holds rows.
    virtual void Detalhar() {}

    // A window of the next level: in the program's frame, or on its own
    // when there is none.
    static void MostrarJanela(TfrmPadrao* pJanela);

private:
    QVariant PapelCelula(int pLinha, int pCampo, int pPapel) const;
    void AtualizarTotal();

    QGridLayout* FCabecalho;
    TClientDataSet* FDados;
    TGradeRelatorio* FGrade;
};
