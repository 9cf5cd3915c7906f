/*
 * Runs every registered test as the program would start, but on the offscreen platform, so no
 * screen is needed.
 */
#include "app/uInicializacao.h"
#include "app/uListagemArquivos.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Set before QApplication exists, because the platform is chosen when it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program starts.
    TInicializacao::PrepararIdiomaDoSistema();
    QApplication app(argc, argv);
    ProtegerListagensDeArquivos(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
