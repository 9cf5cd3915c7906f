// Every field of every window reads by one rule of its kind (uCamposEdicao):
// the walk opens each window as the operator does (every entry of the menu,
// and the dialogs the windows open) and fails for a field bound to no rule;
// then each field takes its kind's table of reads, typed key by key into the
// real widget: a read that meets the rule is taken as typed, one that does
// not is refused with the field's message and its text left selected.
#include "app/uCamposEdicao.h"
#include "app/uFrmAutorizaProdSNGPC.h"
#include "app/uFrmEntradaCadastrarDevolucao.h"
#include "app/uFrmEntradaCadastrarLotes.h"
#include "app/uFrmEntradaCadastrarSegregado.h"
#include "app/uFrmEntradaCadastrarUsuarios.h"
#include "app/uFrmEntradaPesquisar.h"
#include "app/uFrmFornecedorPesquisar.h"
#include "app/uFrmLogin.h"
#include "app/uFrmPadrao.h"
#include "app/uFrmPrincipal.h"
#include "app/uFrmProdutoPesquisar.h"
#include "app/uFrmUsuarioAlterarSenha.h"
#include "app/uFrmUsuarioPesquisar.h"
#include "app/uFrmUsuarioValidar.h"
#include "core/uErro.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"
#include "reports/uFrmEnvioEmail.h"
#include "reports/uFrmRelatorioAcompanhamentoConferenciaEntradaFornecedor.h"
#include "reports/uFrmRelatorioAcompanhamentoConferenciaEntradaPedido.h"
#include "uMensagensRoteiro.h"
#include "uOperadorTeste.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
const QChar kGS(0x1D);  // a GS1 scanner's group separator

// One read typed into a field of a kind: what the field shows after it, and
// whether the read is taken (else refused with the field's message).
struct TLeituraDigitada {
    QString digitado;
    QString exibido;
    bool aceita;
    QDate data;  // a date field's date when taken
};

QString GS(const char* antes, const char* depois)
{
    return QString::fromUtf8(antes) + kGS + QString::fromUtf8(depois);
}

