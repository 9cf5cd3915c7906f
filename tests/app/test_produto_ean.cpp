/*
 * Drives the barcode registration form through its widgets against a test database. Each test
 * loads a product by typing its code or one of its barcodes, then reads the grid, edits rows, and
 * saves or deletes. It compares both the grid and the stored tbProdutoEAN rows with what it
 * expects. The fixture puts a user on the shared application context, builds and shows the form,
 * and finds the grid and the main-flag checkbox by object name; TearDown undoes this in reverse
 * order. Message boxes go through FMsg, which records their texts and takes queued Respostas as
 * answers to the form's questions, so an answer must be queued before the call that asks.
 */
#include "app/uContextoAplicacao.h"
#include "app/uFrmProdutoCadastrarEAN.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTProduto.h"
#include "domain/inventory/uTProdutoEAN.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {
// Looks up a child widget by object name. A missing one only records a non-fatal failure naming
// it, and the caller still gets the null pointer back.
template <typename T>
T* Filho(QWidget* w, const char* nome)
{
    T* f = w->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(f, nullptr) << nome;
    return f;
}

// Runs the action and returns the message MensagemDe takes from any std::exception it throws, or
// an empty string when it returns normally; comparing with an expected message therefore also
// fails when nothing was refused.
QString Falha(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const std::exception& e) {
        return MensagemDe(e);
    }
    return QString();
}

// The text the form shows after each successful save, compared against FMsg's recorded texts.
const QString kSalvo = QStringLiteral("Registro salvo com sucesso!");
}  // namespace

class ProdutoEANTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // A skipped or failed database setup leaves the form unbuilt, so the steps below would
        // have nothing to act on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The context holds only a raw pointer to the user owned by FUsuario, so it is set before
        // the form is created and cleared in TearDown before FUsuario is released.
        FUsuario = TUsuario::PegarUsuario(3);
        TContextoAplicacao::Instancia().Usuario = FUsuario.get();
        F.reset(TfrmPadrao::Criar<TfrmProdutoCadastrarEAN>());
        F->show();
        F->activateWindow();
        // The key clicks and focus checks below need the window to be active, so the test stops
        // here if it never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(F.get()));
        Grade = Filho<QTableView>(F.get(), "dbgEAN");
        Principal = Filho<QCheckBox>(F.get(), "chkPrincipal");
    }
    void TearDown() override
    {
        // The form goes first, while the user it can reach through the context is still alive.
        F.reset();
        TContextoAplicacao::Instancia().Usuario = nullptr;
        FUsuario.reset();
        BancoTeste::TearDown();
    }
    QLineEdit* Campo(const char* nome) { return Filho<QLineEdit>(F.get(), nome); }
    // Clears the code box by select-all and Backspace, types the code and presses Return, which
    // makes the form look the product up. A null Produto() fails with every message the form
    // showed, joined by '|'.
    void Carregar(const QString& codigo)
    {
        QLineEdit* e = Campo("edtCodigo");
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, codigo);
        QTest::keyClick(e, Qt::Key_Return);
        ASSERT_NE(F->Produto(), nullptr) << FMsg->Textos().join(u'|').toStdString();
    }
    // Rows as "barcode units flag".
    QStringList Linhas() const
    {
        QStringList r;
        const QAbstractItemModel* m = Grade->model();
        // Each row joins columns 0 to 2 and is trimmed, so a row whose flag column is empty loses
        // its trailing blank: "17891000000011", "12" and "" give "17891000000011 12".
        for (int i = 0; i < m->rowCount(); ++i)
            r << QStringLiteral("%1 %2 %3")
                     .arg(m->index(i, 0).data().toString(), m->index(i, 1).data().toString(),
                          m->index(i, 2).data().toString())
                     .trimmed();
        return r;
    }
    // Finds the row whose column 0 equals the barcode (the last one when several match),
    // double-clicks the centre of that cell and requires the form to enter editing. A barcode not
    // in the grid fails before any click.
    void Editar(const QString& ean)
    {
        int linha = -1;
        for (int i = 0; i < Grade->model()->rowCount(); ++i)
            if (Grade->model()->index(i, 0).data().toString() == ean)
                linha = i;
        ASSERT_GE(linha, 0) << ean.toStdString();
        QTest::mouseDClick(Grade->viewport(), Qt::LeftButton, {},
                           Grade->visualRect(Grade->model()->index(linha, 0)).center());
        ASSERT_TRUE(F->EmEdicao()) << FMsg->Textos().join(u'|').toStdString();
    }
    // cdEAN -> "barcode principal units" as stored.
    QMap<int, QString> Gravados(qint64 produto)
    {
        // Reads the table directly rather than through the form, so the test checks what was
        // stored and not what the grid shows.
        const TDataPacket p = Cnt().Consultar(
            QStringLiteral("SELECT cdEAN, nmEAN, Principal, qtEAN FROM tbProdutoEAN WHERE cdProduto = :pCd"),
            {{QStringLiteral("pCd"), produto}});
        QMap<int, QString> r;
        // Keyed by cdEAN, so two maps compare equal only with the same codes; row 1 of product
        // 1001 gives {1: "7891000000011 0 1"}, with the flag and unit count as the database
        // returns them.
        for (int i = 0; i < p.RecordCount(); ++i)
            r[p.Valor(i, QStringLiteral("cdEAN")).toInt()] =
                QStringLiteral("%1 %2 %3")
                    .arg(p.Valor(i, QStringLiteral("nmEAN")).toString(), p.Valor(i, QStringLiteral("Principal")).toString(),
                         p.Valor(i, QStringLiteral("qtEAN")).toString());
        return r;
    }

    // Records every message box the form raises and supplies the queued answers to its questions.
    RoteiroMensagens FMsg;
    std::unique_ptr<TUsuario> FUsuario;
    std::unique_ptr<TfrmProdutoCadastrarEAN> F;
    // Both are found once in SetUp and used for the life of the form.
    QTableView* Grade = nullptr;
    QCheckBox* Principal = nullptr;
};

