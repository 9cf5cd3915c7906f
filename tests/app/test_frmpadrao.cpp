/*
 * Tests for the behaviour shared by every TfrmPadrao window, run as parameterised tests over the
 * BancoTeste database fixture. TfrmExemplo is a three-field subclass whose save, delete and clear
 * overrides only count their calls, and its save can be told to fail. Each test drives the base
 * class through Salvar, Excluir, Cancelar, ValidarPermissao, ValidarAcesso, AoSairDoCampo or close
 * and watches focus, edit mode, history and the recorded message boxes. RoteiroMensagens records
 * every box and answers questions from its queued Respostas; with nothing queued, the answer is
 * No. The current user and the authorizer callback live in the TContextoAplicacao singleton, so
 * Contexto resets them when each test ends.
 */
#include "app/uContextoAplicacao.h"
#include "app/uDespacho.h"
#include "app/uFrmPadrao.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uTHistorico.h"
#include "core/uTUsuario.h"
#include "domain/receipt/uTEntradaTipo.h"
#include "tests/support/uBancoTeste.h"
#include "tests/support/uBloqueios.h"
#include "uMensagensRoteiro.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A small module window: two fields, a save step that can be told to fail.
class TfrmExemplo : public TfrmPadrao {
public:
    // The name given to the base class is the prefix of every error the window raises, as in
    // "[TfrmExemplo] Quantidade inválida!".
    TfrmExemplo() : TfrmPadrao(QStringLiteral("TfrmExemplo"))
    {
        auto* l = new QVBoxLayout(this);
        edtA = new QLineEdit(this);
        edtB = new QLineEdit(this);
        edtC = new QLineEdit(this);
        l->addWidget(edtA);
        l->addWidget(edtB);
        l->addWidget(edtC);
        // This function code is what the prepared history reports through CodigoFuncao().
        vgCodigoFuncao = 9;
    }
    // Habilitar and PrepararHistorico are protected in the base class, so these wrappers let the
    // tests enter edit mode and prepare the history directly.
    void Editar() { Habilitar(); }
    void Preparar() { PrepararHistorico(); }
    // When this is not empty, the save raises it after the base save step has run, so Salvos stays
    // unchanged and the base Salvar sees a failure.
    QString FalharCom;
    // Tests read these counters to learn whether the base class reached each override, for example
    // whether a No answer stopped a delete.
    int Salvos = 0, Excluidos = 0, Limpos = 0;
    QLineEdit* edtA;
    QLineEdit* edtB;
    QLineEdit* edtC;

protected:
    void SalvarRegistro() override
    {
        // The base step runs before the failure check, so a refused save has already gone through
        // it when the error is raised.
        TfrmPadrao::SalvarRegistro();
        if (!FalharCom.isEmpty())
            GerarErro(FalharCom);
        ++Salvos;
    }
    void ExcluirRegistro() override { ++Excluidos; }
    void Limpar() override { ++Limpos; }
};

struct Contexto {
    explicit Contexto(TUsuario* u) { TContextoAplicacao::Instancia().Usuario = u; }
    // Both the user and the SolicitarUsuario callback are cleared, because a callback left behind
    // by the permission test would still answer in later tests.
    ~Contexto()
    {
        TContextoAplicacao::Instancia().Usuario = nullptr;
        TContextoAplicacao::Instancia().SolicitarUsuario = nullptr;
    }
};
}  // namespace

class FrmPadraoTeste : public BancoTeste {};

