/*
 * Exercises the two storage-label report forms against a Zebra EPL2 printer whose port is a plain
 * file. One form prints copies for a single product; the other prints every lot of the ticked
 * receipts. SetUp points the application context at that printer and installs a wait hook. After
 * each copy the hook reads the port into FEnviadas and then runs FAposEnvio, so every label is
 * captured on its own. Etiquetas turns the raw labels into lot and quantity pairs, and Historico
 * and StatusImpressao read what the database recorded. Acompanhar uses FAposEnvio to watch the
 * wait window and press its stop button.
 */
#include "app/uContextoAplicacao.h"
#include "app/uFrmAguarde.h"
#include "app/uFrmPadrao.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uTUsuario.h"
#include "reports/labels/uTImpressora.h"
#include "reports/uFrmRelatorioEtiquetaArmazenagemEntrada.h"
#include "reports/uFrmRelatorioEtiquetaArmazenagemIndividual.h"
#include "uMensagensRoteiro.h"
#include "uOperadorTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <QTableView>
#include <QTimer>

namespace {
template <typename T>
T* Filho(QWidget* w, const char* nome)
{
    // A missing widget records a non-fatal failure naming it, and the helper returns nullptr.
    T* f = w->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(f, nullptr) << nome;
    return f;
}

// Prefixes each form puts before its refusals, used to build the expected messages.
const QString kIndividual = QStringLiteral("[TfrmRelatorioEtiquetaArmazenagemIndividual] ");
const QString kEntrada = QStringLiteral("[TfrmRelatorioEtiquetaArmazenagemEntrada] ");

// What one EPL2 storage label says: lot and quantity.
struct TEtiquetaLida {
    QString lote;
    int quantidade = 0;
    // The defaulted comparison checks lot and quantity, so comparing lists checks every label in
    // order.
    bool operator==(const TEtiquetaLida&) const = default;
};

QString Campo(const QByteArray& etiqueta, const char* inicio)
{
    // Takes the first line that starts with the given command prefix and returns the text between
    // its first and second double quote. A matching line ending in "X1" gives X1; with no such
    // line the result is empty.
    for (const QByteArray& linha : etiqueta.split('\n'))
        if (linha.startsWith(inicio))
            return QString::fromLatin1(linha).section(u'"', 1, 1);
    return QString();
}
}  // namespace

class EtiquetaArmazenagemFormTeste : public OperadorTeste {
protected:
    EtiquetaArmazenagemFormTeste() : OperadorTeste(2) {}
    void SetUp() override
    {
        OperadorTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The port is a file in the test folder, created empty here so the printer can write to
        // it.
        FPorta = QDir(Pasta()).filePath(QStringLiteral("zebra.prn"));
        QFile(FPorta).open(QIODevice::WriteOnly);
        FImpressora = std::make_unique<TImpressora>(imZebraEPL2, FPorta);
        // Each copy is read back from the port before the next one replaces it.
        FImpressora->DefinirEspera([this](int) {
            QFile f(FPorta);
            f.open(QIODevice::ReadOnly);
            FEnviadas << f.readAll();
            if (FAposEnvio)
                FAposEnvio();
        });
        // TearDown clears this pointer before FImpressora is destroyed, so the context never
        // points at a freed printer.
        TContextoAplicacao::Instancia().Impressora = FImpressora.get();
    }
    void TearDown() override
    {
        // The forms go first, while the printer they may use is still in place.
        FIndividual.reset();
        FEntrada.reset();
        TContextoAplicacao::Instancia().Impressora = nullptr;
        OperadorTeste::TearDown();
    }

    QList<TEtiquetaLida> Etiquetas() const
    {
        QList<TEtiquetaLida> l;
        for (const QByteArray& e : FEnviadas)
            l << TEtiquetaLida{Campo(e, "A30,165,"), Campo(e, "A690,165,").toInt()};
        return l;
    }
    QStringList Historico(qint64 cdProduto)
    {
        // Only records of function 5, the code both forms report, in cdHistorico order.
        const TDataPacket p = Cnt().Consultar(
            QStringLiteral("SELECT Observacao, cdFuncao FROM tbHistorico WHERE cdRegistro = :pCd AND cdFuncao = 5 "
                           "ORDER BY cdHistorico"),
            {{QStringLiteral("pCd"), cdProduto}}, {});
        QStringList l;
        for (int i = 0; i < p.RecordCount(); ++i)
            l << p.Valor(i, QStringLiteral("Observacao")).toString();
        return l;
    }
    int StatusImpressao(int cdEntrada)
    {
        // 0 when the receipt has no row.
        return Cnt()
            .Escalar(QStringLiteral("SELECT cdImpressaoStatus FROM tbEntrada WHERE cdEntrada = :pCd"),
                     {{QStringLiteral("pCd"), cdEntrada}}, 0)
            .toInt();
    }

