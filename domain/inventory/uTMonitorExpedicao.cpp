#include "domain/inventory/uTMonitorExpedicao.h"

#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/platform/uRelogio.h"

QDate TMonitorExpedicao::DataDoCampo(const QString& texto)
{
    // A masked date field left empty shows only its separators.
    bool vazio = true;
    for (const QChar c : texto)
        if (c != u' ' && c != u'/')
            vazio = false;
    if (vazio)
        return TRelogio::Hoje();
    const QDate d = TextoParaData(texto);
    if (!d.isValid())
        throw EErro(u'\'' + texto + QStringLiteral("' não é uma data válida"));
    return d;
}

TFiltroMonitorExpedicao TMonitorExpedicao::Filtro(int pCdCliente, int pCdCargaIni, int pCdCargaFin,
                                                  const QString& pDtSaidaIni, const QString& pDtSaidaFin,
                                                  int pCdRotaIni, int pCdRotaFin)
{
    TFiltroMonitorExpedicao f;
    f.CdCliente = pCdCliente;
    f.CdCargaIni = pCdCargaIni;
    f.CdCargaFin = pCdCargaFin;
    f.DtSaidaIni = DataDoCampo(pDtSaidaIni);
    f.DtSaidaFin = DataDoCampo(pDtSaidaFin);
    f.CdRotaIni = pCdRotaIni;
    f.CdRotaFin = pCdRotaFin;
    return f;
}

TDataPacket TMonitorExpedicao::Monitor(int pCdCliente, int pCdCargaIni, int pCdCargaFin, const QString& pDtSaidaIni,
                                       const QString& pDtSaidaFin, int pCdRotaIni, int pCdRotaFin)
{
    return TdmMonitorExpedicao::Monitor(
        Filtro(pCdCliente, pCdCargaIni, pCdCargaFin, pDtSaidaIni, pDtSaidaFin, pCdRotaIni, pCdRotaFin));
}

TDataPacket TMonitorExpedicao::MonitorCargas(int pCdCliente, int pCdCargaIni, int pCdCargaFin,
                                             const QString& pDtSaidaIni, const QString& pDtSaidaFin, int pCdRotaIni,
                                             int pCdRotaFin)
{
    return TdmMonitorExpedicao::MonitorCargas(
        Filtro(pCdCliente, pCdCargaIni, pCdCargaFin, pDtSaidaIni, pDtSaidaFin, pCdRotaIni, pCdRotaFin));
}

TDataPacket TMonitorExpedicao::MonitorClientes(int pCdCliente, int pCdCargaIni, int pCdCargaFin,
                                               const QString& pDtSaidaIni, const QString& pDtSaidaFin,
                                               int pCdRotaIni, int pCdRotaFin)
{
    return TdmMonitorExpedicao::MonitorClientes(
        Filtro(pCdCliente, pCdCargaIni, pCdCargaFin, pDtSaidaIni, pDtSaidaFin, pCdRotaIni, pCdRotaFin));
}

TDataPacket TMonitorExpedicao::MonitorProdutos(int pCdCliente, int pCdCargaIni, int pCdCargaFin,
                                               const QString& pDtSaidaIni, const QString& pDtSaidaFin,
                                               int pCdRotaIni, int pCdRotaFin)
{
    return TdmMonitorExpedicao::MonitorProdutos(
        Filtro(pCdCliente, pCdCargaIni, pCdCargaFin, pDtSaidaIni, pDtSaidaFin, pCdRotaIni, pCdRotaFin));
}

TDataPacket TMonitorExpedicao::MonitorSaidas(int pCdCliente, int pCdCargaIni, int pCdCargaFin,
                                             const QString& pDtSaidaIni, const QString& pDtSaidaFin, int pCdRotaIni,
                                             int pCdRotaFin)
{
    return TdmMonitorExpedicao::MonitorSaidas(
        Filtro(pCdCliente, pCdCargaIni, pCdCargaFin, pDtSaidaIni, pDtSaidaFin, pCdRotaIni, pCdRotaFin));
}

TDataPacket TMonitorExpedicao::MonitorVolumes(int pCdCliente, int pCdCargaIni, int pCdCargaFin,
                                              const QString& pDtSaidaIni, const QString& pDtSaidaFin,
                                              int pCdRotaIni, int pCdRotaFin)
{
    return TdmMonitorExpedicao::MonitorVolumes(
        Filtro(pCdCliente, pCdCargaIni, pCdCargaFin, pDtSaidaIni, pDtSaidaFin, pCdRotaIni, pCdRotaFin));
}
