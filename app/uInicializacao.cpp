#include "app/uInicializacao.h"

#include "app/uFrmPrincipal.h"
#include "app/uFrmUsuarioValidar.h"
#include "app/uMensagens.h"
#include "app/uSondaFoco.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QStyleFactory>
#include <QTranslator>
#include <memory>

void TInicializacao::AplicarEstilo(QApplication& app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // A slate palette: grey-blue surfaces, white fields.
    QPalette p;
    const QColor ardosia(0x5b, 0x67, 0x78), fundo(0xe6, 0xe9, 0xee), texto(0x1f, 0x26, 0x30);
    p.setColor(QPalette::Window, fundo);
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf2, 0xf4, 0xf7));
    p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::Button, QColor(0xd5, 0xda, 0xe1));
    p.setColor(QPalette::ButtonText, texto);
    p.setColor(QPalette::Highlight, ardosia);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe1));
    p.setColor(QPalette::ToolTipText, texto);
    // What may not be used now must look so: disabled fields on the window's
    // grey instead of white, disabled captions and texts faded, so that the
    // enable/disable rules of every window can be seen.
    const QColor apagado(0x8a, 0x92, 0x9c);
    p.setColor(QPalette::Disabled, QPalette::Base, fundo);
    p.setColor(QPalette::Disabled, QPalette::Text, apagado);
    p.setColor(QPalette::Disabled, QPalette::WindowText, apagado);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, apagado);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xb4, 0xbb, 0xc4));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, QColor(0xf2, 0xf4, 0xf7));
    app.setPalette(p);
}

QTranslator* TInicializacao::CarregarTraducoes(QCoreApplication& app, const QString& pasta)
{
    const QString origem = pasta.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : pasta;
    auto* tradutor = new QTranslator(&app);
    // "qt" gathers Qt's modules (base, print support ...) of the language.
    if (!tradutor->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qt"), QStringLiteral("_"),
                        origem) ||
        !QCoreApplication::installTranslator(tradutor)) {
        delete tradutor;
        return nullptr;
    }
    return tradutor;
}

void TInicializacao::ConfigurarAplicacao(QApplication& app)
{
    AplicarEstilo(app);
    // Only the name: a display name would be appended by the window system to
    // every window's caption (" — ..."), message boxes included.
    QApplication::setApplicationName(QString::fromUtf8(NomeAplicacao));
    CarregarTraducoes(app);
}

int TInicializacao::Executar(QApplication& app)
{
    ConfigurarAplicacao(app);

    std::unique_ptr<TdmPrincipal> dm;
    try {
        dm = TdmPrincipal::Criar();
    } catch (const std::exception&) {
        TMensagens::Instancia().Erro(QStringLiteral("Erro de conexão com Banco de Dados."), QStringLiteral("Erro"));
        return 1;
    }

    // The remaining data modules are plain classes that open their queries on
    // demand on the main data module's connections: nothing to create here.
    // The main window comes next; its first show starts the login.
    RegistrarDialogosUsuario();
    InstalarSondaFoco();
    TfrmPrincipal frmPrincipal;
    frmPrincipal.show();
    return app.exec();
}
