#pragma once
#include "app/uFrmPadrao.h"
#include "core/uDataPacket.h"
#include "domain/receipt/uTEntrada.h"

#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TClientDataSet;
class TDataSetModel;
class TEntrada;
class TGrafico;
class TLote;
class TProduto;

// The receipt check-in at the dock: the operator loads one receipt, tallies
// its products lot by lot (scanning a code or barcode, typing or confirming
// the lot or the expiry, boxes and loose units) and finally saves, which
// closes the receipt. A second tab shows the receipt's dashboard.
//
// Browse state: only the receipt code can be typed. Loading an open receipt
// enters the edit state with save, cancel and delete; a closed one is shown
// for viewing (cancel and print).
class TfrmEntradaCadastrar : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr int kCodigoFuncao = 4;

    explicit TfrmEntradaCadastrar(QWidget* parent = nullptr);
    ~TfrmEntradaCadastrar() override;

    // The open check-in window, or null (there is one at a time).
    static TfrmEntradaCadastrar* Instancia();

    // The authorisation of a controlled lot that is not on the invoice: true
    // when an authoriser was accepted, with his code. Null: the program's
    // authorisation dialog; tests put a scripted one in place.
    using TAutorizacaoSNGPC = std::function<bool(QWidget* pai, int& pCdUsuarioAuth)>;
    static TAutorizacaoSNGPC AutorizacaoSNGPC;

    // Loads and shows a receipt; a blank code does nothing.
    void PegarEntrada(const QString& pCodigo);
    // A receipt chosen in another window (a report's double click): loaded,
    // with the SNGPC label and button as activating this window shows them.
    void AbrirEntrada(const QString& pCodigo);
    // Shows the automatic-movement report of that receipt (after a closing).
    void ImprimirAuto(const QString& pCodigo);

    void Pesquisar() override;
    void Imprimir() override;

    // ---- Field and button reactions ----------------------------------------------
    void edtCodigoExit();
    void edtCodigoProdutoExit();
    void edtLoteExit();
    void edtDataVencimentoExit();
    void btnInserirClick();
    void btnLimparClick();
    void btnEditarClick();
    void btnLotesClick();
    void mnuLotesClick();
    void mnuDevolucaoClick();
    void mnuSegregadoClick();
    void Usuarios1Click();
    // A type chosen in the type combo by the operator.
    void cbbTipoChange();
    // The divergence column: -1 toggles, 0 hides, 1 shows (function 20).
    void ExibirDivergencia(int pModo);
    // The window becomes the active one again / stops being it.
    void FormActivate();
    void FormDeactivate();
    // Fills the dashboard tab of the loaded receipt.
    void MostrarDashboard();

    // ---- State, for the main window and tests ------------------------------------------
    TEntrada* Entrada() const { return vgEntrada.get(); }
    TProduto* Produto() const { return vgProduto.get(); }
    TLote* Lote() const { return vgLote.get(); }
    TClientDataSet& Produtos() const { return *cdsProdutos; }
    const TClientDataSet& ProdutosLotes() const { return *CdsProdutoLote; }
    const TDataPacket& GraficoPorUsuario() const { return CdsGraphPorUsuario; }
    int AnoVencProdCtrlEntrada() const { return vAnoVencProdCtrlEntrada; }
    // False (and the label shown) when the receipt holds controlled products.
    bool VerificarNotaSNGPC();

