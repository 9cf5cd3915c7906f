/*
 * Keeps a product's stocking data: measures, packaging, replenishment limits, minimum validities,
 * picking address and control type, plus its stock by location. A code typed in the browse state,
 * or chosen in the search dialog, goes through PegarProduto, which fetches the record into
 * vgProduto, fills the fields, switches to the edit state and loads the location grid.
 * SalvarRegistro reads the fields back into vgProduto, checks the address and control type, and
 * stores it. FCarregando keeps the field-exit handlers quiet while a load moves the focus.
 * VMascPicking formats the address for display and typing. The EAN and lot buttons open their own
 * forms on the same product code.
 */
#include "app/uFrmProdutoCadastrar.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFrmPrincipal.h"
#include "app/uFrmProdutoCadastrarEAN.h"
#include "app/uFrmProdutoCadastrarLote.h"
#include "app/uFrmProdutoPesquisar.h"
#include "app/uFuncoesGrade.h"
#include "app/uMensagens.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uDataSetModel.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "domain/inventory/uTEndereco.h"
#include "domain/inventory/uTProduto.h"
#include "domain/inventory/uTProdutoControle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// Name of the control type that an SNGPC-controlled address requires; it is compared with the
// combo text, so it must match the listed name exactly.
const QString kLote = QStringLiteral("Lote");

// The stock grid's columns, in order, with their titles.
const QStringList kColunas{QStringLiteral("Lote"),        QStringLiteral("Endereco"),     QStringLiteral("Tipo"),
                           QStringLiteral("Quantidade"),  QStringLiteral("QtReservada"),  QStringLiteral("Saldo"),
                           QStringLiteral("DtFabricacao"), QStringLiteral("DtVencimento"), QStringLiteral("Entrada")};
// Paired with kColunas by position in CriarPaginaEndereco, so both lists must keep the same length
// and order.
const QStringList kTitulos{QStringLiteral("Lote"),    QStringLiteral("Endereço"),   QStringLiteral("Tipo"),
                           QStringLiteral("estoque"), QStringLiteral("Reserva"),    QStringLiteral("Saldo"),
                           QStringLiteral("Fabricação"), QStringLiteral("Vencimento"), QStringLiteral("Entrada")};

// Location-grid backgrounds: green for the Saldo column, silver for QtReservada, salmon for an
// expired lot, light yellow for one that expires within six months.
const QColor kVerde(53, 255, 53);
const QColor kPrata(192, 192, 192);
const QColor kSalmao(254, 129, 122);
const QColor kAmareloClaro(255, 255, 168);

// Copies the packet with the named columns first, in the order given, then every other column in
// its original order. A name the packet lacks is skipped, and a repeated name counts once.
// Example: columns (CdProduto, Saldo, Lote) with primeiras (Lote, Saldo, Tipo) give ordem [2, 1,
// 0], that is Lote, Saldo, CdProduto, and Tipo is ignored.
TDataPacket ColunasNaOrdem(const TDataPacket& pacote, const QStringList& primeiras)
{
    QVector<int> ordem;
    for (const QString& nome : primeiras)
        if (const int i = pacote.IndiceCampo(nome); i >= 0 && !ordem.contains(i))
            ordem << i;
    for (int i = 0; i < pacote.ColumnCount(); ++i)
        if (!ordem.contains(i))
            ordem << i;
    TFieldDefs campos;
    for (int i : ordem)
        campos << pacote.Campos()[i];
    TDataPacket resultado(campos);
    // Each row is rebuilt in the same index order, so every value stays under its field.
    for (const auto& linha : pacote.Linhas()) {
        QVector<QVariant> nova;
        nova.reserve(ordem.size());
        for (int i : ordem)
            nova << linha[i];
        resultado.AdicionarLinha(std::move(nova));
    }
    return resultado;
}

QLineEdit* Edit(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

// A null value becomes 1899-12-30 at midnight, which is earlier than any current time, so a row
// with no expiry date is painted salmon as expired. A date-only value gets midnight.
QDateTime ComoDataHora(const QVariant& v)
{
    if (v.isNull())
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}
}  // namespace

