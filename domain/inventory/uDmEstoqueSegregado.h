#pragma once
#include "core/uDataPacket.h"

#include <QDateTime>
#include <QDate>
#include <QString>
#include <QVariant>

// The statements of the segregated stock (one row per lot and segregation
// reason) and of its older twin tables, on the main connection.
class TdmEstoqueSegregado {
public:
    static const QString qryRetirar;
    static const QString qryExcluirZerados;
    static const QString qryListarEstoque;
    static const QString qryGetEstoqueByProdEnd;
    static const QString qryLoteMovimentacao;
    static const QString qryEnderecoMovimentacao;
    static const QString qryInserirMovimentacaoEstoque;
    static const QString qryInserirBaixa;
    static const QString qryBaixarEstoqueAntigo;
    static const QString qryExcluirEstoqueAntigoZerado;
    static const QString qryGetBaixa;

    // Adds the signed change to the lot's row of the reason, or creates the
    // row when it has none, in one statement.
    static void SomarOuInserir(int pCdLote, int pCdSegregadoMotivo, int pQtLote);
    // Takes the quantity from the row only when the row holds at least that
    // much; returns the rows changed (0: nothing taken).
    static int Retirar(int pCdLote, int pCdSegregadoMotivo, int pQtLote);
    // Removes every row of the lot, of any reason, whose quantity is 0.
    static void ExcluirZerados(int pCdLote);
    // Filters as LIKE patterns, already prepared by the caller.
    static TDataPacket ListarEstoque(const QString& pProduto, const QString& pLote, const QString& pFabricante,
                                     const QString& pMotivo);
    static TDataPacket GetEstoqueByProdEnd(qint64 pCdProduto);

    // cdProduto, nmLote, dtFabricacao, dtVencimento of the lot (no row: none).
    static TDataPacket LoteMovimentacao(int pCdLote);
    // The stored name of the address (no row: none).
    static TDataPacket EnderecoMovimentacao(int pCdEndereco);
    struct TMovimentacaoEstoque {
        qint64 CodProduto = 0;
        QString Lote;
        QVariant DtFabricacao;
        QVariant DtVencimento;
        int QtdMovimentacao = 0;
        QString EnderecoOrigem;
        QString EnderecoDestino;
        QDateTime DataHora;
        QString Usuario;
    };
    static void InserirMovimentacaoEstoque(const TMovimentacaoEstoque& pMov);

    // One write-off row per lot of the product with that number; returns the rows written.
    static int InserirBaixa(const QDateTime& pDataHora, int pCodMotivo, qint64 pCodProduto, const QString& pLote,
                            int pQuantidade, const QString& pDocumento, const QString& pUsuario);
    // Returns the rows changed.
    static int BaixarEstoqueAntigo(int pCodMotivo, qint64 pCodProduto, const QString& pLote, int pQuantidade);
    static void ExcluirEstoqueAntigoZerado(int pCodMotivo, qint64 pCodProduto, const QString& pLote);
    static TDataPacket GetBaixa(const QString& pDocumento);
};