protected:
    void Desabilitar() override;
    void Habilitar() override;
    void Limpar() override;
    void LimparVariaveis() override;
    void SalvarRegistro() override;
    void ExcluirRegistro() override;
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    void CriarTela();
    void CriarCabecalho(QWidget* pai);
    void CriarEntradaProduto(QWidget* pai);
    void CriarDashboard(QWidget* pai);
    void LigarReacoes();

    // Header and lists.
    void PreencherCabecalho();
    void CarregarTipos();
    void CarregarMotivos();
    void AplicarTipoEntrada();
    void CopiarTipo();
    // The receipt's products read again (other stations' counts show); with
    // a product code, that product's invoiced lots too.
    void AtualizarProdutos(qint64 pLotesDoProduto = 0);
    // Puts the rows read again in place of the grid's rows of the same
    // products; false (nothing changed) when the grid lacks one of them.
    bool SubstituirLinhas(const TDataPacket& pAlterados);
    void AtualizarLotesDoProduto(qint64 pCodigo);
    // Selects the product's row; false when the grid does not show it.
    bool PosicionarProduto(qint64 pCodigo);
    // Selects the grid's row of the list's current product, if any.
    void SelecionarLinhaAtual();
    bool ProdutoNaEntrada(qint64 pCodigo) const;
    void HabilitarProduto();
    void DesabilitarProduto();
    void DefinirProdutoHabilitado(bool pHabilitado);
    void MostrarBotaoSNGPC(bool pVisivel) const;
    int EstoqueTipo() const;
    int TipoConferencia() const;
    QVariant PapelProdutos(int linha, int campo, int papel) const;
    void AjustarColunas();
    void FiltrarSemPicking(bool pFiltrar);
    void GradeDuploClique();

    // Product, lot and quantity entry.
    void InformarProduto(const QString& pTexto);
    void PreencherProduto();
    void LimparProduto();
    void LimparLote();
    void PrepararLote();
    void CriarLoteAutomatico();
    void InformarLote(const QString& pTexto);
    void MostrarLote();
    bool AutorizarLoteSNGPC(const QString& pTextoProduto);
    void AbrirLotes();
    void GuardarTemporarios();
    void LimparTemporarios();
    qint64 LerQuantidade(QLineEdit* campo, const QString& mensagem);
    // The field that names the lot of the product in hand (the lot, or the
    // expiry that names it), when the operator can type in it.
    QLineEdit* CampoDoLote() const;
    // The returns or segregation dialog of the grid's current product.
    template <typename TDialogo>
    void AbrirMotivos(int pCodigoFuncao);

    // Dashboard.
    void MontarDadosGrafico();
    void GerarGrafico();

    std::unique_ptr<TEntrada> vgEntrada;
    std::unique_ptr<TProduto> vgProduto;
    std::unique_ptr<TLote> vgLote;
    QString vgMascaraPicking;
    int vAnoVencProdCtrlEntrada = 0;
    qint64 tmpCodigo = 0;
    QString tmpLote, tmpDataFabricacao, tmpDataVencimento;
    int cdUsuarioAuth = 0;
    bool FCarregando = false;
    bool FDivergenciaVisivel = false;
    // The receipt whose products and invoiced lots the lists hold.
    int FListasDaEntrada = 0;
    // Where the products list stands since it was last read.
    TEntrada::TLeituraProdutos FLeituraProdutos;
    bool FAtiva = false;
    bool FLigadoMdi = false;

    TClientDataSet* cdsProdutos;
    TClientDataSet* CdsProdutoLote;
    TClientDataSet* cdsTipos;
    TClientDataSet* cdsMotivos;
    TDataSetModel* FModeloProdutos;
    TDataPacket CdsDhsEntrada01;
    TDataPacket CdsDhsEntrPorUsuario;
    TDataPacket CdsGraphPorUsuario;

    QTabWidget* PgcPrincipal;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    // Header.
    QLineEdit* edtCodigo;
    QToolButton* btnPesquisar;
    QLineEdit* edtDataEntrada;
    QLineEdit* edtDataConferencia;
    QLineEdit* edtStatus;
    QLabel* lblTipo;
    QComboBox* cbbTipo;
    QLineEdit* edtNotaFiscal;
    QLineEdit* edtDataNotaFiscal;
    QLineEdit* edtFornecedor;
    QLabel* lblMotivo;
    QComboBox* cbbMotivo;
    QPushButton* btnLimpar;
    // Product entry.
    QGroupBox* grpProdutos;
    QLineEdit* edtCodigoProduto;
    QLineEdit* edtProduto;
    QLineEdit* edtFabricante;
    QLineEdit* edtEmbalagem;
    QLineEdit* edtVolume;
    QLineEdit* edtPeso;
    QLineEdit* edtLiquido;
    QLineEdit* edtEstoqueMinimo;
    QLineEdit* edtEstoqueMaximo;
    QLineEdit* edtValidadeMinima;
    QLineEdit* edtEndereco;
    QPushButton* btnEditar;
    QLineEdit* edtLote;
    QToolButton* btnLotes;
    QLabel* lblDataFabricacao;
    QLineEdit* edtDataFabricacao;
    QLabel* lblDataVencimento;
    QLineEdit* edtDataVencimento;
    QLineEdit* edtQtdCaixa;
    QLabel* lblMais;
    QLineEdit* edtQtdUnidade;
    QPushButton* btnInserir;
    QCheckBox* ChkProdNotPicking;
    QTableView* dbgProdutos;
    QLabel* LblProdSNGPC;
    QMenu* popProdutos;
    QAction* mnuLotes;
    QAction* mnuDevolucao;
    QAction* mnuSegregado;
    QAction* mnuExibirDivergencias;
    QAction* Usuarios1;
    // Dashboard.
    QLabel* LblConferido;
    QLabel* LblPercConferido;
    QLabel* LblDevolvido;
    QLabel* LblPercDevolvido;
    QLabel* LblSegregado;
    QLabel* LblPercSegregado;
    QLabel* LblPendente;
    QLabel* LblPercPendente;
    QLabel* LblDtChegadaCarga;
    QLabel* LblHrChegadaCarga;
    QLabel* LblConfIni;
    QLabel* LblHrConfIni;
    QLabel* LblConfFin;
    QLabel* LblHrConfFin;
    QLabel* LblTempoEsperaPatio;
    QLabel* LblTempoConf;
    QLabel* LblUnidHora;
    QLabel* LblEstoqueEspera;
    QLabel* LblPercEstoqueEspera;
    QLabel* LblTempoEspera;
    TGrafico* WebCharts1;
};
