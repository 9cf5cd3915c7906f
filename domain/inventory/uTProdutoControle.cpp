#include "domain/inventory/uTProdutoControle.h"

#include "domain/inventory/uDmProdutoControle.h"

TDataPacket TProdutoControle::ListarControles()
{
    return TdmProdutoControle::ListarControles();
}

std::unique_ptr<TProdutoControle> TProdutoControle::PegarProdutoControle(int pCodigo)
{
    auto controle = std::make_unique<TProdutoControle>();
    const TDataPacket p = TdmProdutoControle::PegarProdutoControle(pCodigo);
    if (!p.IsEmpty()) {
        controle->SetCodigo(p.Valor(0, 0).toInt());
        controle->SetNome(p.Valor(0, 1).toString());
    }
    return controle;
}
