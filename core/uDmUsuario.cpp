#include "core/uDmUsuario.h"

#include "core/uDmConcessao.h"
#include "core/uDmPrincipal.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QTime>

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}


TParams ParametrosUsuario(int pCdUsuario, int pCdPerfil, const QString& pNmUsuario, const QByteArray& pSenha,
                          int pCdUsuarioStatus)
{
    return {{QStringLiteral("pCdUsuario"), pCdUsuario},
            {QStringLiteral("pCdPerfil"), pCdPerfil},
            {QStringLiteral("pNmUsuario"), pNmUsuario},
            {QStringLiteral("pSenha"), pSenha},
            {QStringLiteral("pCdUsuarioStatus"), pCdUsuarioStatus}};
}

// The volume history is matched to the second, as the moment is handed over
// as "yyyy-mm-dd hh:mm:ss".
TParams ParametrosCaixas(int pCdUsuario, const QDateTime& pDataHora)
{
    const QTime t = pDataHora.time();
    return {{QStringLiteral("pCdUsuario"), pCdUsuario},
            {QStringLiteral("pDataHora"), QDateTime(pDataHora.date(), QTime(t.hour(), t.minute(), t.second()))}};
}
}  // namespace

const QString TdmUsuario::qryPesquisar = QStringLiteral(
    "SELECT u.cdUsuario, u.nmUsuario, u.Senha, u.cdPerfil, p.nmPerfil, u.cdUsuarioStatus, s.nmUsuarioStatus "
    "FROM tbUsuario u "
    "JOIN tbUsuarioPerfil p ON p.cdPerfil = u.cdPerfil "
    "JOIN tbUsuarioStatus s ON s.cdUsuarioStatus = u.cdUsuarioStatus "
    "WHERE CAST(u.cdUsuario AS VARCHAR(20)) LIKE :pCdUsuario ESCAPE '\\' "
    "AND UPPER(u.nmUsuario) LIKE UPPER(:pNmUsuario) ESCAPE '\\' "
    "ORDER BY u.cdUsuario");

const QString TdmUsuario::qryFuncoes = QStringLiteral(
    "SELECT f.cdFuncao, f.nmFuncao "
    "FROM tbUsuario u "
    "JOIN tbUsuarioPerfil p ON p.cdPerfil = u.cdPerfil "
    "JOIN tbUsuarioPerfilFuncao pf ON pf.cdPerfil = p.cdPerfil "
    "JOIN tbFuncao f ON f.cdFuncao = pf.cdFuncao "
    "WHERE u.cdUsuario = :pCdUsuario "
    "UNION "
    "SELECT f.cdFuncao, f.nmFuncao "
    "FROM tbUsuarioFuncao uf "
    "JOIN tbFuncao f ON f.cdFuncao = uf.cdFuncao "
    "WHERE uf.cdUsuario = :pCdUsuario "
    "ORDER BY 1");

const QString TdmUsuario::qryModulo = QStringLiteral(
    "SELECT cdModulo FROM tbUsuarioModulo WHERE cdUsuario = :pCdUsuario AND cdModulo = :pCdModulo "
    "UNION "
    "SELECT cdModulo FROM tbUsuarioPerfilModulo WHERE cdPerfil = :pCdPerfil AND cdModulo = :pCdModulo");

const QString TdmUsuario::qryAlterarSenha =
    QStringLiteral("UPDATE tbUsuario SET Senha = :pSenha WHERE cdUsuario = :pCdUsuario");

const QString TdmUsuario::qryProximoCodigo = QStringLiteral("SELECT COALESCE(MAX(cdUsuario), 0) + 1 FROM tbUsuario");

const QString TdmUsuario::qryInserir = QStringLiteral(
    "INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) "
    "VALUES (:pCdUsuario, :pCdPerfil, :pNmUsuario, :pSenha, :pCdUsuarioStatus)");

