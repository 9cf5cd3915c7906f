#pragma once
#include "core/uDataPacket.h"
#include "domain/inventory/uDmMonitorExpedicao.h"

#include <QString>

// The outbound monitor offered by the expedition stock (exits, their volumes,
// loads, clients and routes): read-only, on the main connection, no
// transaction; a database error reaches the caller unchanged. Every member
// takes the same bounds: a client, a load range, an exit-date range as typed
// in a masked date field ("  /  /    " is today) and a route range; 0 leaves
// a bound open. The expedition stock class inherits these members.
class TMonitorExpedicao {
public:
    static TDataPacket Monitor(int pCdCliente, int pCdCargaIni, int pCdCargaFin, const QString& pDtSaidaIni,
                               const QString& pDtSaidaFin, int pCdRotaIni, int pCdRotaFin);
    static TDataPacket MonitorCargas(int pCdCliente, int pCdCargaIni, int pCdCargaFin, const QString& pDtSaidaIni,
                                     const QString& pDtSaidaFin, int pCdRotaIni, int pCdRotaFin);
    static TDataPacket MonitorClientes(int pCdCliente, int pCdCargaIni, int pCdCargaFin, const QString& pDtSaidaIni,
                                       const QString& pDtSaidaFin, int pCdRotaIni, int pCdRotaFin);
    static TDataPacket MonitorProdutos(int pCdCliente, int pCdCargaIni, int pCdCargaFin, const QString& pDtSaidaIni,
                                       const QString& pDtSaidaFin, int pCdRotaIni, int pCdRotaFin);
    static TDataPacket MonitorSaidas(int pCdCliente, int pCdCargaIni, int pCdCargaFin, const QString& pDtSaidaIni,
                                     const QString& pDtSaidaFin, int pCdRotaIni, int pCdRotaFin);
    static TDataPacket MonitorVolumes(int pCdCliente, int pCdCargaIni, int pCdCargaFin, const QString& pDtSaidaIni,
                                      const QString& pDtSaidaFin, int pCdRotaIni, int pCdRotaFin);

    // The date of a masked date field: the empty mask is today (the program's
    // clock); any other text is read as a date of the stations' format, and a
    // text that is no date raises "'<text>' não é uma data válida".
    static QDate DataDoCampo(const QString& texto);

    static TFiltroMonitorExpedicao Filtro(int pCdCliente, int pCdCargaIni, int pCdCargaFin, const QString& pDtSaidaIni,
                                          const QString& pDtSaidaFin, int pCdRotaIni, int pCdRotaFin);
};
