// The program's entry: style, identity, data modules in their fixed order,
// main window, message loop.
#include "app/uInicializacao.h"
#include "core/platform/uRelogio.h"

#include <QApplication>

int main(int argc, char** argv)
{
    TRelogio::FixarFusoHorario();
    TInicializacao::PrepararIdiomaDoSistema();
    QApplication app(argc, argv);
    return TInicializacao::Executar(app);
}