TEST_P(FrmPadraoTeste, SalvarQueFalhaFicaEmEdicaoSemCaixaDeSucesso)
{
    RoteiroMensagens msg;
    auto operador = TUsuario::PegarUsuario(2);
    Contexto ctx(operador.get());
    std::unique_ptr<TfrmExemplo> f(TfrmPadrao::Criar<TfrmExemplo>());
    f->Editar();
    f->FalharCom = QStringLiteral("Quantidade inválida!");
    // Salvar lets the error escape with the window prefix added, shows no success box and leaves
    // the window in edit mode.
    try {
        f->Salvar();
        FAIL();
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("[TfrmExemplo] Quantidade inválida!"));
    }
    EXPECT_TRUE(f->EmEdicao());
    EXPECT_TRUE(msg->Caixas.isEmpty());
    ASSERT_NE(f->Historico(), nullptr) << "o histórico fica preparado para a próxima tentativa";
    EXPECT_EQ(f->Historico()->CodigoUsuario(), 2);
    EXPECT_EQ(f->Historico()->CodigoFuncao(), 9);

    // A second attempt on the same window succeeds: it leaves edit mode and shows exactly one box,
    // titled "Sucesso".
    f->FalharCom.clear();
    f->Salvar();
    EXPECT_FALSE(f->EmEdicao());
    EXPECT_EQ(msg->Textos(), QStringList{QStringLiteral("Registro salvo com sucesso!")});
    EXPECT_EQ(msg->Caixas[0].titulo, QStringLiteral("Sucesso"));
}

TEST_P(FrmPadraoTeste, ExcluirRespondidoNaoNaoMudaNada)
{
    RoteiroMensagens msg;
    std::unique_ptr<TfrmExemplo> f(TfrmPadrao::Criar<TfrmExemplo>());
    // No answer is queued, so the confirmation counts as No and ExcluirRegistro is never reached.
    f->Excluir();
    EXPECT_EQ(f->Excluidos, 0);
    EXPECT_EQ(msg->Textos(), QStringList{QStringLiteral("Deseja EXCLUIR o registro selecionado?")});
    msg->Respostas << true;
    f->Excluir();
    EXPECT_EQ(f->Excluidos, 1);
    EXPECT_EQ(msg->Textos().last(), QStringLiteral("Registro excluído com sucesso!"));
}

TEST_P(FrmPadraoTeste, ValidarPermissaoComAutorizacaoDeOutroUsuario)
{
    auto operador = TUsuario::PegarUsuario(2);     // without function 85
    Contexto ctx(operador.get());
    const QString recusa = QStringLiteral("[TfrmExemplo] Operação cancelada!\rUsuário sem permissão.");
    struct Caso {
        const char* nome;
        bool responde;
        int autorizador;  // 0: dialog cancelled
        int esperado;     // 0: refused
    };
    const Caso casos[] = {
        {"responde Não", false, 0, 0},
        {"diálogo cancelado", true, 0, 0},
        {"autorizador sem a função", true, 5, 0},
        {"autorizador inativo", true, 4, 0},
        {"supervisor", true, 3, 3},
    };
    // The inactive demo user gets function 85 for this case.
    Cnt().Executar(QStringLiteral("INSERT INTO tbUsuarioFuncao (cdUsuario, cdFuncao) VALUES (4, 85)"));
    // Each case queues the answer to the first question, and SolicitarUsuario then stands in for
    // the authorizer dialog: a code of 0 returns nullptr, as a cancel would. Only user 3 passes,
    // and ValidarPermissao returns that user's code (3) instead of the operator's.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        RoteiroMensagens msg;
        msg->Respostas << c.responde;
        TContextoAplicacao::Instancia().SolicitarUsuario = [&]() -> std::shared_ptr<TUsuario> {
            if (!c.autorizador)
                return nullptr;
            // PegarUsuario hands back a unique_ptr; release moves its object into the shared_ptr
            // the callback must return.
            return std::shared_ptr<TUsuario>(TUsuario::PegarUsuario(c.autorizador).release());
        };
        std::unique_ptr<TfrmExemplo> f(TfrmPadrao::Criar<TfrmExemplo>());
        if (c.esperado) {
            EXPECT_EQ(f->ValidarPermissao(85), c.esperado);
        } else {
            try {
                f->ValidarPermissao(85);
                ADD_FAILURE() << "autorizou";
            } catch (const EErro& e) {
                EXPECT_EQ(e.Mensagem(), recusa);
            }
        }
    }
    RoteiroMensagens semCaixa;
    std::unique_ptr<TfrmExemplo> f(TfrmPadrao::Criar<TfrmExemplo>());
    // For function 4 the operator's own rights are enough: the call returns the operator's code,
    // 2, and shows no box at all.
    EXPECT_EQ(f->ValidarPermissao(4), 2) << "quem tem a função responde por si, sem caixa";
    EXPECT_TRUE(semCaixa->Caixas.isEmpty());
}