TfrmProdutoCadastrar::TfrmProdutoCadastrar(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TfrmProdutoCadastrar"), parent)
{
    // The function code this form is tested against when it is opened.
    vgCodigoFuncao = kCodigoFuncao;
    setWindowTitle(QStringLiteral("Cadastrar Produto"));
    // The widgets must exist before the lambdas that read VMascPicking run. The mask itself is
    // only assigned afterwards.
    CriarTela();
    // A missing parameter makes the creation fail with its message.
    VMascPicking = PegarParametro(QStringLiteral("endMascaraPicking"));
    // The form always opens on the Básico page.
    PageControl1->setCurrentIndex(0);
}

TfrmProdutoCadastrar::~TfrmProdutoCadastrar() = default;

void TfrmProdutoCadastrar::CriarTela()
{
    resize(760, 520);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tbsBasico = new QWidget;
    tbsBasico->setObjectName(QStringLiteral("tbsBasico"));
    TblEndereco = new QWidget;
    TblEndereco->setObjectName(QStringLiteral("TblEndereco"));
    PageControl1->addTab(tbsBasico, QStringLiteral("Básico"));
    PageControl1->addTab(TblEndereco, QStringLiteral("Endereço"));
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(PageControl1);

    // The fields are created in the order Tab and Enter walk them.
    CriarCamposProduto();
    CriarGrupoReposicao();
    CriarGrupoValidadeMinima();
    CriarGrupoEstoque();
    CriarBotoesEANsLotes();
    // Layout, field rules and signal connections come after all the widgets are built, because
    // they use the pointers set by the builders above.
    DisporPaginaBasico();
    CriarPaginaEndereco();
    RestringirCamposNumericos();
    LigarEventos();
}

// Page "Básico": the product's own fields, from its code to the liquid mark.
void TfrmProdutoCadastrar::CriarCamposProduto()
{
    edtCodigo = Edit(tbsBasico, "edtCodigo");
    // In the browse state the code is the only field the operator types, and it is read through
    // the code rule.
    DefinirLeitura(edtCodigo, TLeitura::Codigo, QStringLiteral("Produto não encontrado!"));
    btnPesquisar = new QToolButton(tbsBasico);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setText(QStringLiteral("..."));
    // The search button must not take the focus: that would "leave" the code field.
    btnPesquisar->setFocusPolicy(Qt::NoFocus);
    edtProduto = Edit(tbsBasico, "edtProduto");
    DefinirLeitura(edtProduto, TLeitura::Exibicao);
    edtFabricante = Edit(tbsBasico, "edtFabricante");
    DefinirLeitura(edtFabricante, TLeitura::Exibicao);
    lblEndereco = new QLabel(QStringLiteral("Endereço"), tbsBasico);
    lblEndereco->setObjectName(QStringLiteral("lblEndereco"));
    edtEndereco = Edit(tbsBasico, "edtEndereco");
    lblTipoControle = new QLabel(QStringLiteral("Tipo de Controle"), tbsBasico);
    lblTipoControle->setObjectName(QStringLiteral("lblTipoControle"));
    cbbTipoControle = new QComboBox(tbsBasico);
    cbbTipoControle->setObjectName(QStringLiteral("cbbTipoControle"));
    edtEmbalagem = Edit(tbsBasico, "edtEmbalagem");
    edtAltura = Edit(tbsBasico, "edtAltura");
    edtLargura = Edit(tbsBasico, "edtLargura");
    edtComprimento = Edit(tbsBasico, "edtComprimento");
    edtVolume = Edit(tbsBasico, "edtVolume");
    DefinirLeitura(edtVolume, TLeitura::Exibicao);
    edtVolume->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab and Enter
    edtPeso = Edit(tbsBasico, "edtPeso");
    chkLiquido = new QCheckBox(QStringLiteral("Líquido"), tbsBasico);
    chkLiquido->setObjectName(QStringLiteral("chkLiquido"));
}

void TfrmProdutoCadastrar::CriarGrupoReposicao()
{
    grpEstoqueReposicao = new QGroupBox(QStringLiteral("Estoque Reposição"), tbsBasico);
    grpEstoqueReposicao->setObjectName(QStringLiteral("grpEstoqueReposicao"));
    edtEstoqueMinimo = Edit(grpEstoqueReposicao, "edtEstoqueMinimo");
    edtEstoqueMaximo = Edit(grpEstoqueReposicao, "edtEstoqueMaximo");
    auto* repos = new QGridLayout(grpEstoqueReposicao);
    repos->addWidget(new QLabel(QStringLiteral("Mínimo"), grpEstoqueReposicao), 0, 0);
    repos->addWidget(new QLabel(QStringLiteral("Máximo"), grpEstoqueReposicao), 0, 1);
    repos->addWidget(edtEstoqueMinimo, 1, 0);
    repos->addWidget(edtEstoqueMaximo, 1, 1);
}

void TfrmProdutoCadastrar::CriarGrupoValidadeMinima()
{
    grpValidadeMinima = new QGroupBox(QStringLiteral("Validade Mínima (meses)"), tbsBasico);
    grpValidadeMinima->setObjectName(QStringLiteral("grpValidadeMinima"));
    edtValidadeMinimaEntrada = Edit(grpValidadeMinima, "edtValidadeMinimaEntrada");
    edtValidadeMinimaSaida = Edit(grpValidadeMinima, "edtValidadeMinimaSaida");
    auto* validade = new QGridLayout(grpValidadeMinima);
    validade->addWidget(new QLabel(QStringLiteral("Entrada"), grpValidadeMinima), 0, 0);
    validade->addWidget(new QLabel(QStringLiteral("Saída"), grpValidadeMinima), 0, 1);
    validade->addWidget(edtValidadeMinimaEntrada, 1, 0);
    validade->addWidget(edtValidadeMinimaSaida, 1, 1);
}

// The stock shown read-only: replenishment stock + cross-docking = total.
void TfrmProdutoCadastrar::CriarGrupoEstoque()
{
    GrpEstoque = new QGroupBox(QStringLiteral("Estoque"), tbsBasico);
    GrpEstoque->setObjectName(QStringLiteral("GrpEstoque"));
    edtQtdEstoque = Edit(GrpEstoque, "edtQtdEstoque");
    edtQtdCrossDocking = Edit(GrpEstoque, "edtQtdCrossDocking");
    edtQtdTotal = Edit(GrpEstoque, "edtQtdTotal");
    // The three stock figures are display only and are filled by PreencherCampos from the loaded
    // product.
    for (QLineEdit* e : {edtQtdEstoque, edtQtdCrossDocking, edtQtdTotal})
        DefinirLeitura(e, TLeitura::Exibicao);
    lblQtdEstoque = new QLabel(QStringLiteral("Est. Resuprimento"), GrpEstoque);
    lblQtdEstoque->setObjectName(QStringLiteral("lblQtdEstoque"));
    lblQtdCrossDocking = new QLabel(QStringLiteral("Est. Crossdocking"), GrpEstoque);
    lblQtdCrossDocking->setObjectName(QStringLiteral("lblQtdCrossDocking"));
    lblQtdTotal = new QLabel(QStringLiteral("Estoque Total"), GrpEstoque);
    lblQtdTotal->setObjectName(QStringLiteral("lblQtdTotal"));
    auto* estoque = new QGridLayout(GrpEstoque);
    estoque->addWidget(lblQtdEstoque, 0, 0);
    estoque->addWidget(lblQtdCrossDocking, 0, 2);
    estoque->addWidget(lblQtdTotal, 0, 4);
    estoque->addWidget(edtQtdEstoque, 1, 0);
    estoque->addWidget(new QLabel(QStringLiteral("+"), GrpEstoque), 1, 1);
    estoque->addWidget(edtQtdCrossDocking, 1, 2);
    estoque->addWidget(new QLabel(QStringLiteral("="), GrpEstoque), 1, 3);
    estoque->addWidget(edtQtdTotal, 1, 4);
}

void TfrmProdutoCadastrar::CriarBotoesEANsLotes()
{
    btnEANs = new QPushButton(QStringLiteral("EANs"), tbsBasico);
    btnEANs->setObjectName(QStringLiteral("btnEANs"));
    // With auto-default off, these buttons do not become the default button that Enter presses
    // while a field has the focus.
    btnEANs->setAutoDefault(false);
    btnLotes = new QPushButton(QStringLiteral("Lotes"), tbsBasico);
    btnLotes->setObjectName(QStringLiteral("btnLotes"));
    btnLotes->setAutoDefault(false);
}

void TfrmProdutoCadastrar::DisporPaginaBasico()
{
    auto* basico = new QGridLayout(tbsBasico);
    // The labels are read as UTF-8 because several carry accents.
    auto rotulo = [this](const char* texto) { return new QLabel(QString::fromUtf8(texto), tbsBasico); };
    basico->addWidget(rotulo("Código"), 0, 0);
    auto* codigo = new QHBoxLayout;
    codigo->addWidget(edtCodigo);
    codigo->addWidget(btnPesquisar);
    basico->addLayout(codigo, 0, 1);
    basico->addWidget(rotulo("Produto"), 1, 0);
    basico->addWidget(edtProduto, 1, 1, 1, 3);
    basico->addWidget(rotulo("Fabricante"), 2, 0);
    basico->addWidget(edtFabricante, 2, 1, 1, 3);
    basico->addWidget(lblEndereco, 3, 0);
    basico->addWidget(edtEndereco, 3, 1);
    basico->addWidget(lblTipoControle, 3, 2);
    basico->addWidget(cbbTipoControle, 3, 3);
    basico->addWidget(rotulo("Embalagem"), 4, 0);
    basico->addWidget(edtEmbalagem, 4, 1);
    basico->addWidget(rotulo("Peso (g)"), 4, 2);
    basico->addWidget(edtPeso, 4, 3);
    basico->addWidget(rotulo("Altura (cm)"), 5, 0);
    basico->addWidget(edtAltura, 5, 1);
    basico->addWidget(rotulo("Largura (cm)"), 5, 2);
    basico->addWidget(edtLargura, 5, 3);
    basico->addWidget(rotulo("Comprimento (cm)"), 6, 0);
    basico->addWidget(edtComprimento, 6, 1);
    basico->addWidget(rotulo("Volume (cm3)"), 6, 2);
    basico->addWidget(edtVolume, 6, 3);
    basico->addWidget(chkLiquido, 7, 1);
    basico->addWidget(grpEstoqueReposicao, 8, 0, 1, 2);
    basico->addWidget(grpValidadeMinima, 8, 2, 1, 2);
    basico->addWidget(GrpEstoque, 9, 0, 1, 4);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnEANs);
    botoes->addWidget(btnLotes);
    basico->addLayout(botoes, 10, 0, 1, 4);
    // The extra row takes any spare height, so the fields stay packed at the top of the page.
    basico->setRowStretch(11, 1);
}

