#pragma once
#include "core/uConexao.h"
#include "core/uDataPacket.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The receipt module's statements over the outbound side of the warehouse:
// one day of outbound production and a year's entries against exits. All run
// on the main connection. A day is the half-open range from its midnight to
// the next one, so orders stamped with any time of the day count.
class TdmEntradaProducaoSaida {
public:
    static const QString QryRelatorioProducao;
    static const QString QryRelatorioProducaoExcl;
    static const QString QryRelatorioProducaoVolume;
    // Per day of checking (status-6 history entries before a moment, of
    // orders due on one weekday), newest first and at most a number of days:
    // Dia, the first and last check (Primeira, Ultima) and VolProd, the
    // volumes checked that day now past the checking (status 7 to 10).
    static const QString QryRelatorioProducaoTempo;
    // Units served and pending of the orders of one day.
    static const QString QryRelatorioProducaoTempoDia;
    static const QString QryAnaliseMovEntradaSaida;

    static TDataPacket RelatorioProducao(const QDate& dia);
    static TDataPacket RelatorioProducaoExcl(const QDate& dia);
    // One row of counts; NSaida 0 when the day has no orders.
    static TDataPacket RelatorioProducaoVolume(const QDate& dia);
    // Entries strictly before the moment; diaDaSemana as QDate::dayOfWeek.
    static TDataPacket RelatorioProducaoTempo(const QDateTime& ate, int diaDaSemana, int dias);
    // The statement as this engine runs it, and its parameters.
    static QString ComandoRelatorioProducaoTempo();
    static TParams ParametrosProducaoTempo(const QDateTime& ate, int diaDaSemana, int dias);
    static TDataPacket RelatorioProducaoTempoDia(const QDate& dia);
    static TDataPacket AnaliseMovEntradaSaida(int pAnoBase, qint64 pCdProduto, int pCdEnderecoSetor,
                                              int pCdFabricante);

    // "Janeiro" ... "Dezembro" as the analysis names its month columns.
    static const QStringList Meses;
};
