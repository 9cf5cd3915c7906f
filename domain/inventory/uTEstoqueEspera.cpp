#include "domain/inventory/uTEstoqueEspera.h"
#include "core/uSqlDialect.h"

#include "core/platform/uRelogio.h"
#include "core/uDmPrincipal.h"
#include "core/uFuncoes.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmEstoqueEspera.h"

// An addition is one statement that adds or creates, so two closings bringing
// the same new lot at the same moment both land; a withdrawal only changes a
// row that is there.
void TEstoqueEspera::Salvar(int pCodigoLote, int pQtdLote)
{
    TTransacao t(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::UnirOuIniciar);
    if (pQtdLote > 0)
        TdmEstoqueEspera::SomarOuInserir(pCodigoLote, pQtdLote, TRelogio::Agora());
    else
        TdmEstoqueEspera::Atualizar(pCodigoLote, pQtdLote);
    TdmEstoqueEspera::ExcluirZerado(pCodigoLote);
    t.Confirmar();
}

std::optional<int> TEstoqueEspera::Mudar(std::optional<int> pAtual, int pQtdLote)
{
    if (!pAtual)
        return pQtdLote > 0 ? std::optional<int>(pQtdLote) : std::nullopt;
    const int q = *pAtual + pQtdLote;
    return q == 0 ? std::nullopt : std::optional<int>(q);
}

TDataPacket TEstoqueEspera::ListarEstoque(const QString& pProduto, const QString& pLote)
{
    QString produto = pProduto;
    QString lote = pLote;
    CuringaSeVazio(produto);
    return TdmEstoqueEspera::ListarEstoque(produto, TSqlDialect::ContendoLike(lote, 50));
}

TDataPacket TEstoqueEspera::ListarLotes(qint64 pCodProduto)
{
    return TdmEstoqueEspera::ListarLotes(pCodProduto);
}