// Page "Endereço": the product's stock by location, in a grid ordered by a
// click on a column's title.
void TfrmProdutoCadastrar::CriarPaginaEndereco()
{
    EdtCodProdEnd = Edit(TblEndereco, "EdtCodProdEnd");
    // Code and description on this page only echo the loaded product; PreencherCampos fills them.
    EdtCodProdEnd->setEnabled(false);
    DefinirLeitura(EdtCodProdEnd, TLeitura::Exibicao);
    EdtDescricaoEnd = Edit(TblEndereco, "EdtDescricaoEnd");
    EdtDescricaoEnd->setEnabled(false);
    DefinirLeitura(EdtDescricaoEnd, TLeitura::Exibicao);
    chkExibirTodos = new QCheckBox(QStringLiteral("Incluir Estoque Negativo na Listagem"), TblEndereco);
    chkExibirTodos->setObjectName(QStringLiteral("chkExibirTodos"));
    // Checked by default, so the Quantidade > 0 filter starts off and rows with zero or negative
    // stock are listed.
    chkExibirTodos->setChecked(true);

    CdsLocalizacao = new TClientDataSet(this);
    CdsLocalizacao->setObjectName(QStringLiteral("CdsLocalizacao"));
    for (qsizetype i = 0; i < kColunas.size(); ++i)
        CdsLocalizacao->SetDisplayLabel(kColunas[i], kTitulos[i]);
    // These two fields have no title in kColunas. ColunasNaOrdem places them after the nine listed
    // columns, and they stay hidden.
    CdsLocalizacao->SetFieldVisible(QStringLiteral("CdProduto"), false);
    CdsLocalizacao->SetFieldVisible(QStringLiteral("LOCALIZACAO"), false);
    FModeloLocalizacao = new TDataSetModel(CdsLocalizacao, this);
    // Every cell's colours come from PapelLocalizacao, which works from the row and the dataset
    // field.
    FModeloLocalizacao->SetFuncaoPapel(
        [this](int linha, int campo, int papel) { return PapelLocalizacao(linha, campo, papel); });
    DBGrid1 = new QTableView(TblEndereco);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(FModeloLocalizacao);
    DBGrid1->setItemDelegate(new TDelegadoCores(DBGrid1));
    // The grid is read-only and selects one whole row at a time.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);

    // Holds the control-type list that CarregarControles loads. SalvarRegistro locates the chosen
    // name in it to get the type's code.
    cdsControles = new TClientDataSet(this);
    cdsControles->setObjectName(QStringLiteral("cdsControles"));

    auto* endereco = new QGridLayout(TblEndereco);
    endereco->addWidget(new QLabel(QStringLiteral("Código"), TblEndereco), 0, 0);
    endereco->addWidget(EdtCodProdEnd, 0, 1);
    endereco->addWidget(new QLabel(QStringLiteral("Produto"), TblEndereco), 0, 2);
    endereco->addWidget(EdtDescricaoEnd, 0, 3);
    endereco->addWidget(chkExibirTodos, 1, 0, 1, 4);
    endereco->addWidget(DBGrid1, 2, 0, 1, 4);
    endereco->setColumnStretch(3, 1);
    endereco->setRowStretch(2, 1);
}

