#pragma once
#include <QApplication>
#include <QString>

class QTranslator;

// The start-up sequence: visual style, title and application name, Qt's own
// texts in Portuguese, the main data module first (a connection failure shows
// the connection error box and ends the program with a non-zero code,
// creating nothing more), then the main window and the remaining data
// modules, then the message loop.
class TInicializacao {
public:
    static int Executar(QApplication& app);
    // Style, names and Qt's translations: everything set before any window.
    static void ConfigurarAplicacao(QApplication& app);
    static void AplicarEstilo(QApplication& app);
    // Qt's own texts (file and print dialogs, standard buttons) in Brazilian
    // Portuguese, from the folder of Qt's translations (by default the one Qt
    // was installed with). Returns the translator installed (owned by the
    // application), or null when the translations are not installed: Qt then
    // keeps its own texts, without any message.
    static QTranslator* CarregarTraducoes(QCoreApplication& app, const QString& pasta = QString());
    // Brazilian Portuguese as the default locale, and the few texts of Qt's
    // file dialogs its catalogue lacks.
    static void DefinirIdioma(QCoreApplication& app);
    // Before the application object exists: the dates Qt formats in the
    // machine's locale (file dialog) in Brazilian Portuguese.
    static void PrepararIdiomaDoSistema();
    static constexpr const char* Titulo = "Duvo WMS - Entrada";
    static constexpr const char* NomeAplicacao = "Entrada";
};
