// Every field whose text is stored in a column takes, typed key by key, no
// more characters than the column keeps, counting a character outside the
// 16-bit range (an emoji) as one, as the database does. Every field where a
// date is typed takes it as typed, never as another date.
#include "app/uCamposEdicao.h"
#include "app/uContextoAplicacao.h"
#include "app/uFrmEntradaRegChegada.h"
#include "app/uFuncoesGrade.h"
#include "app/uFrmEntradaCadastrar.h"
#include "app/uFrmEntradaCadastrarLotes.h"
#include "app/uFrmEntradaCorrecaoLote.h"
#include "app/uFrmPadrao.h"
#include "app/uFrmProdutoCadastrarEAN.h"
#include "app/uFrmProdutoCadastrarLote.h"
#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"
#include "reports/FrmQrpConfMovAutomatica.h"
#include "reports/uFrmAcompanhamentoCheckIn.h"
#include "reports/uFrmEntradaDetalhe.h"
#include "reports/uFrmEntradaEspelho.h"
#include "reports/uFrmEtiquetaControlados.h"
#include "reports/uFrmRelatorioEntradas.h"
#include "reports/uFrmRelatorioEtiquetaArmazenagemEntrada.h"
#include "reports/uFrmRelatorioPlanilhaCega.h"
#include "uMensagensRoteiro.h"
#include "uOperadorTeste.h"

#include <QLineEdit>
#include <QTest>
#include <functional>

class CamposColunasTeste : public OperadorTeste {
protected:
    RoteiroMensagens FMsg;
};

TEST_P(CamposColunasTeste, CampoNaoAceitaMaisCaracteresQueASuaColuna)
{
    // The UTF-8 bytes of one character above U+FFFF. QString stores it as two UTF-16 units, so
    // text().size() counts it twice where the column counts it once.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Fetched before the cases because the entry-lots lambda captures these by reference and
    // passes their raw pointers. They must outlive every window the loop opens.
    auto entrada = TEntrada::PegarEntrada(QStringLiteral("5001"));
    auto produto = TProduto::PegarProduto(QStringLiteral("1001"));
    // abrir builds a new window on each call. campo is the QLineEdit's object name, largura the
    // column width in characters, and numerico marks a field typed with digits only.
    struct Caso {
        const char* nome;
        std::function<QWidget*()> abrir;
        const char* campo;
        int largura;
        bool numerico;
    };
    // Lot fields keep 50 characters and the barcode keeps 255. Numeric cases are typed with the
    // digit 7, the others once with a letter and once with the emoji.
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
        // Owned here and destroyed at the end of each case, before the next window opens.
        std::unique_ptr<QWidget> janela(c.abrir());
        // ASSERT_NE returns from the whole test, so a missing field also skips every case after
        // it.
        auto* campo = janela->findChild<QLineEdit*>(QString::fromLatin1(c.campo));
        ASSERT_NE(campo, nullptr);
        // Open for typing, whatever step the window is at.
        for (QWidget* w = campo; w; w = w->parentWidget())
            w->setEnabled(true);
        // A disabled ancestor or a read-only field would drop the keys. The width check would then
        // fail for a reason other than the limit.
        campo->setReadOnly(false);
        const QStringList textos = c.numerico ? QStringList{QStringLiteral("7")} : QStringList{QStringLiteral("A"), emoji};
        for (const QString& unidade : textos) {
            // Cleared for each unit, so the emoji run starts empty rather than on a field already
            // full of letters.
            campo->clear();
            // One key per character, as a keyboard or scanner sends it.
            for (int i = 0; i < c.largura + 10; ++i)
                QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, unidade, Qt::NoModifier);
            // Ten keys beyond the width were sent, so the field must refuse the surplus. For a lot
            // field, 60 keys must leave 50 characters, which for the emoji is 100 UTF-16 units;
            // hence ContarCaracteres and not size().
            EXPECT_EQ(ContarCaracteres(campo->text()), c.largura) << unidade.toStdString();
            // Checks content as well as count: exactly largura copies of the unit, so no emoji is
            // cut in half at the limit. toUpper leaves "A", "7" and the emoji unchanged.
            EXPECT_EQ(campo->text(), unidade.repeated(c.largura).toUpper());
        }
    }
}

