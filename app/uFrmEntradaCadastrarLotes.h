#pragma once
#include "app/uFrmPadrao.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TClientDataSet;
class TDataSetModel;
class TEntrada;
class TLote;
class TProduto;

// The lots of one product within the receipt under check-in: the operator
// adds a lot to the receipt (registered in his tally with 0 units), changes
// a lot's dates (an expiry-named lot is renamed in place, so its counts
// follow it) or removes a lot with the counts of every user. A receipt that
// is not open is only listed; a product with automatic lots gets no new lot
// here and its lots may only be removed.
//
// The receipt and the product belong to the check-in window that opens the
// dialog; it tests function 6 before opening it and reloads its grid after.
class TfrmEntradaCadastrarLotes : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr int kCodigoFuncao = 6;

    TfrmEntradaCadastrarLotes(TEntrada* pEntrada, TProduto* pProduto, QWidget* parent = nullptr);
    ~TfrmEntradaCadastrarLotes() override;

    // Shows the dialog modally for the receipt's product and frees it.
    static void Executar(TEntrada& pEntrada, TProduto& pProduto, QWidget* parent = nullptr);

    // The showing step: product, list and what the receipt's status allows.
    void FormShow();
    void Novo() override;
    // The grid's double-click: the current lot into the edit fields.
    void dbgLotesDblClick();
    // btnSalvar and Ctrl+S: the controlled-product authorisation, then the
    // save flow.
    void btnSalvarClick();
    // Esc and the close box: while editing, the cancel question; else close.
    void reject() override;

    int CdUsuarioAuth() const { return FCdUsuarioAuth; }
    TLote* Lote() const { return vgLote.get(); }
    TClientDataSet& Lotes() const { return *cdsLotes; }

protected:
    void Desabilitar() override;
    void ExcluirRegistro() override;
    void Habilitar() override;
    void Limpar() override;
    void SalvarRegistro() override;
    void showEvent(QShowEvent* evento) override;

private:
    void AtualizarLotes();
    // The grid's current row follows the dataset's cursor.
    void MostrarAtual();
    bool AutorizarLoteSNGPC(const QString& pCodigoProduto);
    // The field a refused lot is changed in.
    QLineEdit* CampoDoLote() const;
    bool EntradaAberta() const;
    int Controle() const;
    bool PermiteNovo() const;
    int CodigoUsuario() const;
    // A failed step reloads the list before its message shows.
    [[noreturn]] void Recusar(const std::exception& e);

    TEntrada* vgEntrada;
    TProduto* vgProduto;
    std::unique_ptr<TLote> vgLote;
    // The lot in the fields is not yet part of the receipt (a new lot).
    bool FLoteNovo = false;
    int FCdUsuarioAuth = 0;

    QLineEdit* edtCodigo;
    QLineEdit* edtProduto;
    QLabel* lblLote;
    QLineEdit* edtLote;
    QLabel* lblDataFabricacao;
    QLineEdit* edtDataFabricacao;
    QLabel* lblDataVencimento;
    QLineEdit* edtDataVencimento;
    QTableView* dbgLotes;
    QPushButton* btnNovo;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;
    QPushButton* btnExcluir;
    TClientDataSet* cdsLotes;
    TDataSetModel* FModelo;
};