// Each kind's table: letters in a date, digits in a lot, a date without its
// year, "ß", a GS, four- and two-digit years, leading zeros in a code.
QList<TLeituraDigitada> Tabela(TLeitura leitura)
{
    auto u = [](const char* t) { return QString::fromUtf8(t); };
    switch (leitura) {
    case TLeitura::Codigo:
        return {{u("0042"), u("0042"), true, {}},
                {u("7891000000011"), u("7891000000011"), true, {}},
                {u("L280430X"), u("L280430X"), false, {}},
                {u("42A"), u("42A"), false, {}},
                {GS("0104", "17"), GS("0104", "17"), false, {}},
                {u("-5"), u("-5"), false, {}}};
    case TLeitura::Usuario:
        return {{u("0002"), u("0002"), true, {}},
                {u("2468a"), u("2468a"), false, {}},
                {GS("2", ""), GS("2", ""), false, {}}};
    case TLeitura::Quantidade:
        return {{u("0012"), u("0012"), true, {}},
                {u("-3"), u("-3"), true, {}},
                {u("12a"), u("12a"), false, {}},
                {u("1,5"), u("1,5"), false, {}},
                {GS("1", "2"), GS("1", "2"), false, {}}};
    case TLeitura::Data:
        return {{u("30/04/2028"), u("30/04/2028"), true, QDate(2028, 4, 30)},
                {u("30/04/28"), u("30/04/28"), true, QDate(2028, 4, 30)},
                {u("30042028"), u("30/04/2028"), true, QDate(2028, 4, 30)},
                // Two-digit years: one century for every date field.
                {u("30/04/99"), u("30/04/99"), true, QDate(1999, 4, 30)},
                {u("01/01/75"), u("01/01/75"), true, QDate(2075, 1, 1)},
                {u("01/01/76"), u("01/01/76"), true, QDate(1976, 1, 1)},
                // A lot label read into the date: refused, letters and all.
                {u("SN2611C"), u("SN2611C"), false, {}},
                {u("L280430X"), u("L280430X"), false, {}},
                {u("2611"), u("26/11"), false, {}},
                {u("30/04"), u("30/04"), false, {}},
                {u("31/02/2028"), u("31/02/2028"), false, {}},
                {u("30/04/20281"), u("30/04/20281"), false, {}},
                {GS("300428", ""), GS("30/04/28", ""), false, {}}};
    case TLeitura::Lote:
        // Upper case as typed, character for character, in the order typed.
        return {{u("aß9"), u("Aß9"), true, {}},
                {u("straße"), u("STRAßE"), true, {}},
                {u("lé1"), u("LÉ1"), true, {}},
                {u("280430"), u("280430"), true, {}},
                {u("L280430X"), u("L280430X"), true, {}},
                {GS("10L1", "17"), GS("10L1", "17"), false, {}}};
    case TLeitura::Senha:
        return {{u("2468"), u("2468"), true, {}}, {u("aß9"), u("aß9"), true, {}}, {GS("24", "68"), GS("24", "68"), false, {}}};
    case TLeitura::Texto:
        return {{u("Straße 12"), u("Straße 12"), true, {}}, {GS("a", "b"), GS("a", "b"), false, {}}};
    case TLeitura::Porta:
        return {{u("lpt1"), u("LPT1"), true, {}},
                {u("/dev/usb/lp0"), u("/dev/usb/lp0"), true, {}},
                {u("straße"), u("STRAßE"), true, {}},
                {GS("COM", "3"), GS("COM", "3"), false, {}}};
    case TLeitura::Hora:
        return {{u("083000"), u("08:30:00"), true, {}}, {u("25:00:00"), u("25:00:00"), false, {}}};
    case TLeitura::Endereco:
    case TLeitura::Numero:
    case TLeitura::Exibicao:
        break;
    }
    return {};
}

// One key per character, as a keyboard or a scanner sends it; a control
// character comes as the scanner's Ctrl key.
void Digitar(QWidget* campo, const QString& texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 0x20)
            QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_BracketRight, QString(c), Qt::ControlModifier);
        else
            QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QString Nome(const QWidget* janela, const QWidget* campo)
{
    const QString c = campo->objectName().isEmpty() ? QString::fromLatin1(campo->metaObject()->className())
                                                    : campo->objectName();
    return QString::fromLatin1(typeid(*janela).name()) + u'.' + c;
}

void LiberarFechadas()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}  // namespace

class RegrasLeituraTeste : public OperadorTeste {
protected:
    void TearDown() override
    {
        FPrincipal.reset();
        LiberarFechadas();
        OperadorTeste::TearDown();
    }

    TfrmPrincipal& Entrar()
    {
        FPrincipal = std::make_unique<TfrmPrincipal>();
        FPrincipal->DialogoLogin = [](int) { return TUsuario::PegarUsuario(3); };
        FPrincipal->show();
        QCoreApplication::processEvents();
        return *FPrincipal;
    }

    // The window's fields: every input field bound to a rule (else listed in
    // FSemRegra), display fields read-only, and each field's table typed in.
    void Percorrer(QWidget* janela)
    {
        if (!janela)
            return;
        ++FJanelas;
        for (QWidget* w : janela->findChildren<QWidget*>()) {
            if (!CampoDeEntrada(w))
                continue;
            ++FCampos;
            const std::optional<TLeitura> leitura = LeituraDoCampo(w);
            if (!leitura) {
                FSemRegra << Nome(janela, w);
                continue;
            }
            FTipos.insert(NomeLeitura(*leitura));
            auto* linha = qobject_cast<QLineEdit*>(w);
            if (linha && *leitura == TLeitura::Exibicao) {
                EXPECT_TRUE(linha->isReadOnly()) << Nome(janela, w).toStdString();
            } else if (linha) {
                LerTabela(janela, linha, *leitura);
            }
        }
    }