// Every window where a date is typed: its date fields all take the shared
// typed-date mask (none a fixed input mask, which cuts a four-digit year to
// two digits, or a fifth digit of the year off, without a word), and each of
// them reads a typed date as typed or refuses it as an invalid date.
TEST_P(CamposColunasTeste, DataDigitadaNuncaViraOutraData)
{
    // Created before the table because the entry-lots lambda captures them by reference.
    auto entrada = TEntrada::PegarEntrada(QStringLiteral("5001"));
    auto produto = TProduto::PegarProduto(QStringLiteral("1001"));
    // campos must name every typed-date field of the window. The test compares it as a set with
    // what it finds, so a date field added to a window must be added here too.
    struct Janela {
        const char* nome;
        std::function<QWidget*()> abrir;
        QStringList campos;  // its date fields, by name
    };
    // CriarAvulsa returns a unique_ptr; it is released so the loop's unique_ptr owns that window
    // like the others.
    const Janela janelas[] = {
        {"check-in", [] { return TfrmPadrao::Criar<TfrmEntradaCadastrar>(); },
         {"edtDataFabricacao", "edtDataVencimento"}},
        {"lotes da entrada", [&] { return TfrmPadrao::Criar<TfrmEntradaCadastrarLotes>(entrada.get(), produto.get()); },
         {"edtDataFabricacao", "edtDataVencimento"}},
        {"correção de lote", [] { return TfrmPadrao::Criar<TFrmEntradaCorrecaoLote>(); },
         {"edtDtFabricacao", "edtDtVencimento"}},
        {"cadastro de lotes", [] { return TfrmPadrao::Criar<TfrmProdutoCadastrarLote>(); },
         {"edtDataFabricacao", "edtDataVencimento"}},
        {"chegada da carga", [] { return TfrmPadrao::Criar<TFrmEntradaRegChegada>(); }, {"EdtDataReg"}},
        {"etiquetas de controlados", [] { return TfrmPadrao::Criar<TFrmEtiquetaControlados>(); },
         {"EdtDataInicial", "EdtDataFinal"}},
        {"movimentação automática", [] { return TFrmRelConfMovAutomatica::CriarAvulsa().release(); },
         {"EdtDtInicio", "EdtDtFinal"}},
        {"espelho da entrada", [] { return TfrmPadrao::Criar<TFrmEntradaEspelho>(); },
         {"EdtDataInicial", "EdtDataFinal"}},
        {"detalhe da entrada", [] { return TfrmPadrao::Criar<TFrmEntradaDetalhe>(); },
         {"EdtDataInicial", "EdtDataFinal"}},
        {"acompanhamento do check-in", [] { return TfrmPadrao::Criar<TFrmAcompanhamentoCheckIn>(); },
         {"EdtDataInicial", "EdtDataFinal"}},
        {"Entradas", [] { return TfrmPadrao::Criar<TfrmRelatorioEntradas>(); },
         {"edtDataEntrada", "edtDataNotaFiscal"}},
        {"Planilha Cega", [] { return TfrmPadrao::Criar<TfrmRelatorioPlanilhaCega>(); },
         {"edtDataEntradaIni", "edtDataEntradaFim"}},
        {"Etiqueta Armazenagem Entrada", [] { return TfrmPadrao::Criar<TfrmRelatorioEtiquetaArmazenagemEntrada>(); },
         {"edtDataEntrada", "edtDataNotaFiscal"}},
    };
    struct Digitacao {
        const char* texto;
        QDate data;  // invalid: refused as an invalid date
    };
    // Three spellings of 30 April 2028 (with slashes, with a two-digit year, with no separators)
    // must all read as that date. 31 February and a five-digit year must be refused, not moved or
    // cut.
    const Digitacao digitacoes[] = {
        {"30/04/2028", QDate(2028, 4, 30)},
        {"30/04/28", QDate(2028, 4, 30)},
        {"30042028", QDate(2028, 4, 30)},
        {"31/02/2028", QDate()},
        {"30/04/20281", QDate()},
    };
    for (const Janela& j : janelas) {
        SCOPED_TRACE(j.nome);
        std::unique_ptr<QWidget> janela(j.abrir());
        QStringList encontrados;
        // Every QLineEdit of the window is checked, not only the listed ones.
        for (QLineEdit* campo : janela->findChildren<QLineEdit*>()) {
            EXPECT_FALSE(campo->inputMask().contains(u'/')) << campo->objectName().toStdString();
            if (CampoDataDigitada(campo))
                encontrados << campo->objectName();
        }
        // Both sides are sorted, so child order does not matter. Joining shows both full lists on
        // a mismatch.
        encontrados.sort();
        QStringList esperados = j.campos;
        esperados.sort();
        EXPECT_EQ(encontrados.join(u' ').toStdString(), esperados.join(u' ').toStdString());
        for (const QString& nome : j.campos) {
            auto* campo = janela->findChild<QLineEdit*>(nome);
            ASSERT_NE(campo, nullptr) << nome.toStdString();
            for (QWidget* w = campo; w; w = w->parentWidget())
                w->setEnabled(true);
            campo->setReadOnly(false);
            for (const Digitacao& d : digitacoes) {
                SCOPED_TRACE(nome.toStdString() + " <- " + d.texto);
                campo->clear();
                // One key per character, so the mask handles the text as it would when a user
                // types it.
                QTest::keyClicks(campo, QString::fromLatin1(d.texto));
                if (d.data.isValid()) {
                    EXPECT_EQ(ConverterDataEdit(campo, QStringLiteral("Data")), d.data);
                } else {
                    // An invalid date must make ConverterDataEdit throw EErro. A returned value
                    // means the text was read as some date, and its ISO form goes into the
                    // failure.
                    try {
                        const QDate lida = ConverterDataEdit(campo, QStringLiteral("Data"));
                        ADD_FAILURE() << "lida como " << lida.toString(Qt::ISODate).toStdString();
                    } catch (const EErro& e) {
                        EXPECT_EQ(e.Mensagem(), QStringLiteral("Data inválida!"));
                    }
                }
            }
        }
    }
}

// Instantiates this fixture's TEST_P cases; a TEST_P suite that is never instantiated runs
// nothing.
INSTANCIAR_NOS_MOTORES(CamposColunasTeste);
