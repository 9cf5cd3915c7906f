#include "app/uFrmProdutoCadastrarLote.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFrmProdutoPesquisar.h"
#include "app/uFuncoesGrade.h"
#include "core/uClientDataSet.h"
#include "core/uDataSetModel.h"
#include "core/uFuncoes.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTLote.h"
#include "domain/inventory/uTProduto.h"
#include "domain/inventory/uTProdutoControle.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
const QColor kCinza(221, 221, 221);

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

QLineEdit* EditData(QWidget* pai, const char* nome)
{
    QLineEdit* e = Edit(pai, nome);
    DefinirLeitura(e, TLeitura::Data);
    return e;
}

QString TextoData(const QVariant& v)
{
    if (v.isNull())
        return QString();
    const QDate d = v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
    return d.isValid() ? d.toString(kFormatoData) : QString();
}

QDateTime ComoDataHora(const QVariant& v)
{
    if (v.isNull())
        return QDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}
}  // namespace

TfrmProdutoCadastrarLote::TfrmProdutoCadastrarLote(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TfrmProdutoCadastrarLote"), parent)
{
    vgCodigoFuncao = kCodigoFuncao;
    setWindowTitle(QStringLiteral("Alteração de Lotes"));
    // Wide enough for every stock column of the lots without scrolling.
    resize(780, 460);

    edtCodigo = Edit(this, "edtCodigo");
    DefinirLeitura(edtCodigo, TLeitura::Codigo, QStringLiteral("Produto não encontrado!"));
    btnPesquisar = new QToolButton(this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setText(QStringLiteral("..."));
    btnPesquisar->setFocusPolicy(Qt::NoFocus);
    edtProduto = Edit(this, "edtProduto");
    DefinirLeitura(edtProduto, TLeitura::Exibicao);
    lblLote = Rotulo(this, "lblLote", "Lote");
    edtLote = Edit(this, "edtLote");
    DefinirLeitura(edtLote, TLeitura::Lote);
    LimitarCaracteres(edtLote, TLote::TamanhoLote);
    lblDataFabricacao = Rotulo(this, "lblDataFabricacao", "Dt. Fabricação");
    edtDataFabricacao = EditData(this, "edtDataFabricacao");
    lblDataVencimento = Rotulo(this, "lblDataVencimento", "Dt. Vencimento");
    edtDataVencimento = EditData(this, "edtDataVencimento");
    chkExibirTodos = new QCheckBox(QStringLiteral("Exibir Todos"), this);
    chkExibirTodos->setObjectName(QStringLiteral("chkExibirTodos"));
    lblLotes = Rotulo(this, "lblLotes", "Lotes");

    cdsLotes = new TClientDataSet(this);
    cdsLotes->setObjectName(QStringLiteral("cdsLotes"));
    const QList<std::pair<const char*, const char*>> titulos{
        {"nmLote", "Lote"},           {"dtFabricacao", "Fabricação"}, {"dtVencimento", "Vencimento"},
        {"qtEspera", "Est. Espera"},  {"qtEstoque", "Est. Produção"}, {"qtSegregada", "Est. Segregado"},
        {"qtCrossDocking", "Est. Cross"}};
    for (const auto& [campo, titulo] : titulos)
        cdsLotes->SetDisplayLabel(QString::fromLatin1(campo), QString::fromUtf8(titulo));
    for (const char* oculto : {"cdProduto", "cdLote", "qtTotal"})
        cdsLotes->SetFieldVisible(QString::fromLatin1(oculto), false);
    FModelo = new TDataSetModel(cdsLotes, this);
    FModelo->SetDisplayFormat(QStringLiteral("dtFabricacao"), QStringLiteral("dd/MM/yy"));
    FModelo->SetDisplayFormat(QStringLiteral("dtVencimento"), QStringLiteral("dd/MM/yy"));
    FModelo->SetFuncaoPapel([this](int linha, int campo, int papel) { return PapelLote(linha, campo, papel); });
    dbgLotes = new QTableView(this);
    dbgLotes->setObjectName(QStringLiteral("dbgLotes"));
    dbgLotes->setModel(FModelo);
    dbgLotes->setItemDelegate(new TDelegadoCores(dbgLotes));
    dbgLotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgLotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgLotes->setSelectionMode(QAbstractItemView::SingleSelection);
    AlargarColunasAoConteudo(dbgLotes);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette legenda = Panel1->palette();
    legenda.setColor(QPalette::Window, kCinza);
    Panel1->setPalette(legenda);
    Label4 = Rotulo(Panel1, "Label4", "Estoque Zerado");
    (new QHBoxLayout(Panel1))->addWidget(Label4);

    auto* grade = new QGridLayout;
    grade->addWidget(Rotulo(this, nullptr, "Código"), 0, 0);
    auto* codigo = new QHBoxLayout;
    codigo->addWidget(edtCodigo);
    codigo->addWidget(btnPesquisar);
    grade->addLayout(codigo, 0, 1);
    grade->addWidget(Rotulo(this, nullptr, "Produto"), 0, 2);
    grade->addWidget(edtProduto, 0, 3, 1, 3);
    grade->addWidget(lblLote, 1, 0);
    grade->addWidget(edtLote, 1, 1);
    grade->addWidget(lblDataFabricacao, 1, 2);
    grade->addWidget(edtDataFabricacao, 1, 3);
    grade->addWidget(lblDataVencimento, 1, 4);
    grade->addWidget(edtDataVencimento, 1, 5);
    grade->setColumnStretch(3, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(chkExibirTodos);
    rodape->addStretch();
    rodape->addWidget(Panel1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grade);
    principal->addWidget(lblLotes);
    principal->addWidget(dbgLotes, 1);
    principal->addLayout(rodape);

    connect(dbgLotes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && cdsLotes->Active())
                    cdsLotes->SetRecNo(atual.row() + 1);
            });
    AoDuploClique(dbgLotes, [this] { dbgLotesDblClick(); });
    connect(edtCodigo, &QLineEdit::textEdited, this, [this] {
        Protegido([this] {
            vgProduto.reset();
            edtProduto->clear();
            Limpar();
            DefinirAtalhos({aPesquisar});
        });
    });
    AoSairDoCampo(edtCodigo, [this] { edtCodigoExit(); });
    connect(btnPesquisar, &QToolButton::clicked, this, [this] { Protegido([this] { Pesquisar(); }); });
    connect(chkExibirTodos, &QCheckBox::toggled, this, [this] { Protegido([this] { CarregarLotes(); }); });
}

TfrmProdutoCadastrarLote::~TfrmProdutoCadastrarLote() = default;

// ---- Loading ------------------------------------------------------------------------

void TfrmProdutoCadastrarLote::PegarProduto(const QString& pCodigo)
{
    vgProduto.reset();
    if (pCodigo.trimmed().isEmpty())
        return;
    // Loading moves the focus, which must not count as leaving the code field.
    const QScopedValueRollback<bool> carregando(FCarregando, true);
    vgProduto = TProduto::PegarProduto(pCodigo);
    edtCodigo->setText(QString::number(vgProduto->Codigo()));
    edtProduto->setText(vgProduto->Nome());
    CarregarLotes();
    DefinirAtalhos({aPesquisar});
    dbgLotes->setFocus();
}

void TfrmProdutoCadastrarLote::edtCodigoExit()
{
    if (FCarregando || !edtCodigo->isEnabled() || edtCodigo->text().trimmed().isEmpty())
        return;
    PegarProduto(LerCampo(edtCodigo));
}

void TfrmProdutoCadastrarLote::CarregarLotes()
{
    cdsLotes->Close();
    if (!vgProduto)
        return;
    cdsLotes->SetFilter(QStringLiteral("(qtTotal <> 0)"));
    cdsLotes->SetFiltered(!chkExibirTodos->isChecked());
    cdsLotes->SetIndexFieldNames(QStringLiteral("nmLote; dtFabricacao; dtVencimento"));
    cdsLotes->CarregarPacote(TProduto::ListarLotes(vgProduto->Codigo()));
    if (!cdsLotes->IsEmpty())
        dbgLotes->setCurrentIndex(FModelo->index(0, 0));
}

QVariant TfrmProdutoCadastrarLote::PapelLote(int linha, int, int papel) const
{
    if (papel != Qt::BackgroundRole && papel != Qt::ForegroundRole)
        return {};
    const int total = cdsLotes->FieldIndex(QStringLiteral("qtTotal"));
    if (total < 0 || cdsLotes->Valor(linha, total).toLongLong() != 0)
        return {};
    return papel == Qt::BackgroundRole ? kCinza : QColor(Qt::black);
}

// ---- Editing ------------------------------------------------------------------------

void TfrmProdutoCadastrarLote::dbgLotesDblClick()
{
    if (vgHabilitado)
        return;
    if (!cdsLotes->Active() || cdsLotes->IsEmpty())
        GerarErro(QStringLiteral("Operação inválida!\rNão há registro para ser alterado."));
    vgLote = std::make_unique<TLote>();
    vgLote->SetCodigo(cdsLotes->AsInteger(QStringLiteral("cdLote")));
    vgLote->SetProduto(TProduto::PegarProduto(cdsLotes->AsString(QStringLiteral("cdProduto"))));
    const QString numero = cdsLotes->AsString(QStringLiteral("nmLote"));
    vgLote->SetLote(numero);
    vgLote->SetLoteAntigo(numero);
    vgLote->SetDataFabricacao(ComoDataHora(cdsLotes->FieldByName(QStringLiteral("dtFabricacao"))));
    vgLote->SetDataVencimento(ComoDataHora(cdsLotes->FieldByName(QStringLiteral("dtVencimento"))));
    vgLote->SetUsuario(vgUsuario ? vgUsuario->Nome() : QString());

    edtLote->setText(numero);
    edtDataFabricacao->setText(TextoData(cdsLotes->FieldByName(QStringLiteral("dtFabricacao"))));
    edtDataVencimento->setText(TextoData(cdsLotes->FieldByName(QStringLiteral("dtVencimento"))));
    Habilitar();
}

void TfrmProdutoCadastrarLote::Habilitar()
{
    const TProduto* produto = vgLote && vgLote->Produto() ? vgLote->Produto() : vgProduto.get();
    if (produto && produto->Controle().Codigo() == TProdutoControle::cdAutomatico)
        GerarErro(QStringLiteral("Operação não permitida!\rO produto selecionado não permite edição dos Lotes"));
    TfrmPadrao::Habilitar();
    for (QWidget* w : std::initializer_list<QWidget*>{lblLote, edtLote, lblDataFabricacao, edtDataFabricacao,
                                                      lblDataVencimento, edtDataVencimento})
        w->setEnabled(true);
    edtLote->setFocus();
    for (QWidget* w : std::initializer_list<QWidget*>{edtCodigo, btnPesquisar, edtProduto, dbgLotes, lblLotes})
        w->setEnabled(false);
    DefinirAtalhos({aSalvar, aCancelar});
}

void TfrmProdutoCadastrarLote::Desabilitar()
{
    TfrmPadrao::Desabilitar();
    for (QWidget* w : std::initializer_list<QWidget*>{edtCodigo, btnPesquisar, edtProduto, dbgLotes, lblLotes})
        w->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{lblLote, edtLote, lblDataFabricacao, edtDataFabricacao,
                                                      lblDataVencimento, edtDataVencimento})
        w->setEnabled(false);
    DefinirAtalhos({aPesquisar});
}

