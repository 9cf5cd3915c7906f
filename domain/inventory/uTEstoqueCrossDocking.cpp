#include "domain/inventory/uTEstoqueCrossDocking.h"
#include "core/uSqlDialect.h"

#include "core/uDmPrincipal.h"
#include "core/uFuncoes.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmEstoqueCrossDocking.h"

void TEstoqueCrossDocking::Salvar(int pCodigoLote, int pQtdLote)
{
    TTransacao t(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::UnirOuIniciar);
    // One statement adds or creates: two stations on the same new lot both land.
    TdmEstoqueCrossDocking::SomarOuInserir(pCodigoLote, pQtdLote);
    TdmEstoqueCrossDocking::ExcluirZerado(pCodigoLote);
    t.Confirmar();
}

TDataPacket TEstoqueCrossDocking::ListarEstoque(const QString& pProduto, const QString& pLote)
{
    QString produto = pProduto;
    QString lote = pLote;
    CuringaSeVazio(produto);
    return TdmEstoqueCrossDocking::ListarEstoque(produto, TSqlDialect::ContendoLike(lote, 50));
}
