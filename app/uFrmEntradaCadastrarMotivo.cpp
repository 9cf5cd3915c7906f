#include "app/uFrmEntradaCadastrarMotivo.h"

#include "app/uCamposEdicao.h"
#include "app/uColunasGrade.h"
#include "app/uDespacho.h"
#include "app/uFuncoesGrade.h"
#include "core/uClientDataSet.h"
#include "core/uDataSetModel.h"
#include "core/uErro.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTLote.h"
#include "domain/inventory/uTProduto.h"
#include "domain/inventory/uTProdutoControle.h"
#include "domain/receipt/uTEntrada.h"
#include "domain/receipt/uTEntradaStatus.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kFormatoData = QStringLiteral("dd/MM/yy");
const QString kSemLote = QStringLiteral("Lote inválido!\rEdite os Lotes deste produto antes de continuar.");
// The lot number and the expiry text an item of the lots combo stands for.
constexpr int kPapelNumero = Qt::UserRole;
constexpr int kPapelVencimento = Qt::UserRole + 1;

QLineEdit* Edit(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

QLabel* Rotulo(QWidget* pai, const char* nome, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    if (nome)
        l->setObjectName(QString::fromLatin1(nome));
    return l;
}

QString TextoData(const QDateTime& d)
{
    return d.isValid() ? d.date().toString(kFormatoData) : QString();
}
}  // namespace

