#include "app/uFrmEntradaCorrecaoLote.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uDataSetModel.h"
#include "core/uFuncoes.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTLote.h"
#include "domain/inventory/uTProduto.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
const QString kLote = QStringLiteral("Lote");
const QString kDtFabricacao = QStringLiteral("DtFabricacao");
const QString kDtVencimento = QStringLiteral("DtVencimento");
const QString kQtdLote = QStringLiteral("QtdLote");
const QString kNmLote = QStringLiteral("NmLote");

QLineEdit* CampoTexto(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

QPushButton* Botao(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

QTableView* Grade(QWidget* pai, const char* nome, QAbstractItemModel* modelo)
{
    auto* g = new QTableView(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setModel(modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}
}  // namespace

TFrmEntradaCorrecaoLote::TFrmEntradaCorrecaoLote(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TFrmEntradaCorrecaoLote"), parent)
{
    vgCodigoFuncao = kCodigoFuncao;
    setWindowTitle(QStringLiteral("Entrada - Correção de Lote (Área de Espera)"));
    resize(640, 480);

    CdsLote = new TClientDataSet(this);
    CdsLote->setObjectName(QStringLiteral("CdsLote"));
    CdsLote->SetFieldVisible(QStringLiteral("CdProduto"), false);
    CdsLote->SetDisplayLabel(QStringLiteral("CdLote"), QStringLiteral("Código"));
    CdsLote->SetDisplayLabel(kNmLote, QStringLiteral("Lote"));
    CdsLote->SetDisplayLabel(QStringLiteral("dtFabricacao"), QStringLiteral("Dt. Fabricação"));
    CdsLote->SetDisplayLabel(QStringLiteral("dtVencimento"), QStringLiteral("Dt. Vencimento"));
    CdsLote->SetDisplayLabel(QStringLiteral("QtLote"), QStringLiteral("Quant"));
    CdsLote->SetDisplayLabel(QStringLiteral("DtEntrada"), QStringLiteral("Dt. Entrada"));
    FModeloLote = new TDataSetModel(CdsLote, this);

    CdsLoteUPD = new TClientDataSet(this);
    CdsLoteUPD->setObjectName(QStringLiteral("CdsLoteUPD"));
    CdsLoteUPD->CreateDataSet({Campo(kLote, TFieldType::ftString, QStringLiteral("Lote")), Campo(kDtFabricacao, TFieldType::ftDate, QStringLiteral("Dt. Fab.")),
                               Campo(kDtVencimento, TFieldType::ftDate, QStringLiteral("Dt. Venc.")),
                               Campo(kQtdLote, TFieldType::ftInteger, QStringLiteral("Qtd."))});
    FModeloLoteUPD = new TDataSetModel(CdsLoteUPD, this);

    pgcCorrecao = new QTabWidget(this);
    pgcCorrecao->setObjectName(QStringLiteral("pgcCorrecao"));
    auto* tsCorrecao = new QWidget(pgcCorrecao);
    tsCorrecao->setObjectName(QStringLiteral("tsCorrecao"));
    auto* tsLotes = new QWidget(pgcCorrecao);
    tsLotes->setObjectName(QStringLiteral("tsLotes"));
    pgcCorrecao->addTab(tsCorrecao, QStringLiteral("Correção"));
    pgcCorrecao->addTab(tsLotes, QStringLiteral("Lotes"));

    edtCodProduto = CampoTexto(tsCorrecao, "edtCodProduto");
    DefinirLeitura(edtCodProduto, TLeitura::Codigo, QStringLiteral("Produto não encontrado!"));
    edtProduto = CampoTexto(tsCorrecao, "edtProduto");
    DefinirLeitura(edtProduto, TLeitura::Exibicao);
    edtProduto->setFocusPolicy(Qt::NoFocus);
    cbbLote = new QComboBox(tsCorrecao);
    cbbLote->setObjectName(QStringLiteral("cbbLote"));
    cbbLote->setEditable(false);
    cbbLote->setMinimumContentsLength(20);
    edtQtdTotal = CampoTexto(tsCorrecao, "edtQtdTotal");
    DefinirLeitura(edtQtdTotal, TLeitura::Exibicao);
    edtQtdTotal->setFocusPolicy(Qt::NoFocus);
    btnCorrigir = Botao(tsCorrecao, "btnCorrigir", QStringLiteral("Corrigir"));

    grpLoteNovo = new QGroupBox(tsCorrecao);
    grpLoteNovo->setObjectName(QStringLiteral("grpLoteNovo"));
    edtLote = CampoTexto(grpLoteNovo, "edtLote");
    // Lot numbers are kept in upper case.
    DefinirLeitura(edtLote, TLeitura::Lote);
    LimitarCaracteres(edtLote, TLote::TamanhoLote);
    edtDtFabricacao = CampoTexto(grpLoteNovo, "edtDtFabricacao");
    DefinirLeitura(edtDtFabricacao, TLeitura::Data);
    edtDtVencimento = CampoTexto(grpLoteNovo, "edtDtVencimento");
    DefinirLeitura(edtDtVencimento, TLeitura::Data);
    edtQtdLote = CampoTexto(grpLoteNovo, "edtQtdLote");
    DefinirLeitura(edtQtdLote, TLeitura::Quantidade, QStringLiteral("Quantidade inválida para Lote!!!"));
    btnInserir = Botao(grpLoteNovo, "btnInserir", QStringLiteral("Inserir"));
    btnRemover = Botao(grpLoteNovo, "btnRemover", QStringLiteral("Remover"));
    dbgLotes = Grade(grpLoteNovo, "dbgLotes", FModeloLoteUPD);

    auto* produto = new QGridLayout;
    produto->addWidget(new QLabel(QStringLiteral("Cód. Produto / Barra"), tsCorrecao), 0, 0);
    produto->addWidget(new QLabel(QStringLiteral("Produto"), tsCorrecao), 0, 1);
    produto->addWidget(edtCodProduto, 1, 0);
    produto->addWidget(edtProduto, 1, 1, 1, 3);
    produto->addWidget(new QLabel(QStringLiteral("Lote"), tsCorrecao), 2, 0);
    produto->addWidget(new QLabel(QStringLiteral("Quant"), tsCorrecao), 2, 1);
    produto->addWidget(cbbLote, 3, 0);
    produto->addWidget(edtQtdTotal, 3, 1);
    produto->addWidget(btnCorrigir, 3, 2);
    produto->setColumnStretch(3, 1);

    auto* novo = new QGridLayout(grpLoteNovo);
    novo->addWidget(new QLabel(QStringLiteral("Lote"), grpLoteNovo), 0, 0);
    novo->addWidget(new QLabel(QStringLiteral("Dt. Fabricação"), grpLoteNovo), 0, 1);
    novo->addWidget(new QLabel(QStringLiteral("Dt. Vencimento"), grpLoteNovo), 0, 2);
    novo->addWidget(new QLabel(QStringLiteral("Qtd."), grpLoteNovo), 0, 3);
    novo->addWidget(edtLote, 1, 0);
    novo->addWidget(edtDtFabricacao, 1, 1);
    novo->addWidget(edtDtVencimento, 1, 2);
    novo->addWidget(edtQtdLote, 1, 3);
    novo->addWidget(btnInserir, 1, 4);
    novo->addWidget(btnRemover, 1, 5);
    novo->addWidget(dbgLotes, 2, 0, 1, 6);

    auto* correcao = new QVBoxLayout(tsCorrecao);
    correcao->addLayout(produto);
    correcao->addWidget(grpLoteNovo, 1);

    dbgLoteEspera = Grade(tsLotes, "dbgLoteEspera", FModeloLote);
    auto* lotes = new QVBoxLayout(tsLotes);
    lotes->addWidget(dbgLoteEspera);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(pgcCorrecao);

    // Typing in the product field forgets the product loaded before.
    connect(edtCodProduto, &QLineEdit::textEdited, this, [this] {
        Protegido([this] {
            EsquecerProduto();
            Limpar();
        });
    });
    AoSairDoCampo(edtCodProduto, [this] { CarregarProduto(); });
    connect(cbbLote, &QComboBox::currentIndexChanged, this, [this] { Protegido([this] { EscolherLote(); }); });
    connect(btnCorrigir, &QPushButton::clicked, this, [this] { Protegido([this] { Corrigir(); }); });
    AoSairDoCampo(edtLote, [this] { ProporDatas(); });
    connect(btnInserir, &QPushButton::clicked, this, [this] { Protegido([this] { Inserir(); }); });
    connect(btnRemover, &QPushButton::clicked, this, [this] { Protegido([this] { Remover(); }); });
    // The grid's current row is the row Remover takes away, and the other way round.
    connect(dbgLotes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && CdsLoteUPD->RecNo() != atual.row() + 1)
                    CdsLoteUPD->SetRecNo(atual.row() + 1);
            });
    auto mostrarAtual = [this] {
        if (!CdsLoteUPD->IsEmpty() && dbgLotes->currentIndex().row() != CdsLoteUPD->RecNo() - 1)
            dbgLotes->setCurrentIndex(FModeloLoteUPD->index(CdsLoteUPD->RecNo() - 1, 0));
    };
    connect(CdsLoteUPD, &TClientDataSet::CursorMovido, this, mostrarAtual);
    connect(CdsLoteUPD, &TClientDataSet::DadosAlterados, this, mostrarAtual);

    // The list starts empty, with its columns known.
    CarregarLotesEspera(QString());
    btnCorrigir->setEnabled(false);
}

TFrmEntradaCorrecaoLote::~TFrmEntradaCorrecaoLote() = default;

void TFrmEntradaCorrecaoLote::showEvent(QShowEvent* evento)
{
    TfrmPadrao::showEvent(evento);
    edtCodProduto->setFocus();
}

// ---- Steps ------------------------------------------------------------------------------------

void TFrmEntradaCorrecaoLote::Desabilitar()
{
    TfrmPadrao::Desabilitar();
    edtCodProduto->setEnabled(true);
    cbbLote->setEnabled(true);
    grpLoteNovo->setEnabled(false);
    // After a correction the database refused, the lot is still chosen and
    // the operator starts again from it.
    btnCorrigir->setEnabled(cbbLote->currentIndex() >= 0);
    DefinirAtalhos({});
}

void TFrmEntradaCorrecaoLote::Habilitar()
{
    TfrmPadrao::Habilitar();
    edtCodProduto->setEnabled(false);
    cbbLote->setEnabled(false);
    grpLoteNovo->setEnabled(true);
    DefinirAtalhos({aSalvar, aCancelar});
}

void TFrmEntradaCorrecaoLote::Limpar()
{
    TfrmPadrao::Limpar();
    cbbLote->setCurrentIndex(-1);
    edtQtdTotal->clear();
    LimparLoteNovo();
    CdsLoteUPD->EmptyDataSet();
    vgQtdLote = 0;
    btnCorrigir->setEnabled(false);
    edtCodProduto->setFocus();
}

void TFrmEntradaCorrecaoLote::SalvarRegistro()
{
    if (vgQtdLote > 0)
        GerarErro(QStringLiteral("Quantidade total inválida!\rA soma das quantidades dos lotes está abaixo da quantidade "
                                 "original!"));
    Desabilitar();

    TCorrecaoLote correcao;
    correcao.CodigoProduto = vgCodigoProduto;
    correcao.LoteAntigo = cbbLote->currentText();
    if (CdsLote->Locate({kNmLote}, {correcao.LoteAntigo}))
        correcao.DataEntrada = CdsLote->AsDateTime(QStringLiteral("DtEntrada"));
    correcao.Usuario = vgUsuario ? vgUsuario->Nome() : QString();
    const TDataPacket novos = CdsLoteUPD->Pacote();
    for (int i = 0; i < novos.RecordCount(); ++i)
        correcao.LotesNovos << TLoteCorrecao{novos.Valor(i, kLote).toString(), novos.Valor(i, kDtFabricacao).toDate(),
                                             novos.Valor(i, kDtVencimento).toDate(),
                                             novos.Valor(i, kQtdLote).toInt()};
    try {
        TLote::SalvarCorrecao(correcao);
    } catch (const std::exception&) {
        // Another station may have changed the lot: the list and "Quant" show
        // what the waiting area holds now, and the lot stays chosen while it
        // is still there.
        try {
            CarregarLotesEspera(QString::number(vgCodigoProduto));
            PreencherLotes(correcao.LoteAntigo);
        } catch (const std::exception&) {
        }
        throw;
    }

    edtCodProduto->clear();
    EsquecerProduto();
    Limpar();
}

// ---- Product and old lot ----------------------------------------------------------------------

void TFrmEntradaCorrecaoLote::CarregarLotesEspera(const QString& pCdProduto)
{
    CdsLote->Close();
    CdsLote->CarregarPacote(TLote::PegarLoteEspera(pCdProduto));
}

void TFrmEntradaCorrecaoLote::EsquecerProduto()
{
    vgCodigoProduto = 0;
    edtProduto->clear();
    CarregarLotesEspera(QString());
    const QSignalBlocker bloqueio(cbbLote);
    cbbLote->clear();
}

void TFrmEntradaCorrecaoLote::CarregarProduto()
{
    const QString texto = edtCodProduto->text().trimmed();
    // Leaving the field with the product already loaded keeps the lot chosen.
    if (vgHabilitado || texto.isEmpty() || (vgCodigoProduto != 0 && texto == QString::number(vgCodigoProduto)))
        return;
    LerCampo(edtCodProduto);
    const std::unique_ptr<TProduto> produto = TProduto::PegarProduto(texto);
    const QString codigo = QString::number(produto->Codigo());
    CarregarLotesEspera(codigo);
    if (CdsLote->IsEmpty())
        GerarErro(QStringLiteral("Produto inexistente ou não disponível na Área de Espera!!!"));

    vgCodigoProduto = produto->Codigo();
    edtProduto->setText(produto->Nome());
    edtCodProduto->setText(codigo);
    PreencherLotes(QString());
}

void TFrmEntradaCorrecaoLote::PreencherLotes(const QString& pEscolher)
{
    QStringList nomes;
    const TDataPacket lotes = CdsLote->Pacote();
    for (int i = 0; i < lotes.RecordCount(); ++i)
        nomes << lotes.Valor(i, kNmLote).toString();
    nomes.sort(Qt::CaseInsensitive);
    {
        const QSignalBlocker bloqueio(cbbLote);
        cbbLote->clear();
        cbbLote->addItems(nomes);
        cbbLote->setCurrentIndex(pEscolher.isEmpty() ? -1 : int(nomes.indexOf(pEscolher)));
    }
    EscolherLote();
}

void TFrmEntradaCorrecaoLote::EscolherLote()
{
    const bool escolhido = cbbLote->currentIndex() >= 0;
    if (escolhido && CdsLote->Locate({kNmLote}, {cbbLote->currentText()}))
        edtQtdTotal->setText(CdsLote->AsString(QStringLiteral("QtLote")));
    else
        edtQtdTotal->clear();
    btnCorrigir->setEnabled(escolhido && !vgHabilitado);
}

void TFrmEntradaCorrecaoLote::Corrigir()
{
    if (vgHabilitado || cbbLote->currentIndex() < 0)
        return;
    Habilitar();
    // New lots left by a correction the database refused would otherwise be
    // saved again on top of the ones typed now.
    CdsLoteUPD->EmptyDataSet();
    LimparLoteNovo();
    vgQtdLote = edtQtdTotal->text().toInt();
    btnCorrigir->setEnabled(false);
    edtLote->setFocus();
}

// ---- New lots ---------------------------------------------------------------------------------

void TFrmEntradaCorrecaoLote::ProporDatas()
{
    const QString nome = RemoverEspacos(edtLote->text());
    if (!vgHabilitado || nome.isEmpty() || cbbLote->findText(nome, Qt::MatchFixedString) < 0)
        return;
    const std::unique_ptr<TLote> lote = TLote::PegarLote(vgCodigoProduto, nome);
    edtDtFabricacao->setText(lote->DataFabricacao().date().toString(kFormatoData));
    edtDtVencimento->setText(lote->DataVencimento().date().toString(kFormatoData));
}

void TFrmEntradaCorrecaoLote::Inserir()
{
    if (!vgHabilitado)
        return;
    const QString nome = MaiusculasDigitadas(RemoverEspacos(edtLote->text()));
    edtLote->setText(nome);
    // A refused lot leaves the cursor in the field to change, never on Inserir.
    TCampoACorrigir corrigir(edtQtdLote);
    bool numero = false;
    const int quantidade = edtQtdLote->text().trimmed().toInt(&numero);
    if (!numero || quantidade <= 0)
        GerarErro(QStringLiteral("Quantidade inválida para Lote!!!"));

    // Every test runs; the last one that fails gives the message and the field.
    QString mensagem;
    QLineEdit* campo = nullptr;
    auto recusar = [&](QLineEdit* c, const QString& m) {
        campo = c;
        mensagem = m;
    };
    const QDate fabricacao = TextoParaData(edtDtFabricacao->text());
    const QDate vencimento = TextoParaData(edtDtVencimento->text());
    if (!fabricacao.isValid() || !vencimento.isValid()) {
        recusar(fabricacao.isValid() ? edtDtVencimento : edtDtFabricacao, QStringLiteral("Data inválida!"));
    } else {
        if (QDateTime(fabricacao, QTime(0, 0)) > TRelogio::Agora())
            recusar(edtDtFabricacao, QStringLiteral("A Data de Fabricação não pode ser maior que a Data Atual!"));
        if (vencimento <= fabricacao)
            recusar(edtDtVencimento, QStringLiteral("A Data de Fabricação deve ser menor que a Data de Vencimento!"));
    }
    if (nome.isEmpty())
        recusar(edtLote, QStringLiteral("Lote inválido!"));
    // A name already in the list gives its quantity back before it is replaced.
    int disponivel = vgQtdLote;
    if (!nome.isEmpty() && CdsLoteUPD->Locate({kLote}, {nome}, true))
        disponivel += CdsLoteUPD->AsInteger(kQtdLote);
    if (disponivel < quantidade)
        recusar(edtQtdLote, QStringLiteral("Quantidade inválida!\rA soma das quantidades dos novos lotes é maior que a "
                                           "quantidade disponível!"));
    if (campo) {
        corrigir = campo;
        GerarErro(mensagem);
    }
    InserirLoteNovo(nome, fabricacao, vencimento, quantidade);
}

void TFrmEntradaCorrecaoLote::InserirLoteNovo(const QString& pLote, const QDate& pFabricacao, const QDate& pVencimento,
                                              int pQuantidade)
{
    if (CdsLoteUPD->Locate({kLote}, {pLote}, true)) {
        vgQtdLote += CdsLoteUPD->AsInteger(kQtdLote);
        CdsLoteUPD->Edit();
    } else {
        CdsLoteUPD->Append();
    }
    CdsLoteUPD->SetFieldValue(kLote, pLote);
    CdsLoteUPD->SetFieldValue(kDtFabricacao, pFabricacao);
    CdsLoteUPD->SetFieldValue(kDtVencimento, pVencimento);
    CdsLoteUPD->SetFieldValue(kQtdLote, pQuantidade);
    CdsLoteUPD->Post();
    vgQtdLote -= pQuantidade;
    LimparLoteNovo();
    edtLote->setFocus();
}

void TFrmEntradaCorrecaoLote::Remover()
{
    if (!vgHabilitado || CdsLoteUPD->IsEmpty())
        return;
    vgQtdLote += CdsLoteUPD->AsInteger(kQtdLote);
    CdsLoteUPD->Delete();
}

void TFrmEntradaCorrecaoLote::LimparLoteNovo()
{
    edtLote->clear();
    edtDtFabricacao->clear();
    edtDtVencimento->clear();
    edtQtdLote->clear();
}
