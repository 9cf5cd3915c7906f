#pragma once
#include "core/uDataPacket.h"

#include <QDate>

// The receipt class's summaries of outbound production and its analysis of a
// year's entries against exits, offered to the rest of the warehouse system.
// The receipt class inherits these members; errors are logged under its name.
//
// The four production summaries read inside a transaction of their own when
// none is open on the main connection; a database error is logged as
// "[TEntrada] <message>" and raised with the plain message. The analysis opens
// no transaction and lets errors through unchanged.
class TEntradaProducaoSaida {
public:
    // Per product sector: units ordered for the day and units served.
    static TDataPacket RelatorioProducao(const QDate& vData);
    // Per product sector: the units of the day's lines not fully served, by cause.
    static TDataPacket RelatorioProducaoExcl(const QDate& vData);
    // One row with the day's orders and volumes by status; no row for a day
    // without orders.
    static TDataPacket RelatorioProducaoVolume(const QDate& vData);
    // The checking time of the five latest production days up to the end of
    // vData whose orders fall on vData's weekday, newest first: Data, Tempo
    // (first to last check of the day), VolProd, PrdAtendida, PrdPend, FinalProd.
    static TDataPacket RelatorioProducaoTempo(const QDate& vData);
    // Per product, the entries (month of closing) and exits (month of the
    // order) of the year, month by month. 0 leaves the product, sector or
    // manufacturer open; a product given must have both entries and exits.
    static TDataPacket AnaliseMovimentacaoEntrSaida(int pAnoBase, qint64 pCdProduto, int pCdEnderecoSetor,
                                                    int pCdFabricante);

    // Candidate production days looked at, newest first, before the five are chosen.
    static constexpr int DiasCandidatos = 45;
    static constexpr int DiasRetornados = 5;
};
