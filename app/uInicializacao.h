#pragma once
#include <QApplication>

// The start-up sequence: visual style, title and application name, the main
// data module first (a connection failure shows the connection error box and
// ends the program with a non-zero code, creating nothing more), then the main
// window and the remaining data modules, then the message loop.
class TInicializacao {
public:
    static int Executar(QApplication& app);
    static void AplicarEstilo(QApplication& app);
    static constexpr const char* Titulo = "Duvo WMS - Entrada";
    static constexpr const char* NomeAplicacao = "Entrada";
};