// Measures, stock limits and validities read whole numbers, each refused with
// its own message; a measure the operator empties becomes 1, a limit or
// validity 0; the volume follows the measures; the address is typed through
// the picking mask.
void TfrmProdutoCadastrar::RestringirCamposNumericos()
{
    // Each field is paired with the message shown when its text is not a whole number.
    const std::pair<QLineEdit*, const char*> numeros[] = {
        {edtEmbalagem, "Quantidade da Embalagem inválida!"},
        {edtAltura, "Altura do Produto inválida!"},
        {edtLargura, "Largura do Produto inválida!"},
        {edtComprimento, "Comprimento do Produto inválido!"},
        {edtPeso, "Peso do Produto inválido!"},
        {edtEstoqueMinimo, "Estoque de Reposição Mínimo inválido!"},
        {edtEstoqueMaximo, "Estoque de Reposição Máximo inválido!"},
        {edtValidadeMinimaEntrada, "Validade Mínima para Entrada inválida!"},
        {edtValidadeMinimaSaida, "Validade Mínima para Saída inválida!"}};
    for (const auto& [campo, mensagem] : numeros)
        DefinirLeitura(campo, TLeitura::Quantidade, QString::fromUtf8(mensagem));
    DefinirLeitura(edtEndereco, TLeitura::Endereco);
    // textEdited fires only on the operator's typing, never on setText, so loading or clearing a
    // product does not trigger the fill. Example: erasing "12" from Altura leaves "1" selected,
    // and the next keystroke replaces it.
    for (QLineEdit* e : {edtEmbalagem, edtAltura, edtLargura, edtComprimento, edtPeso})
        connect(e, &QLineEdit::textEdited, this, [this, e] { CompletarVazio(e, QStringLiteral("1")); });
    for (QLineEdit* e : {edtEstoqueMinimo, edtEstoqueMaximo, edtValidadeMinimaEntrada, edtValidadeMinimaSaida})
        connect(e, &QLineEdit::textEdited, this, [this, e] { CompletarVazio(e, QStringLiteral("0")); });
    // textChanged also fires on setText. While the measures are disabled, filling them leaves the
    // volume alone. When the fields are enabled, PreencherCampos sets the stored volume after the
    // three measures, so the stored value is the one shown.
    for (QLineEdit* e : {edtAltura, edtLargura, edtComprimento})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (edtAltura->isEnabled())
                CalcularVolume();
        });
    // The mask is read through a lambda at typing time, because VMascPicking is only assigned in
    // the constructor after CriarTela. Typed text is reduced to letters and digits, which are
    // uppercased.
    AplicarMascaraEdicao(
        edtEndereco, [this] { return VMascPicking; },
        [](const QString& t) { return MaiusculasDigitadas(SomenteAlfanumericos(t)); });
}