const QString TdmUsuario::qryAtualizar = QStringLiteral(
    "UPDATE tbUsuario SET cdPerfil = :pCdPerfil, nmUsuario = :pNmUsuario, Senha = :pSenha, "
    "cdUsuarioStatus = :pCdUsuarioStatus WHERE cdUsuario = :pCdUsuario");

const QString TdmUsuario::qryExcluirModulos =
    QStringLiteral("DELETE FROM tbUsuarioModulo WHERE cdUsuario = :pCdUsuario");

const QString TdmUsuario::qryInserirModulo =
    QStringLiteral("INSERT INTO tbUsuarioModulo (cdUsuario, cdModulo) VALUES (:pCdUsuario, :pCdModulo)");

const QString TdmUsuario::qryExcluirFuncoes =
    QStringLiteral("DELETE FROM tbUsuarioFuncao WHERE cdUsuario = :pCdUsuario");

const QString TdmUsuario::qryInserirFuncao =
    QStringLiteral("INSERT INTO tbUsuarioFuncao (cdUsuario, cdFuncao) VALUES (:pCdUsuario, :pCdFuncao)");

const QString TdmUsuario::qryExcluir = QStringLiteral("DELETE FROM tbUsuario WHERE cdUsuario = :pCdUsuario");

const QString TdmUsuario::qryTravar = QStringLiteral("SELECT cdUsuario FROM tbUsuario WHERE cdUsuario = :pCdUsuario");

// Every listing of this work joins the user: deleting him would hide it.
const QString TdmUsuario::qryVinculos = QStringLiteral(
    "SELECT CASE WHEN "
    "     EXISTS (SELECT 1 FROM tbEntradaConferenciaLote WHERE cdUsuario = :pCdUsuario OR CdUsuarioAuth = :pCdUsuario) "
    "  OR EXISTS (SELECT 1 FROM tbEntradaConferenciaSegregado WHERE cdUsuario = :pCdUsuario) "
    "  OR EXISTS (SELECT 1 FROM tbEntradaConferenciaDevolucao WHERE cdUsuario = :pCdUsuario) "
    "  OR EXISTS (SELECT 1 FROM tbEntradaLoteValidadeMinima WHERE cdUsuario = :pCdUsuario) "
    "  OR EXISTS (SELECT 1 FROM tbEntradaLote WHERE cdUsuario = :pCdUsuario OR CdUsuarioAuth = :pCdUsuario) "
    "  OR EXISTS (SELECT 1 FROM tbEntradaSegregado WHERE cdUsuario = :pCdUsuario) "
    "  OR EXISTS (SELECT 1 FROM tbEntradaDevolucao WHERE cdUsuario = :pCdUsuario) "
    "  OR EXISTS (SELECT 1 FROM tbHistorico WHERE cdUsuario = :pCdUsuario) "
    "  OR EXISTS (SELECT 1 FROM tbMovimentacao WHERE cdUsuario = :pCdUsuario) "
    "  OR EXISTS (SELECT 1 FROM tbProcessamentoRetorno WHERE cdUsuario = :pCdUsuario) "
    "  THEN 1 ELSE 0 END");

const QString TdmUsuario::qryListarFuncoesExtras = QStringLiteral(
    "SELECT CASE WHEN uf.cdFuncao IS NULL THEN 0 ELSE 1 END AS Ativo, f.cdFuncao, f.nmFuncao "
    "FROM tbFuncao f "
    "LEFT JOIN tbUsuarioFuncao uf ON uf.cdFuncao = f.cdFuncao AND uf.cdUsuario = :pCdUsuario "
    "WHERE NOT EXISTS (SELECT 1 FROM tbUsuarioPerfilFuncao pf "
    "                  WHERE pf.cdPerfil = :pCdPerfil AND pf.cdFuncao = f.cdFuncao) "
    "ORDER BY f.cdFuncao");

