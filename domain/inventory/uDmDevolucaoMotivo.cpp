#include "domain/inventory/uDmDevolucaoMotivo.h"

#include "core/uDmPrincipal.h"
#include "core/uFuncoes.h"
#include "core/uSqlDialect.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

// The declared length of the name; longer names are stored cut.
constexpr int TamanhoNome = 255;
}  // namespace

const QString TdmDevolucaoMotivo::qryPesquisar = QStringLiteral(
    "SELECT cdDevolucaoMotivo, nmDevolucaoMotivo FROM tbDevolucaoMotivo "
    "WHERE CAST(cdDevolucaoMotivo AS VARCHAR(20)) LIKE :pCodigo ESCAPE '\\' "
    "AND UPPER(nmDevolucaoMotivo) LIKE UPPER(:pNome) ESCAPE '\\' "
    "ORDER BY cdDevolucaoMotivo");

const QString TdmDevolucaoMotivo::qryProximoCodigo = QStringLiteral(
    "SELECT COALESCE(MAX(cdDevolucaoMotivo), 1000) + 1 FROM tbDevolucaoMotivo WHERE cdDevolucaoMotivo > 1000");

const QString TdmDevolucaoMotivo::qryInserir = QStringLiteral(
    "INSERT INTO tbDevolucaoMotivo (cdDevolucaoMotivo, nmDevolucaoMotivo) VALUES (:pCodigo, :pNome)");

const QString TdmDevolucaoMotivo::qryAtualizar =
    QStringLiteral("UPDATE tbDevolucaoMotivo SET nmDevolucaoMotivo = :pNome WHERE cdDevolucaoMotivo = :pCodigo");

// The guards keep a reason that is in use: the tally tables carry the code
// alone, without a reference the database could enforce.
const QString TdmDevolucaoMotivo::qryExcluir = QStringLiteral(
    "DELETE FROM tbDevolucaoMotivo WHERE cdDevolucaoMotivo = :pCodigo "
    "AND NOT EXISTS (SELECT 1 FROM tbEntradaConferenciaDevolucao WHERE cdDevolucaoMotivo = :pCodigo) "
    "AND NOT EXISTS (SELECT 1 FROM tbEntradaDevolucao WHERE cdDevolucaoMotivo = :pCodigo)");

const QString TdmDevolucaoMotivo::qryExiste =
    QStringLiteral("SELECT COUNT(*) FROM tbDevolucaoMotivo WHERE cdDevolucaoMotivo = :pCodigo");

TDataPacket TdmDevolucaoMotivo::Pesquisar(const QString& pCodigo, const QString& pNome)
{
    return Cnt().Consultar(qryPesquisar, {{QStringLiteral("pCodigo"), pCodigo}, {QStringLiteral("pNome"), pNome}},
                           {Campo(QStringLiteral("cdDevolucaoMotivo"), TFieldType::ftInteger),
                            Campo(QStringLiteral("nmDevolucaoMotivo"), TFieldType::ftString)});
}

int TdmDevolucaoMotivo::Salvar(int pCodigo, const QString& pNome)
{
    TConexao& cnt = Cnt();
    TParams params{{QStringLiteral("pNome"), CortarCaracteres(pNome, TamanhoNome)}};
    if (pCodigo == 0) {
        cnt.BloquearTabela(QStringLiteral("tbDevolucaoMotivo"));
        const int codigo = cnt.Escalar(qryProximoCodigo, {}, 1001).toInt();
        params.insert(QStringLiteral("pCodigo"), codigo);
        cnt.Executar(qryInserir, params);
        return codigo;
    }
    params.insert(QStringLiteral("pCodigo"), pCodigo);
    return cnt.Executar(qryAtualizar, params) > 0 ? pCodigo : 0;
}

// The reason's row is taken before the guards read the tallies: a count
// under it at another station holds the row until its commit, and the guards
// then see that count.
int TdmDevolucaoMotivo::Excluir(int pCodigo)
{
    TConexao& cnt = Cnt();
    const TParams p{{QStringLiteral("pCodigo"), pCodigo}};
    cnt.Consultar(QStringLiteral("SELECT cdDevolucaoMotivo FROM tbDevolucaoMotivo WHERE cdDevolucaoMotivo = :pCodigo") +
                      cnt.Dialeto().ParaAtualizacao(),
                  p);
    return cnt.Executar(qryExcluir, p);
}

bool TdmDevolucaoMotivo::Existe(int pCodigo)
{
    return Cnt().Escalar(qryExiste, {{QStringLiteral("pCodigo"), pCodigo}}, 0).toInt() > 0;
}