// The code, the address, the buttons, the negative-stock choice and the
// grid's column titles.
void TfrmProdutoCadastrar::LigarEventos()
{
    // Editing the code in the browse state clears the previous product's data. Limpar keeps the
    // typed code because the field is still enabled.
    connect(edtCodigo, &QLineEdit::textEdited, this, [this] {
        Protegido([this] {
            if (edtCodigo->isEnabled())
                Limpar();
        });
    });
    AoSairDoCampo(edtCodigo, [this] { edtCodigoExit(); });
    AoSairDoCampo(edtEndereco, [this] { edtEnderecoExit(); });
    connect(btnPesquisar, &QToolButton::clicked, this, [this] { Protegido([this] { Pesquisar(); }); });
    connect(btnEANs, &QPushButton::clicked, this, [this] { Protegido([this] { btnEANsClick(); }); });
    connect(btnLotes, &QPushButton::clicked, this, [this] { Protegido([this] { btnLotesClick(); }); });
    connect(chkExibirTodos, &QCheckBox::toggled, this, [this] { Protegido([this] { CarregarLocalizacao(); }); });
    // View columns skip the hidden fields, so CampoDaColuna maps the clicked column to its dataset
    // field. A click is ignored while no product's locations are loaded.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        Protegido([this, coluna] {
            const int campo = FModeloLocalizacao->CampoDaColuna(coluna);
            if (campo >= 0 && CdsLocalizacao->Active())
                OrdenarPorColuna(*CdsLocalizacao, CdsLocalizacao->Fields()[campo].Name);
        });
    });
}

void TfrmProdutoCadastrar::showEvent(QShowEvent* evento)
{
    TfrmPadrao::showEvent(evento);
    // The code gets the focus only in the browse state; in the edit state the field is disabled.
    if (edtCodigo->isEnabled())
        edtCodigo->setFocus();
}

// ---- States -------------------------------------------------------------------------

void TfrmProdutoCadastrar::Desabilitar()
{
    // Browse state: only the code and the search button stay enabled, and only the search shortcut
    // works.
    TfrmPadrao::Desabilitar();
    edtCodigo->setEnabled(true);
    btnPesquisar->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{
             edtProduto, edtFabricante, lblEndereco, edtEndereco, lblTipoControle, cbbTipoControle, edtEmbalagem,
             edtAltura, edtLargura, edtComprimento, edtVolume, edtPeso, chkLiquido, grpEstoqueReposicao,
             grpValidadeMinima, GrpEstoque, btnEANs, btnLotes})
        w->setEnabled(false);
    DefinirAtalhos({aPesquisar});
    // The page and the focus are reset only while this form is the active window.
    if (isActiveWindow()) {
        PageControl1->setCurrentIndex(0);
        edtCodigo->setFocus();
    }
}

// Edit state, the reverse of Desabilitar: everything but the code and search is enabled, and only
// save and cancel are offered. The address takes the focus first.
void TfrmProdutoCadastrar::Habilitar()
{
    TfrmPadrao::Habilitar();
    for (QWidget* w : std::initializer_list<QWidget*>{
             edtProduto, edtFabricante, lblEndereco, edtEndereco, lblTipoControle, cbbTipoControle, edtEmbalagem,
             edtAltura, edtLargura, edtComprimento, edtVolume, edtPeso, chkLiquido, grpEstoqueReposicao,
             grpValidadeMinima, GrpEstoque, btnEANs, btnLotes})
        w->setEnabled(true);
    edtEndereco->setFocus();
    // With the code locked, the loaded product cannot be swapped while its fields are being
    // edited.
    edtCodigo->setEnabled(false);
    btnPesquisar->setEnabled(false);
    DefinirAtalhos({aSalvar, aCancelar});
}

void TfrmProdutoCadastrar::Limpar()
{
    TfrmPadrao::Limpar();
    // The control list is reloaded on every clear, so the combo goes back to its first entry.
    CarregarControles();
    // A code typed in the browse state stays; the product's own code goes.
    if (!edtCodigo->isEnabled())
        edtCodigo->clear();
    for (QLineEdit* e : {edtProduto, edtFabricante, edtEndereco, edtEmbalagem, edtAltura, edtLargura, edtComprimento,
                         edtPeso, edtEstoqueMinimo, edtEstoqueMaximo, edtValidadeMinimaEntrada,
                         edtValidadeMinimaSaida, edtQtdEstoque, edtQtdCrossDocking, edtQtdTotal, EdtCodProdEnd,
                         EdtDescricaoEnd, edtVolume})
        e->clear();
    chkLiquido->setChecked(false);
    // Closing the dataset empties the location grid until the next product loads.
    CdsLocalizacao->Close();
    PageControl1->setCurrentIndex(0);
    LimparVariaveis();
}

void TfrmProdutoCadastrar::LimparVariaveis()
{
    TfrmPadrao::LimparVariaveis();
    vgProduto.reset();
}

// The combo lists the control names sorted by name, leaving out cdNaoOferecido. It selects the
// first entry, or none when the list is empty.
void TfrmProdutoCadastrar::CarregarControles()
{
    cdsControles->Close();
    cdsControles->CarregarPacote(TProdutoControle::ListarControles());
    cdsControles->SetIndexFieldNames(QStringLiteral("nmProdutoControle"));
    cbbTipoControle->clear();
    for (cdsControles->First(); !cdsControles->Eof(); cdsControles->Next())
        if (cdsControles->AsInteger(QStringLiteral("cdProdutoControle")) != TProdutoControle::cdNaoOferecido)
            cbbTipoControle->addItem(cdsControles->AsString(QStringLiteral("nmProdutoControle")));
    cbbTipoControle->setCurrentIndex(cbbTipoControle->count() > 0 ? 0 : -1);
}

