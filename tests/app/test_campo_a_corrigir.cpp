#include "app/uAtalhosSemAcao.h"
#include "app/uFrmEntradaCadastrarDevolucao.h"
#include "app/uFrmEntradaCadastrarLotes.h"
#include "app/uFrmEntradaCadastrarSegregado.h"
#include "app/uFrmPadrao.h"
#include "core/uErro.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"
#include "uDialogosEntrada.h"
#include "uMensagensRoteiro.h"
#include "uOperadorTeste.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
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
         "edtLote", "SN2612D", "SN2612D",
         [] {
             Ler(QStringLiteral("011126"));
             Ler(QStringLiteral("011128"));
             Enter(1);
         },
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
