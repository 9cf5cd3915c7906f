#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the product barcodes, on the main connection.
class TdmProdutoEAN {
public:
    static const QString qryListarEANs;
    static const QString qryPesquisar;
    static const QString qrySalvarLimparPrincipal;
    static const QString qrySalvarProximoCodigo;
    static const QString qrySalvarInserir;
    static const QString qrySalvarAtualizar;
    static const QString qryExcluir;

    // Longest barcode text the table holds.
    static constexpr int TamanhoEAN = 255;

    // cdEAN, nmEAN, Principal, qtEAN of the product, in no set order.
    static TDataPacket ListarEANs(qint64 pCdProduto);
    // The code of the first row (any product) whose text is exactly pNmEAN; 0 when none.
    static int Pesquisar(const QString& pNmEAN);
    // Clears the main flag of every barcode of the product.
    static void LimparPrincipal(qint64 pCdProduto);
    // Highest code of the table plus one (1 for an empty table); call under the table lock.
    static int ProximoCodigo();
    static void Inserir(int pCdEAN, qint64 pCdProduto, const QString& pNmEAN, bool pPrincipal, int pQtEAN);
    // Text, main flag and units of the product's row with that code; returns the rows changed.
    static int Atualizar(int pCdEAN, qint64 pCdProduto, const QString& pNmEAN, bool pPrincipal, int pQtEAN);
    // Returns the rows deleted.
    static int Excluir(int pCdEAN);
};
