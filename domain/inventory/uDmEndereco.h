#pragma once
#include "core/uConexao.h"
#include "core/uDataPacket.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The statements of the storage addresses, on the main connection. Lists whose
// sector filter is a list of codes get one bound marker per code. The writes
// run inside the caller's transaction and keep the older twin table Endereco
// in step with tbEndereco.
class TdmEndereco {
public:
    static const QString QryPegarEndereco;
    static const QString QryPegarEnderecoNome;
    static const QString qryPesquisar;
    static const QString QryPesquisarSetor;
    static const QString QryGetMascara;
    static const QString qryControleSNGPC;
    static const QString qryListarEnderecamento;
    static const QString qryListarEnderecos;
    static const QString qryListarEnderecoResumida;
    static const QString QryEnderecoOcupacao;
    static const QString qryAnaliseUsoPicking;
    static const QString QryMapeamentoCd;
    static const QString qryCodigoPorNome;
    static const QString qryNomeOcupado;
    static const QString qryProximoCodigo;
    static const QString qryInserirEnderecoAntigo;
    static const QString qryAtualizarEnderecoAntigo;
    static const QString qryInserir;
    static const QString qryInserirPeloSetor;
    static const QString qryAtualizar;
    static const QString qryUpdateSetorAntigo;
    static const QString QryUpdateSetor;
    static const QString qryVinculos;
    static const QString qryTravar;
    static const QString qryTemEstoque;
    static const QString qryExcluirEnderecoAntigo;
    static const QString qryExcluir;
    static const QString qryBloquear;

    // Reads. Each returns the rows as described at TEndereco.
    static TDataPacket PegarEndereco(int pCdEndereco, const QString& pNmEndereco);
    static TDataPacket PegarEnderecoNome(const QString& pNmEndereco);
    static TDataPacket Pesquisar(int pCdEndereco, const QString& pNmEndereco, const QString& pNmEnderecoSetor,
                                 int pCdEnderecoSetor);
    static TDataPacket PesquisarSetor(int pCdEndereco, int pCdEnderecoSetor, const QString& pNmEndereco);
    // Mask of the type of the address of that name; empty when there is none.
    static QString GetMascara(const QString& pNmEndereco);
    static TDataPacket ListarEnderecamento(const QString& pCdEnderecoSetor, int pStatus);
    // pTipoDe..pTipoAte: the type codes listed; pUsoPicking 0 all, 1 picking
    // addresses of a product, 2 the others; an empty sector list sets no condition.
    static TDataPacket ListarEnderecos(const QString& pEndInicial, const QString& pEndFinal, int pTipoDe,
                                       int pTipoAte, int pStatus, int pUsoPicking, const QList<int>& pSetores);
    static TDataPacket ListarEnderecoResumida(bool pSomenteSemEstoque);
    // pSituacao 0 every row, 1 rows with a product, 2 rows without; empty
    // range ends set no bound.
    static TDataPacket EnderecoOcupacao(const QList<int>& pSetores, int pSituacao, const QString& pEnderecoInicial,
                                        const QString& pEnderecoFinal);
    static TDataPacket AnaliseUsoPicking(const QString& pCdEnderecoSetor, const QDateTime& pMovidoDesde);
    static TDataPacket MapeamentoCD();

    // Writes.
    struct TDados {
        int Codigo = 0;
        QString Nome;
        int CdEnderecoRua = 0;
        int CdEnderecoSetor = 0;
        int CdEnderecoTipo = 0;
        int Volume = 0;
        bool Status = false;
    };
    // 0 when no address has the name.
    static int CodigoPorNome(const QString& pNmEndereco);
    // The name is taken by an address or by an older address row.
    static bool NomeOcupado(const QString& pNmEndereco);
    // Inserts both rows under the highest code plus one (the caller locks the
    // tables first); returns the new code.
    static int Inserir(const TDados& pDados);
    // Updates the older row (putting it back when missing) and the address of
    // that name: street, sector, volume and status. Returns the address's
    // code, or 0 when no address has the name.
    static int Atualizar(const TDados& pDados);
    // An older row only, plus its twin of the type that the sector's kind
    // gives; returns the new code, or 0 when the sector has no older row.
    static int InserirPeloSetor(const QString& pLocalizacao, int pRua, int pSetor);
    // Returns the addresses changed (the older row is not counted).
    static int UpdateSetor(const QString& pNmEndereco, int pCdEnderecoSetor);
    // Products whose picking address it is.
    static int Vinculos(int pCdEndereco);
    // Locks the address row until the transaction ends (where the write
    // transaction does not already exclude other writers).
    static void Travar(int pCdEndereco);
    // Stock at the address, in the older stock table or in the address stock.
    static bool TemEstoque(int pCdEndereco);
    // Deletes both rows unless stock lies there; returns the addresses deleted.
    static int Excluir(int pCdEndereco);
    static int Bloquear(int pCdEndereco);

    // While the log level is DEBUG, writes a statement with its values, or a
    // result, to the named file in the current folder; failures are ignored.
    static void GravarArquivoDepuracao(const QString& pArquivo, const QString& pSql, const TParams& pParams);
    static void GravarArquivoDepuracao(const QString& pArquivo, const TDataPacket& pDados);
};