// ---- Loading ------------------------------------------------------------------------

void TfrmProdutoCadastrar::PegarProduto(const QString& pCodigo)
{
    // A blank code leaves the form as it is.
    if (pCodigo.trimmed().isEmpty())
        return;
    // Loading moves the focus, which must not count as leaving the fields.
    const QScopedValueRollback<bool> carregando(FCarregando, true);
    // A product being edited (another form asks for one) stays, with what
    // was typed, until the new one is found.
    std::unique_ptr<TProduto> produto;
    // In the edit state the fetch comes before Limpar, so a code that is not found raises before
    // anything is cleared. In the browse state the form is cleared first, and a failed fetch
    // leaves it empty with no product.
    if (vgHabilitado)
        produto = TProduto::PegarCadastro(pCodigo);
    Limpar();
    vgProduto = produto ? std::move(produto) : TProduto::PegarCadastro(pCodigo);
    // Fields are filled, then enabled, then the grid is loaded from vgProduto, which must already
    // be set.
    PreencherCampos();
    Habilitar();
    CarregarLocalizacao();
}

void TfrmProdutoCadastrar::edtCodigoExit()
{
    // Ignored during a load and in the edit state, where the code field is disabled.
    if (FCarregando || !edtCodigo->isEnabled())
        return;
    PegarProduto(LerCampo(edtCodigo));
}

void TfrmProdutoCadastrar::PreencherCampos()
{
    // Requires a loaded product; PegarProduto sets vgProduto just before calling this.
    const TProduto& p = *vgProduto;
    const QString codigo = QString::number(p.Codigo());
    edtCodigo->setText(codigo);
    EdtCodProdEnd->setText(codigo);
    EdtDescricaoEnd->setText(p.Nome());
    edtProduto->setText(p.Nome());
    edtFabricante->setText(p.Fabricante().Nome());
    MostrarEndereco(p.Endereco() ? p.Endereco()->Endereco() : QString());
    // If the product's control name is not in the combo (for example the not-offered type that
    // CarregarControles leaves out), findText returns -1 and nothing is selected. Saving then
    // stops with "Tipo de Controle inválido!".
    cbbTipoControle->setCurrentIndex(cbbTipoControle->findText(p.Controle().Nome(), Qt::MatchExactly));
    edtEmbalagem->setText(QString::number(p.Embalagem()));
    edtAltura->setText(QString::number(p.Altura()));
    edtLargura->setText(QString::number(p.Largura()));
    edtComprimento->setText(QString::number(p.Comprimento()));
    edtVolume->setText(QString::number(p.Volume()));
    edtPeso->setText(QString::number(p.Peso()));
    chkLiquido->setChecked(p.Liquido());
    edtEstoqueMinimo->setText(QString::number(p.EstoqueMinimo()));
    edtEstoqueMaximo->setText(QString::number(p.EstoqueMaximo()));
    edtValidadeMinimaEntrada->setText(QString::number(p.ValidadeMinimaEntrada()));
    edtValidadeMinimaSaida->setText(QString::number(p.ValidadeMinimaSaida()));
    edtQtdEstoque->setText(QString::number(p.QtdEstoque()));
    edtQtdCrossDocking->setText(QString::number(p.QtdCrosDocking()));
    // The total is the sum of the two stocks: 40 in replenishment plus 10 in cross-docking shows
    // 50.
    edtQtdTotal->setText(QString::number(p.QtdEstoque() + p.QtdCrosDocking()));
}

void TfrmProdutoCadastrar::MostrarEndereco(const QString& pEndereco)
{
    // An empty address stays empty instead of being passed through the mask.
    edtEndereco->setText(pEndereco.isEmpty() ? QString() : AplicarMascaraEndereco(pEndereco, VMascPicking));
}

QString TfrmProdutoCadastrar::EnderecoDigitado() const
{
    // Strips the mask's separators, then turns what is left into the address code that lookups
    // use.
    return EnderecoParaCodigo(SomenteAlfanumericos(edtEndereco->text()));
}

void TfrmProdutoCadastrar::CarregarLocalizacao()
{
    // Closing first means a form without a product ends with an empty grid.
    CdsLocalizacao->Close();
    if (!vgProduto)
        return;
    // The filter is set before loading and is active only when the box is unchecked. Example: a
    // row with Quantidade -3 is listed only while the box is checked.
    CdsLocalizacao->SetFilter(QStringLiteral("(Quantidade > 0)"));
    CdsLocalizacao->SetFiltered(!chkExibirTodos->isChecked());
    CdsLocalizacao->CarregarPacote(ColunasNaOrdem(TProduto::ListarEnderecos(vgProduto->Codigo()), kColunas));
}