const QString TdmUsuario::qryListarModulosExtras = QStringLiteral(
    "SELECT CASE WHEN um.cdModulo IS NULL THEN 0 ELSE 1 END AS Ativo, m.cdModulo, m.nmModulo "
    "FROM tbModulo m "
    "LEFT JOIN tbUsuarioModulo um ON um.cdModulo = m.cdModulo AND um.cdUsuario = :pCdUsuario "
    "WHERE NOT EXISTS (SELECT 1 FROM tbUsuarioPerfilModulo pm "
    "                  WHERE pm.cdPerfil = :pCdPerfil AND pm.cdModulo = m.cdModulo) "
    "ORDER BY m.cdModulo");

const QString TdmUsuario::qryValidarFuncao = QStringLiteral(
    "SELECT COUNT(*) FROM tbUsuarioPerfilFuncao WHERE cdPerfil = :pCdPerfil AND cdFuncao = :pCdFuncao");

// Modules 4, 9, 10 and 11 belong to other tools of the warehouse system and
// stay out of the grants listing.
const QString TdmUsuario::qryRelUsuarioFuncao = QStringLiteral(
    "SELECT u.cdUsuario AS CdUsuario, u.nmUsuario AS NmUsuario, p.nmPerfil, m.nmModulo, f.nmFuncao "
    "FROM tbUsuario u "
    "JOIN tbUsuarioPerfil p ON p.cdPerfil = u.cdPerfil "
    "JOIN tbUsuarioPerfilModulo pm ON pm.cdPerfil = p.cdPerfil "
    "JOIN tbModulo m ON m.cdModulo = pm.cdModulo "
    "JOIN tbUsuarioPerfilFuncao pf ON pf.cdPerfil = p.cdPerfil "
    "JOIN tbFuncao f ON f.cdFuncao = pf.cdFuncao "
    "WHERE m.cdModulo NOT IN (4, 9, 10, 11) "
    "AND (CAST(:pCdUsuario AS INTEGER) = 0 OR u.cdUsuario = CAST(:pCdUsuario AS INTEGER)) "
    "AND (CAST(:pCdPerfil AS INTEGER) = 0 OR p.cdPerfil = CAST(:pCdPerfil AS INTEGER)) "
    "AND (CAST(:pCdModulo AS INTEGER) = 0 OR m.cdModulo = CAST(:pCdModulo AS INTEGER)) "
    "AND (CAST(:pCdFuncao AS INTEGER) = 0 OR f.cdFuncao = CAST(:pCdFuncao AS INTEGER)) "
    "ORDER BY u.nmUsuario, p.nmPerfil, m.nmModulo, f.nmFuncao");

// %1: the client code's last three digits, zero-padded; %2: the moment.
const QString TdmUsuario::qryCaixasFechadas = QStringLiteral(
    "SELECT s.cdSaida, s.dtSaida, r.nmRota, %1 AS cdCliente, v.cdVolume, v.nrVolume, "
    "p.cdProduto, p.nmProduto, ep.nmEndereco AS nmEnderecoProduto, l.nmLote, l.dtVencimento, "
    "vl.qtSolicitada, vl.cdEstoqueTipo, "
    "CASE WHEN vl.cdEstoqueTipo = 1 THEN 'Área de Espera' ELSE ee.nmEndereco END AS nmEnderecoEstoque "
    "FROM tbSaidaVolume v "
    "JOIN tbSaida s ON s.cdSaida = v.cdSaida "
    "JOIN tbCliente c ON c.cdCliente = s.cdCliente "
    "LEFT JOIN tbRota r ON r.cdRota = c.cdRota "
    "JOIN tbSaidaVolumeLote vl ON vl.cdVolume = v.cdVolume "
    "JOIN tbLote l ON l.cdLote = vl.cdLote "
    "JOIN tbProduto p ON p.cdProduto = l.cdProduto "
    "LEFT JOIN tbEndereco ep ON ep.cdEndereco = p.cdEndereco "
    "LEFT JOIN tbEndereco ee ON ee.cdEndereco = vl.cdEndereco "
    "WHERE v.cdCaixaTipo = 0 AND v.cdVolumeStatus = 1 "
    "AND EXISTS (SELECT 1 FROM tbSaidaVolumeHistorico h "
    "            WHERE h.cdVolume = v.cdVolume AND h.cdUsuario = :pCdUsuario AND h.DataHora = %2) "
    "ORDER BY vl.cdEstoqueTipo, nmEnderecoEstoque DESC, p.cdProduto, r.nmRota, c.cdCliente, s.cdSaida, v.nrVolume");

