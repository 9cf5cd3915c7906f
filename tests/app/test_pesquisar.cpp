#include "app/uFrmUsuarioPesquisar.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
template <typename T>
T* Filho(QWidget* w, const char* nome)
{
    T* f = w->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(f, nullptr) << nome;
    return f;
}

// A search whose business class refuses the text.
class TfrmPesquisaQueFalha : public TfrmPadraoPesquisar {
protected:
    void PesquisarRegistros() override
    {
        cdsPesquisar->CreateDataSet({Campo(QStringLiteral("cdX"), TFieldType::ftInteger)});
        throw EErro(QStringLiteral("Data inválida!"));
    }
};
}  // namespace

class PesquisarUsuarioTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        F = std::make_unique<TfrmUsuarioPesquisar>();
        F->show();
        F->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(F.get()));
        edtPesquisar = Filho<QLineEdit>(F.get(), "edtPesquisar");
        btnPesquisar = Filho<QPushButton>(F.get(), "btnPesquisar");
        dbgPesquisar = Filho<QTableView>(F.get(), "dbgPesquisar");
        lblTotal = Filho<QLabel>(F.get(), "lblTotal");
    }
    void TearDown() override
    {
        F.reset();
        BancoTeste::TearDown();
    }
    void Pesquisar(const QString& texto)
    {
        edtPesquisar->setText(texto);
        btnPesquisar->click();
    }
    QStringList Titulos() const
    {
        QStringList t;
        for (int c = 0; c < dbgPesquisar->model()->columnCount(); ++c)
            t << dbgPesquisar->model()->headerData(c, Qt::Horizontal).toString();
        return t;
    }
    QString Celula(int linha, int coluna) const
    {
        return dbgPesquisar->model()->index(linha, coluna).data().toString();
    }

    RoteiroMensagens FMsg;
    std::unique_ptr<TfrmUsuarioPesquisar> F;
    QLineEdit* edtPesquisar = nullptr;
    QPushButton* btnPesquisar = nullptr;
    QTableView* dbgPesquisar = nullptr;
    QLabel* lblTotal = nullptr;
};

TEST_P(PesquisarUsuarioTeste, ScreenAndCriterion)
{
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Pesquisar Usuário"));
    EXPECT_EQ(Filho<QComboBox>(F.get(), "cbbPesquisar")->currentText(), QStringLiteral("Nome"));
    EXPECT_EQ(Filho<QLabel>(F.get(), "lblPesquisar")->text(), QStringLiteral("Nome"));
    EXPECT_EQ(Filho<QLabel>(F.get(), "Label1")->text(), QStringLiteral("Pesquisar por"));
}

TEST_P(PesquisarUsuarioTeste, BlankTextChangesNothing)
{
    Pesquisar(QStringLiteral("a"));
    ASSERT_EQ(lblTotal->text(), QStringLiteral("Total de registros: 5"));
    Pesquisar(QStringLiteral("   "));
    EXPECT_EQ(lblTotal->text(), QStringLiteral("Total de registros: 5"));
    EXPECT_EQ(F->Dados().RecordCount(), 5);
}

TEST_P(PesquisarUsuarioTeste, FoundRowsShowTheirColumnsAndTakeTheFocus)
{
    edtPesquisar->setFocus();
    Pesquisar(QStringLiteral("ELENA"));
    EXPECT_EQ(lblTotal->text(), QStringLiteral("Total de registros: 1"));
    EXPECT_TRUE(dbgPesquisar->hasFocus());
    EXPECT_EQ(Titulos(), (QStringList{"Código", "Usuário", "Status", "Perfil"}))
        << "the scrambled password is never shown";
    EXPECT_EQ((QStringList{Celula(0, 0), Celula(0, 1), Celula(0, 2), Celula(0, 3)}),
              (QStringList{"3", "Helena Duarte", "Ativo", "Supervisor"}));
}

