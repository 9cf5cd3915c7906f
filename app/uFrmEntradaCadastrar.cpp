#include "app/uFrmEntradaCadastrar.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFrmAutorizaProdSNGPC.h"
#include "app/uFrmEntradaCadastrarDevolucao.h"
#include "app/uFrmEntradaCadastrarLotes.h"
#include "app/uFrmEntradaCadastrarSegregado.h"
#include "app/uFrmEntradaCadastrarUsuarios.h"
#include "app/uFrmEntradaPesquisar.h"
#include "app/uFrmPrincipal.h"
#include "app/uFrmProdutoCadastrar.h"
#include "app/uFuncoesGrade.h"
#include "app/uMensagens.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uDataSetModel.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uLogWMS.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTEndereco.h"
#include "domain/inventory/uTEstoqueTipo.h"
#include "domain/inventory/uTFabricante.h"
#include "domain/inventory/uTFornecedor.h"
#include "domain/inventory/uTLote.h"
#include "domain/inventory/uTProduto.h"
#include "domain/inventory/uTProdutoControle.h"
#include "domain/inventory/uTSegregadoMotivo.h"
#include "domain/receipt/uTEntrada.h"
#include "domain/receipt/uTEntradaStatus.h"
#include "domain/receipt/uTEntradaTipo.h"
#include "domain/receipt/uTEntradaTipoConferencia.h"
#include "reports/FrmQrpConfMovAutomatica.h"
#include "reports/uGrafico.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace {
QPointer<TfrmEntradaCadastrar> gInstancia;

const QString kNomeClasse = QStringLiteral("TfrmEntradaCadastrar");
const QString kFormatoData = QStringLiteral("dd/MM/yy");
const QString kFiltroSemPicking = QStringLiteral("nmEndereco = ''");
const QString kTracos = QStringLiteral("--");

const QColor kConferido(53, 255, 53);     // #35FF35
const QColor kDivergente(255, 255, 81);   // #FFFF51
const QColor kLegendaConferido(128, 255, 0);
// Navy as $BBGGRR: the base of every bar's random shade.
constexpr quint32 kMarinho = 0x00800000;

const QString kProdutoForaDaNota =
    QStringLiteral("Produto não encontrado!\rO produto informado não faz parte desta Nota Fiscal.");
const QString kPerguntaPerderConferencia = QStringLiteral("Atenção! Você perderá toda a conferência já realizada!\r");

// A field of the kind it reads; display fields are skipped by Enter and Tab.
QLineEdit* Edit(QWidget* pai, const char* nome, TLeitura leitura, const QString& mensagem = QString())
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    DefinirLeitura(e, leitura, mensagem);
    if (leitura == TLeitura::Exibicao)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QLabel* Rotulo(QWidget* pai, const char* texto, const char* nome = nullptr)
{
    auto* l = new QLabel(QString::fromUtf8(texto), pai);
    if (nome)
        l->setObjectName(QString::fromLatin1(nome));
    return l;
}

QString Data(const QDateTime& d)
{
    return d.isValid() ? d.toString(kFormatoData) : QString();
}

// Frees a window, with its frame when it lives in the main window.
void LiberarJanela(QWidget* janela)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget()))
        delete sub;
    else
        delete janela;
}

TfrmPrincipal* Principal()
{
    return TfrmPrincipal::Instancia();
}

// Whole number from a data-packet value (null counts 0).
double Numero(const TDataPacket& p, const char* campo)
{
    if (p.IsEmpty())
        return 0;
    return p.Valor(0, QString::fromLatin1(campo)).toDouble();
}

QString Percentual(double parte, double total)
{
    // Nothing invoiced: no percentage to show.
    if (total <= 0)
        return kTracos;
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local.toString(parte * 100.0 / total, 'f', 2) + u'%';
}
}  // namespace

TfrmEntradaCadastrar::TAutorizacaoSNGPC TfrmEntradaCadastrar::AutorizacaoSNGPC;

TfrmEntradaCadastrar::TfrmEntradaCadastrar(QWidget* parent) : TfrmPadrao(kNomeClasse, parent)
{
    setWindowTitle(QStringLiteral("Cadastrar Entrada"));
    CriarTela();
    PgcPrincipal->setCurrentIndex(0);
    vgCodigoFuncao = kCodigoFuncao;
    LimparTemporarios();
    // A missing parameter or one that is not a whole number: no window.
    const QString anos = PegarParametro(QStringLiteral("AnoVencProdCtrlEntr"));
    bool ok = false;
    vAnoVencProdCtrlEntrada = anos.trimmed().toInt(&ok);
    if (!ok)
        GerarErro(QStringLiteral("'") + anos + QStringLiteral("' não é um valor inteiro válido."));
    gInstancia = this;
}

TfrmEntradaCadastrar::~TfrmEntradaCadastrar()
{
    MostrarBotaoSNGPC(false);
}

TfrmEntradaCadastrar* TfrmEntradaCadastrar::Instancia()
{
    return gInstancia.data();
}

// ---- Screen --------------------------------------------------------------------------------

