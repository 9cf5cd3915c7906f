#pragma once
#include "core/uDataPacket.h"

#include <QDate>
#include <QList>
#include <QString>

// The statements of the products, their searches and listings, on the main
// connection, and the display of address names in the product's stock grid.
class TdmProduto
{
public:
    // ---- Loading and saving ----
    static const QString qryPegarProduto;
    static const QString qryPegarCadastro;
    static const QString QryEstProd;
    static const QString qrySalvar;
    static const QString qryTravarEndereco;
    static const QString qryProdutoNoEndereco;
    static const QString qryPesquisar;
    // ---- Listings and searches ----
    static const QString qryListarLotes;
    static const QString qryListarLotesEstoque;
    static const QString QryListarEnderecos;
    static const QString qryPesquisarCadastro;
    static const QString QryListaEan;
    static const QString qryListarSaidas;
    static const QString qryListarVincendos;
    static const QString QryListarProdutoSemMovimentacao;
    static const QString qryRelatorioEstoqueGeral;
    static const QString qryPegarProdutoConferencia;
    static const QString qryProductFound;
    static const QString qryEstoqueDisponivel;
    static const QString qryDesvincularPicking;
    // ---- Address display ----
    static const QString qryTipoLocalizacao;

    // The code or barcode look-ups: pNmEANSemZeros is the typed text without
    // its leading zeros (empty: no barcode can match). Rows matching the code
    // come first, then those whose barcode matched, fewer units first.
    static TDataPacket PegarProduto(qint64 pCdProduto, const QString& pNmEANSemZeros);
    static TDataPacket PegarCadastro(qint64 pCdProduto, const QString& pNmEANSemZeros);
    // One row: qtProducao, qtEspera, qtCrossDocking (positive rows only).
    static TDataPacket EstProd(qint64 pCdProduto);

    struct TDadosProduto {
        qint64 Codigo = 0;
        int Embalagem = 0;
        int Altura = 0;
        int Largura = 0;
        int Comprimento = 0;
        int Volume = 0;
        int Peso = 0;
        bool Liquido = false;
        int EstoqueMinimo = 0;
        int EstoqueMaximo = 0;
        int ValidadeMinimaEntrada = 0;
        int ValidadeMinimaSaida = 0;
        int CodigoEndereco = 0;  // <= 0: none
        int CodigoControle = 0;
    };
    // Returns the rows changed.
    static int Salvar(const TDadosProduto& d);
    // Locks the address row until the transaction ends (where the write
    // transaction does not already exclude other writers); false when the
    // address no longer exists.
    static bool TravarEndereco(int pCdEndereco);
    // cdProduto, nmProduto of the products other than pCdProdutoExceto whose
    // picking address has that stored name, by code.
    static TDataPacket ProdutoNoEndereco(const QString& pNmEndereco, qint64 pCdProdutoExceto);
    static TDataPacket Pesquisar(qint64 pCdProduto, const QString& pNmEAN, const QString& pNmProduto,
                                 const QString& pNmEndereco);

    static TDataPacket ListarLotes(qint64 pCdProduto);
    static TDataPacket ListarLotesEstoque(qint64 pCdProduto);
    // With the calculated column Endereco already filled.
    static TDataPacket ListarEnderecos(qint64 pCdProduto);

    // The filters of the product search by ranges, already read and checked.
    struct TFiltrosCadastro {
        QString CdProduto = QStringLiteral("%");
        QString NmProduto = QStringLiteral("%");
        QString CdFabricante = QStringLiteral("%");
        QString CdProdutoControle = QStringLiteral("%");
        QString Liquido = QStringLiteral("%");
        QString CdEnderecoSetor = QStringLiteral("%");
        QString NmEnderecoDe;
        QString NmEnderecoAte;
        // Embalagem ... ValidadeMinimaSaida, in the order of NomesFaixas().
        QList<qint64> De;
        QList<qint64> Ate;
        static const QStringList& NomesFaixas();
    };
    static TDataPacket PesquisarCadastro(const TFiltrosCadastro& f);

    // The long form of the barcode listing: one row per product and barcode,
    // the product's barcodes newest first. pSetores empty: every sector.
    static TDataPacket ListaEan(qint64 pCdProduto, int pCdProdutoControle, const QList<int>& pSetores, bool pPorNome);
    static TDataPacket ListarSaidas(qint64 pCdProduto, int pCodigoEstacao);
    static TDataPacket ListarVincendos(const QString& pSetor, const QDate& pDataInicial, const QDate& pDataFinal);
    static TDataPacket ListarProdutoSemMovimentacao(const QString& pSetor, const QDate& pDataInicial,
                                                    const QDate& pDataFinal);
    static TDataPacket RelatorioEstoqueGeral(const QString& pCodigo);
    static TDataPacket PegarProdutoConferencia(qint64 pCdProduto, const QString& pNmEAN);
    // 0 when nothing matches.
    static qint64 ProductFound(qint64 pCdProduto, const QString& pNmEANSemZeros);
    static qint64 EstoqueDisponivel(qint64 pCdProduto);
    // Returns the rows changed.
    static int DesvincularPicking(qint64 pCdProduto);

    // ---- Address display ----
    // A stored address name shown by its kind: "flowrack" through the picking
    // mask; "pallet" through the pallet mask while its first two digits are
    // below 77; else 77 / 88 give "77.777.777" / "88.888.888" and 99 the
    // waiting area. An empty kind is read from the older address tables. An
    // empty name is returned as it is. First two characters that are not
    // digits raise a conversion error.
    static QString FormatarLocalizacao(const QString& pLocalizacao, const QString& pTipo);
    // Adds (or refills) the text column Endereco of the stock-by-address
    // listing from its columns Localizacao and Tipo.
    static void QryListarEnderecosCalcFields(TDataPacket& pDados);
};