    void LerTabela(QWidget* janela, QLineEdit* campo, TLeitura leitura)
    {
        // Open for typing, whatever step the window is at.
        for (QWidget* w = campo; w; w = w->parentWidget())
            w->setEnabled(true);
        campo->setReadOnly(false);
        if (leitura == TLeitura::Senha) {
            EXPECT_EQ(campo->echoMode(), QLineEdit::Password) << Nome(janela, campo).toStdString();
        }
        for (const TLeituraDigitada& l : Tabela(leitura)) {
            SCOPED_TRACE((Nome(janela, campo) + QStringLiteral(" <- ") + l.digitado).toStdString());
            campo->clear();
            Digitar(campo, l.digitado);
            EXPECT_EQ(campo->text(), l.exibido);
            try {
                const QString lido = LerCampo(campo);
                EXPECT_TRUE(l.aceita) << "aceita";
                EXPECT_EQ(lido, l.exibido);
                if (leitura == TLeitura::Data) {
                    EXPECT_EQ(LerData(campo), l.data);
                }
            } catch (const EErro& e) {
                EXPECT_FALSE(l.aceita) << e.Mensagem().toStdString();
                EXPECT_EQ(e.Mensagem(), MensagemLeitura(campo));
                EXPECT_EQ(campo->selectedText(), campo->text()) << "texto selecionado";
            }
        }
        campo->clear();
    }

    // Every entry of the menu that opens a window; a modal one is walked
    // while it is up, then closed.
    void PercorrerMenu(TfrmPrincipal& p)
    {
        const QStringList comandos{QStringLiteral("mnuSair"), QStringLiteral("mnuAlterarUsuario"),
                                   QStringLiteral("mnuAlterarSenha")};
        for (QAction* a : p.menuBar()->findChildren<QAction*>()) {
            const QString nome = a->objectName();
            if (!nome.startsWith(QStringLiteral("mnu")) || a->menu() || comandos.contains(nome) || !a->isEnabled())
                continue;
            SCOPED_TRACE(nome.toStdString());
            bool modalVisto = false;
            QTimer::singleShot(0, [this, &modalVisto] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    modalVisto = true;
                    Percorrer(modal);
                    modal->close();
                }
            });
            QWidget* janela = p.AbrirMenu(nome);
            QCoreApplication::processEvents();
            if (janela) {
                Percorrer(janela);
            } else {
                EXPECT_TRUE(modalVisto);
            }
        }
    }

    std::unique_ptr<TfrmPrincipal> FPrincipal;
    RoteiroMensagens FMsg;
    QStringList FSemRegra;
    QSet<QString> FTipos;
    int FJanelas = 0;
    int FCampos = 0;
};

