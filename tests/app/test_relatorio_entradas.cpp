#include "app/uFrmEntradaCadastrar.h"
#include "app/uFrmPadrao.h"
#include "app/uFrmPrincipal.h"
#include "core/uTUsuario.h"
#include "domain/receipt/uTEntrada.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "domain/inventory/uTProduto.h"
#include "reports/uFrmRelatorioEntradas.h"
#include "reports/uGradeRelatorioEstoque.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
const QDateTime kAgora(QDate(2026, 12, 2), QTime(16, 0, 0));

QStringList CodigosDaGrade(const QTableView* grade)
{
    QStringList codigos;
    for (int l = 0; l < grade->model()->rowCount(); ++l)
        codigos << grade->model()->index(l, 0).data().toString();
    return codigos;
}
}  // namespace

class RelatorioEntradasTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([] { return kAgora; });
        FJanela.reset(TfrmPadrao::Criar<TfrmRelatorioEntradas>());
        FJanela->show();
        // Leaving a field reacts only inside the active window.
        FJanela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FJanela.get()));
    }
    void TearDown() override
    {
        FJanela.reset();
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }

    // The main window with that user logged in.
    static std::unique_ptr<TfrmPrincipal> Entrar(int usuario)
    {
        auto principal = std::make_unique<TfrmPrincipal>();
        principal->DialogoLogin = [usuario](int) { return TUsuario::PegarUsuario(usuario); };
        principal->DialogoAlterarSenha = [] { return true; };
        principal->show();
        QCoreApplication::processEvents();
        return principal;
    }

    RoteiroMensagens FMensagens;
    std::unique_ptr<TfrmRelatorioEntradas> FJanela;
};

TEST_P(RelatorioEntradasTeste, PrimeiraPesquisaListaAsEntradasDeHojeEUmFiltroEsvaziaAGrade)
{
    TfrmRelatorioEntradas* f = FJanela.get();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Relatório Entradas"));
    EXPECT_EQ(f->edtDataEntrada->text(), QStringLiteral("02/12/26"));
    EXPECT_EQ(f->Atalhos(), QList<TAtalhos>{aPesquisar});

    f->Pesquisar();
    QStringList titulos;
    for (int c = 0; c < f->dbgEntradas->model()->columnCount(); ++c)
        titulos << f->dbgEntradas->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Código", "Data", "Nota Fiscal", "Dt. Nota Fiscal", "Tipo", "Status", "Fornecedor"}));
    EXPECT_EQ(CodigosDaGrade(f->dbgEntradas), (QStringList{"5009", "5010"}));
    EXPECT_EQ(f->lblTotalRegistros->text(), QStringLiteral("Total Registros: 2"));
    EXPECT_EQ(f->dbgEntradas->model()->index(0, 1).data().toString(), QStringLiteral("02/12/26"));

    f->cbbTipo->setCurrentText(QStringLiteral("Transferência entre CDs"));
    EXPECT_EQ(f->dbgEntradas->model()->rowCount(), 0);
    EXPECT_EQ(f->lblTotalRegistros->text(), QStringLiteral("Total Registros: 0"));
    f->Pesquisar();
    EXPECT_EQ(CodigosDaGrade(f->dbgEntradas), QStringList{"5009"});

    // The status filter: no closed receipt entered that day.
    f->cbbTipo->setCurrentIndex(0);
    f->cbbStatus->setCurrentText(QStringLiteral("Fechada"));
    f->Pesquisar();
    EXPECT_EQ(f->dbgEntradas->model()->rowCount(), 0);
}

