// The program's windows as an operator sees them: where they open, which one
// the toolbar acts on, how disabled controls look, the captions of the boxes,
// the language of Qt's own dialogs and the server shown in the status bar.
#include "app/uFrmPadrao.h"
#include "app/uFrmPrincipal.h"
#include "app/uInicializacao.h"
#include "app/uMensagens.h"
#include "core/uTUsuario.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <cmath>
#include <QImage>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// A module window with a field, recording the toolbar steps it received.
class TFormCampo : public TfrmPadrao {
public:
    explicit TFormCampo(const QString& titulo) : TfrmPadrao(QStringLiteral("TFormCampo"))
    {
        setWindowTitle(titulo);
        Campo = new QLineEdit(this);
        auto* l = new QVBoxLayout(this);
        l->addWidget(Campo);
        resize(300, 120);
    }
    QLineEdit* Campo;
    QStringList Chamadas;
    // A search that shows the wait window, as the forms do.
    void Pesquisar() override
    {
        MostrarAguarde();
        FecharAguarde();
        Chamadas << QStringLiteral("Pesquisar");
    }
    void Imprimir() override { Chamadas << QStringLiteral("Imprimir"); }

protected:
    void Desabilitar() override
    {
        TfrmPadrao::Desabilitar();
        DefinirAtalhos({aPesquisar, aImprimir, aCancelar});
    }
};

void LiberarFechadas()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool Contem(const QRect& fora, const QRect& dentro)
{
    return fora.contains(dentro.topLeft()) && fora.contains(dentro.bottomRight());
}
}  // namespace

class JanelasTeste : public BancoTeste {
protected:
    void TearDown() override
    {
        FPrincipal.reset();
        LiberarFechadas();
        BancoTeste::TearDown();
    }
    TfrmPrincipal& Entrar()
    {
        FPrincipal = std::make_unique<TfrmPrincipal>();
        FPrincipal->DialogoLogin = [](int) { return TUsuario::PegarUsuario(3); };
        FPrincipal->show();
        QCoreApplication::processEvents();
        FPrincipal->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(FPrincipal.get()));
        return *FPrincipal;
    }

    RoteiroMensagens FMensagens;
    std::unique_ptr<TfrmPrincipal> FPrincipal;
};

TEST_P(JanelasTeste, FrameOpensMaximisedAndEveryChildLiesInsideItsArea)
{
    TfrmPrincipal& p = Entrar();
    EXPECT_TRUE(p.isMaximized());
    const QRect tela = p.screen()->availableGeometry();
    EXPECT_TRUE(Contem(tela, p.frameGeometry())) << "fora da tela";
    EXPECT_GE(p.width(), tela.width() * 9 / 10);

    // Large module windows, one after the other: each new one is placed by
    // the area for its first size; every frame, close button included, must
    // stay in sight.
    for (const char* entrada : {"mnuEntradaCadastrar", "mnuProduto", "mnuRelEnderecamento", "mnuRelPlanilhaCega",
                                "mnuProdutoEAN", "mnuRelEstoqueEspera"}) {
        SCOPED_TRACE(entrada);
        p.AbrirMenu(QString::fromLatin1(entrada));
        const QRect area(QPoint(0, 0), p.AreaMdi()->viewport()->size());
        for (QMdiSubWindow* s : p.AreaMdi()->subWindowList()) {
            EXPECT_TRUE(Contem(area, s->geometry())) << s->windowTitle().toStdString() << " em "
                                                      << s->geometry().x() << "," << s->geometry().y() << " "
                                                      << s->width() << "x" << s->height();
        }
    }
}