void TfrmEntradaCadastrar::CriarTela()
{
    resize(900, 640);
    PgcPrincipal = new QTabWidget(this);
    PgcPrincipal->setObjectName(QStringLiteral("PgcPrincipal"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PgcPrincipal->addTab(TabSheet1, QStringLiteral("Cadastro"));
    PgcPrincipal->addTab(TabSheet2, QStringLiteral("DashBoard - CheckIn"));
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(PgcPrincipal);

    cdsProdutos = new TClientDataSet(this);
    cdsProdutos->setObjectName(QStringLiteral("cdsProdutos"));
    cdsProdutos->SetIndexFieldNames(QStringLiteral("nmProduto"));
    CdsProdutoLote = new TClientDataSet(this);
    CdsProdutoLote->setObjectName(QStringLiteral("CdsProdutoLote"));
    cdsTipos = new TClientDataSet(this);
    cdsTipos->setObjectName(QStringLiteral("cdsTipos"));
    cdsTipos->SetIndexFieldNames(QStringLiteral("nmEntradaTipo"));
    cdsMotivos = new TClientDataSet(this);
    cdsMotivos->setObjectName(QStringLiteral("cdsMotivos"));
    cdsMotivos->SetIndexFieldNames(QStringLiteral("nmSegregadoMotivo"));

    auto* cadastro = new QVBoxLayout(TabSheet1);
    auto* cabecalho = new QWidget(TabSheet1);
    CriarCabecalho(cabecalho);
    cadastro->addWidget(cabecalho);
    grpProdutos = new QGroupBox(QStringLiteral("Produtos"), TabSheet1);
    grpProdutos->setObjectName(QStringLiteral("grpProdutos"));
    CriarEntradaProduto(grpProdutos);
    cadastro->addWidget(grpProdutos, 1);
    CriarDashboard(TabSheet2);
    LigarReacoes();
}

void TfrmEntradaCadastrar::CriarCabecalho(QWidget* pai)
{
    edtCodigo = Edit(pai, "edtCodigo", TLeitura::Codigo, QStringLiteral("Código da Entrada inválido!"));
    btnPesquisar = new QToolButton(pai);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setText(QStringLiteral("..."));
    // Clicking the search must not count as leaving the code field.
    btnPesquisar->setFocusPolicy(Qt::NoFocus);
    edtDataEntrada = Edit(pai, "edtDataEntrada", TLeitura::Exibicao);
    edtDataConferencia = Edit(pai, "edtDataConferencia", TLeitura::Exibicao);
    edtStatus = Edit(pai, "edtStatus", TLeitura::Exibicao);
    lblTipo = Rotulo(pai, "Tipo", "lblTipo");
    cbbTipo = new QComboBox(pai);
    cbbTipo->setObjectName(QStringLiteral("cbbTipo"));
    edtNotaFiscal = Edit(pai, "edtNotaFiscal", TLeitura::Exibicao);
    edtDataNotaFiscal = Edit(pai, "edtDataNotaFiscal", TLeitura::Exibicao);
    edtFornecedor = Edit(pai, "edtFornecedor", TLeitura::Exibicao);
    lblMotivo = Rotulo(pai, "Motivo de Segregação", "lblMotivo");
    cbbMotivo = new QComboBox(pai);
    cbbMotivo->setObjectName(QStringLiteral("cbbMotivo"));
    btnLimpar = new QPushButton(QStringLiteral("Limpar Conferência"), pai);
    btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
    btnLimpar->setAutoDefault(false);
    btnLimpar->setFocusPolicy(Qt::NoFocus);

    auto* g = new QGridLayout(pai);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(Rotulo(pai, "Código"), 0, 0);
    auto* codigo = new QHBoxLayout;
    codigo->addWidget(edtCodigo);
    codigo->addWidget(btnPesquisar);
    g->addLayout(codigo, 1, 0);
    g->addWidget(Rotulo(pai, "Dt. Entrada"), 0, 1);
    g->addWidget(edtDataEntrada, 1, 1);
    g->addWidget(Rotulo(pai, "Dt. Conferência"), 0, 2);
    g->addWidget(edtDataConferencia, 1, 2);
    g->addWidget(Rotulo(pai, "Status"), 0, 3);
    g->addWidget(edtStatus, 1, 3);
    g->addWidget(lblTipo, 0, 4);
    g->addWidget(cbbTipo, 1, 4);
    g->addWidget(Rotulo(pai, "Nota Fiscal"), 2, 0);
    g->addWidget(edtNotaFiscal, 3, 0);
    g->addWidget(Rotulo(pai, "Dt. Nota Fiscal"), 2, 1);
    g->addWidget(edtDataNotaFiscal, 3, 1);
    g->addWidget(Rotulo(pai, "Fornecedor"), 2, 2);
    g->addWidget(edtFornecedor, 3, 2, 1, 2);
    g->addWidget(lblMotivo, 2, 4);
    g->addWidget(cbbMotivo, 3, 4);
    g->addWidget(btnLimpar, 3, 5);
}

void TfrmEntradaCadastrar::CriarEntradaProduto(QWidget* pai)
{
    // Created in the order Enter walks: code, lot, dates, boxes, units, insert, grid.
    edtCodigoProduto = Edit(pai, "edtCodigoProduto", TLeitura::Codigo, QStringLiteral("Produto não encontrado!"));
    edtProduto = Edit(pai, "edtProduto", TLeitura::Exibicao);
    edtFabricante = Edit(pai, "edtFabricante", TLeitura::Exibicao);
    edtEmbalagem = Edit(pai, "edtEmbalagem", TLeitura::Exibicao);
    edtVolume = Edit(pai, "edtVolume", TLeitura::Exibicao);
    edtPeso = Edit(pai, "edtPeso", TLeitura::Exibicao);
    edtLiquido = Edit(pai, "edtLiquido", TLeitura::Exibicao);
    edtEstoqueMinimo = Edit(pai, "edtEstoqueMinimo", TLeitura::Exibicao);
    edtEstoqueMaximo = Edit(pai, "edtEstoqueMaximo", TLeitura::Exibicao);
    edtValidadeMinima = Edit(pai, "edtValidadeMinima", TLeitura::Exibicao);
    edtEndereco = Edit(pai, "edtEndereco", TLeitura::Exibicao);
    btnEditar = new QPushButton(QStringLiteral("Editar"), pai);
    btnEditar->setObjectName(QStringLiteral("btnEditar"));
    btnEditar->setAutoDefault(false);
    btnEditar->setFocusPolicy(Qt::NoFocus);
    edtLote = Edit(pai, "edtLote", TLeitura::Lote);
    LimitarCaracteres(edtLote, TLote::TamanhoLote);
    btnLotes = new QToolButton(pai);
    btnLotes->setObjectName(QStringLiteral("btnLotes"));
    btnLotes->setText(QStringLiteral("..."));
    btnLotes->setToolTip(QStringLiteral("Editar Lote"));
    btnLotes->setFocusPolicy(Qt::NoFocus);
    lblDataFabricacao = Rotulo(pai, "Dt. Fabricação", "lblDataFabricacao");
    edtDataFabricacao = Edit(pai, "edtDataFabricacao", TLeitura::Data, QStringLiteral("Data de Fabricação inválida!"));
    edtDataFabricacao->setEnabled(false);
    lblDataVencimento = Rotulo(pai, "Dt. Vencimento", "lblDataVencimento");
    edtDataVencimento = Edit(pai, "edtDataVencimento", TLeitura::Data, QStringLiteral("Data de Vencimento inválida!"));
    edtQtdCaixa = Edit(pai, "edtQtdCaixa", TLeitura::Quantidade, QStringLiteral("Quantidade de Caixas inválida!"));
    lblMais = Rotulo(pai, "+", "lblMais");
    edtQtdUnidade = Edit(pai, "edtQtdUnidade", TLeitura::Quantidade, QStringLiteral("Quantidade de Unidades inválida!"));
    btnInserir = new QPushButton(QStringLiteral("Inserir"), pai);
    btnInserir->setObjectName(QStringLiteral("btnInserir"));
    btnInserir->setToolTip(QStringLiteral("Inserir"));
    // The scanner's Enter on the focused button inserts the count.
    btnInserir->setAutoDefault(true);

    FModeloProdutos = new TDataSetModel(cdsProdutos, this);
    FModeloProdutos->SetFuncaoPapel([this](int linha, int campo, int papel) { return PapelProdutos(linha, campo, papel); });
    dbgProdutos = new QTableView(pai);
    dbgProdutos->setObjectName(QStringLiteral("dbgProdutos"));
    dbgProdutos->setModel(FModeloProdutos);
    dbgProdutos->setItemDelegate(new TDelegadoCores(dbgProdutos));
    dbgProdutos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgProdutos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgProdutos->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgProdutos->horizontalHeader()->setSectionsClickable(true);
    dbgProdutos->setContextMenuPolicy(Qt::CustomContextMenu);
    ChkProdNotPicking = new QCheckBox(QStringLiteral("Produtos sem endereço de Picking"), pai);
    ChkProdNotPicking->setObjectName(QStringLiteral("ChkProdNotPicking"));
    ChkProdNotPicking->setFocusPolicy(Qt::NoFocus);
    LblProdSNGPC = new QLabel(pai);
    LblProdSNGPC->setObjectName(QStringLiteral("LblProdSNGPC"));
    QFont fonte = LblProdSNGPC->font();
    fonte.setBold(true);
    fonte.setItalic(true);
    LblProdSNGPC->setFont(fonte);

    for (const char* campo : {"cdProduto", "nmProduto", "qtEntrada", "qtSegregada", "qtDevolvida", "qtDivergente"})
        cdsProdutos->SetFieldVisible(QString::fromLatin1(campo), true);
    for (const char* campo : {"nmEndereco", "Embalagem", "qtNotaFiscal"})
        cdsProdutos->SetFieldVisible(QString::fromLatin1(campo), false);
    cdsProdutos->SetFieldVisible(QStringLiteral("qtDivergente"), false);
    cdsProdutos->SetDisplayLabel(QStringLiteral("cdProduto"), QStringLiteral("Código"));
    cdsProdutos->SetDisplayLabel(QStringLiteral("nmProduto"), QStringLiteral("Produto"));
    cdsProdutos->SetDisplayLabel(QStringLiteral("qtEntrada"), QStringLiteral("Qtd. Ent."));
    cdsProdutos->SetDisplayLabel(QStringLiteral("qtSegregada"), QStringLiteral("Qtd. Seg."));
    cdsProdutos->SetDisplayLabel(QStringLiteral("qtDevolvida"), QStringLiteral("Qtd. Dev."));
    cdsProdutos->SetDisplayLabel(QStringLiteral("qtDivergente"), QStringLiteral("Qtd. Diver."));

    popProdutos = new QMenu(this);
    popProdutos->setObjectName(QStringLiteral("popProdutos"));
    mnuLotes = popProdutos->addAction(QStringLiteral("Lotes"));
    mnuLotes->setObjectName(QStringLiteral("mnuLotes"));
    mnuDevolucao = popProdutos->addAction(QStringLiteral("Devolução"));
    mnuDevolucao->setObjectName(QStringLiteral("mnuDevolucao"));
    mnuSegregado = popProdutos->addAction(QStringLiteral("Segregado"));
    mnuSegregado->setObjectName(QStringLiteral("mnuSegregado"));
    popProdutos->addSeparator()->setObjectName(QStringLiteral("N2"));
    mnuExibirDivergencias = popProdutos->addAction(QStringLiteral("Exibir/Ocultar Divergência"));
    mnuExibirDivergencias->setObjectName(QStringLiteral("mnuExibirDivergencias"));
    Usuarios1 = popProdutos->addAction(QStringLiteral("&Usuários"));
    Usuarios1->setObjectName(QStringLiteral("Usuarios1"));

    // Colour legend.
    auto legenda = [pai](const QColor& cor, const char* texto) {
        auto* l = new QLabel(QString::fromUtf8(texto), pai);
        l->setStyleSheet(QStringLiteral("QLabel { background-color: %1; padding: 2px 6px; }").arg(cor.name()));
        return l;
    };
    auto* legendas = new QHBoxLayout;
    legendas->addWidget(legenda(Qt::white, "Não conferido"));
    legendas->addWidget(legenda(kDivergente, "Divergente"));
    legendas->addWidget(legenda(kLegendaConferido, "Conferido"));
    legendas->addWidget(legenda(Qt::red, "Produto sem Endereço de Picking"));
    legendas->addStretch();
    legendas->addWidget(LblProdSNGPC);

    auto* g = new QGridLayout(pai);
    g->addWidget(Rotulo(pai, "Código"), 0, 0);
    g->addWidget(edtCodigoProduto, 1, 0);
    g->addWidget(Rotulo(pai, "Produto"), 0, 1);
    g->addWidget(edtProduto, 1, 1, 1, 3);
    g->addWidget(Rotulo(pai, "Fabricante"), 0, 4);
    g->addWidget(edtFabricante, 1, 4, 1, 2);
    g->addWidget(Rotulo(pai, "Embalagem"), 2, 0);
    g->addWidget(edtEmbalagem, 3, 0);
    g->addWidget(Rotulo(pai, "Volume"), 2, 1);
    g->addWidget(edtVolume, 3, 1);
    g->addWidget(Rotulo(pai, "Peso"), 2, 2);
    g->addWidget(edtPeso, 3, 2);
    g->addWidget(Rotulo(pai, "Líquido"), 2, 3);
    g->addWidget(edtLiquido, 3, 3);
    g->addWidget(Rotulo(pai, "Est. Min."), 2, 4);
    g->addWidget(edtEstoqueMinimo, 3, 4);
    g->addWidget(Rotulo(pai, "Est. Máx."), 2, 5);
    g->addWidget(edtEstoqueMaximo, 3, 5);
    g->addWidget(Rotulo(pai, "Val. Minima"), 4, 0);
    g->addWidget(edtValidadeMinima, 5, 0);
    g->addWidget(Rotulo(pai, "Endereço"), 4, 1);
    g->addWidget(edtEndereco, 5, 1);
    g->addWidget(btnEditar, 5, 2);
    g->addWidget(Rotulo(pai, "Lote"), 6, 0);
    auto* lote = new QHBoxLayout;
    lote->addWidget(edtLote);
    lote->addWidget(btnLotes);
    g->addLayout(lote, 7, 0);
    g->addWidget(lblDataFabricacao, 6, 1);
    g->addWidget(edtDataFabricacao, 7, 1);
    g->addWidget(lblDataVencimento, 6, 2);
    g->addWidget(edtDataVencimento, 7, 2);
    g->addWidget(Rotulo(pai, "Qt. Cxa."), 6, 3);
    g->addWidget(edtQtdCaixa, 7, 3);
    g->addWidget(lblMais, 7, 4, Qt::AlignHCenter);
    g->addWidget(Rotulo(pai, "Qt. Unid."), 6, 5);
    g->addWidget(edtQtdUnidade, 7, 5);
    g->addWidget(btnInserir, 7, 6);
    g->addWidget(ChkProdNotPicking, 8, 0, 1, 3);
    g->addWidget(dbgProdutos, 9, 0, 1, 7);
    g->addLayout(legendas, 10, 0, 1, 7);
    g->setRowStretch(9, 1);
}

void TfrmEntradaCadastrar::CriarDashboard(QWidget* pai)
{
    auto rotulo = [pai](const char* nome) {
        auto* l = new QLabel(kTracos, pai);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    LblConferido = rotulo("LblConferido");
    LblPercConferido = rotulo("LblPercConferido");
    LblDevolvido = rotulo("LblDevolvido");
    LblPercDevolvido = rotulo("LblPercDevolvido");
    LblSegregado = rotulo("LblSegregado");
    LblPercSegregado = rotulo("LblPercSegregado");
    LblPendente = rotulo("LblPendente");
    LblPercPendente = rotulo("LblPercPendente");
    LblDtChegadaCarga = rotulo("LblDtChegadaCarga");
    LblHrChegadaCarga = rotulo("LblHrChegadaCarga");
    LblConfIni = rotulo("LblConfIni");
    LblHrConfIni = rotulo("LblHrConfIni");
    LblConfFin = rotulo("LblConfFin");
    LblHrConfFin = rotulo("LblHrConfFin");
    LblTempoEsperaPatio = rotulo("LblTempoEsperaPatio");
    LblTempoConf = rotulo("LblTempoConf");
    LblUnidHora = rotulo("LblUnidHora");
    LblEstoqueEspera = rotulo("LblEstoqueEspera");
    LblPercEstoqueEspera = rotulo("LblPercEstoqueEspera");
    LblTempoEspera = rotulo("LblTempoEspera");
    WebCharts1 = new TGrafico(pai);
    WebCharts1->setObjectName(QStringLiteral("WebCharts1"));

    auto bloco = [pai](const char* titulo, std::initializer_list<QLabel*> rotulos) {
        auto* g = new QGroupBox(QString::fromUtf8(titulo), pai);
        auto* l = new QVBoxLayout(g);
        for (QLabel* r : rotulos) {
            r->setAlignment(Qt::AlignCenter);
            l->addWidget(r);
        }
        return g;
    };
    auto* layout = new QVBoxLayout(pai);
    auto* indices = new QGroupBox(QStringLiteral("SKU / Indíce"), pai);
    auto* li = new QHBoxLayout(indices);
    li->addWidget(bloco("Conferido", {LblConferido, LblPercConferido}));
    li->addWidget(bloco("Devolvido(%)", {LblDevolvido, LblPercDevolvido}));
    li->addWidget(bloco("Segregado", {LblSegregado, LblPercSegregado}));
    li->addWidget(bloco("Pendente", {LblPendente, LblPercPendente}));
    layout->addWidget(indices);
    // The eight time tiles in two rows of four: in one row their captions
    // need more width than a docked window has, and would be cut.
    auto* tempos = new QGridLayout;
    const QList<QGroupBox*> blocosTempo{
        bloco("Chegada Carga", {LblDtChegadaCarga, LblHrChegadaCarga}),
        bloco("Início Conferência", {LblConfIni, LblHrConfIni}),
        bloco("Término Conferência", {LblConfFin, LblHrConfFin}),
        bloco("Tempo no Pátio", {LblTempoEsperaPatio}),
        bloco("Tempo Conferência", {LblTempoConf}),
        bloco("Unidades Hora", {LblUnidHora}),
        bloco("Saldo Área de Espera", {LblEstoqueEspera, LblPercEstoqueEspera}),
        bloco("Tempo na Espera", {LblTempoEspera})};
    for (int i = 0; i < blocosTempo.size(); ++i)
        tempos->addWidget(blocosTempo[i], i / 4, i % 4);
    layout->addLayout(tempos);
    layout->addWidget(WebCharts1, 1);
}

void TfrmEntradaCadastrar::LigarReacoes()
{
    auto clique = [this](auto* emissor, auto sinal, void (TfrmEntradaCadastrar::*passo)()) {
        connect(emissor, sinal, this, [this, passo] { Protegido([this, passo] { (this->*passo)(); }); });
    };
    AoSairDoCampo(edtCodigo, [this] { edtCodigoExit(); });
    connect(edtCodigo, &QLineEdit::textEdited, this, [this] {
        Protegido([this] {
            if (edtCodigo->isEnabled() && !FCarregando)
                Limpar();
        });
    });
    clique(btnPesquisar, &QToolButton::clicked, &TfrmEntradaCadastrar::Pesquisar);
    connect(cbbTipo, &QComboBox::activated, this, [this] {
        Protegido([this] {
            if (cbbTipo->isEnabled())
                cbbTipoChange();
        });
    });
    connect(cbbMotivo, &QComboBox::activated, this, [this] {
        if (cdsMotivos->Active())
            cdsMotivos->Locate({QStringLiteral("nmSegregadoMotivo")}, {cbbMotivo->currentText()});
    });
    clique(btnLimpar, &QPushButton::clicked, &TfrmEntradaCadastrar::btnLimparClick);

    // A read is what moves the entry on: Enter alone (a scanner's CR LF) does not.
    for (QLineEdit* campo : {edtCodigo, edtCodigoProduto, edtLote, edtDataVencimento})
        PreenchimentoObrigatorio(campo);
    AoSairDoCampo(edtCodigoProduto, [this] { edtCodigoProdutoExit(); });
    connect(edtCodigoProduto, &QLineEdit::textEdited, this, [this] { Protegido([this] { LimparProduto(); }); });
    AoSairDoCampo(edtLote, [this] { edtLoteExit(); });
    // A new lot text: the lot found before and its dates no longer hold.
    connect(edtLote, &QLineEdit::textEdited, this, [this] {
        edtDataVencimento->clear();
        edtDataFabricacao->clear();
        LimparLote();
    });
    AoSairDoCampo(edtDataVencimento, [this] { edtDataVencimentoExit(); });
    connect(edtDataVencimento, &QLineEdit::textEdited, this, [this] {
        LimparLote();
        edtDataFabricacao->clear();
        edtLote->clear();
    });
    clique(btnEditar, &QPushButton::clicked, &TfrmEntradaCadastrar::btnEditarClick);
    clique(btnLotes, &QToolButton::clicked, &TfrmEntradaCadastrar::btnLotesClick);
    clique(btnInserir, &QPushButton::clicked, &TfrmEntradaCadastrar::btnInserirClick);
    connect(ChkProdNotPicking, &QCheckBox::toggled, this,
            [this](bool marcado) { Protegido([this, marcado] { FiltrarSemPicking(marcado); }); });

    clique(mnuLotes, &QAction::triggered, &TfrmEntradaCadastrar::mnuLotesClick);
    clique(mnuDevolucao, &QAction::triggered, &TfrmEntradaCadastrar::mnuDevolucaoClick);
    clique(mnuSegregado, &QAction::triggered, &TfrmEntradaCadastrar::mnuSegregadoClick);
    clique(Usuarios1, &QAction::triggered, &TfrmEntradaCadastrar::Usuarios1Click);
    connect(mnuExibirDivergencias, &QAction::triggered, this, [this] { Protegido([this] { ExibirDivergencia(-1); }); });
    connect(dbgProdutos, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = dbgProdutos->indexAt(p);
        if (i.isValid())
            cdsProdutos->SetRecNo(i.row() + 1);
        popProdutos->popup(dbgProdutos->viewport()->mapToGlobal(p));
    });
    connect(dbgProdutos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && cdsProdutos->Active() && cdsProdutos->RecNo() != atual.row() + 1)
                    cdsProdutos->SetRecNo(atual.row() + 1);
            });
    connect(dbgProdutos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        Protegido([this, coluna] {
            const int campo = FModeloProdutos->CampoDaColuna(coluna);
            if (campo >= 0 && cdsProdutos->Active())
                OrdenarPorColuna(*cdsProdutos, cdsProdutos->Fields()[campo].Name);
        });
    });
    connect(cdsProdutos, &TClientDataSet::DadosAlterados, this, [this] { AjustarColunas(); });
    AoDuploClique(dbgProdutos, [this] { Protegido([this] { GradeDuploClique(); }); });
    connect(PgcPrincipal, &QTabWidget::currentChanged, this, [this](int pagina) {
        Protegido([this, pagina] {
            if (pagina == 1)
                MostrarDashboard();
        });
    });
}