TfrmEntradaCadastrarMotivo::TfrmEntradaCadastrarMotivo(const TDescricao& pDescricao, TEntrada* pEntrada,
                                                       TProduto* pProduto, QWidget* parent)
    : TfrmPadrao(pDescricao.Classe, parent), vgEntrada(pEntrada), vgProduto(pProduto), FDescricao(pDescricao)
{
    vgCodigoFuncao = pDescricao.CodigoFuncao;
    setWindowTitle(pDescricao.Titulo);
    resize(640, 420);

    edtCodigo = Edit(this, "edtCodigo");
    edtProduto = Edit(this, "edtProduto");
    lblLotes = Rotulo(this, "lblLotes", QStringLiteral("Vencimento | Lote"));
    cbbLotes = new QComboBox(this);
    cbbLotes->setObjectName(QStringLiteral("cbbLotes"));
    lblDataFabricacao = Rotulo(this, "lblDataFabricacao", QStringLiteral("Dt. Fabricação"));
    edtDataFabricacao = Edit(this, "edtDataFabricacao");
    lblDataVencimento = Rotulo(this, "lblDataVencimento", QStringLiteral("Dt. Vencimento"));
    edtDataVencimento = Edit(this, "edtDataVencimento");
    lblQtdLote = Rotulo(this, "lblQtdLote", QStringLiteral("Qtd. Lote"));
    edtQtdLote = Edit(this, "edtQtdLote");
    for (QLineEdit* exibido : {edtCodigo, edtProduto, edtDataFabricacao, edtDataVencimento})
        DefinirLeitura(exibido, TLeitura::Exibicao);
    DefinirLeitura(edtQtdLote, TLeitura::Quantidade, QStringLiteral("Quantidade do Lote inválida!"));
    lblMotivos = Rotulo(this, "lblMotivos", QStringLiteral("Motivo"));
    cbbMotivos = new QComboBox(this);
    cbbMotivos->setObjectName(QStringLiteral("cbbMotivos"));
    btnInserir = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString(), this);
    btnInserir->setObjectName(QStringLiteral("btnInserir"));
    btnInserir->setToolTip(QStringLiteral("Inserir"));
    btnRemover = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), QString(), this);
    btnRemover->setObjectName(QStringLiteral("btnRemover"));
    btnRemover->setToolTip(QStringLiteral("Remover"));

    cdsLotes = new TClientDataSet(this);
    cdsLotes->setObjectName(QStringLiteral("cdsLotes"));
    cdsMotivos = new TClientDataSet(this);
    cdsMotivos->setObjectName(QStringLiteral("cdsMotivos"));
    cdsRegistrados = new TClientDataSet(this);
    cdsRegistrados->setObjectName(pDescricao.NomeLista);
    cdsRegistrados->SetDisplayLabel(QStringLiteral("nmLote"), QStringLiteral("Lote"));
    cdsRegistrados->SetDisplayLabel(QStringLiteral("dtFabricacao"), QStringLiteral("Dt. Fab."));
    cdsRegistrados->SetDisplayLabel(QStringLiteral("dtVencimento"), QStringLiteral("Dt. Venc."));
    cdsRegistrados->SetDisplayLabel(pDescricao.CampoQuantidade, pDescricao.TituloQuantidade);
    cdsRegistrados->SetDisplayLabel(pDescricao.CampoNomeMotivo, QStringLiteral("Motivo"));
    cdsRegistrados->SetFieldVisible(QStringLiteral("cdLote"), false);
    cdsRegistrados->SetFieldVisible(pDescricao.CampoMotivo, false);
    FModelo = new TDataSetModel(cdsRegistrados, this);
    FModelo->SetDisplayFormat(QStringLiteral("dtFabricacao"), kFormatoData);
    FModelo->SetDisplayFormat(QStringLiteral("dtVencimento"), kFormatoData);
    dbgRegistrados = new QTableView(this);
    dbgRegistrados->setObjectName(pDescricao.NomeGrade);
    dbgRegistrados->setModel(FModelo);
    dbgRegistrados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgRegistrados->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRegistrados->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgRegistrados->verticalHeader()->hide();
    AlargarColunasAoConteudo(dbgRegistrados);
    for (QLineEdit* data : {edtDataFabricacao, edtDataVencimento})
        LarguraParaTexto(data, QStringLiteral("00/00/0000"));

    auto* grade = new QGridLayout;
    grade->addWidget(Rotulo(this, nullptr, QStringLiteral("Código")), 0, 0);
    grade->addWidget(edtCodigo, 0, 1);
    grade->addWidget(Rotulo(this, nullptr, QStringLiteral("Produto")), 0, 2);
    grade->addWidget(edtProduto, 0, 3, 1, 3);
    grade->addWidget(lblLotes, 1, 0);
    grade->addWidget(cbbLotes, 1, 1);
    grade->addWidget(lblDataFabricacao, 1, 2);
    grade->addWidget(edtDataFabricacao, 1, 3);
    grade->addWidget(lblDataVencimento, 1, 4);
    grade->addWidget(edtDataVencimento, 1, 5);
    grade->addWidget(lblQtdLote, 2, 0);
    grade->addWidget(edtQtdLote, 2, 1);
    grade->addWidget(lblMotivos, 2, 2);
    grade->addWidget(cbbMotivos, 2, 3, 1, 2);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnInserir);
    botoes->addWidget(btnRemover);
    grade->addLayout(botoes, 2, 5);
    grade->setColumnStretch(3, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grade);
    principal->addWidget(dbgRegistrados, 1);

    connect(dbgRegistrados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && cdsRegistrados->Active())
                    cdsRegistrados->SetRecNo(atual.row() + 1);
            });
    connect(dbgRegistrados->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        Protegido([this, coluna] {
            const int campo = FModelo->CampoDaColuna(coluna);
            if (campo >= 0)
                OrdenarPorColuna(*cdsRegistrados, cdsRegistrados->Fields()[campo].Name);
        });
    });
    connect(cbbLotes, &QComboBox::activated, this, [this] { Protegido([this] { LocalizarLoteSelecionado(); }); });
    connect(btnInserir, &QPushButton::clicked, this, [this] { Protegido([this] { btnInserirClick(); }); });
    connect(btnRemover, &QPushButton::clicked, this, [this] { Protegido([this] { btnRemoverClick(); }); });
}

TfrmEntradaCadastrarMotivo::~TfrmEntradaCadastrarMotivo() = default;

// ---- State ------------------------------------------------------------------------------

bool TfrmEntradaCadastrarMotivo::EntradaAberta() const
{
    return vgEntrada->Status() && vgEntrada->Status()->Codigo() == TEntradaStatus::cdAberta;
}

bool TfrmEntradaCadastrarMotivo::LotePorEscolha() const
{
    // An automatic lot is not chosen: the first one by expiry is used.
    const int controle = vgProduto->Controle().Codigo();
    return controle == TProdutoControle::cdLote || controle == TProdutoControle::cdValidade;
}

int TfrmEntradaCadastrarMotivo::CodigoUsuario() const
{
    return vgUsuario ? vgUsuario->Codigo() : 0;
}

void TfrmEntradaCadastrarMotivo::Desabilitar()
{
    TfrmPadrao::Desabilitar();
    for (QWidget* w : std::initializer_list<QWidget*>{lblLotes, cbbLotes, lblDataFabricacao, edtDataFabricacao,
                                                      lblDataVencimento, edtDataVencimento, lblQtdLote, edtQtdLote,
                                                      lblMotivos, cbbMotivos, btnInserir, btnRemover})
        w->setEnabled(false);
    dbgRegistrados->setEnabled(true);
}

