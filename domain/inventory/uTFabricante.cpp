#include "domain/inventory/uTFabricante.h"
#include "core/uSqlDialect.h"

#include "domain/inventory/uDmFabricante.h"

TDataPacket TFabricante::Pesquisar(const QString& pNome)
{
    return TdmFabricante::Pesquisar(TSqlDialect::ContendoLike(pNome, 255));
}

std::unique_ptr<TFabricante> TFabricante::PegarFabricante(const QString& pCodigo)
{
    bool ok = false;
    const int codigo = pCodigo.trimmed().toInt(&ok);
    if (!ok)
        TFabricante().GerarNaoEncontrado(QStringLiteral("Código do Fabricante inválido!"));
    const TDataPacket p = TdmFabricante::Pegar(codigo);
    if (p.IsEmpty())
        TFabricante().GerarNaoEncontrado(QStringLiteral("Fabricante não encontrado!"));
    return std::make_unique<TFabricante>(p.Valor(0, 0).toInt(), p.Valor(0, 1).toString());
}
