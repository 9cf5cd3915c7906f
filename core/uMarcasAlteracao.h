#pragma once
#include <QString>

// Change marks of what the check-in grid shows of a receipt's product lines,
// so that a window brings again only what changed since it last read them:
//  - tbEntradaProduto.nrAlteracao: the line's invoiced and tallied quantities
//    (the tally's own writes mark it as they write; any other writer's change
//    is marked by a trigger);
//  - tbProduto.nrAlteracao: what a line shows of its product (name, box
//    quantity, picking address and that address's name);
//  - tbEntrada.nrAlteracaoProdutos: moves when a line is added or removed,
//    after which a window reads the lines whole.
// The marks are those of TSqlDialect::SqlMarcaNova.
namespace MarcasAlteracao {

// The greatest line mark of the receipt `entrada` (an expression), as
// SqlMarcaNova and SqlMarcaSeguinte take it.
QString SqlMaiorMarcaDaEntrada(const QString& entrada);
// The greatest product mark.
QString SqlMaiorMarcaDosProdutos();

// The triggers (both engines' blocks) that mark every change the tally's own
// writes do not: other writers' quantities, products and address names, and
// lines added or removed. Safe to run again.
QString SqlGatilhos();

}  // namespace MarcasAlteracao
