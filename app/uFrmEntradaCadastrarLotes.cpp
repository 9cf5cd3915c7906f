#include "app/uFrmEntradaCadastrarLotes.h"

#include "app/uColunasGrade.h"
#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFrmAutorizaProdSNGPC.h"
#include "app/uFuncoesGrade.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uDataSetModel.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTLote.h"
#include "domain/inventory/uTProduto.h"
#include "domain/inventory/uTProdutoControle.h"
#include "domain/receipt/uTEntrada.h"
#include "domain/receipt/uTEntradaStatus.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kFormatoData = QStringLiteral("dd/MM/yy");
const QString kNaoInformado = QStringLiteral("ND");

QLineEdit* Edit(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

QLabel* Rotulo(QWidget* pai, const char* nome, const char* texto)
{
    auto* l = new QLabel(QString::fromUtf8(texto), pai);
    if (nome)
        l->setObjectName(QString::fromLatin1(nome));
    return l;
}

QPushButton* Botao(QWidget* pai, const char* nome, const char* texto, const char* dica)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    if (dica)
        b->setToolTip(QString::fromUtf8(dica));
    return b;
}

QString TextoData(const QDateTime& d)
{
    return d.isValid() ? d.date().toString(kFormatoData) : QString();
}
}  // namespace

TfrmEntradaCadastrarLotes::TfrmEntradaCadastrarLotes(TEntrada* pEntrada, TProduto* pProduto, QWidget* parent)
    : TfrmPadrao(QStringLiteral("TfrmEntradaCadastrarLotes"), parent), vgEntrada(pEntrada), vgProduto(pProduto)
{
    vgCodigoFuncao = kCodigoFuncao;
    setWindowTitle(QStringLiteral("Cadastrar Entrada - Lotes"));
    resize(640, 420);

    edtCodigo = Edit(this, "edtCodigo");
    DefinirLeitura(edtCodigo, TLeitura::Exibicao);
    edtProduto = Edit(this, "edtProduto");
    DefinirLeitura(edtProduto, TLeitura::Exibicao);
    lblLote = Rotulo(this, "lblLote", "Lote");
    edtLote = Edit(this, "edtLote");
    DefinirLeitura(edtLote, TLeitura::Lote);
    LimitarCaracteres(edtLote, TLote::TamanhoLote);
    lblDataFabricacao = Rotulo(this, "lblDataFabricacao", "Dt. Fabricação");
    edtDataFabricacao = Edit(this, "edtDataFabricacao");
    DefinirLeitura(edtDataFabricacao, TLeitura::Data, QStringLiteral("Data de Fabricação inválida!"));
    lblDataVencimento = Rotulo(this, "lblDataVencimento", "Dt. Vencimento");
    edtDataVencimento = Edit(this, "edtDataVencimento");
    DefinirLeitura(edtDataVencimento, TLeitura::Data, QStringLiteral("Data de Vencimento inválida!"));

    cdsLotes = new TClientDataSet(this);
    cdsLotes->setObjectName(QStringLiteral("cdsLotes"));
    const QList<std::pair<const char*, const char*>> titulos{
        {"nmLote", "Lote"},         {"dtFabricacao", "Dt. Fab."}, {"dtVencimento", "Dt. Venc."},
        {"qtEntrada", "Qtd. Ent."}, {"qtDevolvida", "Qt. Dev."},  {"qtSegregada", "Qt. Seg."}};
    for (const auto& [campo, titulo] : titulos)
        cdsLotes->SetDisplayLabel(QString::fromLatin1(campo), QString::fromUtf8(titulo));
    for (const char* oculto : {"cdLote", "qtNotaFiscal"})
        cdsLotes->SetFieldVisible(QString::fromLatin1(oculto), false);
    FModelo = new TDataSetModel(cdsLotes, this);
    FModelo->SetDisplayFormat(QStringLiteral("dtFabricacao"), kFormatoData);
    FModelo->SetDisplayFormat(QStringLiteral("dtVencimento"), kFormatoData);
    dbgLotes = new QTableView(this);
    dbgLotes->setObjectName(QStringLiteral("dbgLotes"));
    dbgLotes->setModel(FModelo);
    dbgLotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgLotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgLotes->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgLotes->verticalHeader()->hide();

    btnNovo = Botao(this, "btnNovo", "&Novo", "Novo (Ctrl + N)");
    btnSalvar = Botao(this, "btnSalvar", "&Salvar", "Salvar (Ctrl + S)");
    btnCancelar = Botao(this, "btnCancelar", "&Cancelar", "Cancelar (ESC)");
    btnExcluir = Botao(this, "btnExcluir", "&Excluir", nullptr);

    auto* grade = new QGridLayout;
    grade->addWidget(Rotulo(this, nullptr, "Código"), 0, 0);
    grade->addWidget(edtCodigo, 0, 1);
    grade->addWidget(Rotulo(this, nullptr, "Produto"), 0, 2);
    grade->addWidget(edtProduto, 0, 3, 1, 3);
    grade->addWidget(lblLote, 1, 0);
    grade->addWidget(edtLote, 1, 1);
    grade->addWidget(lblDataFabricacao, 1, 2);
    grade->addWidget(edtDataFabricacao, 1, 3);
    grade->addWidget(lblDataVencimento, 1, 4);
    grade->addWidget(edtDataVencimento, 1, 5);
    grade->setColumnStretch(3, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnNovo);
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    botoes->addStretch();
    botoes->addWidget(btnExcluir);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grade);
    principal->addWidget(dbgLotes, 1);
    principal->addLayout(botoes);

    connect(dbgLotes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && cdsLotes->Active())
                    cdsLotes->SetRecNo(atual.row() + 1);
            });
    AoDuploClique(dbgLotes, [this] { dbgLotesDblClick(); });
    connect(dbgLotes->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        Protegido([this, coluna] {
            const int campo = FModelo->CampoDaColuna(coluna);
            if (campo >= 0)
                OrdenarPorColuna(*cdsLotes, cdsLotes->Fields()[campo].Name);
        });
    });
    connect(btnNovo, &QPushButton::clicked, this, [this] { Protegido([this] { Novo(); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Protegido([this] { Cancelar(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { Excluir(); }); });
    // The shortcuts act only while their button does.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this), &QShortcut::activated, this, [this] {
        Protegido([this] {
            if (btnNovo->isEnabled())
                Novo();
        });
    });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this,
            [this] { Protegido([this] { btnSalvarClick(); }); });
}