void TfrmEntradaCadastrar::AjustarColunas()
{
    // The designed width, widened where the caption would not fit whole.
    auto largura = [this](const char* campo, int px) {
        const int c = FModeloProdutos->ColunaDoCampo(QString::fromLatin1(campo));
        if (c >= 0)
            dbgProdutos->setColumnWidth(c, qMax(px, dbgProdutos->horizontalHeader()->sectionSizeHint(c)));
    };
    largura("nmProduto", 280);
    for (const char* campo : {"qtEntrada", "qtSegregada", "qtDevolvida", "qtDivergente"})
        largura(campo, 60);
}

void TfrmEntradaCadastrar::showEvent(QShowEvent* evento)
{
    TfrmPadrao::showEvent(evento);
    // Inside the main window the frame tells when another of its windows
    // becomes the active one. A dialog over the frame (a question, the
    // authorisation) is not another window: the typing stays.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && sub->mdiArea() && !FLigadoMdi) {
        FLigadoMdi = true;
        FAtiva = sub->mdiArea()->activeSubWindow() == sub;
        connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
            if (!w)
                return;
            if (w == sub && !FAtiva) {
                FAtiva = true;
                Protegido([this] { FormActivate(); });
            } else if (w != sub && FAtiva) {
                FAtiva = false;
                Protegido([this] { FormDeactivate(); });
            }
        });
    }
    if (edtCodigo->isEnabled())
        edtCodigo->setFocus();
}

void TfrmEntradaCadastrar::changeEvent(QEvent* evento)
{
    TfrmPadrao::changeEvent(evento);
    // A window of its own (outside the main window's frame).
    if (evento->type() != QEvent::ActivationChange || !isWindow())
        return;
    if (isActiveWindow() && !FAtiva) {
        FAtiva = true;
        Protegido([this] { FormActivate(); });
    } else if (!isActiveWindow() && FAtiva) {
        const QWidget* outra = QApplication::activeWindow();
        if (outra && outra != this && !outra->isModal()) {
            FAtiva = false;
            Protegido([this] { FormDeactivate(); });
        }
    }
}

// ---- States --------------------------------------------------------------------------------

void TfrmEntradaCadastrar::Desabilitar()
{
    TfrmPadrao::Desabilitar();
    edtCodigo->setEnabled(true);
    btnPesquisar->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{edtDataEntrada, edtDataConferencia, edtStatus, lblTipo, cbbTipo,
                                                      edtNotaFiscal, edtDataNotaFiscal, edtFornecedor, lblMotivo,
                                                      cbbMotivo, btnLimpar, edtLote, btnLotes, lblDataFabricacao,
                                                      edtDataFabricacao, lblDataVencimento, edtDataVencimento,
                                                      dbgProdutos})
        w->setEnabled(false);
    DesabilitarProduto();
    for (QAction* a : {mnuLotes, mnuDevolucao, mnuSegregado})
        a->setEnabled(false);
    ExibirDivergencia(0);
    DefinirAtalhos({aPesquisar, aImprimir});
    // Browse state: the receipt code is the one field that takes typing, also
    // after a save or a cancel disabled the field the cursor was in.
    if (!FCarregando && isVisible())
        FocarSelecionado(edtCodigo);
}

void TfrmEntradaCadastrar::Habilitar()
{
    // A closed receipt is only viewed (its grid and the lots, returns and
    // segregation lists): nothing is being typed, so Esc closes the window,
    // a user change goes through, and the next receipt code is typed or
    // read at once.
    const bool aberta = vgEntrada && vgEntrada->Status() && vgEntrada->Status()->Codigo() == 1;
    if (aberta)
        TfrmPadrao::Habilitar();
    DefinirAtalhos(aberta ? QList<TAtalhos>{aCancelar, aImprimir} : QList<TAtalhos>{aPesquisar, aImprimir});
    for (QWidget* w : std::initializer_list<QWidget*>{edtDataEntrada, edtDataConferencia, edtStatus, edtNotaFiscal,
                                                      edtDataNotaFiscal, edtFornecedor, dbgProdutos})
        w->setEnabled(true);
    for (QAction* a : {mnuLotes, mnuDevolucao, mnuSegregado})
        a->setEnabled(true);
    edtCodigo->setEnabled(!aberta);
    btnPesquisar->setEnabled(!aberta);
    lblMotivo->setEnabled(false);
    cbbMotivo->setEnabled(false);
    if (!aberta)
        return;
    AplicarTipoEntrada();
    const QString permitir = PegarParametro(QStringLiteral("entPermitirAlterarTipo"));
    bool ok = false;
    const int valor = permitir.trimmed().toInt(&ok);
    if (!ok)
        GerarErro(QStringLiteral("'") + permitir + QStringLiteral("' não é um valor inteiro válido."));
    lblTipo->setEnabled(valor == 1);
    cbbTipo->setEnabled(valor == 1);
    DefinirAtalhos({aSalvar, aCancelar, aExcluir});
}

