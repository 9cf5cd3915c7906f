#pragma once
#include <QDate>
#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>

class QLineEdit;
class QWidget;
class TClientDataSet;
class TGradeRelatorio;

// Pieces shared by the receipt views (mirror, detail) and the check-in
// monitor: a masked date field, the receipt filters, the row colours of the
// receipt grids and the link between a grid's current row and its dataset.

// A field where a date is typed, dd/mm/yy or dd/mm/yyyy.
QLineEdit* CriarCampoData(QWidget* pai, const QString& nome);
// The date typed in a field, or a null date (no bound) when it is empty; a
// text that is not a date moves the focus there and raises "<rotulo> inválida!".
QDate DataDoCampo(QLineEdit* campo, const QString& rotulo);

// The filters of the receipt views: receipt code, closing period and invoice.
// Any change of them is announced, so the view can drop the rows it shows.
class TFiltroEntrada : public QObject {
    Q_OBJECT
public:
    explicit TFiltroEntrada(QWidget* janela);

    QLineEdit* edtCodigoEntrada;
    QLineEdit* EdtDataInicial;
    QLineEdit* EdtDataFinal;
    QLineEdit* edtNotaFiscal;

    // The filter line of the receipt views: code, the checking period and
    // the invoice, laid out on the owner window.
    class QHBoxLayout* MontarLinha(QWidget* dono) const;

    // The receipt code as typed; 0 when empty (no filter). A code that is not
    // digits is refused ("Código da Entrada inválido!").
    int CodigoEntrada() const;
    QDate DataInicial() const;
    QDate DataFinal() const;
    QString NotaFiscal() const;

signals:
    void FiltroAlterado();
};

// The grid's current row and the dataset's cursor follow each other.
void LigarCursor(TGradeRelatorio* grade, TClientDataSet* dados);

// The look of a receipt grid's cell: black text, bold on the selected row, a
// product name in red when the product has no picking address (NmEndereco
// empty) and a light blue background, lighter on odd rows than on even ones.
QVariant PapelCelulaEntrada(const TGradeRelatorio* grade, const TClientDataSet* dados, const QFont& fonte, int linha,
                            int campo, int papel);
