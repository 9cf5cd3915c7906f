#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"
#include "domain/inventory/uTEndereco.h"
#include "domain/inventory/uTFabricante.h"
#include "domain/inventory/uTProdutoControle.h"

#include <QDateTime>
#include <QString>
#include <memory>

class THistorico;

// The product record of the warehouse: packaging, dimensions, replenishment
// limits, minimum validities, manufacturer, control type, picking address and
// barcode data. Products come from the ERP integration; this program changes
// only their warehouse attributes. Instances come from the load operations
// and belong to whoever loaded them.
class TProduto : public TPadrao
{
public:
    TProduto();
    ~TProduto() override;
    TProduto(const TProduto&) = delete;
    TProduto& operator=(const TProduto&) = delete;

    qint64 Codigo() const { return FCodigo; }
    void SetCodigo(qint64 v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }
    // Units per box: the check-in counts boxes x Embalagem + units.
    int Embalagem() const { return FEmbalagem; }
    void SetEmbalagem(int v) { FEmbalagem = v; }
    // Centimetres.
    int Altura() const { return FAltura; }
    void SetAltura(int v) { FAltura = v; }
    int Largura() const { return FLargura; }
    void SetLargura(int v) { FLargura = v; }
    int Comprimento() const { return FComprimento; }
    void SetComprimento(int v) { FComprimento = v; }
    // Cubic centimetres, as loaded; Salvar sets it from the three dimensions.
    int Volume() const { return FVolume; }
    // Grams.
    int Peso() const { return FPeso; }
    void SetPeso(int v) { FPeso = v; }
    bool Liquido() const { return FLiquido; }
    void SetLiquido(bool v) { FLiquido = v; }
    // Replenishment limits of the picking address.
    int EstoqueMinimo() const { return FEstoqueMinimo; }
    void SetEstoqueMinimo(int v) { FEstoqueMinimo = v; }
    int EstoqueMaximo() const { return FEstoqueMaximo; }
    void SetEstoqueMaximo(int v) { FEstoqueMaximo = v; }
    // Stock at addresses plus waiting area, and cross-docking stock; filled
    // only by PegarCadastro.
    qint64 QtdEstoque() const { return FQtdEstoque; }
    void SetQtdEstoque(qint64 v) { FQtdEstoque = v; }
    qint64 QtdCrosDocking() const { return FQtdCrossDocking; }
    void SetQtdCrosDocking(qint64 v) { FQtdCrossDocking = v; }
    qint64 QtdCrossDocking() const { return FQtdCrossDocking; }
    qint64 QtdEstoqueGeral() const { return FQtdEstoque + FQtdCrossDocking; }
    // Minimum remaining validity on receipt and for shipping, in months.
    int ValidadeMinimaEntrada() const { return FValidadeMinimaEntrada; }
    void SetValidadeMinimaEntrada(int v) { FValidadeMinimaEntrada = v; }
    int ValidadeMinimaSaida() const { return FValidadeMinimaSaida; }
    void SetValidadeMinimaSaida(int v) { FValidadeMinimaSaida = v; }
    // Today (program clock) plus those months, at midnight: a received lot
    // expiring before it is under the minimum. Null when the product has no
    // minimum. Filled only by PegarProduto.
    const QDateTime& DataValidadeMinimaEntrada() const { return FDataValidadeMinimaEntrada; }
    void SetDataValidadeMinimaEntrada(const QDateTime& v) { FDataValidadeMinimaEntrada = v; }
    const QDateTime& DataValidadeMinimaSaida() const { return FDataValidadeMinimaSaida; }
    void SetDataValidadeMinimaSaida(const QDateTime& v) { FDataValidadeMinimaSaida = v; }
    // Never null: the product owns them; setting one frees the one held
    // before (null sets an empty record).
    TFabricante& Fabricante() const { return *FFabricante; }
    void SetFabricante(std::unique_ptr<TFabricante> v);
    TProdutoControle& Controle() const { return *FControle; }
    void SetControle(std::unique_ptr<TProdutoControle> v);
    // The picking address: loaded on first read, nullptr when there is none.
    // Setting it frees the one held before and takes the new one's code (0
    // for none).
    TEndereco* Endereco() const;
    void SetEndereco(std::unique_ptr<TEndereco> v);
    int CodigoEndereco() const { return FCodigoEndereco; }
    // The picking address code as loaded (not advanced by Salvar).
    int CodigoEnderecoAntigo() const { return FCodigoEnderecoAntigo; }
    // The main barcode; filled only by PegarProduto.
    const QString& EAN() const { return FEAN; }
    void SetEAN(const QString& v) { FEAN = v; }
    // Units the barcode through which the product was found stands for; 1
    // when none.
    int QtdEAN() const { return FQtdEAN; }
    void SetQtdEAN(int v) { FQtdEAN = v; }
    // The picking address lies in a sector of controlled products.
    bool SNGPC() const { return FSNGPC; }
    void SetSNGPC(bool v) { FSNGPC = v; }