TEST_P(ProdutoEANTeste, ListsTheBarcodesOfTheProductFoundByCodeOrBarcode)
{
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Cadastrar EAN"));
    EXPECT_EQ(F->CodigoFuncao(), 14);
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aPesquisar}));
    // A 14-digit box barcode finds the product too; the code box is then rewritten with the
    // product's own code.
    Carregar(QStringLiteral("17891000000011"));
    EXPECT_EQ(Campo("edtCodigo")->text(), QStringLiteral("1001"));
    EXPECT_EQ(Campo("edtProduto")->text(), QStringLiteral("Sabonete Neutro 90g"));
    // The main barcode shows X in the third column; the box barcode's empty flag is trimmed away
    // by Linhas.
    EXPECT_EQ(Linhas(), (QStringList{"7891000000011 1 X", "17891000000011 12"}));
    // Its own width, widened where a 14-digit box barcode needs more.
    EXPECT_GE(Grade->columnWidth(0), 110);
    EXPECT_EQ(Grade->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Principal"));
    // Loading a product adds aNovo to shortcuts that held only aPesquisar before.
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aNovo, aPesquisar}));
    EXPECT_TRUE(FMsg->Caixas.isEmpty());
}

// Ticking "Principal" while adding a box barcode makes it one unit; saving
// clears the product's other main flag.
TEST_P(ProdutoEANTeste, AddingAMainBarcodeStoresOneUnitAndClearsTheOtherMain)
{
    Carregar(QStringLiteral("1001"));
    // Novo enters editing and moves focus to the barcode box.
    F->Novo();
    EXPECT_TRUE(F->EmEdicao());
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aSalvar, aCancelar}));
    QLineEdit* ean = Campo("edtEAN");
    EXPECT_TRUE(ean->hasFocus());
    QTest::keyClicks(ean, QStringLiteral("27891000000011"));
    Campo("edtQuantidade")->setText(QStringLiteral("12"));
    // Ticking the flag overrides the 12 typed just before: the quantity becomes 1 and its box is
    // locked.
    Principal->setChecked(true);
    EXPECT_EQ(Campo("edtQuantidade")->text(), QStringLiteral("1"));
    EXPECT_FALSE(Campo("edtQuantidade")->isEnabled());
    F->Salvar();
    EXPECT_EQ(FMsg->Textos(), QStringList{kSalvo});
    // Rows 1 and 2 keep their barcodes and counts, but row 1 no longer carries the main flag. The
    // new row's cdEAN is not fixed by the test, hence the lookup by value.
    const QMap<int, QString> gravados = Gravados(1001);
    EXPECT_EQ(gravados.value(1), QStringLiteral("7891000000011 0 1"));
    EXPECT_EQ(gravados.value(2), QStringLiteral("17891000000011 0 12"));
    EXPECT_EQ(gravados.size(), 3);
    EXPECT_TRUE(gravados.values().contains(QStringLiteral("27891000000011 1 1")));
    EXPECT_TRUE(Linhas().contains(QStringLiteral("27891000000011 1 X")));
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aNovo, aPesquisar}));
}

