#pragma once
#include "app/uFrmPadrao.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class TClientDataSet;
class TDataSetModel;
class TProduto;
class TProdutoEAN;

// The barcodes of one product: the list, and adding, changing (text, units
// per read, main flag) and deleting one. Barcodes are digits only; a stored
// barcode with anything else is pointed out each time the list is loaded. A
// main barcode always stands for one unit.
//
// Browse state: a product is typed (or searched) and its barcodes listed; new
// or a double-click on a barcode enters the edit state (save, cancel, and
// delete for an existing barcode).
class TfrmProdutoCadastrarEAN : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr int kCodigoFuncao = 14;

    explicit TfrmProdutoCadastrarEAN(QWidget* parent = nullptr);
    ~TfrmProdutoCadastrarEAN() override;

    // Loads a product by its code or a barcode and lists its barcodes; a
    // blank code does nothing.
    void PegarProduto(const QString& pCodigo);
    void edtCodigoExit();
    // The grid's double-click: the current barcode into the edit fields.
    void dbgEANDblClick();

    void Novo() override;
    void Pesquisar() override;

    TProduto* Produto() const { return vgProduto.get(); }
    TProdutoEAN* EAN() const { return vgEAN.get(); }
    TClientDataSet& EANs() const { return *cdsEAN; }

protected:
    void Desabilitar() override;
    void ExcluirRegistro() override;
    void Habilitar() override;
    void Limpar() override;
    void LimparVariaveis() override;
    void SalvarRegistro() override;

private:
    void CarregarEANs();
    void AlternarPrincipal(bool principal);

    std::unique_ptr<TProduto> vgProduto;
    std::unique_ptr<TProdutoEAN> vgEAN;
    bool FCarregando = false;

    QLineEdit* edtCodigo;
    QToolButton* btnPesquisar;
    QLineEdit* edtProduto;
    QLineEdit* edtEAN;
    QLineEdit* edtQuantidade;
    QCheckBox* chkPrincipal;
    QLabel* lblEAN;
    QTableView* dbgEAN;
    TClientDataSet* cdsEAN;
    TDataSetModel* FModelo;
};