    // ---- Individual --------------------------------------------------------------
    void AbrirIndividual()
    {
        FIndividual.reset(TfrmPadrao::Criar<TfrmRelatorioEtiquetaArmazenagemIndividual>());
        FIndividual->show();
    }
    QLineEdit* CampoIndividual(const char* nome) { return Filho<QLineEdit>(FIndividual.get(), nome); }
    void Produto(const QString& codigo)
    {
        CampoIndividual("edtCodigo")->setText(codigo);
        // Loading may throw EErro, which tests that expect a refusal catch.
        FIndividual->CarregarProduto();
    }

    // ---- By receipt ------------------------------------------------------------------
    void AbrirEntrada()
    {
        FEntrada.reset(TfrmPadrao::Criar<TfrmRelatorioEtiquetaArmazenagemEntrada>());
        FEntrada->show();
    }
    QList<int> Listadas() const
    {
        QList<int> l;
        TClientDataSet& d = FEntrada->Entradas();
        // Before any search the dataset is inactive and nothing is listed.
        if (!d.Active())
            return l;
        // Walking the rows moves the dataset's cursor and leaves it past the last row.
        for (d.First(); !d.Eof(); d.Next())
            l << d.AsInteger(QStringLiteral("cdEntrada"));
        return l;
    }
    void Marcar(const QList<int>& codigos)
    {
        TClientDataSet& d = FEntrada->Entradas();
        for (int c : codigos) {
            // Locate moves the cursor to the receipt and AlternarAtual flips that row's tick, so a
            // code listed twice ends up unticked. A failed assertion only leaves this helper.
            ASSERT_TRUE(d.Locate({QStringLiteral("cdEntrada")}, {c}));
            FEntrada->AlternarAtual();
        }
    }
    void PesquisarTodasAsDatas()
    {
        // Clearing the date before searching lists receipts of every date.
        Filho<QLineEdit>(FEntrada.get(), "edtDataEntrada")->clear();
        FEntrada->Pesquisar();
    }

    RoteiroMensagens FMsg;
    QString FPorta;
    std::unique_ptr<TImpressora> FImpressora;
    QList<QByteArray> FEnviadas;
    std::function<void()> FAposEnvio;
    // What the wait window says while each label is sent; the operator
    // presses "Parar" once that many labels went out (0: never).
    void Acompanhar(int pararApos)
    {
        // Shared, so the list the hook fills stays readable through FProgresso after printing
        // ends.
        auto progresso = std::make_shared<QStringList>();
        FProgresso = progresso;
        FAposEnvio = [this, progresso, pararApos] {
            // The wait window must be up whenever a copy is sent.
            TfrmAguarde* a = TfrmPadrao::AguardeAtual();
            ASSERT_NE(a, nullptr);
            for (const QLabel* l : a->findChildren<QLabel*>())
                if (l->text().startsWith(QStringLiteral("Imprimindo: ")))
                    *progresso << l->text();
            // The hook has already appended the copy just sent, so the count is at least 1. With
            // pararApos 3, Parar is pressed after the third label; 0 never matches.
            if (FEnviadas.size() == pararApos)
                a->findChild<QPushButton*>(QStringLiteral("btnParar"))->click();
        };
    }
    std::shared_ptr<QStringList> FProgresso;
    // Returns the message of a std::exception thrown by the action, or an empty string when the
    // action finishes.
    QString Erro(const std::function<void()>& acao)
    {
        try {
            acao();
        } catch (const std::exception& e) {
            return MensagemDe(e);
        }
        return QString();
    }
    std::unique_ptr<TfrmRelatorioEtiquetaArmazenagemIndividual> FIndividual;
    std::unique_ptr<TfrmRelatorioEtiquetaArmazenagemEntrada> FEntrada;
};

