#pragma once
#include "core/uDataPacket.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

// The receipt module's read-only statements behind the monitoring screens,
// the receipt views, the blind tally sheet, the check-in dashboard and the
// analytical reports. All run on the main connection and open no transaction.
//
// Periods are whole days: a null date leaves its side open, and the last day
// is included by comparing with the midnight after it (half-open ranges), so
// moments of any time of day count. Every filter is a bound value.
class TdmEntradaConsultas {
public:
    // Days from Inicio to Fim, both included; a null date sets no bound.
    struct TPeriodo {
        QDate Inicio;
        QDate Fim;
    };

    // ---- Monitoring, views and blind sheet ------------------------------------
    static const QString QryAcompanhamentoCheckIn;
    static const QString qryAcompanharConferencia;
    static const QString qryAcompanharConferenciaFornecedor;
    static const QString qryAcompanharConferenciaPedido;
    static const QString QryEntradaDetalhe;
    static const QString QryEntradaDetalheLotes;
    static const QString QryEspelhoEntrada;
    static const QString QryEspelhoUmaEntrada;
    static const QString QryEspelhoPeriodo;
    static const QString qryPlanilhaCegaProdutos;
    static const QString qryPlanilhaCegaLotes;
    static const QString qryPlanilhaCegaEANs;

    // Receipts closed in the period and unclosed receipts that entered in it,
    // with their line sums and the date and time columns as stored:
    // CdEntrada, DtEntrada, DtConferencia, NmEntradaStatus, DtChegadaCarga,
    // HrChegadaCarga, QtNotaFiscal, QtEntrada, QtSegregado, QtDevolvida,
    // QtEspera, DtConfIni, HrConfIni, DtConfFin, HrConfFin (first and last
    // count start of the final tally when closed, of the working tally otherwise).
    static TDataPacket AcompanhamentoCheckIn(const TPeriodo& pPeriodo);
    // Open receipts and receipts closed on or after pHoje.
    static TDataPacket AcompanharConferencia(const QDate& pHoje);
    static TDataPacket AcompanharConferenciaFornecedor(int pCodigo, const QDate& pHoje);
    static TDataPacket AcompanharConferenciaPedido(int pCodigo);
    // pCdEntrada 0 and an empty invoice number leave those filters open.
    static TDataPacket EntradaDetalhe(int pCdEntrada, const TPeriodo& pFechamento, const QString& pNrFiscal);
    static TDataPacket EntradaDetalheLotes(int pCdEntrada);
    // pCdProduto 0 leaves the product open.
    static TDataPacket EspelhoEntrada(qint64 pCdProduto, int pCdEntrada, const TPeriodo& pFechamento,
                                      const QString& pNrFiscal);
    static TDataPacket PlanilhaCegaProdutos(int pCdEntrada);
    static TDataPacket PlanilhaCegaLotes(int pCdEntrada);
    // Every barcode of the receipt's products, as stored: cdProduto, nmEAN.
    static TDataPacket PlanilhaCegaEANs(int pCdEntrada);

    // ---- Automatic-movement report --------------------------------------------
    // Closed receipts' products with segregated or returned units that have a
    // picking address (the inner join on the address type drops the others).
    static const QString qryMovimentacaoAutomatica;
    struct TFiltroMovimentacaoAutomatica {
        bool TodosOsTipos = false;  // else only receipts whose stock goes to the picking address
        TPeriodo Entrada;
        std::optional<qlonglong> CdEntrada;
        std::optional<QString> NrNotaFiscal;  // without its leading zeros
        std::optional<qlonglong> CdFornecedor;
    };
    // On the second connection, as the other report queries: it does not see
    // what the main connection has not committed. By receipt, then address.
    static TDataPacket MovimentacaoAutomatica(const TFiltroMovimentacaoAutomatica& pFiltro);

    // ---- Check-in dashboard family ------------------------------------------------
    static const QString qryDshEntrada01;
    static const QString qryDshEntrada01Periodo;
    static const QString qryDhsEntrPorUsuario;
    static const QString qryDhsEntrPorUsuarioPeriodo;
    static const QString qryDhsEntradaAnual;
    static const QString qryDhsEntradaAnualFechamento;
    static const QString qryDhsEntradaMesSetor;
    static const QString qryDhsEntradaMesSetorFechamento;
    static const QString qryDhsSegregadoMesSetor;
    static const QString qryDhsSegregadoMesSetorFechamento;
    static const QString qryDhsDevolucaoMesSetor;
    static const QString qryDhsDevolucaoMesSetorFechamento;
    static const QString qryDhsEntrPorSetor;

