#pragma once
#include "core/uConexao.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

// The floor of an operation: its statements prepared once through the
// engine's own library (sqlite3 / libpq) on the program's own connection,
// values bound by position, rows read as the engine gives them. Nothing of Qt
// or of the program runs between the statements.
class TPisoNativo {
public:
    // One row as text, a null as "<null>".
    using TLinhas = QList<QStringList>;

    explicit TPisoNativo(TConexao& cnt);
    ~TPisoNativo();
    TPisoNativo(const TPisoNativo&) = delete;
    TPisoNativo& operator=(const TPisoNativo&) = delete;

    // Runs sql (":name" markers; one value per distinct name, in the order the
    // names first appear), prepared on its first run. Returns the rows read
    // (a read) or changed (a write); linhas, when given, gets the rows.
    int Executar(const QString& sql, const QVariantList& valores = {}, TLinhas* linhas = nullptr);
    // Values by name, as the program's statements take them.
    int Executar(const QString& sql, const TParams& params, TLinhas* linhas = nullptr);
    // A statement without values and without preparing (BEGIN, COMMIT, ANALYZE ...).
    void Direto(const QString& sql);

    // A transaction of the floor: begun with the engine's own statement,
    // rolled back unless confirmed.
    class TTransacao {
    public:
        TTransacao(TPisoNativo& piso, const QString& iniciar) : FPiso(piso) { FPiso.Direto(iniciar); }
        ~TTransacao()
        {
            if (!FFeita)
                try {
                    FPiso.Direto(QStringLiteral("ROLLBACK"));
                } catch (...) {
                }
        }
        void Confirmar()
        {
            FPiso.Direto(QStringLiteral("COMMIT"));
            FFeita = true;
        }

    private:
        TPisoNativo& FPiso;
        bool FFeita = false;
    };

    // The text a value of the program's rows has in the floor's rows: dates
    // and times as "yyyy-MM-dd HH:mm:ss" without zero milliseconds, whole
    // numbers without decimals, null as "<null>".
    static QString Normalizar(const QString& texto);
    static QString Normalizar(const QVariant& valor);

private:
    struct TComando {
        sqlite3_stmt* Lite = nullptr;
        QByteArray Nome;     // prepared statement of the server
        QStringList Nomes;   // distinct marker names in order
    };
    TComando& Preparar(const QString& sql);

    sqlite3* FLite = nullptr;
    pg_conn* FPg = nullptr;
    QHash<QString, TComando> FComandos;
};
