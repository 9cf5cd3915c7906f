#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>
#include <optional>

// Stock of the waiting area (stock state 1): the lots received and not yet
// put away, one row per lot. Stock changes only through stock movements,
// which call Salvar inside their transaction.
class TEstoqueEspera : public TPadrao {
public:
    TEstoqueEspera() : TPadrao(QStringLiteral("TEstoqueEspera")) {}

    // The stored name of the waiting area's pseudo-address, under which
    // address-based queries show waiting-area stock.
    static QString NomeEndereco() { return QStringLiteral("99999999"); }

    // Applies a signed change to the lot: a row that reaches 0 is removed; a
    // lot without row gets one (entry time now) only for a positive change.
    // Joins the caller's transaction; database errors reach the caller as they are.
    static void Salvar(int pCodigoLote, int pQtdLote);
    // What Salvar leaves of a lot's row that holds pAtual (none: no row).
    static std::optional<int> Mudar(std::optional<int> pAtual, int pQtdLote);
    // cdProduto, nmProduto, cdLote, nmLote, dtFabricacao, dtVencimento, qtLote,
    // dtEntrada, qtReservada, Embalagem, Altura, largura, Comprimento, Volume,
    // Peso, NmEndereco (the product's picking address). Empty filters match
    // everything; the lot matches any number that holds the text.
    static TDataPacket ListarEstoque(const QString& pProduto, const QString& pLote);
    // The product's lots here with what open outbound volumes request of them:
    // cdLote, nmLote, dtFabricacao, dtVencimento, qtLote, qtReservada, qtDisponivel.
    static TDataPacket ListarLotes(qint64 pCodProduto);
};
