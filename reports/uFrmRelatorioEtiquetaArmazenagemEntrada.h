#pragma once
#include "app/uFrmPadrao.h"
#include "core/uDataPacket.h"

#include <QDate>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class TClientDataSet;
class TDataSetModel;
class TEntrada;
class TEtiquetaArmazenagem;
class TFornecedor;
class TProduto;

// Every storage label of one or more closed receipts: for each counted lot
// of each product, one label per full box and one for the remainder. The
// receipts are found by code, invoice, dates, print status, type, supplier
// and product, ticked in the grid and printed together; each printed
// receipt's print status becomes "printed" (2).
class TfrmRelatorioEtiquetaArmazenagemEntrada : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr int kCodigoFuncao = 5;

    explicit TfrmRelatorioEtiquetaArmazenagemEntrada(QWidget* parent = nullptr);
    ~TfrmRelatorioEtiquetaArmazenagemEntrada() override;

    void Pesquisar() override;
    void Imprimir() override;

    // Load the supplier (product) of the code typed or chosen.
    void CarregarFornecedor(const QString& pCodigo);
    void CarregarProduto(const QString& pCodigo);
    // Ticks or unticks the current receipt.
    void AlternarAtual();
    // Sets every receipt's tick to the "Todos" box's state.
    void MarcarTodos();

    TClientDataSet& Entradas() const { return *cdsEntradas; }
    TFornecedor* Fornecedor() const { return vgFornecedor.get(); }
    TProduto* Produto() const { return vgProduto.get(); }

protected:
    void LimparVariaveis() override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void CarregarStatusImpressao();
    void CarregarTipos();
    void AtualizarTotal();
    void PesquisarFornecedor();
    void PesquisarProduto();
    void CliqueGrade(int pLinha, int pColuna);
    void OrdenarGrade(int pColuna);
    // The labels of one ticked receipt.
    void ImprimirEntrada(int pCdEntrada, const QString& pMascara);
    // One label of the current lot (a skip when the product has no picking address).
    void ImprimirEtiqueta(int pQuantidade);
    static QString CodigoDaLista(TClientDataSet& pLista, const QString& pCampoNome, const QString& pNome,
                                 const QString& pCampoCodigo);

    std::unique_ptr<TFornecedor> vgFornecedor;
    std::unique_ptr<TProduto> vgProduto;

    // The receipt being printed and the current product and lot.
    struct TEtiquetaAtual {
        TEntrada* Entrada = nullptr;
        qint64 CdProduto = 0;
        QString NmProduto;
        QString NmEndereco;
        QString NmLote;
        QDate Fabricacao;
        QDate Vencimento;
        QString Mascara;
        bool Pular = false;
    } FAtual;
    QString FAviso;
    // The labels of a print: counted first (nothing sent, nothing recorded),
    // then sent.
    struct TContagem {
        bool Contando = false;
        int Total = 0;
        int Enviadas = 0;
    } FEtiquetas;

    QLineEdit* edtCodigoEntrada;
    QLineEdit* edtNotaFiscal;
    QLineEdit* edtDataEntrada;
    QLineEdit* edtDataNotaFiscal;
    QComboBox* cbbImpressao;
    QComboBox* cbbTipo;
    QLineEdit* edtCodigoFornecedor;
    QToolButton* btnPesquisarFornecedor;
    QLineEdit* edtFornecedor;
    QLineEdit* edtCodigoProduto;
    QToolButton* btnPesquisarProduto;
    QLineEdit* edtProduto;
    QTableView* dbgEntradas;
    QCheckBox* chkTodos;
    QLabel* lblTotalRegistros;
    TClientDataSet* cdsEntradas;
    TClientDataSet* cdsTipos;
    TClientDataSet* cdsImpressaoStatus;
    TDataSetModel* FModelo;
};
