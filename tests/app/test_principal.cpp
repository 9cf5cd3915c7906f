#include "app/uFrmPadrao.h"
#include "app/uFrmPrincipal.h"
#include "core/platform/uPastaPrograma.h"
#include "core/uCp1252.h"
#include "core/uFuncoes.h"
#include "core/uLoggerSingleton.h"
#include "core/uTUsuario.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

namespace {
// A module window that records which of its steps the toolbar ran.
class TFormTeste : public TfrmPadrao {
public:
    TFormTeste(int codigo, QList<TAtalhos> atalhos) : TfrmPadrao(QStringLiteral("TFormTeste")), FPermitidos(atalhos)
    {
        vgCodigoFuncao = codigo;
    }
    QStringList Chamadas;
    void Editar() { Habilitar(); }

    void Novo() override
    {
        Chamadas << QStringLiteral("Novo");
        TfrmPadrao::Novo();
    }
    void Pesquisar() override { Chamadas << QStringLiteral("Pesquisar"); }
    void Imprimir() override { Chamadas << QStringLiteral("Imprimir"); }
    void Exportar() override { Chamadas << QStringLiteral("Exportar"); }

protected:
    void Desabilitar() override
    {
        TfrmPadrao::Desabilitar();
        DefinirAtalhos(FPermitidos);
    }
    void SalvarRegistro() override { Chamadas << QStringLiteral("Salvar"); }

private:
    QList<TAtalhos> FPermitidos;
};

void LiberarFechadas()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}  // namespace

class PrincipalTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QFile rav(QDir(Pasta()).filePath(QStringLiteral("Z7UZU.rav")));
        ASSERT_TRUE(rav.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        FPrincipal.reset();
        LiberarFechadas();
        BancoTeste::TearDown();
    }

    // The main window shown, with the login answered by the given user; 0
    // cancels the real login dialog.
    TfrmPrincipal& Entrar(int usuario)
    {
        FPrincipal = std::make_unique<TfrmPrincipal>();
        if (usuario != 0)
            FPrincipal->DialogoLogin = [usuario](int) { return TUsuario::PegarUsuario(usuario); };
        else
            FPrincipal->DialogoLogin = [real = FPrincipal->DialogoLogin](int modulo) {
                QTimer::singleShot(0, [] {
                    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                        d->reject();
                });
                return real(modulo);
            };
        FPrincipal->DialogoAlterarSenha = [this] {
            ++FTrocasSenha;
            return FSenhaTrocada;
        };
        FPrincipal->show();
        QCoreApplication::processEvents();
        return *FPrincipal;
    }

    QString VersaoGravada()
    {
        return Cnt().Escalar(QStringLiteral("SELECT Versao FROM tbModulo WHERE cdModulo = 5"), {}, QString()).toString();
    }

    RoteiroMensagens FMensagens;
    std::unique_ptr<TfrmPrincipal> FPrincipal;
    int FTrocasSenha = 0;
    bool FSenhaTrocada = true;
};