TfrmEntradaCadastrarLotes::~TfrmEntradaCadastrarLotes() = default;

void TfrmEntradaCadastrarLotes::Executar(TEntrada& pEntrada, TProduto& pProduto, QWidget* parent)
{
    std::unique_ptr<TfrmEntradaCadastrarLotes> dialogo(TfrmPadrao::Criar<TfrmEntradaCadastrarLotes>(
        &pEntrada, &pProduto, parent ? parent : QApplication::activeWindow()));
    dialogo->exec();
}

// ---- State ------------------------------------------------------------------------------

bool TfrmEntradaCadastrarLotes::EntradaAberta() const
{
    return vgEntrada->Status() && vgEntrada->Status()->Codigo() == TEntradaStatus::cdAberta;
}

int TfrmEntradaCadastrarLotes::Controle() const
{
    return vgProduto->Controle().Codigo();
}

bool TfrmEntradaCadastrarLotes::PermiteNovo() const
{
    return EntradaAberta() && Controle() != TProdutoControle::cdAutomatico;
}

int TfrmEntradaCadastrarLotes::CodigoUsuario() const
{
    return vgUsuario ? vgUsuario->Codigo() : 0;
}

void TfrmEntradaCadastrarLotes::showEvent(QShowEvent* evento)
{
    TfrmPadrao::showEvent(evento);
    if (!evento->spontaneous())
        Protegido([this] { FormShow(); });
}

void TfrmEntradaCadastrarLotes::FormShow()
{
    btnNovo->setEnabled(PermiteNovo() && !vgHabilitado);
    edtCodigo->setText(QString::number(vgProduto->Codigo()));
    edtProduto->setText(vgProduto->Nome());
    cdsLotes->SetIndexFieldNames(QStringLiteral("nmLote; dtVencimento; dtFabricacao"));
    AtualizarLotes();
}

void TfrmEntradaCadastrarLotes::AtualizarLotes()
{
    cdsLotes->Close();
    cdsLotes->CarregarPacote(ColunasNaOrdem(vgEntrada->ListarLotes(vgProduto->Codigo(), 0),
                                            {QStringLiteral("nmLote"), QStringLiteral("dtFabricacao"),
                                             QStringLiteral("dtVencimento"), QStringLiteral("qtEntrada"),
                                             QStringLiteral("qtDevolvida"), QStringLiteral("qtSegregada")}));
    MostrarAtual();
}

void TfrmEntradaCadastrarLotes::MostrarAtual()
{
    if (cdsLotes->Active() && !cdsLotes->IsEmpty())
        dbgLotes->setCurrentIndex(FModelo->index(cdsLotes->RecNo() - 1, 0));
}

void TfrmEntradaCadastrarLotes::Recusar(const std::exception& e)
{
    const QString mensagem = MensagemDe(e);
    try {
        AtualizarLotes();
    } catch (const std::exception& outro) {
        RegistrarInfo(QStringLiteral("Falha ao recarregar os lotes: ") + MensagemDe(outro));
    }
    GerarErro(mensagem);
}

