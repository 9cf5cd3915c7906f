#pragma once
#include "core/uDataPacket.h"

#include <QDate>
#include <QString>

// The receipt class's read-only queries: the check-in monitor, the follow-up
// of conferences, the receipt views, the blind tally sheet, the check-in
// dashboard and the analytical reports. The receipt class inherits these
// members; none writes or opens a transaction, and database errors reach the
// caller unchanged.
//
// Date arguments are whole days with both ends included; a null QDate leaves
// that side open (the "zero date" of the screens). Codes 0 and empty texts
// leave their filter open. Argument refusals of the reports are logged as
// "[TEntrada] <message>" (line breaks as blanks) and raised as the plain message.
// What the automatic-movement report lists: closed receipts' products with
// segregated or returned units that have a picking address; only receipts of
// types moving stock to the picking address unless Divergencia is set.
// Empty texts and invalid dates set no condition.
struct TFiltroMovAutomatica {
    bool Divergencia = false;
    QDate DataInicial;  // receipts entered on or after this day
    QDate DataFinal;    // receipts entered on or before this day
    QString CodigoEntrada;
    QString NotaFiscal;  // compared as a number: "123" finds "000123"
    QString CodigoFornecedor;
};

class TEntradaConsultas {
public:
    // ---- Monitoring and follow-up -------------------------------------------------
    // One row per receipt closed in the period, or not closed and entered in
    // it, that has product lines; by status name, closing (unclosed first)
    // and entry. Columns: CdEntrada, DtEntrada, DtConferencia (null while
    // open), NmEntradaStatus, DtChegadaCarga (text "dd/mm/yyyy", empty when
    // none), HrChegadaCarga (text "hh:mm:ss", empty when none), QtNotaFiscal,
    // QtEntrada, QtSegregado, QtDevolvida, QtEspera (waiting-area stock of the
    // lots of a closed receipt; 0 when none or open), ChegaCarga (arrival
    // date and time; null without an arrival date, so no yard wait is
    // measured), ConfIni and ConfFin (first and last count start; null
    // before any count).
    static TDataPacket AcompanhamentoCheckIn(const QDate& pDtInicial, const QDate& pDtFinal);
    // Open receipts and receipts closed today or later, per supplier:
    // cdFornecedor, nmFornecedor, qtEntradas, qtEntradasConferidas, qtItens,
    // qtItensConferidos, qtUnidades, qtUnidadesConferidas.
    static TDataPacket AcompanharConferencia();
    // The same receipts of one supplier, per receipt: cdEntrada, dtEntrada,
    // nrNotaFiscal, cdEntradaTipo, nmEntradaTipo, cdEntradaStatus,
    // nmEntradaStatus, qtItens, qtItensConferidos, qtUnidades, qtUnidadesConferidas.
    static TDataPacket AcompanharConferenciaFornecedor(int pCodigo);
    // Per product line of the receipt, any status: cdProduto, nmProduto,
    // qtUnidades (invoiced), qtUnidadesConferidas (entered + segregated + returned).
    static TDataPacket AcompanharConferenciaPedido(int pCodigo);

    // ---- Receipt views ----------------------------------------------------------------
    // Closed receipts by closing day and code; the dates bound the closing.
    // Columns: CdEntrada, nmEntradaTipo, cdFornecedor, nmFornecedor,
    // DtEntrada, dtConferencia, nrNotaFiscal, QtFiscal, QtEntra, QtSegr,
    // QtDevol, IniConf, FimConf (dates: first and last tally day of its lines).
    static TDataPacket EntradaDetalhe(int pCdEntrada, const QDate& pDtInicial, const QDate& pDtFinal,
                                      const QString& pNrFiscal);
    // The final lot movements of one receipt (counted, returned, segregated),
    // by product name and count start: cdLote, CdProduto, NmProduto,
    // NmEndereco, NmLote, qtEntrada, QtDevolvida, QtSegregada, cdUsuario,
    // NmUsuario, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth
    // (null on returned and segregated rows), UsuarioAuth ("" when none).
    static TDataPacket EntradaDetalheLote(int pCdEntrada);
    // Invoice against count of closed receipts, per product, lot and user:
    // CdEntrada, CdProduto, NmProduto, NmEndereco, NmLote, DtFabricacao,
    // DtVencimento, CdUsuario, NmUsuario (both null for an invoice lot nobody
    // counted), QtNotaFiscal (null for a lot not on the invoice), QtEntrada,
    // NmUsuarioAuth. pCdProduto 0: every product.
    static TDataPacket EntradaEspelho(qint64 pCdProduto, int pCdEntrada, const QDate& pDtInicial,
                                      const QDate& pDtFinal, const QString& pNrFiscal);

