#pragma once
#include "app/uFrmPadrao.h"
#include "reports/uGradeRelatorioEstoque.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TProduto;

// The segregated stock: the lots set apart under a segregation reason,
// filtered by product, lot, manufacturer and reason, with their total and a
// spreadsheet export (offered from the start). The grid keeps the last
// search until the next one.
class TfrmRelatorioEstoqueSegregado : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioEstoqueSegregado(QWidget* parent = nullptr);
    ~TfrmRelatorioEstoqueSegregado() override;

    void Pesquisar() override;
    void Exportar() override;

    void CarregarProduto(const QString& texto);
    TProduto* vgProduto() const { return FFiltroProduto->Produto(); }

    QLineEdit* edtCodigo;
    QPushButton* btnPesquisar;
    QLineEdit* edtProduto;
    QLineEdit* edtLote;
    QComboBox* cbbFabricante;
    QComboBox* cbbMotivo;
    TGradeRelatorio* dbgEstoque;
    TClientDataSet* cdsEstoque;
    TClientDataSet* cdsFabricantes;
    TClientDataSet* cdsMotivos;
    QLabel* lblEstoqueTotal;

protected:
    void LimparVariaveis() override;

private:
    void CarregarFabricantes();
    void CarregarMotivos();
    void AtualizarTotais();
    QVariant PapelCelula(int linha, int campo, int papel) const;

    TFiltroProduto* FFiltroProduto;
};
