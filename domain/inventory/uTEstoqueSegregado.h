#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>

// Segregated stock (stock state 3): lots set apart under a segregation reason
// (damage, short expiry ...), one row per lot and reason. Stock changes only
// through stock movements, which call Salvar inside their transaction; the
// batch move and the write-off below serve the rest of the warehouse system.
class TEstoqueSegregado : public TPadrao {
public:
    TEstoqueSegregado() : TPadrao(QStringLiteral("TEstoqueSegregado")) {}

    // The older segregated tables keep program-created reasons (above 1000)
    // as code + 20000, apart from the ERP's own codes.
    static int MotivoParaTabelaAntiga(int pCodigoMotivo);
    static int MotivoDaTabelaAntiga(int pCodigoArmazenado);

    // Applies a signed change to the lot under the reason: a missing row is
    // created whatever the sign; afterwards every row of the lot left at 0, of
    // any reason, is removed. Joins the caller's transaction; database errors
    // reach the caller as they are.
    static void Salvar(int pCodigoLote, int pCodigoMotivo, int pQtdLote);
    // cdProduto, nmProduto, cdLote, nmLote, dtFabricacao, dtVencimento, qtLote,
    // cdSegregadoMotivo, nmSegregadoMotivo. Manufacturer and reason are codes as
    // text; empty filters match everything; the lot matches any number that
    // holds the text.
    static TDataPacket ListarEstoque(const QString& pProduto, const QString& pLote, const QString& pFabricante,
                                     const QString& pMotivo);
    // The product's segregated rows: NmLote, CdLote, DtFabricacao, DtVencimento,
    // QtLote, nmSegregadoMotivo, CdSegregadoMotivo. The address is not used.
    static TDataPacket GetEstoqueByProdEnd(qint64 pCdProduto, const QString& pNmEndereco);
    // Moves QtMov of the lot into segregation under the reason (TpMovimentacao
    // 0) or back out of it (any other value), from or to the address
    // (the waiting area when it is the waiting-area address), and records the
    // move in the older movement table. Refuses a quantity of 0 or less, and a
    // move whose origin row (the lot at the address, or under the reason) is
    // missing or holds less than the quantity. All or nothing: any failure
    // rolls back what it began and raises.
    static void SalvarMovimentacao(int TpMovimentacao, int CdEndereco, int CdMotivo, int CdLote, int QtMov,
                                   const QString& Usuario);
    // Writes off segregated stock of the older tables: one write-off row per
    // lot of the product with that number, and the quantity taken from the
    // older segregated row (removed at 0). Refuses when the lot or the
    // segregated row does not exist. Failures raise "Erro: " + message.
    static void PostBaixa(int pCodMotivo, qint64 pCodProduto, const QString& pLote, int pQuantidade,
                          const QString& pDocumento, const QString& pUsuario);
    // The write-offs of a document: DataHora, CodMotivo (the reason's own code),
    // nmSegregadoMotivo, CodProduto, NmProduto, Lote, DtFabricacao, DtVencimento,
    // Quantidade, NumeroNotaFiscal, Usuario.
    static TDataPacket GetBaixa(const QString& pDocumento);
};
