#include "reports/uFrmRelatorioEntradas.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFrmEntradaCadastrar.h"
#include "app/uFrmFornecedorPesquisar.h"
#include "app/uFrmPrincipal.h"
#include "app/uFrmProdutoPesquisar.h"
#include "app/uFuncoesGrade.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "domain/inventory/uTFornecedor.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"
#include "domain/receipt/uTEntradaStatus.h"
#include "domain/receipt/uTEntradaTipo.h"
#include "reports/uCursorGrade.h"
#include "reports/uGradeRelatorioEstoque.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
const QString kNmEntradaStatus = QStringLiteral("nmEntradaStatus");
const QString kNmEntradaTipo = QStringLiteral("nmEntradaTipo");

const QList<TColunaGrade> kColunas{
    {QStringLiteral("cdEntrada"), QStringLiteral("Código"), 60, false, {}},
    {QStringLiteral("dtEntrada"), QStringLiteral("Data"), 70, false, QStringLiteral("dd/MM/yy")},
    {QStringLiteral("nrNotaFiscal"), QStringLiteral("Nota Fiscal"), 90, false, {}},
    {QStringLiteral("dtNotaFiscal"), QStringLiteral("Dt. Nota Fiscal"), 90, false, QStringLiteral("dd/MM/yy")},
    {kNmEntradaTipo, QStringLiteral("Tipo"), 150, false, {}},
    {kNmEntradaStatus, QStringLiteral("Status"), 100, false, {}},
    {QStringLiteral("nmFornecedor"), QStringLiteral("Fornecedor"), 260, false, {}},
};

