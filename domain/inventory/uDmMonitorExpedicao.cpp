#include "domain/inventory/uDmMonitorExpedicao.h"

#include "core/uDmPrincipal.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

// The exits of the monitor with their client (inner join: exits of unknown
// clients are left out); further joins go between this and Filtro().
QString Saidas()
{
    return QStringLiteral("FROM TbSaida sai JOIN tbCliente cli ON cli.CdCliente = sai.CdCliente ");
}

// Every bound of 0 is open. The day range is half-open, so an exit stamped
// late on the last day still counts.
QString Filtro()
{
    return QStringLiteral(
        "WHERE sai.DtSaida >= :pDtSaidaIni AND sai.DtSaida < :pDtSaidaFinSeguinte "
        "AND (:pCdCliente = 0 OR sai.CdCliente = :pCdCliente) "
        "AND (:pCdCargaIni = 0 OR sai.CdCarga >= :pCdCargaIni) "
        "AND (:pCdCargaFin = 0 OR sai.CdCarga <= :pCdCargaFin) "
        "AND (:pCdRotaIni = 0 OR cli.CdRota >= :pCdRotaIni) "
        "AND (:pCdRotaFin = 0 OR cli.CdRota <= :pCdRotaFin) ");
}

TFieldDef Inteiro(const QString& nome)
{
    return Campo(nome, TFieldType::ftInteger);
}
TFieldDef Grande(const QString& nome)
{
    return Campo(nome, TFieldType::ftLargeint);
}
TFieldDef Texto(const QString& nome)
{
    return Campo(nome, TFieldType::ftString);
}
TFieldDef Decimal(const QString& nome)
{
    return Campo(nome, TFieldType::ftFloat);
}
}  // namespace

TParams TFiltroMonitorExpedicao::Parametros() const
{
    return {
        {QStringLiteral("pCdCliente"), CdCliente},
        {QStringLiteral("pCdCargaIni"), CdCargaIni},
        {QStringLiteral("pCdCargaFin"), CdCargaFin},
        {QStringLiteral("pDtSaidaIni"), DtSaidaIni},
        {QStringLiteral("pDtSaidaFinSeguinte"), DtSaidaFin.isValid() ? QVariant(DtSaidaFin.addDays(1)) : QVariant()},
        {QStringLiteral("pCdRotaIni"), CdRotaIni},
        {QStringLiteral("pCdRotaFin"), CdRotaFin},
    };
}

// Exits per status group (below 4 together as 0; 4, 5 and 6 each on their
// own; any other status in a group without number), and the row 99 with the
// units served in the exits of status 5.
const QString TdmMonitorExpedicao::QryMonitor =
    QStringLiteral("SELECT m.Status, m.Total FROM ("
                   "SELECT g.Status, COUNT(*) AS Total FROM ("
                   "SELECT CASE WHEN sai.CdSaidaStatus < 4 THEN 0 "
                   "WHEN sai.CdSaidaStatus IN (4, 5, 6) THEN sai.CdSaidaStatus END AS Status ") +
    Saidas() + Filtro() +
    QStringLiteral(") g GROUP BY g.Status "
                   "UNION "
                   "SELECT 99, COALESCE(SUM(svp.QtAtendida), 0) ") +
    Saidas() +
    QStringLiteral("JOIN TbSaidaVolume vol ON vol.CdSaida = sai.CdSaida "
                   "JOIN TbSaidaVolumeProduto svp ON svp.CdVolume = vol.CdVolume ") +
    Filtro() +
    QStringLiteral("AND sai.CdSaidaStatus = 5"
                   ") m ORDER BY CASE WHEN m.Status IS NULL THEN 1 ELSE 0 END, m.Status");

const QString TdmMonitorExpedicao::QryMonitorCargas =
    QStringLiteral("SELECT DISTINCT car.CdCarga, car.CdCargaStatus, car.dtExpedicao, rot.NmRota, "
                   "cam.nmCaminhao, cam.Placa, mot.nmMotorista, "
                   "ROUND(CAST(car.PesoCarga AS NUMERIC) / 1000.0, 3) AS PesoCarga, "
                   "ROUND(CAST(car.VolumeCarga AS NUMERIC) / 1000000.0, 6) AS VolumeCarga ") +
    Saidas() +
    QStringLiteral("JOIN tbSaidaStatus sst ON sst.cdSaidaStatus = sai.CdSaidaStatus "
                   "JOIN tbSaidaTipo stp ON stp.cdSaidaTipo = sai.cdSaidaTipo "
                   "JOIN tbCarga car ON car.CdCarga = sai.CdCarga "
                   "JOIN TbRota rot ON rot.CdRota = car.CdRota "
                   "JOIN tbTransportadoraCaminhao cam ON cam.cdCaminhao = car.cdCaminhao "
                   "JOIN tbTransportadoraMotorista mot ON mot.cdMotorista = car.cdMotorista ") +
    Filtro() + QStringLiteral("ORDER BY car.dtExpedicao, car.CdCarga");

