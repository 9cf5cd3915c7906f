#include "reports/uFrmRelatorioEstoqueSegregado.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFuncoesGrade.h"
#include "core/uClientDataSet.h"
#include "domain/inventory/uTEstoqueSegregado.h"
#include "domain/inventory/uTFabricante.h"
#include "domain/inventory/uTSegregadoMotivo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
const QString kQtLote = QStringLiteral("qtLote");
const QString kNmFabricante = QStringLiteral("nmFabricante");
const QString kNmMotivo = QStringLiteral("nmSegregadoMotivo");

const QList<TColunaGrade> kColunas{
    {QStringLiteral("cdProduto"), QStringLiteral("Código"), 100, false, {}},
    {QStringLiteral("nmProduto"), QStringLiteral("Produto"), 250, false, {}},
    {QStringLiteral("nmLote"), QStringLiteral("Lote"), 100, false, {}},
    {QStringLiteral("dtVencimento"), QStringLiteral("Vencimento"), 70, false, QStringLiteral("dd/MM/yy")},
    {kQtLote, QStringLiteral("Qtd. Lote"), 70, false, QStringLiteral("###,###,###,###0")},
    {kNmMotivo, QStringLiteral("Motivo"), 220, false, {}},
};
}  // namespace

TfrmRelatorioEstoqueSegregado::TfrmRelatorioEstoqueSegregado(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TfrmRelatorioEstoqueSegregado"), parent)
{
    setWindowTitle(QStringLiteral("Relatório Estoque Segregado"));
    resize(860, 480);

    FFiltroProduto = new TFiltroProduto(this);
    edtCodigo = FFiltroProduto->edtCodigo;
    btnPesquisar = FFiltroProduto->btnPesquisar;
    edtProduto = FFiltroProduto->edtProduto;
    edtCodigo->setMaximumWidth(130);
    edtLote = new QLineEdit(this);
    edtLote->setObjectName(QStringLiteral("edtLote"));
    edtLote->setMaximumWidth(150);
    DefinirLeitura(edtLote, TLeitura::Lote);
    cbbFabricante = new QComboBox(this);
    cbbFabricante->setObjectName(QStringLiteral("cbbFabricante"));
    cbbFabricante->setMinimumWidth(200);
    cbbMotivo = new QComboBox(this);
    cbbMotivo->setObjectName(QStringLiteral("cbbMotivo"));
    cbbMotivo->setMinimumWidth(200);

    auto* filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Produto"), this), 0, 2);
    filtros->addWidget(new QLabel(QStringLiteral("Lote"), this), 0, 3);
    filtros->addWidget(edtCodigo, 1, 0);
    filtros->addWidget(btnPesquisar, 1, 1);
    filtros->addWidget(edtProduto, 1, 2);
    filtros->addWidget(edtLote, 1, 3);
    filtros->addWidget(new QLabel(QStringLiteral("Fabricante"), this), 2, 0, 1, 3);
    filtros->addWidget(new QLabel(QStringLiteral("Motivo"), this), 2, 3);
    filtros->addWidget(cbbFabricante, 3, 0, 1, 3);
    filtros->addWidget(cbbMotivo, 3, 3);
    filtros->setColumnStretch(2, 1);

    cdsEstoque = new TClientDataSet(this);
    cdsEstoque->setObjectName(QStringLiteral("cdsEstoque"));
    cdsFabricantes = new TClientDataSet(this);
    cdsFabricantes->setObjectName(QStringLiteral("cdsFabricantes"));
    cdsFabricantes->SetIndexFieldNames(kNmFabricante);
    cdsMotivos = new TClientDataSet(this);
    cdsMotivos->setObjectName(QStringLiteral("cdsMotivos"));
    cdsMotivos->SetIndexFieldNames(kNmMotivo);

    auto* grupo = new QGroupBox(QStringLiteral("Estoque"), this);
    dbgEstoque = new TGradeRelatorio(cdsEstoque, grupo);
    dbgEstoque->setObjectName(QStringLiteral("dbgEstoque"));
    dbgEstoque->Modelo()->SetFuncaoPapel([this](int l, int c, int papel) { return PapelCelula(l, c, papel); });
    auto* lg = new QVBoxLayout(grupo);
    lg->addWidget(dbgEstoque);

    lblEstoqueTotal = new QLabel(this);
    lblEstoqueTotal->setObjectName(QStringLiteral("lblEstoqueTotal"));
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(lblEstoqueTotal);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(filtros);
    principal->addWidget(grupo, 1);
    principal->addLayout(rodape);

    CarregarFabricantes();
    CarregarMotivos();

    connect(dbgEstoque, &TGradeRelatorio::TituloClicado, this, [this](const QString& campo) {
        Protegido([this, campo] {
            if (cdsEstoque->Active())
                OrdenarPorColuna(*cdsEstoque, campo);
        });
    });

    AtualizarTotais();
    // The grid keeps the last search until the next one; export is offered
    // from the start and does nothing while the grid is empty.
    DefinirAtalhos({aPesquisar, aExportar});
}

TfrmRelatorioEstoqueSegregado::~TfrmRelatorioEstoqueSegregado() = default;

void TfrmRelatorioEstoqueSegregado::CarregarFabricantes()
{
    cdsFabricantes->Close();
    cdsFabricantes->CarregarPacote(TFabricante::Pesquisar(QString()));
    CarregarListaComTodos(cbbFabricante, *cdsFabricantes, kNmFabricante);
}

void TfrmRelatorioEstoqueSegregado::CarregarMotivos()
{
    cdsMotivos->Close();
    cdsMotivos->CarregarPacote(TSegregadoMotivo::Pesquisar(QString(), QString()));
    CarregarListaComTodos(cbbMotivo, *cdsMotivos, kNmMotivo);
}

void TfrmRelatorioEstoqueSegregado::CarregarProduto(const QString& texto)
{
    FFiltroProduto->CarregarProduto(texto);
}

void TfrmRelatorioEstoqueSegregado::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    const auto totais = qScopeGuard([this] { AtualizarTotais(); });
    // Read before the wait window, as the other stock reports do.
    FFiltroProduto->CarregarDigitado();
    MostrarAguarde();
    const auto fim = qScopeGuard([this] { FecharAguarde(); });
    const QString produto = FFiltroProduto->CodigoProduto();
    const QString lote = edtLote->text();
    const QString fabricante =
        CodigoSelecionado(cbbFabricante, *cdsFabricantes, kNmFabricante, QStringLiteral("cdFabricante"));
    const QString motivo = CodigoSelecionado(cbbMotivo, *cdsMotivos, kNmMotivo, QStringLiteral("cdSegregadoMotivo"));
    cdsEstoque->Close();
    cdsEstoque->CarregarPacote(
        PacoteDaGrade(TEstoqueSegregado::ListarEstoque(produto, lote, fabricante, motivo), kColunas));
    dbgEstoque->DefinirColunas(kColunas);
}