TEST_P(FrmPadraoTeste, AcessoRecusadoComOPrefixoDaJanela)
{
    auto inativo = TUsuario::PegarUsuario(5);
    Contexto ctx(inativo.get());
    std::unique_ptr<TfrmExemplo> f(TfrmPadrao::Criar<TfrmExemplo>());
    try {
        // For user 5, ValidarAcesso raises the refusal, with its two lines joined by "\r" and the
        // window prefix added.
        f->ValidarAcesso();
        FAIL();
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(),
                  QStringLiteral("[TfrmExemplo] Acesso não permitido!\rVocê não tem permissão de acesso para esta função."));
    }
}

TEST_P(FrmPadraoTeste, EnterAvancaEscFechaSoForaDaEdicao)
{
    RoteiroMensagens msg;
    auto* f = TfrmPadrao::Criar<TfrmExemplo>();
    QPointer<TfrmExemplo> vivo(f);
    // Closing now deletes the window, and the QPointer becomes null once that happens, which is
    // how the test sees whether Esc closed it.
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    QApplication::setActiveWindow(f);
    f->edtA->setFocus();
    QTest::keyClick(f->edtA, Qt::Key_Return);
    EXPECT_TRUE(f->edtB->hasFocus());

    f->Editar();
    QTest::keyClick(f->edtB, Qt::Key_Escape);
    // Events are processed first so that any close the Esc caused has run before visibility is
    // checked.
    QApplication::processEvents();
    ASSERT_TRUE(vivo);
    EXPECT_TRUE(f->isVisible()) << "Esc em edição não fecha";

    f->Cancelar();  // asks; No keeps editing
    EXPECT_TRUE(f->EmEdicao());
    msg->Respostas << true;
    f->Cancelar();
    EXPECT_FALSE(f->EmEdicao());
    EXPECT_EQ(f->Limpos, 1);

    QTest::keyClick(f->edtB, Qt::Key_Escape);
    QApplication::processEvents();
    // Deletion after close is posted as a DeferredDelete event, so it is flushed here before the
    // QPointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(vivo) << "Esc fora da edição fecha a janela";
}

// A scanner types into whatever field has the cursor and ends with Enter (or
// the operator tabs on): a field its leave reaction refuses keeps the cursor
// with its text selected, so the next read replaces it instead of landing in
// the next field.
TEST_P(FrmPadraoTeste, ARefusedFieldKeepsTheCursorForTheNextRead)
{
    // The same scanner scenario runs once ending each read with Enter and once with Tab.
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(tecla == Qt::Key_Return ? "Enter" : "Tab");
        RoteiroMensagens msg;
        std::unique_ptr<TfrmExemplo> f(TfrmPadrao::Criar<TfrmExemplo>());
        QStringList lidos;
        QWidget* focoNaReacao = nullptr;
        // A reaction that throws EErro refuses the field: its message is shown as a box, and the
        // cursor stays in edtA with the text selected.
        TfrmPadrao::AoSairDoCampo(f->edtA, [&] {
            focoNaReacao = QApplication::focusWidget();
            lidos << f->edtA->text();
            if (f->edtA->text() == u"999")
                throw EErro(QStringLiteral("Produto não encontrado!"));
            // A reaction may place the cursor itself.
            if (f->edtA->text() == u"777")
                f->edtC->setFocus();
        });
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        f->edtA->setFocus();
        // Like a scanner, this types into whatever widget has focus at that moment rather than
        // into a fixed field.
        auto ler = [](const QString& codigo, Qt::Key fim) {
            QTest::keyClicks(QApplication::focusWidget(), codigo);
            QTest::keyClick(QApplication::focusWidget(), fim);
        };

        ler(QStringLiteral("999"), tecla);
        EXPECT_EQ(focoNaReacao, f->edtA) << "the reaction runs before the cursor moves";
        EXPECT_EQ(msg->Textos(), QStringList{QStringLiteral("Produto não encontrado!")});
        EXPECT_TRUE(f->edtA->hasFocus());
        EXPECT_EQ(f->edtA->selectedText(), QStringLiteral("999"));

        // "1001" replaces the selected "999" instead of being appended to it; the reaction accepts
        // it, and the cursor moves on to an empty edtB.
        ler(QStringLiteral("1001"), tecla);
        EXPECT_EQ(f->edtA->text(), QStringLiteral("1001"));
        EXPECT_TRUE(f->edtB->hasFocus());
        EXPECT_TRUE(f->edtB->text().isEmpty());

        // Leaving the field by the keyboard runs its reaction once.
        f->edtA->setFocus();
        f->edtA->selectAll();
        lidos.clear();
        // Only one entry is expected even though both the key and the focus change end the edit,
        // so the reaction must not run twice.
        ler(QStringLiteral("777"), tecla);
        EXPECT_EQ(lidos, QStringList{QStringLiteral("777")});
        EXPECT_TRUE(f->edtC->hasFocus()) << "the cursor the reaction placed stays";
    }
}

