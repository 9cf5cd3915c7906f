#pragma once
#include <QString>

// What a path names, told from the file system's entry alone, without
// opening it: opening a FIFO waits for a writer, and closing any handle of a
// file drops every lock this process holds on it (SQLite's among them).
enum class TTipoCaminho { Nenhum, Arquivo, Pasta, Fifo, DispositivoCaractere, DispositivoBloco, Socket };

TTipoCaminho TipoDoCaminho(const QString& caminho);
// The kind in words for a message ("uma pasta", "uma FIFO" ...); empty for a
// regular file and for nothing.
QString DescricaoDoTipo(TTipoCaminho tipo);

// Why the system refused an operation on a file (errno), in the operator's words.
QString MotivoDoSistema(int erro);
// Why a file cannot be written at this path (created, changed, or removed):
// a path that is no file, a folder that does not exist, is read-only or not
// writable by this user, a read-only file, a full disk; empty when none of
// these holds.
QString ProblemaParaGravar(const QString& arquivo);
