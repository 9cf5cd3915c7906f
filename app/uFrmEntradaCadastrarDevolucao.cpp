#include "app/uFrmEntradaCadastrarDevolucao.h"

#include "domain/inventory/uTDevolucaoMotivo.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"

#include <QApplication>

TfrmEntradaCadastrarDevolucao::TDescricao TfrmEntradaCadastrarDevolucao::Descricao()
{
    TDescricao d;
    d.Classe = QStringLiteral("TfrmEntradaCadastrarDevolucao");
    d.Titulo = QStringLiteral("Cadastrar Entrada - Devolução");
    d.CampoMotivo = QStringLiteral("cdDevolucaoMotivo");
    d.CampoNomeMotivo = QStringLiteral("nmDevolucaoMotivo");
    d.CampoQuantidade = QStringLiteral("qtDevolvida");
    d.TituloQuantidade = QStringLiteral("Qtd. Lote");
    d.NomeLista = QStringLiteral("cdsDevolvidos");
    d.NomeGrade = QStringLiteral("dbgDevolvidos");
    d.MensagemSemMotivo = QStringLiteral("Motivo inválido!\rEdite os Motivos de Devolução antes de continuar.");
    d.CodigoFuncao = kCodigoFuncao;
    return d;
}

TfrmEntradaCadastrarDevolucao::TfrmEntradaCadastrarDevolucao(TEntrada* pEntrada, TProduto* pProduto, QWidget* parent)
    : TfrmEntradaCadastrarMotivo(Descricao(), pEntrada, pProduto, parent)
{
}

TfrmEntradaCadastrarDevolucao::~TfrmEntradaCadastrarDevolucao() = default;

void TfrmEntradaCadastrarDevolucao::Executar(TEntrada& pEntrada, TProduto& pProduto, QWidget* parent)
{
    std::unique_ptr<TfrmEntradaCadastrarDevolucao> dialogo(TfrmPadrao::Criar<TfrmEntradaCadastrarDevolucao>(
        &pEntrada, &pProduto, parent ? parent : QApplication::activeWindow()));
    dialogo->exec();
}

TDataPacket TfrmEntradaCadastrarDevolucao::ListarMotivos() const
{
    return TDevolucaoMotivo::Pesquisar(QString(), QString());
}

TDataPacket TfrmEntradaCadastrarDevolucao::ListarRegistrados() const
{
    return vgEntrada->ListarDevolvidos(vgProduto->Codigo(), 0);
}

void TfrmEntradaCadastrarDevolucao::Registrar(int pCodigoLote, int pCodigoMotivo, int pQuantidade)
{
    vgEntrada->ConferirDevolucao(vgProduto->Codigo(), pCodigoLote, CodigoUsuario(), pCodigoMotivo, pQuantidade,
                                 taSubstituir);
}

void TfrmEntradaCadastrarDevolucao::Remover(int pCodigoLote, int pCodigoMotivo)
{
    // Every user's units of that lot and reason.
    vgEntrada->ExcluirDevolucao(vgProduto->Codigo(), pCodigoLote, 0, pCodigoMotivo);
}