void TfrmEntradaCadastrarMotivo::Habilitar()
{
    TfrmPadrao::Habilitar();
    for (QWidget* w : std::initializer_list<QWidget*>{lblQtdLote, edtQtdLote, lblMotivos, cbbMotivos, btnInserir,
                                                      btnRemover})
        w->setEnabled(true);
    const bool escolhe = LotePorEscolha();
    for (QWidget* w : std::initializer_list<QWidget*>{lblLotes, cbbLotes, lblDataFabricacao, edtDataFabricacao,
                                                      lblDataVencimento, edtDataVencimento})
        w->setEnabled(escolhe);
    edtQtdLote->setFocus();
}

void TfrmEntradaCadastrarMotivo::LimparVariaveis()
{
    TfrmPadrao::LimparVariaveis();
    vgLote.reset();
}

void TfrmEntradaCadastrarMotivo::reject()
{
    // Nothing typed here is lost by closing: every quantity is stored when
    // inserted.
    QDialog::reject();
}

void TfrmEntradaCadastrarMotivo::showEvent(QShowEvent* evento)
{
    TfrmPadrao::showEvent(evento);
    if (!evento->spontaneous())
        Protegido([this] { FormShow(); });
}

// ---- Lists --------------------------------------------------------------------------------

void TfrmEntradaCadastrarMotivo::FormShow()
{
    edtCodigo->setText(QString::number(vgProduto->Codigo()));
    edtProduto->setText(vgProduto->Nome());
    AtualizarLista();
    if (EntradaAberta()) {
        Habilitar();
        LocalizarLoteSelecionado();
    }
}

void TfrmEntradaCadastrarMotivo::AtualizarLista()
{
    if (EntradaAberta()) {
        CarregarLotes();
        CarregarMotivos();
    }
    cdsRegistrados->Close();
    cdsRegistrados->CarregarPacote(
        ColunasNaOrdem(ListarRegistrados(), {QStringLiteral("nmLote"), QStringLiteral("dtFabricacao"),
                                             QStringLiteral("dtVencimento"), FDescricao.CampoQuantidade,
                                             FDescricao.CampoNomeMotivo}));
    if (!cdsRegistrados->IsEmpty())
        dbgRegistrados->setCurrentIndex(FModelo->index(0, 0));
}

void TfrmEntradaCadastrarMotivo::CarregarLotes()
{
    // The lot chosen before stays chosen while it is listed, so that the
    // dates shown keep matching the combo.
    const QString anterior = cbbLotes->currentText();
    cdsLotes->Close();
    cdsLotes->SetIndexFieldNames(QStringLiteral("dtVencimento; nmLote"));
    cdsLotes->CarregarPacote(vgEntrada->ListarLotes(vgProduto->Codigo(), 0));
    cbbLotes->clear();
    for (cdsLotes->First(); !cdsLotes->Eof(); cdsLotes->Next()) {
        const QString vencimento = TextoData(cdsLotes->AsDateTime(QStringLiteral("dtVencimento")));
        const QString numero = cdsLotes->AsString(QStringLiteral("nmLote"));
        cbbLotes->addItem(vencimento + QStringLiteral(" | ") + numero);
        cbbLotes->setItemData(cbbLotes->count() - 1, numero, kPapelNumero);
        cbbLotes->setItemData(cbbLotes->count() - 1, vencimento, kPapelVencimento);
    }
    const int indice = cbbLotes->findText(anterior);
    cbbLotes->setCurrentIndex(indice >= 0 && LotePorEscolha() ? indice : (cbbLotes->count() > 0 ? 0 : -1));
    LarguraParaItens(cbbLotes);
}

void TfrmEntradaCadastrarMotivo::CarregarMotivos()
{
    cdsMotivos->Close();
    cdsMotivos->SetIndexFieldNames(FDescricao.CampoNomeMotivo);
    cdsMotivos->CarregarPacote(ListarMotivos());
    cbbMotivos->clear();
    for (cdsMotivos->First(); !cdsMotivos->Eof(); cdsMotivos->Next())
        cbbMotivos->addItem(cdsMotivos->AsString(FDescricao.CampoNomeMotivo));
    cdsMotivos->First();
    cbbMotivos->setCurrentIndex(cbbMotivos->count() > 0 ? 0 : -1);
    LarguraParaItens(cbbMotivos);
}