QLineEdit* CampoTexto(QWidget* pai, const char* nome, bool somenteLeitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (somenteLeitura) {
        DefinirLeitura(e, TLeitura::Exibicao);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

QLineEdit* CampoData(QWidget* pai, const char* nome)
{
    QLineEdit* e = CampoTexto(pai, nome);
    DefinirLeitura(e, TLeitura::Data);
    e->setMaximumWidth(90);
    return e;
}

QPushButton* BotaoPesquisa(QWidget* pai, const char* nome)
{
    auto* b = new QPushButton(QStringLiteral("..."), pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    b->setFixedWidth(28);
    return b;
}

// A date field counts as filled once anything is typed in it; it then goes
// to the search as typed (letters included, for the search to refuse).
QString TextoData(const QLineEdit* e)
{
    return DataNaoDigitada(e) ? QString() : e->text();
}
}  // namespace

TfrmRelatorioEntradas::TfrmRelatorioEntradas(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TfrmRelatorioEntradas"), parent)
{
    setWindowTitle(QStringLiteral("Relatório Entradas"));
    resize(900, 540);

    edtCodigoEntrada = CampoTexto(this, "edtCodigoEntrada");

    DefinirLeitura(edtCodigoEntrada, TLeitura::Codigo, QStringLiteral("Código da Entrada inválido!"));
    edtCodigoEntrada->setMaximumWidth(90);
    edtDataEntrada = CampoData(this, "edtDataEntrada");
    edtDataEntrada->setText(TRelogio::Hoje().toString(QStringLiteral("dd/MM/yy")));
    edtNotaFiscal = CampoTexto(this, "edtNotaFiscal");
    DefinirLeitura(edtNotaFiscal, TLeitura::Texto);
    edtNotaFiscal->setMaximumWidth(110);
    edtDataNotaFiscal = CampoData(this, "edtDataNotaFiscal");
    cbbStatus = new QComboBox(this);
    cbbStatus->setObjectName(QStringLiteral("cbbStatus"));
    cbbStatus->setMinimumWidth(120);
    cbbTipo = new QComboBox(this);
    cbbTipo->setObjectName(QStringLiteral("cbbTipo"));
    cbbTipo->setMinimumWidth(160);
    edtCodigoFornecedor = CampoTexto(this, "edtCodigoFornecedor");
    DefinirLeitura(edtCodigoFornecedor, TLeitura::Codigo);
    edtCodigoFornecedor->setMaximumWidth(90);
    btnPesquisarFornecedor = BotaoPesquisa(this, "btnPesquisarFornecedor");
    edtFornecedor = CampoTexto(this, "edtFornecedor", true);
    edtCodigoProduto = CampoTexto(this, "edtCodigoProduto");
    DefinirLeitura(edtCodigoProduto, TLeitura::Codigo);
    edtCodigoProduto->setMaximumWidth(130);
    btnPesquisarProduto = BotaoPesquisa(this, "btnPesquisarProduto");
    edtProduto = CampoTexto(this, "edtProduto", true);

    cdsEntradas = new TClientDataSet(this);
    cdsEntradas->setObjectName(QStringLiteral("cdsEntradas"));
    cdsStatus = new TClientDataSet(this);
    cdsStatus->setObjectName(QStringLiteral("cdsStatus"));
    cdsStatus->SetIndexFieldNames(kNmEntradaStatus);
    cdsTipos = new TClientDataSet(this);
    cdsTipos->setObjectName(QStringLiteral("cdsTipos"));
    cdsTipos->SetIndexFieldNames(kNmEntradaTipo);

    auto* grupo = new QGroupBox(QStringLiteral("Entradas"), this);
    dbgEntradas = new TGradeRelatorio(cdsEntradas, grupo);
    dbgEntradas->setObjectName(QStringLiteral("dbgEntradas"));
    dbgEntradas->Modelo()->SetFuncaoPapel([this](int l, int c, int papel) { return PapelCelula(l, c, papel); });
    lblTotalRegistros = new QLabel(grupo);
    lblTotalRegistros->setObjectName(QStringLiteral("lblTotalRegistros"));
    auto* lg = new QVBoxLayout(grupo);
    lg->addWidget(dbgEntradas, 1);
    lg->addWidget(lblTotalRegistros, 0, Qt::AlignRight);

    auto* filtros = new QGridLayout;
    auto rotulo = [this](const char* texto) { return new QLabel(QString::fromUtf8(texto), this); };
    auto comBotao = [](QLineEdit* e, QPushButton* b) {
        auto* l = new QHBoxLayout;
        l->addWidget(e);
        l->addWidget(b);
        return l;
    };
    filtros->addWidget(rotulo("Cód. Entrada"), 0, 0);
    filtros->addWidget(edtCodigoEntrada, 1, 0);
    filtros->addWidget(rotulo("Dt. Entrada"), 0, 1);
    filtros->addWidget(edtDataEntrada, 1, 1);
    filtros->addWidget(rotulo("Nota Fiscal"), 0, 2);
    filtros->addWidget(edtNotaFiscal, 1, 2);
    filtros->addWidget(rotulo("Dt. Nota Fiscal"), 0, 3);
    filtros->addWidget(edtDataNotaFiscal, 1, 3);
    filtros->addWidget(rotulo("Status"), 0, 4);
    filtros->addWidget(cbbStatus, 1, 4);
    filtros->addWidget(rotulo("Tipo"), 0, 5);
    filtros->addWidget(cbbTipo, 1, 5);
    filtros->addWidget(rotulo("Cód. Forn."), 2, 0);
    filtros->addLayout(comBotao(edtCodigoFornecedor, btnPesquisarFornecedor), 3, 0);
    filtros->addWidget(rotulo("Fornecedor"), 2, 1);
    filtros->addWidget(edtFornecedor, 3, 1, 1, 5);
    filtros->addWidget(rotulo("Cód. Prod."), 4, 0);
    filtros->addLayout(comBotao(edtCodigoProduto, btnPesquisarProduto), 5, 0);
    filtros->addWidget(rotulo("Produto"), 4, 1);
    filtros->addWidget(edtProduto, 5, 1, 1, 5);
    filtros->setColumnStretch(6, 1);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(filtros);
    principal->addWidget(grupo, 1);

    CarregarStatus();
    CarregarTipos();
    AtualizarTotal();

    // Any change of a filter empties the grid until the next search.
    for (QLineEdit* e : {edtCodigoEntrada, edtDataEntrada, edtNotaFiscal, edtDataNotaFiscal})
        connect(e, &QLineEdit::textChanged, this, [this] { FiltroAlterado(); });
    for (QComboBox* c : {cbbStatus, cbbTipo})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { FiltroAlterado(); });
    connect(edtCodigoFornecedor, &QLineEdit::textChanged, this, [this] { CodigoAlterado(edtFornecedor); });
    connect(edtCodigoProduto, &QLineEdit::textChanged, this, [this] { CodigoAlterado(edtProduto); });
    AoSairDoCampo(edtCodigoFornecedor, [this] {
        if (!edtCodigoFornecedor->text().trimmed().isEmpty())
            CarregarFornecedor(edtCodigoFornecedor->text());
    });
    AoSairDoCampo(edtCodigoProduto, [this] {
        if (!edtCodigoProduto->text().trimmed().isEmpty())
            CarregarProduto(edtCodigoProduto->text());
    });
    connect(btnPesquisarFornecedor, &QPushButton::clicked, this, [this] { Protegido([this] { PesquisarFornecedor(); }); });
    connect(btnPesquisarProduto, &QPushButton::clicked, this, [this] { Protegido([this] { PesquisarProduto(); }); });
    connect(dbgEntradas, &TGradeRelatorio::TituloClicado, this, [this](const QString& campo) {
        Protegido([this, campo] {
            if (cdsEntradas->Active())
                OrdenarPorColuna(*cdsEntradas, campo);
        });
    });
    // The row double-clicked is the receipt opened.
    AoDuploClique(dbgEntradas, [this] {
        CursorDaGrade(dbgEntradas, *cdsEntradas);
        AbrirEntrada();
    });

    DefinirAtalhos({aPesquisar});
}

TfrmRelatorioEntradas::~TfrmRelatorioEntradas() = default;

void TfrmRelatorioEntradas::LimparVariaveis()
{
    TfrmPadrao::LimparVariaveis();
    vgFornecedor.reset();
    vgProduto.reset();
}

// ---- Filters --------------------------------------------------------------------

void TfrmRelatorioEntradas::CarregarStatus()
{
    cdsStatus->Close();
    cdsStatus->CarregarPacote(TEntradaStatus::ListarStatus());
    CarregarListaComTodos(cbbStatus, *cdsStatus, kNmEntradaStatus);
}

void TfrmRelatorioEntradas::CarregarTipos()
{
    cdsTipos->Close();
    cdsTipos->CarregarPacote(TEntradaTipo::ListarTipos());
    CarregarListaComTodos(cbbTipo, *cdsTipos, kNmEntradaTipo);
}

void TfrmRelatorioEntradas::CodigoAlterado(QLineEdit* pNome)
{
    LimparVariaveis();
    pNome->clear();
    FiltroAlterado();
}

void TfrmRelatorioEntradas::CarregarFornecedor(const QString& pCodigo)
{
    // Refused, the code stays in its field, selected for the next read.
    TCampoACorrigir corrigir(edtCodigoFornecedor);
    bool ok = false;
    const int codigo = pCodigo.trimmed().toInt(&ok);
    if (!ok) {
        edtCodigoFornecedor->clear();
        GerarErro(QStringLiteral("Código inválido!"));
    }
    vgFornecedor.reset();
    vgFornecedor = TFornecedor::PegarFornecedor(codigo);
    {
        // Writing the code must not forget the supplier just loaded.
        const QSignalBlocker bloqueio(edtCodigoFornecedor);
        edtCodigoFornecedor->setText(QString::number(vgFornecedor->Codigo()));
    }
    edtFornecedor->setText(vgFornecedor->Nome().toUpper());
    FiltroAlterado();
}

void TfrmRelatorioEntradas::CarregarProduto(const QString& pCodigo)
{
    // Refused, the code stays in its field, selected for the next read.
    TCampoACorrigir corrigir(edtCodigoProduto);
    vgProduto.reset();
    vgProduto = TProduto::PegarProduto(pCodigo);
    {
        // A barcode typed in the field gives way to the product's code.
        const QSignalBlocker bloqueio(edtCodigoProduto);
        edtCodigoProduto->setText(QString::number(vgProduto->Codigo()));
    }
    edtProduto->setText(vgProduto->Nome().toUpper());
    FiltroAlterado();
}

void TfrmRelatorioEntradas::PesquisarFornecedor()
{
    TfrmFornecedorPesquisar dlg(this);
    if (dlg.exec() == QDialog::Accepted)
        CarregarFornecedor(dlg.ValorSelecionado(QStringLiteral("cdFornecedor")));
}

void TfrmRelatorioEntradas::PesquisarProduto()
{
    TfrmProdutoPesquisar dlg(this);
    if (dlg.exec() == QDialog::Accepted)
        CarregarProduto(dlg.ValorSelecionado(QStringLiteral("cdProduto")));
}

void TfrmRelatorioEntradas::FiltroAlterado()
{
    if (!cdsEntradas->Active())
        return;
    cdsEntradas->Close();
    AtualizarTotal();
}

// ---- Search ---------------------------------------------------------------------

void TfrmRelatorioEntradas::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    const QString dataEntrada = TextoData(edtDataEntrada);
    const QString dataNotaFiscal = TextoData(edtDataNotaFiscal);
    const QString status = CodigoSelecionado(cbbStatus, *cdsStatus, kNmEntradaStatus, QStringLiteral("cdEntradaStatus"));
    const QString tipo = CodigoSelecionado(cbbTipo, *cdsTipos, kNmEntradaTipo, QStringLiteral("cdEntradaTipo"));
    if (!edtCodigoFornecedor->text().trimmed().isEmpty() && edtFornecedor->text().isEmpty())
        CarregarFornecedor(edtCodigoFornecedor->text());
    if (!edtCodigoProduto->text().trimmed().isEmpty() && edtProduto->text().isEmpty())
        CarregarProduto(edtCodigoProduto->text());

    const TDataPacket achadas = TEntrada::Pesquisar(
        edtCodigoEntrada->text().trimmed(), dataEntrada, edtNotaFiscal->text().trimmed(), dataNotaFiscal,
        edtCodigoFornecedor->text().trimmed(), QString(), tipo, status, QString(), edtCodigoProduto->text().trimmed());
    cdsEntradas->Close();
    cdsEntradas->CarregarPacote(PacoteDaGrade(achadas, kColunas));
    dbgEntradas->DefinirColunas(kColunas);
    GradeDoCursor(dbgEntradas, *cdsEntradas);
    AtualizarTotal();
}

void TfrmRelatorioEntradas::AtualizarTotal()
{
    lblTotalRegistros->setText(QStringLiteral("Total Registros: %1")
                                   .arg(cdsEntradas->Active() ? cdsEntradas->RecordCount() : 0));
}

QVariant TfrmRelatorioEntradas::PapelCelula(int pLinha, int, int pPapel) const
{
    if (pPapel != Qt::FontRole)
        return QVariant();
    QFont fonte = dbgEntradas->font();
    fonte.setBold(dbgEntradas->LinhaSelecionada(pLinha, false));
    return fonte;
}

// ---- Opening a receipt ------------------------------------------------------------

void TfrmRelatorioEntradas::AbrirEntrada()
{
    TfrmPrincipal* principal = TfrmPrincipal::Instancia();
    if (!principal)
        GerarErro(QStringLiteral("Cadastro de Entrada indisponível."));
    const QString menu = QStringLiteral("mnuEntradaCadastrar");
    // The check-in form is the main menu's single instance: opened here only
    // when it is not open yet, and closed on a failure only when it was.
    const bool jaAberto = principal->JanelaDoMenu(menu) != nullptr;
    QPointer<TfrmEntradaCadastrar> cadastro;
    try {
        cadastro = qobject_cast<TfrmEntradaCadastrar*>(principal->AbrirMenu(menu));
        if (!cadastro)
            throw EErro(QStringLiteral("Cadastro de Entrada indisponível."));
        const QString codigo = cdsEntradas->Active() && !cdsEntradas->IsEmpty()
                                   ? cdsEntradas->FieldByName(QStringLiteral("cdEntrada")).toString()
                                   : QString();
        cadastro->AbrirEntrada(codigo);
    } catch (const std::exception& e) {
        if (cadastro && !jaAberto)
            cadastro->close();
        GerarErro(MensagemDe(e));
    }
}
