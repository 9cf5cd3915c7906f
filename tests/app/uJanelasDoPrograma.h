#pragma once
// Every window the operator reaches, opened as he opens it: each entry of the
// main window's menu that opens one (a modal one is visited while it is up,
// then closed) and the dialogs those windows open. With each kind of field's
// table of reads, typed key by key as a keyboard or a scanner sends them.
// The walks over every window (reading rules, refusals) share them.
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
#include "core/uTUsuario.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"
#include "reports/uFrmEnvioEmail.h"
#include "reports/uFrmRelatorioAcompanhamentoConferenciaEntradaFornecedor.h"
#include "reports/uFrmRelatorioAcompanhamentoConferenciaEntradaPedido.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>
#include <vector>

namespace janelas_programa {

const QChar kGS(0x1D);  // a GS1 scanner's group separator

// One read typed into a field of a kind: what the field shows after it, and
// whether the read is taken (else refused with the field's message).
struct TLeituraDigitada {
    QString digitado;
    QString exibido;
    bool aceita;
    QDate data;  // a date field's date when taken
};

inline QString GS(const char* antes, const char* depois)
{
    return QString::fromUtf8(antes) + kGS + QString::fromUtf8(depois);
}

// Each kind's table: letters in a date, digits in a lot, a date without its
// year, "ß", a GS, four- and two-digit years, leading zeros in a code.
inline QList<TLeituraDigitada> Tabela(TLeitura leitura)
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
inline void DigitarTeclas(QWidget* campo, const QString& texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 0x20)
            QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_BracketRight, QString(c), Qt::ControlModifier);
        else
            QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// "TfrmClasse.edtCampo", for the messages of a failed check.
inline QString Nome(const QWidget* janela, const QWidget* campo)
{
    const QString c = campo->objectName().isEmpty() ? QString::fromLatin1(campo->metaObject()->className())
                                                    : campo->objectName();
    return QString::fromLatin1(typeid(*janela).name()) + u'.' + c;
}

// The main window with operator 3 logged in, on the screen.
inline std::unique_ptr<TfrmPrincipal> PrincipalLogado()
{
    auto p = std::make_unique<TfrmPrincipal>();
    p->DialogoLogin = [](int) { return TUsuario::PegarUsuario(3); };
    p->show();
    QCoreApplication::processEvents();
    return p;
}

inline void LiberarFechadas()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every entry of the menu that opens a window, then the dialogs the windows
// open (each shown when `exibir`, freed after its visit). Windows of the menu
// stay open in the main window; a modal one is visited while it is up.
inline void PercorrerJanelas(TfrmPrincipal& p, const std::function<void(QWidget*)>& visitar, bool exibir = false)
{
    const QStringList comandos{QStringLiteral("mnuSair"), QStringLiteral("mnuAlterarUsuario"),
                               QStringLiteral("mnuAlterarSenha")};
    for (QAction* a : p.menuBar()->findChildren<QAction*>()) {
        const QString nome = a->objectName();
        if (!nome.startsWith(QStringLiteral("mnu")) || a->menu() || comandos.contains(nome) || !a->isEnabled())
            continue;
        SCOPED_TRACE(nome.toStdString());
        bool modalVisto = false;
        QTimer::singleShot(0, [&visitar, &modalVisto] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modalVisto = true;
                visitar(modal);
                modal->close();
            }
        });
        QWidget* janela = p.AbrirMenu(nome);
        QCoreApplication::processEvents();
        if (janela) {
            visitar(janela);
        } else {
            EXPECT_TRUE(modalVisto);
        }
    }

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
        SCOPED_TRACE(typeid(*janela).name());
        if (exibir) {
            janela->show();
            janela->activateWindow();
            QCoreApplication::processEvents();
        }
        visitar(janela.get());
    }
}

}  // namespace janelas_programa