TEST_P(RelatorioEntradasTeste, CodigoSemDataEProdutoPorCodigoDeBarras)
{
    TfrmRelatorioEntradas* f = FJanela.get();
    // Without the entry date a receipt code finds that receipt whatever its date.
    f->edtDataEntrada->clear();
    f->edtCodigoEntrada->setText(QStringLiteral("5013"));
    f->Pesquisar();
    EXPECT_EQ(CodigosDaGrade(f->dbgEntradas), QStringList{"5013"});

    // A barcode typed and left by a click elsewhere: the product's code and name take its place.
    f->edtCodigoEntrada->clear();
    f->edtCodigoProduto->setFocus();
    QTest::keyClicks(f->edtCodigoProduto, QStringLiteral("7891000000077"));
    f->edtNotaFiscal->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(f->edtCodigoProduto->text(), QStringLiteral("1007"));
    EXPECT_EQ(f->edtProduto->text(), QStringLiteral("SHAMPOO CAMOMILA 350ML"));
    ASSERT_NE(f->Produto(), nullptr);
    f->Pesquisar();
    const QStringList comShampoo = CodigosDaGrade(f->dbgEntradas);
    EXPECT_TRUE(comShampoo.contains(QStringLiteral("5002")));
    EXPECT_FALSE(comShampoo.contains(QStringLiteral("5001")));

    // A new code forgets the product and its name.
    f->edtCodigoProduto->setText(QStringLiteral("999999"));
    EXPECT_EQ(f->Produto(), nullptr);
    EXPECT_TRUE(f->edtProduto->text().isEmpty());
    EXPECT_EQ(f->dbgEntradas->model()->rowCount(), 0);
    EXPECT_THROW(f->Pesquisar(), EErro);
    EXPECT_TRUE(f->edtProduto->text().isEmpty());
}

TEST_P(RelatorioEntradasTeste, FornecedorInvalidoEEntradaSemCadastroDeEntrada)
{
    TfrmRelatorioEntradas* f = FJanela.get();
    f->edtCodigoFornecedor->setText(QStringLiteral("abc"));
    try {
        f->Pesquisar();
        FAIL() << "supplier code not a number";
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("[TfrmRelatorioEntradas] Código inválido!"));
    }
    EXPECT_TRUE(f->edtCodigoFornecedor->text().isEmpty());

    f->edtCodigoFornecedor->setText(QStringLiteral("5"));
    f->Pesquisar();
    EXPECT_EQ(f->edtFornecedor->text(), QStringLiteral("REDE SERRA AZUL DE FARMÁCIAS"));
    ASSERT_EQ(CodigosDaGrade(f->dbgEntradas), QStringList{"5010"});

    // Without the main window there is no check-in form to open: a clear
    // refusal instead of a silent nothing.
    const QRect celula = f->dbgEntradas->visualRect(f->dbgEntradas->model()->index(0, 0));
    QTest::mouseDClick(f->dbgEntradas->viewport(), Qt::LeftButton, {}, celula.center());
    ASSERT_EQ(FMensagens->Caixas.size(), 1);
    EXPECT_EQ(FMensagens->Caixas[0].texto, QStringLiteral("[TfrmRelatorioEntradas] Cadastro de Entrada indisponível."));
}

TEST_P(RelatorioEntradasTeste, DuploCliqueAbreOCadastroDaEntradaDaLinha)
{
    Cnt().Executar(QStringLiteral("UPDATE tbParametro SET vlParametro = '0' WHERE nmParametro = 'EntForcarRegChegadaCarga'"));
    const std::unique_ptr<TfrmPrincipal> frame = Entrar(2);
    TfrmPrincipal& principal = *frame;
    auto* lista = qobject_cast<TfrmRelatorioEntradas*>(principal.AbrirMenu(QStringLiteral("mnuRelEntradas")));
    ASSERT_NE(lista, nullptr);
    lista->edtCodigoFornecedor->setText(QStringLiteral("5"));
    lista->Pesquisar();
    lista->AbrirEntrada();
    auto* cadastro = qobject_cast<TfrmEntradaCadastrar*>(principal.JanelaDoMenu(QStringLiteral("mnuEntradaCadastrar")));
    ASSERT_NE(cadastro, nullptr);
    ASSERT_NE(cadastro->Entrada(), nullptr);
    EXPECT_EQ(cadastro->Entrada()->Codigo(), 5010);
}

