#include "domain/inventory/uTEstoqueProducao.h"
#include "core/uSqlDialect.h"

#include "core/platform/uRelogio.h"
#include "core/uDmPrincipal.h"
#include "core/uFuncoes.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmEstoqueProducao.h"
#include "domain/inventory/uTEstoqueEspera.h"

namespace {
// Address names are digits, so the widest range is every name of up to twelve digits.
const QString kPrimeiroEndereco = QStringLiteral("0");
const QString kUltimoEndereco = QStringLiteral("999999999999");
}  // namespace

void TEstoqueProducao::Salvar(int pCodigoEndereco, int pCodigoLote, int pQuantidade)
{
    TTransacao t(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::UnirOuIniciar);
    // One statement adds or creates: two stations on the same new lot both
    // land. A change of 0 leaves the row as it is, a new row of 0 included.
    TdmEstoqueProducao::SomarOuInserir(pCodigoEndereco, pCodigoLote, pQuantidade, TRelogio::Agora());
    if (pQuantidade != 0)
        TdmEstoqueProducao::ExcluirZerado(pCodigoEndereco, pCodigoLote);
    t.Confirmar();
}

int TEstoqueProducao::PegarEstoqueProduto(qint64 pCodigoProduto, const QString& pEndereco)
{
    return TdmEstoqueProducao::PegarEstoqueProduto(pCodigoProduto, pEndereco);
}

TDataPacket TEstoqueProducao::ListarEstoque(const QString& pCodigoProduto, const QString& pLote,
                                            const QString& pEnderecoInicial, const QString& pEnderecoFinal,
                                            const QString& pCodigoSetor)
{
    QString produto = pCodigoProduto;
    QString lote = pLote;
    QString setor = pCodigoSetor;
    CuringaSeVazio(produto);
    CuringaSeVazio(setor);
    QString inicial = pEnderecoInicial.trimmed();
    QString final = pEnderecoFinal.trimmed();
    if (inicial.isEmpty() && final.isEmpty()) {
        inicial = kPrimeiroEndereco;
        final = kUltimoEndereco;
    } else if (inicial.isEmpty()) {
        inicial = final;
    } else if (final.isEmpty()) {
        final = inicial;
    }
    return TdmEstoqueProducao::ListarEstoque(produto, TSqlDialect::ContendoLike(lote, 50), inicial, final, setor);
}

TDataPacket TEstoqueProducao::ListarLotes(qint64 pCodigoProduto, int pCodigoEndereco)
{
    return TdmEstoqueProducao::ListarLotes(pCodigoProduto, pCodigoEndereco);
}

TDataPacket TEstoqueProducao::GetConsEstDisponivel(int pCdEndereco, int pCdLote)
{
    return TdmEstoqueProducao::GetConsEstDisponivel(pCdEndereco, pCdLote);
}

TDataPacket TEstoqueProducao::GetEstoqueByProdEnd(qint64 pCdProduto, const QString& pNmEndereco, int pAddEspera)
{
    const bool espera = pAddEspera == 1 || pNmEndereco == TEstoqueEspera::NomeEndereco();
    return TdmEstoqueProducao::GetEstoqueByProdEnd(pCdProduto, pNmEndereco, espera);
}

TDataPacket TEstoqueProducao::PegarEstoqueConsultaColetor(const QString& vEndereco, const QString& vProduto)
{
    // Product "0" without address: the collector asks for the whole waiting area.
    const bool todaEspera = vProduto == QStringLiteral("0") && vEndereco.isEmpty();
    return TdmEstoqueProducao::PegarEstoqueConsultaColetor(vEndereco, vProduto, todaEspera);
}

TDataPacket TEstoqueProducao::DhsEstoque()
{
    const QDateTime agora = TRelogio::Agora();
    return TdmEstoqueProducao::DhsEstoque(agora.date(), agora.addDays(180).date());
}

TDataPacket TEstoqueProducao::AlertaProdVenc()
{
    const QDateTime agora = TRelogio::Agora();
    return TdmEstoqueProducao::AlertaProdVenc(agora.date(), agora.addDays(30).date());
}

TDataPacket TEstoqueProducao::GetEstoqueExportaERP(qint64 pCdProduto, int pCdSetor)
{
    Q_UNUSED(pCdSetor);
    return TdmEstoqueProducao::GetEstoqueExportaERP(pCdProduto);
}

void TEstoqueProducao::SalvarRetorno(const QString& pXML)
{
    TdmEstoqueProducao::SalvarRetorno(TRelogio::Agora(), pXML);
}
