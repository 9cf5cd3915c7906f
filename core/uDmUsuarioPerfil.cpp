#include "core/uDmUsuarioPerfil.h"

#include "core/uDmConcessao.h"
#include "core/uDmPrincipal.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}
}  // namespace

const QString TdmUsuarioPerfil::qryPesquisar = QStringLiteral(
    "SELECT cdPerfil, nmPerfil FROM tbUsuarioPerfil "
    "WHERE cdPerfil > 0 AND CAST(cdPerfil AS VARCHAR(20)) LIKE :pCdPerfil ESCAPE '\\' "
    "AND UPPER(nmPerfil) LIKE UPPER(:pNmPerfil) ESCAPE '\\' "
    "ORDER BY cdPerfil");

const QString TdmUsuarioPerfil::qryListarFuncoes = QStringLiteral(
    "SELECT CASE WHEN pf.cdFuncao IS NULL THEN 0 ELSE 1 END AS Ativo, f.cdFuncao, f.nmFuncao "
    "FROM tbFuncao f "
    "LEFT JOIN tbUsuarioPerfilFuncao pf ON pf.cdFuncao = f.cdFuncao AND pf.cdPerfil = :pCdPerfil "
    "ORDER BY f.cdFuncao");

const QString TdmUsuarioPerfil::qryListarModulos = QStringLiteral(
    "SELECT CASE WHEN pm.cdModulo IS NULL THEN 0 ELSE 1 END AS Ativo, m.cdModulo, m.nmModulo "
    "FROM tbModulo m "
    "LEFT JOIN tbUsuarioPerfilModulo pm ON pm.cdModulo = m.cdModulo AND pm.cdPerfil = :pCdPerfil "
    "ORDER BY m.cdModulo");

const QString TdmUsuarioPerfil::qryPegarFuncao =
    QStringLiteral("SELECT nmFuncao FROM tbFuncao WHERE cdFuncao = :pCdFuncao");

const QString TdmUsuarioPerfil::qryPegarModulo =
    QStringLiteral("SELECT nmModulo FROM tbModulo WHERE cdModulo = :pCdModulo");

const QString TdmUsuarioPerfil::qryProximoCodigo =
    QStringLiteral("SELECT COALESCE(MAX(cdPerfil), 0) + 1 FROM tbUsuarioPerfil");

const QString TdmUsuarioPerfil::qryInserir =
    QStringLiteral("INSERT INTO tbUsuarioPerfil (cdPerfil, nmPerfil) VALUES (:pCdPerfil, :pNmPerfil)");

const QString TdmUsuarioPerfil::qryAtualizar =
    QStringLiteral("UPDATE tbUsuarioPerfil SET nmPerfil = :pNmPerfil WHERE cdPerfil = :pCdPerfil");

const QString TdmUsuarioPerfil::qryExcluirModulos =
    QStringLiteral("DELETE FROM tbUsuarioPerfilModulo WHERE cdPerfil = :pCdPerfil");

const QString TdmUsuarioPerfil::qryInserirModulo =
    QStringLiteral("INSERT INTO tbUsuarioPerfilModulo (cdPerfil, cdModulo) VALUES (:pCdPerfil, :pCdModulo)");

const QString TdmUsuarioPerfil::qryExcluirFuncoes =
    QStringLiteral("DELETE FROM tbUsuarioPerfilFuncao WHERE cdPerfil = :pCdPerfil");

const QString TdmUsuarioPerfil::qryInserirFuncao =
    QStringLiteral("INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (:pCdPerfil, :pCdFuncao)");

const QString TdmUsuarioPerfil::qryExcluir = QStringLiteral("DELETE FROM tbUsuarioPerfil WHERE cdPerfil = :pCdPerfil");

TDataPacket TdmUsuarioPerfil::Pesquisar(const QString& pCdPerfil, const QString& pNmPerfil)
{
    return Cnt().Consultar(qryPesquisar,
                           {{QStringLiteral("pCdPerfil"), pCdPerfil}, {QStringLiteral("pNmPerfil"), pNmPerfil}},
                           {Campo(QStringLiteral("cdPerfil"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmPerfil"), TFieldType::ftString)});
}

TDataPacket TdmUsuarioPerfil::ListarFuncoes(int pCdPerfil)
{
    return Cnt().Consultar(qryListarFuncoes, {{QStringLiteral("pCdPerfil"), pCdPerfil}},
                           TdmConcessao::CamposMarcados(QStringLiteral("cdFuncao"), QStringLiteral("nmFuncao")));
}

TDataPacket TdmUsuarioPerfil::ListarModulos(int pCdPerfil)
{
    return Cnt().Consultar(qryListarModulos, {{QStringLiteral("pCdPerfil"), pCdPerfil}},
                           TdmConcessao::CamposMarcados(QStringLiteral("cdModulo"), QStringLiteral("nmModulo")));
}

QString TdmUsuarioPerfil::PegarFuncao(int pCdFuncao)
{
    return Cnt().Escalar(qryPegarFuncao, {{QStringLiteral("pCdFuncao"), pCdFuncao}}, QString()).toString();
}

QString TdmUsuarioPerfil::PegarModulo(int pCdModulo)
{
    return Cnt().Escalar(qryPegarModulo, {{QStringLiteral("pCdModulo"), pCdModulo}}, QString()).toString();
}

int TdmUsuarioPerfil::ProximoCodigo()
{
    return Cnt().Escalar(qryProximoCodigo, {}, 1).toInt();
}

void TdmUsuarioPerfil::Inserir(int pCdPerfil, const QString& pNmPerfil)
{
    Cnt().Executar(qryInserir, {{QStringLiteral("pCdPerfil"), pCdPerfil}, {QStringLiteral("pNmPerfil"), pNmPerfil}});
}

int TdmUsuarioPerfil::Atualizar(int pCdPerfil, const QString& pNmPerfil)
{
    return Cnt().Executar(qryAtualizar,
                          {{QStringLiteral("pCdPerfil"), pCdPerfil}, {QStringLiteral("pNmPerfil"), pNmPerfil}});
}

void TdmUsuarioPerfil::SubstituirModulos(int pCdPerfil, const QList<int>& pModulos)
{
    TdmConcessao::Substituir(Cnt(), qryExcluirModulos, qryInserirModulo, QStringLiteral("pCdPerfil"), pCdPerfil, QStringLiteral("pCdModulo"), pModulos);
}

void TdmUsuarioPerfil::SubstituirFuncoes(int pCdPerfil, const QList<int>& pFuncoes)
{
    TdmConcessao::Substituir(Cnt(), qryExcluirFuncoes, qryInserirFuncao, QStringLiteral("pCdPerfil"), pCdPerfil, QStringLiteral("pCdFuncao"), pFuncoes);
}

int TdmUsuarioPerfil::Excluir(int pCdPerfil)
{
    return Cnt().Executar(qryExcluir, {{QStringLiteral("pCdPerfil"), pCdPerfil}});
}
