#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the receipt types, on the main connection.
class TdmEntradaTipo {
public:
    static const QString qryListarTipos;
    static const QString qryPegarTipo;
    static const QString qryProximoCodigo;
    static const QString qryInserir;
    static const QString qryAtualizar;
    static const QString qryExcluir;
    static const QString qryExiste;

    static TDataPacket ListarTipos();
    // cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia,
    // nmEntradaTipoConferencia of one type; no row when it (or a reference
    // row) is missing.
    static TDataPacket PegarTipo(int pCodigo);

    // Writes, inside the caller's transaction.
    // Code 0 inserts under the highest code above 1000 plus one; another code
    // updates its row. Returns the row's code, or 0 when no row had that code.
    static int Salvar(int pCodigo, const QString& pNome, int pCdEstoqueTipo, int pCdEntradaTipoConferencia);
    // Deletes the type unless a receipt uses it; returns the rows deleted.
    static int Excluir(int pCodigo);
    static bool Existe(int pCodigo);
};
