#pragma once
#include "app/uFrmPadrao.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TClientDataSet;
class TProduto;

// Storage labels on demand: a number of copies of the label of one product
// and one of its lots, for a closed box (the product's box quantity) or for a
// fraction of a box (a typed quantity). The lots offered are those holding
// stock, or every lot of the product with "Todos os lotes".
class TfrmRelatorioEtiquetaArmazenagemIndividual : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr int kCodigoFuncao = 5;

    explicit TfrmRelatorioEtiquetaArmazenagemIndividual(QWidget* parent = nullptr);
    ~TfrmRelatorioEtiquetaArmazenagemIndividual() override;

    void Imprimir() override;
    // Loads the product of the typed code (or barcode) with its lots; an
    // empty code does nothing.
    void CarregarProduto();

    TProduto* Produto() const { return vgProduto.get(); }

protected:
    void LimparVariaveis() override;

private:
    void CodigoAlterado();
    void TipoEtiquetaAlterado();

    std::unique_ptr<TProduto> vgProduto;

    QLineEdit* edtCodigo;
    QLineEdit* edtProduto;
    QLineEdit* edtEndereco;
    QLabel* lblLotes;
    QComboBox* cbbLotes;
    QCheckBox* ChkAllLotes;
    QLineEdit* edtQtdEtiquetas;
    QGroupBox* rdgTipoEtiqueta;
    QRadioButton* rbCaixaFechada;
    QRadioButton* rbCaixaFracionada;
    QLineEdit* edtQtdLote;
    QPushButton* btnImprimir;
    TClientDataSet* cdsLotes;
};
