#include "domain/inventory/uDmEstoqueReservaMotivo.h"

#include "core/uDmPrincipal.h"

const QString TdmEstoqueReservaMotivo::qryListar = QStringLiteral(
    "SELECT cdReservaMotivo, nmReservaMotivo, BloqueiaEstoque FROM tbEstoqueReservaMotivo ORDER BY cdReservaMotivo");

TDataPacket TdmEstoqueReservaMotivo::Listar()
{
    return TdmPrincipal::Instancia().cntPrincipal().Consultar(
        qryListar, {},
        {Campo(QStringLiteral("cdReservaMotivo"), TFieldType::ftInteger),
         Campo(QStringLiteral("nmReservaMotivo"), TFieldType::ftString),
         Campo(QStringLiteral("BloqueiaEstoque"), TFieldType::ftBoolean)});
}