const QString TdmMonitorExpedicao::QryMonitorClientes =
    QStringLiteral("SELECT cli.CdCliente, cli.NmCliente, rot.NmRota, COUNT(DISTINCT sai.CdSaida) AS TotPed, "
                   "SUM(svp.QtSolicitada) AS QtSolicitada, SUM(svp.QtAtendida) AS QtAtendida, "
                   "SUM(svp.QtSolicitada) - SUM(svp.QtAtendida) AS Corte, "
                   "COUNT(DISTINCT vol.CdVolume) AS Volumes ") +
    Saidas() +
    QStringLiteral("JOIN TbSaidaVolume vol ON vol.CdSaida = sai.CdSaida "
                   "JOIN TbSaidaVolumeProduto svp ON svp.CdVolume = vol.CdVolume "
                   "LEFT JOIN TbRota rot ON rot.CdRota = cli.CdRota ") +
    Filtro() +
    QStringLiteral("GROUP BY cli.CdCliente, cli.NmCliente, rot.NmRota ORDER BY cli.NmCliente, cli.CdCliente");

// Quantities in packages of the line's package size (whole packages, as the
// outbound side counts them); a line without package size counts nothing.
const QString TdmMonitorExpedicao::QryMonitorProdutos =
    QStringLiteral("SELECT svp.CdProduto, prd.NmProduto, prd.NmEndereco, prd.Embalagem, svp.QtEmbalagem, "
                   "COALESCE(SUM(svp.QtSolicitada / NULLIF(svp.QtEmbalagem, 0)), 0) AS QtSolicitada, "
                   "SUM(svp.QtAtendida / NULLIF(svp.QtEmbalagem, 0)) AS QtAtendida, "
                   "COALESCE(SUM(svp.QtSolicitada / NULLIF(svp.QtEmbalagem, 0)) "
                   "- SUM(svp.QtAtendida / NULLIF(svp.QtEmbalagem, 0)), 0) AS Corte ") +
    Saidas() +
    QStringLiteral("JOIN TbSaidaVolume vol ON vol.CdSaida = sai.CdSaida "
                   "JOIN TbSaidaVolumeProduto svp ON svp.CdVolume = vol.CdVolume "
                   "JOIN vwProduto prd ON prd.CdProduto = svp.CdProduto ") +
    Filtro() +
    QStringLiteral("GROUP BY svp.CdProduto, prd.NmProduto, prd.NmEndereco, prd.Embalagem, svp.QtEmbalagem "
                   "ORDER BY prd.NmProduto, svp.CdProduto, svp.QtEmbalagem");

const QString TdmMonitorExpedicao::QryMonitorSaidas =
    QStringLiteral("SELECT sai.CdSaida, sai.DtSaida, stp.nmSaidaTipo, sai.CdSaidaStatus, sst.nmSaidaStatus, "
                   "rot.NmRota, sai.CdCliente, cli.NmCliente, sai.cdCarga ") +
    Saidas() +
    QStringLiteral("JOIN tbSaidaStatus sst ON sst.cdSaidaStatus = sai.CdSaidaStatus "
                   "JOIN tbSaidaTipo stp ON stp.cdSaidaTipo = sai.cdSaidaTipo "
                   "LEFT JOIN TbRota rot ON rot.CdRota = cli.CdRota ") +
    Filtro() + QStringLiteral("ORDER BY sai.DtSaida, sai.CdSaida");

// Weight in kilograms and cubic volume in cubic metres. Factors are widened
// to 64 bits before they are multiplied: heavy boxes pass the 32-bit range in
// grams, which PostgreSQL refuses where SQLite gives the value. A closed box
// (type 0) is the product's own package; any other box weighs its own tare
// plus the packages served into it and takes its own cubic volume.
const QString TdmMonitorExpedicao::QryMonitorVolumes =
    QStringLiteral("SELECT vol.CdVolume, vol.CdSaida, vol.nrVolume, vol.cdVolumeStatus, vol.CdCaixaTipo, "
                   "vst.NmVolumeStatus, cxt.NmCaixaTipo, "
                   "CASE WHEN vol.CdCaixaTipo = 0 "
                   "THEN ROUND(CAST(SUM(CAST(prd.Embalagem AS BIGINT) * prd.Volume) AS NUMERIC) / 1000000.0, 6) "
                   "ELSE ROUND(CAST(cxt.Volume AS NUMERIC) / 1000000.0, 6) END AS Volume, "
                   "CASE WHEN vol.CdCaixaTipo = 0 "
                   "THEN ROUND(CAST(SUM(CAST(prd.Embalagem AS BIGINT) * prd.Peso) AS NUMERIC) / 1000.0, 3) "
                   "ELSE ROUND(CAST(cxt.Peso + SUM(CAST(svp.QtAtendida / NULLIF(svp.QtEmbalagem, 0) AS BIGINT) * prd.Peso) "
                   "AS NUMERIC) / 1000.0, 3) END AS PesoVlm ") +
    Saidas() +
    QStringLiteral("JOIN TbSaidaVolume vol ON vol.CdSaida = sai.CdSaida "
                   "JOIN TbSaidaVolumeStatus vst ON vst.cdVolumeStatus = vol.cdVolumeStatus "
                   "JOIN TbCaixaTipo cxt ON cxt.CdCaixaTipo = vol.CdCaixaTipo "
                   "JOIN TbSaidaVolumeProduto svp ON svp.CdVolume = vol.CdVolume "
                   "JOIN TbProduto prd ON prd.cdProduto = svp.CdProduto ") +
    Filtro() +
    QStringLiteral("GROUP BY vol.CdVolume, vol.CdSaida, vol.nrVolume, vol.cdVolumeStatus, vol.CdCaixaTipo, "
                   "vst.NmVolumeStatus, cxt.NmCaixaTipo, cxt.Volume, cxt.Peso "
                   "ORDER BY vol.CdSaida, vol.CdVolume");

