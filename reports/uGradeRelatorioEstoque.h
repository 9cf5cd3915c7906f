#pragma once

#include "app/uCamposEdicao.h"
#include "core/uDataPacket.h"
#include "core/uDataSetModel.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTableView>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TProduto;
class TfrmPadrao;

// Pieces shared by the stock and address grid reports: the grid with its
// fixed columns, the colours, the totals and the product filter.

// A colour written as $BBGGRR (blue, green and red bytes).
QColor CorBGR(quint32 bgr);

// A quantity total: thousands separators, no decimals ("1.234").
QString FormatarTotal(double valor);

// The rows of a dataset as the grid shows them (its order and filter), every
// column included.
TDataPacket LinhasVisiveis(const TClientDataSet& dados);

// One fixed column of a report grid.
struct TColunaGrade {
    QString Campo;
    QString Titulo;
    int Largura = 64;
    bool TituloDireita = false;
    // Display format of the field (see TDataSetModel::SetDisplayFormat).
    QString Formato;
};

// The packet with the grid's columns first, in the grid's order, visible and
// titled; every other column follows hidden.
TDataPacket PacoteDaGrade(const TDataPacket& dados, const QList<TColunaGrade>& colunas);

// A read-only grid over a dataset: whole-row selection, sorting left to the
// window (a title click only announces the field), fixed column widths kept
// across reloads. The selected row is not painted in the selection colour,
// so the row colours stay visible; the windows mark it with a bold font.
class TGradeRelatorio : public QTableView {
    Q_OBJECT
public:
    TGradeRelatorio(TClientDataSet* dados, QWidget* pai);

    TDataSetModel* Modelo() const;
    // Widths, title alignment and formats of the columns, applied at once and
    // after every reload of the data.
    void DefinirColunas(const QList<TColunaGrade>& colunas);
    // The dataset field shown in a grid column; empty when none.
    QString CampoDaColuna(int coluna) const;
    // Whether a visible row is the selected one (optionally only while the
    // grid holds the focus).
    bool LinhaSelecionada(int linha, bool exigirFoco) const;

signals:
    void TituloClicado(const QString& campo);

private:
    class TModelo;
    void AplicarLarguras();

    TModelo* FModelo;
    QList<TColunaGrade> FColunas;
};

// The product filter of the stock reports: the code field (code or barcode),
// the search button and the product's name. The chosen product lives here
// until the code changes or it is forgotten.
class TFiltroProduto : public QObject {
    Q_OBJECT
public:
    explicit TFiltroProduto(TfrmPadrao* janela);
    ~TFiltroProduto() override;

    QLineEdit* edtCodigo;
    QPushButton* btnPesquisar;
    QLineEdit* edtProduto;

    TProduto* Produto() const { return vgProduto.get(); }
    // The product code as text, or empty without a product.
    QString CodigoProduto() const;
    // Loads the product of a code or barcode and shows its code and name; a
    // product that is not found clears the fields and raises through the
    // window's error routine.
    void CarregarProduto(const QString& texto);
    // Before a search: a code typed but not yet loaded is loaded now.
    void CarregarDigitado();
    // Opens the product search and loads the chosen product.
    void PesquisarProduto();
    void Esquecer();

signals:
    // The operator changed the product filter (typed, or chose a product).
    void FiltroAlterado();

private:
    void CodigoAlterado();

    TfrmPadrao* FJanela;
    std::unique_ptr<TProduto> vgProduto;
};

// Fills a fixed list with "Todos" and the names of an in-memory list, in its
// order, and selects "Todos".
void CarregarListaComTodos(QComboBox* lista, TClientDataSet& dados, const QString& campoNome);
// The code (as text) of the first row of the list whose name is the selected
// item; empty for "Todos" (or a name no longer in the list).
QString CodigoSelecionado(const QComboBox* lista, TClientDataSet& dados, const QString& campoNome,
                          const QString& campoCodigo);
