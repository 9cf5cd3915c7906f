// Every field of every window reads by one rule of its kind (uCamposEdicao):
// the walk opens each window as the operator does (every entry of the menu,
// and the dialogs the windows open) and fails for a field bound to no rule;
// then each field takes its kind's table of reads, typed key by key into the
// real widget: a read that meets the rule is taken as typed, one that does
// not is refused with the field's message and its text left selected.
#include "app/uCamposEdicao.h"
#include "app/uFrmPrincipal.h"
#include "core/uErro.h"
#include "uJanelasDoPrograma.h"
#include "uMensagensRoteiro.h"
#include "uOperadorTeste.h"

#include <QLineEdit>

using namespace janelas_programa;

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
        FPrincipal = PrincipalLogado();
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
            DigitarTeclas(campo, l.digitado);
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
    PercorrerJanelas(p, [this](QWidget* janela) { Percorrer(janela); });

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
        DigitarTeclas(&campo, QStringLiteral("0012"));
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
        DigitarTeclas(&campo, GS("", "17"));
        EXPECT_EQ(campo.text(), GS("0012", "17"));
    }
}
