#include "core/uLotesDivergentes.h"

#include "core/uConexao.h"

#include <utility>

namespace LotesDivergentes {

QString SqlLinhas(const QString& entradas)
{
    QString sql = QStringLiteral("SELECT epl.cdEntrada, epl.cdProduto, UPPER(epl.nmLote) AS chLote, epl.qtNotaFiscal AS qt "
                                 "FROM tbEntradaProdutoLote epl WHERE epl.cdEntrada %1")
                      .arg(entradas);
    for (const auto& [tabela, coluna] :
         {std::pair{"tbEntradaLote", "qtEntrada"}, std::pair{"tbEntradaConferenciaLote", "qtEntrada"},
          std::pair{"tbEntradaSegregado", "qtSegregada"}, std::pair{"tbEntradaConferenciaSegregado", "qtSegregada"},
          std::pair{"tbEntradaDevolucao", "qtDevolvida"}, std::pair{"tbEntradaConferenciaDevolucao", "qtDevolvida"}})
        sql += QStringLiteral(" UNION ALL SELECT c.cdEntrada, l.cdProduto, UPPER(l.nmLote), -c.%2 "
                              "FROM %1 c JOIN tbLote l ON l.cdLote = c.cdLote WHERE c.cdEntrada %3")
                   .arg(QLatin1String(tabela), QLatin1String(coluna), entradas);
    return sql;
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
