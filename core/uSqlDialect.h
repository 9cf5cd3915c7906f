#pragma once
#include "core/uErro.h"

#include <QString>
#include <QStringList>
#include <memory>

struct TConfiguracaoConexao;

// What differs between the two engines, in one place. Statements are written
// once in the subset both accept; only these fragments vary.
class TSqlDialect {
public:
    virtual ~TSqlDialect() = default;
    virtual bool EhSQLite() const = 0;
    // The Qt SQL driver of the engine.
    virtual QString DriverQt() const = 0;
    // The schema file of the engine's routines (db/<engine>/routines.sql).
    virtual QString ArquivoRotinas() const = 0;
    // What a refusal of the engine (its error code) is: a lock held by
    // another station past the wait limit, or a deadlock the engine broke,
    // is "busy"; a routine's or trigger's own refusal is a rule; the end of
    // the session with the server is a lost connection; anything else a
    // plain failure.
    virtual EErroBanco::TTipo TipoDoErro(const QString& codigo) const = 0;

    // The server's current instant as milliseconds since 1970-01-01 UTC, as
    // column "Data": read as an instant, a server in another time zone (UTC
    // servers are common) still gives the station's local time.
    virtual QString SqlDataHoraServidor() const = 0;
    // A bound date / date-time / time parameter where its type must be known
    // (PostgreSQL cannot infer it in "x IS NULL" or in a bare select).
    virtual QString ParamData(const QString& marcador) const = 0;
    virtual QString ParamDataHora(const QString& marcador) const = 0;
    virtual QString ParamHora(const QString& marcador) const = 0;
    // The date part of a date-time expression, to compare and group by.
    virtual QString DataDe(const QString& expr) const = 0;
    // The weekday of a date or date-time expression: 0 Sunday to 6 Saturday.
    virtual QString DiaDaSemana(const QString& expr) const = 0;
    // Left-pads an expression with zeros to a width.
    virtual QString ZerosEsquerda(const QString& expr, int largura) const = 0;
    // Appended to a SELECT that locks the rows it reads until the transaction ends.
    virtual QString ParaAtualizacao() const = 0;
    // Appended to a SELECT whose rows must stay as read (not changed nor
    // deleted by others) until the transaction ends; others may read and
    // share them alike.
    virtual QString ParaCompartilhar() const = 0;
    // Appended to a SELECT that takes its rows for this transaction alone,
    // while other rows may still refer to them by key.
    virtual QString ParaAtualizacaoSemChave() const = 0;
    // Statement that locks a table against concurrent "highest plus one"
    // codes; empty when the open write transaction already does.
    virtual QString SqlBloquearTabela(const QString& tabela) const = 0;
    // Whether a statement that fails inside a transaction spoils the whole
    // transaction (PostgreSQL: only a savepoint taken before it saves it),
    // rather than undoing just its own changes (SQLite).
    virtual bool FalhaEstragaTransacao() const = 0;
    // Whether an engine error code means a unique key met a value it holds already.
    virtual bool ChaveRepetida(const QString& codigo) const = 0;
    // Statement that removes a table's constraint; empty where the engine
    // cannot remove one from an existing table (it stays).
    virtual QString SqlApagarRestricao(const QString& tabela, const QString& restricao) const = 0;
    // Statement that opens a write transaction.
    virtual QString SqlIniciarTransacao() const = 0;
    // Counts the tables named :pNome (lower case) in the database's schema.
    virtual QString SqlContarTabela() const = 0;
    // The server's version as columns Versao, Nivel, Edicao.
    virtual QString SqlVersaoServidor() const = 0;
    // "server / database" for the status bar and the about box; without a
    // database server (the local file) the workstation is the server.
    virtual QString DescricaoServidor(const TConfiguracaoConexao& c) const = 0;
    // Replaces the schema files' tokens: types ({{IDENTITY}}, {{DATE}} ...),
    // {{HEX:...}} literals and {{HOJE_MAIS_MESES(expr)}} (today plus expr
    // months, as a date; null when expr is null), and keeps only this engine's
    // {{SQLITE}}...{{/SQLITE}} / {{POSTGRESQL}}...{{/POSTGRESQL}} blocks.
    virtual QString SubstituirTokens(QString script) const = 0;
    // Statements run once on every new connection: the session's settings.
    virtual QStringList SqlPreparoSessao() const = 0;
    // Statement run on a new connection before its settings that puts the
    // database in the journal mode the stations share (SQLite's WAL, written
    // in the file's header); empty where there is none.
    virtual QString SqlModoDiario() const = 0;
    // Why the engine refused, in the administrator's words, where its own
    // text would not help: for the local file, what the file system says
    // (a read-only folder or file, a full disk, a folder given as the file);
    // empty when the code tells nothing in particular. codigo is the engine's
    // error code, empty when the connection itself failed.
    virtual QString MotivoDaFalha(const QString& codigo, const TConfiguracaoConexao& c) const = 0;
    // Statements run on a connection before it closes, each on its own (one
    // that fails is passed over); empty when none.
    virtual QStringList SqlAoFechar() const = 0;
    // A query giving 1 when the planner's statistics are far behind the
    // receipts the database holds (a bulk load after they were gathered, a
    // restore that brought none); empty when the engine always keeps its own.
    virtual QString SqlEstatisticasAtrasadas() const = 0;
    // Tables the check above reads, which a database being created may still lack.
    virtual QStringList TabelasDasEstatisticasAtrasadas() const = 0;
    // Script that brings them up to date at little cost.
    virtual QString SqlRenovarEstatisticas() const = 0;
    // Script that gathers the planner's statistics from every row of the
    // given tables, where that is cheap enough to do once (a new or upgraded
    // database). Only the program's own tables: in a shared database the
    // others are not the program's to analyse (nor, without being superuser,
    // the system catalogs, which the server skips with a warning each).
    virtual QString SqlEstatisticasCompletas(const QStringList& tabelas) const = 0;
    // Query (no values) of the indexes, as column Nome, built on expressions
    // that call the case functions the program gives the engine itself
    // (SQLite's upper and lower): such an index holds what the functions
    // returned when it was built, and is stale once they change. Empty where
    // the engine's own functions serve (PostgreSQL).
    virtual QString SqlIndicesComFuncoesDoPrograma() const = 0;
    // Setting of the session (no values, no rows: TConexao::AjustarSessao)
    // that makes it plan every run of a prepared statement for its values
    // (ligar) or puts back the session's default, where the engine may reuse
    // a plan made for any values; empty where plans are always made per run.
    virtual QString SqlPlanoPorExecucao(bool ligar) const = 0;
    // Statement that hands a closed receipt to the ERP integration
    // (:pCdEntrada, :pCdUsuario), run inside the closing's transaction; empty
    // where the engine has no procedures and there is nothing to run.
    virtual QString SqlProcessarRetornoEntrada() const = 0;