    // Filters of the yearly and per-sector dashboards: receipt code (0 all),
    // entry days, invoice number (empty all) and the closing moments
    // [FechamentoIni, FechamentoFim) (both null: any closing).
    struct TFiltroPainel {
        int CdEntrada = 0;
        TPeriodo Entrada;
        QString NrFiscal;
        QDate FechamentoIni;
        QDate FechamentoFim;
    };
    static TDataPacket DshEntrada01(int pCdEntrada, const TPeriodo& pFechamento);
    static TDataPacket DhsEntrPorUsuario(int pCdEntrada, const TPeriodo& pConferencia);
    // One row per closed receipt: cdEntrada, dtConferencia, QtEntrada.
    static TDataPacket DhsEntradaAnual(const TFiltroPainel& pFiltro);
    static TDataPacket DhsEntradaMesSetor(const TFiltroPainel& pFiltro);
    static TDataPacket DhsSegregadoMesSetor(const TFiltroPainel& pFiltro);
    static TDataPacket DhsDevolucaoMesSetor(const TFiltroPainel& pFiltro);
    // Receipts closed in [pIni, pFim).
    static TDataPacket DhsEntrPorSetor(const QDate& pIni, const QDate& pFim);

    // ---- Analytical reports -------------------------------------------------------
    static const QString qryRelatorioEficiencia;
    static const QString qryRelatorioEficienciaPeriodo;
    static const QString qryRelatorioEficienciaPeriodoUnidades;
    static const QString qryRelatorioProdutividadeGeral;
    static const QString qryRelatorioProdutividadeIndividual;
    static const QString qryRelatorioProdutividadeIndividualPeriodo;
    static const QString qryRelatorioEntradaPorProduto;
    // The same for one product (:pCdProduto).
    static const QString qryRelatorioEntradaPorProdutoUm;
    static const QString qryRelatorioLotesDivergentes;
    static const QString qryRelatorioLotesDivergentesEntrada;
    static const QString qryRelatorioLotesDivergentesProdutos;
    static const QString qryRelatorioLotesDivergentesLotes;
    static const QString qryRelatorioValidadeMinima;
    static const QString QryDesempenhoCheckIn;
    static const QString QryDesempenhoCheckInPeriodo;
    // The statement DesempenhoCheckIn runs for that period.
    static const QString& SqlDesempenhoCheckIn(const TPeriodo& pPeriodo);

    // The product lines of open receipts that entered before the end of the
    // period and of receipts closed in it: cdEntrada, dtEntrada, dtConferencia
    // (null while open), qtNotaFiscal, Embalagem.
    static TDataPacket RelatorioEficiencia(const TPeriodo& pPeriodo);
    // Receipts that entered or were closed in the period, with their units and
    // whole boxes: cdEntrada, dtEntrada, dtConferencia (null while open),
    // qtUnidades, qtCaixas (0 unless pCaixas).
    static TDataPacket RelatorioEficienciaPeriodo(const TPeriodo& pPeriodo, bool pCaixas = true);
    static TDataPacket RelatorioProdutividadeGeral(const TPeriodo& pPeriodo);
    static TDataPacket RelatorioProdutividadeIndividual(const TPeriodo& pPeriodo);
    // The user's final tally per receipt closed in the period: cdEntrada,
    // dtConferencia, qtConferida.
    static TDataPacket RelatorioProdutividadeIndividualPeriodo(const TPeriodo& pPeriodo, int pCdUsuario);
    // pCdProduto 0: every product; pCdLote is a LIKE pattern on the lot code.
    // One row per product line and matching lot (lot columns null when none).
    static TDataPacket RelatorioEntradaPorProduto(qint64 pCdProduto, const QString& pCdLote,
                                                  const TPeriodo& pEntrada);

    // Texts are LIKE patterns ("%" for any); a null date sets no filter.
    struct TFiltroLotesDivergentes {
        QString CdEntrada = QStringLiteral("%");
        QDate DtEntrada;
        QString NrNotaFiscal = QStringLiteral("%");
        QDate DtNotaFiscal;
        QString CdEntradaTipo = QStringLiteral("%");
        QString CdFornecedor = QStringLiteral("%");
        QString CdProduto = QStringLiteral("%");
    };
    static TDataPacket RelatorioLotesDivergentes(const TFiltroLotesDivergentes& pFiltro);
    static TDataPacket RelatorioLotesDivergentesProdutos(int pCdEntrada);
    static TDataPacket RelatorioLotesDivergentesLotes(int pCdEntrada);

    // Texts are LIKE patterns; the entry days are both set.
    struct TFiltroValidadeMinima {
        QString CdEntrada = QStringLiteral("%");
        TPeriodo Entrada;
        QString CdEntradaTipo = QStringLiteral("%");
        QString NrNotaFiscal = QStringLiteral("%");
        QString CdFornecedor = QStringLiteral("%");
        QString CdProduto = QStringLiteral("%");
    };
    // Without the months, which are counted in C++.
    static TDataPacket RelatorioValidadeMinima(const TFiltroValidadeMinima& pFiltro);
    // Final counted units per user and product sector of closed receipts whose
    // counts started and ended in the period: CdUsuario, NmUsuario,
    // CdEnderecoSetor, NmEnderecoSetor, QtEntrada.
    static TDataPacket DesempenhoCheckIn(const TPeriodo& pPeriodo);

    // The values bound for a period (markers pSemDtIni, pDtIni, pSemDtFim,
    // pDtFim), for the statement files written while debugging.
    static QVariantMap ParametrosPeriodo(const TPeriodo& pPeriodo);
};
