#pragma once
#include "core/uDataPacket.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// The statements of the stock movements, on the main connection.
class TdmMovimentacao {
public:
    // What a stock state holds of a lot after the move.
    static const QString qryQtdEspera;
    static const QString qryQtdCrossDocking;
    static const QString qryQtdSegregado;
    static const QString qryQtdProducao;
    static const QString qryQtdExpedicao;
    static const QString qryCodigoEndereco;
    static const QString qrySalvar;
    static const QString qryHistoricoMovimentacao;
    static const QString qryHistoricoMovimentacaoInterna;
    static const QString qryMovimentosInternos;
    static const QString qrySaldoEntradas;
    static const QString qrySaldoSaidas;
    static const QString qrySaldoAjustes;

    // 0 when the lot has no row there.
    static int QtdEspera(int pCdLote);
    static int QtdCrossDocking(int pCdLote);
    // Over every segregation reason.
    static int QtdSegregado(int pCdLote);
    static int QtdProducao(int pCdLote, int pCdEndereco);
    static int QtdExpedicao(int pCdLote);
    // The code of the address with that stored name; 0 when none.
    static int CodigoEndereco(const QString& pNmEndereco);

    struct TLinha {
        int CdUsuario = 0;
        int CdLote = 0;
        int CdEnderecoOrigem = 0;   // 0 stored as NULL
        int CdEnderecoDestino = 0;  // 0 stored as NULL
        QDateTime DataHora;
        QString Origem;
        QString Destino;
        int QtMovimentada = 0;
        int QtFinalOrigem = 0;
        int QtFinalDestino = 0;
        int CdMovimentacaoTipo = 0;
        bool FlgIntegracao = false;
    };
    // Inserts the movement row; returns its code.
    static qint64 Salvar(const TLinha& pLinha);

    // Day ranges include both ends; product 0 and user 0 mean all.
    static TDataPacket HistoricoMovimentacao(qint64 pCdProduto, const QDate& pInicio, const QDate& pFim);
    static TDataPacket HistoricoMovimentacaoInterna(qint64 pCdProduto, int pCdUsuario, const QDate& pInicio,
                                                    const QDate& pFim);
    // The moves between addresses of both sources, one row each: DataHora,
    // NmUsuario, QtMovimentada. [pDe, pAte) half-open.
    static TDataPacket MovimentosInternos(const QDateTime& pDe, const QDateTime& pAte, int pCdUsuario);
    // Sums from pDe on.
    static int SaldoEntradas(qint64 pCdProduto, const QDate& pDe);
    static int SaldoSaidas(qint64 pCdProduto, const QDate& pDe);
    static int SaldoAjustes(qint64 pCdProduto, const QDate& pDe);
};