void TfrmEntradaCadastrar::Limpar()
{
    TfrmPadrao::Limpar();
    vgEntrada.reset();
    cdsProdutos->Close();
    CdsProdutoLote->Close();
    if (!edtCodigo->isEnabled()) {
        const QSignalBlocker b(edtCodigo);
        edtCodigo->clear();
    }
    for (QLineEdit* e :
         {edtDataEntrada, edtDataConferencia, edtStatus, edtNotaFiscal, edtDataNotaFiscal, edtFornecedor})
        e->clear();
    cbbTipo->setCurrentIndex(-1);
    cbbMotivo->setCurrentIndex(-1);
    LblProdSNGPC->clear();
    edtCodigoProduto->clear();
    LimparProduto();
    MostrarBotaoSNGPC(false);
    LimparTemporarios();
}

void TfrmEntradaCadastrar::LimparVariaveis()
{
    TfrmPadrao::LimparVariaveis();
    vgEntrada.reset();
    vgProduto.reset();
    vgLote.reset();
}

void TfrmEntradaCadastrar::closeEvent(QCloseEvent* evento)
{
    TfrmPadrao::closeEvent(evento);
    // A refused close leaves the window as it was.
    if (!evento->isAccepted())
        return;
    // Hiding the column asks for nothing.
    ExibirDivergencia(0);
    MostrarBotaoSNGPC(false);
}

void TfrmEntradaCadastrar::MostrarBotaoSNGPC(bool pVisivel) const
{
    if (TfrmPrincipal* p = Principal(); p && p->BtnAuthSNGPC)
        p->BtnAuthSNGPC->setVisible(pVisivel);
}

void TfrmEntradaCadastrar::FormActivate()
{
    if (tmpCodigo != 0 && vgEntrada && edtCodigoProduto->isEnabled()) {
        const qint64 codigo = tmpCodigo;
        const QString lote = tmpLote, fabricacao = tmpDataFabricacao, vencimento = tmpDataVencimento;
        edtCodigoProduto->setText(QString::number(codigo));
        LimparProduto();
        edtCodigoProdutoExit();
        if (vgProduto && vgProduto->Controle().Codigo() == TProdutoControle::cdLote) {
            edtLote->setText(lote);
        } else if (vgProduto && vgProduto->Controle().Codigo() == TProdutoControle::cdValidade) {
            edtDataFabricacao->setText(fabricacao);
            edtDataVencimento->setText(vencimento);
        }
    }
    MostrarBotaoSNGPC(vgEntrada && vgHabilitado && vgEntrada->Status() && vgEntrada->Status()->Codigo() == 1 &&
                      !VerificarNotaSNGPC());
    LimparTemporarios();
    if (edtCodigo->isEnabled())
        edtCodigo->setFocus();
}

void TfrmEntradaCadastrar::FormDeactivate()
{
    MostrarBotaoSNGPC(false);
    if (!edtCodigoProduto->text().isEmpty()) {
        edtCodigoProduto->clear();
        LimparProduto();
    }
}

// ---- Loading -------------------------------------------------------------------------------

void TfrmEntradaCadastrar::PegarEntrada(const QString& pCodigo)
{
    if (pCodigo.trimmed().isEmpty())
        return;
    // Loading moves the focus and disables the code field: not a "left" field.
    const QScopedValueRollback<bool> carregando(FCarregando, true);
    Desabilitar();
    Limpar();
    vgEntrada = TEntrada::PegarEntrada(pCodigo);
    if (!vgEntrada->DtChegadaCarga().isValid() &&
        PegarParametro(QStringLiteral("EntForcarRegChegadaCarga")) == QStringLiteral("1") &&
        vgEntrada->Status()->Codigo() == 1) {
        vgEntrada.reset();
        GerarErro(QStringLiteral("Erro: Para conferir a nota, registre a chegada da carga."));
    }
    PreencherCabecalho();
    Habilitar();
    if (edtCodigoProduto->isEnabled())
        edtCodigoProduto->setFocus();
    else if (edtCodigo->isEnabled())
        FocarSelecionado(edtCodigo);
    else
        dbgProdutos->setFocus();
}

void TfrmEntradaCadastrar::AbrirEntrada(const QString& pCodigo)
{
    // A receipt being tallied here is replaced only when the operator lets its typing go.
    if (vgHabilitado && !ConfirmarCancelamento())
        return;
    PegarEntrada(pCodigo);
    // The window was activated before the receipt was there to be checked.
    const bool notaSNGPC = vgEntrada && !VerificarNotaSNGPC();
    MostrarBotaoSNGPC(notaSNGPC && vgHabilitado && vgEntrada->Status() && vgEntrada->Status()->Codigo() == 1);
}

void TfrmEntradaCadastrar::edtCodigoExit()
{
    if (FCarregando || !edtCodigo->isEnabled())
        return;
    if (edtCodigo->text().trimmed().isEmpty()) {
        MostrarBotaoSNGPC(false);
        return;
    }
    // The closed receipt on view is not loaded again when the operator
    // moves to its grid.
    if (vgEntrada && edtCodigo->text().trimmed() == QString::number(vgEntrada->Codigo()))
        return;
    PegarEntrada(LerCampo(edtCodigo));
    MostrarBotaoSNGPC(!VerificarNotaSNGPC());
}

void TfrmEntradaCadastrar::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    QString codigo;
    {
        TfrmEntradaPesquisar pesquisa(this);
        if (pesquisa.exec() == QDialog::Accepted)
            codigo = pesquisa.ValorSelecionado(QStringLiteral("cdEntrada"));
    }
    if (codigo.isEmpty())
        return;
    PegarEntrada(codigo);
    MostrarBotaoSNGPC(!VerificarNotaSNGPC());
}

void TfrmEntradaCadastrar::PreencherCabecalho()
{
    const TEntrada& e = *vgEntrada;
    {
        const QSignalBlocker b(edtCodigo);
        edtCodigo->setText(QString::number(e.Codigo()));
    }
    edtDataEntrada->setText(Data(e.Data()));
    const int status = e.Status()->Codigo();
    edtDataConferencia->setText(status == 2 ? Data(e.DataConferencia()) : QString());
    if (!e.DtChegadaCarga().isValid() || status == 2)
        edtStatus->setText(e.Status()->Nome());
    else
        edtStatus->setText(e.InicioConferencia().isValid() ? QStringLiteral("Em Conferência")
                                                           : QStringLiteral("Carga no Pátio"));
    CarregarTipos();
    cbbTipo->setCurrentIndex(e.Tipo() ? cbbTipo->findText(e.Tipo()->Nome(), Qt::MatchExactly) : -1);
    edtNotaFiscal->setText(e.NotaFiscal());
    edtDataNotaFiscal->setText(e.DataNotaFiscal().isValid() ? e.DataNotaFiscal().toString(kFormatoData) : QString());
    edtFornecedor->setText(e.Fornecedor() ? e.Fornecedor()->Nome() : QString());
    if (EstoqueTipo() == TEstoqueTipo::cdSegregado) {
        CarregarMotivos();
        if (e.MotivoSegregado())
            cbbMotivo->setCurrentIndex(cbbMotivo->findText(e.MotivoSegregado()->Nome(), Qt::MatchExactly));
    }
    vgMascaraPicking = PegarParametro(QStringLiteral("endMascaraPicking"));
    AtualizarProdutos();
}

void TfrmEntradaCadastrar::CarregarTipos()
{
    cdsTipos->Close();
    cdsTipos->CarregarPacote(TEntradaTipo::ListarTipos());
    const QSignalBlocker b(cbbTipo);
    cbbTipo->clear();
    for (cdsTipos->First(); !cdsTipos->Eof(); cdsTipos->Next())
        cbbTipo->addItem(cdsTipos->AsString(QStringLiteral("nmEntradaTipo")));
    cbbTipo->setCurrentIndex(cbbTipo->count() > 0 ? 0 : -1);
    // A docked window is narrower than its own default size: the box keeps
    // room for its longest type.
    LarguraParaItens(cbbTipo);
}

void TfrmEntradaCadastrar::CarregarMotivos()
{
    // The reason shown stays chosen when it is still in the list.
    const QString anterior = cbbMotivo->currentText();
    cdsMotivos->Close();
    cdsMotivos->CarregarPacote(TSegregadoMotivo::Pesquisar(QString(), QString()));
    const QSignalBlocker b(cbbMotivo);
    cbbMotivo->clear();
    for (cdsMotivos->First(); !cdsMotivos->Eof(); cdsMotivos->Next())
        cbbMotivo->addItem(cdsMotivos->AsString(QStringLiteral("nmSegregadoMotivo")));
    int indice = -1;
    if (EstoqueTipo() == TEstoqueTipo::cdSegregado && cbbMotivo->count() > 0) {
        indice = anterior.isEmpty() ? -1 : cbbMotivo->findText(anterior, Qt::MatchExactly);
        if (indice < 0)
            indice = 0;
    }
    cbbMotivo->setCurrentIndex(indice);
    if (indice >= 0)
        cdsMotivos->Locate({QStringLiteral("nmSegregadoMotivo")}, {cbbMotivo->currentText()});
}

int TfrmEntradaCadastrar::EstoqueTipo() const
{
    return vgEntrada && vgEntrada->Tipo() ? vgEntrada->Tipo()->Estoque().Codigo() : TEstoqueTipo::cdNenhum;
}

int TfrmEntradaCadastrar::TipoConferencia() const
{
    return vgEntrada && vgEntrada->Tipo() && vgEntrada->Tipo()->TipoConferencia()
               ? vgEntrada->Tipo()->TipoConferencia()->Codigo()
               : 0;
}

void TfrmEntradaCadastrar::CopiarTipo()
{
    auto tipo = std::make_unique<TEntradaTipo>();
    tipo->SetCodigo(cdsTipos->AsInteger(QStringLiteral("cdEntradaTipo")));
    tipo->SetNome(cdsTipos->AsString(QStringLiteral("nmEntradaTipo")));
    tipo->Estoque().SetCodigo(cdsTipos->AsInteger(QStringLiteral("cdEstoqueTipo")));
    tipo->SetTipoConferencia(
        std::make_unique<TEntradaTipoConferencia>(cdsTipos->AsInteger(QStringLiteral("cdEntradaTipoConferencia")),
                                                  cdsTipos->AsString(QStringLiteral("nmEntradaTipoConferencia"))));
    // Stored first: a receipt closed at another station keeps its type here too.
    vgEntrada->AlterarTipoEntrada(tipo->Codigo());
    vgEntrada->SetTipo(std::move(tipo));
}

void TfrmEntradaCadastrar::AplicarTipoEntrada()
{
    const QString nome = cbbTipo->currentText();
    if (nome.isEmpty() || !cdsTipos->Active() || !cdsTipos->Locate({QStringLiteral("nmEntradaTipo")}, {nome}))
        GerarErro(QStringLiteral("Tipo de Entrada inválido!"));
    CopiarTipo();
    edtCodigoProduto->clear();
    LimparProduto();
    const bool segregado = EstoqueTipo() == TEstoqueTipo::cdSegregado;
    if (segregado) {
        CarregarMotivos();
    } else {
        const QSignalBlocker b(cbbMotivo);
        cbbMotivo->setCurrentIndex(-1);
    }
    lblMotivo->setEnabled(segregado);
    cbbMotivo->setEnabled(segregado);
    const int conferencia = TipoConferencia();
    const bool conferida = conferencia == TEntradaTipoConferencia::cdConferida ||
                           conferencia == TEntradaTipoConferencia::cdConferidaSemLote;
    btnLimpar->setEnabled(conferida);
    if (conferida)
        HabilitarProduto();
    else
        DesabilitarProduto();
}

