#pragma once
#include "core/uArquivoConexao.h"
#include "core/uDataPacket.h"
#include "core/uErro.h"
#include "core/uSqlDialect.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

// Named values for the ":pName" markers of a statement. Names match without
// regard to case; a marker without a value is an error, never an empty string.
using TParams = QVariantMap;

// How long a statement waits for data that another station holds locked.
struct TEsperaTrava {
    int limiteMs = 15000;
    QElapsedTimer inicio;
};

// One database connection of the program, over Qt SQL, on SQLite or
// PostgreSQL. Every statement is prepared and its values bound; dates travel
// as ISO text and come back typed as the query declares them.
class TConexao {
public:
    TConexao(QString nome, TConfiguracaoConexao configuracao, bool registrarComandos);
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    // Raises EErro("Não foi possível conectar o Banco de Dados") on failure;
    // the driver's text goes to the file log only.
    void Abrir();
    void Fechar();
    bool Conectado() const;
    // Whether the session with the server ended under the program after it
    // opened (the server restarted, or the session was ended from outside).
    // The connection is not opened again by itself: a new session would lack
    // what this one set up, and an operation half done in the lost one was
    // undone by the server. Its statements raise EConexaoPerdida from then on.
    bool Perdida() const;
    // Only the database-creation tool may open an SQLite file that does not exist yet.
    void PermitirCriarArquivo(bool permitir) { FPermitirCriarArquivo = permitir; }
    // A check run as soon as the connection is open, before this connection
    // sets anything up that could write to the database (SQLite's journal
    // mode): when it raises, the connection is closed and the error passed on.
    void DefinirVerificacaoAoAbrir(std::function<void(TConexao&)> verificar) { FVerificarAoAbrir = std::move(verificar); }
    // The database tool's upgrade opens the file without switching its
    // journal mode (the stations switch it when they open it), so that an
    // upgrade that fails, on a full disk say, leaves the file as it was.
    void ManterModoDiario(bool manter) { FManterModoDiario = manter; }

    // The longest wait for a lock another station holds (15 s by default);
    // past it the statement fails with EErroBanco of the kind Ocupado.
    void DefinirTempoEspera(int milissegundos);
    int TempoEspera() const { return FEspera->limiteMs; }

    const TSqlDialect& Dialeto() const { return *FDialeto; }
    bool EhSQLite() const { return FDialeto->EhSQLite(); }
    const TConfiguracaoConexao& Configuracao() const { return FConfiguracao; }
    QSqlDatabase Banco() const;

    // Runs a statement without result rows; returns the rows it changed.
    int Executar(const QString& sql, const TParams& params = {});
    // Runs a query and returns all its rows; declared columns get their
    // types and labels, undeclared ones keep what the engine says.
    TDataPacket Consultar(const QString& sql, const TParams& params = {}, const TFieldDefs& campos = {});
    // First column of the first row, or padrao when there is no row or it is null.
    QVariant Escalar(const QString& sql, const TParams& params = {}, const QVariant& padrao = {});
    // The same with values given by position, one per marker occurrence.
    int ExecutarPosicional(const QString& sql, const QVariantList& valores);
    TDataPacket ConsultarPosicional(const QString& sql, const QVariantList& valores);
    // Runs a script of several statements (schema files); values are not bound.
    void ExecutarScript(const QString& script);
    // Changes a setting of the session (a SET or RESET the dialect gives):
    // run as written, without values, and gives no rows, so whoever counts
    // what a report read sees the report's rows alone.
    void AjustarSessao(const QString& comando);
    // Many rows for the next statement, where the engine reads them faster
    // from a table of the connection's own than from one bound JSON text (see
    // TSqlDialect::SqlTabelaDeLinhas): written there value by value, the
    // rows of an earlier call removed, and the table's name returned; its
    // columns are n (the row's place, from 0) and c0, c1, ... in order. Empty
    // where the engine takes the rows as JSON. Each value a whole number, a
    // text or null.
    QString CarregarLinhas(const QList<QVariantList>& linhas, int colunas);

    // Transactions (see TTransacao): one level; savepoints inside it.
    bool EmTransacao() const { return FEmTransacao; }
    void IniciarTransacao();
    void Confirmar();
    void Desfazer();
    void CriarPontoSalvamento(const QString& nome);
    void LiberarPontoSalvamento(const QString& nome);
    void VoltarAoPontoSalvamento(const QString& nome);
    // Locks a table for "highest code plus one" inside the open transaction.
    void BloquearTabela(const QString& tabela);

