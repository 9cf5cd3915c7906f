#include "core/uLotesDivergentes.h"

#include "core/uConexao.h"

#include <tuple>
#include <utility>
#include <vector>

namespace LotesDivergentes {

namespace {
// Each table that tallies units against a lot (final and working: counted,
// segregated, returned), with its quantity column.
constexpr std::pair<const char*, const char*> kTallies[] = {
    {"tbEntradaLote", "qtEntrada"},        {"tbEntradaConferenciaLote", "qtEntrada"},
    {"tbEntradaSegregado", "qtSegregada"}, {"tbEntradaConferenciaSegregado", "qtSegregada"},
    {"tbEntradaDevolucao", "qtDevolvida"}, {"tbEntradaConferenciaDevolucao", "qtDevolvida"}};

const char* const kPendente = "tbEntradaLoteDivergentePendente";
}  // namespace

QString SqlLinhas(const QString& entradas)
{
    QString sql = QStringLiteral("SELECT epl.cdEntrada, epl.cdProduto, UPPER(epl.nmLote) AS chLote, epl.qtNotaFiscal AS qt "
                                 "FROM tbEntradaProdutoLote epl WHERE epl.cdEntrada %1")
                      .arg(entradas);
    for (const auto& [tabela, coluna] : kTallies)
        sql += QStringLiteral(" UNION ALL SELECT c.cdEntrada, l.cdProduto, l.nmLoteMaiusculo, -c.%2 "
                              "FROM %1 c JOIN tbLote l ON l.cdLote = c.cdLote WHERE c.cdEntrada %3")
                   .arg(QLatin1String(tabela), QLatin1String(coluna), entradas);
    return sql;
}

namespace {
// The closed receipts with a tally of the lot NEW.cdLote.
QString EntradasDoLote()
{
    QStringList partes;
    for (const auto& [tabela, coluna] : kTallies)
        partes << QStringLiteral("SELECT cdEntrada FROM %1 WHERE cdLote = NEW.cdLote").arg(QLatin1String(tabela));
    return QStringLiteral("SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntradaStatus = 2 AND e.cdEntrada IN (%1)")
        .arg(partes.join(QStringLiteral(" UNION ")));
}

// The invoiced lots and the tallies, each with the columns whose change moves a lot's sum.
std::vector<std::pair<QString, QString>> TabelasDosLotes()
{
    std::vector<std::pair<QString, QString>> r{
        {QStringLiteral("tbEntradaProdutoLote"), QStringLiteral("cdEntrada, cdProduto, nmLote, qtNotaFiscal")}};
    for (const auto& [tabela, coluna] : kTallies)
        r.emplace_back(QLatin1String(tabela), QStringLiteral("cdEntrada, cdLote, ") + QLatin1String(coluna));
    return r;
}

// SQLite: a trigger per row, each marking the closed receipt of the row.
QString GatilhosSQLite()
{
    const QString marcar = QStringLiteral("INSERT OR IGNORE INTO %1 (cdEntrada) ").arg(QLatin1String(kPendente));
    QString s = QStringLiteral(
                    "CREATE TRIGGER IF NOT EXISTS DivergenciaIncluirEntrada AFTER INSERT ON tbEntrada FOR EACH ROW "
                    "WHEN NEW.cdEntradaStatus = 2 BEGIN %1VALUES (NEW.cdEntrada); END;\n"
                    "CREATE TRIGGER IF NOT EXISTS DivergenciaStatusEntrada AFTER UPDATE OF cdEntradaStatus ON tbEntrada "
                    "FOR EACH ROW WHEN OLD.cdEntradaStatus IS NOT NEW.cdEntradaStatus BEGIN %1VALUES (NEW.cdEntrada); END;\n"
                    "CREATE TRIGGER IF NOT EXISTS DivergenciaRenomearLote AFTER UPDATE OF nmLote, cdProduto ON tbLote "
                    "FOR EACH ROW WHEN OLD.nmLote IS NOT NEW.nmLote OR OLD.cdProduto IS NOT NEW.cdProduto "
                    "BEGIN %1%2; END;\n")
                    .arg(marcar, EntradasDoLote());
    for (const auto& [tabela, colunas] : TabelasDosLotes())
        for (const auto& [evento, nome, entrada] :
             {std::tuple{QStringLiteral("INSERT"), "Incluir", "= NEW.cdEntrada"},
              std::tuple{QStringLiteral("UPDATE OF ") + colunas, "Mudar", "IN (OLD.cdEntrada, NEW.cdEntrada)"},
              std::tuple{QStringLiteral("DELETE"), "Excluir", "= OLD.cdEntrada"}})
            s += QStringLiteral("CREATE TRIGGER IF NOT EXISTS Divergencia%1%2 AFTER %3 ON %4 FOR EACH ROW BEGIN "
                                "%5SELECT e.cdEntrada FROM tbEntrada e WHERE e.cdEntrada %6 AND e.cdEntradaStatus = 2; "
                                "END;\n")
                     .arg(QLatin1String(nome), tabela.mid(2), evento, tabela, marcar, QLatin1String(entrada));
    return s;
}

// PostgreSQL: the row tables mark once per statement, from the rows it
// changed (a closing moves thousands of rows at a time), each receipt's
// status read by its key.
QString GatilhosPostgreSQL()
{
    const QString funcao = QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                          "BEGIN INSERT INTO %2 (cdEntrada) %3 ON CONFLICT DO NOTHING; RETURN NULL; "
                                          "END; $$;\n");
    const QString pendente = QLatin1String(kPendente);
    const QString dasLinhas = QStringLiteral("SELECT r.cdEntrada FROM (SELECT DISTINCT x.cdEntrada FROM (%1) x) r "
                                             "WHERE (SELECT e.cdEntradaStatus FROM tbEntrada e "
                                             "WHERE e.cdEntrada = r.cdEntrada) = 2");
    QString s = funcao.arg(QStringLiteral("DivergenciaMarcarNovas"), pendente,
                           dasLinhas.arg(QStringLiteral("SELECT cdEntrada FROM novas"))) +
                funcao.arg(QStringLiteral("DivergenciaMarcarAntigas"), pendente,
                           dasLinhas.arg(QStringLiteral("SELECT cdEntrada FROM antigas"))) +
                funcao.arg(QStringLiteral("DivergenciaMarcarMudadas"), pendente,
                           dasLinhas.arg(QStringLiteral("SELECT cdEntrada FROM novas UNION ALL SELECT cdEntrada FROM antigas"))) +
                funcao.arg(QStringLiteral("DivergenciaMarcarEntrada"), pendente, QStringLiteral("VALUES (NEW.cdEntrada)")) +
                funcao.arg(QStringLiteral("DivergenciaMarcarLote"), pendente, EntradasDoLote()) +
                QStringLiteral(
                    "CREATE OR REPLACE TRIGGER DivergenciaIncluirEntrada AFTER INSERT ON tbEntrada FOR EACH ROW "
                    "WHEN (NEW.cdEntradaStatus = 2) EXECUTE FUNCTION DivergenciaMarcarEntrada();\n"
                    "CREATE OR REPLACE TRIGGER DivergenciaStatusEntrada AFTER UPDATE OF cdEntradaStatus ON tbEntrada "
                    "FOR EACH ROW WHEN (OLD.cdEntradaStatus IS DISTINCT FROM NEW.cdEntradaStatus) "
                    "EXECUTE FUNCTION DivergenciaMarcarEntrada();\n"
                    "CREATE OR REPLACE TRIGGER DivergenciaRenomearLote AFTER UPDATE OF nmLote, cdProduto ON tbLote "
                    "FOR EACH ROW WHEN (OLD.nmLote IS DISTINCT FROM NEW.nmLote OR OLD.cdProduto IS DISTINCT FROM "
                    "NEW.cdProduto) EXECUTE FUNCTION DivergenciaMarcarLote();\n");
    for (const auto& [tabela, colunas] : TabelasDosLotes())
        for (const auto& [evento, nome, transicao, funcaoDoEvento] :
             {std::tuple{"INSERT", "Incluir", "NEW TABLE AS novas", "Novas"},
              std::tuple{"UPDATE", "Mudar", "OLD TABLE AS antigas NEW TABLE AS novas", "Mudadas"},
              std::tuple{"DELETE", "Excluir", "OLD TABLE AS antigas", "Antigas"}})
            s += QStringLiteral("CREATE OR REPLACE TRIGGER Divergencia%1%2 AFTER %3 ON %4 REFERENCING %5 "
                                "FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcar%6();\n")
                     .arg(QLatin1String(nome), tabela.mid(2), QLatin1String(evento), tabela, QLatin1String(transicao),
                          QLatin1String(funcaoDoEvento));
    return s;
}
}  // namespace

