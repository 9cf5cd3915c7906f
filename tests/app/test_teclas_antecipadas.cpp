// Type-ahead: keys typed while the program is busy reach, in order and whole,
// whatever has the keyboard once it is ready, shortcuts included; keys typed
// before a question never answer it; clicks made while busy are not taken.
// Keys are sent through the window, as the keyboard's and the scanner's are.
#include "app/uTeclasAntecipadas.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// Qt's own way of typing a key into a window (its test tool's), here with the
// modifiers exactly as the window system gives them.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace {
// A window with two fields and a button, as a form shows them.
struct Janela {
    QWidget w;
    QLineEdit* a = new QLineEdit(&w);
    QLineEdit* b = new QLineEdit(&w);
    QPushButton* botao = new QPushButton(QStringLiteral("Inserir"), &w);
    Janela()
    {
        auto* l = new QVBoxLayout(&w);
        l->addWidget(a);
        l->addWidget(b);
        l->addWidget(botao);
        w.resize(300, 160);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        a->setFocus();
    }
    QWindow* janela() const { return w.windowHandle(); }
};

// Typed key by key into the window that has the keyboard.
void Digitar(QWindow* janela, const char* texto)
{
    for (const char* c = texto; *c; ++c)
        if (*c == '\r')
            QTest::keyClick(janela, Qt::Key_Return);
        else
            QTest::keyClick(janela, *c);
}

class TeclasAntecipadasTeste : public ::testing::Test {
protected:
    void SetUp() override { TTeclasAntecipadas::Instalar(); }
    void TearDown() override
    {
        // The filter leaves with the test: the other form tests type without it.
        delete TTeclasAntecipadas::Instancia();
    }
    static int Pendentes() { return TTeclasAntecipadas::Instancia()->Pendentes(); }
};
}  // namespace

TEST_F(TeclasAntecipadasTeste, TeclasDoPeriodoOcupadoVaoEmOrdemParaOFocoQueVier)
{
    Janela j;
    QStringList lidos;
    QObject::connect(j.b, &QLineEdit::returnPressed, [&] { lidos << j.b->text(); });
    {
        const TTeclasAntecipadas::TOcupado ocupado;
        Digitar(j.janela(), "5001\r7891\r");
        QTest::qWait(50);
        EXPECT_EQ(j.a->text(), QString());
        EXPECT_EQ(Pendentes(), 20);
        // The window the keys are for takes the keyboard meanwhile.
        j.b->setFocus();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pendentes() == 0; }));
    EXPECT_EQ(lidos.join(u'|').toStdString(), "5001|50017891");
    EXPECT_EQ(j.a->text(), QString());
    EXPECT_EQ(Pendentes(), 0);
    // Ready: the next keys go straight on.
    Digitar(j.janela(), "2");
    EXPECT_EQ(j.b->text(), QStringLiteral("500178912"));
}

TEST_F(TeclasAntecipadasTeste, AtalhoDigitadoOcupadoRodaUmaVezQuandoPronto)
{
    Janela j;
    int acionado = 0;
    QString campoNoAtalho = QStringLiteral("-");
    auto* acao = new QAction(&j.w);
    acao->setShortcut(QKeySequence(Qt::ALT | Qt::Key_C));
    j.w.addAction(acao);
    QObject::connect(acao, &QAction::triggered, [&] {
        ++acionado;
        campoNoAtalho = j.a->text();
    });
    {
        const TTeclasAntecipadas::TOcupado ocupado;
        Digitar(j.janela(), "1");
        QTest::keyClick(j.janela(), Qt::Key_C, Qt::AltModifier);
        Digitar(j.janela(), "2");
        QTest::qWait(50);
        EXPECT_EQ(acionado, 0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return j.a->text() == QStringLiteral("12"); })) << j.a->text().toStdString();
    EXPECT_EQ(acionado, 1);
    EXPECT_EQ(campoNoAtalho, QStringLiteral("1"));
}