TEST_P(JanelasTeste, WaitWindowGivesTheToolbarBackToTheWindowThatSearched)
{
    TfrmPrincipal& p = Entrar();
    auto* primeira = TfrmPadrao::Criar<TFormCampo>(QStringLiteral("Primeira"));
    auto* segunda = TfrmPadrao::Criar<TFormCampo>(QStringLiteral("Segunda"));
    p.MostrarNoMdi(primeira);
    p.MostrarNoMdi(segunda);
    // The operator goes back to the first window and types in its field.
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(primeira->parentWidget());
    ASSERT_NE(sub, nullptr);
    p.AreaMdi()->setActiveSubWindow(sub);
    primeira->Campo->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(p.FormAtivo(), primeira);

    // F5: the search shows and closes the wait window; then Ctrl+P.
    QTest::keyClick(&p, Qt::Key_F5);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&p));
    EXPECT_EQ(p.FormAtivo(), primeira);
    EXPECT_TRUE(primeira->Campo->hasFocus());
    QTest::keyClick(&p, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(primeira->Chamadas, (QStringList{"Pesquisar", "Imprimir"}));
    EXPECT_TRUE(segunda->Chamadas.isEmpty());
}

TEST_P(JanelasTeste, ClosingAWindowGoesBackToTheOneUsedBefore)
{
    TfrmPrincipal& p = Entrar();
    QList<TFormCampo*> janelas;
    for (const char* t : {"Conferência", "Segunda", "Terceira", "Quarta"}) {
        janelas << TfrmPadrao::Criar<TFormCampo>(QString::fromUtf8(t));
        p.MostrarNoMdi(janelas.back());
    }
    auto sub = [](QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); };
    // The operator uses the third, then the second, then the fourth window.
    for (int i : {2, 1, 3}) {
        p.AreaMdi()->setActiveSubWindow(sub(janelas[i]));
        QCoreApplication::processEvents();
    }
    // Esc-close the fourth: the second comes back, then the third, then the first.
    for (int esperado : {1, 2, 0}) {
        QWidget* ativa = p.FormAtivo();
        ASSERT_NE(ativa, nullptr);
        sub(ativa)->close();
        LiberarFechadas();
        QCoreApplication::processEvents();
        EXPECT_EQ(p.FormAtivo(), janelas[esperado]) << esperado;
    }
    // Every frame shares one icon, built once.
    auto* a = TfrmPadrao::Criar<TFormCampo>(QStringLiteral("A"));
    auto* b = TfrmPadrao::Criar<TFormCampo>(QStringLiteral("B"));
    EXPECT_EQ(p.MostrarNoMdi(a)->windowIcon().cacheKey(), p.MostrarNoMdi(b)->windowIcon().cacheKey());
}

// A report window outside the frame prints under the user logged in: it
// closes when the user changes and when the program ends, which it would
// otherwise outlive.
TEST_P(JanelasTeste, ReportWindowsCloseWithTheUserAndTheProgram)
{
    TfrmPrincipal& p = Entrar();
    QPointer<QWidget> relatorio = p.AbrirMenu(QStringLiteral("mnuRelMovAutomatica"));
    ASSERT_TRUE(relatorio);
    ASSERT_TRUE(relatorio->isVisible());
    p.AlterarUsuario();
    LiberarFechadas();
    EXPECT_FALSE(relatorio);
    ASSERT_NE(p.Usuario(), nullptr);

    relatorio = p.AbrirMenu(QStringLiteral("mnuRelMovAutomatica"));
    ASSERT_TRUE(relatorio);
    FMensagens->Respostas << true;  // "Deseja SAIR do Duvo WMS?"
    EXPECT_TRUE(p.close());
    LiberarFechadas();
    EXPECT_FALSE(relatorio);
}

// While a print or an e-mail runs behind the wait window, a close from the
// window manager is refused without a question; once it ends, the frame closes.
TEST_P(JanelasTeste, FrameStaysOpenWhileAnOperationRuns)
{
    TfrmPrincipal& p = Entrar();
    auto* f = TfrmPadrao::Criar<TFormCampo>(QStringLiteral("Impressão"));
    p.MostrarNoMdi(f);
    FMensagens->Caixas.clear();
    f->MostrarAguarde();
    p.windowHandle()->close();  // as the window manager's close button
    EXPECT_TRUE(p.isVisible());
    EXPECT_FALSE(p.close());
    EXPECT_TRUE(FMensagens->Caixas.isEmpty());
    ASSERT_NE(p.Usuario(), nullptr);
    f->FecharAguarde();
    FMensagens->Respostas << true;
    EXPECT_TRUE(p.close());
    EXPECT_EQ(FMensagens->Textos(), QStringList{QStringLiteral("Deseja SAIR do Duvo WMS?")});
}

