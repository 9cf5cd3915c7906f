#include "app/uAtalhosSemAcao.h"
#include "app/uFrmEntradaCadastrarDevolucao.h"
#include "app/uFrmEntradaCadastrarLotes.h"
#include "app/uFrmEntradaCadastrarSegregado.h"
#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"
#include "app/uFrmPadrao.h"
#include "app/uFrmPrincipal.h"
#include "core/uErro.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"
#include "reports/uFrmRelBase.h"
#include "uDialogosEntrada.h"
#include "uJanelasDoPrograma.h"
#include "uMensagensRoteiro.h"
#include "uOperadorTeste.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

using namespace dialogos_entrada;

namespace {
// The scanner: a code and Enter, into whatever has the keyboard.
void Ler(const QString& codigo)
{
    QTest::keyClicks(QApplication::focusWidget(), codigo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

void Enter(int vezes)
{
    for (int i = 0; i < vezes; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}
}  // namespace

// The check-in's dialogs on the scanner road: the operator types into the
// fields, Enter moves on to the confirming button and Enter presses it. A
// refusal there hands the keyboard to the field to change, its text
// selected: the next read replaces the text, its Enter only moves on (never
// presses the button again), and the units are recorded once the operator
// presses the button.
class CampoACorrigirTeste : public OperadorTeste {
protected:
    CampoACorrigirTeste() : OperadorTeste(2, QTime(10, 0)) {}
    void TearDown() override
    {
        F.reset();
        OperadorTeste::TearDown();
    }
    QVariant Escalar(const QString& sql) { return Cnt().Escalar(sql, {}, QVariant()); }

    RoteiroMensagens FMsg;
    std::unique_ptr<TEntrada> FEntrada;
    std::unique_ptr<TProduto> FProduto;
    std::unique_ptr<TfrmPadrao> F;
};

TEST_P(CampoACorrigirTeste, ARefusalAtTheConfirmingButtonHandsTheKeyboardToTheFieldToChange)
{
    struct Caso {
        const char* janela;
        int entrada;
        qint64 produto;
        std::function<TfrmPadrao*(TEntrada*, TProduto*)> criar;
        // Types what is refused, up to the button, and presses it.
        std::function<void(TfrmPadrao*)> recusar;
        const char* campo;
        const char* recusado;
        const char* seguinte;
        // From the field after the read on, up to the button, pressed.
        std::function<void()> concluir;
        const char* contagem;
        int esperado;
    };
    auto quantidade = [](TfrmPadrao* f) {
        Digitar(Filho<QLineEdit>(f, "edtQtdLote"), QStringLiteral("30"));  // 12 may be set aside
        Enter(2);
        ASSERT_EQ(QApplication::focusWidget(), Filho<QPushButton>(f, "btnInserir"));
        Enter(1);
    };
    const Caso casos[] = {
        {"segregado", 5002, 1009,
         [](TEntrada* e, TProduto* p) { return TfrmPadrao::Criar<TfrmEntradaCadastrarSegregado>(e, p); }, quantidade,
         "edtQtdLote", "30", "3", [] { Enter(2); },
         "SELECT SUM(qtSegregada) FROM tbEntradaConferenciaSegregado WHERE cdEntrada = 5002", 3},
        {"devolução", 5002, 1009,
         [](TEntrada* e, TProduto* p) { return TfrmPadrao::Criar<TfrmEntradaCadastrarDevolucao>(e, p); }, quantidade,
         "edtQtdLote", "30", "3", [] { Enter(2); },
         "SELECT SUM(qtDevolvida) FROM tbEntradaConferenciaDevolucao WHERE cdEntrada = 5002", 3},
        {"lotes", 5001, 1001,
         [](TEntrada* e, TProduto* p) { return TfrmPadrao::Criar<TfrmEntradaCadastrarLotes>(e, p); },
         [](TfrmPadrao* f) {
             Filho<QPushButton>(f, "btnNovo")->click();
             // Expiring before it was made.
             Ler(QStringLiteral("SN2612D"));
             Ler(QStringLiteral("011126"));
             Ler(QStringLiteral("011026"));
             ASSERT_EQ(QApplication::focusWidget(), Filho<QPushButton>(f, "btnSalvar"));
             Enter(1);
         },
         // The date to read again is the manufacture; the expiry stays.
         "edtDataFabricacao", "01/11/26", "01/09/26", [] { Enter(2); },
         "SELECT COUNT(*) FROM tbEntradaConferenciaLote c JOIN tbLote l ON l.cdLote = c.cdLote "
         "WHERE c.cdEntrada = 5001 AND l.nmLote = 'SN2612D'",
         1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.janela);
        F.reset();
        FEntrada = TEntrada::PegarEntrada(QString::number(c.entrada));
        FProduto = TProduto::PegarProduto(QString::number(c.produto));
        F.reset(c.criar(FEntrada.get(), FProduto.get()));
        Exibir(F.get());
        FMsg->Caixas.clear();
        c.recusar(F.get());
        ASSERT_EQ(FMsg->Textos().size(), 1) << FMsg->Textos().join(u'|').toStdString();
        auto* campo = Filho<QLineEdit>(F.get(), c.campo);
        EXPECT_EQ(QApplication::focusWidget(), campo) << FMsg->Textos().join(u'|').toStdString() << " "
                                                      << QApplication::focusWidget()->objectName().toStdString();
        EXPECT_EQ(campo->selectedText(), QString::fromUtf8(c.recusado));

        Ler(QString::fromUtf8(c.seguinte));
        EXPECT_EQ(campo->text(), QString::fromUtf8(c.seguinte));
        EXPECT_EQ(FMsg->Textos().size(), 1) << "the read's Enter pressed the button again";
        EXPECT_EQ(Escalar(QString::fromUtf8(c.contagem)).toInt(), 0);

        c.concluir();
        EXPECT_EQ(FMsg->Textos().size(), 2) << FMsg->Textos().join(u'|').toStdString();
        EXPECT_EQ(FMsg->Textos().value(1), QStringLiteral("Registro salvo com sucesso!"));
        EXPECT_EQ(Escalar(QString::fromUtf8(c.contagem)).toInt(), c.esperado);
    }
}

INSTANCIAR_NOS_MOTORES(CampoACorrigirTeste);

namespace {
// A window with a code field checked when it is left, a second field and a
// list.
class TfrmCodigo : public TfrmPadrao {
public:
    TfrmCodigo() : TfrmPadrao(QStringLiteral("TfrmCodigo"))
    {
        auto* l = new QVBoxLayout(this);
        edtCodigo = new QLineEdit(this);
        edtOutro = new QLineEdit(this);
        cbbLista = new QComboBox(this);
        cbbLista->addItems({QStringLiteral("Avaria"), QStringLiteral("Produto Vencido")});
        l->addWidget(edtCodigo);
        l->addWidget(edtOutro);
        l->addWidget(cbbLista);
        AoSairDoCampo(edtCodigo, [this] {
            ++Checagens;
            if (edtCodigo->text() != u"5001")
                throw EErro(QStringLiteral("Código da Entrada inválido!"));
        });
    }
    int Checagens = 0;
    QLineEdit* edtCodigo;
    QLineEdit* edtOutro;
    QComboBox* cbbLista;
};
}  // namespace

// Alt or Ctrl with a key that no shortcut of the window uses types nothing:
// the next read is not appended to a stray letter, and a list does not jump
// to an item. The editing commands still act.
TEST(AtalhosSemAcao, AShortcutKeyNeverBecomesText)
{
    InstalarAtalhosSemAcao();
    RoteiroMensagens msg;
    std::unique_ptr<TfrmCodigo> f(TfrmPadrao::Criar<TfrmCodigo>());
    Exibir(f.get());
    f->edtOutro->setFocus();
    for (const auto& [tecla, modificador] : {std::pair{Qt::Key_P, Qt::AltModifier}, std::pair{Qt::Key_1, Qt::AltModifier},
                                            std::pair{Qt::Key_1, Qt::ControlModifier}}) {
        QTest::keyClick(f->edtOutro, tecla, modificador);
        EXPECT_TRUE(f->edtOutro->text().isEmpty()) << f->edtOutro->text().toStdString();
    }
    Ler(QStringLiteral("7891000000011"));
    EXPECT_EQ(f->edtOutro->text(), QStringLiteral("7891000000011"));
    // Ctrl+A still selects; the list keeps its item.
    QTest::keyClick(f->edtOutro, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f->edtOutro->selectedText(), QStringLiteral("7891000000011"));
    f->cbbLista->setFocus();
    QTest::keyClick(f->cbbLista, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(f->cbbLista->currentText(), QStringLiteral("Avaria"));
    QTest::keyClick(f->cbbLista, Qt::Key_P);
    EXPECT_EQ(f->cbbLista->currentText(), QStringLiteral("Produto Vencido")) << "a plain letter still picks";
    EXPECT_TRUE(msg->Textos().isEmpty());
}

// Leaving a window never checks what the operator did not confirm: Esc
// closing a child window with a code half typed, or a click in another
// window. Within the window the check runs as before.
TEST(SaidaDaJanela, LeavingAWindowDoesNotCheckItsUnconfirmedCode)
{
    RoteiroMensagens msg;
    QMainWindow principal;
    auto* area = new QMdiArea(&principal);
    principal.setCentralWidget(area);
    principal.resize(900, 700);
    auto* outra = TfrmPadrao::Criar<TfrmCodigo>();
    auto* f = TfrmPadrao::Criar<TfrmCodigo>();
    QPointer<TfrmCodigo> vivo(f);
    f->setAttribute(Qt::WA_DeleteOnClose);
    area->addSubWindow(outra)->show();
    area->addSubWindow(f)->show();
    Exibir(&principal);
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f->parentWidget()));

    // Within the window: checked.
    f->edtCodigo->setFocus();
    QTest::keyClicks(f->edtCodigo, QStringLiteral("99"));
    QTest::mouseClick(f->edtOutro, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->Checagens, 1);
    EXPECT_EQ(msg->Textos(), QStringList{QStringLiteral("Código da Entrada inválido!")});
    EXPECT_TRUE(f->edtCodigo->hasFocus());

    // A click in another window: not checked.
    msg->Caixas.clear();
    QTest::keyClicks(f->edtCodigo, QStringLiteral("123"));
    QTest::mouseClick(outra->edtOutro, Qt::LeftButton);
    EXPECT_TRUE(outra->edtOutro->hasFocus());
    EXPECT_EQ(f->Checagens, 1);

    // Esc on the way out: the window closes without a word.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f->parentWidget()));
    f->edtCodigo->setFocus();
    QTest::keyClicks(f->edtCodigo, QStringLiteral("4"));
    QTest::keyClick(f->edtCodigo, Qt::Key_Escape);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(vivo) << "Esc closes a window that is not being edited";
    EXPECT_TRUE(msg->Textos().isEmpty()) << msg->Textos().join(u'|').toStdString();
    EXPECT_EQ(outra->Checagens, 0);
}

namespace {
// A window's actions the operator confirms: its buttons, pressed by their
// Alt letter when they have one (the shortcut leaves the keyboard where it
// was) or by a click (the button takes the keyboard), and the toolbar steps
// a module window allows, by their keys.
struct TAcao {
    QString nome;
    std::function<void()> acionar;
    // The scanner's Enter ending a read in the field: a refusal is about
    // that field.
    bool doCampo = false;
};

QChar LetraDoAtalho(const QString& texto)
{
    const qsizetype i = texto.indexOf(u'&');
    return i >= 0 && i + 1 < texto.size() && texto.at(i + 1) != u'&' ? texto.at(i + 1).toUpper() : QChar();
}

// Buttons that leave the window or drop what was typed: no refusal to see.
bool BotaoDeSaida(const QAbstractButton* b)
{
    const QString t = QString(b->text()).remove(u'&');
    return t == u"Fechar" || t == u"Cancelar" || t == u"Sair";
}

QList<TAcao> AcoesDaJanela(QWidget* janela)
{
    QList<TAcao> acoes{{QStringLiteral("Enter"),
                        [] {
                            if (QWidget* campo = QApplication::focusWidget())
                                QTest::keyClick(campo, Qt::Key_Return);
                        },
                        true}};
    for (QPushButton* b : janela->findChildren<QPushButton*>()) {
        if (!b->isVisible() || BotaoDeSaida(b) || b->menu())
            continue;
        const QPointer<QPushButton> botao(b);
        const QChar letra = LetraDoAtalho(b->text());
        if (!letra.isNull()) {
            acoes << TAcao{QStringLiteral("Alt+") + letra, [botao, letra] {
                               if (!botao || !botao->isEnabled() || !botao->isVisible())
                                   return;
                               QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : botao.data();
                               QTest::keyClick(alvo, Qt::Key(letra.unicode()), Qt::AltModifier);
                               // The shortcut presses the button a moment later.
                               for (int i = 0; i < 50 && botao && botao->isDown(); ++i)
                                   QTest::qWait(10);
                           }};
        } else {
            acoes << TAcao{b->objectName(), [botao] {
                               if (botao && botao->isEnabled() && botao->isVisible())
                                   QTest::mouseClick(botao, Qt::LeftButton);
                           }};
        }
    }
    if (auto* f = qobject_cast<TfrmPadrao*>(janela)) {
        const QPointer<TfrmPadrao> form(f);
        struct TPasso {
            const char* tecla;
            TAtalhos atalho;
            std::function<void(TfrmPadrao&)> passo;
        };
        const TPasso passos[] = {
            {"Ctrl+S", aSalvar, [](TfrmPadrao& p) { p.Salvar(); }},
            {"F5", aPesquisar, [](TfrmPadrao& p) { p.Pesquisar(); }},
            {"Ctrl+P", aImprimir, [](TfrmPadrao& p) { p.Imprimir(); }},
            {"F12", aExportar, [](TfrmPadrao& p) { p.Exportar(); }},
        };
        for (const TPasso& p : passos)
            acoes << TAcao{QString::fromLatin1(p.tecla), [form, atalho = p.atalho, passo = p.passo] {
                               if (form && form->Permite(atalho))
                                   Protegido([&] { passo(*form); });
                           }};
    }
    return acoes;
}

// What a field's refused reads are about: "Data de Fabricação" of "Data de
// Fabricação inválida!".
QString Assunto(const QWidget* campo)
{
    static const QRegularExpression invalido(QStringLiteral(" inválid[ao]!$"));
    QString m = MensagemLeitura(campo);
    return m.contains(invalido) ? m.remove(invalido) : QString();
}
}  // namespace

// Every refusal of every window, generated: each window the operator opens
// (and the dialogs they open), in the state it opens in and after "Novo";
// every field filled with a good read of its kind, then each field in turn
// with a read its kind refuses; each action the operator confirms pressed.
// Whenever the standard error box comes, the keyboard must be in a field of
// the window, never on the button: the field whose read caused the refusal
// (refused with a message the good reads did not get), or the field the
// message names, with its whole text selected for the next read.
class RecusaEmCadaJanelaTeste : public OperadorTeste {
protected:
    void SetUp() override
    {
        OperadorTeste::SetUp();
        TFrmRelBase::DefinirVisualizacao([](TFrmRelBase&) {});
    }
    void TearDown() override
    {
        TFrmRelBase::DefinirVisualizacao(nullptr);
        FPrincipal.reset();
        janelas_programa::LiberarFechadas();
        OperadorTeste::TearDown();
    }

    QList<QLineEdit*> Campos(QWidget* janela) const
    {
        QList<QLineEdit*> campos;
        for (QLineEdit* e : janela->findChildren<QLineEdit*>()) {
            const auto leitura = LeituraDoCampo(e);
            if (CampoDeEntrada(e) && leitura && !janelas_programa::Tabela(*leitura).isEmpty() && e->isVisible() &&
                e->isEnabled() && !e->isReadOnly())
                campos << e;
        }
        return campos;
    }

    static QString Leitura(const QLineEdit* campo, bool aceita)
    {
        for (const auto& l : janelas_programa::Tabela(*LeituraDoCampo(campo)))
            if (l.aceita == aceita)
                return l.digitado;
        return QString();
    }

    static void Preencher(QLineEdit* campo, const QString& texto)
    {
        if (!campo->isEnabled() || !campo->isVisible() || campo->isReadOnly())
            return;
        campo->clear();
        janelas_programa::DigitarTeclas(campo, texto);
    }

    // The action pressed with the fields as they are, the cursor in `campo`;
    // the error boxes it brought.
    QStringList Acionar(QLineEdit* campo, const TAcao& acao)
    {
        if (campo && campo->isEnabled()) {
            // The keys go to the window under test, as the operator's would.
            if (QApplication::activeWindow() != campo->window()) {
                campo->window()->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(campo->window(), 1000));
            }
            campo->setFocus(Qt::OtherFocusReason);
        }
        const qsizetype antes = FMsg->Caixas.size();
        acao.acionar();
        QCoreApplication::processEvents();
        QStringList erros;
        for (qsizetype i = antes; i < FMsg->Caixas.size(); ++i)
            if (FMsg->Caixas[i].icone == TMensagens::TIcone::Erro && !FMsg->Caixas[i].pergunta)
                erros << FMsg->Caixas[i].texto;
        return erros;
    }

    // The fields a refusal of the window names: those refused with that
    // very message, else those whose subject it names ("A Data de Fabricação
    // deve ser menor..."), the longer subject first.
    static QList<QWidget*> Nomeados(QWidget* janela, QString erro)
    {
        static const QRegularExpression classe(QStringLiteral("^(\\[[^\\]]*\\] )+"));
        erro.remove(classe);
        QList<QWidget*> nomeados;
        const QList<QLineEdit*> campos = janela->findChildren<QLineEdit*>();
        for (QLineEdit* c : campos)
            if (c->isVisible() && c->isEnabled() && LeituraDoCampo(c) != TLeitura::Exibicao && MensagemLeitura(c) == erro)
                nomeados << c;
        if (!nomeados.isEmpty())
            return nomeados;
        QStringList assuntos;
        for (QLineEdit* c : campos)
            if (Assunto(c).size() >= 4 && !assuntos.contains(Assunto(c)))
                assuntos << Assunto(c);
        std::sort(assuntos.begin(), assuntos.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& assunto : assuntos) {
            if (!erro.contains(assunto, Qt::CaseInsensitive))
                continue;
            erro.replace(assunto, QString(assunto.size(), u'_'), Qt::CaseInsensitive);
            for (QLineEdit* c : campos)
                if (Assunto(c) == assunto && c->isVisible() && c->isEnabled())
                    nomeados << c;
        }
        return nomeados;
    }

    void ConferirFoco(QWidget* janela, const QString& acao, const QString& erro, QLineEdit* causa)
    {
        ++FRecusas;
        QWidget* foco = QApplication::focusWidget();
        if (!foco || !janela->isAncestorOf(foco))
            foco = janela->focusWidget();
        const QString onde = janelas_programa::Nome(janela, causa ? static_cast<QWidget*>(causa) : janela) +
                             QStringLiteral(" ") + acao + QStringLiteral(": \"") + erro + QStringLiteral("\" -> ") +
                             (foco ? janelas_programa::Nome(janela, foco) : QStringLiteral("(nada)"));
        // A field, or a list to choose from; never a button, never nothing.
        if (!foco || !(CampoDeEntrada(foco) || qobject_cast<QComboBox*>(foco))) {
            FFalhas << QStringLiteral("fora de um campo: ") + onde;
            return;
        }
        // The field whose read caused it, or those its message names.
        const QList<QWidget*> aCorrigir = causa ? QList<QWidget*>{causa} : Nomeados(janela, erro);
        if (!aCorrigir.isEmpty() && !aCorrigir.contains(foco)) {
            FFalhas << QStringLiteral("campo errado: ") + onde;
            return;
        }
        auto* linha = qobject_cast<QLineEdit*>(foco);
        if (!aCorrigir.isEmpty() && linha && linha->selectedText() != linha->text())
            FFalhas << QStringLiteral("texto não selecionado (\"") + linha->selectedText() + QStringLiteral("\"): ") +
                           onde;
    }

    void Provar(QWidget* janela)
    {
        const QPointer<QWidget> viva(janela);
        for (int estado = 0; estado < 2 && viva && janela->isVisible(); ++estado) {
            if (estado == 1 && !Novo(janela))
                break;
            for (const TAcao& acao : AcoesDaJanela(janela)) {
                if (acao.doCampo) {
                    // Each field's good read and refused read, ended by Enter.
                    for (QLineEdit* campo : Campos(janela))
                        for (const bool aceita : {true, false}) {
                            for (QLineEdit* c : Campos(janela))
                                Preencher(c, Leitura(c, c != campo || aceita));
                            const QStringList erros = Acionar(campo, acao);
                            if (!viva || !janela->isVisible())
                                return;
                            for (const QString& erro : erros)
                                ConferirFoco(janela, acao.nome, erro, campo);
                        }
                    continue;
                }
                // Good reads everywhere: what the action refuses then is not
                // one field's read.
                QList<QLineEdit*> campos = Campos(janela);
                for (QLineEdit* c : campos)
                    Preencher(c, Leitura(c, true));
                const QStringList comBoasLeituras = Acionar(campos.value(0), acao);
                if (!viva || !janela->isVisible())
                    return;
                for (const QString& erro : comBoasLeituras)
                    ConferirFoco(janela, acao.nome, erro, nullptr);
                for (QLineEdit* campo : Campos(janela)) {
                    for (QLineEdit* c : Campos(janela))
                        Preencher(c, c == campo ? Leitura(c, false) : Leitura(c, true));
                    const QStringList erros = Acionar(campo, acao);
                    if (!viva || !janela->isVisible())
                        return;
                    for (const QString& erro : erros)
                        ConferirFoco(janela, acao.nome, erro,
                                     comBoasLeituras.contains(erro) && erro != MensagemLeitura(campo) ? nullptr
                                                                                                      : campo);
                }
            }
        }
    }

    // Starts an entry, where the window has one to start.
    bool Novo(QWidget* janela)
    {
        if (auto* f = qobject_cast<TfrmPadrao*>(janela); f && f->Permite(aNovo)) {
            Protegido([f] { f->Novo(); });
            return true;
        }
        if (auto* b = janela->findChild<QPushButton*>(QStringLiteral("btnNovo")); b && b->isEnabled()) {
            b->click();
            return true;
        }
        return false;
    }

    std::unique_ptr<TfrmPrincipal> FPrincipal;
    RoteiroMensagens FMsg;
    QStringList FFalhas;
    int FRecusas = 0;
};

TEST_P(RecusaEmCadaJanelaTeste, EveryRefusalLeavesTheKeyboardInTheFieldToChange)
{
    FPrincipal = janelas_programa::PrincipalLogado();
    // A dialog an action opens (a search, a preview, an e-mail) is closed at once.
    QPointer<QWidget> provada;
    QTimer fechar;
    QObject::connect(&fechar, &QTimer::timeout, [&provada] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != provada)
            modal->close();
    });
    fechar.start(20);
    janelas_programa::PercorrerJanelas(
        *FPrincipal,
        [&](QWidget* janela) {
            provada = janela;
            Provar(janela);
            // A window of its own (a report's) goes once tried.
            if (janela->isWindow() && !janela->isModal() && janela != FPrincipal.get())
                janela->close();
        },
        true);
    // A state only a read reaches: the check-in with a receipt open, where the
    // scanner reads products, lots and boxes.
    {
        QWidget* conferencia = FPrincipal->JanelaDoMenu(QStringLiteral("mnuEntradaCadastrar"));
        ASSERT_NE(conferencia, nullptr);
        auto* codigo = conferencia->findChild<QLineEdit*>(QStringLiteral("edtCodigo"));
        ASSERT_NE(codigo, nullptr);
        FPrincipal->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FPrincipal.get()));
        if (auto* sub = qobject_cast<QMdiSubWindow*>(conferencia->parentWidget()))
            sub->mdiArea()->setActiveSubWindow(sub);
        codigo->setFocus();
        codigo->clear();
        janelas_programa::DigitarTeclas(codigo, QStringLiteral("5001"));
        const qsizetype caixas = FMsg->Caixas.size();
        QTest::keyClick(codigo, Qt::Key_Return);
        auto* produto = conferencia->findChild<QLineEdit*>(QStringLiteral("edtCodigoProduto"));
        ASSERT_TRUE(produto && produto->isEnabled())
            << "a entrada 5001 não abriu: " << FMsg->Textos().mid(caixas).join(u'|').toStdString();
        provada = conferencia;
        Provar(conferencia);
    }
    EXPECT_GE(FRecusas, 20);
    EXPECT_TRUE(FFalhas.isEmpty()) << FFalhas.size() << " de " << FRecusas << " recusas:\n"
                                   << FFalhas.join(u'\n').toStdString();
}

INSTANCIAR_NOS_MOTORES(RecusaEmCadaJanelaTeste);
