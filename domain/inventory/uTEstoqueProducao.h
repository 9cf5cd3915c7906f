#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>

// Stock at storage addresses (stock state 4, and the product's picking
// address of state 6): one row per address and lot. Stock changes only
// through stock movements, which call Salvar inside their transaction; the
// further queries serve data collectors, dashboards and the ERP export.
class TEstoqueProducao : public TPadrao {
public:
    TEstoqueProducao() : TPadrao(QStringLiteral("TEstoqueProducao")) {}

    // Applies a signed change to the lot at the address: a missing row is
    // created (entry time now) whatever the change, 0 included; a row that a
    // change other than 0 brings to 0 is removed. Joins the caller's transaction; database
    // errors reach the caller as they are.
    static void Salvar(int pCodigoEndereco, int pCodigoLote, int pQuantidade);
    // The product's total at the address with that stored name; 0 when none.
    static int PegarEstoqueProduto(qint64 pCodigoProduto, const QString& pEndereco);
    // nmEndereco, NmEnderecoTipo, nmEnderecoSetor, cdProduto, nmProduto, cdLote,
    // nmLote, dtFabricacao, dtVencimento, qtLote, qtReservada, dtEntrada.
    // Address range by stored name: both bounds empty lists every address,
    // one bound alone lists that single address. The sector is a code as text.
    static TDataPacket ListarEstoque(const QString& pCodigoProduto, const QString& pLote,
                                     const QString& pEnderecoInicial, const QString& pEnderecoFinal,
                                     const QString& pCodigoSetor);
    // The product's lots at one address with what open outbound volumes
    // request of them: cdLote, nmLote, dtFabricacao, dtVencimento, qtLote,
    // qtReservada, qtDisponivel.
    static TDataPacket ListarLotes(qint64 pCodigoProduto, int pCodigoEndereco);
    // One row for the lot: cdLote, Estoque (at the address), Espera (waiting
    // area), Reserva (reservations at the address), Disponivel.
    static TDataPacket GetConsEstDisponivel(int pCdEndereco, int pCdLote);
    // Available lots of a product (code or barcode) at the address with that
    // name, then its waiting-area lots when pAddEspera is 1 or the address is
    // the waiting area: NmLote, Cdlote, dtFabricacao, DtVencimento, QtLote.
    static TDataPacket GetEstoqueByProdEnd(qint64 pCdProduto, const QString& pNmEndereco, int pAddEspera);
    // A data collector's stock enquiry by product (code or barcode) or address.
    static TDataPacket PegarEstoqueConsultaColetor(const QString& vEndereco, const QString& vProduto);
    // Address stock per address type and sector, with the quantities expiring
    // within 180 days and already expired.
    static TDataPacket DhsEstoque();
    // Two rows over the older stock table: Tipo "0" expired, "1" expiring
    // within 30 days (Quant).
    static TDataPacket AlertaProdVenc();
    // The rows of the stock export view; product 0 lists every product. The
    // sector is accepted and not used.
    static TDataPacket GetEstoqueExportaERP(qint64 pCdProduto, int pCdSetor);
    // Records a stock event for the integration.
    static void SalvarRetorno(const QString& pXML);
};
