#include "app/uInicializacao.h"

#include "app/uFrmPrincipal.h"
#include "app/uFrmUsuarioValidar.h"
#include "app/uMensagens.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"

#include <QPalette>
#include <QStyleFactory>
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
    app.setPalette(p);
}

int TInicializacao::Executar(QApplication& app)
{
    AplicarEstilo(app);
    QApplication::setApplicationDisplayName(QString::fromUtf8(Titulo));
    QApplication::setApplicationName(QString::fromUtf8(NomeAplicacao));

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
    TfrmPrincipal frmPrincipal;
    frmPrincipal.show();
    return app.exec();
}