// %1: the moment.
const QString TdmUsuario::qryCaixasFracionadas = QStringLiteral(
    "SELECT s.cdSaida, s.dtSaida, s.nrDocumento, ct.NmCaixaTipo, r.cdRota, r.nmRota, "
    "CASE WHEN oculto.Ocultar = 1 THEN 0 ELSE c.cdCliente END AS cdCliente, "
    "CASE WHEN oculto.Ocultar = 1 THEN 'DADOS DO CLIENTE OCULTOS' ELSE c.nmCliente END AS nmCliente, "
    "v.cdVolume, v.nrVolume, "
    "(SELECT MIN(COALESCE(e.nmEndereco, 'ZZZ999')) FROM tbSaidaVolumeProduto vp "
    " JOIN tbProduto pr ON pr.cdProduto = vp.cdProduto "
    " LEFT JOIN tbEndereco e ON e.cdEndereco = pr.cdEndereco "
    " WHERE vp.cdVolume = v.cdVolume) AS nmEndereco "
    "FROM tbSaidaVolume v "
    "JOIN tbSaida s ON s.cdSaida = v.cdSaida "
    "JOIN tbCaixaTipo ct ON ct.CdCaixaTipo = v.cdCaixaTipo "
    "JOIN tbCliente c ON c.cdCliente = s.cdCliente "
    "LEFT JOIN tbRota r ON r.cdRota = c.cdRota "
    "CROSS JOIN (SELECT CASE WHEN COUNT(*) > 0 THEN 1 ELSE 0 END AS Ocultar FROM tbParametro "
    "            WHERE nmParametro = 'saiExibirDadosCliente' AND TRIM(vlParametro) = '0') oculto "
    "WHERE v.cdCaixaTipo <> 0 AND v.cdVolumeStatus = 1 "
    "AND EXISTS (SELECT 1 FROM tbSaidaVolumeHistorico h "
    "            WHERE h.cdVolume = v.cdVolume AND h.cdUsuario = :pCdUsuario AND h.DataHora = %1) "
    "ORDER BY s.cdSaida, v.nrVolume");

QString TdmUsuario::ServerBD()
{
    return TdmPrincipal::Instancia().ServidorBanco();
}

TDataPacket TdmUsuario::Servidor()
{
    TConexao& cnt = Cnt();
    return cnt.Consultar(cnt.Dialeto().SqlVersaoServidor(), {},
                         {Campo(QStringLiteral("Versao"), TFieldType::ftString),
                          Campo(QStringLiteral("Nivel"), TFieldType::ftString),
                          Campo(QStringLiteral("Edicao"), TFieldType::ftString)});
}

