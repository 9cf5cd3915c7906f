#pragma once
#include "app/uFrmPadrao.h"

#include <memory>

class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class TClientDataSet;
class TFornecedor;
class TGradeRelatorio;
class TProduto;

// The receipts that match a set of filters (code, entry date, invoice and its
// date, status, type, supplier, product), with their count; a double click
// asks for the chosen receipt in the check-in form.
class TfrmRelatorioEntradas : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioEntradas(QWidget* parent = nullptr);
    ~TfrmRelatorioEntradas() override;

    void Pesquisar() override;

    // Load the supplier (a code) or the product (a code or a barcode) and
    // show its code and name.
    void CarregarFornecedor(const QString& pCodigo);
    void CarregarProduto(const QString& pCodigo);
    // The double click on a receipt.
    void AbrirEntrada();

    TFornecedor* Fornecedor() const { return vgFornecedor.get(); }
    TProduto* Produto() const { return vgProduto.get(); }

    QLineEdit* edtCodigoEntrada;
    QLineEdit* edtDataEntrada;
    QLineEdit* edtNotaFiscal;
    QLineEdit* edtDataNotaFiscal;
    QComboBox* cbbStatus;
    QComboBox* cbbTipo;
    QLineEdit* edtCodigoFornecedor;
    QPushButton* btnPesquisarFornecedor;
    QLineEdit* edtFornecedor;
    QLineEdit* edtCodigoProduto;
    QPushButton* btnPesquisarProduto;
    QLineEdit* edtProduto;
    TGradeRelatorio* dbgEntradas;
    QLabel* lblTotalRegistros;
    TClientDataSet* cdsEntradas;
    TClientDataSet* cdsStatus;
    TClientDataSet* cdsTipos;

protected:
    void LimparVariaveis() override;

private:
    void CarregarStatus();
    void CarregarTipos();
    void AtualizarTotal();
    void PesquisarFornecedor();
    void PesquisarProduto();
    void CodigoAlterado(QLineEdit* pNome);
    void FiltroAlterado();
    QVariant PapelCelula(int pLinha, int pCampo, int pPapel) const;

    std::unique_ptr<TFornecedor> vgFornecedor;
    std::unique_ptr<TProduto> vgProduto;
};
