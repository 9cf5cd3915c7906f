#pragma once
#include <QString>

// Every file the program writes (the label printer's port, exports, reports
// printed to a file, the station file, statement files, the log) is checked
// here before it is opened: none may be the program's database, its -wal,
// -shm or -journal, or any part of another SQLite database. Writing a label
// over the database destroys it, and on Linux even opening and closing it
// drops the locks that tell other stations it is in use.
//
// A file is known by what it is, not by the name it was given: the program's
// database by its device and inode (and its companions by theirs, beside the
// real file: SQLite follows a link to the database and keeps them there), any
// other SQLite file by its header (a database, a write-ahead log, a rollback
// journal, a shared-memory index), and a name not yet created by where it
// would be created, links followed even when they lead nowhere yet.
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
    // Empty when the file may be opened as a station's database; else why
    // not, in Portuguese: it has more than one name (stations opening it by
    // two names would keep two write-ahead logs and lose each other's rows)
    // or none (what is written would vanish with it), or it is a part of an
    // SQLite database rather than a database. Never opens one of the
    // program's database files.
    static QString RecusaParaAbrir(const QString& arquivo);
    // Where a file named so is written: links followed (also a link whose
    // target does not exist yet, which a write would create) and its folder
    // resolved.
    static QString CaminhoFinal(const QString& caminho);
    // A support file (a statement left for whoever studies it) in the working
    // folder: written when allowed, never failing the operation.
    static void GravarSuporte(const QString& nome, const QString& texto);
};