void TfrmEntradaCadastrarMotivo::Recusar(const std::exception& e)
{
    const QString mensagem = MensagemDe(e);
    try {
        AtualizarLista();
    } catch (const std::exception& outro) {
        RegistrarInfo(QStringLiteral("Falha ao recarregar as listas: ") + MensagemDe(outro));
    }
    GerarErro(mensagem);
}

void TfrmEntradaCadastrarMotivo::LocalizarLoteSelecionado()
{
    vgLote.reset();
    edtDataFabricacao->clear();
    edtDataVencimento->clear();
    try {
        const int item = cbbLotes->currentIndex();
        if (item < 0)
            GerarErro(kSemLote);
        // The item reads "dd/mm/yy | number"; its parts are kept beside it.
        const QString numero = cbbLotes->itemData(item, kPapelNumero).toString();
        const QString vencimento = cbbLotes->itemData(item, kPapelVencimento).toString();
        vgLote = vgEntrada->LocalizarLote(*vgProduto, CodigoUsuario(), numero, vencimento);
        if (vgLote) {
            edtDataFabricacao->setText(TextoData(vgLote->DataFabricacao()));
            edtDataVencimento->setText(TextoData(vgLote->DataVencimento()));
        }
    } catch (const std::exception& e) {
        Recusar(e);
    }
}

int TfrmEntradaCadastrarMotivo::ValidarMotivo()
{
    try {
        if (cbbMotivos->currentIndex() < 0)
            GerarErro(FDescricao.MensagemSemMotivo);
        // The reason may have been renamed or deleted at another station.
        const QString nome = cbbMotivos->currentText();
        CarregarMotivos();
        if (!cdsMotivos->Locate({FDescricao.CampoNomeMotivo}, {nome}))
            GerarErro(QStringLiteral("O Motivo selecionado teve o seu cadastro alterado ou excluído!"));
        cbbMotivos->setCurrentIndex(cbbMotivos->findText(nome));
        return cdsMotivos->AsInteger(FDescricao.CampoMotivo);
    } catch (const std::exception& e) {
        Recusar(e);
    }
}

// ---- Recording and removal --------------------------------------------------------------------

void TfrmEntradaCadastrarMotivo::btnInserirClick()
{
    if (!vgHabilitado)
        return;
    Salvar();
    Habilitar();
}

void TfrmEntradaCadastrarMotivo::SalvarRegistro()
{
    TfrmPadrao::SalvarRegistro();
    // A refused quantity leaves the cursor in the field to change, never on
    // Inserir; the lot and the reason are changed in their lists.
    QWidget* lote = cbbLotes->isEnabled() ? static_cast<QWidget*>(cbbLotes) : edtQtdLote;
    TCampoACorrigir corrigir(lote);
    try {
        LocalizarLoteSelecionado();
        corrigir = cbbMotivos;
        const int motivo = ValidarMotivo();
        corrigir = lote;
        if (!vgLote)
            GerarErro(kSemLote);
        corrigir = edtQtdLote;
        bool numero = false;
        const int quantidade = edtQtdLote->text().trimmed().toInt(&numero);
        if (!numero)
            GerarErro(QStringLiteral("Quantidade do Lote inválida!"));
        Registrar(vgLote->Codigo(), motivo, quantidade);
    } catch (const std::exception& e) {
        Recusar(e);
    }
    AtualizarLista();
}

void TfrmEntradaCadastrarMotivo::btnRemoverClick()
{
    // Without a recorded row there is nothing to remove (and nothing to
    // report as removed).
    if (!vgHabilitado || !cdsRegistrados->Active() || cdsRegistrados->IsEmpty())
        return;
    Excluir();
    Habilitar();
}

void TfrmEntradaCadastrarMotivo::ExcluirRegistro()
{
    TfrmPadrao::ExcluirRegistro();
    // Refused, the entry goes on from the quantity, not from Remover.
    TCampoACorrigir corrigir(edtQtdLote);
    try {
        if (cdsRegistrados->Active() && !cdsRegistrados->IsEmpty())
            Remover(cdsRegistrados->AsInteger(QStringLiteral("cdLote")),
                    cdsRegistrados->AsInteger(FDescricao.CampoMotivo));
    } catch (const std::exception& e) {
        Recusar(e);
    }
    AtualizarLista();
}