    // pGuardar: the value goes into a stored column (an INSERT or UPDATE),
    // where a text is held to the stricter rule of TemCaractereInvalido.
    static QVariant ValorParaBanco(const QVariant& v, bool pGuardar = false);

private:
    struct TPreparado {
        QString sql;             // with "?" markers
        QStringList nomes;       // marker names in order
        QVariantList valores;    // bound values in order
    };
    TPreparado PrepararNomeado(const QString& sql, const TParams& params) const;
    TPreparado PrepararPosicional(const QString& sql, const QVariantList& valores) const;
    // Runs the statement on its prepared query of this connection; the caller
    // reads it and then finishes it (also on failure).
    class QSqlQuery& Rodar(const TPreparado& p);
    // Statements are prepared once per connection and text: the server (or
    // the engine) parses and plans a statement once, and each run costs one
    // round trip instead of a prepare, a run and a release.
    class QSqlQuery& Preparada(const QString& sql, bool* nova = nullptr);
    // Drops every prepared statement (or one): freed at once outside a
    // transaction, after it ends inside one, because PostgreSQL refuses to
    // free a statement in a transaction an error has aborted.
    void EsquecerPreparadas();
    void Descartar(const QString& sql);
    void LiberarDescartadas();
    bool RodarPreparada(class QSqlQuery& q, const TPreparado& p);
    QString CodigoDoErro(const QSqlError& e) const;
    // What the statement changed, or its rows: on SQLite straight on the
    // engine's handle (see TRodadaSQLite in uConexao.cpp), on the server
    // through the driver.
    int RodarAlterando(const TPreparado& p);
    TDataPacket RodarLendo(const TPreparado& p, const TFieldDefs& campos);
    // SQLite: the statement of a text, prepared once per connection.
    struct sqlite3_stmt* ComandoSQLite(const QString& sql);
    struct TRodadaSQLite;
    TRodadaSQLite RodarSQLite(const TPreparado& p);
    [[noreturn]] void FalharSQLite(const QString& sql) const;
    // The rows of a result, whatever reads them: the column names, the next
    // row (false past the last one) and the type a column of nulls only
    // takes when the query does not declare it.
    TDataPacket MontarPacote(const QStringList& nomes, const std::function<bool(QVector<QVariant>&)>& proxima,
                             const std::function<QMetaType(int)>& tipoSemValor, const TFieldDefs& campos) const;
    void ExecutarDireto(const QString& sql);
    // Statistics far behind the data (see TSqlDialect) are renewed as the
    // session opens, not left for the reports to be planned on.
    void RenovarEstatisticasAtrasadas();
    void FecharConexao(bool ajustar);
    // The engine's upkeep at the end of a session (SqlAoFechar), never waiting for another station.
    void ManterAoFechar(QSqlDatabase& db);
    // At the close of a file that lost its name: its write-ahead log emptied into it, never waiting.
    void EsvaziarDiarioDoArquivoPerdido(QSqlDatabase& db);
    // Refuses an SQLite file that is missing, empty (before SQLite opens it)
    // or not a database (once open, before anything could be written).
    void ConferirArquivoSQLite(bool aberto) const;
    // Raises the engine's refusal as EErroBanco; its text goes to the file log only.
    [[noreturn]] void Falhar(const QSqlError& e, const QString& sql) const;
    [[noreturn]] void Falhar(const QString& detalhe, const QString& codigo, const QString& sql) const;
    [[noreturn]] void FalharComo(EErroBanco::TTipo tipo, const QString& detalhe, const QString& codigo,
                                 const QString& sql) const;
    // Before a statement: refuses it when the connection is not open, saying
    // so when its session was lost.
    void ExigirAberta(const QString& sql) const;

    QString FNome;
    TConfiguracaoConexao FConfiguracao;
    std::unique_ptr<TSqlDialect> FDialeto;
    bool FRegistrarComandos;
    bool FEmTransacao = false;
    // Open since Abrir succeeded, until Fechar: a session the driver no
    // longer holds open meanwhile was lost.
    bool FAberta = false;
    // The server said it ended the session, before the client library
    // found the connection closed.
    mutable bool FSessaoEncerrada = false;
    bool FConfirmando = false;
    bool FPermitirCriarArquivo = false;
    bool FManterModoDiario = false;
    std::function<void(TConexao&)> FVerificarAoAbrir;
    std::unique_ptr<TEsperaTrava> FEspera;
    QHash<QString, std::shared_ptr<class QSqlQuery>> FPreparadas;
    QList<std::shared_ptr<class QSqlQuery>> FDescartadas;
    // SQLite: the engine's handle while the connection is open, and the
    // statements prepared on it, by text.
    struct sqlite3* FLite = nullptr;
    QHash<QString, struct sqlite3_stmt*> FComandosSQLite;
    // The statements that empty and fill each table of rows, by its columns.
    struct TTabelaDeLinhas {
        struct sqlite3_stmt* Limpar = nullptr;
        struct sqlite3_stmt* Inserir = nullptr;
    };
    QHash<int, TTabelaDeLinhas> FTabelasDeLinhas;
    void EsquecerTabelasDeLinhas();
    // The marker names of each statement text, parsed once.
    mutable QHash<QString, std::pair<QString, QStringList>> FMarcadores;
    // SQLite: the database file as it was opened, which every commit checks
    // is still there under its name (see TArquivoAberto in uConexao.cpp).
    std::unique_ptr<struct TArquivoAberto> FArquivo;
};

// A fingerprint of the case conversion the connection gives SQLite's upper()
// and lower() (every code point through both). An index built on them holds
// the conversion of the day it was built: the schema step that rebuilds such
// indexes names the fingerprint it rebuilt them for.
QString ImpressaoDaConversaoDeCaixa();

// The marker names of a statement, in order of occurrence (string literals,
// quoted names, comments and "::" casts are skipped).
QStringList NomesDosMarcadores(const QString& sql, QString* sqlPosicional = nullptr);
