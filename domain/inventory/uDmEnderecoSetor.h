#pragma once
#include "core/uDataPacket.h"

#include <QString>

// The statements of the address sectors. Searches read on the main connection,
// the list on the second one; the writes run on the main connection inside
// the caller's transaction and keep the older twin table Tipo in step.
class TdmEnderecoSetor {
public:
    static const QString qryPesquisar;
    static const QString QryPesquisar2;
    static const QString qryListarEnderecoSetor;
    static const QString qryProximoCodigo;
    static const QString qryInserirTipo;
    static const QString qryAtualizarTipo;
    static const QString qryInserir;
    static const QString qryAtualizar;
    static const QString qryVinculos;
    static const QString qryExcluirTipo;
    static const QString qryExcluir;
    static const QString qryExiste;

    static TDataPacket Pesquisar(const QString& pCdEnderecoSetor, const QString& pNmEnderecoSetor,
                                 const QString& pCdEnderecoTipo);
    static TDataPacket Pesquisar2(const QString& pCdEnderecoSetor, const QString& pNmEnderecoSetor,
                                  const QString& pCdEnderecoTipo);
    static TDataPacket ListarEnderecoSetor();

    struct TDados {
        int Codigo = 0;
        QString Nome;
        int CdProdutoControle = 0;  // 0: none (stored null)
        bool ExigirLote = false;
        bool ConfAuto = false;
        bool SNGPC = false;
        bool BeepLoteSNGPC = false;
    };
    // Code 0 inserts both rows under the highest code plus one; another code
    // updates both (an older row that is missing is put back). Returns the
    // sector's code, or 0 when no sector had that code.
    static int Salvar(const TDados& pDados);
    // Addresses of the sector.
    static int Vinculos(int pCodigo);
    // Deletes the sector and its older row unless an address belongs to it;
    // returns the rows deleted from both tables.
    static int Excluir(int pCodigo);
    static bool Existe(int pCodigo);
};
