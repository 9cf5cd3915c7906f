#include "reports/uFrmRelatorioAcompanhamentoConferenciaEntradaFornecedor.h"

#include "app/uCamposEdicao.h"

#include "core/uClientDataSet.h"
#include "domain/receipt/uTEntrada.h"
#include "reports/uCursorGrade.h"
#include "reports/uFrmRelatorioAcompanhamentoConferenciaEntradaPedido.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace {
const QString kQuantidade = QStringLiteral("###,###,###,###0");
// The status of a closed receipt.
constexpr int kStatusFechada = 2;

const QList<TColunaGrade> kColunas{
    {QStringLiteral("cdEntrada"), QStringLiteral("Código"), 60, false, {}},
    {QStringLiteral("dtEntrada"), QStringLiteral("Data"), 70, false, QStringLiteral("dd/MM/yy")},
    {QStringLiteral("nrNotaFiscal"), QStringLiteral("Nota Fiscal"), 90, false, {}},
    {QStringLiteral("nmEntradaTipo"), QStringLiteral("Tipo"), 150, false, {}},
    {QStringLiteral("nmEntradaStatus"), QStringLiteral("Status"), 90, false, {}},
    {QStringLiteral("qtItens"), QStringLiteral("Itens"), 60, true, kQuantidade},
    {QStringLiteral("qtItensConferidos"), QStringLiteral("Itens Conf."), 70, true, kQuantidade},
    {QStringLiteral("qtUnidadesConferidas"), QStringLiteral("Unid. Conf."), 80, true, kQuantidade},
    {QStringLiteral("prcConferencia"), QStringLiteral("%"), 70, true, QStringLiteral("#,##0.00")},
};

QLineEdit* CampoLeitura(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    DefinirLeitura(e, TLeitura::Exibicao);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}
}  // namespace

TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor::TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor(
    QWidget* parent)
    : TfrmPadraoAcompanhamentoConferencia(QStringLiteral("TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor"),
                                          QStringLiteral("dbgEntradas"), QStringLiteral("cdsEntradas"),
                                          {{CorAmarela(), QStringLiteral("Pendente")},
                                           {CorVerde(), QStringLiteral("Finalizado")}},
                                          parent)
{
    setWindowTitle(QStringLiteral("Relatório de Acompanhamento da Conferência de Entrada por Fornecedor"));
    dbgEntradas = Grade();
    cdsEntradas = Dados();

    edtCodigo = CampoLeitura(this, "edtCodigo");
    edtCodigo->setMaximumWidth(90);
    edtFornecedor = CampoLeitura(this, "edtFornecedor");
    QGridLayout* c = Cabecalho();
    c->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    c->addWidget(edtCodigo, 1, 0);
    c->addWidget(new QLabel(QStringLiteral("Fornecedor"), this), 0, 1);
    c->addWidget(edtFornecedor, 1, 1);
    c->setColumnStretch(1, 1);

    DefinirAtalhos({aPesquisar});
}

TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor::~TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor() =
    default;

void TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor::Pesquisar()
{
    TfrmPadraoAcompanhamentoConferencia::Pesquisar();
    Recarregar(TEntrada::AcompanharConferenciaFornecedor(edtCodigo->text().trimmed().toInt()), kColunas, false,
               QStringLiteral("cdEntrada"));
}

TfrmRelatorioAcompanhamentoConferenciaEntradaPedido* TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor::AbrirPedido()
{
    if (!cdsEntradas->Active() || cdsEntradas->IsEmpty())
        return nullptr;
    // The row the grid shows as current.
    CursorDaGrade(Grade(), *cdsEntradas);
    // Freed again when its search fails; the frame owns it once shown.
    std::unique_ptr<TfrmRelatorioAcompanhamentoConferenciaEntradaPedido> janela(
        TfrmPadrao::Criar<TfrmRelatorioAcompanhamentoConferenciaEntradaPedido>());
    janela->edtCodigo->setText(cdsEntradas->AsString(QStringLiteral("cdEntrada")));
    janela->Pesquisar();
    MostrarJanela(janela.get());
    return janela.release();
}

QColor TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor::CorDaLinha(int pLinha) const
{
    if (Inteiro(pLinha, QStringLiteral("qtUnidadesConferidas")) == 0)
        return QColor(Qt::white);
    if (Inteiro(pLinha, QStringLiteral("cdEntradaStatus")) == kStatusFechada)
        return CorVerde();
    return CorAmarela();
}
