// Every field whose text is stored in a column takes, typed key by key, no
// more characters than the column keeps, counting a character outside the
// 16-bit range (an emoji) as one, as the database does.
#include "app/uContextoAplicacao.h"
#include "app/uFrmEntradaCadastrar.h"
#include "app/uFrmEntradaCadastrarLotes.h"
#include "app/uFrmEntradaCorrecaoLote.h"
#include "app/uFrmPadrao.h"
#include "app/uFrmProdutoCadastrarEAN.h"
#include "app/uFrmProdutoCadastrarLote.h"
#include "core/platform/uRelogio.h"
#include "core/uFuncoes.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QLineEdit>
#include <QTest>
#include <functional>

class CamposColunasTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 5), QTime(9, 0)); });
        FUsuario = TUsuario::PegarUsuario(3);
        TContextoAplicacao::Instancia().Usuario = FUsuario.get();
    }
    void TearDown() override
    {
        TContextoAplicacao::Instancia().Usuario = nullptr;
        FUsuario.reset();
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }

    RoteiroMensagens FMsg;
    std::unique_ptr<TUsuario> FUsuario;
};

TEST_P(CamposColunasTeste, CampoNaoAceitaMaisCaracteresQueASuaColuna)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    auto entrada = TEntrada::PegarEntrada(QStringLiteral("5001"));
    auto produto = TProduto::PegarProduto(QStringLiteral("1001"));
    struct Caso {
        const char* nome;
        std::function<QWidget*()> abrir;
        const char* campo;
        int largura;
        bool numerico;
    };
    const Caso casos[] = {
        {"lote no cadastro de lotes", [] { return TfrmPadrao::Criar<TfrmProdutoCadastrarLote>(); }, "edtLote", 50,
         false},
        {"lote no check-in", [] { return TfrmPadrao::Criar<TfrmEntradaCadastrar>(); }, "edtLote", 50, false},
        {"lote nos lotes da entrada",
         [&] { return TfrmPadrao::Criar<TfrmEntradaCadastrarLotes>(entrada.get(), produto.get()); }, "edtLote", 50,
         false},
        {"lote novo da correção", [] { return TfrmPadrao::Criar<TFrmEntradaCorrecaoLote>(); }, "edtLote", 50, false},
        {"código de barras", [] { return TfrmPadrao::Criar<TfrmProdutoCadastrarEAN>(); }, "edtEAN", 255, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<QWidget> janela(c.abrir());
        auto* campo = janela->findChild<QLineEdit*>(QString::fromLatin1(c.campo));
        ASSERT_NE(campo, nullptr);
        // Open for typing, whatever step the window is at.
        for (QWidget* w = campo; w; w = w->parentWidget())
            w->setEnabled(true);
        campo->setReadOnly(false);
        const QStringList textos = c.numerico ? QStringList{QStringLiteral("7")} : QStringList{QStringLiteral("A"), emoji};
        for (const QString& unidade : textos) {
            campo->clear();
            // One key per character, as a keyboard or scanner sends it.
            for (int i = 0; i < c.largura + 10; ++i)
                QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, unidade, Qt::NoModifier);
            EXPECT_EQ(ContarCaracteres(campo->text()), c.largura) << unidade.toStdString();
            EXPECT_EQ(campo->text(), unidade.repeated(c.largura).toUpper());
        }
    }
}

INSTANCIAR_NOS_MOTORES(CamposColunasTeste);