// ---- Individual ------------------------------------------------------------------------

// Three copies of a closed box: three labels with the box quantity, one
// history record for the product.
TEST_P(EtiquetaArmazenagemFormTeste, IndividualCopiasDeCaixaFechada)
{
    AbrirIndividual();
    EXPECT_EQ(FIndividual->windowTitle(), QStringLiteral("Relatório Etiqueta de Armazenagem - Individual"));
    EXPECT_EQ(FIndividual->CodigoFuncao(), 5);
    EXPECT_EQ(FIndividual->Atalhos(), QList<TAtalhos>{aImprimir});
    EXPECT_FALSE(CampoIndividual("edtQtdLote")->isEnabled());
    Produto(QStringLiteral("1001"));
    EXPECT_EQ(CampoIndividual("edtProduto")->text(), QStringLiteral("Sabonete Neutro 90g"));
    EXPECT_EQ(CampoIndividual("edtEndereco")->text(), QStringLiteral("A.01.01.01"));
    auto* lotes = Filho<QComboBox>(FIndividual.get(), "cbbLotes");
    ASSERT_GT(lotes->count(), 0);
    EXPECT_EQ(lotes->currentText(), QStringLiteral("10/09/28 | SN2609A")) << "waiting-area lots first";

    // With the lot quantity field disabled, each copy carries the product's box quantity, 12 here.
    CampoIndividual("edtQtdEtiquetas")->setText(QStringLiteral("3"));
    Filho<QPushButton>(FIndividual.get(), "btnImprimir")->click();
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Impressão realizada com sucesso!")});
    EXPECT_EQ(FMsg->Caixas.value(0).titulo, QStringLiteral("Sucesso"));
    const TEtiquetaLida caixa{QStringLiteral("SN2609A"), 12};
    EXPECT_EQ(Etiquetas(), (QList<TEtiquetaLida>{caixa, caixa, caixa}));
    // One history record covers all three copies, not one per copy.
    EXPECT_EQ(Historico(1001), QStringList{QStringLiteral("Impressão de 3 cópias individuais")});
    // A successful print clears the form for the next product.
    EXPECT_TRUE(CampoIndividual("edtCodigo")->text().isEmpty());
    EXPECT_EQ(FIndividual->Produto(), nullptr);
}

TEST_P(EtiquetaArmazenagemFormTeste, IndividualFracaoERecusas)
{
    AbrirIndividual();
    // Returns the EErro message, or an empty string when printing goes through.
    auto imprimir = [this]() -> QString {
        try {
            FIndividual->Imprimir();
            return QString();
        } catch (const EErro& e) {
            return e.Mensagem();
        }
    };
    // Printing with no product loaded is refused first.
    EXPECT_EQ(imprimir(), kIndividual + "Informe o produto!");

    Produto(QStringLiteral("1006"));
    EXPECT_EQ(CampoIndividual("edtEndereco")->text(), QStringLiteral("SEM ENDEREÇO"));
    EXPECT_TRUE(CampoIndividual("edtEndereco")->font().bold());
    CampoIndividual("edtQtdEtiquetas")->setText(QStringLiteral("1"));
    // A product without a picking address loads but cannot be printed.
    EXPECT_EQ(imprimir(), kIndividual + "O produto selecionado não possui endereço de picking!");

    Produto(QStringLiteral("1009"));
    // Zero, negative, non-numeric and empty copy counts all get the same refusal.
    for (const char* copias : {"0", "-2", "x", ""}) {
        CampoIndividual("edtQtdEtiquetas")->setText(QString::fromLatin1(copias));
        EXPECT_EQ(imprimir(), kIndividual + "Quantidade de etiquetas inválida!") << copias;
    }
    CampoIndividual("edtQtdEtiquetas")->setText(QStringLiteral("2"));
    // A fractional box enables the lot quantity, which then replaces the box quantity on each
    // label.
    Filho<QRadioButton>(FIndividual.get(), "rbCaixaFracionada")->setChecked(true);
    EXPECT_TRUE(CampoIndividual("edtQtdLote")->isEnabled());
    CampoIndividual("edtQtdLote")->setText(QStringLiteral("0"));
    EXPECT_EQ(imprimir(), kIndividual + "Quantidade do lote inválida!");
    // None of the refused attempts reached the port.
    EXPECT_TRUE(FEnviadas.isEmpty());

    CampoIndividual("edtQtdLote")->setText(QStringLiteral("5"));
    EXPECT_EQ(imprimir(), QString());
    EXPECT_EQ(Etiquetas().size(), 2);
    EXPECT_EQ(Etiquetas().value(0).quantidade, 5);
}

