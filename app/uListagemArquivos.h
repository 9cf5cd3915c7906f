#pragma once

class QApplication;

// Every listing of files the station can show (its own save dialogs, the file
// chooser and the file-name completion of Qt's print dialog, any other Qt
// opens by itself) reads names only and never opens a file: on Linux closing
// any handle of a file drops every lock the process holds on it, and the
// folder listed may be the one of the station's SQLite database (the .db,
// -wal and -shm files), whose locks tell the other stations it is in use.
// Installed once, at start-up, before any window.
void ProtegerListagensDeArquivos(QApplication& app);