TEST_P(PrincipalTeste, ToolbarActsOnlyThroughTheActionsTheActiveWindowAllows)
{
    TfrmPrincipal& p = Entrar(3);
    struct Tecla {
        int tecla;
        Qt::KeyboardModifiers mod;
        TAtalhos atalho;
        const char* passo;
    };
    const QList<Tecla> teclas{{Qt::Key_N, Qt::ControlModifier, aNovo, "Novo"},
                              {Qt::Key_S, Qt::ControlModifier, aSalvar, "Salvar"},
                              {Qt::Key_F5, Qt::NoModifier, aPesquisar, "Pesquisar"},
                              {Qt::Key_P, Qt::ControlModifier, aImprimir, "Imprimir"},
                              {Qt::Key_F12, Qt::NoModifier, aExportar, "Exportar"}};
    const QList<QList<TAtalhos>> casos{{aCancelar, aImprimir},
                                       {aNovo, aSalvar, aCancelar, aExcluir, aPesquisar, aImprimir, aExportar}};
    p.BtnAuthSNGPC->setVisible(true);  // as the check-in form shows it
    p.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    for (const QList<TAtalhos>& permitidos : casos) {
        auto* f = TfrmPadrao::Criar<TFormTeste>(0, permitidos);
        p.MostrarNoMdi(f);
        EXPECT_EQ(p.BtnSalvar->isEnabled(), permitidos.contains(aSalvar));
        EXPECT_EQ(p.BtnAuthSNGPC->isEnabled(), permitidos.contains(aSalvar));
        EXPECT_EQ(p.BtnNovo->isEnabled(), permitidos.contains(aNovo));
        EXPECT_EQ(p.BtnExcluir->isEnabled(), permitidos.contains(aExcluir));
        EXPECT_TRUE(p.BtnCancelar->isEnabled());
        for (const Tecla& t : teclas) {
            f->Chamadas.clear();
            QTest::keyClick(f, static_cast<Qt::Key>(t.tecla), t.mod);
            const QStringList esperado =
                permitidos.contains(t.atalho) ? QStringList{QString::fromLatin1(t.passo)} : QStringList{};
            EXPECT_EQ(f->Chamadas, esperado) << t.passo;
        }
        // Esc cancels: outside edit mode the window closes.
        QPointer<TFormTeste> janela(f);
        QTest::keyClick(f, Qt::Key_Escape);
        LiberarFechadas();
        EXPECT_TRUE(janela.isNull());
        EXPECT_FALSE(p.BtnCancelar->isEnabled());
        EXPECT_FALSE(p.BtnImprimir->isEnabled());
    }
    EXPECT_EQ(FMensagens->Textos(), QStringList{QStringLiteral("Registro salvo com sucesso!")});
}

TEST_P(PrincipalTeste, ControlledProductSaveButtonMarksTheSave)
{
    TfrmPrincipal& p = Entrar(3);
    auto* f = TfrmPadrao::Criar<TFormTeste>(0, QList<TAtalhos>{aSalvar});
    p.MostrarNoMdi(f);
    p.BtnAuthSNGPC->setVisible(true);
    p.BtnAuthSNGPC->trigger();
    EXPECT_TRUE(p.BtnAuthorized);
    EXPECT_EQ(f->Chamadas, QStringList{QStringLiteral("Salvar")});

    // Ctrl+S clears the mark even where saving is not allowed.
    auto* outro = TfrmPadrao::Criar<TFormTeste>(0, QList<TAtalhos>{aCancelar});
    p.MostrarNoMdi(outro);
    p.actSalvar->trigger();
    EXPECT_FALSE(p.BtnAuthorized);
    EXPECT_TRUE(outro->Chamadas.isEmpty());

    // A child that is not a module window withdraws every action.
    p.MostrarNoMdi(new QWidget());
    EXPECT_FALSE(p.BtnCancelar->isEnabled());
    EXPECT_FALSE(p.BtnSalvar->isEnabled());
}

TEST_P(PrincipalTeste, MenuEntryKeepsOneWindowUntilItCloses)
{
    TfrmPrincipal& p = Entrar(2);
    const QString entrada = QStringLiteral("mnuEntradaCadastrar");
    int criadas = 0;
    p.DefinirFabrica(entrada, [&criadas](TfrmPrincipal&) -> QWidget* {
        ++criadas;
        return TfrmPadrao::Criar<TFormTeste>(4, QList<TAtalhos>{aPesquisar});
    });
    ASSERT_TRUE(p.AcaoMenu(entrada)->isEnabled());

    p.AcaoMenu(entrada)->trigger();
    QWidget* primeira = p.JanelaDoMenu(entrada);
    ASSERT_NE(primeira, nullptr);
    p.AcaoMenu(entrada)->trigger();
    EXPECT_EQ(criadas, 1);
    EXPECT_EQ(p.JanelaDoMenu(entrada), primeira);
    EXPECT_EQ(p.AreaMdi()->subWindowList().size(), 1);
    EXPECT_EQ(p.FormAtivo(), primeira);
    EXPECT_TRUE(p.BtnPesquisar->isEnabled());

    primeira->close();
    LiberarFechadas();
    EXPECT_EQ(p.JanelaDoMenu(entrada), nullptr);
    EXPECT_TRUE(p.AreaMdi()->subWindowList().isEmpty());
    p.AcaoMenu(entrada)->trigger();
    EXPECT_EQ(criadas, 2);
    EXPECT_NE(p.JanelaDoMenu(entrada), nullptr);
    EXPECT_TRUE(FMensagens->Textos().isEmpty());
}

