#include "reports/uFrmPadraoRelatorioEstoque.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFuncoesGrade.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "domain/inventory/uTProduto.h"
#include "reports/uFrmQprEstoque.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <memory>

namespace {
const QString kQtSaldo = QStringLiteral("qtSaldo");
const QString kQtLote = QStringLiteral("qtLote");
const QString kQtReservada = QStringLiteral("qtReservada");
const QString kVencimento = QStringLiteral("dtVencimento");
const QString kFormatoQtd = QStringLiteral("###,###,###,###0");
const QString kFormatoData = QStringLiteral("dd/MM/yy");

constexpr quint32 kCorSaldo = 0x35FF35;
constexpr quint32 kCorReservado = 0xC0C0C0;
constexpr quint32 kCorVencido = 0x7A81FE;
constexpr quint32 kCorPreVencido = 0xA8FFFF;

QLabel* Legenda(QWidget* pai, quint32 cor)
{
    auto* quadro = new QLabel(pai);
    quadro->setFixedSize(14, 14);
    quadro->setFrameShape(QFrame::Box);
    quadro->setAutoFillBackground(true);
    QPalette p = quadro->palette();
    p.setColor(QPalette::Window, CorBGR(cor));
    quadro->setPalette(p);
    return quadro;
}

double Soma(const TClientDataSet& dados, const QString& campo)
{
    if (!dados.Active())
        return 0;
    const int coluna = dados.FieldIndex(campo);
    if (coluna < 0)
        return 0;
    double total = 0;
    for (int l = 0; l < dados.RecordCount(); ++l)
        total += dados.Valor(l, coluna).toDouble();
    return total;
}
}  // namespace

TfrmPadraoRelatorioEstoque::TfrmPadraoRelatorioEstoque(const QString& nomeClasse, QWidget* parent)
    : TfrmPadrao(nomeClasse, parent)
{
    resize(820, 480);

    FFiltroProduto = new TFiltroProduto(this);
    edtCodigo = FFiltroProduto->edtCodigo;
    btnPesquisar = FFiltroProduto->btnPesquisar;
    edtProduto = FFiltroProduto->edtProduto;
    edtCodigo->setMaximumWidth(130);
    edtLote = new QLineEdit(this);
    edtLote->setObjectName(QStringLiteral("edtLote"));
    edtLote->setMaximumWidth(150);
    DefinirLeitura(edtLote, TLeitura::Lote);

    auto* filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Produto"), this), 0, 2);
    filtros->addWidget(new QLabel(QStringLiteral("Lote"), this), 0, 3);
    filtros->addWidget(edtCodigo, 1, 0);
    filtros->addWidget(btnPesquisar, 1, 1);
    filtros->addWidget(edtProduto, 1, 2);
    filtros->addWidget(edtLote, 1, 3);
    filtros->setColumnStretch(2, 1);

    cdsEstoque = new TClientDataSet(this);
    cdsEstoque->setObjectName(QStringLiteral("cdsEstoque"));
    auto* grupo = new QGroupBox(QStringLiteral("Estoque"), this);
    dbgEstoque = new TGradeRelatorio(cdsEstoque, grupo);
    dbgEstoque->setObjectName(QStringLiteral("dbgEstoque"));
    dbgEstoque->Modelo()->SetFuncaoPapel([this](int l, int c, int papel) { return PapelCelula(l, c, papel); });
    auto* lg = new QVBoxLayout(grupo);
    lg->addWidget(dbgEstoque);

    lblEstoqueTotal = new QLabel(this);
    lblEstoqueTotal->setObjectName(QStringLiteral("lblEstoqueTotal"));
    lblEstoqueReservado = new QLabel(this);
    lblEstoqueReservado->setObjectName(QStringLiteral("lblEstoqueReservado"));
    lblSaldoTotal = new QLabel(this);
    lblSaldoTotal->setObjectName(QStringLiteral("lblSaldoTotal"));
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(Legenda(this, kCorPreVencido));
    rodape->addWidget(new QLabel(QStringLiteral("Produto Pré-Vencido"), this));
    rodape->addSpacing(12);
    rodape->addWidget(Legenda(this, kCorVencido));
    rodape->addWidget(new QLabel(QStringLiteral("Produto Vencido"), this));
    rodape->addStretch();
    rodape->addWidget(lblEstoqueTotal);
    rodape->addSpacing(16);
    rodape->addWidget(lblEstoqueReservado);
    rodape->addSpacing(16);
    rodape->addWidget(lblSaldoTotal);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(filtros);
    principal->addWidget(grupo, 1);
    principal->addLayout(rodape);

    connect(dbgEstoque, &TGradeRelatorio::TituloClicado, this, [this](const QString& campo) {
        Protegido([this, campo] {
            if (cdsEstoque->Active())
                OrdenarPorColuna(*cdsEstoque, campo);
        });
    });

    AtualizarTotais();
    // The grid keeps the last search until the next one (a changed filter
    // applies to that search); print and export are offered from the start
    // and do nothing while the grid is empty.
    DefinirAtalhos({aPesquisar, aImprimir, aExportar});
}

TfrmPadraoRelatorioEstoque::~TfrmPadraoRelatorioEstoque() = default;