// A lot longer than any type of the label holds (only a file database keeps
// one): the standard error box names the field and the length, and nothing
// reaches the printer.
TEST_P(EtiquetaArmazenagemFormTeste, IndividualLoteQueNaoCabeMostraOErro)
{
    if (!EhSQLite())
        GTEST_SKIP() << "o servidor não guarda lote de mais de 50 caracteres";
    // 90 characters is more than the label can carry, so the print is refused with the length
    // named.
    Cnt().Executar(QStringLiteral("UPDATE tbLote SET nmLote = :pLote WHERE nmLote = 'SN2609A'"),
                   {{QStringLiteral("pLote"), QString(90, u'L')}});
    AbrirIndividual();
    Produto(QStringLiteral("1001"));
    CampoIndividual("edtQtdEtiquetas")->setText(QStringLiteral("2"));
    Filho<QPushButton>(FIndividual.get(), "btnImprimir")->click();
    // Exactly one box, so no success message follows the refusal.
    ASSERT_EQ(FMsg->Caixas.size(), 1);
    // The box carries the error icon and names both the field and its length.
    EXPECT_EQ(FMsg->Caixas[0].icone, TMensagens::TIcone::Erro);
    EXPECT_TRUE(FMsg->Caixas[0].texto.contains(
        QStringLiteral("O valor do campo Lote tem 90 caracteres e não cabe na etiqueta!\rA etiqueta não foi impressa.")))
        << FMsg->Caixas[0].texto.toStdString();
    EXPECT_TRUE(FEnviadas.isEmpty());
    EXPECT_TRUE(Historico(1001).isEmpty());
}

// A closed box of a product without a box quantity would print "Qtd. 0":
// refused as the by-receipt print refuses it; a fraction still prints.
TEST_P(EtiquetaArmazenagemFormTeste, IndividualCaixaFechadaSemEmbalagemRecusada)
{
    // Setting Embalagem to 0 before opening makes the loaded product carry it.
    Cnt().Executar(QStringLiteral("UPDATE tbProduto SET Embalagem = 0 WHERE cdProduto = 1001"));
    AbrirIndividual();
    Produto(QStringLiteral("1001"));
    CampoIndividual("edtQtdEtiquetas")->setText(QStringLiteral("2"));
    try {
        FIndividual->Imprimir();
        FAIL() << "a closed box of 0 units must be refused";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), kIndividual + "O produto 1001 não possui quantidade por caixa (Embalagem) válida!");
    }
    EXPECT_TRUE(FEnviadas.isEmpty());
    EXPECT_TRUE(Historico(1001).isEmpty());

    // Fraction mode takes its quantity from the field, so the same product still prints.
    Filho<QRadioButton>(FIndividual.get(), "rbCaixaFracionada")->setChecked(true);
    CampoIndividual("edtQtdLote")->setText(QStringLiteral("3"));
    FIndividual->Imprimir();
    EXPECT_EQ(Etiquetas().size(), 2);
    EXPECT_EQ(Etiquetas().value(0).quantidade, 3);
}

// A product without stock offers no lot unless "Todos os lotes" is ticked.
TEST_P(EtiquetaArmazenagemFormTeste, IndividualSemEstoque)
{
    AbrirIndividual();
    // The code is set directly rather than through Produto() because loading is expected to throw
    // here.
    CampoIndividual("edtCodigo")->setText(QStringLiteral("1012"));
    try {
        FIndividual->CarregarProduto();
        FAIL();
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), kIndividual + "Não existe estoque para o produto selecionado!");
    }
    // The refusal clears the code and unloads the product.
    EXPECT_TRUE(CampoIndividual("edtCodigo")->text().isEmpty());
    EXPECT_EQ(FIndividual->Produto(), nullptr);

    // With every lot offered, the same product loads and its lot is preselected.
    Filho<QCheckBox>(FIndividual.get(), "ChkAllLotes")->setChecked(true);
    Produto(QStringLiteral("1012"));
    EXPECT_EQ(Filho<QComboBox>(FIndividual.get(), "cbbLotes")->currentText(), QStringLiteral("01/12/36 | 361201"));
}

