#pragma once
#include <QString>
#include <QStringList>

// What the connection file "cntPrincipal.udl" says: which engine and where the
// database is. The file keeps its old shape: a section [oledb] whose one line
// holds the initialisation string "Provider=...;Key=Value;...". The provider
// picks the engine; keys compare without regard to case and values may be
// quoted ("..." or '...', a doubled quote standing for itself).
struct TConfiguracaoConexao {
    enum class TMotor { SQLite, PostgreSQL };
    TMotor Motor = TMotor::SQLite;
    QString DataSource;      // SQLite: the database file (absolute); PostgreSQL: the host
    int Porta = 0;           // PostgreSQL: 0 for the default
    QString InitialCatalog;  // PostgreSQL database
    QString UserId;
    QString Password;
    // Keys of the init string the program did not use, as written there (a
    // misspelt "Pasword" among them): named when the connection fails.
    QStringList ChavesNaoUsadas;

    // "" or the sentence that names ChavesNaoUsadas, for a failed connection's detail.
    QString NotaChavesNaoUsadas() const;

    // Reads the file; raises EErro when it is missing, unreadable or names a
    // provider this program cannot use. A relative SQLite file is taken from
    // the folder of the connection file.
    static TConfiguracaoConexao LerArquivo(const QString& caminho);
    static TConfiguracaoConexao LerTexto(const QString& textoArquivo, const QString& pastaBase);
    // The init string alone ("Provider=SQLite;Data Source=...").
    static TConfiguracaoConexao DeStringInicializacao(const QString& init, const QString& pastaBase);
};