    // ---- Loading (the caller owns the result) ----
    // By code or by any barcode as typed or scanned: blanks removed; the
    // number is the product code, and the text matches a barcode with leading
    // zeros ignored on both sides (zeros alone never match one). Raises
    // "Produto não encontrado!" (logged with the class prefix).
    static std::unique_ptr<TProduto> PegarProduto(const QString& pCodigo);
    // A product read at the dock: its code or barcode as the scanner or the
    // operator typed it, digits only, blanks around them allowed. A read
    // holding anything else (a lot label scanned by mistake, a stray key) is
    // no product: it is refused as not found rather than reduced to the
    // digits it happens to hold.
    static std::unique_ptr<TProduto> PegarProdutoLido(const QString& pLeitura);
    // The same for the product form, with the stock totals; a product without
    // its manufacturer or control type row is not found. No validity dates,
    // main barcode or barcode units.
    static std::unique_ptr<TProduto> PegarCadastro(const QString& pCodigo);

    // ---- Saving ----
    // Validates, sets Volume and writes the warehouse attributes with a
    // history record "Alteração do Cadastro do Produto", in its own
    // transaction. Refusals carry the "[TProduto] " prefix; after an
    // "address held by another product" refusal, Endereco is the previous
    // address again (or none).
    void Salvar(THistorico& pHistorico);
    void Validar();
    // Height x width x length, in 64 bits (a save refuses a volume beyond the
    // stored column's range).
    static qint64 CalcularVolume(int pAltura, int pLargura, int pComprimento);

    // ---- Searches ----
    // Columns cdProduto, nmProduto, Embalagem, Altura, Largura, Comprimento,
    // Volume, Peso, Liquido, EstoqueMinimo, EstoqueMaximo,
    // ValidadeMinimaEntrada, cdFabricante, nmFabricante, cdProdutoControle,
    // nmProdutoControle, cdEndereco, nmEndereco, qtEAN; by code. The code
    // finds that product and the products with that text as barcode (exact,
    // main barcode by LIKE); the name is a substring, letter case ignored;
    // the address is its digits, exactly (empty: any).
    static TDataPacket Pesquisar(const QString& pCodigo, const QString& pNome, const QString& pEndereco);
    // cdProduto, nmProduto of the products other than pCodigoProduto whose
    // picking address has that stored name (digits); empty when it is free.
    static TDataPacket ProdutoNoEndereco(const QString& pEndereco, qint64 pCodigoProduto);