QString SqlGatilhos()
{
    return QStringLiteral("{{SQLITE}}") + GatilhosSQLite() + QStringLiteral("{{/SQLITE}}{{POSTGRESQL}}") +
           GatilhosPostgreSQL() + QStringLiteral("{{/POSTGRESQL}}");
}

namespace {
// The divergent (receipt, product) pairs of the receipts that pass `entradas`.
QString SqlInserir(const QString& entradas)
{
    return QStringLiteral("INSERT INTO tbEntradaLoteDivergente (cdEntrada, cdProduto) "
                          "SELECT DISTINCT k.cdEntrada, k.cdProduto FROM (%1) k "
                          "GROUP BY k.cdEntrada, k.cdProduto, k.chLote HAVING SUM(k.qt) <> 0")
        .arg(SqlLinhas(entradas));
}
}  // namespace

const QStringList& SqlGravar()
{
    static const QStringList sql{
        QStringLiteral("DELETE FROM tbEntradaLoteDivergente WHERE cdEntrada = :pCdEntrada"),
        SqlInserir(QStringLiteral("IN (SELECT e.cdEntrada FROM tbEntrada e "
                                  "WHERE e.cdEntrada = :pCdEntrada AND e.cdEntradaStatus = 2)")),
        QStringLiteral("DELETE FROM tbEntradaLoteDivergentePendente WHERE cdEntrada = :pCdEntrada")};
    return sql;
}