QVariant TfrmProdutoCadastrar::PapelLocalizacao(int linha, int campo, int papel) const
{
    // Text is always black so that it reads on every background colour.
    if (papel == Qt::ForegroundRole)
        return QColor(Qt::black);
    if (papel != Qt::BackgroundRole)
        return {};
    const QString nome = CdsLocalizacao->Fields()[campo].Name;
    if (nome.compare(QStringLiteral("Saldo"), Qt::CaseInsensitive) == 0)
        return kVerde;
    if (nome.compare(QStringLiteral("QtReservada"), Qt::CaseInsensitive) == 0)
        return kPrata;
    // Other columns take their colour from the row's expiry date. Example: a lot due in three
    // months is yellow, one due in seven months is white, and one already due (or with no date) is
    // salmon.
    const int colVencimento = CdsLocalizacao->FieldIndex(QStringLiteral("DtVencimento"));
    if (colVencimento < 0)
        return {};
    const QDateTime vencimento = ComoDataHora(CdsLocalizacao->Valor(linha, colVencimento));
    const QDateTime agora = TRelogio::Agora();
    if (vencimento <= agora)
        return kSalmao;
    if (vencimento <= agora.addMonths(6))
        return kAmareloClaro;
    return QColor(Qt::white);
}

// ---- Field rules --------------------------------------------------------------------

void TfrmProdutoCadastrar::CompletarVazio(QLineEdit* campo, const QString& padrao)
{
    // Only an enabled field that has been left empty is filled. The default is selected so the
    // next keystroke replaces it.
    if (!campo->isEnabled() || !campo->text().isEmpty())
        return;
    campo->setText(padrao);
    campo->selectAll();
}

void TfrmProdutoCadastrar::CalcularVolume()
{
    // Text that is not a whole number, including an empty field, is read as 0 before being passed
    // to TProduto.
    const qint64 volume = TProduto::CalcularVolume(edtAltura->text().toInt(), edtLargura->text().toInt(),
                                                   edtComprimento->text().toInt());
    edtVolume->setText(QString::number(volume));
}

void TfrmProdutoCadastrar::edtEnderecoExit()
{
    // Nothing is checked during a load, while the field is disabled or empty, or when no product
    // is loaded.
    if (FCarregando || !edtEndereco->isEnabled() || edtEndereco->text().trimmed().isEmpty() || !vgProduto)
        return;
    const QString endereco = EnderecoDigitado();
    const QString formatado = AplicarMascaraEndereco(endereco, VMascPicking);

    // Looked up in the products table itself, so that a product without a
    // main barcode also counts as holding its address.
    const TDataPacket outro = TProduto::ProdutoNoEndereco(endereco, vgProduto->Codigo());
    if (!outro.IsEmpty()) {
        TMensagens::Instancia().Informacao(
            QStringLiteral("O endereço informado(") + formatado + QStringLiteral(") já está vinculado a outro produto!") +
            kCrLf + kCrLf + QStringLiteral("Código: ") + outro.Valor(0, QStringLiteral("cdProduto")).toString() +
            kCrLf + QStringLiteral("Produto: ") + outro.Valor(0, QStringLiteral("nmProduto")).toString());
        edtEndereco->clear();
        // The box said why: the field is refused without another message
        // and keeps the cursor.
        edtEndereco->setFocus();
        throw EAbortado();
    }

    const std::unique_ptr<TEndereco> lido = TEndereco::PegarEndereco(0, endereco);
    // A true Status is treated as a blocked address: the field is cleared and the exit fails.
    if (lido->Status()) {
        edtEndereco->clear();
        GerarErro(QStringLiteral("Endereço(") + formatado + QStringLiteral(") bloqueado. Não permite uso!"));
    }
    // An SNGPC-controlled address switches the control type to Lote. If Lote is not listed,
    // findText leaves the combo with nothing selected.
    if (TEndereco::IsEnderecoControleSNGPC(endereco))
        cbbTipoControle->setCurrentIndex(cbbTipoControle->findText(kLote, Qt::MatchExactly));
}

// ---- Saving -------------------------------------------------------------------------

int TfrmProdutoCadastrar::LerNumero(QLineEdit* campo) const
{
    bool ok = false;
    // Text such as "12a" fails, and so does an empty field. On failure the field gets the focus
    // with its text selected before the error is raised.
    const int valor = LerCampo(campo).trimmed().toInt(&ok);
    if (!ok) {
        campo->setFocus();
        campo->selectAll();
        GerarErro(MensagemLeitura(campo));
    }
    return valor;
}

