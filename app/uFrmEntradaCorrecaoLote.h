#pragma once
#include "app/uFrmPadrao.h"

#include <QDate>
#include <QString>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TClientDataSet;
class TDataSetModel;

// Correction of a lot held in the waiting area: the operator picks a product
// and one of its waiting-area lots, then replaces it by one or more new lots
// (each with its own dates) whose quantities add up exactly to the old lot's
// quantity. The lot class does the whole correction in one transaction.
//
// Browse mode: product and lot. "Corrigir" starts edit mode with the whole
// quantity still to be given out; inserts and removals move quantity between
// what is left and the list of new lots; save is accepted with nothing left.
class TFrmEntradaCorrecaoLote : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr int kCodigoFuncao = 72;

    explicit TFrmEntradaCorrecaoLote(QWidget* parent = nullptr);
    ~TFrmEntradaCorrecaoLote() override;

    // The quantity of the old lot not yet given to a new lot.
    int QtdRestante() const { return vgQtdLote; }
    TClientDataSet& LotesEspera() const { return *CdsLote; }
    TClientDataSet& LotesNovos() const { return *CdsLoteUPD; }

protected:
    void Desabilitar() override;
    void Habilitar() override;
    void Limpar() override;
    void SalvarRegistro() override;

    void showEvent(QShowEvent* evento) override;

private:
    void CarregarLotesEspera(const QString& pCdProduto);
    void EsquecerProduto();
    void CarregarProduto();
    // Fills the lot list from CdsLote and chooses pEscolher when it is there.
    void PreencherLotes(const QString& pEscolher);
    void EscolherLote();
    void Corrigir();
    void ProporDatas();
    void Inserir();
    void InserirLoteNovo(const QString& pLote, const QDate& pFabricacao, const QDate& pVencimento, int pQuantidade);
    void Remover();
    void LimparLoteNovo();

    int vgQtdLote = 0;
    qint64 vgCodigoProduto = 0;

    TClientDataSet* CdsLote;
    TClientDataSet* CdsLoteUPD;
    TDataSetModel* FModeloLote;
    TDataSetModel* FModeloLoteUPD;

    QTabWidget* pgcCorrecao;
    QLineEdit* edtCodProduto;
    QLineEdit* edtProduto;
    QComboBox* cbbLote;
    QLineEdit* edtQtdTotal;
    QPushButton* btnCorrigir;
    QGroupBox* grpLoteNovo;
    QLineEdit* edtLote;
    QLineEdit* edtDtFabricacao;
    QLineEdit* edtDtVencimento;
    QLineEdit* edtQtdLote;
    QPushButton* btnInserir;
    QPushButton* btnRemover;
    QTableView* dbgLotes;
    QTableView* dbgLoteEspera;
};
