#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>

// Cross-docking stock (stock state 2): lots received to leave again without
// being stored, one row per lot. Stock changes only through stock movements,
// which call Salvar inside their transaction.
class TEstoqueCrossDocking : public TPadrao {
public:
    TEstoqueCrossDocking() : TPadrao(QStringLiteral("TEstoqueCrossDocking")) {}

    // Applies a signed change to the lot: a lot without row gets one whatever
    // the sign; a row left at 0 is removed. Joins the caller's transaction;
    // database errors reach the caller as they are.
    static void Salvar(int pCodigoLote, int pQtdLote);
    // cdProduto, nmProduto, cdLote, nmLote, dtFabricacao, dtVencimento, qtLote,
    // qtReservada. Empty filters match everything; the lot matches any number
    // that holds the text.
    static TDataPacket ListarEstoque(const QString& pProduto, const QString& pLote);
};
