#pragma once
#include "app/uFrmPadrao.h"

class QLineEdit;
class QTabWidget;
class QTableView;
class QWidget;
class TClientDataSet;
class TDataSetModel;
class TEntrada;

// Who counted, segregated and returned how much of one product of the
// receipt, per lot: one tab per list, one row per user and lot (and reason).
// The check-in window fills the product fields and the receipt, lists and
// shows it; no function code is asked.
class TfrmEntradaCadastrarUsuarios : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmEntradaCadastrarUsuarios(TEntrada* pEntrada, QWidget* parent = nullptr);
    ~TfrmEntradaCadastrarUsuarios() override;

    // Fills the fields, lists and shows the dialog modally, then frees it.
    static void Executar(TEntrada& pEntrada, qint64 pCodigoProduto, const QString& pNomeProduto,
                         QWidget* parent = nullptr);

    // The product of the code field (a 64-bit code) in the three lists.
    void ListarUsuarios();

    QLineEdit* edtCodigo;
    QLineEdit* edtProduto;

    TClientDataSet& Entrada() const { return *cdsEntrada; }
    TClientDataSet& Segregado() const { return *cdsSegregado; }
    TClientDataSet& Devolucao() const { return *cdsDevolucao; }

private:
    QTableView* Grade(const char* nome, TClientDataSet* lista, const QString& campoMotivo);

    TEntrada* vgEntrada;
    QTabWidget* pgcUsuarios;
    QWidget* pgEntradas;
    QWidget* pgSegregados;
    QWidget* pgDevolucao;
    QTableView* dbgEntrada;
    QTableView* dbgSegregado;
    QTableView* dbgDevolucao;
    TClientDataSet* cdsEntrada;
    TClientDataSet* cdsSegregado;
    TClientDataSet* cdsDevolucao;
};