void GravarPendentes(TConexao& conexao)
{
    if (conexao.EhSQLite()) {
        // Receipt by receipt, each one's few rows read by its key and summed in
        // a small sort: one sort of every lot of years of history outgrows the
        // page cache.
        const TDataPacket pendentes =
            conexao.Consultar(QStringLiteral("SELECT cdEntrada FROM tbEntradaLoteDivergentePendente ORDER BY cdEntrada"));
        for (const auto& linha : pendentes.Linhas()) {
            const TParams p{{QStringLiteral("pCdEntrada"), linha[0]}};
            for (const QString& comando : SqlGravar())
                conexao.Executar(comando, p);
        }
        return;
    }
    // The server reads each table once and sums them all in one hash.
    conexao.Executar(QStringLiteral("DELETE FROM tbEntradaLoteDivergente WHERE cdEntrada IN "
                                    "(SELECT cdEntrada FROM tbEntradaLoteDivergentePendente)"));
    conexao.Executar(SqlInserir(QStringLiteral("IN (SELECT e.cdEntrada FROM tbEntrada e JOIN "
                                               "tbEntradaLoteDivergentePendente x ON x.cdEntrada = e.cdEntrada "
                                               "WHERE e.cdEntradaStatus = 2)")));
    conexao.Executar(QStringLiteral("DELETE FROM tbEntradaLoteDivergentePendente"));
}

void GravarTodas(TConexao& conexao)
{
    conexao.Executar(QStringLiteral("INSERT INTO tbEntradaLoteDivergentePendente (cdEntrada) "
                                    "SELECT cdEntrada FROM tbEntrada WHERE cdEntradaStatus = 2 "
                                    "ON CONFLICT DO NOTHING"));
    GravarPendentes(conexao);
}

}  // namespace LotesDivergentes