TEST_P(JanelasTeste, StatusBarShowsServerSlashDatabase)
{
    TfrmPrincipal& p = Entrar();
    const TConfiguracaoConexao& c = Configuracao();
    const QString esperado = EhSQLite() ? QSysInfo::machineHostName() + QStringLiteral(" / ") +
                                              QFileInfo(c.DataSource).fileName()
                                        : c.DataSource + QStringLiteral(" / ") + c.InitialCatalog;
    EXPECT_EQ(p.TextoPainel(1), QStringLiteral("Servidor/Banco: ") + esperado);
}

INSTANCIAR_NOS_MOTORES(JanelasTeste);

// ---- Look and language of the program (no database) ---------------------------------------

TEST(Aparencia, DisabledFieldsAndCaptionsLookDisabled)
{
    TInicializacao::AplicarEstilo(*qApp);
    const QPalette p = QApplication::palette();
    for (QPalette::ColorRole papel : {QPalette::Base, QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        SCOPED_TRACE(int(papel));
        EXPECT_NE(p.color(QPalette::Disabled, papel), p.color(QPalette::Active, papel));
    }

    // As drawn: the background of a disabled field and the caption of a
    // disabled toolbar button differ from their enabled twins.
    auto desenhar = [](QWidget& w) {
        w.resize(120, 30);
        w.ensurePolished();
        return w.grab().toImage();
    };
    QLineEdit ativo(QStringLiteral("123")), inativo(QStringLiteral("123"));
    inativo.setEnabled(false);
    const QPoint fundo(100, 15);
    EXPECT_NE(desenhar(ativo).pixelColor(fundo), desenhar(inativo).pixelColor(fundo));

    auto texto = [&desenhar](bool habilitado) {
        QToolButton b;
        b.setToolButtonStyle(Qt::ToolButtonTextOnly);
        b.setText(QStringLiteral("MMMMMMMM"));
        b.setAutoRaise(true);
        b.setEnabled(habilitado);
        const QImage img = desenhar(b);
        // The darkest pixel is the caption's ink.
        QColor tinta = Qt::white;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).lightness() < tinta.lightness())
                    tinta = img.pixelColor(x, y);
        return tinta;
    };
    EXPECT_LT(texto(true).lightness() + 40, texto(false).lightness());
}