void TfrmEntradaCadastrarLotes::Desabilitar()
{
    TfrmPadrao::Desabilitar();
    for (QWidget* w : std::initializer_list<QWidget*>{lblLote, edtLote, lblDataFabricacao, edtDataFabricacao,
                                                      lblDataVencimento, edtDataVencimento, btnSalvar,
                                                      btnCancelar, btnExcluir})
        w->setEnabled(false);
    dbgLotes->setEnabled(true);
    btnNovo->setEnabled(PermiteNovo());
}

void TfrmEntradaCadastrarLotes::Habilitar()
{
    TfrmPadrao::Habilitar();
    for (QWidget* w : std::initializer_list<QWidget*>{lblLote, edtLote, lblDataFabricacao, edtDataFabricacao,
                                                      lblDataVencimento, edtDataVencimento, btnSalvar,
                                                      btnCancelar, btnExcluir})
        w->setEnabled(true);
    dbgLotes->setEnabled(false);
    btnNovo->setEnabled(false);
    switch (Controle()) {
    case TProdutoControle::cdLote:
        edtLote->setFocus();
        break;
    case TProdutoControle::cdValidade:
        edtLote->setEnabled(false);
        edtDataFabricacao->setFocus();
        break;
    case TProdutoControle::cdAutomatico:
        // Automatic lots keep their number and dates: only removal is left.
        for (QWidget* w : std::initializer_list<QWidget*>{lblLote, edtLote, lblDataFabricacao, edtDataFabricacao,
                                                          lblDataVencimento, edtDataVencimento, btnSalvar})
            w->setEnabled(false);
        btnCancelar->setFocus();
        break;
    default:
        break;
    }
}

void TfrmEntradaCadastrarLotes::Limpar()
{
    TfrmPadrao::Limpar();
    vgLote.reset();
    FLoteNovo = false;
    edtLote->clear();
    edtDataFabricacao->clear();
    edtDataVencimento->clear();
    AtualizarLotes();
}

void TfrmEntradaCadastrarLotes::reject()
{
    if (vgHabilitado) {
        Cancelar();
        return;
    }
    TfrmPadrao::reject();
}

// ---- New lot, edit ------------------------------------------------------------------------

void TfrmEntradaCadastrarLotes::Novo()
{
    TfrmPadrao::Novo();
    vgLote = std::make_unique<TLote>();
    vgLote->SetCodigo(0);
    vgLote->SetProduto(TProduto::PegarProduto(QString::number(vgProduto->Codigo())));
    vgLote->SetDataFabricacao(TRelogio::Agora());
    vgLote->SetDataVencimento(TRelogio::Agora());
    vgLote->SetUsuario(vgUsuario ? vgUsuario->Nome() : QString());
    FLoteNovo = true;
    edtLote->setText(Controle() == TProdutoControle::cdLote ? QString() : kNaoInformado);
    AtualizarLotes();
    Habilitar();
    btnExcluir->setEnabled(false);
}

void TfrmEntradaCadastrarLotes::dbgLotesDblClick()
{
    // A receipt that is not open is only listed.
    if (!EntradaAberta() || vgHabilitado || !cdsLotes->Active() || cdsLotes->IsEmpty())
        return;
    try {
        const int cdLote = cdsLotes->AsInteger(QStringLiteral("cdLote"));
        vgLote = std::make_unique<TLote>();
        vgLote->SetCodigo(cdLote);
        vgLote->SetLote(cdsLotes->AsString(QStringLiteral("nmLote")));
        vgLote->SetDataFabricacao(cdsLotes->AsDateTime(QStringLiteral("dtFabricacao")));
        vgLote->SetDataVencimento(cdsLotes->AsDateTime(QStringLiteral("dtVencimento")));
        vgLote->SetProduto(TProduto::PegarProduto(QString::number(vgProduto->Codigo())));
        vgLote->SetUsuario(vgUsuario ? vgUsuario->Nome() : QString());
        FLoteNovo = false;

        AtualizarLotes();
        if (!cdsLotes->Locate({QStringLiteral("cdLote")}, {cdLote}))
            GerarErro(QStringLiteral("Operação inválida!\rO Lote selecionado foi excluído desta Entrada."));
        MostrarAtual();

        edtLote->setText(Controle() == TProdutoControle::cdLote ? vgLote->Lote() : kNaoInformado);
        edtDataFabricacao->setText(TextoData(vgLote->DataFabricacao()));
        edtDataVencimento->setText(TextoData(vgLote->DataVencimento()));
        Habilitar();
        // The number itself is not edited here.
        edtLote->setEnabled(false);
        if (edtDataFabricacao->isEnabled())
            edtDataFabricacao->setFocus();
    } catch (const std::exception& e) {
        vgLote.reset();
        Recusar(e);
    }
}

