#pragma once
#include "app/uFrmPadrao.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableView;
class QTimer;
class QToolButton;
class TClientDataSet;
class TDataSetModel;

// The yard's arrival registration: lists the open receipts whose truck has
// not been registered yet and stamps the chosen one with the arrival date and
// time, either as the running clock shows them or as typed by the operator
// ("Manual"). Two states: the list, and the registration panel over it (the
// grid is disabled while the panel is open). No toolbar actions.
class TFrmEntradaRegChegada : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr int kCodigoFuncao = 84;

    explicit TFrmEntradaRegChegada(QWidget* parent = nullptr);
    ~TFrmEntradaRegChegada() override;

    // The receipts waiting for their arrival, from the database again.
    void CarregarLista();
    // Opens the panel for the current receipt; nothing happens on an empty
    // list or while the panel is already open.
    void AbrirRegistro();
    // Stores the arrival of the current receipt and goes back to the list;
    // a refusal keeps the panel open.
    void SalvarChegada();
    // Back to the list without storing anything.
    void FecharRegistro();
    // One tick of the clock: the date and time fields show "now".
    void AtualizarRelogio();

    bool Registrando() const;
    TClientDataSet& Dados() const { return *CdsRegChegada; }

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void AlternarManual(bool manual);
    void PosicionarPainel();
    void VoltarParaLista();

    TClientDataSet* CdsRegChegada;
    TDataSetModel* FModelo;
    QTableView* DBGrid1;
    QToolButton* ImgRegCarga;
    QFrame* PnlSaveRegCarga;
    QCheckBox* ChkManual;
    QLabel* LblEntradda;
    QLabel* LblFornecedor;
    QLineEdit* EdtDataReg;
    QLineEdit* EdtTimeReg;
    QToolButton* ImgSaveRegCarga;
    QToolButton* Image1;
    QTimer* Timer1;
};
