#pragma once
#include "app/uFrmPadrao.h"

#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QToolButton;
class QPushButton;
class TClientDataSet;
class TDataSetModel;
class TProduto;
class TfrmProdutoCadastrarEAN;
class TfrmProdutoCadastrarLote;

// The supervisor's product record: the warehouse attributes of a product that
// came from the ERP (packaging, dimensions, weight, replenishment limits,
// minimum validities, control type and, above all, the picking address), its
// stock per address and lot, and the way to its lots and barcodes. Products
// are neither created nor deleted here.
//
// Browse state: only the code (or a barcode) can be typed; leaving the field
// loads the product and the form enters the edit state, where save and cancel
// are offered.
class TfrmProdutoCadastrar : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr int kCodigoFuncao = 9;

    explicit TfrmProdutoCadastrar(QWidget* parent = nullptr);
    ~TfrmProdutoCadastrar() override;

    // Loads and shows a product by its code or a barcode; a blank code does
    // nothing. "Produto não encontrado!" leaves the form cleared in the browse
    // state with the typed code kept.
    void PegarProduto(const QString& pCodigo);
    // Leaving the code field: loads what it holds (the check-in form writes
    // the code and calls this).
    void edtCodigoExit();
    // Leaving the address field: refuses an address another product holds,
    // an unknown or blocked one, and proposes "Lote" for a controlled sector.
    void edtEnderecoExit();
    // The barcode and lot forms of the product being edited.
    void btnEANsClick();
    void btnLotesClick();

    void Pesquisar() override;

    TProduto* Produto() const { return vgProduto.get(); }
    QString MascaraPicking() const { return VMascPicking; }
    TClientDataSet& Localizacao() const { return *CdsLocalizacao; }
    // The picking address as stored (digits) from what the address field shows.
    QString EnderecoDigitado() const;

    QLineEdit* edtCodigo;

protected:
    void Desabilitar() override;
    void Habilitar() override;
    void Limpar() override;
    void LimparVariaveis() override;
    void SalvarRegistro() override;
    void showEvent(QShowEvent* evento) override;

private:
    void CriarTela();
    void CriarCamposProduto();
    void CriarGrupoReposicao();
    void CriarGrupoValidadeMinima();
    void CriarGrupoEstoque();
    void CriarBotoesEANsLotes();
    void DisporPaginaBasico();
    void CriarPaginaEndereco();
    void RestringirCamposNumericos();
    void LigarEventos();
    void CarregarControles();
    void PreencherCampos();
    void CarregarLocalizacao();
    void MostrarEndereco(const QString& pEndereco);
    void CalcularVolume();
    // A numeric field that the operator emptied takes its default, selected.
    void CompletarVazio(QLineEdit* campo, const QString& padrao);
    // A whole number read by its field's rule, refused with the field's message.
    int LerNumero(QLineEdit* campo) const;
    QVariant PapelLocalizacao(int linha, int campo, int papel) const;
    template <typename T>
    void AbrirRelacionado(QPointer<T>& pForm, const char* pMenu);

    std::unique_ptr<TProduto> vgProduto;
    QString VMascPicking;
    bool FCarregando = false;
    QPointer<TfrmProdutoCadastrarEAN> FFrmEAN;
    QPointer<TfrmProdutoCadastrarLote> FFrmLote;

    QTabWidget* PageControl1;
    QWidget* tbsBasico;
    QWidget* TblEndereco;
    QToolButton* btnPesquisar;
    QLineEdit* edtProduto;
    QLineEdit* edtFabricante;
    QLabel* lblEndereco;
    QLineEdit* edtEndereco;
    QLabel* lblTipoControle;
    QComboBox* cbbTipoControle;
    QLineEdit* edtEmbalagem;
    QLineEdit* edtAltura;
    QLineEdit* edtLargura;
    QLineEdit* edtComprimento;
    QLineEdit* edtVolume;
    QLineEdit* edtPeso;
    QCheckBox* chkLiquido;
    QGroupBox* grpEstoqueReposicao;
    QLineEdit* edtEstoqueMinimo;
    QLineEdit* edtEstoqueMaximo;
    QGroupBox* grpValidadeMinima;
    QLineEdit* edtValidadeMinimaEntrada;
    QLineEdit* edtValidadeMinimaSaida;
    QGroupBox* GrpEstoque;
    QLabel* lblQtdEstoque;
    QLabel* lblQtdCrossDocking;
    QLabel* lblQtdTotal;
    QLineEdit* edtQtdEstoque;
    QLineEdit* edtQtdCrossDocking;
    QLineEdit* edtQtdTotal;
    QPushButton* btnEANs;
    QPushButton* btnLotes;
    QLineEdit* EdtCodProdEnd;
    QLineEdit* EdtDescricaoEnd;
    QCheckBox* chkExibirTodos;
    QTableView* DBGrid1;
    TClientDataSet* CdsLocalizacao;
    TDataSetModel* FModeloLocalizacao;
    TClientDataSet* cdsControles;
};
