#include "reports/uFrmRelatorioAcompanhamentoConferenciaEntrada.h"

#include "app/uDespacho.h"
#include "core/uClientDataSet.h"
#include "domain/receipt/uTEntrada.h"
#include "reports/uCursorGrade.h"
#include "reports/uFrmRelatorioAcompanhamentoConferenciaEntradaFornecedor.h"

#include <QLineEdit>
#include <memory>

namespace {
const QString kQuantidade = QStringLiteral("###,###,###,###0");

const QList<TColunaGrade> kColunas{
    {QStringLiteral("cdFornecedor"), QStringLiteral("Código"), 60, false, {}},
    {QStringLiteral("nmFornecedor"), QStringLiteral("Fornecedor"), 260, false, {}},
    {QStringLiteral("qtEntradas"), QStringLiteral("Entradas"), 65, true, kQuantidade},
    {QStringLiteral("qtEntradasConferidas"), QStringLiteral("Ent. Conf."), 70, true, kQuantidade},
    {QStringLiteral("qtItens"), QStringLiteral("Itens"), 60, true, kQuantidade},
    {QStringLiteral("qtItensConferidos"), QStringLiteral("Itens Conf."), 70, true, kQuantidade},
    {QStringLiteral("qtUnidadesConferidas"), QStringLiteral("Unid. Conf."), 80, true, kQuantidade},
    {QStringLiteral("prcConferencia"), QStringLiteral("%"), 70, true, QStringLiteral("#,##0.00")},
};
}  // namespace

TfrmRelatorioAcompanhamentoConferenciaEntrada::TfrmRelatorioAcompanhamentoConferenciaEntrada(QWidget* parent)
    : TfrmPadraoAcompanhamentoConferencia(QStringLiteral("TfrmRelatorioAcompanhamentoConferenciaEntrada"),
                                          QStringLiteral("dbgFornecedores"), QStringLiteral("cdsFornecedores"),
                                          {{QColor(Qt::white), QStringLiteral("Pendente")},
                                           {CorAmarela(), QStringLiteral("Parcial")},
                                           {CorVerde(), QStringLiteral("Finalizado")}},
                                          parent)
{
    setWindowTitle(QStringLiteral("Relatório de Acompanhamento da Conferência de Entrada"));
    dbgFornecedores = Grade();
    cdsFornecedores = Dados();
    DefinirAtalhos({aPesquisar});
}

TfrmRelatorioAcompanhamentoConferenciaEntrada::~TfrmRelatorioAcompanhamentoConferenciaEntrada() = default;

void TfrmRelatorioAcompanhamentoConferenciaEntrada::showEvent(QShowEvent* evento)
{
    TfrmPadraoAcompanhamentoConferencia::showEvent(evento);
    Protegido([this] { Pesquisar(); });
}

void TfrmRelatorioAcompanhamentoConferenciaEntrada::Pesquisar()
{
    TfrmPadraoAcompanhamentoConferencia::Pesquisar();
    Recarregar(TEntrada::AcompanharConferencia(), kColunas, false, QStringLiteral("cdFornecedor"));
}

TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor* TfrmRelatorioAcompanhamentoConferenciaEntrada::AbrirFornecedor()
{
    if (!cdsFornecedores->Active() || cdsFornecedores->IsEmpty())
        return nullptr;
    // The row the grid shows as current.
    CursorDaGrade(Grade(), *cdsFornecedores);
    // Freed again when its search fails; the frame owns it once shown.
    std::unique_ptr<TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor> janela(
        TfrmPadrao::Criar<TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor>());
    janela->edtCodigo->setText(cdsFornecedores->AsString(QStringLiteral("cdFornecedor")));
    janela->edtFornecedor->setText(cdsFornecedores->AsString(QStringLiteral("nmFornecedor")));
    janela->Pesquisar();
    MostrarJanela(janela.get());
    return janela.release();
}

QColor TfrmRelatorioAcompanhamentoConferenciaEntrada::CorDaLinha(int pLinha) const
{
    if (Inteiro(pLinha, QStringLiteral("qtUnidadesConferidas")) == 0)
        return QColor(Qt::white);
    if (Inteiro(pLinha, QStringLiteral("qtEntradas")) == Inteiro(pLinha, QStringLiteral("qtEntradasConferidas")))
        return CorVerde();
    return CorAmarela();
}