TEST_P(ProdutoEANTeste, AnExistingBarcodeBecomesTheMainOneOrIsDeleted)
{
    Carregar(QStringLiteral("1001"));
    Editar(QStringLiteral("7891000000011"));
    EXPECT_EQ(Campo("edtQuantidade")->text(), QStringLiteral("1"));
    EXPECT_FALSE(Campo("edtQuantidade")->isEnabled()) << "a main barcode always stands for one unit";
    // Editing a stored barcode adds aExcluir to the shortcuts a new one gets.
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aSalvar, aCancelar, aExcluir}));
    // A yes is queued in case cancelling asks before discarding the edit.
    FMsg->Respostas << true;
    F->Cancelar();

    Editar(QStringLiteral("17891000000011"));
    EXPECT_EQ(Campo("edtQuantidade")->text(), QStringLiteral("12"));
    EXPECT_TRUE(Campo("edtQuantidade")->isEnabled());
    Principal->setChecked(true);
    F->Salvar();
    EXPECT_EQ(FMsg->Textos().last(), kSalvo);
    // Saving the box barcode as main set its count to 1 and cleared the flag on row 1.
    EXPECT_EQ(Gravados(1001), (QMap<int, QString>{{1, "7891000000011 0 1"}, {2, "17891000000011 1 1"}}));

    // Clearing the recorded boxes leaves only the deletion's question and its confirmation to
    // compare.
    FMsg->Caixas.clear();
    Editar(QStringLiteral("7891000000011"));
    // The yes answers the deletion question that Excluir raises.
    FMsg->Respostas << true;
    F->Excluir();
    EXPECT_EQ(FMsg->Textos(), (QStringList{"Deseja EXCLUIR o registro selecionado?", "Registro excluído com sucesso!"}));
    EXPECT_EQ(Gravados(1001), (QMap<int, QString>{{2, "17891000000011 1 1"}}));
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("17891000000011 1 X")});
    EXPECT_FALSE(F->EmEdicao());
}

TEST_P(ProdutoEANTeste, RefusalsKeepTheEdit)
{
    Carregar(QStringLiteral("1001"));
    struct Caso {
        QString ean, quantidade, mensagem;
    };
    // The first case uses a barcode already linked to product 1002; the second leaves the quantity
    // empty.
    const QList<Caso> casos{
        {"7891000000022", "1", "[TProdutoEAN] O EAN informado está vinculado a outro produto.\r\rCódigo: 1002\r"
                               "Produto: Detergente Líquido 500ml"},
        {"37891000000011", "", "[TfrmProdutoCadastrarEAN] Quantidade inválida!"},
    };
    // Each case starts a new row, checks that the save is refused with the exact message and that
    // the form stays in editing, then cancels so the next case starts clean.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        F->Novo();
        Campo("edtEAN")->setText(c.ean);
        Campo("edtQuantidade")->setText(c.quantidade);
        EXPECT_EQ(Falha([this] { F->Salvar(); }), c.mensagem);
        EXPECT_TRUE(F->EmEdicao());
        FMsg->Respostas << true;
        F->Cancelar();
    }
    // Neither refused save reached the table: product 1001 still has its two barcodes.
    EXPECT_EQ(Gravados(1001).size(), 2);
}

TEST_P(ProdutoEANTeste, LeavingTheBarcodeKeepsItsDigitsAndStoredOnesWithOtherCharactersArePointedOut)
{
    // Two rows are written straight into the table for product 1012, both holding characters other
    // than digits.
    Cnt().Executar(QStringLiteral("INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES "
                                  "(50, 1012, '7891-0001', 0, 1)"),
                   {});
    Cnt().Executar(QStringLiteral("INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES "
                                  "(51, 1012, 'A7891', 0, 1)"),
                   {});
    Carregar(QStringLiteral("1012"));
    // Exactly one box is expected. It names the hyphenated barcode and carries the error icon.
    ASSERT_EQ(FMsg->Caixas.size(), 1);
    EXPECT_EQ(FMsg->Caixas[0].texto, QStringLiteral("O EAN(7891-0001) contém caracter inválido! Corrija-o."));
    EXPECT_EQ(FMsg->Caixas[0].icone, TMensagens::TIcone::Erro);

    FMsg->Caixas.clear();
    F->Novo();
    // Novo reloads the list, which raises the same box again.
    EXPECT_EQ(FMsg->Caixas.size(), 1) << "each load of the list points it out";
    QLineEdit* ean = Campo("edtEAN");
    ean->setText(QStringLiteral(" 78 91x00"));  // pasted
    // Return leaves the barcode box, and the blanks from the paste are removed.
    QTest::keyClick(ean, Qt::Key_Return);
    // The blanks go; the letter stays for the save to refuse, never dropped
    // into another barcode.
    EXPECT_EQ(ean->text(), QStringLiteral("7891x00"));
    FMsg->Caixas.clear();
    // The refusal is thrown as EErro; only the resulting state is checked.
    try {
        F->Salvar();
    } catch (const EErro&) {
    }
    EXPECT_TRUE(F->EmEdicao());
    // The whole barcode is left selected so the operator can retype it.
    EXPECT_EQ(ean->selectedText(), QStringLiteral("7891x00"));
}

// Instantiates the parameterised suite so each TEST_P above runs for the values the macro
// supplies.
INSTANCIAR_NOS_MOTORES(ProdutoEANTeste);
