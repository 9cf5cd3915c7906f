#include "domain/inventory/uTEstoqueExpedicao.h"
#include "core/uSqlDialect.h"

#include "core/uDmPrincipal.h"
#include "core/uFuncoes.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmEstoqueExpedicao.h"

// As the waiting area: an addition adds or creates in one statement, a
// withdrawal only changes a row that is there.
void TEstoqueExpedicao::Salvar(int pCodigoLote, int pQtdLote)
{
    TTransacao t(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::UnirOuIniciar);
    if (pQtdLote > 0)
        TdmEstoqueExpedicao::SomarOuInserir(pCodigoLote, pQtdLote);
    else
        TdmEstoqueExpedicao::Atualizar(pCodigoLote, pQtdLote);
    TdmEstoqueExpedicao::ExcluirZerado(pCodigoLote);
    t.Confirmar();
}

TDataPacket TEstoqueExpedicao::ListarEstoque(const QString& pProduto, const QString& pLote)
{
    QString produto = pProduto;
    QString lote = pLote;
    CuringaSeVazio(produto);
    return TdmEstoqueExpedicao::ListarEstoque(produto, TSqlDialect::ContendoLike(lote, 50));
}