// ---- By receipt ---------------------------------------------------------------------------

TEST_P(EtiquetaArmazenagemFormTeste, EntradaListaSomenteEntradasFechadas)
{
    AbrirEntrada();
    EXPECT_EQ(FEntrada->CodigoFuncao(), 5);
    EXPECT_EQ(Filho<QLineEdit>(FEntrada.get(), "edtDataEntrada")->text(), QStringLiteral("05/12/26"));
    auto* impressao = Filho<QComboBox>(FEntrada.get(), "cbbImpressao");
    EXPECT_EQ(impressao->itemText(0), QStringLiteral("Todos"));
    FEntrada->Pesquisar();
    EXPECT_TRUE(Listadas().isEmpty()) << "no receipt entered today";
    // Printing is offered only once a search lists rows.
    EXPECT_EQ(FEntrada->Atalhos(), QList<TAtalhos>{aPesquisar});

    PesquisarTodasAsDatas();
    EXPECT_EQ(Listadas(), (QList<int>{5013, 5014, 5015}));
    EXPECT_EQ(FEntrada->Atalhos(), (QList<TAtalhos>{aPesquisar, aImprimir}));
    // The total label counts the three listed receipts.
    EXPECT_EQ(Filho<QLabel>(FEntrada.get(), "lblTotalRegistros")->text(), QStringLiteral("Total Registros: 3"));
}

// Lots divided into boxes: 24 of 12 gives two labels and no remainder, 16 of
// 4 four labels; one history record per product; the receipt is printed.
TEST_P(EtiquetaArmazenagemFormTeste, EntradaCaixasCheiasEStatusImpresso)
{
    AbrirEntrada();
    PesquisarTodasAsDatas();
    // Status is 1 before printing and becomes 2 once every label of the receipt has gone out.
    EXPECT_EQ(StatusImpressao(5014), 1);
    Marcar({5014});
    FEntrada->Imprimir();
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Impressão realizada com sucesso!")});
    const TEtiquetaLida papel{QStringLiteral("361103"), 12}, fralda{QStringLiteral("361110"), 4};
    // Labels follow product order: the first lot's two full boxes, then the second lot's four.
    EXPECT_EQ(Etiquetas(), (QList<TEtiquetaLida>{papel, papel, fralda, fralda, fralda, fralda}));
    // History is kept per product and counts that product's copies.
    EXPECT_EQ(Historico(1003), QStringList{QStringLiteral("Impressão de 2 cópias. Entrada n. 5014")});
    EXPECT_EQ(Historico(1008), QStringList{QStringLiteral("Impressão de 4 cópias. Entrada n. 5014")});
    EXPECT_EQ(StatusImpressao(5014), 2);
    // The grid is searched again: new print status, ticks cleared.
    TClientDataSet& d = FEntrada->Entradas();
    ASSERT_TRUE(d.Locate({QStringLiteral("cdEntrada")}, {5014}));
    EXPECT_EQ(d.AsInteger(QStringLiteral("cdImpressaoStatus")), 2);
    EXPECT_EQ(d.AsInteger(QStringLiteral("Ativo")), 0);
    EXPECT_FALSE(d.Filtered());
}

// A receipt whose invoice number has all its 20 digits (leading zeros) and a
// lot of 50 characters: every label carries both whole, over two lines each.
TEST_P(EtiquetaArmazenagemFormTeste, EntradaNotaDe20DigitosELoteDe50Inteiros)
{
    // Leading zeros must survive all the way to the label.
    const QString nota = QStringLiteral("00000000000000123456");
    const QString lote = QStringLiteral("LT2026-ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789-ABCD1");
    Cnt().Executar(QStringLiteral("UPDATE tbEntrada SET nrNotaFiscal = :pNota WHERE cdEntrada = 5014"),
                   {{QStringLiteral("pNota"), nota}});
    Cnt().Executar(QStringLiteral("UPDATE tbLote SET nmLote = :pLote WHERE nmLote = '361103'"),
                   {{QStringLiteral("pLote"), lote}});
    AbrirEntrada();
    PesquisarTodasAsDatas();
    Marcar({5014});
    FEntrada->Imprimir();
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Impressão realizada com sucesso!")});
    // Six labels, the same as the plain print of this receipt.
    ASSERT_EQ(FEnviadas.size(), 6);
    for (int i = 0; i < FEnviadas.size(); ++i) {
        SCOPED_TRACE(i);
        // The number is printed over two lines, A450,40 then A450,54; joined, they must give the
        // whole number.
        EXPECT_EQ((Campo(FEnviadas[i], "A450,40,") + Campo(FEnviadas[i], "A450,54,")).toStdString(), nota.toStdString());
        // Only the first two labels belong to the renamed lot; the others carry another lot.
        if (i < 2) {
            EXPECT_EQ((Campo(FEnviadas[i], "A30,160,") + Campo(FEnviadas[i], "A30,174,")).toStdString(),
                      lote.toStdString());
        }
    }
}