void TfrmProdutoCadastrarLote::Limpar()
{
    TfrmPadrao::Limpar();
    CarregarLotes();
    edtLote->clear();
    edtDataFabricacao->clear();
    edtDataVencimento->clear();
    vgLote.reset();
}

void TfrmProdutoCadastrarLote::LimparVariaveis()
{
    TfrmPadrao::LimparVariaveis();
    vgProduto.reset();
    vgLote.reset();
}

void TfrmProdutoCadastrarLote::SalvarRegistro()
{
    TfrmPadrao::SalvarRegistro();
    if (!vgLote)
        GerarErro(QStringLiteral("Operação inválida!\rNão há registro para ser alterado."));
    vgLote->SetLote(edtLote->text().trimmed());
    QString erro;
    const QDate fabricacao = TextoParaData(edtDataFabricacao->text());
    if (!fabricacao.isValid()) {
        erro = QStringLiteral("Data de Fabricação inválida.");
        edtDataFabricacao->setFocus();
    }
    const QDate vencimento = TextoParaData(edtDataVencimento->text());
    if (!vencimento.isValid()) {
        erro = QStringLiteral("Data de Vencimento inválida.");
        edtDataVencimento->setFocus();
    }
    if (!erro.isEmpty())
        GerarErro(QStringLiteral("Operação inválida!\r") + erro);
    vgLote->SetDataFabricacao(QDateTime(fabricacao, QTime(0, 0)));
    vgLote->SetDataVencimento(QDateTime(vencimento, QTime(0, 0)));
    vgLote->Alterar();
    CarregarLotes();
}

void TfrmProdutoCadastrarLote::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    QString codigo;
    {
        TfrmProdutoPesquisar pesquisa(this);
        if (pesquisa.exec() == QDialog::Accepted)
            codigo = pesquisa.ValorSelecionado(QStringLiteral("cdProduto"));
    }
    if (!codigo.isEmpty())
        PegarProduto(codigo);
}
