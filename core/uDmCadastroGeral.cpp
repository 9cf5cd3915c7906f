#include "core/uDmCadastroGeral.h"

#include "core/uDmPrincipal.h"

TDataPacket TDmCadastroGeral::OpenSearch(const QStringList& Codigo, const TFieldDefs& campos)
{
    return TdmPrincipal::Instancia().FDConnection1().Consultar(Codigo.join(u'\n'), {}, campos);
}
