#include "domain/inventory/uDmBloqueioMotivo.h"

#include "core/uDmPrincipal.h"

const QString TdmBloqueioMotivo::qryListar = QStringLiteral(
    "SELECT cdBloqueioMotivo, nmBloqueioMotivo FROM tbBloqueioMotivo ORDER BY cdBloqueioMotivo");

TDataPacket TdmBloqueioMotivo::Listar()
{
    return TdmPrincipal::Instancia().cntPrincipal().Consultar(
        qryListar, {},
        {Campo(QStringLiteral("cdBloqueioMotivo"), TFieldType::ftInteger),
         Campo(QStringLiteral("nmBloqueioMotivo"), TFieldType::ftString)});
}
