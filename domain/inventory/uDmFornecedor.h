#pragma once
#include "core/uDataPacket.h"

#include <QString>
#include <QVariant>
#include <optional>

// The statements of the suppliers, on the main connection.
class TdmFornecedor {
public:
    static const QString qryPesquisar;
    // The change of a supplier's minimum validity: its previous value (row
    // locked until the transaction ends), the supplier row, then the products
    // that followed the previous value.
    static const QString qrySalvarAnterior;
    static const QString qrySalvar;
    static const QString qrySalvarProdutos;

    // Patterns as LIKE takes them ("%" for any); the code is compared as text.
    static TDataPacket Pesquisar(const QString& pCodigo, const QString& pNome);
    // Empty when there is no such supplier; a null value when it has none.
    static std::optional<QVariant> ValidadeMinimaAtual(int pCdFornecedor);
    // Rows changed.
    static int SalvarValidadeMinima(int pCdFornecedor, int pValidadeMinima);
    static int SalvarValidadeMinimaProdutos(int pCdFornecedor, int pValidadeMinima, const QVariant& pAnterior);
};