// Alt and Shift themselves, as the keyboard sends them around a shortcut or
// a capital (with the modifiers as they were before each key): each handed
// on once, as typed, and then no more.
TEST_F(TeclasAntecipadasTeste, ModificadorasDigitadasOcupadoSeguemUmaVezCadaUma)
{
    Janela j;
    int acionado = 0;
    auto* acao = new QAction(&j.w);
    acao->setShortcut(QKeySequence(Qt::ALT | Qt::Key_C));
    j.w.addAction(acao);
    QObject::connect(acao, &QAction::triggered, [&] { ++acionado; });
    // The modifier keys that reach the field, pressed (+) and released (-).
    struct TModificadoras : QObject {
        QStringList chegadas;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
                return false;
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Alt || k == Qt::Key_Shift)
                chegadas << QString(e->type() == QEvent::KeyPress ? u'+' : u'-') +
                                (k == Qt::Key_Alt ? QStringLiteral("Alt") : QStringLiteral("Shift"));
            return false;
        }
    } modificadoras;
    j.a->installEventFilter(&modificadoras);
    auto tecla = [&j](QEvent::Type tipo, int k, Qt::KeyboardModifiers antes, const QString& texto = QString()) {
        qt_handleKeyEvent(j.janela(), tipo, k, antes, texto, false, 1);
    };
    {
        const TTeclasAntecipadas::TOcupado ocupado;
        tecla(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
        tecla(QEvent::KeyPress, Qt::Key_C, Qt::AltModifier, QStringLiteral("c"));
        tecla(QEvent::KeyRelease, Qt::Key_C, Qt::AltModifier, QStringLiteral("c"));
        tecla(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
        tecla(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        tecla(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
        tecla(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
        tecla(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
        QTest::qWait(50);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pendentes() == 0; }));
    QTest::qWait(200);
    EXPECT_EQ(Pendentes(), 0);
    EXPECT_EQ(acionado, 1);
    EXPECT_EQ(j.a->text(), QStringLiteral("A"));
    EXPECT_EQ(modificadoras.chegadas.join(u' ').toStdString(), "+Alt -Alt +Shift -Shift");
}

TEST_F(TeclasAntecipadasTeste, PerguntaAbertaDepoisNaoEhRespondidaPelasTeclasGuardadas)
{
    Janela j;
    j.b->setFocus();
    QStringList lidos;
    QObject::connect(j.b, &QLineEdit::returnPressed, [&] { lidos << j.b->text(); });
    std::optional<TTeclasAntecipadas::TOcupado> ocupado(std::in_place);
    Digitar(j.janela(), "5002\r");
    ocupado.reset();
    // The operation ends with a message: the read typed before it waits.
    QMessageBox caixa(QMessageBox::Information, QStringLiteral("Sucesso"), QStringLiteral("Registro salvo com sucesso!"),
                      QMessageBox::Ok, &j.w);
    bool esperouNaCaixa = false;
    QTimer::singleShot(0, [&] {
        QTest::qWait(100);
        esperouNaCaixa = caixa.isVisible() && Pendentes() == 10 && j.b->text().isEmpty();
        // The operator answers it with a key typed now.
        QTest::keyClick(caixa.windowHandle(), Qt::Key_Return);
    });
    EXPECT_EQ(caixa.exec(), QMessageBox::Ok);
    EXPECT_TRUE(esperouNaCaixa);
    // The window manager gives the keyboard back to the window.
    j.w.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lidos.isEmpty(); }));
    EXPECT_EQ(lidos.join(u'|').toStdString(), "5002");
}

TEST_F(TeclasAntecipadasTeste, DialogoAbertoPorUmaTeclaGuardadaRecebeAsSeguintes)
{
    Janela j;
    QString noDialogo;
    QObject::connect(j.a, &QLineEdit::returnPressed, [&] {
        QDialog d(&j.w);
        auto* campo = new QLineEdit(&d);
        QObject::connect(campo, &QLineEdit::returnPressed, &d, &QDialog::accept);
        d.exec();
        noDialogo = campo->text();
        j.w.activateWindow();  // as the window manager does
    });
    {
        const TTeclasAntecipadas::TOcupado ocupado;
        Digitar(j.janela(), "1\r23\r4");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return j.a->text() == QStringLiteral("14"); })) << j.a->text().toStdString();
    EXPECT_EQ(noDialogo, QStringLiteral("23"));
}

TEST_F(TeclasAntecipadasTeste, OcupadoNaoAceitaCliquesMasAJanelaDaOperacaoSim)
{
    Janela j;
    int cliques = 0;
    QObject::connect(j.botao, &QPushButton::clicked, [&] { ++cliques; });
    const QPoint centro = j.botao->mapTo(&j.w, j.botao->rect().center());
    {
        const TTeclasAntecipadas::TOcupado ocupado;
        QTest::mouseClick(j.janela(), Qt::LeftButton, {}, centro);
        QTest::qWait(20);
    }
    EXPECT_EQ(cliques, 0);
    QTest::mouseClick(j.janela(), Qt::LeftButton, {}, centro);
    EXPECT_EQ(cliques, 1);

    // The wait window's own button and keys work while it is up.
    const TTeclasAntecipadas::TOcupado ocupado(&j.w);
    QTest::mouseClick(j.janela(), Qt::LeftButton, {}, centro);
    EXPECT_EQ(cliques, 2);
    j.a->setFocus();
    Digitar(j.janela(), "9");
    EXPECT_EQ(j.a->text(), QStringLiteral("9"));
}

// A box answered only deliberately: a read typed into it (characters, then
// the Enter that ends them) is kept and handed on once it is closed; the
// operator's own Enter, with nothing typed before it, answers it.
TEST_F(TeclasAntecipadasTeste, LeituraSobreUmaCaixaNaoARespondeESegueDepoisDela)
{
    Janela j;
    QStringList lidos;
    QObject::connect(j.a, &QLineEdit::returnPressed, [&] {
        lidos << j.a->text();
        j.a->clear();
    });
    QMessageBox caixa(QMessageBox::Critical, QStringLiteral("Erro"), QStringLiteral("Produto não encontrado!"),
                      QMessageBox::Ok, &j.w);
    TTeclasAntecipadas::RespostaDeliberada(&caixa);
    bool abertaAposLeituras = false;
    int guardadas = 0;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&caixa));
        Digitar(caixa.windowHandle(), "5002\r7891\t");
        QTest::qWait(50);
        abertaAposLeituras = caixa.isVisible();
        guardadas = Pendentes();
        QTest::keyClick(caixa.windowHandle(), Qt::Key_Return);
    });
    EXPECT_EQ(caixa.exec(), QMessageBox::Ok);
    EXPECT_TRUE(abertaAposLeituras);
    EXPECT_EQ(guardadas, 20);
    j.w.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pendentes() == 0; }));
    EXPECT_EQ(lidos.join(u'|').toStdString(), "5002");
    EXPECT_EQ(j.a->text().toStdString(), "7891");
    EXPECT_TRUE(j.b->hasFocus()) << "the Tab that ended the second read moves on";
}