void TfrmEntradaCadastrar::cbbTipoChange()
{
    if (!vgEntrada)
        return;
    const QString nome = cbbTipo->currentText();
    auto voltar = [this] {
        const QSignalBlocker b(cbbTipo);
        cbbTipo->setCurrentIndex(vgEntrada && vgEntrada->Tipo()
                                     ? cbbTipo->findText(vgEntrada->Tipo()->Nome(), Qt::MatchExactly)
                                     : -1);
    };
    try {
        const bool existe = cdsTipos->Active() && cdsTipos->Locate({QStringLiteral("nmEntradaTipo")}, {nome});
        // Another type of the same stock state keeps the tally; the save applies it.
        if (!(existe && cdsTipos->AsInteger(QStringLiteral("cdEstoqueTipo")) == EstoqueTipo())) {
            if (TMensagens::Instancia().Perguntar(
                    kPerguntaPerderConferencia + QStringLiteral("Deseja ALTERAR o Tipo de Entrada?"),
                    QStringLiteral("Confirmação"), TMensagens::TIcone::Aviso)) {
                ValidarPermissao(51);
                vgEntrada->LimparConferencia();
                AplicarTipoEntrada();
                TMensagens::Instancia().Mostrar(QStringLiteral("Alteração do Tipo de Entrada realizada com sucesso!"),
                                                QStringLiteral("Sucesso"), TMensagens::TIcone::Informacao);
            } else {
                voltar();
            }
        }
    } catch (...) {
        voltar();
        AtualizarProdutos();
        throw;
    }
    AtualizarProdutos();
}

void TfrmEntradaCadastrar::HabilitarProduto()
{
    DefinirProdutoHabilitado(true);
}

void TfrmEntradaCadastrar::DesabilitarProduto()
{
    DefinirProdutoHabilitado(false);
}

void TfrmEntradaCadastrar::DefinirProdutoHabilitado(bool pHabilitado)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             edtCodigoProduto, edtProduto, edtFabricante, edtEmbalagem, edtVolume, edtPeso, edtLiquido,
             edtEstoqueMinimo, edtEstoqueMaximo, edtValidadeMinima, edtEndereco, btnEditar, edtQtdCaixa, lblMais,
             edtQtdUnidade, btnInserir})
        w->setEnabled(pHabilitado);
    for (QAction* a : {mnuLotes, mnuDevolucao, mnuSegregado})
        a->setEnabled(pHabilitado);
}

bool TfrmEntradaCadastrar::VerificarNotaSNGPC()
{
    bool ok = false;
    const int codigo = edtCodigo->text().trimmed().toInt(&ok);
    if (TEntrada::CheckControleSNGPC(ok ? codigo : 0, 0)) {
        LblProdSNGPC->setText(QStringLiteral("Nota com Produtos SNGPC "));
        return false;
    }
    LblProdSNGPC->clear();
    return true;
}

// ---- Products grid ----------------------------------------------------------------------------

void TfrmEntradaCadastrar::AtualizarProdutos(qint64 pLotesDoProduto)
{
    if (!vgEntrada)
        return;
    const qint64 atual = cdsProdutos->Active() && !cdsProdutos->IsEmpty() ? cdsProdutos->AsLargeInt(QStringLiteral("cdProduto")) : 0;
    if (FListasDaEntrada == vgEntrada->Codigo() && cdsProdutos->Active() && CdsProdutoLote->Active()) {
        // The receipt on screen: only the rows other stations (or this one)
        // changed since the last read are brought and replaced, so the grid
        // keeps its order, rows and selection, and a scan costs the same on a
        // receipt of any size. The invoiced lots come from the ERP and are
        // looked at only for the product being counted: its own are read again.
        TDataPacket alterados;
        if (!vgEntrada->ListarProdutosAlterados(FLeituraProdutos, alterados) || !SubstituirLinhas(alterados))
            cdsProdutos->AtualizarPacote(vgEntrada->ListarProdutos(FLeituraProdutos), QStringLiteral("cdProduto"));
        if (pLotesDoProduto != 0)
            AtualizarLotesDoProduto(pLotesDoProduto);
    } else {
        const TDataPacket produtos = vgEntrada->ListarProdutos(FLeituraProdutos);
        cdsProdutos->Close();
        CdsProdutoLote->Close();
        cdsProdutos->CarregarPacote(produtos);
        if (!produtos.IsEmpty())
            CdsProdutoLote->CarregarPacote(vgEntrada->ListarProdutoLote());
        FListasDaEntrada = vgEntrada->Codigo();
    }
    // As a whole reload leaves the grid: the product that was selected while
    // the list still shows it, otherwise the row the list now stands on (a
    // filter that was empty, or whose selected product left it, shows its
    // first row selected).
    if (atual == 0 || !PosicionarProduto(atual))
        SelecionarLinhaAtual();
}

bool TfrmEntradaCadastrar::SubstituirLinhas(const TDataPacket& pAlterados)
{
    if (pAlterados.IsEmpty())
        return true;
    const int chave = pAlterados.IndiceCampo(QStringLiteral("cdProduto"));
    QHash<qint64, int> alterados;
    for (int i = 0; i < pAlterados.RecordCount(); ++i)
        alterados.insert(pAlterados.Valor(i, chave).toLongLong(), i);
    TDataPacket produtos = cdsProdutos->Pacote();
    const int coluna = produtos.IndiceCampo(QStringLiteral("cdProduto"));
    if (coluna < 0 || produtos.ColumnCount() != pAlterados.ColumnCount())
        return false;
    int achados = 0;
    for (int i = 0; i < produtos.RecordCount() && achados < alterados.size(); ++i) {
        const auto it = alterados.constFind(produtos.Valor(i, coluna).toLongLong());
        if (it == alterados.constEnd())
            continue;
        produtos.Linha(i) = pAlterados.Linha(*it);
        ++achados;
    }
    // A product the grid does not have: the list is read whole.
    if (achados < alterados.size())
        return false;
    // Through the grid's order, filter and colours like any other re-read.
    cdsProdutos->AtualizarPacote(produtos, QStringLiteral("cdProduto"));
    return true;
}

namespace {
// The rows of one product in a list read by product code; -1 when absent.
QPair<int, int> LinhasDoProduto(const TDataPacket& pLista, qint64 pCodigo)
{
    const int coluna = pLista.IndiceCampo(QStringLiteral("cdProduto"));
    int primeira = -1;
    int ultima = -1;
    for (int i = 0; coluna >= 0 && i < pLista.RecordCount(); ++i)
        if (pLista.Valor(i, coluna).toLongLong() == pCodigo) {
            if (primeira < 0)
                primeira = i;
            ultima = i;
        }
    return {primeira, ultima};
}
} // namespace

void TfrmEntradaCadastrar::AtualizarLotesDoProduto(qint64 pCodigo)
{
    const TDataPacket lotesDoProduto = vgEntrada->ListarProdutoLote(pCodigo);
    TDataPacket lotes = CdsProdutoLote->Pacote();
    const auto [primeira, ultima] = LinhasDoProduto(lotes, pCodigo);
    // The same lots as on screen (the usual case): the list stays as it is.
    const int mostrados = primeira < 0 ? 0 : ultima - primeira + 1;
    bool iguais = mostrados == lotesDoProduto.RecordCount();
    for (int i = 0; iguais && i < mostrados; ++i)
        iguais = lotes.Linha(primeira + i) == lotesDoProduto.Linha(i);
    if (iguais)
        return;
    int destino = primeira;
    if (primeira >= 0) {
        for (int i = ultima; i >= primeira; --i)
            lotes.RemoverLinha(i);
    } else {
        // Kept by product code, as the whole list is read.
        const int coluna = lotes.IndiceCampo(QStringLiteral("cdProduto"));
        destino = 0;
        while (destino < lotes.RecordCount() && lotes.Valor(destino, coluna).toLongLong() < pCodigo)
            ++destino;
    }
    for (int i = 0; i < lotesDoProduto.RecordCount(); ++i)
        lotes.Linhas().insert(destino + i, lotesDoProduto.Linha(i));
    CdsProdutoLote->CarregarPacote(lotes);
}

bool TfrmEntradaCadastrar::PosicionarProduto(qint64 pCodigo)
{
    if (!cdsProdutos->Active())
        return false;
    // Already on it (a re-read keeps the list where it stood): no search.
    const bool nele = !cdsProdutos->IsEmpty() && cdsProdutos->AsLargeInt(QStringLiteral("cdProduto")) == pCodigo;
    if (!nele && !cdsProdutos->Locate({QStringLiteral("cdProduto")}, {pCodigo}))
        return false;
    SelecionarLinhaAtual();
    return true;
}

void TfrmEntradaCadastrar::SelecionarLinhaAtual()
{
    if (cdsProdutos->Active() && !cdsProdutos->IsEmpty())
        dbgProdutos->selectRow(cdsProdutos->RecNo() - 1);
}

bool TfrmEntradaCadastrar::ProdutoNaEntrada(qint64 pCodigo) const
{
    // Every product of the receipt counts, also one the grid's filter hides.
    const TDataPacket p = cdsProdutos->Pacote();
    const int coluna = p.IndiceCampo(QStringLiteral("cdProduto"));
    if (coluna < 0)
        return false;
    for (const auto& linha : p.Linhas())
        if (linha[coluna].toLongLong() == pCodigo)
            return true;
    return false;
}

QVariant TfrmEntradaCadastrar::PapelProdutos(int linha, int, int papel) const
{
    if (papel != Qt::ForegroundRole && papel != Qt::BackgroundRole)
        return {};
    auto valor = [this, linha](const char* campo) {
        const int c = cdsProdutos->FieldIndex(QString::fromLatin1(campo));
        return c < 0 ? QVariant() : cdsProdutos->Valor(linha, c);
    };
    if (papel == Qt::ForegroundRole)
        return valor("nmEndereco").toString().isEmpty() ? QColor(Qt::red) : QColor(Qt::black);
    const double divergente = valor("qtDivergente").toDouble();
    if (divergente == 0)
        return kConferido;
    if (divergente == valor("qtNotaFiscal").toDouble())
        return QColor(Qt::white);
    return kDivergente;
}

void TfrmEntradaCadastrar::FiltrarSemPicking(bool pFiltrar)
{
    if (pFiltrar && cdsProdutos->Active() && !cdsProdutos->IsEmpty()) {
        cdsProdutos->SetFilter(kFiltroSemPicking);
        cdsProdutos->SetFiltered(true);
    } else {
        cdsProdutos->SetFiltered(false);
    }
}

void TfrmEntradaCadastrar::ExibirDivergencia(int pModo)
{
    if (pModo < 0)
        pModo = FDivergenciaVisivel ? 0 : 1;
    if (pModo == 0) {
        FDivergenciaVisivel = false;
    } else if (!FDivergenciaVisivel) {
        ValidarPermissao(20);
        FDivergenciaVisivel = true;
    }
    cdsProdutos->SetFieldVisible(QStringLiteral("qtDivergente"), FDivergenciaVisivel);
    FModeloProdutos->Atualizar();
    AjustarColunas();
}