    // ---- Blind tally sheet (of one receipt) ------------------------------------------
    // cdProduto, nmProduto, Embalagem, Volume, cdFabricante, nmFabricante,
    // nmEAN, cdEndereco, nmEndereco.
    static TDataPacket PlanilhaCegaProdutos(int pCdEntrada);
    // cdProduto, nmLote of every invoice lot.
    static TDataPacket PlanilhaCegaLotes(int pCdEntrada);
    // Distinct cdProduto, nmEAN (last five characters of each barcode of the
    // receipt's products, zero-padded), by product and barcode.
    static TDataPacket PlanilhaCegaEANs(int pCdEntrada);
    // The same for this loaded receipt.
    TDataPacket PlanilhaCegaProdutos() const;
    TDataPacket PlanilhaCegaLotes() const;
    TDataPacket PlanilhaCegaEANs() const;

    // ---- Automatic-movement report ----------------------------------------------------
    // Columns: cdEntrada, cdFornecedor, cdEntradaTipo, cdEntradaStatus,
    // cdImpressaoStatus, cdSegregadoMotivo, dtEntrada, nrNotaFiscal,
    // dtNotaFiscal, dtConferencia, cdProduto, qtNotaFiscal, qtEntrada,
    // qtSegregada, qtDevolvida, NmProduto, NmEndereco, nmEnderecoTipo and the
    // computed Endereco (the picking address under the pallet mask for
    // addresses of type "pallet", else under the picking mask). Ordered by
    // receipt, then address. A code or invoice number that is not a number
    // is refused.
    static TDataPacket MovimentacaoAutomatica(const TFiltroMovAutomatica& pFiltro);

    // ---- Check-in dashboard family ---------------------------------------------------
    // One row: QtNotaFiscal, QtEntrada, QtSegregado, QtDevolvida (line sums),
    // QtEspera (waiting-area stock of the counted lots; null when none). The
    // dates bound the closing; both null leave open receipts in.
    static TDataPacket DshEntrada01(int pCdEntrada, const QDate& pDtInicial, const QDate& pDtFinal);
    // Per user: CdUsuario, NmUsuario, Entrada. Code 0 or a closed receipt:
    // final tally (counts started and ended within the dates); otherwise the
    // working tally (counts started within the dates).
    static TDataPacket DhsEntrPorUsuario(int pCdEntrada, const QDate& pDtInicial, const QDate& pDtFinal);
    // Offered. Closed receipts (entry within the dates) per year and month of
    // closing: AnoBase, MesBase, QtEntrada. pAnoBase > 0: the twelve months
    // ending with pMesBase of pAnoBase.
    static TDataPacket DhsEntradaAnual(int pCdEntrada, const QDate& pDtInicial, const QDate& pDtFinal,
                                       const QString& pNrFiscal, int pAnoBase, int pMesBase);
    // Offered. As above, per product sector: nmEnderecoSetor ("Não
    // endereçado" for none), QtEntrada; pAnoBase > 0: that one month.
    static TDataPacket DhsEntradaMesSetor(int pCdEntrada, const QDate& pDtInicial, const QDate& pDtFinal,
                                          const QString& pNrFiscal, int pAnoBase, int pMesBase);
    // Offered. Every closed receipt (one month when pAnoBase > 0), per sector:
    // nmEnderecoSetor, QtSegregada / QtDevolvida.
    static TDataPacket DhsSegregadoMesSetor(int pAnoBase, int pMesBase);
    static TDataPacket DhsDevolucaoMesSetor(int pAnoBase, int pMesBase);
    // Offered. Receipts closed in that month: NmEnderecoSetor, QtEntra.
    static TDataPacket DhsEntrPorSetor(int pMesBase, int pAnoBase);

