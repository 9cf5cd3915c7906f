#include "domain/inventory/uDmFornecedor.h"

#include "core/uDmPrincipal.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}
}  // namespace

// Names compare without regard to case, as on the server; a supplier without
// a name never matches.
const QString TdmFornecedor::qryPesquisar = QStringLiteral(
    "SELECT cdFornecedor, nmFornecedor, ValidadeMinima FROM tbFornecedor "
    "WHERE CAST(cdFornecedor AS VARCHAR(20)) LIKE :pCodigo ESCAPE '\\' AND UPPER(nmFornecedor) LIKE UPPER(:pNome) ESCAPE '\\'");

const QString TdmFornecedor::qrySalvarAnterior = QStringLiteral(
    "SELECT ValidadeMinima FROM tbFornecedor WHERE cdFornecedor = :pCdFornecedor");

const QString TdmFornecedor::qrySalvar = QStringLiteral(
    "UPDATE tbFornecedor SET ValidadeMinima = :pValidadeMinima WHERE cdFornecedor = :pCdFornecedor");

// Only the products this supplier delivered, and only those that still follow
// its previous value (or have none): a minimum set apart stays.
const QString TdmFornecedor::qrySalvarProdutos = QStringLiteral(
    "UPDATE tbProduto SET ValidadeMinimaEntrada = :pValidadeMinima "
    "WHERE cdProduto IN (SELECT ep.cdProduto FROM tbEntradaProduto ep "
    "INNER JOIN tbEntrada e ON e.cdEntrada = ep.cdEntrada WHERE e.cdFornecedor = :pCdFornecedor) "
    "AND (ValidadeMinimaEntrada = CAST(:pAnterior AS INTEGER) OR ValidadeMinimaEntrada IS NULL)");

TDataPacket TdmFornecedor::Pesquisar(const QString& pCodigo, const QString& pNome)
{
    return Cnt().Consultar(qryPesquisar, {{QStringLiteral("pCodigo"), pCodigo}, {QStringLiteral("pNome"), pNome}},
                           {Campo(QStringLiteral("cdFornecedor"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmFornecedor"), TFieldType::ftString),
                            Campo(QStringLiteral("ValidadeMinima"), TFieldType::ftInteger)});
}

std::optional<QVariant> TdmFornecedor::ValidadeMinimaAtual(int pCdFornecedor)
{
    TConexao& cnt = Cnt();
    const TDataPacket p = cnt.Consultar(qrySalvarAnterior + cnt.Dialeto().ParaAtualizacao(),
                                        {{QStringLiteral("pCdFornecedor"), pCdFornecedor}},
                                        {Campo(QStringLiteral("ValidadeMinima"), TFieldType::ftInteger)});
    if (p.IsEmpty())
        return std::nullopt;
    return p.Valor(0, 0);
}

int TdmFornecedor::SalvarValidadeMinima(int pCdFornecedor, int pValidadeMinima)
{
    return Cnt().Executar(qrySalvar, {{QStringLiteral("pCdFornecedor"), pCdFornecedor},
                                      {QStringLiteral("pValidadeMinima"), pValidadeMinima}});
}

int TdmFornecedor::SalvarValidadeMinimaProdutos(int pCdFornecedor, int pValidadeMinima, const QVariant& pAnterior)
{
    return Cnt().Executar(qrySalvarProdutos, {{QStringLiteral("pCdFornecedor"), pCdFornecedor},
                                              {QStringLiteral("pValidadeMinima"), pValidadeMinima},
                                              {QStringLiteral("pAnterior"), pAnterior}});
}