void TfrmEntradaCadastrar::GradeDuploClique()
{
    if (!vgEntrada || !cdsProdutos->Active() || cdsProdutos->IsEmpty() || EstoqueTipo() != TEstoqueTipo::cdPicking ||
        !cdsProdutos->AsString(QStringLiteral("nmEndereco")).isEmpty())
        return;
    const QString codigo = cdsProdutos->AsString(QStringLiteral("cdProduto"));
    TfrmPrincipal* principal = Principal();
    if (!principal)
        return;
    const bool jaAberto = principal->JanelaDoMenu(QStringLiteral("mnuProduto")) != nullptr;
    auto* f = qobject_cast<TfrmProdutoCadastrar*>(principal->Produto2Click());
    if (f && !jaAberto) {
        f->edtCodigo->setText(codigo);
        f->edtCodigoExit();
    }
}

// ---- Product entry ----------------------------------------------------------------------------

void TfrmEntradaCadastrar::edtCodigoProdutoExit()
{
    if (FCarregando || !edtCodigoProduto->isEnabled() || edtCodigoProduto->text().trimmed().isEmpty() || !vgEntrada)
        return;
    // A product already taken is not looked up again when the focus moves on.
    if (vgProduto)
        return;
    cdUsuarioAuth = 0;
    InformarProduto(LerCampo(edtCodigoProduto));
    if (vgProduto && EstoqueTipo() == TEstoqueTipo::cdPicking && !vgProduto->Endereco())
        GerarErro(QStringLiteral("Produto sem Endereço de Picking"));
}

void TfrmEntradaCadastrar::InformarProduto(const QString& pTexto)
{
    qint64 aceito = 0;
    try {
        if (!pTexto.trimmed().isEmpty()) {
            vgProduto.reset();
            vgProduto = TProduto::PegarProdutoLido(pTexto);
            if (!ProdutoNaEntrada(vgProduto->Codigo())) {
                vgProduto.reset();
                GerarErro(kProdutoForaDaNota);
            }
            PreencherProduto();
            PrepararLote();
            edtQtdUnidade->setText(QString::number(vgProduto->QtdEAN()));
            aceito = vgProduto->Codigo();
        }
    } catch (...) {
        AtualizarProdutos();
        throw;
    }
    AtualizarProdutos(aceito);
    if (aceito != 0)
        PosicionarProduto(aceito);
}