QList<TColunaGrade> TfrmPadraoRelatorioEstoque::ColunasGrade() const
{
    return {
        {QStringLiteral("cdProduto"), QStringLiteral("Código"), 64, false, {}},
        {QStringLiteral("nmProduto"), QStringLiteral("Produto"), 220, false, {}},
        {QStringLiteral("nmLote"), QStringLiteral("Lote"), 110, false, {}},
        {kVencimento, QStringLiteral("Vencimento"), 75, false, kFormatoData},
        {kQtLote, QStringLiteral("Qtd. Lote"), 70, false, kFormatoQtd},
        {kQtReservada, QStringLiteral("Qtd. Reserv."), 70, false, {}},
        {kQtSaldo, QStringLiteral("Qtd. Saldo"), 70, false, kFormatoQtd},
    };
}

void TfrmPadraoRelatorioEstoque::CalcularCampos(TDataPacket& dados) const
{
    dados.Campos() << Campo(kQtSaldo, TFieldType::ftInteger);
    const int lote = dados.IndiceCampo(kQtLote);
    const int reservada = dados.IndiceCampo(kQtReservada);
    for (auto& linha : dados.Linhas())
        linha << QVariant(linha[lote].toLongLong() - linha[reservada].toLongLong());
}

void TfrmPadraoRelatorioEstoque::AbrirEstoque(const TDataPacket& dados)
{
    TDataPacket linhas = dados;
    CalcularCampos(linhas);
    const QList<TColunaGrade> colunas = ColunasGrade();
    cdsEstoque->CarregarPacote(PacoteDaGrade(linhas, colunas));
    dbgEstoque->DefinirColunas(colunas);
}

void TfrmPadraoRelatorioEstoque::CarregarProduto(const QString& texto)
{
    FFiltroProduto->CarregarProduto(texto);
}

void TfrmPadraoRelatorioEstoque::Pesquisar()
{
    TfrmPadrao::Pesquisar();
    // Totals and the wait window are set right also when the search fails.
    const auto totais = qScopeGuard([this] { AtualizarTotais(); });
    // The product typed is read before the wait window, which would give the
    // cursor back where it was over a refused code.
    FFiltroProduto->CarregarDigitado();
    MostrarAguarde();
    const auto fim = qScopeGuard([this] { FecharAguarde(); });
    vgCodigoProduto = FFiltroProduto->CodigoProduto();
    vgLote = edtLote->text();
    CarregarEstoque();
}

void TfrmPadraoRelatorioEstoque::AtualizarTotais()
{
    lblEstoqueTotal->setText(QStringLiteral("Estoque Total: ") + FormatarTotal(Soma(*cdsEstoque, kQtLote)));
    lblEstoqueReservado->setText(QStringLiteral("Estoque Reservado: ") +
                                 FormatarTotal(Soma(*cdsEstoque, kQtReservada)));
    lblSaldoTotal->setText(QStringLiteral("Saldo Total: ") + FormatarTotal(Soma(*cdsEstoque, kQtSaldo)));
}

void TfrmPadraoRelatorioEstoque::Imprimir()
{
    TfrmPadrao::Imprimir();
    if (!cdsEstoque->Active() || cdsEstoque->IsEmpty())
        return;
    const std::unique_ptr<TFrmQprEstoque> impressao(new TFrmQprEstoque(this));
    impressao->CarregarDados(LinhasVisiveis(*cdsEstoque));
    impressao->Button1Click();
}

void TfrmPadraoRelatorioEstoque::Exportar()
{
    TfrmPadrao::Exportar();
    if (!cdsEstoque->Active() || cdsEstoque->IsEmpty())
        return;
    ExportarExcel(*cdsEstoque);
}

void TfrmPadraoRelatorioEstoque::LimparVariaveis()
{
    TfrmPadrao::LimparVariaveis();
    FFiltroProduto->Esquecer();
}

QColor TfrmPadraoRelatorioEstoque::CorCelula(const QString& campo, const QDate& vencimento, const QDateTime& agora)
{
    if (campo.compare(kQtSaldo, Qt::CaseInsensitive) == 0)
        return CorBGR(kCorSaldo);
    if (campo.compare(kQtReservada, Qt::CaseInsensitive) == 0)
        return CorBGR(kCorReservado);
    // A lot without an expiry date never expires.
    if (!vencimento.isValid())
        return Qt::white;
    const QDateTime expira(vencimento, QTime(0, 0));
    if (expira <= agora)
        return CorBGR(kCorVencido);
    if (expira <= agora.addMonths(6))
        return CorBGR(kCorPreVencido);
    return Qt::white;
}

QVariant TfrmPadraoRelatorioEstoque::PapelCelula(int linha, int campo, int papel) const
{
    switch (papel) {
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::TextAlignmentRole:
        // The waiting time reads as a quantity: right-aligned.
        if (cdsEstoque->Fields()[campo].Name.compare(QStringLiteral("TimePatio"), Qt::CaseInsensitive) == 0)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    case Qt::FontRole: {
        QFont fonte = font();
        fonte.setBold(dbgEstoque->LinhaSelecionada(linha, true));
        return fonte;
    }
    case Qt::BackgroundRole: {
        const int vencimento = cdsEstoque->FieldIndex(kVencimento);
        const QDate data = vencimento < 0 ? QDate() : cdsEstoque->Valor(linha, vencimento).toDate();
        return CorCelula(cdsEstoque->Fields()[campo].Name, data, TRelogio::Agora());
    }
    default:
        return QVariant();
    }
}