TEST_P(RegrasLeituraTeste, CadaCampoDeCadaJanelaLePorUmaRegraDoSeuTipo)
{
    TfrmPrincipal& p = Entrar();
    PercorrerMenu(p);

    // The dialogs the windows open.
    auto entrada = TEntrada::PegarEntrada(QStringLiteral("5001"));
    auto produto = TProduto::PegarProduto(QStringLiteral("1001"));
    const std::vector<std::function<QWidget*()>> dialogos = {
        [&] { return TfrmPadrao::Criar<TfrmEntradaCadastrarLotes>(entrada.get(), produto.get()); },
        [&] { return TfrmPadrao::Criar<TfrmEntradaCadastrarSegregado>(entrada.get(), produto.get()); },
        [&] { return TfrmPadrao::Criar<TfrmEntradaCadastrarDevolucao>(entrada.get(), produto.get()); },
        [&] { return TfrmPadrao::Criar<TfrmEntradaCadastrarUsuarios>(entrada.get()); },
        [] { return TfrmPadrao::Criar<TFrmAutorizaProdSNGPC>(); },
        [] { return TfrmPadrao::Criar<TfrmUsuarioValidar>(); },
        [] { return TfrmPadrao::Criar<TfrmUsuarioAlterarSenha>(); },
        [] { return TfrmPadrao::Criar<TfrmLogin>(); },
        [] { return new TfrmEntradaPesquisar(); },
        [] { return new TfrmFornecedorPesquisar(); },
        [] { return new TfrmProdutoPesquisar(); },
        [] { return new TfrmUsuarioPesquisar(); },
        [] { return new TFrmEnvioEmail(); },
        [] { return TfrmPadrao::Criar<TfrmRelatorioAcompanhamentoConferenciaEntradaFornecedor>(); },
        [] { return TfrmPadrao::Criar<TfrmRelatorioAcompanhamentoConferenciaEntradaPedido>(); },
    };
    for (const auto& abrir : dialogos) {
        std::unique_ptr<QWidget> janela(abrir());
        Percorrer(janela.get());
    }

    EXPECT_GE(FJanelas, 40);
    EXPECT_TRUE(FSemRegra.isEmpty()) << FSemRegra.size() << " de " << FCampos << " campos sem regra de leitura:\n"
                                     << FSemRegra.join(u'\n').toStdString();
    // Each kind that has a table met at least one field of its kind.
    for (TLeitura l : {TLeitura::Codigo, TLeitura::Usuario, TLeitura::Quantidade, TLeitura::Data, TLeitura::Lote,
                       TLeitura::Senha, TLeitura::Texto, TLeitura::Porta, TLeitura::Hora})
        EXPECT_TRUE(FTipos.contains(NomeLeitura(l))) << NomeLeitura(l).toStdString();
}

INSTANCIAR_NOS_MOTORES(RegrasLeituraTeste);

// The editing keys of a real keyboard carry their control character as the
// key's text (under X, Ctrl+A comes as ASCII 1, Ctrl+V as 22): in a bound
// field each is the field's command, as everywhere, and no control character
// takes the place of the text. A scanner's group separator (Ctrl+]) is no
// command and still goes into the text, where the read refuses it.
TEST(TeclasDeEdicao, CtrlDeUmTecladoDeVerdadeEditaOCampoSemInserirCaractereDeControle)
{
    for (TLeitura leitura : {TLeitura::Codigo, TLeitura::Quantidade, TLeitura::Lote, TLeitura::Texto}) {
        SCOPED_TRACE(NomeLeitura(leitura).toStdString());
        QLineEdit campo;
        DefinirLeitura(&campo, leitura);
        campo.show();
        campo.setFocus();
        auto ctrl = [&campo](Qt::Key tecla, char16_t controle) {
            QTest::sendKeyEvent(QTest::Click, &campo, tecla, QString(QChar(controle)), Qt::ControlModifier);
        };
        Digitar(&campo, QStringLiteral("0012"));
        ctrl(Qt::Key_A, 0x01);
        EXPECT_EQ(campo.selectedText(), QStringLiteral("0012")) << "Ctrl+A seleciona tudo";
        ctrl(Qt::Key_C, 0x03);
        EXPECT_EQ(campo.text(), QStringLiteral("0012")) << "Ctrl+C copia";
        ctrl(Qt::Key_X, 0x18);
        EXPECT_EQ(campo.text(), QString()) << "Ctrl+X recorta";
        ctrl(Qt::Key_V, 0x16);
        ctrl(Qt::Key_V, 0x16);
        EXPECT_EQ(campo.text(), QStringLiteral("00120012")) << "Ctrl+V cola";
        ctrl(Qt::Key_Z, 0x1A);
        EXPECT_EQ(campo.text(), QStringLiteral("0012")) << "Ctrl+Z desfaz";
        Digitar(&campo, GS("", "17"));
        EXPECT_EQ(campo.text(), GS("0012", "17"));
    }
}
