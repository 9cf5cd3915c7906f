#pragma once
#include "app/uFrmPadrao.h"

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class TClientDataSet;
class TDataSetModel;
class TLote;
class TProduto;

// The lots of one product with their stock per stock state, where a
// supervisor corrects a lot's number and dates. A lot renamed here keeps its
// code, so its stock and tally follow it. Lots of products whose lots are
// automatic cannot be edited.
//
// Browse state: a product is typed (or searched) and its lots listed; a
// double-click on a lot enters the edit state (save, cancel).
class TfrmProdutoCadastrarLote : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr int kCodigoFuncao = 13;

    explicit TfrmProdutoCadastrarLote(QWidget* parent = nullptr);
    ~TfrmProdutoCadastrarLote() override;

    // Loads a product by its code or a barcode and lists its lots; a blank
    // code does nothing.
    void PegarProduto(const QString& pCodigo);
    void edtCodigoExit();
    // The grid's double-click: the current lot into the edit fields.
    void dbgLotesDblClick();

    void Pesquisar() override;

    TProduto* Produto() const { return vgProduto.get(); }
    TLote* Lote() const { return vgLote.get(); }
    TClientDataSet& Lotes() const { return *cdsLotes; }

protected:
    void Desabilitar() override;
    void Habilitar() override;
    void Limpar() override;
    void LimparVariaveis() override;
    void SalvarRegistro() override;

private:
    void CarregarLotes();
    QVariant PapelLote(int linha, int campo, int papel) const;

    std::unique_ptr<TProduto> vgProduto;
    std::unique_ptr<TLote> vgLote;
    bool FCarregando = false;

    QLineEdit* edtCodigo;
    QToolButton* btnPesquisar;
    QLineEdit* edtProduto;
    QLabel* lblLote;
    QLineEdit* edtLote;
    QLabel* lblDataFabricacao;
    QLineEdit* edtDataFabricacao;
    QLabel* lblDataVencimento;
    QLineEdit* edtDataVencimento;
    QCheckBox* chkExibirTodos;
    QLabel* lblLotes;
    QTableView* dbgLotes;
    QFrame* Panel1;
    QLabel* Label4;
    TClientDataSet* cdsLotes;
    TDataSetModel* FModelo;
};