TEST_P(PrincipalTeste, RefusedFunctionCodeLeavesNoWindowOpen)
{
    TfrmPrincipal& p = Entrar(2);  // the operator does not hold the product form (9)
    const QString produto = QStringLiteral("mnuProduto");
    QPointer<QWidget> criada;
    p.DefinirFabrica(produto, [&criada](TfrmPrincipal&) -> QWidget* {
        criada = TfrmPadrao::Criar<TFormTeste>(9, QList<TAtalhos>{aNovo});
        return criada;
    });
    p.AcaoMenu(produto)->trigger();
    EXPECT_EQ(FMensagens->Textos(),
              QStringList{QStringLiteral(
                  "[TFormTeste] Acesso não permitido!\rVocê não tem permissão de acesso para esta função.")});
    LiberarFechadas();
    EXPECT_TRUE(criada.isNull());
    EXPECT_EQ(p.JanelaDoMenu(produto), nullptr);
    EXPECT_TRUE(p.AreaMdi()->subWindowList().isEmpty());
    EXPECT_FALSE(p.BtnNovo->isEnabled());
}

TEST_P(PrincipalTeste, DivergenceFlagFollowsTheReportEntries)
{
    TfrmPrincipal& p = Entrar(2);
    for (const char* nome : {"mnuRelDivergencia", "mnuRelMovAutomatica", "mnuRelEntradas"})
        p.DefinirFabrica(QString::fromLatin1(nome), [](TfrmPrincipal&) { return new QWidget(); });
    p.AcaoMenu(QStringLiteral("mnuRelDivergencia"))->trigger();
    EXPECT_TRUE(p.RelDivergencia);
    p.AcaoMenu(QStringLiteral("mnuRelMovAutomatica"))->trigger();
    EXPECT_FALSE(p.RelDivergencia);
    p.AcaoMenu(QStringLiteral("mnuRelDivergencia"))->trigger();
    p.AcaoMenu(QStringLiteral("mnuRelEntradas"))->trigger();
    EXPECT_FALSE(p.RelDivergencia);
}

TEST_P(PrincipalTeste, CancelledLoginRecordsTheVersionAndEndsWithoutTheQuestion)
{
    TfrmPrincipal& p = Entrar(0);
    EXPECT_EQ(VersaoGravada(), VersaoArquivo());
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(p.Usuario(), nullptr);
    EXPECT_EQ(p.Impressora(), nullptr);
    EXPECT_TRUE(FMensagens->Caixas.isEmpty());
}

TEST_P(PrincipalTeste, DefaultPasswordForcesItsChangeAfterLogin)
{
    TfrmPrincipal& p = Entrar(1);
    EXPECT_EQ(FMensagens->Textos(),
              QStringList{QStringLiteral(
                  "Você está usando o sistema pela primeira vez.\rAltere a senha padrão antes de acessar o sistema")});
    EXPECT_EQ(FMensagens->Caixas.value(0).titulo, QStringLiteral("Alterar Senha"));
    EXPECT_EQ(FTrocasSenha, 1);
    EXPECT_EQ(p.TextoPainel(2), QStringLiteral("Usuário: Administrador"));
    EXPECT_EQ(p.TextoPainel(0), QStringLiteral("Versão: ") + VersaoArquivo());
    EXPECT_EQ(VersaoGravada(), VersaoArquivo());
    EXPECT_TRUE(p.isVisible());
}

TEST_P(PrincipalTeste, QuittingTheForcedPasswordChangeEndsTheProgram)
{
    FSenhaTrocada = false;
    TfrmPrincipal& p = Entrar(1);
    EXPECT_EQ(FTrocasSenha, 1);
    EXPECT_EQ(FMensagens->Caixas.size(), 1);  // the warning, no closing question
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(p.Usuario(), nullptr);
    EXPECT_EQ(VersaoGravada(), VersaoArquivo());
}