namespace {
// WCAG contrast ratio of two colours (1 to 21).
double Contraste(const QColor& a, const QColor& b)
{
    auto luminancia = [](const QColor& c) {
        auto canal = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
    };
    const double la = luminancia(a), lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}  // namespace

TEST(Aparencia, DisabledTextsStayReadableOnTheirBackgrounds)
{
    TInicializacao::AplicarEstilo(*qApp);
    const QPalette p = QApplication::palette();
    const auto D = QPalette::Disabled;
    struct Caso {
        QPalette::ColorRole Texto, Fundo;
    };
    for (const Caso& c : {Caso{QPalette::Text, QPalette::Base}, Caso{QPalette::WindowText, QPalette::Window},
                          Caso{QPalette::ButtonText, QPalette::Button}, Caso{QPalette::ButtonText, QPalette::Window},
                          Caso{QPalette::Text, QPalette::Window}}) {
        SCOPED_TRACE(std::to_string(int(c.Texto)) + "/" + std::to_string(int(c.Fundo)));
        EXPECT_GE(Contraste(p.color(D, c.Texto), p.color(D, c.Fundo)), 4.5);
        EXPECT_GE(Contraste(p.color(QPalette::Active, c.Texto), p.color(QPalette::Active, c.Fundo)), 4.5);
    }
}

TEST(Aparencia, FileDialogShowsPortugueseTypesAndDates)
{
    TInicializacao::ConfigurarAplicacao(*qApp);
    EXPECT_EQ(QLocale().name(), QStringLiteral("pt_BR"));
    QTemporaryDir pasta;
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("sub")));
    // The model the dialog lists the folder with.
    QFileSystemModel modelo;
    const QModelIndex raiz = modelo.setRootPath(pasta.path());
    QModelIndex sub;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        sub = modelo.index(pasta.path() + QStringLiteral("/sub"));
        return sub.isValid() && !modelo.data(sub.siblingAtColumn(2)).toString().isEmpty();
    }));
    Q_UNUSED(raiz);
    EXPECT_EQ(modelo.data(sub.siblingAtColumn(2)).toString(), QStringLiteral("Pasta"));
    const QString data = modelo.data(sub.siblingAtColumn(3)).toString();
    EXPECT_TRUE(data.startsWith(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")))) << data.toStdString();
}

TEST(Aparencia, BoxCaptionsAreExactlyTheirTexts)
{
    TInicializacao::ConfigurarAplicacao(*qApp);
    // No display name: the window system would append it to every caption.
    const QString nome = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("sentinela"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("sentinela"));
    QCoreApplication::setApplicationName(nome);
    EXPECT_EQ(nome, QStringLiteral("Entrada"));

    struct Caso {
        const char* titulo;
        bool pergunta;
    };
    for (const Caso& c : {Caso{"Erro", false}, Caso{"Sucesso", false}, Caso{"Excluir", true}, Caso{"", true}}) {
        SCOPED_TRACE(c.titulo);
        QString lido = QStringLiteral("<nenhuma caixa>");
        QTimer::singleShot(0, [&lido] {
            if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                lido = caixa->windowTitle();
                caixa->done(QMessageBox::No);
            }
        });
        if (c.pergunta)
            TMensagens::Instancia().Perguntar(QStringLiteral("texto"), QString::fromUtf8(c.titulo),
                                             TMensagens::TIcone::Pergunta);
        else
            TMensagens::Instancia().Mostrar(QStringLiteral("texto"), QString::fromUtf8(c.titulo),
                                           TMensagens::TIcone::Informacao);
        EXPECT_EQ(lido, QString::fromUtf8(c.titulo));
    }
    RoteiroMensagens mensagens;  // the frame's own boxes (no report project here)
    TfrmPrincipal semLogin;
    EXPECT_EQ(semLogin.windowTitle(), QStringLiteral("Duvo WMS - Entrada"));
}

TEST(Aparencia, QtDialogsSpeakPortuguese)
{
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(pasta + QStringLiteral("/qtbase_pt_BR.qm")))
        GTEST_SKIP() << "traduções do Qt não instaladas (qt6-translations-l10n)";

    // Missing translations: Qt keeps its own texts, silently.
    RoteiroMensagens mensagens;
    EXPECT_EQ(TInicializacao::CarregarTraducoes(*qApp, QStringLiteral("/nao/existe")), nullptr);
    EXPECT_TRUE(mensagens->Caixas.isEmpty());

    QTranslator* tradutor = TInicializacao::CarregarTraducoes(*qApp);
    ASSERT_NE(tradutor, nullptr);
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
                      QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Save);
    EXPECT_EQ(caixa.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(caixa.button(QMessageBox::Save)->text(), QStringLiteral("Salvar"));

    QFileDialog arquivo(nullptr, QStringLiteral("Salvar"));
    arquivo.setOption(QFileDialog::DontUseNativeDialog);
    arquivo.setAcceptMode(QFileDialog::AcceptSave);
    QStringList rotulos;
    for (const QPushButton* b : arquivo.findChildren<QPushButton*>())
        rotulos << b->text();
    EXPECT_TRUE(rotulos.contains(QStringLiteral("Cancelar"))) << rotulos.join(u'|').toStdString();
    EXPECT_FALSE(rotulos.contains(QStringLiteral("Cancel")));

    QCoreApplication::removeTranslator(tradutor);
    delete tradutor;
}
