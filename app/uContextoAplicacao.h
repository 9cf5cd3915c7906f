#pragma once
#include <QString>
#include <functional>
#include <memory>

class TUsuario;
class TImpressora;
class TfrmPadrao;

// What the main window hands to every window it creates: the logged-in user,
// the station printer, the program folder, the computer name, and the way
// back to the toolbar. The main window owns the user and the printer.
class TContextoAplicacao {
public:
    static TContextoAplicacao& Instancia();

    TUsuario* Usuario = nullptr;
    TImpressora* Impressora = nullptr;
    QString Path;
    QString NomeComputador;

    // The main window refreshes its toolbar from the active window's actions.
    std::function<void(TfrmPadrao*)> HabilitarAtalhos;
    // The modal user validation (another user's code and password); returns
    // the validated user, or null when the dialog was cancelled.
    std::function<std::shared_ptr<TUsuario>()> SolicitarUsuario;
};
