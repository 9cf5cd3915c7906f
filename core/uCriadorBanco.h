#pragma once
#include "core/uConexao.h"

// Builds a warehouse database from the schema files carried in the program:
// tables, views, the arrival trigger (and on PostgreSQL the integration-return
// procedure), the base seed every installation needs and, on request, the
// demo data.
class TCriadorBanco {
public:
    // With substituir, the program's tables, views and routines already in
    // the database are dropped first, in the same transaction: a failure
    // leaves the old database as it was. Other objects of a shared database
    // are left alone: when something of another system depends on the
    // program's objects or sits on its tables (a view, a key, an index, a
    // trigger, a policy, a statistics object, a publication, a grant, a
    // column, a comment), nothing is dropped and the refusal names it.
    static void Criar(TConexao& conexao, bool comDemo, bool substituir = false);
    // Refuses a PostgreSQL database the program cannot work on: an encoding
    // other than UTF8, or a character type that does not turn accented
    // letters to upper case (LC_CTYPE "C"), which makes every search that
    // ignores letter case miss accented names. Nothing to check on SQLite.
    static void VerificarServidor(TConexao& conexao);
    // The schema version recorded in the database; 0 when none is.
    static int Versao(TConexao& conexao);
    // Raises EBancoInadequado for a database the program must not work on:
    // one without the program's schema, or of a schema version newer than
    // this program's. Reads only.
    static void VerificarCompatibilidade(TConexao& conexao);
    // Brings a database created by an earlier version to the current schema,
    // in one transaction: what each later version adds, every view created
    // again from the current definitions, then fresh planner statistics. Runs
    // only what is missing; a database already current is left untouched
    // but for the keys below. Returns true when something was applied.
    // A unique key an earlier upgrade left out because rows repeated its
    // values is tried again each time, also on a database already current.
    static bool Atualizar(TConexao& conexao);
    // For the administrator: each unique key of the current schema still
    // missing, why, and the rows that keep it out (lots of one product whose
    // numbers differ in letter case only, by product).
    static QStringList ChavesNaoCriadas(TConexao& conexao);
    // SQLite: makes way at the path where the tool is to create a database.
    // A path that names nothing is left alone. Anything but the program's
    // database or an empty file is refused, saying what it is (a folder, a
    // device, a FIFO, a file that is not an SQLite database, another
    // system's database), and so is the program's database without
    // substituir or while another process (a station) holds it open. With
    // substituir the file goes, with its -wal, -shm and -journal files, under
    // SQLite's own write lock, so that no station opens it meanwhile.
    // A link is followed: the real file is replaced and the link keeps
    // leading to it. A file with more than one name is refused (the old
    // database would stay behind the other name), and so is a path that is
    // a part of another SQLite database (its log, its journal).
    // Refusals raise EErro and change nothing. Returns the path where the
    // database is to be created.
    static QString PrepararArquivoSQLite(const QString& arquivo, bool substituir);
    // Fresh planner statistics of the program's tables, from every row.
    static void AtualizarEstatisticas(TConexao& conexao);
    // The case conversion (ImpressaoDaConversaoDeCaixa) for which the last
    // step that writes the stored capitals (and rebuilds any index on the
    // program's own functions an older database kept) wrote them.
    static QString ConversaoDeCaixaDosIndices();
    // The schema version this program creates and upgrades to.
    static int VersaoAtual();
    static QString LerRecurso(const QString& nome);
};