void TfrmRelatorioEstoqueSegregado::AtualizarTotais()
{
    double total = 0;
    if (cdsEstoque->Active())
        if (const int coluna = cdsEstoque->FieldIndex(kQtLote); coluna >= 0)
            for (int l = 0; l < cdsEstoque->RecordCount(); ++l)
                total += cdsEstoque->Valor(l, coluna).toDouble();
    lblEstoqueTotal->setText(QStringLiteral("Estoque Total: ") + FormatarTotal(total));
}

void TfrmRelatorioEstoqueSegregado::Exportar()
{
    TfrmPadrao::Exportar();
    if (!cdsEstoque->Active() || cdsEstoque->IsEmpty())
        return;
    ExportarExcel(*cdsEstoque);
}

void TfrmRelatorioEstoqueSegregado::LimparVariaveis()
{
    TfrmPadrao::LimparVariaveis();
    FFiltroProduto->Esquecer();
}

QVariant TfrmRelatorioEstoqueSegregado::PapelCelula(int linha, int, int papel) const
{
    switch (papel) {
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::BackgroundRole:
        return QColor(Qt::white);
    case Qt::FontRole: {
        QFont fonte = font();
        fonte.setBold(dbgEstoque->LinhaSelecionada(linha, true));
        return fonte;
    }
    default:
        return QVariant();
    }
}