TDataPacket TdmUsuario::Pesquisar(const QString& pCdUsuario, const QString& pNmUsuario)
{
    return Cnt().Consultar(qryPesquisar,
                           {{QStringLiteral("pCdUsuario"), pCdUsuario}, {QStringLiteral("pNmUsuario"), pNmUsuario}},
                           {Campo(QStringLiteral("cdUsuario"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmUsuario"), TFieldType::ftString),
                            Campo(QStringLiteral("Senha"), TFieldType::ftBlob),
                            Campo(QStringLiteral("cdPerfil"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmPerfil"), TFieldType::ftString),
                            Campo(QStringLiteral("cdUsuarioStatus"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmUsuarioStatus"), TFieldType::ftString)});
}

TDataPacket TdmUsuario::CarregarFuncoes(int pCdUsuario)
{
    return Cnt().Consultar(qryFuncoes, {{QStringLiteral("pCdUsuario"), pCdUsuario}},
                           {Campo(QStringLiteral("cdFuncao"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmFuncao"), TFieldType::ftString)});
}

bool TdmUsuario::PossuiModulo(int pCdUsuario, int pCdPerfil, int pCdModulo)
{
    return !Cnt()
                .Consultar(qryModulo, {{QStringLiteral("pCdUsuario"), pCdUsuario},
                                       {QStringLiteral("pCdPerfil"), pCdPerfil},
                                       {QStringLiteral("pCdModulo"), pCdModulo}})
                .IsEmpty();
}

int TdmUsuario::AlterarSenha(int pCdUsuario, const QByteArray& pSenha)
{
    return Cnt().Executar(qryAlterarSenha,
                          {{QStringLiteral("pCdUsuario"), pCdUsuario}, {QStringLiteral("pSenha"), pSenha}});
}

int TdmUsuario::ProximoCodigo()
{
    return Cnt().Escalar(qryProximoCodigo, {}, 1).toInt();
}

void TdmUsuario::Inserir(int pCdUsuario, int pCdPerfil, const QString& pNmUsuario, const QByteArray& pSenha,
                         int pCdUsuarioStatus)
{
    Cnt().Executar(qryInserir, ParametrosUsuario(pCdUsuario, pCdPerfil, pNmUsuario, pSenha, pCdUsuarioStatus));
}

int TdmUsuario::Atualizar(int pCdUsuario, int pCdPerfil, const QString& pNmUsuario, const QByteArray& pSenha,
                          int pCdUsuarioStatus)
{
    return Cnt().Executar(qryAtualizar,
                          ParametrosUsuario(pCdUsuario, pCdPerfil, pNmUsuario, pSenha, pCdUsuarioStatus));
}

void TdmUsuario::SubstituirModulos(int pCdUsuario, const QList<int>& pModulos)
{
    TdmConcessao::Substituir(Cnt(), qryExcluirModulos, qryInserirModulo, QStringLiteral("pCdUsuario"), pCdUsuario, QStringLiteral("pCdModulo"), pModulos);
}

void TdmUsuario::SubstituirFuncoes(int pCdUsuario, const QList<int>& pFuncoes)
{
    TdmConcessao::Substituir(Cnt(), qryExcluirFuncoes, qryInserirFuncao, QStringLiteral("pCdUsuario"), pCdUsuario, QStringLiteral("pCdFuncao"), pFuncoes);
}

bool TdmUsuario::Travar(int pCdUsuario)
{
    return !Cnt()
                .Consultar(qryTravar + Cnt().Dialeto().ParaAtualizacao(), {{QStringLiteral("pCdUsuario"), pCdUsuario}})
                .IsEmpty();
}

bool TdmUsuario::TemVinculos(int pCdUsuario)
{
    return Cnt().Escalar(qryVinculos, {{QStringLiteral("pCdUsuario"), pCdUsuario}}, 0).toInt() != 0;
}

int TdmUsuario::Excluir(int pCdUsuario)
{
    return Cnt().Executar(qryExcluir, {{QStringLiteral("pCdUsuario"), pCdUsuario}});
}

TDataPacket TdmUsuario::ListarFuncoesExtras(int pCdUsuario, int pCdPerfil)
{
    return Cnt().Consultar(qryListarFuncoesExtras,
                           {{QStringLiteral("pCdUsuario"), pCdUsuario}, {QStringLiteral("pCdPerfil"), pCdPerfil}},
                           TdmConcessao::CamposMarcados(QStringLiteral("cdFuncao"), QStringLiteral("nmFuncao")));
}

TDataPacket TdmUsuario::ListarModulosExtras(int pCdUsuario, int pCdPerfil)
{
    return Cnt().Consultar(qryListarModulosExtras,
                           {{QStringLiteral("pCdUsuario"), pCdUsuario}, {QStringLiteral("pCdPerfil"), pCdPerfil}},
                           TdmConcessao::CamposMarcados(QStringLiteral("cdModulo"), QStringLiteral("nmModulo")));
}

bool TdmUsuario::ValidarFuncao(int pCdPerfil, int pCdFuncao)
{
    return Cnt()
               .Escalar(qryValidarFuncao,
                        {{QStringLiteral("pCdPerfil"), pCdPerfil}, {QStringLiteral("pCdFuncao"), pCdFuncao}}, 0)
               .toInt() > 0;
}

TDataPacket TdmUsuario::RelUsuarioFuncao(int pCdUsuario, int pCdPerfil, int pCdModulo, int pCdFuncao)
{
    return Cnt().Consultar(qryRelUsuarioFuncao,
                           {{QStringLiteral("pCdUsuario"), pCdUsuario},
                            {QStringLiteral("pCdPerfil"), pCdPerfil},
                            {QStringLiteral("pCdModulo"), pCdModulo},
                            {QStringLiteral("pCdFuncao"), pCdFuncao}},
                           {Campo(QStringLiteral("CdUsuario"), TFieldType::ftInteger),
                            Campo(QStringLiteral("NmUsuario"), TFieldType::ftString),
                            Campo(QStringLiteral("nmPerfil"), TFieldType::ftString),
                            Campo(QStringLiteral("nmModulo"), TFieldType::ftString),
                            Campo(QStringLiteral("nmFuncao"), TFieldType::ftString)});
}

TDataPacket TdmUsuario::CaixasFechadas(int pCdUsuario, const QDateTime& pDataHora)
{
    TConexao& cnt = Cnt();
    const QString sql = qryCaixasFechadas.arg(cnt.Dialeto().ZerosEsquerda(QStringLiteral("c.cdCliente % 1000"), 3),
                                              cnt.Dialeto().ParamDataHora(QStringLiteral(":pDataHora")));
    return cnt.Consultar(sql, ParametrosCaixas(pCdUsuario, pDataHora),
                         {Campo(QStringLiteral("cdSaida"), TFieldType::ftLargeint),
                          Campo(QStringLiteral("dtSaida"), TFieldType::ftDateTime),
                          Campo(QStringLiteral("nmRota"), TFieldType::ftString),
                          Campo(QStringLiteral("cdCliente"), TFieldType::ftString),
                          Campo(QStringLiteral("cdVolume"), TFieldType::ftLargeint),
                          Campo(QStringLiteral("nrVolume"), TFieldType::ftInteger),
                          Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                          Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                          Campo(QStringLiteral("nmEnderecoProduto"), TFieldType::ftString),
                          Campo(QStringLiteral("nmLote"), TFieldType::ftString),
                          Campo(QStringLiteral("dtVencimento"), TFieldType::ftDate),
                          Campo(QStringLiteral("qtSolicitada"), TFieldType::ftInteger),
                          Campo(QStringLiteral("cdEstoqueTipo"), TFieldType::ftInteger),
                          Campo(QStringLiteral("nmEnderecoEstoque"), TFieldType::ftString)});
}

TDataPacket TdmUsuario::CaixasFracionadas(int pCdUsuario, const QDateTime& pDataHora)
{
    TConexao& cnt = Cnt();
    const QString sql = qryCaixasFracionadas.arg(cnt.Dialeto().ParamDataHora(QStringLiteral(":pDataHora")));
    return cnt.Consultar(sql, ParametrosCaixas(pCdUsuario, pDataHora),
                         {Campo(QStringLiteral("cdSaida"), TFieldType::ftLargeint),
                          Campo(QStringLiteral("dtSaida"), TFieldType::ftDateTime),
                          Campo(QStringLiteral("nrDocumento"), TFieldType::ftString),
                          Campo(QStringLiteral("NmCaixaTipo"), TFieldType::ftString),
                          Campo(QStringLiteral("cdRota"), TFieldType::ftInteger),
                          Campo(QStringLiteral("nmRota"), TFieldType::ftString),
                          Campo(QStringLiteral("cdCliente"), TFieldType::ftInteger),
                          Campo(QStringLiteral("nmCliente"), TFieldType::ftString),
                          Campo(QStringLiteral("cdVolume"), TFieldType::ftLargeint),
                          Campo(QStringLiteral("nrVolume"), TFieldType::ftInteger),
                          Campo(QStringLiteral("nmEndereco"), TFieldType::ftString)});
}
