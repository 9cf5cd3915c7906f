#include "reports/uFrmRelatorioAcompanhamentoConferenciaEntradaPedido.h"

#include "app/uCamposEdicao.h"

#include "domain/inventory/uTFornecedor.h"
#include "domain/receipt/uTEntrada.h"
#include "domain/receipt/uTEntradaStatus.h"
#include "domain/receipt/uTEntradaTipo.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
const QList<TColunaGrade> kColunas{
    {QStringLiteral("cdProduto"), QStringLiteral("Código"), 90, false, {}},
    {QStringLiteral("nmProduto"), QStringLiteral("Produto"), 420, false, {}},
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

TfrmRelatorioAcompanhamentoConferenciaEntradaPedido::TfrmRelatorioAcompanhamentoConferenciaEntradaPedido(QWidget* parent)
    : TfrmPadraoAcompanhamentoConferencia(QStringLiteral("TfrmRelatorioAcompanhamentoConferenciaEntradaPedido"),
                                          QStringLiteral("dbgProdutos"), QStringLiteral("cdsProdutos"),
                                          {{CorAmarela(), QStringLiteral("Pendente")},
                                           {CorVerde(), QStringLiteral("Finalizado")}},
                                          parent)
{
    setWindowTitle(QStringLiteral("Relatório de Acompanhamento da Conferência de Entrada por Pedido"));
    dbgProdutos = Grade();
    cdsProdutos = Dados();

    edtCodigo = CampoLeitura(this, "edtCodigo");
    edtFornecedor = CampoLeitura(this, "edtFornecedor");
    edtData = CampoLeitura(this, "edtData");
    edtNotaFiscal = CampoLeitura(this, "edtNotaFiscal");
    edtTipo = CampoLeitura(this, "edtTipo");
    edtStatus = CampoLeitura(this, "edtStatus");
    QGridLayout* c = Cabecalho();
    const QList<QPair<const char*, QLineEdit*>> campos{{"Código", edtCodigo},     {"Fornecedor", edtFornecedor},
                                                      {"Data", edtData},         {"Nota Fiscal", edtNotaFiscal},
                                                      {"Tipo", edtTipo},         {"Status", edtStatus}};
    for (int i = 0; i < campos.size(); ++i) {
        c->addWidget(new QLabel(QString::fromUtf8(campos[i].first), this), (i / 2) * 2, i % 2);
        c->addWidget(campos[i].second, (i / 2) * 2 + 1, i % 2);
    }
    c->setColumnStretch(1, 1);

    DefinirAtalhos({aPesquisar});
}

TfrmRelatorioAcompanhamentoConferenciaEntradaPedido::~TfrmRelatorioAcompanhamentoConferenciaEntradaPedido() = default;

void TfrmRelatorioAcompanhamentoConferenciaEntradaPedido::Pesquisar()
{
    TfrmPadraoAcompanhamentoConferencia::Pesquisar();
    // A receipt that cannot be loaded leaves the products shown as they were,
    // and its code selected for the next read.
    TCampoACorrigir corrigir(edtCodigo);
    const std::unique_ptr<TEntrada> entrada = TEntrada::PegarEntrada(edtCodigo->text());
    corrigir = nullptr;
    edtData->setText(entrada->Data().toString(QStringLiteral("dd/MM/yy")));
    edtNotaFiscal->setText(entrada->NotaFiscal());
    edtTipo->setText(entrada->Tipo() ? entrada->Tipo()->Nome() : QString());
    edtStatus->setText(entrada->Status() ? entrada->Status()->Nome() : QString());
    edtFornecedor->setText(entrada->Fornecedor() ? entrada->Fornecedor()->Nome() : QString());

    Recarregar(TEntrada::AcompanharConferenciaPedido(entrada->Codigo()), kColunas, true);
}

QColor TfrmRelatorioAcompanhamentoConferenciaEntradaPedido::CorDaLinha(int pLinha) const
{
    const qlonglong conferidas = Inteiro(pLinha, QStringLiteral("qtUnidadesConferidas"));
    if (conferidas == 0)
        return QColor(Qt::white);
    if (Inteiro(pLinha, QStringLiteral("qtUnidades")) == conferidas)
        return CorVerde();
    return CorAmarela();
}