    // ---- Listings ----
    // Every lot: cdProduto, cdLote, nmLote, dtFabricacao, dtVencimento,
    // qtEspera, qtEstoque, qtSegregada, qtCrossDocking, qtTotal.
    static TDataPacket ListarLotes(qint64 pCodigo);
    // Lots holding stock: CdProduto, CdLote, NmLote, dtFabricacao,
    // DtVencimento, QtLote, Ordem (1 waiting area, 2 address, 3 segregated,
    // 4 cross-docking), by Ordem.
    static TDataPacket ListarLotesEstoque(qint64 pCodigo);
    // Stock by address and lot: CdProduto, Lote, Localizacao, Tipo,
    // Quantidade, QtReservada, Saldo, DtFabricacao, DtVencimento, Entrada and
    // the formatted address Endereco.
    static TDataPacket ListarEnderecos(qint64 pCodigo);

    // ---- Offered operations ----
    // Filters as rows nmCampo, vlCampo1, vlCampo2: "cdProduto", "nmProduto"
    // (a substring), "cdFabricante", "cdProdutoControle", "Liquido",
    // "cdEnderecoSetor" as patterns; "nmEndereco" from / to (a prefix);
    // "Embalagem" ... "ValidadeMinimaSaida" as number ranges.
    static TDataPacket PesquisarCadastro(const TDataPacket& pFiltros);
    // Products with barcodes, the ten newest as EAN01 ... EAN10. Product 0 and
    // control type 0 mean all; pFiltroSetor lists sector codes separated by
    // commas (empty: all); pOrdem 0 by code, else by name.
    static TDataPacket ListarEan(qint64 pCdProduto, int pCdProdutoControle, const QString& pFiltroSetor, int pOrdem);
    // This product's cross-docking volumes for the clients of a station.
    TDataPacket ListarSaidas(int pCodigoEstacao) const;
    // Lots expiring between two typed dates ("dd/mm/yyyy"), of a sector (a
    // code pattern; blank: all).
    static TDataPacket ListarVincendos(const QString& pCodigoSetor, const QString& pDataInicial,
                                       const QString& pDataFinal);
    static TDataPacket ListarProdutoSemMovimentacao(const QString& pCodigoSetor, const QString& pDataInicial,
                                                    const QString& pDataFinal);
    static TDataPacket RelatorioEstoqueGeral(const QString& pCodigo);
    // Code or barcode exactly as typed; only Codigo, Nome and QtdEAN.
    static std::unique_ptr<TProduto> PegarProdutoConferencia(const QString& pCodigo);
    // The product's code, 0 when nothing matches.
    static qint64 ProductFound(const QString& pCodigo);
    // Address stock of this product.
    qint64 EstoqueDisponivel() const;
    // Removes the product's picking address, without checks or history;
    // false when there is no such product.
    static bool DesvincularPicking(qint64 pCdProduto);

private:
    TEndereco* EnderecoAntigo();
    void VoltarEnderecoAntigo();
    // Refuses when another product holds the picking address.
    void RecusarEnderecoOcupado();
    void RecusarEstoqueNoEnderecoAntigo();
    static std::unique_ptr<TProduto> DoPacote(const TDataPacket& p);

    qint64 FCodigo = 0;
    QString FNome;
    int FEmbalagem = 0;
    int FAltura = 0;
    int FLargura = 0;
    int FComprimento = 0;
    int FVolume = 0;
    int FPeso = 0;
    bool FLiquido = false;
    int FEstoqueMinimo = 0;
    int FEstoqueMaximo = 0;
    qint64 FQtdEstoque = 0;
    qint64 FQtdCrossDocking = 0;
    int FValidadeMinimaEntrada = 0;
    QDateTime FDataValidadeMinimaEntrada;
    int FValidadeMinimaSaida = 0;
    QDateTime FDataValidadeMinimaSaida;
    std::unique_ptr<TFabricante> FFabricante;
    std::unique_ptr<TProdutoControle> FControle;
    int FCodigoEndereco = 0;
    mutable std::unique_ptr<TEndereco> FEndereco;
    int FCodigoEnderecoAntigo = 0;
    std::unique_ptr<TEndereco> FEnderecoAntigo;
    QString FEAN;
    int FQtdEAN = 1;
    bool FSNGPC = false;
};
