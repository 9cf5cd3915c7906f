#pragma once
#include <QString>

// Every file the program writes (the label printer's port, exports, reports
// printed to a file, the station file, statement files, the log) is checked
// here before it is opened: none may be the program's database, its -wal,
// -shm or -journal, or any other SQLite database. Writing a label over the
// database destroys it, and on Linux even opening and closing it drops the
// locks that tell other stations it is in use.
class TDestinoGravacao {
public:
    // A database file this process works on (its companions follow it).
    static void RegistrarBanco(const QString& arquivo);
    // How many database files were registered: a file checked before may
    // need checking again once it grows.
    static int Bancos();
    // Empty when caminho may be written; else why not, in Portuguese. Looks
    // at the file without opening any of the program's database files.
    static QString Recusa(const QString& caminho);
    // Raises EErro with the reason when caminho must not be written.
    static void Conferir(const QString& caminho);
    // A support file (a statement left for whoever studies it) in the working
    // folder: written when allowed, never failing the operation.
    static void GravarSuporte(const QString& nome, const QString& texto);
};