    // ---- Analytical reports ----------------------------------------------------------
    // Dates typed "dd/mm/yyyy" (a time after them is ignored) or "yyyy-mm-dd".
    // Per day with open lines: Data, qtNotas, qtNotasConferidas, qtVolumes,
    // qtVolumesConferidos, qtUnidades, qtUnidadesConferidas.
    static TDataPacket RelatorioEficiencia(const QString& pDataInicial, const QString& pDataFinal);
    // Label ("dd/mm"), Value (text), RGB; Tipo 0-5 the columns above in
    // order, 6 the efficiency (two decimals, "0.00" without units).
    static TDataPacket GraficosEficiencia(const QString& pDataInicial, const QString& pDataFinal, int Tipo);
    // pTipo < 0: per day Data (day number), vlMeta, vlAceitavel,
    // qtUnidadesConferidas, qtUnidades, QtNotas, QtNotasConferidas, QtCaixa,
    // QtCaixaConferidas. Otherwise, up to today, texts Label ("dd/mm"),
    // VlMeta, VlAceitavel, QtNotas, QtNotasConf, QtUnid, QtUnidConf, Eficiencia.
    // Empty without both target parameters.
    static TDataPacket RelatorioEficienciaDiario(int pMes, int pAno, int pTipo);
    // pTipo 0: per month Data (month number), vlMeta, vlAceitavel,
    // qtUnidades, qtUnidadesConferidas; otherwise the texts above per month
    // (Label "01/mm"), up to today when pTipo is 1.
    static TDataPacket RelatorioEficienciaMensal(int pAno, int pTipo);
    // Per receipt closed in the period: dtConferencia, cdEntrada,
    // nrNotaFiscal, nmEntradaTipo, nmFornecedor, qtNotas, qtItens,
    // qtUnidades, qtEntrada, qtSegregada, qtDevolvida, qtVolumes (boxes of
    // the invoiced units).
    static TDataPacket RelatorioProdutividadeGeral(const QString& pDataInicial, const QString& pDataFinal);
    // Per receipt, user and product of the final tally: dtConferencia,
    // cdEntrada, nrNotaFiscal, nmEntradaTipo, nmFornecedor, nmUsuario,
    // cdProduto, nmProduto, qtVolumes, qtUnidades, qtEntrada, qtSegregada, qtDevolvida.
    static TDataPacket RelatorioProdutividadeIndividual(const QString& pDataInicial, const QString& pDataFinal);
    // Every day of the month: Data (day number), qtConferida (units the user
    // entered, segregated and returned in receipts closed that day).
    static TDataPacket RelatorioProdutividadeIndividualDiario(int pMes, int pAno, int pCodigoUsuario);
    // Every month of the year: Data (month number), qtConferida.
    static TDataPacket RelatorioProdutividadeIndividualMensal(int pAno, int pCodigoUsuario);
    // Product lines of receipts that entered in the period (empty-mask dates:
    // no bound) with their lots: cdEntrada, dtEntrada, nmEntradaTipo,
    // nmEntradaStatus, nrNotaFiscal, cdProduto, nmProduto, nmFornecedor,
    // qtNotaFiscal, ttlEntradas, ttlNotaFiscal, nmLote, qtEntrada,
    // qtSegregada, qtDevolvida, ttlEntrada, ttlSegregado, ttlDevolvido.
    // pCodigoProduto 0: every product; pCodigoLote a pattern on the lot code.
    static TDataPacket RelatorioEntradaPorProduto(qint64 pCodigoProduto, const QString& pCodigoLote,
                                                  const QString& pDataInicial, const QString& pDataFinal);
    // Receipts with divergent lots: cdEntrada, dtEntrada, nrNotaFiscal,
    // dtNotaFiscal, nmEntradaTipo, nmFornecedor. Blank arguments match any
    // value; the invoice number matches numbers ending with it.
    static TDataPacket RelatorioLotesDivergentes(const QString& pCodigo, const QString& pDataEntrada,
                                                 const QString& pNotaFiscal, const QString& pDataNotaFiscal,
                                                 const QString& pCodigoEntradaTipo, const QString& pCodigoFornecedor,
                                                 const QString& pCodigoProduto);
    // cdProduto, nmProduto, nmEndereco.
    static TDataPacket RelatorioLotesDivergentesProdutos(int pCodigoEntrada);
    // cdProduto, nmLote, qtNotaFiscal, qtRecebida.
    static TDataPacket RelatorioLotesDivergentesLotes(int pCodigoEntrada);
    // Lots accepted below the minimum validity in closed receipts: cdEntrada,
    // dtEntrada, nmEntradaTipo, nrNotaFiscal, nmFornecedor, cdProduto,
    // nmProduto, nmLote, dtVencimento, dtValidadeMinima, Meses, Conferente,
    // Responsavel. Empty dates: from 1900 to ten years ahead.
    static TDataPacket RelatorioValidadeMinima(const QString& pCodEntrada, const QString& pDataInicial,
                                               const QString& pDataFinal, const QString& pCodTipo,
                                               const QString& pNotaFiscal, const QString& pCodFornecedor,
                                               const QString& pCodProduto);
    // Per user: CdUsuario, NmUsuario, one integer column per sector counted
    // in the period (by sector code, named after the sector without
    // "PICKING "), TotalSKU. Refuses "Não há dados de CheckIn nesse período!".
    static TDataPacket DesempenhoCheckIn(const QDate& pDtInicial, const QDate& pDtFinal);

protected:
    // Only the receipt class is one.
    TEntradaConsultas() = default;
};
