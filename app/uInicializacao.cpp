#include "app/uInicializacao.h"

#include "app/uAtalhosSemAcao.h"
#include "app/uFrmPrincipal.h"
#include "app/uFrmUsuarioValidar.h"
#include "app/uListagemArquivos.h"
#include "app/uMensagens.h"
#include "app/uSondaFoco.h"
#include "app/uTeclasAntecipadas.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QPointer>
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
    // grey instead of white, disabled captions and texts lighter than the
    // enabled ones, so that the enable/disable rules of every window can be
    // seen; yet dark enough to be read on the grey of a field or a button
    // (contrast above 4.5:1).
    const QColor apagado(0x55, 0x5c, 0x66);
    p.setColor(QPalette::Disabled, QPalette::Base, fundo);
    p.setColor(QPalette::Disabled, QPalette::Text, apagado);
    p.setColor(QPalette::Disabled, QPalette::WindowText, apagado);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, apagado);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xb4, 0xbb, 0xc4));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, QColor(0xf2, 0xf4, 0xf7));
    app.setPalette(p);
}

namespace {
// Texts of Qt's file dialogs that its Portuguese catalogue leaves in English:
// the type column of folders and drives.
class TTradutorComplemento : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* contexto, const char* origem, const char* desambiguacao, int n) const override
    {
        Q_UNUSED(desambiguacao);
        Q_UNUSED(n);
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0)
            return QString();
        static const struct {
            const char* Origem;
            const char* Texto;
        } kTextos[] = {{"Folder", "Pasta"}, {"File Folder", "Pasta de Arquivos"}, {"Drive", "Unidade"},
                       {"Shortcut", "Atalho"}, {"Alias", "Atalho"}, {"Unknown", "Desconhecido"},
                       {"File", "Arquivo"}, {"%1 File", "Arquivo %1"}};
        for (const auto& t : kTextos)
            if (qstrcmp(origem, t.Origem) == 0)
                return QString::fromUtf8(t.Texto);
        return QString();
    }
};
}  // namespace

void TInicializacao::PrepararIdiomaDoSistema()
{
    // Qt's file dialog writes file dates in the machine's own locale, read
    // once from the environment: the dates follow Brazilian Portuguese, every
    // other category stays as the machine has it.
    const QByteArray todas = qgetenv("LC_ALL");
    if (!todas.isEmpty()) {
        for (const char* categoria : {"LC_CTYPE", "LC_NUMERIC", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES"})
            if (qgetenv(categoria).isEmpty())
                qputenv(categoria, todas);
        if (qgetenv("LANG").isEmpty())
            qputenv("LANG", todas);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "pt_BR.UTF-8");
}

void TInicializacao::DefinirIdioma(QCoreApplication& app)
{
    // Dates, numbers and the texts Qt builds from the locale (file dialog
    // columns, calendars) follow Brazilian Portuguese whatever the machine's
    // own language is.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    static QPointer<QTranslator> complemento;
    if (!complemento) {
        complemento = new TTradutorComplemento(&app);
        QCoreApplication::installTranslator(complemento);
    }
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
    ProtegerListagensDeArquivos(app);
    // Only the name: a display name would be appended by the window system to
    // every window's caption (" — ..."), message boxes included.
    QApplication::setApplicationName(QString::fromUtf8(NomeAplicacao));
    DefinirIdioma(app);
    CarregarTraducoes(app);
}

std::unique_ptr<TdmPrincipal> TInicializacao::AbrirBanco()
{
    std::unique_ptr<TdmPrincipal> dm;
    try {
        dm = TdmPrincipal::Criar();
    } catch (const EBancoInadequado& e) {
        TMensagens::Instancia().Erro(e.Mensagem(), QStringLiteral("Erro"));
        return nullptr;
    } catch (const EErroConexao& e) {
        // Why, and what to do: the wrong key of the connection file, or the
        // cause of the server's refusal (its own words are in the log).
        TMensagens::Instancia().Erro(QStringLiteral("Erro de conexão com Banco de Dados.\r\r") + e.Causa(),
                                     QStringLiteral("Erro"));
        return nullptr;
    } catch (const std::exception&) {
        TMensagens::Instancia().Erro(QStringLiteral("Erro de conexão com Banco de Dados."), QStringLiteral("Erro"));
        return nullptr;
    }
    for (const QString& aviso : dm->AvisosAbertura())
        TMensagens::Instancia().Aviso(aviso);
    return dm;
}

void TInicializacao::InstalarAvisoDoLog()
{
    TLoggerSingleton::DefinirAvisoFalha([](const QString& caminho) {
        const QString texto = QStringLiteral("Não foi possível gravar o arquivo de log %1.\nO programa continua, mas o "
                                             "que acontecer nesta sessão não ficará registrado no log.")
                                  .arg(QDir::toNativeSeparators(caminho));
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [texto] { TMensagens::Instancia().Aviso(texto); }, Qt::QueuedConnection);
    });
}

int TInicializacao::Executar(QApplication& app)
{
    ConfigurarAplicacao(app);
    InstalarAvisoDoLog();
    // From the first box on: the start-up's own refusals are boxes too.
    InstalarSondaFoco();

    std::unique_ptr<TdmPrincipal> dm = AbrirBanco();
    if (!dm)
        return 1;

    // The remaining data modules are plain classes that open their queries on
    // demand on the main data module's connections: nothing to create here.
    // The main window comes next; its first show starts the login.
    RegistrarDialogosUsuario();
    InstalarAtalhosSemAcao();
    TTeclasAntecipadas::Instalar();
    TfrmPrincipal frmPrincipal;
    frmPrincipal.show();
    return app.exec();
}
