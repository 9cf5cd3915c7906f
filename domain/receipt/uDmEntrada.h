#pragma once
#include "core/uDataPacket.h"
#include "domain/receipt/uDmEntradaProducaoSaida.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

// The statements of the receipt, on the main connection. Each reading
// statement has its data-packet provider beside it; writes run inside
// whatever transaction the caller holds open.
class TdmEntrada : public TdmEntradaProducaoSaida {
public:
    // ---- Loading and search ---------------------------------------------------
    static const QString qryPegar;
    static const QString qryPesquisar;
    static const QString QryPesquisarColetor;

    // The receipt row with its status, print status, segregation reason (0 and
    // empty when none), arrival and the bounds of its tally: cdEntrada,
    // dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo,
    // cdFornecedor, cdEntradaStatus, nmEntradaStatus, cdImpressaoStatus,
    // nmImpressaoStatus, cdSegregadoMotivo, nmSegregadoMotivo, DtChegadaCarga,
    // HrChegadaCarga, TpMarcacao, DtInicioConferencia, HrInicioConferencia,
    // DtFinalConferencia, HrFinalConferencia. No row when there is no receipt.
    static TDataPacket Pegar(int pCodigo);

    // The prepared filters of the searches. Texts are LIKE patterns ("%" for
    // any); a null date sets no bound.
    struct TFiltroPesquisa {
        QString CdEntrada = QStringLiteral("%");
        QDate DtEntradaIni;  // both null, or both set (the day range, ends included)
        QDate DtEntradaFim;
        QString NrNotaFiscal = QStringLiteral("%");
        QDate DtNotaFiscal;  // null: any invoice date
        QString CdFornecedor = QStringLiteral("%");
        QString NmFornecedor = QStringLiteral("%");
        QString CdEntradaTipo = QStringLiteral("%");
        QString CdEntradaStatus = QStringLiteral("%");
        QString CdImpressaoStatus = QStringLiteral("%");
        QString CdProduto = QStringLiteral("%");
    };
    // Receipts with at least one product row: cdEntrada, dtEntrada,
    // nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, nmEntradaTipo,
    // cdEntradaStatus, nmEntradaStatus, cdImpressaoStatus, nmImpressaoStatus,
    // cdFornecedor, nmFornecedor, cdSegregadoMotivo, nmSegregadoMotivo.
    static TDataPacket Pesquisar(const TFiltroPesquisa& pFiltro);
    // Open receipts only; status, print status and product do not filter:
    // cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, cdEntradaTipo,
    // nmEntradaTipo, cdEntradaStatus, nmEntradaStatus, cdFornecedor, nmFornecedor.
    static TDataPacket PesquisarColetor(const TFiltroPesquisa& pFiltro);

    // ---- Single-field changes -------------------------------------------------
    static const QString qryAtualizarStatus;
    static const QString qryAlterarImpressaoStatus;
    static const QString qryAlterarTipoEntrada;

    // cdEntradaStatus, nmEntradaStatus of the receipt; no row when it is gone.
    static TDataPacket AtualizarStatus(int pCodigo);
    // Rows changed.
    static int AlterarImpressaoStatus(int pCodigo, int pCodigoStatus);
    static int AlterarTipoEntrada(int pCodigo, int pCodigoTipo);

    // ---- Deletion -------------------------------------------------------------
    static const QString qryExcluir;

    // Deletes the receipt only while it is open; rows deleted.
    static int Excluir(int pCodigo);

    // ---- Truck arrival --------------------------------------------------------
    static const QString qryGetEntradaRegChegada;
    static const QString qryRegistrarChegada;

    // Open receipts without an arrival, by receipt date: CdEntrada, DtEntrada,
    // NrNotaFiscal, DtNotaFiscal, nmFornecedor, Tipo.
    static TDataPacket GetEntradaRegChegada();
    // Stamps the arrival of an open receipt that has none yet; rows changed.
    static int RegistrarChegada(int pCdEntrada, const QDate& pDtChegada, const QTime& pHrChegada, int pTpMarcacao);
};
