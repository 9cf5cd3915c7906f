#include "domain/inventory/uDmEndereco.h"

#include "core/uDestinoGravacao.h"
#include "core/uDmPrincipal.h"
#include "core/uLoggerSingleton.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

const QString kSetores = QStringLiteral("%SETORES%");

// One bound marker per sector code; the statement's sector condition, or
// nothing for an empty list.
QString CondicaoSetores(const QString& coluna, const QList<int>& setores, TParams& params)
{
    if (setores.isEmpty())
        return QString();
    QStringList marcadores;
    for (qsizetype i = 0; i < setores.size(); ++i) {
        const QString nome = QStringLiteral("pSetor%1").arg(i);
        marcadores << u':' + nome;
        params.insert(nome, setores[i]);
    }
    return QStringLiteral(" AND %1 IN (%2)").arg(coluna, marcadores.join(QStringLiteral(", ")));
}

QString ComSetores(QString sql, const QString& coluna, const QList<int>& setores, TParams& params)
{
    return sql.replace(kSetores, CondicaoSetores(coluna, setores, params));
}

TFieldDefs CamposEndereco()
{
    return {Campo(QStringLiteral("cdEndereco"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmEndereco"), TFieldType::ftString),
            Campo(QStringLiteral("Volume"), TFieldType::ftInteger),
            Campo(QStringLiteral("Status"), TFieldType::ftBoolean),
            Campo(QStringLiteral("cdEnderecoRua"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmEnderecoRua"), TFieldType::ftString),
            Campo(QStringLiteral("cdEnderecoSetor"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmEnderecoSetor"), TFieldType::ftString),
            Campo(QStringLiteral("CdEnderecoTipo"), TFieldType::ftInteger),
            Campo(QStringLiteral("NmEnderecoTipo"), TFieldType::ftString)};
}

TFieldDefs CamposPesquisa()
{
    return {Campo(QStringLiteral("cdEndereco"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmEndereco"), TFieldType::ftString),
            Campo(QStringLiteral("cdEnderecoRua"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmEnderecoRua"), TFieldType::ftString),
            Campo(QStringLiteral("cdEnderecoSetor"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmEnderecoSetor"), TFieldType::ftString),
            Campo(QStringLiteral("cdProdutoControle"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmProdutoControle"), TFieldType::ftString),
            Campo(QStringLiteral("cdEnderecoTipo"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmEnderecoTipo"), TFieldType::ftString)};
}

TParams ParamsDados(const TdmEndereco::TDados& d)
{
    return {{QStringLiteral("pCdEndereco"), d.Codigo},
            {QStringLiteral("pNmEndereco"), d.Nome},
            {QStringLiteral("pCdEnderecoRua"), d.CdEnderecoRua},
            {QStringLiteral("pCdEnderecoSetor"), d.CdEnderecoSetor},
            {QStringLiteral("pCdEnderecoTipo"), d.CdEnderecoTipo},
            {QStringLiteral("pVolume"), d.Volume},
            {QStringLiteral("pStatus"), d.Status ? 1 : 0}};
}
}  // namespace

// ---- Loading -----------------------------------------------------------------

const QString TdmEndereco::QryPegarEndereco = QStringLiteral(
    "SELECT e.cdEndereco, e.nmEndereco, COALESCE(e.Volume, 0) AS Volume, COALESCE(e.Status, 0) AS Status, "
    "r.cdEnderecoRua, r.nmEnderecoRua, s.cdEnderecoSetor, s.nmEnderecoSetor, t.CdEnderecoTipo, t.NmEnderecoTipo "
    "FROM tbEndereco e "
    "INNER JOIN tbEnderecoRua r ON r.cdEnderecoRua = e.cdEnderecoRua "
    "INNER JOIN tbEnderecoSetor s ON s.cdEnderecoSetor = e.cdEnderecoSetor "
    "INNER JOIN tbProdutoControle c ON c.cdProdutoControle = s.cdProdutoControle "
    "INNER JOIN tbEnderecoTipo t ON t.CdEnderecoTipo = e.cdEnderecoTipo "
    "WHERE e.cdEndereco = :pCdEndereco OR e.nmEndereco = :pNmEndereco "
    "ORDER BY e.cdEndereco LIMIT 1");

const QString TdmEndereco::QryPegarEnderecoNome = QStringLiteral(
    "SELECT e.cdEndereco, e.nmEndereco, COALESCE(e.Volume, 0) AS Volume, COALESCE(e.Status, 0) AS Status, "
    "r.cdEnderecoRua, r.nmEnderecoRua, s.cdEnderecoSetor, s.nmEnderecoSetor, t.CdEnderecoTipo, t.NmEnderecoTipo "
    "FROM tbEndereco e "
    "INNER JOIN tbEnderecoRua r ON r.cdEnderecoRua = e.cdEnderecoRua "
    "INNER JOIN tbEnderecoSetor s ON s.cdEnderecoSetor = e.cdEnderecoSetor "
    "INNER JOIN tbProdutoControle c ON c.cdProdutoControle = s.cdProdutoControle "
    "INNER JOIN tbEnderecoTipo t ON t.CdEnderecoTipo = e.cdEnderecoTipo "
    "WHERE UPPER(e.nmEndereco) LIKE UPPER(:pNmEndereco) ESCAPE '\\' "
    "ORDER BY e.cdEndereco LIMIT 1");

// ---- Searches ----------------------------------------------------------------

const QString TdmEndereco::qryPesquisar = QStringLiteral(
    "SELECT cdEndereco, nmEndereco, cdEnderecoRua, nmEnderecoRua, cdEnderecoSetor, nmEnderecoSetor, "
    "cdProdutoControle, nmProdutoControle, cdEnderecoTipo, nmEnderecoTipo "
    "FROM vEndereco "
    "WHERE cdEndereco = :pCdEndereco "
    "OR nmEndereco LIKE :pNmEndereco ESCAPE '\\' "
    "OR UPPER(nmEnderecoSetor) LIKE UPPER(:pNmEnderecoSetor) ESCAPE '\\' "
    "OR (CAST(:pCdEnderecoSetor AS INTEGER) <> 0 AND cdEnderecoSetor = :pCdEnderecoSetor) "
    "ORDER BY nmEndereco");

const QString TdmEndereco::QryPesquisarSetor = QStringLiteral(
    "SELECT cdEndereco, nmEndereco, cdEnderecoRua, nmEnderecoRua, cdEnderecoSetor, nmEnderecoSetor, "
    "cdProdutoControle, nmProdutoControle, cdEnderecoTipo, nmEnderecoTipo "
    "FROM vEndereco "
    "WHERE cdEnderecoSetor = :pCdEnderecoSetor "
    "AND (cdEndereco = :pCdEndereco OR nmEndereco LIKE :pNmEndereco ESCAPE '\\') "
    "ORDER BY nmEndereco");

const QString TdmEndereco::QryGetMascara = QStringLiteral(
    "SELECT t.Mascara FROM tbEndereco e "
    "INNER JOIN tbEnderecoTipo t ON t.CdEnderecoTipo = e.cdEnderecoTipo "
    "WHERE e.nmEndereco = :pNmEndereco");

const QString TdmEndereco::qryControleSNGPC = QStringLiteral(
    "SELECT COALESCE(s.ControlSNGPC, 0) FROM tbEndereco e "
    "LEFT JOIN tbEnderecoSetor s ON s.cdEnderecoSetor = e.cdEnderecoSetor "
    "WHERE e.nmEndereco = :pNmEndereco");

// ---- Listings ----------------------------------------------------------------

// One row per picking address and product placed there; the stock and its
// volume in cubic metres come from the address stock.
const QString TdmEndereco::qryListarEnderecamento = QStringLiteral(
    "SELECT e.nmEndereco, s.nmEnderecoSetor, p.cdProduto, p.nmProduto, COALESCE(e.Status, 0) AS Status, "
    "COALESCE((SELECT SUM(ep.qtLote) FROM tbEstoqueProducao ep WHERE ep.cdEndereco = e.cdEndereco), 0) AS estoque, "
    "(SELECT ROUND(CAST(SUM(CAST(pl.Volume AS BIGINT) * ep.qtLote) AS NUMERIC) / 1000000.0, 6) "
    " FROM tbEstoqueProducao ep "
    " INNER JOIN tbLote l ON l.cdLote = ep.cdLote "
    " INNER JOIN tbProduto pl ON pl.cdProduto = l.cdProduto "
    " WHERE ep.cdEndereco = e.cdEndereco) AS \"Volume m3\", "
    "e.Status AS Status_1 "
    "FROM tbEndereco e "
    "INNER JOIN tbEnderecoSetor s ON s.cdEnderecoSetor = e.cdEnderecoSetor "
    "LEFT JOIN tbProduto p ON p.cdEndereco = e.cdEndereco "
    "WHERE e.cdEnderecoTipo = 1 "
    "AND CAST(e.cdEnderecoSetor AS VARCHAR(20)) LIKE :pCdEnderecoSetor ESCAPE '\\' "
    "AND (CAST(:pStatus AS INTEGER) NOT IN (1, 2) "
    "OR (CAST(:pStatus AS INTEGER) = 1 AND p.cdProduto IS NULL) "
    "OR (CAST(:pStatus AS INTEGER) = 2 AND p.cdProduto IS NOT NULL)) "
    "ORDER BY e.nmEndereco, p.cdProduto");

const QString TdmEndereco::qryListarEnderecos = QStringLiteral(
    "SELECT e.cdEndereco AS CdEndereco, e.nmEndereco, p.cdProduto, p.nmProduto, e.Volume, t.Mascara, "
    "COALESCE(e.Status, 0) AS Status, t.NmEnderecoTipo AS nmEnderecoTipo, s.nmEnderecoSetor, "
    "CASE WHEN EXISTS (SELECT 1 FROM tbEstoqueProducao ep WHERE ep.cdEndereco = e.cdEndereco) "
    "THEN 1 ELSE 0 END AS Estoque, "
    "e.Status AS Status_1 "
    "FROM tbEndereco e "
    "INNER JOIN tbEnderecoTipo t ON t.CdEnderecoTipo = e.cdEnderecoTipo "
    "INNER JOIN tbEnderecoSetor s ON s.cdEnderecoSetor = e.cdEnderecoSetor "
    "LEFT JOIN tbProduto p ON p.cdEndereco = e.cdEndereco "
    "WHERE e.nmEndereco BETWEEN :pEndInicial AND :pEndFinal "
    "AND e.cdEnderecoTipo BETWEEN :pTipoDe AND :pTipoAte "
    "AND (CAST(:pStatus AS INTEGER) = 3 OR COALESCE(e.Status, 0) = CAST(:pStatus AS INTEGER)) "
    "AND (CAST(:pUsoPicking AS INTEGER) = 0 "
    "OR (CAST(:pUsoPicking AS INTEGER) = 1 AND EXISTS (SELECT 1 FROM tbProduto pp WHERE pp.cdEndereco = e.cdEndereco)) "
    "OR (CAST(:pUsoPicking AS INTEGER) = 2 AND NOT EXISTS (SELECT 1 FROM tbProduto pp WHERE pp.cdEndereco = e.cdEndereco)))"
    "%SETORES% "
    "ORDER BY e.nmEndereco, p.cdProduto");

const QString TdmEndereco::qryListarEnderecoResumida = QStringLiteral(
    "SELECT v.cdEndereco AS CdEndereco, v.nmEndereco AS NmEndereco, v.cdEnderecoSetor AS CdEnderecoSetor, "
    "v.nmEnderecoSetor AS NmEnderecoSetor, v.nmEnderecoTipo AS NmEnderecoTipo, "
    "CASE WHEN EXISTS (SELECT 1 FROM tbEstoqueProducao ep WHERE ep.cdEndereco = v.cdEndereco) "
    "THEN 1 ELSE 0 END AS Estoque "
    "FROM vEndereco v "
    "WHERE COALESCE(v.Status, 0) = 0 "
    "AND (CAST(:pSomenteSemEstoque AS INTEGER) = 0 "
    "OR NOT EXISTS (SELECT 1 FROM tbEstoqueProducao ep WHERE ep.cdEndereco = v.cdEndereco)) "
    "ORDER BY v.nmEndereco");

// Products at each address through the older stock table, one row per address
// and product (one row without product for an empty address).
const QString TdmEndereco::QryEnderecoOcupacao = QStringLiteral(
    "SELECT e.cdEndereco, e.nmEndereco, s.nmEnderecoSetor, t.NmEnderecoTipo AS nmEnderecoTipo, "
    "COALESCE(e.Status, 0) AS Status, es.COD_PROD AS cdProduto, p.nmProduto, SUM(es.QUANTIDADE) AS Estoque "
    "FROM tbEndereco e "
    "INNER JOIN tbEnderecoSetor s ON s.cdEnderecoSetor = e.cdEnderecoSetor "
    "INNER JOIN tbEnderecoTipo t ON t.CdEnderecoTipo = e.cdEnderecoTipo "
    "LEFT JOIN Estoque es ON es.LOCALIZACAO = e.nmEndereco "
    "LEFT JOIN tbProduto p ON p.cdProduto = es.COD_PROD "
    "WHERE (CAST(:pEnderecoInicial AS VARCHAR(255)) = '' OR e.nmEndereco >= :pEnderecoInicial) "
    "AND (CAST(:pEnderecoFinal AS VARCHAR(255)) = '' OR e.nmEndereco <= :pEnderecoFinal) "
    "AND (CAST(:pSituacao AS INTEGER) = 0 "
    "OR (CAST(:pSituacao AS INTEGER) = 1 AND es.COD_PROD IS NOT NULL) "
    "OR (CAST(:pSituacao AS INTEGER) = 2 AND es.COD_PROD IS NULL))"
    "%SETORES% "
    "GROUP BY e.cdEndereco, e.nmEndereco, s.nmEnderecoSetor, t.NmEnderecoTipo, e.Status, es.COD_PROD, p.nmProduto "
    "ORDER BY e.nmEndereco, es.COD_PROD");

// Picking addresses whose product neither came in a closed receipt nor left
// in a dispatched outbound volume since the given moment.
const QString TdmEndereco::qryAnaliseUsoPicking = QStringLiteral(
    "SELECT e.cdEndereco AS CdEndereco, e.nmEndereco AS NmEndereco, s.nmEnderecoSetor AS NmEnderecoSetor, "
    "p.cdProduto AS CdProduto, p.nmProduto AS NmProduto, e.Status, "
    "COALESCE((SELECT SUM(es.QUANTIDADE) FROM Estoque es WHERE es.COD_PROD = p.cdProduto), 0) AS Estoque "
    "FROM tbEndereco e "
    "INNER JOIN tbEnderecoSetor s ON s.cdEnderecoSetor = e.cdEnderecoSetor "
    "INNER JOIN tbProduto p ON p.cdEndereco = e.cdEndereco "
    "WHERE e.cdEnderecoTipo = 1 "
    "AND CAST(e.cdEnderecoSetor AS VARCHAR(20)) LIKE :pCdEnderecoSetor ESCAPE '\\' "
    "AND NOT EXISTS (SELECT 1 FROM tbEntradaProduto ip "
    " INNER JOIN tbEntrada en ON en.cdEntrada = ip.cdEntrada "
    " WHERE ip.cdProduto = p.cdProduto AND en.cdEntradaStatus = 2 AND en.dtEntrada > :pMovidoDesde) "
    "AND NOT EXISTS (SELECT 1 FROM tbSaidaVolumeProduto vp "
    " INNER JOIN tbSaidaVolume v ON v.cdVolume = vp.cdVolume "
    " INNER JOIN tbSaida sa ON sa.cdSaida = v.cdSaida "
    " WHERE vp.cdProduto = p.cdProduto AND v.cdVolumeStatus IN (7, 8, 9, 10) AND sa.cdSaidaStatus IN (4, 5) "
    " AND sa.dtSaida > :pMovidoDesde) "
    "ORDER BY p.nmProduto, e.nmEndereco");

// PercUsage is added by the caller (rounded as the report shows it).
const QString TdmEndereco::QryMapeamentoCd = QStringLiteral(
    "SELECT t.CdEnderecoTipo, t.NmEnderecoTipo, "
    "SUM(CASE WHEN COALESCE(e.Status, 0) = 0 THEN 1 ELSE 0 END) AS TotEnd, "
    "SUM(CASE WHEN COALESCE(e.Status, 0) = 0 AND ep.cdEndereco IS NOT NULL THEN 1 ELSE 0 END) AS Usage, "
    "COALESCE(SUM(ep.qtLote), 0) AS Estoque "
    "FROM tbEndereco e "
    "INNER JOIN tbEnderecoTipo t ON t.CdEnderecoTipo = e.cdEnderecoTipo "
    "LEFT JOIN (SELECT cdEndereco, SUM(qtLote) AS qtLote FROM tbEstoqueProducao GROUP BY cdEndereco) ep "
    "ON ep.cdEndereco = e.cdEndereco "
    "WHERE e.nmEndereco <> '99999999' "
    "GROUP BY t.CdEnderecoTipo, t.NmEnderecoTipo "
    "HAVING SUM(CASE WHEN ep.cdEndereco IS NOT NULL THEN 1 ELSE 0 END) > 0 "
    "ORDER BY t.CdEnderecoTipo");

// ---- Writes ------------------------------------------------------------------

const QString TdmEndereco::qryCodigoPorNome =
    QStringLiteral("SELECT cdEndereco FROM tbEndereco WHERE nmEndereco = :pNmEndereco");

const QString TdmEndereco::qryNomeOcupado = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM tbEndereco WHERE nmEndereco = :pNmEndereco) "
    "+ (SELECT COUNT(*) FROM Endereco WHERE LOCALIZACAO = :pNmEndereco)");

const QString TdmEndereco::qryProximoCodigo =
    QStringLiteral("SELECT COALESCE(MAX(cdEndereco), 0) + 1 FROM tbEndereco");

const QString TdmEndereco::qryInserirEnderecoAntigo = QStringLiteral(
    "INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) "
    "VALUES (:pNmEndereco, :pCdEnderecoSetor, 1, :pCdEnderecoRua, '00', '00')");

const QString TdmEndereco::qryAtualizarEnderecoAntigo = QStringLiteral(
    "UPDATE Endereco SET COD_TIPO = :pCdEnderecoSetor, RUA = :pCdEnderecoRua WHERE LOCALIZACAO = :pNmEndereco");

const QString TdmEndereco::qryInserir = QStringLiteral(
    "INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) "
    "VALUES (:pCdEndereco, :pNmEndereco, :pCdEnderecoRua, :pCdEnderecoSetor, :pCdEnderecoTipo, :pVolume, :pStatus)");

// An address created from its older row alone: a flow-rack sector ('S') holds
// picking addresses, any other pallet addresses, with the type's default volume.
const QString TdmEndereco::qryInserirPeloSetor = QStringLiteral(
    "INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) "
    "SELECT :pCdEndereco, :pNmEndereco, :pCdEnderecoRua, :pCdEnderecoSetor, t.CdEnderecoTipo, "
    "COALESCE(t.VolumePadrao, 0), 0 "
    "FROM Tipo s INNER JOIN tbEnderecoTipo t "
    "ON t.CdEnderecoTipo = CASE WHEN s.TIPO_REP = 'S' THEN 1 ELSE 2 END "
    "WHERE s.COD_TIPO = :pCdEnderecoSetor");

const QString TdmEndereco::qryAtualizar = QStringLiteral(
    "UPDATE tbEndereco SET cdEnderecoRua = :pCdEnderecoRua, cdEnderecoSetor = :pCdEnderecoSetor, "
    "Volume = :pVolume, Status = :pStatus WHERE cdEndereco = :pCdEndereco");

const QString TdmEndereco::qryUpdateSetorAntigo =
    QStringLiteral("UPDATE Endereco SET COD_TIPO = :pCdEnderecoSetor WHERE LOCALIZACAO = :pNmEndereco");

const QString TdmEndereco::QryUpdateSetor =
    QStringLiteral("UPDATE tbEndereco SET cdEnderecoSetor = :pCdEnderecoSetor WHERE nmEndereco = :pNmEndereco");

const QString TdmEndereco::qryVinculos =
    QStringLiteral("SELECT COUNT(*) AS TotReg FROM tbProduto WHERE cdEndereco = :pCdEndereco");

const QString TdmEndereco::qryTravar =
    QStringLiteral("SELECT cdEndereco FROM tbEndereco WHERE cdEndereco = :pCdEndereco");

const QString TdmEndereco::qryTemEstoque = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM Estoque es INNER JOIN tbEndereco e ON e.nmEndereco = es.LOCALIZACAO "
    " WHERE e.cdEndereco = :pCdEndereco) "
    "+ (SELECT COUNT(*) FROM tbEstoqueProducao WHERE cdEndereco = :pCdEndereco)");

const QString TdmEndereco::qryExcluirEnderecoAntigo = QStringLiteral(
    "DELETE FROM Endereco WHERE LOCALIZACAO = (SELECT nmEndereco FROM tbEndereco WHERE cdEndereco = :pCdEndereco) "
    "AND NOT EXISTS (SELECT 1 FROM Estoque es WHERE es.LOCALIZACAO = Endereco.LOCALIZACAO)");

const QString TdmEndereco::qryExcluir = QStringLiteral(
    "DELETE FROM tbEndereco WHERE cdEndereco = :pCdEndereco "
    "AND NOT EXISTS (SELECT 1 FROM Estoque es WHERE es.LOCALIZACAO = tbEndereco.nmEndereco) "
    "AND NOT EXISTS (SELECT 1 FROM tbEstoqueProducao ep WHERE ep.cdEndereco = tbEndereco.cdEndereco)");

const QString TdmEndereco::qryBloquear =
    QStringLiteral("UPDATE tbEndereco SET Status = 1 WHERE cdEndereco = :pCdEndereco");

// ---- Reads -------------------------------------------------------------------

TDataPacket TdmEndereco::PegarEndereco(int pCdEndereco, const QString& pNmEndereco)
{
    return Cnt().Consultar(QryPegarEndereco,
                           {{QStringLiteral("pCdEndereco"), pCdEndereco}, {QStringLiteral("pNmEndereco"), pNmEndereco}},
                           CamposEndereco());
}

TDataPacket TdmEndereco::PegarEnderecoNome(const QString& pNmEndereco)
{
    return Cnt().Consultar(QryPegarEnderecoNome, {{QStringLiteral("pNmEndereco"), pNmEndereco}}, CamposEndereco());
}

TDataPacket TdmEndereco::Pesquisar(int pCdEndereco, const QString& pNmEndereco, const QString& pNmEnderecoSetor,
                                   int pCdEnderecoSetor)
{
    return Cnt().Consultar(qryPesquisar,
                           {{QStringLiteral("pCdEndereco"), pCdEndereco},
                            {QStringLiteral("pNmEndereco"), pNmEndereco},
                            {QStringLiteral("pNmEnderecoSetor"), pNmEnderecoSetor},
                            {QStringLiteral("pCdEnderecoSetor"), pCdEnderecoSetor}},
                           CamposPesquisa());
}

TDataPacket TdmEndereco::PesquisarSetor(int pCdEndereco, int pCdEnderecoSetor, const QString& pNmEndereco)
{
    return Cnt().Consultar(QryPesquisarSetor,
                           {{QStringLiteral("pCdEndereco"), pCdEndereco},
                            {QStringLiteral("pCdEnderecoSetor"), pCdEnderecoSetor},
                            {QStringLiteral("pNmEndereco"), pNmEndereco}},
                           CamposPesquisa());
}

QString TdmEndereco::GetMascara(const QString& pNmEndereco)
{
    return Cnt().Escalar(QryGetMascara, {{QStringLiteral("pNmEndereco"), pNmEndereco}}).toString();
}

TDataPacket TdmEndereco::ListarEnderecamento(const QString& pCdEnderecoSetor, int pStatus)
{
    const TParams params{{QStringLiteral("pCdEnderecoSetor"), pCdEnderecoSetor}, {QStringLiteral("pStatus"), pStatus}};
    GravarArquivoDepuracao(QStringLiteral("EndOcupaca.Sql"), qryListarEnderecamento, params);
    return Cnt().Consultar(qryListarEnderecamento, params,
                           {Campo(QStringLiteral("nmEndereco"), TFieldType::ftString),
                            Campo(QStringLiteral("nmEnderecoSetor"), TFieldType::ftString),
                            Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                            Campo(QStringLiteral("Status"), TFieldType::ftInteger),
                            Campo(QStringLiteral("estoque"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Volume m3"), TFieldType::ftBCD),
                            Campo(QStringLiteral("Status_1"), TFieldType::ftInteger)});
}

TDataPacket TdmEndereco::ListarEnderecos(const QString& pEndInicial, const QString& pEndFinal, int pTipoDe,
                                         int pTipoAte, int pStatus, int pUsoPicking, const QList<int>& pSetores)
{
    TParams params{{QStringLiteral("pEndInicial"), pEndInicial}, {QStringLiteral("pEndFinal"), pEndFinal},
                   {QStringLiteral("pTipoDe"), pTipoDe},         {QStringLiteral("pTipoAte"), pTipoAte},
                   {QStringLiteral("pStatus"), pStatus},         {QStringLiteral("pUsoPicking"), pUsoPicking}};
    const QString sql = ComSetores(qryListarEnderecos, QStringLiteral("e.cdEnderecoSetor"), pSetores, params);
    return Cnt().Consultar(sql, params,
                           {Campo(QStringLiteral("CdEndereco"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmEndereco"), TFieldType::ftString),
                            Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                            Campo(QStringLiteral("Volume"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Mascara"), TFieldType::ftString),
                            Campo(QStringLiteral("Status"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmEnderecoTipo"), TFieldType::ftString),
                            Campo(QStringLiteral("nmEnderecoSetor"), TFieldType::ftString),
                            Campo(QStringLiteral("Estoque"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Status_1"), TFieldType::ftInteger)});
}

TDataPacket TdmEndereco::ListarEnderecoResumida(bool pSomenteSemEstoque)
{
    const TParams params{{QStringLiteral("pSomenteSemEstoque"), pSomenteSemEstoque ? 1 : 0}};
    GravarArquivoDepuracao(QStringLiteral("ListaEnderecoResumida.Sql"), qryListarEnderecoResumida, params);
    return Cnt().Consultar(qryListarEnderecoResumida, params,
                           {Campo(QStringLiteral("CdEndereco"), TFieldType::ftInteger),
                            Campo(QStringLiteral("NmEndereco"), TFieldType::ftString),
                            Campo(QStringLiteral("CdEnderecoSetor"), TFieldType::ftInteger),
                            Campo(QStringLiteral("NmEnderecoSetor"), TFieldType::ftString),
                            Campo(QStringLiteral("NmEnderecoTipo"), TFieldType::ftString),
                            Campo(QStringLiteral("Estoque"), TFieldType::ftInteger)});
}

TDataPacket TdmEndereco::EnderecoOcupacao(const QList<int>& pSetores, int pSituacao, const QString& pEnderecoInicial,
                                          const QString& pEnderecoFinal)
{
    TParams params{{QStringLiteral("pEnderecoInicial"), pEnderecoInicial},
                   {QStringLiteral("pEnderecoFinal"), pEnderecoFinal},
                   {QStringLiteral("pSituacao"), pSituacao}};
    const QString sql = ComSetores(QryEnderecoOcupacao, QStringLiteral("e.cdEnderecoSetor"), pSetores, params);
    return Cnt().Consultar(sql, params,
                           {Campo(QStringLiteral("cdEndereco"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmEndereco"), TFieldType::ftString),
                            Campo(QStringLiteral("nmEnderecoSetor"), TFieldType::ftString),
                            Campo(QStringLiteral("nmEnderecoTipo"), TFieldType::ftString),
                            Campo(QStringLiteral("Status"), TFieldType::ftInteger),
                            Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                            Campo(QStringLiteral("Estoque"), TFieldType::ftInteger)});
}

TDataPacket TdmEndereco::AnaliseUsoPicking(const QString& pCdEnderecoSetor, const QDateTime& pMovidoDesde)
{
    const TParams params{{QStringLiteral("pCdEnderecoSetor"), pCdEnderecoSetor},
                         {QStringLiteral("pMovidoDesde"), pMovidoDesde}};
    GravarArquivoDepuracao(QStringLiteral("AnaUsoPicking.Sql"), qryAnaliseUsoPicking, params);
    return Cnt().Consultar(qryAnaliseUsoPicking, params,
                           {Campo(QStringLiteral("CdEndereco"), TFieldType::ftInteger),
                            Campo(QStringLiteral("NmEndereco"), TFieldType::ftString),
                            Campo(QStringLiteral("NmEnderecoSetor"), TFieldType::ftString),
                            Campo(QStringLiteral("CdProduto"), TFieldType::ftLargeint),
                            Campo(QStringLiteral("NmProduto"), TFieldType::ftString),
                            Campo(QStringLiteral("Status"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Estoque"), TFieldType::ftInteger)});
}

TDataPacket TdmEndereco::MapeamentoCD()
{
    return Cnt().Consultar(QryMapeamentoCd, {},
                           {Campo(QStringLiteral("CdEnderecoTipo"), TFieldType::ftInteger),
                            Campo(QStringLiteral("NmEnderecoTipo"), TFieldType::ftString),
                            Campo(QStringLiteral("TotEnd"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Usage"), TFieldType::ftInteger),
                            Campo(QStringLiteral("Estoque"), TFieldType::ftLargeint)});
}

// ---- Writes ------------------------------------------------------------------

int TdmEndereco::CodigoPorNome(const QString& pNmEndereco)
{
    return Cnt().Escalar(qryCodigoPorNome, {{QStringLiteral("pNmEndereco"), pNmEndereco}}, 0).toInt();
}

bool TdmEndereco::NomeOcupado(const QString& pNmEndereco)
{
    return Cnt().Escalar(qryNomeOcupado, {{QStringLiteral("pNmEndereco"), pNmEndereco}}, 0).toInt() > 0;
}

int TdmEndereco::Inserir(const TDados& pDados)
{
    TConexao& cnt = Cnt();
    TParams params = ParamsDados(pDados);
    params[QStringLiteral("pCdEndereco")] = cnt.Escalar(qryProximoCodigo).toInt();
    GravarArquivoDepuracao(QStringLiteral("EnderecoCad.Sql"), qryInserirEnderecoAntigo, params);
    cnt.Executar(qryInserirEnderecoAntigo, params);
    GravarArquivoDepuracao(QStringLiteral("TbEndereco.Sql"), qryInserir, params);
    cnt.Executar(qryInserir, params);
    return params.value(QStringLiteral("pCdEndereco")).toInt();
}

int TdmEndereco::Atualizar(const TDados& pDados)
{
    TConexao& cnt = Cnt();
    TParams params = ParamsDados(pDados);
    params[QStringLiteral("pCdEndereco")] = CodigoPorNome(pDados.Nome);
    if (params.value(QStringLiteral("pCdEndereco")).toInt() == 0)
        return 0;
    GravarArquivoDepuracao(QStringLiteral("EnderecoCad.Sql"), qryAtualizarEnderecoAntigo, params);
    if (cnt.Executar(qryAtualizarEnderecoAntigo, params) == 0)
        cnt.Executar(qryInserirEnderecoAntigo, params);
    GravarArquivoDepuracao(QStringLiteral("TbEndereco.Sql"), qryAtualizar, params);
    if (cnt.Executar(qryAtualizar, params) == 0)
        return 0;
    return params.value(QStringLiteral("pCdEndereco")).toInt();
}

int TdmEndereco::InserirPeloSetor(const QString& pLocalizacao, int pRua, int pSetor)
{
    TConexao& cnt = Cnt();
    TDados dados;
    dados.Nome = pLocalizacao;
    dados.CdEnderecoRua = pRua;
    dados.CdEnderecoSetor = pSetor;
    TParams params = ParamsDados(dados);
    params[QStringLiteral("pCdEndereco")] = cnt.Escalar(qryProximoCodigo).toInt();
    GravarArquivoDepuracao(QStringLiteral("SaveCreateEnde.Sql"), qryInserirEnderecoAntigo, params);
    cnt.Executar(qryInserirEnderecoAntigo, params);
    if (cnt.Executar(qryInserirPeloSetor, params) == 0)
        return 0;
    return params.value(QStringLiteral("pCdEndereco")).toInt();
}

int TdmEndereco::UpdateSetor(const QString& pNmEndereco, int pCdEnderecoSetor)
{
    const TParams params{{QStringLiteral("pNmEndereco"), pNmEndereco},
                         {QStringLiteral("pCdEnderecoSetor"), pCdEnderecoSetor}};
    Cnt().Executar(qryUpdateSetorAntigo, params);
    return Cnt().Executar(QryUpdateSetor, params);
}

int TdmEndereco::Vinculos(int pCdEndereco)
{
    return Cnt().Escalar(qryVinculos, {{QStringLiteral("pCdEndereco"), pCdEndereco}}, 0).toInt();
}

void TdmEndereco::Travar(int pCdEndereco)
{
    Cnt().Consultar(qryTravar + Cnt().Dialeto().ParaAtualizacao(), {{QStringLiteral("pCdEndereco"), pCdEndereco}});
}

bool TdmEndereco::TemEstoque(int pCdEndereco)
{
    return Cnt().Escalar(qryTemEstoque, {{QStringLiteral("pCdEndereco"), pCdEndereco}}, 0).toInt() > 0;
}

int TdmEndereco::Excluir(int pCdEndereco)
{
    const TParams params{{QStringLiteral("pCdEndereco"), pCdEndereco}};
    Cnt().Executar(qryExcluirEnderecoAntigo, params);
    return Cnt().Executar(qryExcluir, params);
}

int TdmEndereco::Bloquear(int pCdEndereco)
{
    return Cnt().Executar(qryBloquear, {{QStringLiteral("pCdEndereco"), pCdEndereco}});
}

// ---- Statement files ---------------------------------------------------------

namespace {
bool Depurando()
{
    return TLoggerSingleton::ObterInstancia().LogLevel() == llDebug;
}

void Gravar(const QString& arquivo, const QString& texto)
{
    TDestinoGravacao::GravarSuporte(arquivo, texto);
}
}  // namespace

void TdmEndereco::GravarArquivoDepuracao(const QString& pArquivo, const QString& pSql, const TParams& pParams)
{
    if (!Depurando())
        return;
    QString texto = pSql + u'\n';
    for (auto it = pParams.constBegin(); it != pParams.constEnd(); ++it)
        texto += QStringLiteral("-- :%1 = %2\n").arg(it.key(), it.value().isNull() ? QStringLiteral("NULL")
                                                                                     : it.value().toString());
    Gravar(pArquivo, texto);
}

void TdmEndereco::GravarArquivoDepuracao(const QString& pArquivo, const TDataPacket& pDados)
{
    if (!Depurando())
        return;
    QStringList linhas;
    QStringList nomes;
    for (const TFieldDef& c : pDados.Campos())
        nomes << c.Name;
    linhas << nomes.join(u'\t');
    for (const auto& linha : pDados.Linhas()) {
        QStringList valores;
        for (const QVariant& v : linha)
            valores << v.toString();
        linhas << valores.join(u'\t');
    }
    Gravar(pArquivo, linhas.join(u'\n') + u'\n');
}
