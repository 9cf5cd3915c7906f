#pragma once
#include "core/uDataPacket.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The statements of the stock at storage addresses (one row per address and
// lot; also the picking-address stock), of the collector and dashboard
// queries over it and of the stock events, on the main connection.
class TdmEstoqueProducao {
public:
    static const QString qryRetirar;
    static const QString qryExcluirZerado;
    static const QString qryPegarEstoqueProduto;
    static const QString qryListarEstoque;
    static const QString qryListarLotes;
    static const QString qryGetConsEstDisponivel;
    static const QString qryGetEstoqueByProdEnd;
    static const QString qryPegarEstoqueConsultaColetor;
    static const QString qryDhsEstoque;
    static const QString qryAlertaProdVenc;
    static const QString qryGetEstoqueExportaERP;
    static const QString qrySalvarRetorno;

    // Adds the signed change to the row of the address and lot, or creates
    // the row (entry time pDtEntrada) when it has none, in one statement.
    static void SomarOuInserir(int pCdEndereco, int pCdLote, int pQtLote, const QDateTime& pDtEntrada);
    // Takes the quantity from the row only when the row holds at least that
    // much; returns the rows changed (0: nothing taken).
    static int Retirar(int pCdEndereco, int pCdLote, int pQtLote);
    // Removes the row of the address and lot when its quantity is 0.
    static void ExcluirZerado(int pCdEndereco, int pCdLote);
    static int PegarEstoqueProduto(qint64 pCdProduto, const QString& pNmEndereco);
    // Filters as LIKE patterns and the address range, already prepared by the caller.
    static TDataPacket ListarEstoque(const QString& pProduto, const QString& pLote, const QString& pEnderecoInicial,
                                     const QString& pEnderecoFinal, const QString& pSetor);
    static TDataPacket ListarLotes(qint64 pCdProduto, int pCdEndereco);
    static TDataPacket GetConsEstDisponivel(int pCdEndereco, int pCdLote);
    static TDataPacket GetEstoqueByProdEnd(qint64 pCdProduto, const QString& pNmEndereco, bool pIncluirEspera);
    static TDataPacket PegarEstoqueConsultaColetor(const QString& pEndereco, const QString& pProduto,
                                                   bool pTodaEspera);
    // Dates as calendar days: an expiry on or before pHoje has passed.
    static TDataPacket DhsEstoque(const QDate& pHoje, const QDate& pLimitePreVencido);
    static TDataPacket AlertaProdVenc(const QDate& pHoje, const QDate& pLimiteVencendo);
    static TDataPacket GetEstoqueExportaERP(qint64 pCdProduto);
    static void SalvarRetorno(const QDateTime& pDtEvento, const QString& pDados);
};
