#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"
#include "domain/inventory/uTEnderecoSetor.h"
#include "domain/inventory/uTEnderecoTipo.h"

#include <QString>
#include <memory>

class THistorico;

// A street of the warehouse, as an address carries it.
class TEnderecoRua {
public:
    TEnderecoRua() = default;
    TEnderecoRua(int codigo, QString nome) : FCodigo(codigo), FNome(std::move(nome)) {}

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }

private:
    int FCodigo = 0;
    QString FNome;
};

// A storage address: a picking position, a pallet position, the waiting area.
// Its name is stored as digits (a leading letter becomes its two-digit place
// in the alphabet) and shown through a mask. Each address has an older twin
// in the table Endereco; both are written.
class TEndereco : public TPadrao {
public:
    // The address that stands for the waiting area.
    static QString NomeAreaEspera() { return QStringLiteral("99999999"); }

    // Starts with an empty street, sector and type.
    explicit TEndereco(int cCodigo = 0, const QString& cEndereco = QString(), int cVolume = 0, bool cStatus = false);
    ~TEndereco() override;
    TEndereco(const TEndereco&) = delete;
    TEndereco& operator=(const TEndereco&) = delete;

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    // The stored name (digits).
    const QString& Endereco() const { return FEndereco; }
    void SetEndereco(const QString& v) { FEndereco = v; }
    // Street, sector and type are never null: the address owns them; setting
    // one frees the one held before (null sets an empty record).
    TEnderecoRua& Rua() const { return *FRua; }
    void SetRua(std::unique_ptr<TEnderecoRua> v);
    TEnderecoSetor& Setor() const { return *FSetor; }
    void SetSetor(std::unique_ptr<TEnderecoSetor> v);
    TEnderecoTipo& Tipo() const { return *FTipo; }
    void SetTipo(std::unique_ptr<TEnderecoTipo> v);
    int Volume() const { return FVolume; }
    void SetVolume(int v) { FVolume = v; }
    // True: blocked.
    bool Status() const { return FStatus; }
    void SetStatus(bool v) { FStatus = v; }

    // ---- Loading (the caller owns the result) ----
    // The first address with that code or that name (quotes removed from the
    // name), with its street, sector (code and name) and type (code and name).
    // Raises "Endereço não encontrado!" (logged with the class prefix).
    static std::unique_ptr<TEndereco> PegarEndereco(int pCodigo, const QString& pNome);
    static std::unique_ptr<TEndereco> PegarEndereco(int pCodigo);
    // The first address whose name is LIKE pNome. Raises "Endereço(<name>) não encontrado!".
    static std::unique_ptr<TEndereco> PegarEnderecoNome(const QString& pNome);
    // True when NO address has that code or name.
    static bool SearchEndereco(int pCodigo, const QString& pNome);

    // ---- Searches ----
    // A typed address ("A.02.03.04") finds the address of exactly that stored
    // name; an empty text lists every address. Columns: cdEndereco, nmEndereco,
    // cdEnderecoRua, nmEnderecoRua, cdEnderecoSetor, nmEnderecoSetor,
    // cdProdutoControle, nmProdutoControle, cdEnderecoTipo, nmEnderecoTipo; by name.
    static TDataPacket Pesquisar(const QString& pNome);
    // Addresses matching any of: the code; the name LIKE pNome (blanks
    // removed, not converted); the sector name LIKE pSetor; the sector code
    // (when not 0). Same columns.
    static TDataPacket Pesquisar(int pCdEndereco, int pCdSetor, const QString& pNome, const QString& pSetor);
    // Addresses of sector pSetor with the code pCdEndereco or a name that
    // begins with the typed address. Same columns.
    static TDataPacket PesquisarSetor(int pCdEndereco, int pSetor, const QString& pEndereco);

    // ---- Display ----
    QString EnderecoFormatado(const QString& pMascara) const;
    // An empty mask takes the mask of the type of the address of that name.
    static QString FormatarEndereco(const QString& pEndereco, const QString& pMascara);

    // True when the address of exactly that name lies in a sector of
    // controlled products; False for an unknown name.
    static bool IsEnderecoControleSNGPC(const QString& nmEndereco);

