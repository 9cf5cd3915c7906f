#pragma once
#include "core/uConexao.h"
#include "core/uDataPacket.h"

#include <QDate>
#include <QString>

// The bounds shared by every outbound monitor query. A bound of 0 is open;
// the exit dates are whole days, both included.
struct TFiltroMonitorExpedicao {
    int CdCliente = 0;
    int CdCargaIni = 0;
    int CdCargaFin = 0;
    QDate DtSaidaIni;
    QDate DtSaidaFin;
    int CdRotaIni = 0;
    int CdRotaFin = 0;

    // The statement values: the last day's bound is the next day's midnight,
    // so exits stamped with any time of that day are kept.
    TParams Parametros() const;
};

// The statements of the outbound monitor (exits, their volumes, loads, clients
// and routes), run on the main connection. Every statement reads the same
// filtered exits: the client's route bounds the route, the exit's load bounds
// the load, exits of unknown clients are left out.
class TdmMonitorExpedicao {
public:
    static const QString QryMonitor;
    static const QString QryMonitorCargas;
    static const QString QryMonitorClientes;
    static const QString QryMonitorProdutos;
    static const QString QryMonitorSaidas;
    static const QString QryMonitorVolumes;

    static TDataPacket Monitor(const TFiltroMonitorExpedicao& f);
    static TDataPacket MonitorCargas(const TFiltroMonitorExpedicao& f);
    static TDataPacket MonitorClientes(const TFiltroMonitorExpedicao& f);
    static TDataPacket MonitorProdutos(const TFiltroMonitorExpedicao& f);
    static TDataPacket MonitorSaidas(const TFiltroMonitorExpedicao& f);
    static TDataPacket MonitorVolumes(const TFiltroMonitorExpedicao& f);
};
