#include "app/uFrmEntradaCadastrarSegregado.h"

#include "domain/inventory/uTSegregadoMotivo.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"

#include <QApplication>

TfrmEntradaCadastrarSegregado::TDescricao TfrmEntradaCadastrarSegregado::Descricao()
{
    TDescricao d;
    d.Classe = QStringLiteral("TfrmEntradaCadastrarSegregado");
    d.Titulo = QStringLiteral("Cadastrar Entrada - Segregado");
    d.CampoMotivo = QStringLiteral("cdSegregadoMotivo");
    d.CampoNomeMotivo = QStringLiteral("nmSegregadoMotivo");
    d.CampoQuantidade = QStringLiteral("qtSegregada");
    d.TituloQuantidade = QStringLiteral("Qtd. Seg.");
    d.NomeLista = QStringLiteral("cdsSegregados");
    d.NomeGrade = QStringLiteral("dbgSegregados");
    d.MensagemSemMotivo = QStringLiteral("Motivo inválido!\rEdite os Motivos de Segregação antes de continuar.");
    d.CodigoFuncao = kCodigoFuncao;
    return d;
}

TfrmEntradaCadastrarSegregado::TfrmEntradaCadastrarSegregado(TEntrada* pEntrada, TProduto* pProduto, QWidget* parent)
    : TfrmEntradaCadastrarMotivo(Descricao(), pEntrada, pProduto, parent)
{
}

TfrmEntradaCadastrarSegregado::~TfrmEntradaCadastrarSegregado() = default;

void TfrmEntradaCadastrarSegregado::Executar(TEntrada& pEntrada, TProduto& pProduto, QWidget* parent)
{
    std::unique_ptr<TfrmEntradaCadastrarSegregado> dialogo(TfrmPadrao::Criar<TfrmEntradaCadastrarSegregado>(
        &pEntrada, &pProduto, parent ? parent : QApplication::activeWindow()));
    dialogo->exec();
}

TDataPacket TfrmEntradaCadastrarSegregado::ListarMotivos() const
{
    return TSegregadoMotivo::Pesquisar(QString(), QString());
}

TDataPacket TfrmEntradaCadastrarSegregado::ListarRegistrados() const
{
    return vgEntrada->ListarSegregados(vgProduto->Codigo(), 0);
}

void TfrmEntradaCadastrarSegregado::Registrar(int pCodigoLote, int pCodigoMotivo, int pQuantidade)
{
    vgEntrada->ConferirSegregado(vgProduto->Codigo(), pCodigoLote, CodigoUsuario(), pCodigoMotivo, pQuantidade,
                                 taSubstituir);
}

void TfrmEntradaCadastrarSegregado::Remover(int pCodigoLote, int pCodigoMotivo)
{
    // Every user's units of that lot and reason.
    vgEntrada->ExcluirSegregado(vgProduto->Codigo(), pCodigoLote, 0, pCodigoMotivo);
}