TDataPacket TdmMonitorExpedicao::Monitor(const TFiltroMonitorExpedicao& f)
{
    return Cnt().Consultar(QryMonitor, f.Parametros(), {Inteiro(QStringLiteral("Status")), Grande(QStringLiteral("Total"))});
}

TDataPacket TdmMonitorExpedicao::MonitorCargas(const TFiltroMonitorExpedicao& f)
{
    return Cnt().Consultar(QryMonitorCargas, f.Parametros(),
                           {Inteiro(QStringLiteral("CdCarga")), Inteiro(QStringLiteral("CdCargaStatus")),
                            Campo(QStringLiteral("dtExpedicao"), TFieldType::ftDateTime), Texto(QStringLiteral("NmRota")),
                            Texto(QStringLiteral("nmCaminhao")), Texto(QStringLiteral("Placa")),
                            Texto(QStringLiteral("nmMotorista")), Decimal(QStringLiteral("PesoCarga")),
                            Decimal(QStringLiteral("VolumeCarga"))});
}

TDataPacket TdmMonitorExpedicao::MonitorClientes(const TFiltroMonitorExpedicao& f)
{
    return Cnt().Consultar(QryMonitorClientes, f.Parametros(),
                           {Inteiro(QStringLiteral("CdCliente")), Texto(QStringLiteral("NmCliente")),
                            Texto(QStringLiteral("NmRota")), Inteiro(QStringLiteral("TotPed")),
                            Grande(QStringLiteral("QtSolicitada")), Grande(QStringLiteral("QtAtendida")),
                            Grande(QStringLiteral("Corte")), Inteiro(QStringLiteral("Volumes"))});
}

TDataPacket TdmMonitorExpedicao::MonitorProdutos(const TFiltroMonitorExpedicao& f)
{
    return Cnt().Consultar(QryMonitorProdutos, f.Parametros(),
                           {Grande(QStringLiteral("CdProduto")), Texto(QStringLiteral("NmProduto")),
                            Texto(QStringLiteral("NmEndereco")), Inteiro(QStringLiteral("Embalagem")),
                            Inteiro(QStringLiteral("QtEmbalagem")), Grande(QStringLiteral("QtSolicitada")),
                            Grande(QStringLiteral("QtAtendida")), Grande(QStringLiteral("Corte"))});
}

TDataPacket TdmMonitorExpedicao::MonitorSaidas(const TFiltroMonitorExpedicao& f)
{
    return Cnt().Consultar(QryMonitorSaidas, f.Parametros(),
                           {Grande(QStringLiteral("CdSaida")), Campo(QStringLiteral("DtSaida"), TFieldType::ftDateTime),
                            Texto(QStringLiteral("nmSaidaTipo")), Inteiro(QStringLiteral("CdSaidaStatus")),
                            Texto(QStringLiteral("nmSaidaStatus")), Texto(QStringLiteral("NmRota")),
                            Inteiro(QStringLiteral("CdCliente")), Texto(QStringLiteral("NmCliente")),
                            Inteiro(QStringLiteral("cdCarga"))});
}

TDataPacket TdmMonitorExpedicao::MonitorVolumes(const TFiltroMonitorExpedicao& f)
{
    return Cnt().Consultar(QryMonitorVolumes, f.Parametros(),
                           {Grande(QStringLiteral("CdVolume")), Grande(QStringLiteral("CdSaida")),
                            Inteiro(QStringLiteral("nrVolume")), Inteiro(QStringLiteral("cdVolumeStatus")),
                            Inteiro(QStringLiteral("CdCaixaTipo")), Texto(QStringLiteral("NmVolumeStatus")),
                            Texto(QStringLiteral("NmCaixaTipo")), Decimal(QStringLiteral("Volume")),
                            Decimal(QStringLiteral("PesoVlm"))});
}