    // A table of many rows bound to one marker as a JSON array of arrays
    // (numbers, texts or null), instead of a marker per value: columns c0,
    // c1, ... of the given types ("INTEGER" or "TEXT"), and n, each row's
    // place in the array, to keep their order.
    virtual QString LinhasJson(const QString& marcador, const QStringList& tipos) const = 0;
    // The statement that makes the connection's own table of rows of the given
    // number of columns (n, c0, c1, ...: see TConexao::CarregarLinhas), where
    // the engine reads many rows faster from a table than from a JSON text;
    // empty where it does not (one bound text is one round trip).
    virtual QString SqlTabelaDeLinhas(int colunas) const = 0;

    // One statement that adds :p<Quantidade> to the quantity column of the
    // row of a key, or inserts the row when the key has none: two stations
    // adding to the same new key both land, one inserting and the other
    // adding. Each column is bound to the marker ":p" followed by the column's
    // name with its first letter upper-case (cdLote: ":pCdLote"); the other
    // columns are written only when the row is inserted.
    virtual QString SqlSomarOuInserir(const QString& tabela, const QStringList& chave, const QString& quantidade,
                                      const QStringList& outras = {}) const;

    // Typed text in LIKE searches. Every LIKE of the program names the same
    // escape character, ESCAPE '\' (PostgreSQL's default; SQLite has none),
    // so that a search behaves the same on both engines; typed text is
    // escaped with it before it is bound. A text that needs more characters
    // than the column it is compared with holds cannot match: it is kept up to
    // one character past that width (so it still matches nothing, and SQLite,
    // which refuses very long patterns, gets a short one). Widths count
    // characters, as both engines do.
    //  - TextoLiteralLike: the text means itself: "\\", "%" and "_" escaped.
    //  - PadraoLike: "%" and "_" stay wildcards (code filters, where a typed
    //    "%" means "any"); only the escape character itself is escaped.
    //  - ContendoLike: names that contain the text, literally; blank gives "%".
    static QString TextoLiteralLike(const QString& texto, int largura);
    static QString PadraoLike(const QString& texto, int largura);
    static QString ContendoLike(const QString& texto, int largura);

    static std::unique_ptr<TSqlDialect> SQLite();
    static std::unique_ptr<TSqlDialect> PostgreSQL();
    // The dialect of the engine a connection file names.
    static std::unique_ptr<TSqlDialect> Para(const TConfiguracaoConexao& c);
};