TEST_P(PesquisarUsuarioTeste, EnterOrDoubleClickInTheGridReturnsTheCurrentRow)
{
    for (bool duploClique : {false, true}) {
        SCOPED_TRACE(duploClique ? "double click" : "Enter");
        F->setResult(QDialog::Rejected);
        F->show();
        Pesquisar(QStringLiteral("a"));
        ASSERT_EQ(F->Dados().RecordCount(), 5);
        ASSERT_TRUE(F->Dados().Locate({QStringLiteral("cdUsuario")}, {5}));
        const QModelIndex linha = dbgPesquisar->currentIndex();
        ASSERT_TRUE(linha.isValid());
        EXPECT_EQ(Celula(linha.row(), 1), QStringLiteral("Paula Moreira")) << "the grid follows the dataset";
        if (duploClique) {
            const QPoint p = dbgPesquisar->visualRect(linha).center();
            QTest::mouseClick(dbgPesquisar->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(dbgPesquisar->viewport(), Qt::LeftButton, {}, p);
        } else {
            QTest::keyClick(dbgPesquisar, Qt::Key_Return);
        }
        EXPECT_EQ(F->result(), QDialog::Accepted);
        EXPECT_EQ(F->ValorSelecionado(QStringLiteral("cdUsuario")), QStringLiteral("5"));
    }
}

TEST_P(PesquisarUsuarioTeste, ClickingARowMakesItTheChosenOne)
{
    Pesquisar(QStringLiteral("a"));
    const int linha = 3;
    QTest::mouseClick(dbgPesquisar->viewport(), Qt::LeftButton, {},
                      dbgPesquisar->visualRect(dbgPesquisar->model()->index(linha, 1)).center());
    QTest::keyClick(dbgPesquisar, Qt::Key_Return);
    EXPECT_EQ(F->result(), QDialog::Accepted);
    EXPECT_EQ(F->ValorSelecionado(QStringLiteral("cdUsuario")), Celula(linha, 0));
}

TEST_P(PesquisarUsuarioTeste, NothingFoundNeitherMovesTheFocusNorCloses)
{
    edtPesquisar->setFocus();
    Pesquisar(QStringLiteral("zzz"));
    EXPECT_EQ(lblTotal->text(), QStringLiteral("Total de registros: 0"));
    EXPECT_FALSE(dbgPesquisar->hasFocus());
    QTest::keyClick(dbgPesquisar, Qt::Key_Return);
    QTest::mouseDClick(dbgPesquisar->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(F->isVisible());
    EXPECT_EQ(F->ValorSelecionado(QStringLiteral("cdUsuario")), QString());
}

TEST_P(PesquisarUsuarioTeste, EnterMovesFromTheTextToTheButtonWhichSearches)
{
    edtPesquisar->setFocus();
    QTest::keyClicks(edtPesquisar, QStringLiteral("Paula"));
    QTest::keyClick(edtPesquisar, Qt::Key_Return);
    EXPECT_TRUE(btnPesquisar->hasFocus());
    EXPECT_TRUE(lblTotal->text().isEmpty()) << "moving on does not search";
    QTest::keyClick(btnPesquisar, Qt::Key_Return);
    EXPECT_EQ(lblTotal->text(), QStringLiteral("Total de registros: 1"));
    EXPECT_TRUE(F->isVisible());
}

TEST_P(PesquisarUsuarioTeste, EscCancelsEvenAfterRowsWereFound)
{
    Pesquisar(QStringLiteral("a"));
    QTest::keyClick(dbgPesquisar, Qt::Key_Escape);
    EXPECT_FALSE(F->isVisible());
    EXPECT_EQ(F->result(), QDialog::Rejected);
}

TEST_P(PesquisarUsuarioTeste, TitleClickMakesTheColumnTheFirstSortKey)
{
    Pesquisar(QStringLiteral("a"));
    QHeaderView* titulos = dbgPesquisar->horizontalHeader();
    const auto clicar = [&](int coluna) {
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                          QPoint(titulos->sectionViewportPosition(coluna) + 5, titulos->height() / 2));
    };
    clicar(1);
    EXPECT_EQ(F->Dados().IndexFieldNames(), QStringLiteral(" nmUsuario "));
    EXPECT_EQ(Celula(0, 1), QStringLiteral("Administrador"));
    EXPECT_EQ(Celula(4, 1), QStringLiteral("Rafael Nunes"));
    clicar(3);
    EXPECT_EQ(F->Dados().IndexFieldNames(), QStringLiteral(" nmPerfil ; nmUsuario "));
    EXPECT_EQ(Celula(0, 1), QStringLiteral("Administrador"));
    EXPECT_EQ(Celula(1, 1), QStringLiteral("Marcos Ribeiro")) << "Operador, then by name";
    clicar(3);
    EXPECT_EQ(F->Dados().IndexFieldNames(), QStringLiteral(" nmPerfil ; nmUsuario "));
    clicar(1);
    EXPECT_EQ(F->Dados().IndexFieldNames(), QStringLiteral(" nmUsuario ; nmPerfil "));
}

INSTANCIAR_NOS_MOTORES(PesquisarUsuarioTeste);

TEST(PadraoPesquisarTeste, RefusedSearchShowsTheErrorAndLeavesTheTableClosed)
{
    RoteiroMensagens msg;
    TfrmPesquisaQueFalha f;
    Filho<QLineEdit>(&f, "edtPesquisar")->setText(QStringLiteral("31/02"));
    Filho<QPushButton>(&f, "btnPesquisar")->click();
    EXPECT_EQ(msg->Textos(), QStringList{QStringLiteral("Data inválida!")});
    EXPECT_FALSE(f.Dados().Active());
    EXPECT_TRUE(Filho<QLabel>(&f, "lblTotal")->text().isEmpty());
}
