#pragma once
#include "core/uArquivoConexao.h"
#include "core/uConexao.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// The main data module: the two connections of the program and its shared SQL
// routines. cntPrincipal carries every declared query and every transaction
// (and writes each command to the file log at debug level); FDConnection1 is
// the independent second connection of the generated searches, the product
// control look-up and the automatic-movement report: it never sees
// cntPrincipal's uncommitted work.
class TdmPrincipal {
public:
    // The start-up's creation: reads "cntPrincipal.udl" beside the program,
    // opens both connections, brings an earlier schema up to date, checks the
    // server's encoding and character type, and aligns the clock with the
    // server. Raises EErro when either connection cannot be opened, and
    // EBancoInadequado for a database the program must not use.
    static std::unique_ptr<TdmPrincipal> Criar();
    // Opens both connections for the given configuration (tests, tools);
    // refuses, before writing anything, a database without the program's
    // schema or of a newer schema version (EBancoInadequado).
    explicit TdmPrincipal(const TConfiguracaoConexao& configuracao);
    ~TdmPrincipal();
    TdmPrincipal(const TdmPrincipal&) = delete;
    TdmPrincipal& operator=(const TdmPrincipal&) = delete;

    // The one instance of the run; raises EErro when there is none.
    static TdmPrincipal& Instancia();
    static bool Existe();

    TConexao& cntPrincipal() { return *FCntPrincipal; }
    TConexao& FDConnection1() { return *FFDConnection1; }
    const TConfiguracaoConexao& Configuracao() const { return FConfiguracao; }
    // Whether the session of either connection with the server was lost
    // (see TConexao::Perdida): the program must be started again.
    bool ConexaoPerdida() const { return FCntPrincipal->Perdida() || FFDConnection1->Perdida(); }
    // "server / database" of the main connection (the status bar, the login).
    QString ServidorBanco() const;
    QString vlPath;
    // What the start-up found wrong but not fatal (a server whose character
    // type does not fold accents): logged, and for the program to show.
    const QStringList& AvisosAbertura() const { return FAvisosAbertura; }

    // Sets the workstation clock to the server's time where the system allows
    // it, and in any case keeps the program's clock on the server's time.
    void SincronizarDataHora();
    // Writes the running version into the module table; returns what is stored.
    QString QryAutorizhedNewVersion(int pCdModulo, const QString& pVersao);

    // One statement without result rows on cntPrincipal; one value per marker, by position.
    static void ExecuteSql(const QString& Sql, const QVariantList& Parameters);
    // First column of the first row, or DefaultIfNull for no row or a null.
    static QVariant ExecuteScalar(const QString& Sql, const QVariant& DefaultIfNull, const QVariantList& Params);
    // Offered: the rows of a query, values by position.
    static TDataPacket GetDataSet(const QString& Sql, const QVariantList& Parameters);
    // "sql | [pA=1, pB=NULL]" at debug level.
    static void LogADOQuery(const QString& Sql, const QStringList& Nomes, const QVariantList& Valores);
    static QString TextoLogADOQuery(const QString& Sql, const QStringList& Nomes, const QVariantList& Valores);

private:
    bool ConectarFireDAC();

    TConfiguracaoConexao FConfiguracao;
    std::unique_ptr<TConexao> FCntPrincipal;
    std::unique_ptr<TConexao> FFDConnection1;
    QStringList FAvisosAbertura;
};
