#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the return reasons, on the main connection.
class TdmDevolucaoMotivo {
public:
    static const QString qryPesquisar;
    static const QString qryProximoCodigo;
    static const QString qryInserir;
    static const QString qryAtualizar;
    static const QString qryExcluir;
    static const QString qryExiste;

    // pCodigo and pNome are LIKE patterns, used as given.
    static TDataPacket Pesquisar(const QString& pCodigo, const QString& pNome);

    // Writes, inside the caller's transaction.
    // Code 0 inserts under the highest code above 1000 plus one; another code
    // updates its row. Returns the row's code, or 0 when no row had that code.
    static int Salvar(int pCodigo, const QString& pNome);
    // Deletes the reason unless it is in use; returns the rows deleted.
    static int Excluir(int pCodigo);
    static bool Existe(int pCodigo);
};