void TfrmEntradaCadastrar::PreencherProduto()
{
    const TProduto& p = *vgProduto;
    edtProduto->setText(p.Nome());
    edtFabricante->setText(p.Fabricante().Nome());
    edtEmbalagem->setText(QString::number(p.Embalagem()));
    edtVolume->setText(QString::number(p.Volume()));
    edtPeso->setText(QString::number(p.Peso()));
    edtLiquido->setText(p.Liquido() ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
    edtEstoqueMinimo->setText(QString::number(p.EstoqueMinimo()));
    edtEstoqueMaximo->setText(QString::number(p.EstoqueMaximo()));
    edtValidadeMinima->setText(QString::number(p.ValidadeMinimaEntrada()));
    QFont fonte = edtEndereco->font();
    if (const TEndereco* e = p.Endereco()) {
        edtEndereco->setText(e->EnderecoFormatado(vgMascaraPicking));
        edtEndereco->setStyleSheet(QStringLiteral("color: black;"));
        fonte.setBold(false);
    } else {
        edtEndereco->setText(QStringLiteral("SEM ENDEREÇO"));
        edtEndereco->setStyleSheet(QStringLiteral("color: red;"));
        fonte.setBold(true);
    }
    edtEndereco->setFont(fonte);
}

void TfrmEntradaCadastrar::LimparLote()
{
    vgLote.reset();
}

void TfrmEntradaCadastrar::LimparProduto()
{
    vgProduto.reset();
    LimparLote();
    for (QLineEdit* e : {edtProduto, edtFabricante, edtEmbalagem, edtVolume, edtPeso, edtLiquido, edtEstoqueMinimo,
                         edtEstoqueMaximo, edtValidadeMinima, edtEndereco, edtLote, edtDataFabricacao,
                         edtDataVencimento, edtQtdCaixa, edtQtdUnidade})
        e->clear();
    edtEndereco->setStyleSheet(QString());
    for (QWidget* w : std::initializer_list<QWidget*>{edtLote, btnLotes, edtDataFabricacao, lblDataFabricacao,
                                                      edtDataVencimento, lblDataVencimento})
        w->setEnabled(false);
}

void TfrmEntradaCadastrar::MostrarLote()
{
    if (!vgLote)
        return;
    edtLote->setText(vgLote->Lote());
    edtDataFabricacao->setText(Data(vgLote->DataFabricacao()));
    edtDataVencimento->setText(Data(vgLote->DataVencimento()));
}

void TfrmEntradaCadastrar::PrepararLote()
{
    const int conferencia = TipoConferencia();
    const int controle = vgProduto->Controle().Codigo();
    auto habilitar = [this](bool lote, bool lotes, bool vencimento) {
        edtLote->setEnabled(lote);
        btnLotes->setEnabled(lotes);
        edtDataVencimento->setEnabled(vencimento);
        lblDataVencimento->setEnabled(vencimento);
    };
    auto focar = [](QWidget* w) {
        if (w->isEnabled() && w->isVisible())
            w->setFocus();
    };
    if (conferencia == TEntradaTipoConferencia::cdConferida) {
        if (controle == TProdutoControle::cdLote) {
            habilitar(true, true, false);
            focar(edtLote);
        } else if (controle == TProdutoControle::cdValidade) {
            habilitar(false, true, true);
            focar(edtDataVencimento);
        } else {
            habilitar(false, false, false);
            if (controle == TProdutoControle::cdAutomatico) {
                CriarLoteAutomatico();
                MostrarLote();
            }
            focar(edtQtdCaixa);
        }
    } else if (conferencia == TEntradaTipoConferencia::cdConferidaSemLote) {
        LimparLote();
        habilitar(false, false, false);
        if (controle != TProdutoControle::cdAutomatico) {
            const TDataPacket lotes = vgEntrada->ListarLotes(vgProduto->Codigo(), 0);
            if (!lotes.IsEmpty())
                vgLote = TLote::PegarLote(lotes.Valor(0, QStringLiteral("cdLote")).toInt());
        }
        if (!vgLote)
            CriarLoteAutomatico();
        MostrarLote();
    }
}

void TfrmEntradaCadastrar::CriarLoteAutomatico()
{
    vgLote.reset();
    vgLote = TLote::CriarLoteAutomatico(vgProduto->Codigo(), 12 * vAnoVencProdCtrlEntrada,
                                        vgUsuario ? vgUsuario->Nome() : QString());
}

void TfrmEntradaCadastrar::edtLoteExit()
{
    if (FCarregando || !edtLote->isEnabled() || !vgProduto || vgLote)
        return;
    InformarLote(LerCampo(edtLote));
}

void TfrmEntradaCadastrar::edtDataVencimentoExit()
{
    if (FCarregando || !edtDataVencimento->isEnabled() || !vgProduto || vgLote)
        return;
    if (RemoverEspacos(SomenteAlfanumericos(edtDataVencimento->text())).isEmpty())
        return;
    InformarLote(TLote::NomeVencimento(LerData(edtDataVencimento)));
}

void TfrmEntradaCadastrar::InformarLote(const QString& pTexto)
{
    const QString texto = RemoverEspacos(pTexto);
    edtLote->setText(texto);
    if (texto.trimmed().isEmpty())
        return;
    LimparLote();
    try {
        vgLote = TLote::PegarLote(vgProduto->Codigo(), texto);
    } catch (const std::exception& e) {
        if (vgProduto->Controle().Codigo() != TProdutoControle::cdValidade)
            GerarErro(MensagemDe(e));
        try {
            vgLote = TLote::CriarLoteVencimento(vgProduto->Codigo(), texto, vgUsuario ? vgUsuario->Nome() : QString());
        } catch (const std::exception& e2) {
            GerarErro(MensagemDe(e2));
        }
    }
    if (!AutorizarLoteSNGPC(edtCodigoProduto->text())) {
        // A lot stored just now stays stored; it is only not taken.
        LimparLote();
        GerarErro(QStringLiteral("Autorização negada para incluir/alterar lotes na entrada."));
    }
    if (!vgLote)
        return;
    edtDataFabricacao->setText(Data(vgLote->DataFabricacao()));
    edtDataVencimento->setText(Data(vgLote->DataVencimento()));
}

bool TfrmEntradaCadastrar::AutorizarLoteSNGPC(const QString& pTextoProduto)
{
    const std::unique_ptr<TProduto> produto = TProduto::PegarProduto(SomenteNumeros(RemoverEspacos(pTextoProduto)));
    if (!produto->SNGPC())
        return true;
    // Lot numbers are the same lot whatever their letter case, as the lot
    // look-up and the invoice treat them.
    if (CdsProdutoLote->Active() &&
        CdsProdutoLote->Locate({QStringLiteral("CdProduto"), QStringLiteral("nmLote")},
                               {produto->Codigo(), edtLote->text()}, true))
        return true;
    const QString modo = PegarParametro(QStringLiteral("SNGPC_Confronta_Quantidade_Lote_Venda"));
    const bool exige = modo == QStringLiteral("1") ||
                       (modo == QStringLiteral("2") && produto->Controle().Codigo() == TProdutoControle::cdLote);
    if (!exige)
        return true;
    int autorizador = 0;
    const bool autorizado = AutorizacaoSNGPC ? AutorizacaoSNGPC(this, autorizador)
                                             : TFrmAutorizaProdSNGPC::Solicitar(autorizador, this);
    cdUsuarioAuth = autorizador;
    return autorizado;
}

// ---- Inserting a count ------------------------------------------------------------------------

qint64 TfrmEntradaCadastrar::LerQuantidade(QLineEdit* campo, const QString& mensagem)
{
    QString texto = campo->text().trimmed();
    if (texto.isEmpty())
        texto = QStringLiteral("0");
    campo->setText(texto);
    bool ok = false;
    const qint64 valor = texto.toLongLong(&ok);
    if (!ok) {
        FocarSelecionado(campo);
        GerarErro(mensagem);
    }
    return valor;
}

QLineEdit* TfrmEntradaCadastrar::CampoDoLote() const
{
    if (edtLote->isEnabled())
        return edtLote;
    if (edtDataVencimento->isEnabled())
        return edtDataVencimento;
    return nullptr;
}

void TfrmEntradaCadastrar::btnInserirClick()
{
    if (!vgEntrada)
        GerarErro(QStringLiteral("Entrada inválida!"));
    // A refused count leaves the cursor, its text selected, in the field the
    // operator has to change, never on the button.
    TCampoACorrigir corrigir(edtCodigoProduto);
    if (!vgProduto)
        GerarErro(QStringLiteral("Produto inválido!\rInforme o Produto antes de inserir."));
    corrigir = CampoDoLote();
    if (!vgLote)
        GerarErro(QStringLiteral("Lote inválido!\rInforme o Lote/Vencimento antes de inserir."));
    const qint64 produto = vgProduto->Codigo();
    corrigir = edtQtdCaixa;
    try {
        corrigir = edtDataFabricacao->isEnabled() ? edtDataFabricacao : CampoDoLote();
        LerData(edtDataFabricacao);
        corrigir = edtDataVencimento->isEnabled() ? edtDataVencimento : CampoDoLote();
        LerData(edtDataVencimento);
        corrigir = edtQtdCaixa;
        const qint64 caixas = LerQuantidade(edtQtdCaixa, QStringLiteral("Quantidade de Caixas inválida!"));
        corrigir = edtQtdUnidade;
        const qint64 unidades = LerQuantidade(edtQtdUnidade, QStringLiteral("Quantidade de Unidades inválida!"));
        corrigir = edtQtdCaixa;
        // Counted in 64 bits: a count the tally cannot hold is refused, not wrapped.
        const qint64 limite = std::numeric_limits<int>::max();
        const qint64 embalagem = vgProduto->Embalagem();
        const bool foraDosLimites = caixas > limite || caixas < -limite || unidades > limite || unidades < -limite ||
                                    embalagem * caixas + unidades > limite || embalagem * caixas + unidades < -limite;
        if (foraDosLimites)
            GerarErro(QStringLiteral("Quantidade inválida!\rA quantidade informada excede o limite permitido."));
        const int quantidade = int(embalagem * caixas + unidades);
        const int estoque = EstoqueTipo();

        // Recorded with the count, so that a refused count leaves no acceptance behind.
        std::optional<TAceiteValidadeMinima> aceite;
        if (estoque != TEstoqueTipo::cdSegregado && vgProduto->DataValidadeMinimaEntrada().isValid() &&
            vgProduto->DataValidadeMinimaEntrada() > vgLote->DataVencimento() && quantidade > 0) {
            // Refused here, it is the lot (or its expiry) that must change.
            corrigir = CampoDoLote() ? CampoDoLote() : edtQtdCaixa;
            if (!TMensagens::Instancia().Perguntar(
                    QStringLiteral("Data de Vencimento abaixo do Permitido!\rDeseja confirmar a Entrada deste Lote?"),
                    QStringLiteral("Confirmação"), TMensagens::TIcone::Pergunta)) {
                AtualizarProdutos();
                corrigir.Focar();
                return;
            }
            const int responsavel = ValidarPermissao(15);
            aceite = TAceiteValidadeMinima{responsavel, vgLote->DataVencimento(),
                                           vgProduto->DataValidadeMinimaEntrada()};
            corrigir = edtQtdCaixa;
        }
        const int usuario = vgUsuario ? vgUsuario->Codigo() : 0;
        switch (estoque) {
        case TEstoqueTipo::cdEspera:
        case TEstoqueTipo::cdCrossDocking:
        case TEstoqueTipo::cdPicking:
            vgEntrada->ConferirLote(produto, vgLote->Codigo(), usuario, quantidade, taSubstituir, cdUsuarioAuth,
                                    aceite);
            break;
        case TEstoqueTipo::cdSegregado: {
            const QString motivo = cbbMotivo->currentText();
            if (motivo.isEmpty() || !cdsMotivos->Active() ||
                !cdsMotivos->Locate({QStringLiteral("nmSegregadoMotivo")}, {motivo}))
                GerarErro(QStringLiteral("Motivo inválido!\rCadastre os Motivos de Segregação antes de continuar."));
            vgEntrada->ConferirSegregado(produto, vgLote->Codigo(), usuario,
                                         cdsMotivos->AsInteger(QStringLiteral("cdSegregadoMotivo")), quantidade,
                                         taSubstituir);
            break;
        }
        default:
            // These stock states take no tally: say so rather than drop the count.
            GerarErro(QStringLiteral("Tipo de Entrada inválido!\rO Tipo de Entrada desta Nota não permite "
                                     "registrar a conferência."));
        }
    } catch (...) {
        AtualizarProdutos();
        throw;
    }
    edtCodigoProduto->clear();
    LimparProduto();
    edtCodigoProduto->setFocus();
    AtualizarProdutos(produto);
    PosicionarProduto(produto);
}

void TfrmEntradaCadastrar::btnLimparClick()
{
    if (!vgEntrada)
        return;
    try {
        if (TMensagens::Instancia().Perguntar(
                kPerguntaPerderConferencia + QStringLiteral("Deseja LIMPAR a conferência desta Entrada?"),
                QStringLiteral("Confirmação"), TMensagens::TIcone::Aviso)) {
            vgEntrada->LimparConferencia();
            TMensagens::Instancia().Mostrar(QStringLiteral("Limpeza de Conferência realizada com sucesso!"),
                                            QStringLiteral("Sucesso"), TMensagens::TIcone::Informacao);
        }
    } catch (...) {
        AtualizarProdutos();
        throw;
    }
    AtualizarProdutos();
}

// ---- Kept values, product form and dialogs ----------------------------------------------------

void TfrmEntradaCadastrar::GuardarTemporarios()
{
    tmpCodigo = vgProduto ? vgProduto->Codigo() : 0;
    tmpLote = edtLote->text();
    tmpDataFabricacao = edtDataFabricacao->text();
    tmpDataVencimento = edtDataVencimento->text();
}

void TfrmEntradaCadastrar::LimparTemporarios()
{
    tmpCodigo = 0;
    tmpLote.clear();
    tmpDataFabricacao.clear();
    tmpDataVencimento.clear();
}

void TfrmEntradaCadastrar::btnEditarClick()
{
    if (!vgProduto)
        return;
    const QString codigo = QString::number(vgProduto->Codigo());
    GuardarTemporarios();
    edtCodigoProduto->clear();
    LimparProduto();
    edtCodigoProduto->setFocus();
    QPointer<TfrmProdutoCadastrar> form;
    bool criado = false;
    try {
        if (TfrmPrincipal* principal = Principal()) {
            // The product form is the menu's single instance: one already open
            // (with its typing) stays whatever happens here.
            criado = principal->JanelaDoMenu(QStringLiteral("mnuProduto")) == nullptr;
            form = qobject_cast<TfrmProdutoCadastrar*>(principal->Produto2Click());
        } else {
            form = TfrmPadrao::Criar<TfrmProdutoCadastrar>();
            criado = true;
            form->setAttribute(Qt::WA_DeleteOnClose);
            form->ValidarAcesso();
            form->show();
        }
        if (!form)
            GerarErro(QStringLiteral("Formulário não disponível!"));
        form->PegarProduto(codigo);
    } catch (const std::exception& e) {
        LimparTemporarios();
        // Only a product window opened here goes away with the failure.
        if (criado && form)
            LiberarJanela(form.data());
        GerarErro(MensagemDe(e));
    }
}

void TfrmEntradaCadastrar::btnLotesClick()
{
    if (vgProduto)
        GuardarTemporarios();
    AbrirLotes();
}

void TfrmEntradaCadastrar::mnuLotesClick()
{
    if (!vgEntrada || !cdsProdutos->Active() || cdsProdutos->IsEmpty())
        return;
    const QString codigo = cdsProdutos->AsString(QStringLiteral("cdProduto"));
    edtCodigoProduto->clear();
    LimparProduto();
    vgProduto = TProduto::PegarProduto(codigo);
    AbrirLotes();
}

void TfrmEntradaCadastrar::AbrirLotes()
{
    if (!vgEntrada || !vgProduto)
        return;
    const qint64 produto = vgProduto->Codigo();
    try {
        ValidarPermissao(6);
        TfrmEntradaCadastrarLotes::Executar(*vgEntrada, *vgProduto, this);
    } catch (...) {
        LimparTemporarios();
        AtualizarProdutos();
        PosicionarProduto(produto);
        throw;
    }
    LimparTemporarios();
    AtualizarProdutos();
    PosicionarProduto(produto);
}

template <typename TDialogo>
void TfrmEntradaCadastrar::AbrirMotivos(int pCodigoFuncao)
{
    edtCodigoProduto->clear();
    LimparProduto();
    if (!vgEntrada || !cdsProdutos->Active() || cdsProdutos->IsEmpty())
        return;
    const QString codigo = cdsProdutos->AsString(QStringLiteral("cdProduto"));
    try {
        ValidarPermissao(pCodigoFuncao);
        vgProduto = TProduto::PegarProduto(codigo);
        TDialogo::Executar(*vgEntrada, *vgProduto, this);
    } catch (...) {
        AtualizarProdutos();
        PosicionarProduto(codigo.toLongLong());
        throw;
    }
    AtualizarProdutos();
    PosicionarProduto(codigo.toLongLong());
}

void TfrmEntradaCadastrar::mnuDevolucaoClick()
{
    AbrirMotivos<TfrmEntradaCadastrarDevolucao>(TfrmEntradaCadastrarDevolucao::kCodigoFuncao);
}

void TfrmEntradaCadastrar::mnuSegregadoClick()
{
    AbrirMotivos<TfrmEntradaCadastrarSegregado>(TfrmEntradaCadastrarSegregado::kCodigoFuncao);
}

void TfrmEntradaCadastrar::Usuarios1Click()
{
    if (!vgEntrada || !cdsProdutos->Active() || cdsProdutos->IsEmpty())
        return;
    TfrmEntradaCadastrarUsuarios::Executar(*vgEntrada, cdsProdutos->AsLargeInt(QStringLiteral("cdProduto")),
                                           cdsProdutos->AsString(QStringLiteral("nmProduto")), this);
}

// ---- Saving, deleting, printing ------------------------------------------------------------------

void TfrmEntradaCadastrar::SalvarRegistro()
{
    TfrmPadrao::SalvarRegistro();
    const QString metodo = QStringLiteral("TfrmEntradaCadastrar.SalvarRegistro");
    const QString dados = QStringLiteral("edtCodigo.Text = ") + edtCodigo->text();
    if (!vgEntrada || !vgEntrada->Status() || vgEntrada->Status()->Codigo() != 1)
        GerarErro(QStringLiteral("Entrada inválida!\rCarregue uma Entrada em aberto antes de salvar."));

    const TfrmPrincipal* principal = Principal();
    const bool autorizado = principal && principal->BtnAuthorized;
    if (autorizado &&
        !TMensagens::Instancia().Perguntar(QStringLiteral("Atenção! Para finalizar a conferência, deve ser impresso "
                                                          "etiquetas dos controlados!\rEtiquetas já foram impressas?"),
                                           QStringLiteral("Confirmação"), TMensagens::TIcone::Aviso))
        GerarErro(QStringLiteral("Finalização cancelada pelo usuário!"));

    // From the first statement on, another station may hold what the closing
    // reads or writes (up to the lock's wait): the wait window is up by then.
    MostrarAguarde();
    const auto fechar = qScopeGuard([this] { FecharAguarde(); });
    TLogWMS::RegistrarLogInicioMetodo(metodo, dados, 0);
    if (!autorizado && !VerificarNotaSNGPC()) {
        // The grid keeps showing the products still without a picking address.
        {
            const QSignalBlocker b(ChkProdNotPicking);
            ChkProdNotPicking->setChecked(true);
        }
        cdsProdutos->SetFilter(kFiltroSemPicking);
        cdsProdutos->SetFiltered(true);
        if (cdsProdutos->IsEmpty())
            GerarErro(QStringLiteral("Nota com produto SNGPC. Utilize o botão de confirmação de impressão de Etiquetas."));
        GerarErro(QStringLiteral("Controle SNGPC ativado. Há produto(s) que necessitam ser endereçados antes de salvar "
                                 "a conferência."));
    }
    // The type chosen in the combo, read again: it may have changed meanwhile.
    const QString tipo = cbbTipo->currentText();
    const bool tipoHabilitado = cbbTipo->isEnabled();
    cbbTipo->setEnabled(false);
    try {
        CarregarTipos();
        if (tipo.isEmpty() || !cdsTipos->Locate({QStringLiteral("nmEntradaTipo")}, {tipo}))
            GerarErro(QStringLiteral("O Tipo de Entrada selecionado teve seu cadastro alterado ou excluído!"));
        {
            const QSignalBlocker b(cbbTipo);
            cbbTipo->setCurrentIndex(cbbTipo->findText(tipo, Qt::MatchExactly));
        }
        CopiarTipo();
    } catch (...) {
        cbbTipo->setEnabled(tipoHabilitado);
        throw;
    }
    cbbTipo->setEnabled(tipoHabilitado);

    if (EstoqueTipo() == TEstoqueTipo::cdSegregado) {
        if (cbbMotivo->currentIndex() < 0 || cbbMotivo->currentText().isEmpty())
            GerarErro(QStringLiteral("Motivo inválido!\rCadastre os Motivos de Segregação antes de continuar."));
        auto motivo = std::make_unique<TSegregadoMotivo>();
        motivo->SetNome(cbbMotivo->currentText());
        CarregarMotivos();
        if (!cdsMotivos->Locate({QStringLiteral("nmSegregadoMotivo")}, {motivo->Nome()}))
            GerarErro(QStringLiteral("O Motivo selecionado teve o seu cadastro alterado ou excluído!"));
        {
            const QSignalBlocker b(cbbMotivo);
            cbbMotivo->setCurrentIndex(cbbMotivo->findText(motivo->Nome(), Qt::MatchExactly));
        }
        motivo->SetCodigo(cdsMotivos->AsInteger(QStringLiteral("cdSegregadoMotivo")));
        vgEntrada->SetMotivoSegregado(std::move(motivo));
    } else {
        vgEntrada->SetMotivoSegregado(nullptr);
    }

    const int codigo = vgEntrada->Codigo();
    const bool picking = EstoqueTipo() == TEstoqueTipo::cdPicking;
    try {
        vgEntrada->Salvar(*vgHistorico);
    } catch (const std::exception& e) {
        FecharAguarde();
        GerarErro(MensagemDe(e));
    }
    if (picking) {
        // The receipt is closed by now: a report that fails is shown, but the
        // window still goes on to show the closed receipt.
        try {
            ImprimirAuto(edtCodigo->text());
        } catch (const std::exception& e) {
            FecharAguarde();
            TMensagens::Instancia().Erro(MensagemDe(e));
        }
    }
    FecharAguarde();
    PegarEntrada(QString::number(codigo));
    Desabilitar();
    TLogWMS::RegistrarLogFimMetodo(metodo, dados, 0);
}

void TfrmEntradaCadastrar::ExcluirRegistro()
{
    TfrmPadrao::ExcluirRegistro();
    if (!vgEntrada)
        GerarErro(QStringLiteral("Entrada inválida!"));
    ValidarPermissao(18);
    try {
        vgEntrada->Excluir(*vgHistorico);
    } catch (const std::exception& e) {
        GerarErro(MensagemDe(e));
    }
}

void TfrmEntradaCadastrar::Imprimir()
{
    TfrmPadrao::Imprimir();
    if (TfrmPrincipal* p = Principal())
        p->RelDivergencia = false;
    const bool criado = TFrmRelConfMovAutomatica::Instancia() == nullptr;
    QPointer<TFrmRelConfMovAutomatica> f;
    try {
        f = TFrmRelConfMovAutomatica::Obter();
        f->show();
        f->raise();
        f->activateWindow();
    } catch (const std::exception& e) {
        // A report window that was open before stays open.
        if (criado && f)
            delete f.data();
        GerarErro(MensagemDe(e));
    }
}

void TfrmEntradaCadastrar::ImprimirAuto(const QString& pCodigo)
{
    // A window of the closing's own: a report window the operator opened from
    // the menu keeps its filter, its mode and stays open.
    TfrmPrincipal* p = Principal();
    const bool divergencia = p && p->RelDivergencia;
    if (p)
        p->RelDivergencia = true;
    const auto modo = qScopeGuard([p = QPointer<TfrmPrincipal>(p), divergencia] {
        if (p)
            p->RelDivergencia = divergencia;
    });
    try {
        const std::unique_ptr<TFrmRelConfMovAutomatica> f = TFrmRelConfMovAutomatica::CriarAvulsa();
        f->CbCodEntrada->setText(pCodigo);
        f->Button1Click();
    } catch (const std::exception& e) {
        GerarErro(MensagemDe(e));
    }
}

// ---- Dashboard ---------------------------------------------------------------------------------

void TfrmEntradaCadastrar::MostrarDashboard()
{
    if (!vgEntrada || !cdsProdutos->Active() || cdsProdutos->IsEmpty()) {
        PgcPrincipal->setCurrentIndex(0);
        return;
    }
    // The counts made since the receipt was loaded (here or at another
    // station) have started or ended its tally: its times are read again.
    const std::unique_ptr<TEntrada> lida = TEntrada::PegarEntrada(QString::number(vgEntrada->Codigo()));
    vgEntrada->SetInicioConferencia(lida->InicioConferencia());
    vgEntrada->SetFinalConferencia(lida->FinalConferencia());
    const TEntrada& e = *vgEntrada;
    // A receipt without a registered arrival shows no arrival nor yard time.
    LblDtChegadaCarga->setText(e.DtChegadaCarga().isValid() ? e.DtChegadaCarga().toString(QStringLiteral("dd-MM-yyyy"))
                                                            : kTracos);
    LblHrChegadaCarga->setText(e.HrChegadaCarga().isEmpty() ? kTracos : e.HrChegadaCarga().left(8) + u'h');
    const QDateTime inicio = e.InicioConferencia();
    const QDateTime fim = e.FinalConferencia();
    if (inicio.isValid()) {
        LblConfIni->setText(inicio.toString(QStringLiteral("dd-MM-yyyy")));
        LblHrConfIni->setText(inicio.toString(QStringLiteral("hh:mm:ss")) + u'h');
        LblTempoEsperaPatio->setText(e.ChegaCarga().isValid() ? FormatarIntervalo(true, inicio, e.ChegaCarga()) + u'h'
                                                              : kTracos);
    } else {
        for (QLabel* l : {LblConfIni, LblHrConfIni, LblTempoEsperaPatio})
            l->setText(kTracos);
    }
    if (fim.isValid()) {
        LblConfFin->setText(fim.toString(QStringLiteral("dd-MM-yyyy")));
        LblHrConfFin->setText(fim.toString(QStringLiteral("hh:mm:ss")) + u'h');
        LblTempoConf->setText(inicio.isValid() ? FormatarIntervalo(true, fim, inicio) + u'h' : kTracos);
    } else {
        for (QLabel* l : {LblConfFin, LblHrConfFin, LblTempoConf})
            l->setText(kTracos);
    }

    CdsDhsEntrada01 = TEntrada::DshEntrada01(e.Codigo(), QDate(), QDate());
    const double notaFiscal = Numero(CdsDhsEntrada01, "QtNotaFiscal");
    const double entrada = Numero(CdsDhsEntrada01, "QtEntrada");
    const double segregado = Numero(CdsDhsEntrada01, "QtSegregado");
    const double devolvido = Numero(CdsDhsEntrada01, "QtDevolvida");
    const double espera = Numero(CdsDhsEntrada01, "QtEspera");
    LblConferido->setText(QString::number(entrada, 'f', 0));
    LblSegregado->setText(QString::number(segregado, 'f', 0));
    LblDevolvido->setText(QString::number(devolvido, 'f', 0));
    LblPendente->setText(QString::number(notaFiscal - entrada, 'f', 0));
    LblPercConferido->setText(Percentual(entrada, notaFiscal));
    LblPercDevolvido->setText(Percentual(devolvido, notaFiscal));
    LblPercSegregado->setText(Percentual(segregado, notaFiscal));
    LblPercPendente->setText(Percentual(notaFiscal - entrada, notaFiscal));

    QString porHora = kTracos;
    if (inicio.isValid() && fim.isValid()) {
        const QString decorrido = FormatarIntervalo(false, fim, inicio);
        // No time elapsed: no rate to show.
        if (TextoParaSegundos(decorrido) > 0)
            porHora = QString::number(CalcularQtdPorHora(int(entrada), decorrido));
    }
    LblUnidHora->setText(porHora);
    LblEstoqueEspera->setText(QString::number(espera, 'f', 0));
    LblPercEstoqueEspera->setText(notaFiscal > 0 ? QString::number(qRound64(espera * 100.0 / notaFiscal)) + u'%'
                                                 : kTracos);
    LblTempoEspera->setText(fim.isValid() ? FormatarIntervalo(false, TRelogio::Agora(), fim) + u'h' : kTracos);

    CdsDhsEntrPorUsuario = TEntrada::DhsEntrPorUsuario(e.Codigo(), QDate(), QDate());
    MontarDadosGrafico();
}

void TfrmEntradaCadastrar::MontarDadosGrafico()
{
    CdsGraphPorUsuario = TDataPacket({Campo(QStringLiteral("Label"), TFieldType::ftString, QString(), 20),
                                      Campo(QStringLiteral("Value"), TFieldType::ftString, QString(), 50),
                                      Campo(QStringLiteral("RGB"), TFieldType::ftString, QString(), 20)});
    for (int i = 0; i < CdsDhsEntrPorUsuario.RecordCount(); ++i)
        CdsGraphPorUsuario.AdicionarLinha(
            {CdsDhsEntrPorUsuario.Valor(i, QStringLiteral("NmUsuario")).toString().left(15),
             CdsDhsEntrPorUsuario.Valor(i, QStringLiteral("Entrada")).toString(), CorAleatoria(kMarinho)});
    GerarGrafico();
}

void TfrmEntradaCadastrar::GerarGrafico()
{
    WebCharts1->Limpar();
    WebCharts1->DefinirTipo(TGrafico::tgBarrasHorizontais);
    WebCharts1->DefinirTitulo(QStringLiteral("CheckIn"));
    WebCharts1->DefinirLegenda(TGrafico::plTopo);
    WebCharts1->DefinirMostrarValores(true);
    const int serie = WebCharts1->AdicionarSerie(QStringLiteral("SKU Conferidos"), QColor(0, 0, 128));
    // Each user's bar in its own shade ("r, g, b").
    for (const auto& linha : CdsGraphPorUsuario.Linhas()) {
        const QStringList rgb = linha[2].toString().split(u',');
        const QColor cor = rgb.size() == 3 ? QColor(rgb[0].trimmed().toInt(), rgb[1].trimmed().toInt(),
                                                    rgb[2].trimmed().toInt())
                                           : QColor();
        WebCharts1->AdicionarPonto(serie, linha[0].toString(), linha[1].toDouble(), cor);
    }
}
