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
