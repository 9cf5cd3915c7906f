#include "core/uSqlDialect.h"

#include "core/platform/uCaminho.h"
#include "core/uArquivoConexao.h"
#include "core/uFuncoes.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <sqlite3.h>

namespace {
// Replaces every match of a schema token by what f makes of its captured text.
template <typename F>
QString SubstituirToken(const QString& script, const QRegularExpression& re, F f)
{
    QString saida;
    qsizetype ultimo = 0;
    auto it = re.globalMatch(script);
    while (it.hasNext()) {
        const auto m = it.next();
        saida += QStringView(script).mid(ultimo, m.capturedStart() - ultimo);
        saida += f(m.captured(1));
        ultimo = m.capturedEnd();
    }
    saida += QStringView(script).mid(ultimo);
    return saida;
}

QString SubstituirHex(const QString& script, const QString& antes, const QString& depois)
{
    static const QRegularExpression re(QStringLiteral("\\{\\{HEX:([0-9A-Fa-f]*)\\}\\}"));
    return SubstituirToken(script, re, [&](const QString& hex) { return antes + hex + depois; });
}

// {{HOJE_MAIS_MESES(expr)}}: the database's today plus expr months, as a date.
template <typename F>
QString SubstituirMeses(const QString& script, F expressao)
{
    static const QRegularExpression re(QStringLiteral("\\{\\{HOJE_MAIS_MESES\\(([^{}]*)\\)\\}\\}"));
    return SubstituirToken(script, re, expressao);
}

// {{SQLITE}}...{{/SQLITE}} and {{POSTGRESQL}}...{{/POSTGRESQL}}: text for one
// engine only, where the two planners need the same statement written
// differently. The engine's own blocks are kept, the other's removed.
QString BlocosDoMotor(const QString& script, const QString& manter, const QString& remover)
{
    const QRegularExpression outro(QStringLiteral("\\{\\{%1\\}\\}.*?\\{\\{/%1\\}\\}").arg(remover),
                                   QRegularExpression::DotMatchesEverythingOption);
    QString s = script;
    s.remove(outro);
    s.remove(QStringLiteral("{{%1}}").arg(manter));
    s.remove(QStringLiteral("{{/%1}}").arg(manter));
    return s;
}

class TDialetoSQLite final : public TSqlDialect {
public:
    bool EhSQLite() const override { return true; }
    QString DriverQt() const override { return QStringLiteral("QSQLITE"); }
    QString ArquivoRotinas() const override { return QStringLiteral("sqlite/routines.sql"); }
    EErroBanco::TTipo TipoDoErro(const QString& codigo) const override
    {
        bool ok = false;
        const int c = codigo.toInt(&ok);
        if (ok && c == SQLITE_CONSTRAINT_TRIGGER)  // RAISE() of a trigger
            return EErroBanco::TTipo::Regra;
        return ok && ((c & 0xff) == SQLITE_BUSY || (c & 0xff) == SQLITE_LOCKED) ? EErroBanco::TTipo::Ocupado
                                                                                   : EErroBanco::TTipo::Falha;
    }
    QString SqlDataHoraServidor() const override
    {
        return QStringLiteral("select CAST(ROUND((julianday('now') - 2440587.5) * 86400000.0) AS INTEGER) as Data");
    }
    QString ParamData(const QString& m) const override { return m; }
    QString ParamDataHora(const QString& m) const override { return m; }
    // SQLite takes each value of a JSON row apart again for every column it
    // reads; a table of the connection's own (temp) is filled value by value.
    QString SqlTabelaDeLinhas(int colunas) const override
    {
        QString sql = QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS wms_linhas_%1 (n INTEGER PRIMARY KEY").arg(colunas);
        for (int i = 0; i < colunas; ++i)
            sql += QStringLiteral(", c%1").arg(i);
        return sql + u')';
    }
    QString LinhasJson(const QString& m, const QStringList& tipos) const override
    {
        QString sql = QStringLiteral("(SELECT CAST(j.key AS INTEGER) AS n");
        for (qsizetype i = 0; i < tipos.size(); ++i)
            sql += QStringLiteral(", j.value ->> %1 AS c%1").arg(i);
        return sql + QStringLiteral(" FROM json_each(%1) j)").arg(m);
    }
    QString ParamHora(const QString& m) const override { return m; }
    QString DataDe(const QString& expr) const override { return QStringLiteral("date(") + expr + u')'; }
    QString DiaDaSemana(const QString& expr) const override
    {
        return QStringLiteral("CAST(strftime('%w', ") + expr + QStringLiteral(") AS INTEGER)");
    }
    QString ZerosEsquerda(const QString& expr, int largura) const override
    {
        return QStringLiteral("substr('%1' || (%2), -%3, %3)")
            .arg(QString(largura, u'0'), expr, QString::number(largura));
    }
    QString ParaAtualizacao() const override { return QString(); }
    QString ParaCompartilhar() const override { return QString(); }
    QString ParaAtualizacaoSemChave() const override { return QString(); }
    QString SqlBloquearTabela(const QString&) const override { return QString(); }
    bool FalhaEstragaTransacao() const override { return false; }
    // SQLITE_CONSTRAINT_UNIQUE and SQLITE_CONSTRAINT_PRIMARYKEY.
    bool ChaveRepetida(const QString& codigo) const override
    {
        return codigo == QLatin1String("2067") || codigo == QLatin1String("1555");
    }
    QString SqlApagarRestricao(const QString&, const QString&) const override { return QString(); }
    QString SqlIniciarTransacao() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString SqlContarTabela() const override
    {
        return QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = :pNome");
    }
    QString SqlVersaoServidor() const override
    {
        return QStringLiteral("SELECT sqlite_version() AS Versao, 'SQLite' AS Nivel, 'Arquivo local' AS Edicao");
    }
    QString DescricaoServidor(const TConfiguracaoConexao& c) const override
    {
        return QSysInfo::machineHostName() + QStringLiteral(" / ") + QFileInfo(c.DataSource).fileName();
    }
    QString SubstituirTokens(QString s) const override
    {
        s = BlocosDoMotor(s, QStringLiteral("SQLITE"), QStringLiteral("POSTGRESQL"));
        s.replace(QLatin1String("{{IDENTITY}}"), QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
        s.replace(QLatin1String("{{DATE}}"), QLatin1String("TEXT"));
        s.replace(QLatin1String("{{DATETIME}}"), QLatin1String("TEXT"));
        s.replace(QLatin1String("{{TIME}}"), QLatin1String("TEXT"));
        s.replace(QLatin1String("{{BLOB}}"), QLatin1String("BLOB"));
        // SQLite's month step overflows into the next month (31 January + 1
        // month = 3 March); the other engine and the program keep to the last
        // day of the target month, so the result is capped there.
        s = SubstituirMeses(s, [](const QString& n) {
            return QStringLiteral(
                       "CASE WHEN (%1) IS NULL THEN NULL ELSE MIN("
                       "date('now', 'localtime', 'start of month', (%1) || ' months', "
                       "'+' || (CAST(strftime('%d', 'now', 'localtime') AS INTEGER) - 1) || ' days'), "
                       "date('now', 'localtime', 'start of month', ((%1) + 1) || ' months', '-1 day')) END")
                .arg(n);
        });
        return SubstituirHex(s, QStringLiteral("X'"), QStringLiteral("'"));
    }
    QString SqlProcessarRetornoEntrada() const override { return QString(); }
    QStringList SqlPreparoSessao() const override
    {
        // The default page cache (2 MB) holds a few receipts' rows of a file
        // that reaches hundreds of MB in a year: reports would read the same
        // index pages from disk again and again.
        return {QStringLiteral("PRAGMA foreign_keys=ON"),
                QStringLiteral("PRAGMA case_sensitive_like=ON"), QStringLiteral("PRAGMA synchronous=NORMAL"),
                QStringLiteral("PRAGMA cache_size=-65536"), QStringLiteral("PRAGMA analysis_limit=1000")};
    }
    QString SqlModoDiario() const override { return QStringLiteral("PRAGMA journal_mode=WAL"); }
    QString MotivoDaFalha(const QString& codigo, const TConfiguracaoConexao& c) const override
    {
        bool temCodigo = false;
        const int primario = codigo.toInt(&temCodigo) & 0xff;
        if (temCodigo && primario == SQLITE_FULL)
            return QStringLiteral("o disco está cheio");
        if (temCodigo && primario == SQLITE_NOTADB)
            return QStringLiteral("o arquivo não é um Banco de Dados SQLite");
        if (temCodigo && primario == SQLITE_CORRUPT)
            return QStringLiteral("o arquivo está danificado");
        const QString problema = ProblemaParaGravar(c.DataSource);
        if (!problema.isEmpty())
            return problema;
        if (temCodigo && primario == SQLITE_READONLY)
            return QStringLiteral("o arquivo ou a sua pasta é somente leitura");
        if (temCodigo && primario == SQLITE_IOERR)
            return QStringLiteral("erro de leitura ou escrita no disco");
        if (!temCodigo || primario == SQLITE_CANTOPEN)
            return QStringLiteral("não foi possível abrir o arquivo");
        return QString();
    }
    // Keeps the planner's statistics fresh as the file grows; without them
    // SQLite may pick an index that makes a report scan far more rows. The
    // closing check samples big tables, which is cheap but far off on skewed
    // columns (a few hundred rows per receipt status where nearly all are
    // closed): the receipts table, small beside its lines, is then read
    // whole, so the reports' plans do not turn on the sample.
    QStringList SqlAoFechar() const override
    {
        return {QStringLiteral("PRAGMA optimize"), QStringLiteral("PRAGMA analysis_limit=0"),
                QStringLiteral("ANALYZE tbEntrada"), QStringLiteral("PRAGMA analysis_limit=1000")};
    }
    // Statistics gathered before a bulk load (a demonstration file filled
    // with years of history) describe a few dozen receipts: every report is
    // planned for that until a session closes.
    QString SqlEstatisticasAtrasadas() const override
    {
        return QStringLiteral("SELECT CASE WHEN s.n IS NOT NULL AND (SELECT COUNT(*) FROM tbEntrada) > 10 * s.n + 100 "
                              "THEN 1 ELSE 0 END FROM (SELECT MAX(CAST(stat AS INTEGER)) AS n FROM sqlite_stat1 "
                              "WHERE tbl = 'tbEntrada') s");
    }
    QStringList TabelasDasEstatisticasAtrasadas() const override
    {
        return {QStringLiteral("sqlite_stat1"), QStringLiteral("tbentrada")};
    }
    QString SqlRenovarEstatisticas() const override
    {
        return QStringLiteral("PRAGMA analysis_limit=1000; ANALYZE; PRAGMA analysis_limit=0; ANALYZE tbEntrada; "
                              "PRAGMA analysis_limit=1000");
    }
    // The sampled statistics of the session's analysis limit are far off on
    // big tables (a few hundred rows per value where there are thousands);
    // here every row is read, then the limit of the closing check is back.
    // The file holds the program's tables alone.
    QString SqlEstatisticasCompletas(const QStringList&) const override
    {
        return QStringLiteral("PRAGMA analysis_limit=0; ANALYZE; PRAGMA analysis_limit=1000");
    }
    QString SqlPlanoPorExecucao(bool) const override { return QString(); }
    QString SqlIndicesComFuncoesDoPrograma() const override
    {
        return QStringLiteral("SELECT name AS Nome FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                              "AND (replace(lower(sql), ' ', '') LIKE '%upper(%' "
                              "OR replace(lower(sql), ' ', '') LIKE '%lower(%') ORDER BY name");
    }
};

class TDialetoPostgreSQL final : public TSqlDialect {
public:
    bool EhSQLite() const override { return false; }
    QString DriverQt() const override { return QStringLiteral("QPSQL"); }
    QString ArquivoRotinas() const override { return QStringLiteral("postgresql/routines.sql"); }
    EErroBanco::TTipo TipoDoErro(const QString& codigo) const override
    {
        if (codigo == QLatin1String("P0001"))  // RAISE EXCEPTION of a routine
            return EErroBanco::TTipo::Regra;
        // Serialization failure, deadlock, lock not available, statement cancelled by the lock timeout.
        static const QStringList ocupado{QStringLiteral("40001"), QStringLiteral("40P01"), QStringLiteral("55P03"),
                                         QStringLiteral("57014")};
        if (ocupado.contains(codigo))
            return EErroBanco::TTipo::Ocupado;
        // The server ended the session: it was shut down or restarted (57P01,
        // 57P02), the session was ended from outside (57P01), the database
        // dropped (57P04), an idle session or transaction timed out (57P05,
        // 25P03), or the link to it broke (class 08).
        static const QStringList fimDaSessao{QStringLiteral("57P01"), QStringLiteral("57P02"), QStringLiteral("57P03"),
                                             QStringLiteral("57P04"), QStringLiteral("57P05"), QStringLiteral("25P03")};
        if (fimDaSessao.contains(codigo) || codigo.startsWith(QLatin1String("08")))
            return EErroBanco::TTipo::ConexaoPerdida;
        return EErroBanco::TTipo::Falha;
    }
    QString SqlDataHoraServidor() const override
    {
        return QStringLiteral("select CAST(ROUND(EXTRACT(EPOCH FROM CURRENT_TIMESTAMP) * 1000) AS BIGINT) as Data");
    }
    QString ParamData(const QString& m) const override { return QStringLiteral("CAST(%1 AS DATE)").arg(m); }
    QString ParamDataHora(const QString& m) const override
    {
        return QStringLiteral("CAST(%1 AS TIMESTAMP(3))").arg(m);
    }
    QString SqlTabelaDeLinhas(int) const override { return QString(); }
    QString LinhasJson(const QString& m, const QStringList& tipos) const override
    {
        QString sql = QStringLiteral("(SELECT j.n");
        for (qsizetype i = 0; i < tipos.size(); ++i)
            sql += QStringLiteral(", CAST(j.x ->> %1 AS %2) AS c%1").arg(i).arg(tipos[i]);
        return sql + QStringLiteral(" FROM json_array_elements(CAST(%1 AS json)) WITH ORDINALITY AS j(x, n))").arg(m);
    }
    QString ParamHora(const QString& m) const override { return QStringLiteral("CAST(%1 AS TIME(3))").arg(m); }
    QString DataDe(const QString& expr) const override { return QStringLiteral("CAST(") + expr + QStringLiteral(" AS DATE)"); }
    QString DiaDaSemana(const QString& expr) const override
    {
        return QStringLiteral("CAST(EXTRACT(DOW FROM ") + expr + QStringLiteral(") AS INTEGER)");
    }
    QString ZerosEsquerda(const QString& expr, int largura) const override
    {
        return QStringLiteral("LPAD(CAST((%1) AS VARCHAR), %2, '0')").arg(expr).arg(largura);
    }
    QString ParaAtualizacao() const override { return QStringLiteral(" FOR UPDATE"); }
    QString ParaCompartilhar() const override { return QStringLiteral(" FOR SHARE"); }
    QString ParaAtualizacaoSemChave() const override { return QStringLiteral(" FOR NO KEY UPDATE"); }
    QString SqlBloquearTabela(const QString& tabela) const override
    {
        return QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(tabela);
    }
    bool FalhaEstragaTransacao() const override { return true; }
    bool ChaveRepetida(const QString& codigo) const override { return codigo == QLatin1String("23505"); }
    QString SqlApagarRestricao(const QString& tabela, const QString& restricao) const override
    {
        return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2").arg(tabela, restricao);
    }
    QString SqlIniciarTransacao() const override { return QStringLiteral("BEGIN"); }
    QString SqlContarTabela() const override
    {
        return QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                              "WHERE table_schema = current_schema() AND table_name = :pNome");
    }
    QString SqlVersaoServidor() const override
    {
        return QStringLiteral(
            "SELECT current_setting('server_version') AS Versao, 'PostgreSQL' AS Nivel, 'Servidor' AS Edicao");
    }
    QString DescricaoServidor(const TConfiguracaoConexao& c) const override
    {
        return c.DataSource + QStringLiteral(" / ") + c.InitialCatalog;
    }
    QString SubstituirTokens(QString s) const override
    {
        s = BlocosDoMotor(s, QStringLiteral("POSTGRESQL"), QStringLiteral("SQLITE"));
        s.replace(QLatin1String("{{IDENTITY}}"), QLatin1String("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
        s.replace(QLatin1String("{{DATE}}"), QLatin1String("DATE"));
        s.replace(QLatin1String("{{DATETIME}}"), QLatin1String("TIMESTAMP(3)"));
        s.replace(QLatin1String("{{TIME}}"), QLatin1String("TIME(3)"));
        s.replace(QLatin1String("{{BLOB}}"), QLatin1String("BYTEA"));
        s = SubstituirMeses(s, [](const QString& n) {
            return QStringLiteral("CAST(CURRENT_DATE + (%1) * INTERVAL '1 month' AS DATE)").arg(n);
        });
        return SubstituirHex(s, QStringLiteral("'\\x"), QStringLiteral("'::bytea"));
    }
    QString SqlProcessarRetornoEntrada() const override
    {
        return QStringLiteral(
            "SELECT spProcessarEntradasRetorno(CAST(:pCdEntrada AS BIGINT), CAST(:pCdUsuario AS INTEGER))");
    }
    // The program's statements are short reads and writes: compiling them
    // just in time costs more than it saves (half a second on a report).
    QStringList SqlPreparoSessao() const override
    {
        return {QStringLiteral("SET client_min_messages TO WARNING"), QStringLiteral("SET jit = off")};
    }
    QString SqlModoDiario() const override { return QString(); }
    // The server's own words name what it refused, for the administrator.
    QString MotivoDaFalha(const QString&, const TConfiguracaoConexao&) const override { return QString(); }
    QStringList SqlAoFechar() const override { return {}; }
    // The server gathers its own (autovacuum), but only as rows change: a
    // database restored from a dump (pg_restore) has none, and every report
    // is planned as if its tables were empty, taking seconds to minutes,
    // until someone analyses it. A table never analysed has no row count;
    // the big tables of the receipts tell.
    QString SqlEstatisticasAtrasadas() const override
    {
        return QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_class c WHERE c.relkind = 'r' "
                              "AND c.relnamespace = CAST(current_schema() AS regnamespace) AND c.reltuples < 0 "
                              "AND c.relname IN ('tbentrada', 'tbentradaproduto', 'tbentradaprodutolote', "
                              "'tbentradalote', 'tblote', 'tbproduto')) THEN 1 ELSE 0 END");
    }
    QStringList TabelasDasEstatisticasAtrasadas() const override { return {}; }
    // Every table of the database the session's user may analyse (a sample of
    // each, seconds on years of receipts).
    QString SqlRenovarEstatisticas() const override { return QStringLiteral("ANALYZE"); }
    QString SqlEstatisticasCompletas(const QStringList& tabelas) const override
    {
        return QStringLiteral("ANALYZE ") + tabelas.join(QStringLiteral(", "));
    }
    QString SqlIndicesComFuncoesDoPrograma() const override { return QString(); }
    QString SqlPlanoPorExecucao(bool ligar) const override
    {
        return ligar ? QStringLiteral("SET plan_cache_mode = force_custom_plan") : QStringLiteral("RESET plan_cache_mode");
    }
};
}  // namespace

namespace {
QString Marcador(const QString& coluna)
{
    return QStringLiteral(":p") + coluna.left(1).toUpper() + coluna.mid(1);
}
}  // namespace

// Both engines take the same upsert (SQLite from 3.24): the existing row is
// named by its table, the proposed one by "excluded".
QString TSqlDialect::SqlSomarOuInserir(const QString& tabela, const QStringList& chave, const QString& quantidade,
                                       const QStringList& outras) const
{
    const QStringList colunas = chave + QStringList{quantidade} + outras;
    QStringList marcadores;
    for (const QString& c : colunas)
        marcadores << Marcador(c);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5 = %1.%5 + excluded.%5")
        .arg(tabela, colunas.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", ")),
             chave.join(QStringLiteral(", ")), quantidade);
}

namespace {
// A literal that needs more characters than the column holds matches no row;
// one character past the width is enough to say so, and keeps the pattern short.
QString AteUmAlemDaLargura(const QString& texto, int largura)
{
    return ContarCaracteres(texto) > largura ? CortarCaracteres(texto, qsizetype(largura) + 1) : texto;
}
}  // namespace

QString TSqlDialect::TextoLiteralLike(const QString& texto, int largura)
{
    QString r;
    const QString t = AteUmAlemDaLargura(texto, largura);
    r.reserve(t.size() * 2);
    for (const QChar c : t) {
        if (c == u'\\' || c == u'%' || c == u'_')
            r += u'\\';
        r += c;
    }
    return r;
}

// Runs of "%" mean what one "%" means; every other character of the pattern
// ("_" included) takes one character of the value. A pattern that takes more
// characters than the column holds matches nothing, and is kept only up to the
// character that says so.
QString TSqlDialect::PadraoLike(const QString& texto, int largura)
{
    QString r;
    qsizetype exigidos = 0;
    for (qsizetype i = 0; i < texto.size() && exigidos <= largura; ++i) {
        const QChar c = texto[i];
        if (c == u'%') {
            if (!r.endsWith(u'%'))
                r += c;
            continue;
        }
        if (c == u'\\')
            r += u'\\';
        r += c;
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            r += texto[++i];
        ++exigidos;
    }
    return r;
}

QString TSqlDialect::ContendoLike(const QString& texto, int largura)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? QStringLiteral("%") : u'%' + TextoLiteralLike(t, largura) + u'%';
}

std::unique_ptr<TSqlDialect> TSqlDialect::SQLite()
{
    return std::make_unique<TDialetoSQLite>();
}

std::unique_ptr<TSqlDialect> TSqlDialect::PostgreSQL()
{
    return std::make_unique<TDialetoPostgreSQL>();
}

std::unique_ptr<TSqlDialect> TSqlDialect::Para(const TConfiguracaoConexao& c)
{
    return c.Motor == TConfiguracaoConexao::TMotor::SQLite ? SQLite() : PostgreSQL();
}
