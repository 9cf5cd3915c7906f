#include "domain/inventory/uTEstoqueExpedicao.h"
#include "core/uSqlDialect.h"

#include "core/uDmPrincipal.h"
#include "core/uFuncoes.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmEstoqueExpedicao.h"

void TEstoqueExpedicao::Salvar(int pCodigoLote, int pQtdLote)
{
    TTransacao t(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::UnirOuIniciar);
    if (TdmEstoqueExpedicao::Atualizar(pCodigoLote, pQtdLote) == 0) {
        if (pQtdLote > 0)
            TdmEstoqueExpedicao::Inserir(pCodigoLote, pQtdLote);
    } else {
        TdmEstoqueExpedicao::ExcluirZerado(pCodigoLote);
    }
    t.Confirmar();
}

TDataPacket TEstoqueExpedicao::ListarEstoque(const QString& pProduto, const QString& pLote)
{
    QString produto = pProduto;
    QString lote = pLote;
    CuringaSeVazio(produto);
    return TdmEstoqueExpedicao::ListarEstoque(produto, TSqlDialect::ContendoLike(lote, 50));
}
