#pragma once
#include "core/uDataPacket.h"

#include <QDateTime>
#include <QString>

// The statements of the waiting-area stock (one row per lot), on the main
// connection.
class TdmEstoqueEspera {
public:
    static const QString qryAtualizar;
    static const QString qryRetirar;
    static const QString qryExcluirZerado;
    static const QString qryListarEstoque;
    static const QString qryListarLotes;

    // Adds the signed change to the lot's row; returns the rows changed.
    static int Atualizar(int pCdLote, int pQtLote);
    // Adds the change to the lot's row, or creates the row (entry time
    // pDtEntrada) when the lot has none, in one statement.
    static void SomarOuInserir(int pCdLote, int pQtLote, const QDateTime& pDtEntrada);
    // Takes the quantity from the row only when the row holds at least that
    // much; returns the rows changed (0: nothing taken).
    static int Retirar(int pCdLote, int pQtLote);
    // Removes the lot's row when its quantity is 0.
    static void ExcluirZerado(int pCdLote);
    // Filters as LIKE patterns, already prepared by the caller.
    static TDataPacket ListarEstoque(const QString& pProduto, const QString& pLote);
    static TDataPacket ListarLotes(qint64 pCdProduto);
};
