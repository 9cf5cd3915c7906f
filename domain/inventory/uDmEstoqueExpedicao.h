#pragma once
#include "core/uDataPacket.h"
#include "domain/inventory/uDmMonitorExpedicao.h"

#include <QString>

// The statements of the expedition stock (one row per lot), on the main
// connection.
class TdmEstoqueExpedicao : public TdmMonitorExpedicao {
public:
    static const QString qryAtualizar;
    static const QString qryExcluirZerado;
    static const QString qryListarEstoque;

    // Adds the signed change to the lot's row; returns the rows changed.
    static int Atualizar(int pCdLote, int pQtLote);
    // Adds the change to the lot's row, or creates the row when the lot has
    // none, in one statement.
    static void SomarOuInserir(int pCdLote, int pQtLote);
    // Removes the lot's row when its quantity is 0.
    static void ExcluirZerado(int pCdLote);
    // Filters as LIKE patterns, already prepared by the caller.
    static TDataPacket ListarEstoque(const QString& pProduto, const QString& pLote);
};