// The wait window counts the labels, the program keeps answering, and the
// operator stops between two labels: what went out stays recorded (the
// first product's copies), the product cut short gets no history and the
// receipt keeps its print status.
TEST_P(EtiquetaArmazenagemFormTeste, EntradaMostraProgressoEParaEntreEtiquetas)
{
    AbrirEntrada();
    PesquisarTodasAsDatas();
    Marcar({5014});
    // The operator stops once the third of six labels is out.
    Acompanhar(3);
    EXPECT_EQ(Erro([this] { FEntrada->Imprimir(); }), kEntrada + QStringLiteral("Impressão interrompida pelo operador."));
    // Progress shows how many labels went out before each one, so three labels show 0, 1 and 2.
    EXPECT_EQ(*FProgresso, (QStringList{"Imprimindo: 0 de 6", "Imprimindo: 1 de 6", "Imprimindo: 2 de 6"}));
    const TEtiquetaLida papel{QStringLiteral("361103"), 12}, fralda{QStringLiteral("361110"), 4};
    EXPECT_EQ(Etiquetas(), (QList<TEtiquetaLida>{papel, papel, fralda}));
    // The first product's record stands; the second stopped after one of its four labels.
    EXPECT_EQ(Historico(1003), QStringList{QStringLiteral("Impressão de 2 cópias. Entrada n. 5014")});
    EXPECT_TRUE(Historico(1008).isEmpty());
    // Status stays 1 since the receipt was not printed in full.
    EXPECT_EQ(StatusImpressao(5014), 1);
    // No wait window is left current after the stop.
    EXPECT_EQ(TfrmPadrao::AguardeAtual(), nullptr);
    // The form is usable again once printing stops.
    EXPECT_TRUE(FEntrada->isEnabled());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TfrmAguarde*>(w) && w->isVisible()) << "the wait window went away";
}

// A thousand copies typed by mistake can be stopped: no history for a print
// cut short.
TEST_P(EtiquetaArmazenagemFormTeste, IndividualMilCopiasParadasPeloOperador)
{
    AbrirIndividual();
    Produto(QStringLiteral("1001"));
    CampoIndividual("edtQtdEtiquetas")->setText(QStringLiteral("1000"));
    // The operator stops after the second copy, long before the thousandth.
    Acompanhar(2);
    EXPECT_EQ(Erro([this] { FIndividual->Imprimir(); }),
              kIndividual + QStringLiteral("Impressão interrompida pelo operador."));
    EXPECT_EQ(*FProgresso, (QStringList{"Imprimindo: 0 de 1000", "Imprimindo: 1 de 1000"}));
    // Only the two copies before the stop reached the port.
    EXPECT_EQ(FEnviadas.size(), 2);
    EXPECT_TRUE(Historico(1001).isEmpty());
    EXPECT_EQ(TfrmPadrao::AguardeAtual(), nullptr);
}

// The printer's real pause between copies runs the event loop: the program
// keeps answering (and painting) while the labels go out.
TEST_P(EtiquetaArmazenagemFormTeste, IndividualPausaEntreCopiasAtendeOPrograma)
{
    AbrirIndividual();
    Produto(QStringLiteral("1001"));
    CampoIndividual("edtQtdEtiquetas")->setText(QStringLiteral("2"));
    // Removing the hook lets the printer's own pause run between copies.
    FImpressora->DefinirEspera(nullptr);
    int atendimentos = 0;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&atendimentos] { ++atendimentos; });
    // A 50 ms timer counts turns of the event loop. Two half-second pauses allow about 20 ticks,
    // and a threshold of 10 leaves room for slow runs.
    vigia.start(50);
    FIndividual->Imprimir();
    vigia.stop();
    EXPECT_GE(atendimentos, 10) << "two pauses of half a second";
    EXPECT_EQ(Historico(1001), QStringList{QStringLiteral("Impressão de 2 cópias individuais")});
}