// ---- Saving --------------------------------------------------------------------------------

bool TfrmEntradaCadastrarLotes::AutorizarLoteSNGPC(const QString& pCodigoProduto)
{
    const std::unique_ptr<TProduto> produto = TProduto::PegarProduto(pCodigoProduto);
    const QString modo = PegarParametro(QStringLiteral("SNGPC_Confronta_Quantidade_Lote_Venda")).trimmed();
    // "1": controlled products; "2": every product whose lot number is typed.
    const bool exige = (modo == u"1" && produto->SNGPC()) ||
                       (modo == u"2" && produto->Controle().Codigo() == TProdutoControle::cdLote);
    if (!exige)
        return true;
    int autorizador = 0;
    const bool autorizado = TFrmAutorizaProdSNGPC::Solicitar(autorizador, this);
    FCdUsuarioAuth = autorizador;
    return autorizado;
}

QLineEdit* TfrmEntradaCadastrarLotes::CampoDoLote() const
{
    // The number where it is typed, else the expiry that names the lot.
    for (QLineEdit* campo : {edtLote, edtDataVencimento, edtDataFabricacao})
        if (campo->isEnabled())
            return campo;
    return nullptr;
}

void TfrmEntradaCadastrarLotes::btnSalvarClick()
{
    if (!btnSalvar->isEnabled())
        return;
    {
        TCampoACorrigir corrigir(CampoDoLote());
        if (!AutorizarLoteSNGPC(edtCodigo->text()))
            GerarErro(QStringLiteral("Não foi autorizado a criação/alteração do Lote."));
    }
    Salvar();
}

void TfrmEntradaCadastrarLotes::SalvarRegistro()
{
    TfrmPadrao::SalvarRegistro();
    // A refused lot leaves the cursor in the field to change, its text
    // selected, never on Salvar.
    TCampoACorrigir corrigir(CampoDoLote());
    try {
        if (!vgLote)
            GerarErro(QStringLiteral("Operação inválida!\rNão há registro para ser alterado."));
        corrigir = edtDataFabricacao;
        const QDate fabricacao = LerData(edtDataFabricacao);
        corrigir = edtDataVencimento;
        const QDate vencimento = LerData(edtDataVencimento);
        corrigir = CampoDoLote();
        const QString numero = Controle() == TProdutoControle::cdLote ? LerCampo(edtLote).trimmed()
                                                                       : TLote::NomeVencimento(vencimento);
        vgLote->SetLote(numero);
        vgLote->SetDataFabricacao(QDateTime(fabricacao, QTime(0, 0)));
        vgLote->SetDataVencimento(QDateTime(vencimento, QTime(0, 0)));
        // Dates out of order, or made in the future: the manufacture is the
        // date to read again, and the expiry after it.
        corrigir = edtDataFabricacao->isEnabled() ? edtDataFabricacao : edtDataVencimento;
        vgLote->ValidarDatas();
        corrigir = CampoDoLote();
        const qint64 produto = vgProduto->Codigo();
        if (!FLoteNovo) {
            // The lot keeps its code when renamed, so the receipt's counts
            // follow it.
            vgEntrada->UpdConferenciaLote(produto, numero, vgLote->LoteAntigo(), FCdUsuarioAuth);
            vgLote->Salvar();
        } else {
            vgLote->Salvar();
            vgEntrada->ConferirLote(produto, vgLote->Codigo(), CodigoUsuario(), 0, taSomar, FCdUsuarioAuth);
        }
    } catch (const std::exception& e) {
        FCdUsuarioAuth = 0;
        Recusar(e);
    }
    vgLote.reset();
    FLoteNovo = false;
    FCdUsuarioAuth = 0;
    AtualizarLotes();
}

// ---- Removal ---------------------------------------------------------------------------------

void TfrmEntradaCadastrarLotes::ExcluirRegistro()
{
    TfrmPadrao::ExcluirRegistro();
    // Refused, the entry goes on from the lot, not from Excluir.
    TCampoACorrigir corrigir(CampoDoLote());
    try {
        if (!vgLote || FLoteNovo)
            GerarErro(QStringLiteral("Operação inválida!\rNão há registro para ser excluído."));
        // The counts of every user go with the lot.
        vgEntrada->ExcluirLote(vgProduto->Codigo(), vgLote->Codigo(), 0);
    } catch (const std::exception& e) {
        Recusar(e);
    }
    AtualizarLotes();
}
