#include "domain/inventory/uDmFabricante.h"

#include "core/uDmPrincipal.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

TFieldDefs Campos()
{
    return {Campo(QStringLiteral("cdFabricante"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmFabricante"), TFieldType::ftString)};
}
}  // namespace

// Names compare without regard to case, as on the server.
const QString TdmFabricante::qryPesquisar = QStringLiteral(
    "SELECT cdFabricante, nmFabricante FROM tbFabricante WHERE UPPER(nmFabricante) LIKE UPPER(:pNome) ESCAPE '\\'");

const QString TdmFabricante::qryPegar = QStringLiteral(
    "SELECT cdFabricante, nmFabricante FROM tbFabricante WHERE cdFabricante = :pCdFabricante");

TDataPacket TdmFabricante::Pesquisar(const QString& pNome)
{
    return Cnt().Consultar(qryPesquisar, {{QStringLiteral("pNome"), pNome}}, Campos());
}

TDataPacket TdmFabricante::Pegar(int pCdFabricante)
{
    return Cnt().Consultar(qryPegar, {{QStringLiteral("pCdFabricante"), pCdFabricante}}, Campos());
}
