#pragma once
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

    // The server's current date and time, milliseconds included, as column "Data".
    virtual QString SqlDataHoraServidor() const = 0;
    // A bound date / date-time / time parameter where its type must be known
    // (PostgreSQL cannot infer it in "x IS NULL" or in a bare select).
    virtual QString ParamData(const QString& marcador) const = 0;
    virtual QString ParamDataHora(const QString& marcador) const = 0;
    virtual QString ParamHora(const QString& marcador) const = 0;
    // Left-pads an expression with zeros to a width.
    virtual QString ZerosEsquerda(const QString& expr, int largura) const = 0;
    // Appended to a SELECT that locks the rows it reads until the transaction ends.
    virtual QString ParaAtualizacao() const = 0;
    // Statement that locks a table against concurrent "highest plus one"
    // codes; empty when the open write transaction already does.
    virtual QString SqlBloquearTabela(const QString& tabela) const = 0;
    // Statement that opens a write transaction.
    virtual QString SqlIniciarTransacao() const = 0;
    // The server's version as columns Versao, Nivel, Edicao.
    virtual QString SqlVersaoServidor() const = 0;
    // "server / database" for the status bar and the about box; without a
    // database server (the local file) the workstation is the server.
    virtual QString DescricaoServidor(const TConfiguracaoConexao& c) const = 0;
    // Replaces the schema files' type tokens ({{IDENTITY}}, {{DATE}} ...).
    virtual QString SubstituirTokens(QString script) const = 0;
    // Statements run once on every new connection: the session's settings.
    virtual QStringList SqlPreparoSessao() const = 0;
    // Statement run on a connection before it closes; empty when none.
    virtual QString SqlAoFechar() const = 0;
    // Statement that hands a closed receipt to the ERP integration
    // (:pCdEntrada, :pCdUsuario), run inside the closing's transaction; empty
    // where the engine has no procedures and there is nothing to run.
    virtual QString SqlProcessarRetornoEntrada() const = 0;

    static std::unique_ptr<TSqlDialect> SQLite();
    static std::unique_ptr<TSqlDialect> PostgreSQL();
};