TEST_P(PrincipalTeste, ChangeOfUserClosesEveryWindowFirst)
{
    TfrmPrincipal& p = Entrar(3);
    int logins = 0;
    p.DialogoLogin = [&logins](int) {
        ++logins;
        return TUsuario::PegarUsuario(2);
    };
    auto* editando = TfrmPadrao::Criar<TFormTeste>(0, QList<TAtalhos>{aCancelar});
    p.MostrarNoMdi(TfrmPadrao::Criar<TFormTeste>(0, QList<TAtalhos>{aCancelar}));
    p.MostrarNoMdi(editando);
    editando->Editar();

    // A window with typing in progress stays, and so does its user.
    p.AcaoMenu(QStringLiteral("mnuAlterarUsuario"))->trigger();
    LiberarFechadas();
    EXPECT_EQ(logins, 0);
    ASSERT_NE(p.Usuario(), nullptr);
    EXPECT_EQ(p.Usuario()->Codigo(), 3);
    EXPECT_EQ(p.FormAtivo(), editando);

    editando->Cancelar();  // not answered: still editing
    FMensagens->Respostas << true;
    editando->Cancelar();
    p.BtnLogin->trigger();
    LiberarFechadas();
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(p.Usuario()->Codigo(), 2);
    EXPECT_EQ(p.TextoPainel(2), QStringLiteral("Usuário: Marcos Ribeiro"));
    EXPECT_TRUE(p.AreaMdi()->subWindowList().isEmpty());
}

TEST_P(PrincipalTeste, ClosingAsksAndNoKeepsEverythingOpen)
{
    TfrmPrincipal& p = Entrar(3);
    auto* f = TfrmPadrao::Criar<TFormTeste>(0, QList<TAtalhos>{aCancelar});
    p.MostrarNoMdi(f);
    EXPECT_FALSE(p.close());
    ASSERT_EQ(FMensagens->Caixas.size(), 1);
    EXPECT_EQ(FMensagens->Caixas[0].texto, QStringLiteral("Deseja SAIR do Duvo WMS?"));
    EXPECT_EQ(FMensagens->Caixas[0].titulo, QStringLiteral("Sair"));
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.FormAtivo(), f);
    ASSERT_NE(p.Usuario(), nullptr);

    FMensagens->Respostas << true;
    EXPECT_TRUE(p.close());
    EXPECT_EQ(p.Usuario(), nullptr);
    QFile log(TLoggerSingleton::ObterInstancia().LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Cp1252::Decodificar(log.readAll()).contains(QStringLiteral("Helena Duarte encerrou a aplicação.\r\n\r\n")));
}

INSTANCIAR_NOS_MOTORES(PrincipalTeste);

// The report project: beside the program, else in "Comum" three folders up.
TEST(PrincipalRelatorios, ReportProjectIsLookedUpBesideTheProgramThenInComum)
{
    QTemporaryDir raiz;
    const QString programa = raiz.filePath(QStringLiteral("a/b/c"));
    ASSERT_TRUE(QDir().mkpath(programa));
    ASSERT_TRUE(QDir().mkpath(raiz.filePath(QStringLiteral("Comum"))));
    TPastaPrograma::Definir(programa);
    struct Caso {
        QString arquivo;  // where the project is, empty: nowhere
        bool erro;
    };
    for (const Caso& c : {Caso{QDir(programa).filePath(QStringLiteral("z7uzu.RAV")), false},
                          Caso{raiz.filePath(QStringLiteral("Comum/Z7UZU.rav")), false}, Caso{QString(), true}}) {
        RoteiroMensagens m;
        if (!c.arquivo.isEmpty()) {
            QFile f(c.arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        {
            TfrmPrincipal p;
            EXPECT_EQ(QFileInfo(p.vgArquivoRelatorios).canonicalFilePath(), QFileInfo(c.arquivo).canonicalFilePath());
            EXPECT_NE(p.Impressora(), nullptr);
        }
        const QStringList esperado = c.erro ? QStringList{QStringLiteral(
                                                  "Não foi possível encontrar o arquivo de relatórios Z7UZU.rav")}
                                            : QStringList{};
        EXPECT_EQ(m->Textos(), esperado);
        QFile::remove(c.arquivo);
    }
    TPastaPrograma::Definir(QString());
}