// A click on another field of the window after a refused read brings the
// cursor back too.
TEST_P(FrmPadraoTeste, ClickingAwayFromARefusedFieldBringsTheCursorBack)
{
    RoteiroMensagens msg;
    std::unique_ptr<TfrmExemplo> f(TfrmPadrao::Criar<TfrmExemplo>());
    TfrmPadrao::AoSairDoCampo(f->edtA, [&] {
        if (f->edtA->text() == u"999")
            throw EErro(QStringLiteral("Lote não encontrado!"));
    });
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->edtA->setFocus();
    QTest::keyClicks(f->edtA, QStringLiteral("999"));
    // The click moves focus by mouse, which counts as the operator's own move, so the reaction
    // runs and refuses "999".
    QTest::mouseClick(f->edtB, Qt::LeftButton);
    // Pending events are processed so the cursor's return to edtA has settled before focus and
    // selection are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(msg->Textos(), QStringList{QStringLiteral("Lote não encontrado!")});
    EXPECT_TRUE(f->edtA->hasFocus());
    EXPECT_EQ(f->edtA->selectedText(), QStringLiteral("999"));
}

// Only the operator's own move out of a field runs its check: the menu bar
// opened by Alt, the program moving the cursor (a window closing, a user
// change) and a popup leave the field unchecked, and a code left selected for
// the next read is selected again once back from the menu bar.
TEST_P(FrmPadraoTeste, OnlyTheOperatorsOwnMoveRunsAFieldsCheck)
{
    RoteiroMensagens msg;
    std::unique_ptr<TfrmExemplo> f(TfrmPadrao::Criar<TfrmExemplo>());
    int checagens = 0;
    TfrmPadrao::AoSairDoCampo(f->edtA, [&] { ++checagens; });
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    // Each focus reason is paired with the number of times the check should run: 0 for menu bar,
    // program and popup moves, 1 for mouse, Tab and shortcut.
    const struct {
        Qt::FocusReason motivo;
        int checagens;
    } casos[] = {
        {Qt::MenuBarFocusReason, 0}, {Qt::OtherFocusReason, 0},    {Qt::PopupFocusReason, 0},
        {Qt::MouseFocusReason, 1},   {Qt::TabFocusReason, 1},      {Qt::ShortcutFocusReason, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.motivo));
        checagens = 0;
        f->edtA->setFocus();
        f->edtA->setText(QStringLiteral("5001"));
        f->edtA->selectAll();
        // Giving edtB focus with this reason is what takes focus away from edtA and may run its
        // check.
        f->edtB->setFocus(c.motivo);
        EXPECT_EQ(checagens, c.checagens);
        if (c.motivo == Qt::MenuBarFocusReason) {
            // Coming back from the menu bar must select "5001" again, so the next scanner read
            // still replaces it.
            f->edtA->setFocus(Qt::MenuBarFocusReason);
            EXPECT_EQ(f->edtA->selectedText(), QStringLiteral("5001"));
        }
    }
}