// The receipt opened is the one of the row clicked, wherever the dataset's
// cursor stood.
TEST_P(RelatorioEntradasTeste, DuploCliqueNumaLinhaAbreAEntradaDessaLinha)
{
    Cnt().Executar(QStringLiteral("UPDATE tbParametro SET vlParametro = '0' WHERE nmParametro = 'EntForcarRegChegadaCarga'"));
    const std::unique_ptr<TfrmPrincipal> frame = Entrar(2);
    TfrmPrincipal& principal = *frame;
    auto* lista = qobject_cast<TfrmRelatorioEntradas*>(principal.AbrirMenu(QStringLiteral("mnuRelEntradas")));
    ASSERT_NE(lista, nullptr);
    lista->Pesquisar();
    ASSERT_EQ(CodigosDaGrade(lista->dbgEntradas), (QStringList{"5009", "5010"}));
    const QRect celula = lista->dbgEntradas->visualRect(lista->dbgEntradas->model()->index(1, 2));
    QTest::mouseDClick(lista->dbgEntradas->viewport(), Qt::LeftButton, {}, celula.center());
    auto* cadastro = qobject_cast<TfrmEntradaCadastrar*>(principal.JanelaDoMenu(QStringLiteral("mnuEntradaCadastrar")));
    ASSERT_NE(cadastro, nullptr);
    ASSERT_NE(cadastro->Entrada(), nullptr);
    EXPECT_EQ(cadastro->Entrada()->Codigo(), 5010);
}

// A receipt with controlled products opened from the list shows at once the
// SNGPC label and the toolbar's SNGPC save button, as after typing its code.
TEST_P(RelatorioEntradasTeste, DuploCliqueNumaNotaSNGPCMostraAIndicacaoEOBotao)
{
    Cnt().Executar(QStringLiteral("UPDATE tbParametro SET vlParametro = '0' WHERE nmParametro = 'EntForcarRegChegadaCarga'"));
    const std::unique_ptr<TfrmPrincipal> frame = Entrar(3);
    TfrmPrincipal& principal = *frame;
    auto* lista = qobject_cast<TfrmRelatorioEntradas*>(principal.AbrirMenu(QStringLiteral("mnuRelEntradas")));
    ASSERT_NE(lista, nullptr);
    lista->edtDataEntrada->clear();
    lista->edtCodigoEntrada->setText(QStringLiteral("5011"));
    lista->Pesquisar();
    ASSERT_EQ(CodigosDaGrade(lista->dbgEntradas), QStringList{"5011"});
    lista->AbrirEntrada();
    auto* cadastro = qobject_cast<TfrmEntradaCadastrar*>(principal.JanelaDoMenu(QStringLiteral("mnuEntradaCadastrar")));
    ASSERT_NE(cadastro, nullptr);
    ASSERT_NE(cadastro->Entrada(), nullptr) << FMensagens->Textos().join(u'|').toStdString();
    EXPECT_EQ(cadastro->findChild<QLabel*>(QStringLiteral("LblProdSNGPC"))->text(),
              QStringLiteral("Nota com Produtos SNGPC "));
    EXPECT_TRUE(principal.BtnAuthSNGPC->isVisible());
}

TEST_P(RelatorioEntradasTeste, SemAFuncaoDoCadastroNadaFicaAberto)
{
    Cnt().Executar(QStringLiteral("DELETE FROM tbUsuarioPerfilFuncao WHERE cdPerfil = 2 AND cdFuncao = 4"));
    const std::unique_ptr<TfrmPrincipal> frame = Entrar(2);
    TfrmPrincipal& principal = *frame;
    auto* lista = qobject_cast<TfrmRelatorioEntradas*>(principal.AbrirMenu(QStringLiteral("mnuRelEntradas")));
    ASSERT_NE(lista, nullptr);
    lista->edtCodigoFornecedor->setText(QStringLiteral("5"));
    lista->Pesquisar();
    EXPECT_THROW(lista->AbrirEntrada(), EErro);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(principal.JanelaDoMenu(QStringLiteral("mnuEntradaCadastrar")), nullptr);
}

INSTANCIAR_NOS_MOTORES(RelatorioEntradasTeste);
