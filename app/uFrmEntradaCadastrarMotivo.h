#pragma once
#include "app/uFrmPadrao.h"
#include "core/uDataPacket.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TClientDataSet;
class TDataSetModel;
class TEntrada;
class TLote;
class TProduto;

// The common body of the two check-in dialogs that record, per lot and
// reason, the units of one product that are returned to the supplier or set
// aside as segregated stock. A quantity recorded for a lot and reason
// replaces what any user recorded for them; a removed row takes every user's
// units of that lot and reason. A receipt that is not open is only listed.
//
// The descendants name their reasons, their recorded list and the tally
// operations; the receipt and the product belong to the check-in window.
class TfrmEntradaCadastrarMotivo : public TfrmPadrao {
    Q_OBJECT
public:
    ~TfrmEntradaCadastrarMotivo() override;

    // The showing step: product, lists and, for an open receipt, the edit
    // state with the first lot located.
    void FormShow();
    // btnInserir: the save flow, then the edit state again.
    void btnInserirClick();
    // btnRemover: the delete flow for the selected recorded row, then the
    // edit state again.
    void btnRemoverClick();
    // Esc and the close box close the dialog, also while editing.
    void reject() override;

    TLote* Lote() const { return vgLote.get(); }
    TClientDataSet& Registrados() const { return *cdsRegistrados; }

protected:
    // The names that tell the two dialogs apart.
    struct TDescricao {
        QString Classe;
        QString Titulo;
        QString CampoMotivo;      // reason code column
        QString CampoNomeMotivo;  // reason name column
        QString CampoQuantidade;  // recorded quantity column
        QString TituloQuantidade;
        QString NomeLista;        // cdsDevolvidos / cdsSegregados
        QString NomeGrade;        // dbgDevolvidos / dbgSegregados
        QString MensagemSemMotivo;
        int CodigoFuncao = 0;
    };

    TfrmEntradaCadastrarMotivo(const TDescricao& pDescricao, TEntrada* pEntrada, TProduto* pProduto,
                               QWidget* parent);

    // Every reason: code and name columns as described.
    virtual TDataPacket ListarMotivos() const = 0;
    // The product's recorded rows of every user.
    virtual TDataPacket ListarRegistrados() const = 0;
    virtual void Registrar(int pCodigoLote, int pCodigoMotivo, int pQuantidade) = 0;
    virtual void Remover(int pCodigoLote, int pCodigoMotivo) = 0;

    void Desabilitar() override;
    void ExcluirRegistro() override;
    void Habilitar() override;
    void LimparVariaveis() override;
    void SalvarRegistro() override;
    void showEvent(QShowEvent* evento) override;

    TEntrada* vgEntrada;
    TProduto* vgProduto;
    std::unique_ptr<TLote> vgLote;

    int CodigoUsuario() const;

private:
    void AtualizarLista();
    void CarregarLotes();
    void CarregarMotivos();
    void LocalizarLoteSelecionado();
    // The code of the selected reason, checked against the stored reasons.
    int ValidarMotivo();
    bool EntradaAberta() const;
    bool LotePorEscolha() const;
    // A failed step reloads the lists before its message shows.
    [[noreturn]] void Recusar(const std::exception& e);

    TDescricao FDescricao;

    QLineEdit* edtCodigo;
    QLineEdit* edtProduto;
    QLabel* lblLotes;
    QComboBox* cbbLotes;
    QLabel* lblDataFabricacao;
    QLineEdit* edtDataFabricacao;
    QLabel* lblDataVencimento;
    QLineEdit* edtDataVencimento;
    QLabel* lblQtdLote;
    QLineEdit* edtQtdLote;
    QLabel* lblMotivos;
    QComboBox* cbbMotivos;
    QPushButton* btnInserir;
    QPushButton* btnRemover;
    QTableView* dbgRegistrados;
    TClientDataSet* cdsLotes;
    TClientDataSet* cdsMotivos;
    TClientDataSet* cdsRegistrados;
    TDataSetModel* FModelo;
};
