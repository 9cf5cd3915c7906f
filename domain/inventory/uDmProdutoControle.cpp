#include "domain/inventory/uDmProdutoControle.h"

#include "core/uDmPrincipal.h"

namespace {
TFieldDefs Campos()
{
    return {Campo(QStringLiteral("cdProdutoControle"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmProdutoControle"), TFieldType::ftString)};
}
}  // namespace

const QString TdmProdutoControle::qryListarControles = QStringLiteral(
    "SELECT cdProdutoControle, nmProdutoControle FROM tbProdutoControle");

const QString TdmProdutoControle::QryPegarProdutoControle = QStringLiteral(
    "SELECT cdProdutoControle, nmProdutoControle FROM tbProdutoControle "
    "WHERE cdProdutoControle = :pCdProdutoControle");

TDataPacket TdmProdutoControle::ListarControles()
{
    return TdmPrincipal::Instancia().cntPrincipal().Consultar(qryListarControles, {}, Campos());
}

TDataPacket TdmProdutoControle::PegarProdutoControle(int pCdProdutoControle)
{
    return TdmPrincipal::Instancia().FDConnection1().Consultar(
        QryPegarProdutoControle, {{QStringLiteral("pCdProdutoControle"), pCdProdutoControle}}, Campos());
}
