#include "domain/inventory/uDmSegregadoMotivo.h"

#include "core/uDmPrincipal.h"
#include "core/uFuncoes.h"
#include "core/uSqlDialect.h"

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

TFieldDefs Campos()
{
    return {Campo(QStringLiteral("cdSegregadoMotivo"), TFieldType::ftInteger),
            Campo(QStringLiteral("nmSegregadoMotivo"), TFieldType::ftString)};
}

// The declared length of the name; longer names are stored cut.
constexpr int TamanhoNome = 255;
}  // namespace

const QString TdmSegregadoMotivo::qryPesquisar = QStringLiteral(
    "SELECT cdSegregadoMotivo, nmSegregadoMotivo FROM tbSegregadoMotivo "
    "WHERE CAST(cdSegregadoMotivo AS VARCHAR(20)) LIKE :pCodigo ESCAPE '\\' "
    "AND UPPER(nmSegregadoMotivo) LIKE UPPER(:pNome) ESCAPE '\\' "
    "ORDER BY cdSegregadoMotivo");

const QString TdmSegregadoMotivo::qryListarMotivo = QStringLiteral(
    "SELECT cdSegregadoMotivo, nmSegregadoMotivo FROM tbSegregadoMotivo "
    "WHERE cdSegregadoMotivo > 0 ORDER BY nmSegregadoMotivo");

const QString TdmSegregadoMotivo::qryListarMotivoByProd = QStringLiteral(
    "SELECT DISTINCT m.cdSegregadoMotivo, m.nmSegregadoMotivo "
    "FROM tbSegregadoMotivo m "
    "INNER JOIN tbEstoqueSegregado s ON s.cdSegregadoMotivo = m.cdSegregadoMotivo "
    "INNER JOIN tbLote l ON l.cdLote = s.cdLote "
    "WHERE l.cdProduto = :pCdProduto "
    "ORDER BY m.nmSegregadoMotivo");

const QString TdmSegregadoMotivo::qryProximoCodigo = QStringLiteral(
    "SELECT COALESCE(MAX(cdSegregadoMotivo), 1000) + 1 FROM tbSegregadoMotivo WHERE cdSegregadoMotivo > 1000");

const QString TdmSegregadoMotivo::qryInserir = QStringLiteral(
    "INSERT INTO tbSegregadoMotivo (cdSegregadoMotivo, nmSegregadoMotivo) VALUES (:pCodigo, :pNome)");

const QString TdmSegregadoMotivo::qryAtualizar =
    QStringLiteral("UPDATE tbSegregadoMotivo SET nmSegregadoMotivo = :pNome WHERE cdSegregadoMotivo = :pCodigo");

// The guards keep a reason that is in use, also where the database holds no
// reference to it (the tally tables carry the code alone).
const QString TdmSegregadoMotivo::qryExcluir = QStringLiteral(
    "DELETE FROM tbSegregadoMotivo WHERE cdSegregadoMotivo = :pCodigo "
    "AND NOT EXISTS (SELECT 1 FROM tbEntrada WHERE cdSegregadoMotivo = :pCodigo) "
    "AND NOT EXISTS (SELECT 1 FROM tbEntradaConferenciaSegregado WHERE cdSegregadoMotivo = :pCodigo) "
    "AND NOT EXISTS (SELECT 1 FROM tbEntradaSegregado WHERE cdSegregadoMotivo = :pCodigo) "
    "AND NOT EXISTS (SELECT 1 FROM tbEstoqueSegregado WHERE cdSegregadoMotivo = :pCodigo)");

const QString TdmSegregadoMotivo::qryExiste =
    QStringLiteral("SELECT COUNT(*) FROM tbSegregadoMotivo WHERE cdSegregadoMotivo = :pCodigo");

TDataPacket TdmSegregadoMotivo::Pesquisar(const QString& pCodigo, const QString& pNome)
{
    return Cnt().Consultar(qryPesquisar, {{QStringLiteral("pCodigo"), pCodigo}, {QStringLiteral("pNome"), pNome}},
                           Campos());
}

TDataPacket TdmSegregadoMotivo::ListarMotivoByProd(qint64 pCdProduto)
{
    if (pCdProduto == 0)
        return Cnt().Consultar(qryListarMotivo, {}, Campos());
    return Cnt().Consultar(qryListarMotivoByProd, {{QStringLiteral("pCdProduto"), pCdProduto}}, Campos());
}

int TdmSegregadoMotivo::Salvar(int pCodigo, const QString& pNome)
{
    TConexao& cnt = Cnt();
    TParams params{{QStringLiteral("pNome"), CortarCaracteres(pNome, TamanhoNome)}};
    if (pCodigo == 0) {
        cnt.BloquearTabela(QStringLiteral("tbSegregadoMotivo"));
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
int TdmSegregadoMotivo::Excluir(int pCodigo)
{
    TConexao& cnt = Cnt();
    const TParams p{{QStringLiteral("pCodigo"), pCodigo}};
    cnt.Consultar(QStringLiteral("SELECT cdSegregadoMotivo FROM tbSegregadoMotivo WHERE cdSegregadoMotivo = :pCodigo") +
                      cnt.Dialeto().ParaAtualizacao(),
                  p);
    return cnt.Executar(qryExcluir, p);
}

bool TdmSegregadoMotivo::Existe(int pCodigo)
{
    return Cnt().Escalar(qryExiste, {{QStringLiteral("pCodigo"), pCodigo}}, 0).toInt() > 0;
}