    // ---- Listings ----
    // Picking addresses (type 1) of the sectors whose code is LIKE
    // pCodigoSetor (blank: all); pStatus 1 only those without a product,
    // 2 only those with one, anything else all. Columns: nmEndereco,
    // nmEnderecoSetor, cdProduto, nmProduto, Status (null as 0), estoque,
    // "Volume m3" (null without stock), Status_1 (as stored).
    static TDataPacket ListarEnderecamento(const QString& pCodigoSetor, int pStatus);
    // Addresses between two typed ends; pTipo 1 or 2 that type, above 2 every
    // type below it, else none; pStatus 3 all, else that status; pPickUse "O"
    // picking addresses of a product, "D" the others, anything else all;
    // pFilterSector a comma-separated list of sector codes (empty: all).
    // Columns: CdEndereco, nmEndereco, cdProduto, nmProduto, Volume, Mascara,
    // Status (null as 0), nmEnderecoTipo, nmEnderecoSetor, Estoque (1/0), Status_1.
    static TDataPacket ListarEnderecos(const QString& pEndInicial, const QString& pEndFinal, int pTipo, int pStatus,
                                       const QString& pFilterSector, const QString& pPickUse);
    // Unblocked addresses: CdEndereco, NmEndereco, CdEnderecoSetor,
    // NmEnderecoSetor, NmEnderecoTipo, Estoque (1/0); by name. Filtro is a
    // condition on these columns in the filter syntax of the client datasets
    // ("CdEnderecoSetor IN (1, 2)"), applied to the rows, never to the statement.
    static TDataPacket ListarEnderecoResumida(const QString& Filtro, bool FiltarSemEstoque);
    // Every address with each product stocked there (older stock table):
    // cdEndereco, nmEndereco, nmEnderecoSetor, nmEnderecoTipo, Status,
    // cdProduto, nmProduto, Estoque. pCodigoSetor: comma-separated sector
    // codes; pSituacao "O" rows with a product, "D" without; empty ends set no bound.
    static TDataPacket GetEnderecoOcupacao(const QString& pCodigoSetor, const QString& pSituacao,
                                           const QString& pEnderecoInicial, const QString& PEnderecoFinal);
    // Picking addresses whose product did not move within pPeriodoInativo
    // months of 30 days: CdEndereco, NmEndereco, NmEnderecoSetor, CdProduto,
    // NmProduto, Status, Estoque; by product name.
    static TDataPacket AnaliseUsoPicking(const QString& pCodigoSetor, int pPeriodoInativo);
    // Per address type with stock (waiting area left out): CdEnderecoTipo,
    // NmEnderecoTipo, TotEnd, Usage, PercUsage (whole percent, null without
    // unblocked addresses), Estoque.
    static TDataPacket MapeamentoCD();

    // ---- Writes (offered) ----
    // Code 0 creates the address (both rows, with its type) under the highest
    // code plus one; otherwise the address of that name gets street, sector,
    // volume and status. With history, in its own transaction; refused when
    // the name is taken (new) or unknown (change).
    void Salvar(THistorico& pHistorico);
    // Creates an address from its name, street and sector; the sector's kind
    // gives the type (flow rack: picking, else pallet). No history.
    static void SalvarCreateEnd(const QString& pLocalizacao, int pRua, int pSetor);
    // Moves the address of that name to another sector; refused for an unknown name.
    static void UpdateSetor(const QString& pNmEndereco, int pCdEnderecoSetor);
    // Refused while a product has it as picking address, while stock lies
    // there, and for an unknown code: "Ocorreu um erro:\r" + the reason.
    static void Excluir(int pCodigo, THistorico& pHistorico);
    // Blocks the address; refused as Excluir (products linked, unknown code).
    static void BlockAddress(int pCodigo, THistorico& pHistorico);

private:
    static std::unique_ptr<TEndereco> DoPacote(const TDataPacket& p);
    // The link check of delete and block.
    static void TravarERecusarSeVinculado(int pCodigo);
    // Step 4 of delete and block: logs and raises "Ocorreu um erro:\r" + message.
    [[noreturn]] static void GerarErroOcorreu(const std::exception& e);

    int FCodigo = 0;
    QString FEndereco;
    std::unique_ptr<TEnderecoRua> FRua;
    std::unique_ptr<TEnderecoSetor> FSetor;
    std::unique_ptr<TEnderecoTipo> FTipo;
    int FVolume = 0;
    bool FStatus = false;
};