void TfrmProdutoCadastrar::SalvarRegistro()
{
    TfrmPadrao::SalvarRegistro();
    try {
        if (!vgProduto)
            GerarErro(QStringLiteral("Nenhum produto carregado!"));
        // An address that was typed must match an existing address; the first match's code loads
        // the full address. A field with no letters or digits removes the product's address.
        const QString endereco = EnderecoDigitado();
        if (!SomenteAlfanumericos(edtEndereco->text()).isEmpty()) {
            const TDataPacket achados = TEndereco::Pesquisar(endereco);
            if (achados.IsEmpty()) {
                edtEndereco->setFocus();
                GerarErro(QStringLiteral("Endereço não encontrado!"));
            }
            vgProduto->SetEndereco(TEndereco::PegarEndereco(achados.Valor(0, QStringLiteral("cdEndereco")).toInt()));
        } else {
            vgProduto->SetEndereco(nullptr);
        }

        // The SNGPC rule is checked against the typed address even when the address was just
        // removed, and it requires the Lote control type.
        if (TEndereco::IsEnderecoControleSNGPC(endereco) && cbbTipoControle->currentText() != kLote) {
            cbbTipoControle->setFocus();
            GerarErro(QStringLiteral("Este produto está vinculado a um endereço de setor que controla o SNGPC. "
                                     "Informe  o campo \"Tipo de Controle\" com o valor \"Lote\" ou selecione o "
                                     "endereço de um setor não controlado."));
        }

        const QString controle = cbbTipoControle->currentText();
        // Locate also moves cdsControles to the chosen row, which the next statement reads for the
        // type's code and name.
        if (controle.isEmpty() ||
            !cdsControles->Locate({QStringLiteral("nmProdutoControle")}, {controle}, false, false)) {
            cbbTipoControle->setFocus();
            GerarErro(QStringLiteral("Tipo de Controle inválido!"));
        }
        vgProduto->SetControle(std::make_unique<TProdutoControle>(
            cdsControles->AsInteger(QStringLiteral("cdProdutoControle")),
            cdsControles->AsString(QStringLiteral("nmProdutoControle"))));

        // Numbers are read in form order, and the first invalid one stops the save with its field
        // focused.
        vgProduto->SetEmbalagem(LerNumero(edtEmbalagem));
        vgProduto->SetAltura(LerNumero(edtAltura));
        vgProduto->SetLargura(LerNumero(edtLargura));
        vgProduto->SetComprimento(LerNumero(edtComprimento));
        vgProduto->SetPeso(LerNumero(edtPeso));
        vgProduto->SetLiquido(chkLiquido->isChecked());
        vgProduto->SetEstoqueMinimo(
            LerNumero(edtEstoqueMinimo));
        vgProduto->SetEstoqueMaximo(
            LerNumero(edtEstoqueMaximo));
        vgProduto->SetValidadeMinimaEntrada(
            LerNumero(edtValidadeMinimaEntrada));
        vgProduto->SetValidadeMinimaSaida(
            LerNumero(edtValidadeMinimaSaida));

        vgProduto->Salvar(*vgHistorico);
    } catch (const std::exception& e) {
        // A refusal of the product record reaches the user under this form's
        // name too, in front of the product class's.
        GerarErro(MensagemDe(e));
    }
    // Once the record is saved, the form is cleared and the focus goes to the Básico page.
    Limpar();
    tbsBasico->setFocus();
}

// ---- Related forms and search ---------------------------------------------------------

template <typename T>
void TfrmProdutoCadastrar::AbrirRelacionado(QPointer<T>& pForm, const char* pMenu)
{
    // Without a loaded product the button does nothing.
    if (!vgProduto)
        return;
    const QString codigo = QString::number(vgProduto->Codigo());
    TfrmPrincipal* principal = TfrmPrincipal::Instancia();
    const QString menu = QString::fromLatin1(pMenu);
    // A form already open keeps its window and its typing whatever happens
    // here; only one opened by this click goes away with a failure.
    const bool criado = principal ? principal->JanelaDoMenu(menu) == nullptr : pForm.isNull();
    // A form holding a barcode or lot being typed is brought forward as it
    // is: loading another product would leave its typing behind a toolbar
    // that can no longer save it.
    T* aberto = principal ? qobject_cast<T*>(principal->JanelaDoMenu(menu)) : pForm.data();
    // A related form in the middle of an edit is brought to the front unchanged, and its reason is
    // raised as the error.
    if (aberto && aberto->EmEdicao()) {
        if (principal)
            principal->AbrirMenu(menu);
        GerarErro(aberto->MotivoEmEdicao());
    }
    try {
        // Under the main window the form is the one its menu entry keeps, so
        // that there is one such window at a time.
        if (principal) {
            // AbrirMenu returns null for a modal entry or an entry without a window, so the cast
            // leaves pForm null and the check below reports it.
            pForm = qobject_cast<T*>(principal->AbrirMenu(menu));
        } else {
            if (!pForm) {
                pForm = TfrmPadrao::Criar<T>();
                // With delete-on-close, the QPointer becomes null when the form closes, so the
                // next click creates a new one.
                pForm->setAttribute(Qt::WA_DeleteOnClose);
            }
            pForm->ValidarAcesso();
            pForm->show();
        }
        if (!pForm)
            GerarErro(QStringLiteral("Formulário não disponível!"));
        pForm->PegarProduto(codigo);
    } catch (const std::exception& e) {
        if (T* f = pForm.data(); f && criado) {
            pForm.clear();
            // Deleting the MDI frame also deletes the form it holds as a child. pForm is cleared
            // first so it never points at the deleted form.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
                delete sub;
            else
                delete f;
        }
        GerarErro(MensagemDe(e));
    }
}

void TfrmProdutoCadastrar::btnEANsClick()
{
    // Opens the product's barcode form through its menu entry.
    AbrirRelacionado(FFrmEAN, "mnuProdutoEAN");
}

void TfrmProdutoCadastrar::btnLotesClick()
{
    // Opens the product's lot form through its menu entry.
    AbrirRelacionado(FFrmLote, "mnuProdutoLote");
}

void TfrmProdutoCadastrar::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    QString codigo;
    {
        // The dialog lives only in this block, so it is gone before the chosen product loads.
        TfrmProdutoPesquisar pesquisa(this);
        if (pesquisa.exec() == QDialog::Accepted)
            codigo = pesquisa.ValorSelecionado(QStringLiteral("cdProduto"));
    }
    // A cancelled search, or one with nothing selected, leaves the form unchanged.
    if (!codigo.isEmpty())
        PegarProduto(codigo);
}