// A window with data being typed does not close: it says why and keeps what
// it holds; once browsing, it closes and frees its variables.
TEST_P(FrmPadraoTeste, ClosingInEditModeIsRefusedAndFreesNothing)
{
    RoteiroMensagens msg;
    auto operador = TUsuario::PegarUsuario(2);
    Contexto ctx(operador.get());
    // The window is held by a raw pointer because WA_DeleteOnClose makes Qt own its deletion.
    auto* f = TfrmPadrao::Criar<TfrmExemplo>();
    QPointer<TfrmExemplo> vivo(f);
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->setWindowTitle(QStringLiteral("Exemplo"));
    f->show();
    f->Editar();
    f->Preparar();
    // In edit mode close() returns false, shows one warning box that names the window title, and
    // keeps the history.
    EXPECT_FALSE(f->close());
    // Deferred deletes are flushed so that a deletion wrongly queued by the refused close would
    // show up as a null QPointer.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(vivo);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->EmEdicao());
    EXPECT_NE(f->Historico(), nullptr) << "a refused close frees nothing";
    ASSERT_EQ(msg->Caixas.size(), 1);
    EXPECT_EQ(msg->Caixas[0].texto,
              QStringLiteral("A janela \"Exemplo\" está em edição!\rSalve ou cancele a digitação antes de fechá-la."));
    EXPECT_EQ(msg->Caixas[0].icone, TMensagens::TIcone::Aviso);

    msg->Respostas << true;
    // The queued Yes confirms the cancel, so the next close is accepted and frees the history
    // before the window is deleted.
    f->Cancelar();
    EXPECT_TRUE(f->close());
    EXPECT_EQ(f->Historico(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(vivo);
}

TEST_P(FrmPadraoTeste, FalhaDoBancoMostraAMensagemDaOperacaoENaoOTextoDoMotor)
{
    // A database that lost a table the user search reads.
    Cnt().ExecutarScript(EhSQLite() ? QStringLiteral("PRAGMA foreign_keys=OFF; DROP TABLE tbUsuarioStatus;")
                                    : QStringLiteral("DROP TABLE tbUsuarioStatus CASCADE"));
    RoteiroMensagens msg;
    // Protegido runs the action and turns its error into a box, which here must be the generic
    // database failure text.
    Protegido([] { TUsuario::Pesquisar(QString(), QStringLiteral("Marcos")); });
    ASSERT_EQ(msg->Textos().size(), 1);
    EXPECT_EQ(msg->Textos()[0], EErroBanco::MensagemFalha());
    EXPECT_FALSE(msg->Textos()[0].contains(QLatin1String("tbUsuarioStatus"), Qt::CaseInsensitive));
    QFile log(TLoggerSingleton::ObterInstancia().LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The table name is searched case-insensitively, because the engine's text in the log may not
    // keep the name's original case.
    EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains(QLatin1String("tbusuariostatus"), Qt::CaseInsensitive))
        << "the engine's text is in the log";
}

// After the server restarted, every action of the station ends in the box
// that says the connection was lost and the program must be started again:
// also one whose operation explains a failure in its own words (a delete
// refused "because of the links") or fails before reaching the database.
TEST_P(FrmPadraoTeste, DepoisDaConexaoPerdidaCadaAcaoPedeQueOProgramaSejaIniciadoDeNovo)
{
    // SQLite runs on a local file with no server session, so there is no connection to lose.
    if (EhSQLite())
        GTEST_SKIP() << "um arquivo não tem sessão no servidor";
    // The test session is ended from a second connection, so the connection Cnt() holds is dead
    // for every case below.
    EncerrarSessao(*OutraConexao(), PidDaSessao(Cnt()));
    const struct {
        const char* nome;
        std::function<void()> acao;
    } casos[] = {
        {"pesquisa", [] { TUsuario::Pesquisar(QString(), QStringLiteral("Marcos")); }},
        {"exclusão explicada pelos vínculos",
         [] {
             THistorico h;
             TEntradaTipo::Excluir(1, h);
         }},
        {"recusa do formulário", [] { throw EErro(QStringLiteral("Informe o Lote!")); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        RoteiroMensagens msg;
        Protegido(c.acao);
        ASSERT_EQ(msg->Textos().size(), 1);
        // Each action must show exactly one box, and it is always the lost-connection text, never
        // the action's own message.
        EXPECT_EQ(msg->Textos()[0], EConexaoPerdida::MensagemPara(EConexaoPerdida::TMomento::Fora));
    }
}

INSTANCIAR_NOS_MOTORES(FrmPadraoTeste);