// Remainders and a product without picking address: its labels are skipped,
// it gets no history, the rest prints and the operator is warned.
TEST_P(EtiquetaArmazenagemFormTeste, EntradaRestosEProdutoSemEndereco)
{
    AbrirEntrada();
    PesquisarTodasAsDatas();
    // Two receipts at once; one of their products has no picking address.
    Marcar({5013, 5015});
    FEntrada->Imprimir();
    ASSERT_EQ(FMsg->Caixas.size(), 1);
    EXPECT_EQ(FMsg->Caixas[0].texto,
              QStringLiteral("Erro durante a impressão.\rAlguns produtos não possuem endereço de picking!"));
    EXPECT_EQ(FMsg->Caixas[0].titulo, QStringLiteral("Atenção"));
    const QString a = QStringLiteral("SN2609A"), b = QStringLiteral("SN2610B");
    // A remainder prints as a last, smaller label: 30 units in boxes of 12 give 12, 12 and 6.
    EXPECT_EQ(Etiquetas(), (QList<TEtiquetaLida>{{a, 12}, {a, 12}, {a, 6}, {b, 12}, {b, 6},
                                                 {QStringLiteral("270630"), 8}, {QStringLiteral("280228"), 5}}));
    // Five copies for the product across both of its lots.
    EXPECT_EQ(Historico(1001), QStringList{QStringLiteral("Impressão de 5 cópias. Entrada n. 5013")});
    EXPECT_TRUE(Historico(1006).isEmpty());
    EXPECT_EQ(Historico(1009), QStringList{QStringLiteral("Impressão de 1 cópias. Entrada n. 5015")});
    EXPECT_EQ(StatusImpressao(5015), 2);
}

// A box quantity of 0 cannot divide the counted units: the print stops at
// that product with a clear refusal; the receipt keeps its print status.
TEST_P(EtiquetaArmazenagemFormTeste, EntradaEmbalagemZeroRecusada)
{
    // The box quantity of 0 goes to the second product of receipt 5014, so the first product's
    // labels go out before the refusal.
    Cnt().Executar(QStringLiteral("UPDATE tbProduto SET Embalagem = 0 WHERE cdProduto = 1008"));
    AbrirEntrada();
    PesquisarTodasAsDatas();
    Marcar({5014});
    try {
        FEntrada->Imprimir();
        FAIL() << "a box quantity of 0 must be refused";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), kEntrada + "O produto 1008 não possui quantidade por caixa (Embalagem) válida!\r"
                                           "As etiquetas da entrada 5014 não foram impressas por completo.");
    }
    EXPECT_EQ(Etiquetas().size(), 2) << "the product before it printed";
    EXPECT_EQ(Historico(1003).size(), 1);
    EXPECT_TRUE(Historico(1008).isEmpty());
    EXPECT_EQ(StatusImpressao(5014), 1);
    // Even after the refusal the grid is left unfiltered.
    EXPECT_FALSE(FEntrada->Entradas().Filtered());
}

TEST_P(EtiquetaArmazenagemFormTeste, EntradaSemSelecaoRecusada)
{
    AbrirEntrada();
    PesquisarTodasAsDatas();
    try {
        // Nothing is ticked yet, so printing is refused.
        FEntrada->Imprimir();
        FAIL();
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), kEntrada + "Nenhuma entrada foi selecionada!");
    }
    auto* todos = Filho<QCheckBox>(FEntrada.get(), "chkTodos");
    // Clicking chkTodos ticks every listed row, counted below through the Ativo field.
    todos->click();
    TClientDataSet& d = FEntrada->Entradas();
    int marcadas = 0;
    for (d.First(); !d.Eof(); d.Next())
        marcadas += d.AsInteger(QStringLiteral("Ativo"));
    EXPECT_EQ(marcadas, 3);
    // Ticking sends nothing by itself.
    EXPECT_TRUE(FEnviadas.isEmpty());
}

INSTANCIAR_NOS_MOTORES(EtiquetaArmazenagemFormTeste);
