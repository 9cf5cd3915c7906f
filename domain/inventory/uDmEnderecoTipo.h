#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the address types. The searches read on the second
// connection; the writes run on the main one, inside the caller's transaction.
class TdmEnderecoTipo {
public:
    static const QString qryPesquisar;
    static const QString qryListarEnderecoTipo;
    static const QString qryProximoCodigo;
    static const QString qryInserir;
    static const QString qryAtualizar;
    static const QString qryVinculos;
    static const QString qryExcluir;
    static const QString qryExiste;

    static TDataPacket Pesquisar(const QString& pCdEnderecoTipo, const QString& pNmEnderecoTipo);
    static TDataPacket ListarEnderecoTipo();

    // Code 0 inserts under the highest code plus one; another code updates its
    // row. Returns the row's code, or 0 when no row had that code.
    static int Salvar(int pCodigo, const QString& pNome, int pVolumePadrao);
    // Addresses of the type.
    static int Vinculos(int pCodigo);
    // Deletes the type unless an address has it; returns the rows deleted.
    static int Excluir(int pCodigo);
    static bool Existe(int pCodigo);
};
