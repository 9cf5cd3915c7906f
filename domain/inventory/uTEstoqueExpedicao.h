#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"
#include "domain/inventory/uTMonitorExpedicao.h"

#include <QString>

// Expedition stock (stock state 5): lots picked and waiting to be loaded, one
// row per lot. Stock changes only through stock movements, which call Salvar
// inside their transaction.
// The outbound monitor queries come with the expedition stock.
class TEstoqueExpedicao : public TPadrao, public TMonitorExpedicao {
public:
    TEstoqueExpedicao() : TPadrao(QStringLiteral("TEstoqueExpedicao")) {}

    // Applies a signed change to the lot: a row that reaches 0 is removed; a
    // lot without row gets one only for a positive change. Joins the caller's
    // transaction; database errors reach the caller as they are.
    static void Salvar(int pCodigoLote, int pQtdLote);
    // cdProduto, nmProduto, cdLote, nmLote, dtFabricacao, dtVencimento, qtLote,
    // qtReservada. Empty filters match everything; the lot matches any number
    // that holds the text.
    static TDataPacket ListarEstoque(const QString& pProduto, const QString& pLote);
};
