#pragma once
#include <QString>

// The folder of the files that live "beside the program": the connection file,
// the station file, the Log and Relatorio folders. It is the executable's
// folder, or the one named by ENTRADA_HOME (the run script sets it).
class TPastaPrograma {
public:
    // With a trailing separator.
    static QString Caminho();
    static void Definir(const QString& pasta);  // tests and tools

    // The path of a file in the program folder, matching an existing entry
    // without regard to letter case: station folders copied from other
    // machines name the same file CNTPRINCIPAL.UDL or cntPrincipal.udl.
    static QString Arquivo(const QString& nome);
    static QString ResolverSemCaixa(const QString& pasta, const QString& nome);
};

// The folder "Relatorio" beside the program (created when missing), with a
// trailing separator: where PDF and e-mail exports and the grids' spreadsheets
// go by default.
QString PastaRelatorios();
