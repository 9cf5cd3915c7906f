/*
 * Tests the product registration form TfrmProdutoCadastrar against the test database: loading by
 * code or barcode, address checks when the field is left, saving with history, save refusals,
 * dimension defaults, the stock grid and the barcode and lot forms it opens; the last tests drive
 * it through the main window. The clock returns FAgora when called, so a test can move it before
 * Abrir, which puts the user in the application context and opens the form in F. Digitar types as
 * the operator does and ends with Enter, which runs the leave-field handlers; Cancelar queues a
 * yes answer in FMsg before cancelling. TearDown frees F and FPrincipal, processes deferred
 * deletes, then clears the user and the clock.
 */
#include "app/uContextoAplicacao.h"
#include "app/uFrmPrincipal.h"
#include "app/uFrmProdutoCadastrar.h"
#include "app/uFrmProdutoCadastrarEAN.h"
#include "app/uFrmProdutoCadastrarLote.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTProduto.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
// Finds a child widget by object name; a missing one is reported with that name and nullptr is
// returned.
template <typename T>
T* Filho(QWidget* w, const char* nome)
{
    T* f = w->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(f, nullptr) << nome;
    return f;
}

// Runs the action and returns the text MensagemDe gives for any std::exception it throws, or an
// empty string when it completes.
QString Falha(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const std::exception& e) {
        return MensagemDe(e);
    }
    return QString();
}

// The shared refusal text; callers put the refused form's class name in brackets before it.
const QString kAcessoNegado = QStringLiteral("Acesso não permitido!\rVocê não tem permissão de acesso para esta função.");
}  // namespace

class ProdutoCadastrarTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The lambda reads FAgora on every call rather than copying it now, so a later assignment
        // to FAgora moves the clock.
        TRelogio::DefinirFonte([this] { return FAgora; });
    }
    void TearDown() override
    {
        // The forms go before the user they may read, and deferred deletes are processed so that
        // no form scheduled for deletion survives into the next test.
        F.reset();
        FPrincipal.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TContextoAplicacao::Instancia().Usuario = nullptr;
        FUsuario.reset();
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }

    // User 3 by default. The wait for the window to become active is asserted because later checks
    // rely on hasFocus and focusWidget, which only hold in an active window.
    void Abrir(int usuario = 3)
    {
        FUsuario = TUsuario::PegarUsuario(usuario);
        TContextoAplicacao::Instancia().Usuario = FUsuario.get();
        F.reset(TfrmPadrao::Criar<TfrmProdutoCadastrar>());
        F->show();
        F->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(F.get()));
    }
    QLineEdit* Campo(const char* nome) { return Filho<QLineEdit>(F.get(), nome); }
    // Types into a field as the operator does and leaves it with Enter.
    void Digitar(const char* nome, const QString& texto)
    {
        QLineEdit* e = Campo(nome);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    void Carregar(const QString& codigo)
    {
        Digitar("edtCodigo", codigo);
        // On failure the message boxes shown so far are printed, joined with '|'.
        ASSERT_NE(F->Produto(), nullptr) << FMsg->Textos().join(u'|').toStdString();
    }
    // Back to browse, confirming the question.
    void Cancelar()
    {
        // Returns at once in browse mode, so it can run before every case whether or not a product
        // is loaded.
        if (!F->EmEdicao())
            return;
        // The answer is queued before Cancelar because cancelling asks for confirmation and takes
        // the next queued answer.
        FMsg->Respostas << true;
        F->Cancelar();
        ASSERT_FALSE(F->EmEdicao());
    }
    QVariant Coluna(const QString& sql)
    {
        return Cnt().Escalar(sql, {}, QVariant());
    }

    // Fixed before any form opens; the stock grid test moves it forward before calling Abrir.
    QDateTime FAgora = QDateTime(QDate(2026, 12, 5), QTime(10, 0));
    RoteiroMensagens FMsg;
    std::unique_ptr<TUsuario> FUsuario;
    std::unique_ptr<TfrmProdutoCadastrar> F;
    std::unique_ptr<TfrmPrincipal> FPrincipal;
};

TEST_P(ProdutoCadastrarTeste, LeavingTheCodeLoadsTheProductByCodeOrBarcode)
{
    Abrir();
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Cadastrar Produto"));
    // Function code 9 is also the cdFuncao written to the history and granted in profile
    // permissions by the tests below.
    EXPECT_EQ(F->CodigoFuncao(), 9);
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aPesquisar}));
    // In browse mode the address field is disabled until a product is loaded.
    EXPECT_FALSE(Campo("edtEndereco")->isEnabled());

    struct Caso {
        QString digitado;
        qint64 codigo;
        QString nome, fabricante, endereco, controle;
    };
    // The second case types a 14-digit barcode and must load product 1004, with the code field
    // then showing the product code rather than the barcode; the third product has no address.
    const QList<Caso> casos{
        {"1001", 1001, "Sabonete Neutro 90g", "Indústria Aurora", "A.01.01.01", "Lote"},
        {"17891000000044", 1004, "Analgésico 500mg 20 Comprimidos", "Farmacêutica Santa Clara", "B.01.01.01", "Lote"},
        {"1007", 1007, "Shampoo Camomila 350ml", "Química Primavera", "", "Validade"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        // Every case starts from browse, since a loaded product disables the code field.
        Cancelar();
        Carregar(c.digitado);
        EXPECT_EQ(F->Produto()->Codigo(), c.codigo);
        EXPECT_EQ(Campo("edtCodigo")->text(), QString::number(c.codigo));
        EXPECT_EQ(Campo("edtProduto")->text(), c.nome);
        EXPECT_EQ(Campo("EdtDescricaoEnd")->text(), c.nome);
        EXPECT_EQ(Campo("edtFabricante")->text(), c.fabricante);
        EXPECT_EQ(Campo("edtEndereco")->text(), c.endereco);
        EXPECT_EQ(Filho<QComboBox>(F.get(), "cbbTipoControle")->currentText(), c.controle);
        const TProduto& p = *F->Produto();
        // The total quantity shown is the sum of stock and cross-docking quantities.
        EXPECT_EQ(Campo("edtQtdTotal")->text(), QString::number(p.QtdEstoque() + p.QtdCrosDocking()));
        EXPECT_EQ(Campo("edtVolume")->text(), QString::number(p.Volume()));
        // Loading switches to edit mode: the code field is locked, focus moves to the address
        // field and the shortcuts become save and cancel.
        EXPECT_TRUE(F->EmEdicao());
        EXPECT_FALSE(Campo("edtCodigo")->isEnabled());
        EXPECT_TRUE(Campo("edtEndereco")->hasFocus());
        EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aSalvar, aCancelar}));
    }
    EXPECT_EQ(Filho<QComboBox>(F.get(), "cbbTipoControle")->findText(QStringLiteral("Sem Controle")), -1)
        << "control type 4 is never offered";

    // An unknown code: the box, the form cleared in browse with the code kept.
    Cancelar();
    // Only the boxes from the unknown code are kept, so exactly one message is expected.
    FMsg->Caixas.clear();
    Digitar("edtCodigo", QStringLiteral("99999"));
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Produto não encontrado!")});
    EXPECT_EQ(F->Produto(), nullptr);
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_EQ(Campo("edtCodigo")->text(), QStringLiteral("99999"));
    EXPECT_TRUE(Campo("edtProduto")->text().isEmpty());
}

// The address check looks at the products table itself, so a product
// without any barcode also holds its address.
TEST_P(ProdutoCadastrarTeste, AnAddressHeldByAnotherProductIsRefusedAndEmptied)
{
    // Product 1012 is given address 8 directly in the table, so the second case's conflict is
    // found through the products table.
    Cnt().Executar(QStringLiteral("UPDATE tbProduto SET cdEndereco = 8 WHERE cdProduto = 1012"), {});
    Abrir();
    // Product 1006 starts from the address that each case tries to take.
    Carregar(QStringLiteral("1006"));
    struct Caso {
        QString digitado, mensagem;
    };
    const QList<Caso> casos{
        {"A010101", "O endereço informado(A.01.01.01) já está vinculado a outro produto!\r\n\r\n"
                    "Código: 1001\r\nProduto: Sabonete Neutro 90g"},
        {"A010201", "O endereço informado(A.01.02.01) já está vinculado a outro produto!\r\n\r\n"
                    "Código: 1012\r\nProduto: Lenço Umedecido 50un"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        FMsg->Caixas.clear();
        Digitar("edtEndereco", c.digitado);
        // Each conflict shows one information box, empties the field and keeps the focus there for
        // a new address.
        ASSERT_EQ(FMsg->Caixas.size(), 1);
        EXPECT_EQ(FMsg->Caixas[0].texto, c.mensagem);
        EXPECT_EQ(FMsg->Caixas[0].icone, TMensagens::TIcone::Informacao);
        EXPECT_TRUE(Campo("edtEndereco")->text().isEmpty());
        EXPECT_TRUE(Campo("edtEndereco")->hasFocus());
    }
    // The product's own address is no conflict.
    Cancelar();
    Carregar(QStringLiteral("1001"));
    FMsg->Caixas.clear();
    Digitar("edtEndereco", QStringLiteral("A010101"));
    EXPECT_TRUE(FMsg->Caixas.isEmpty());
    // Accepted input is stored in its formatted form, with the dots put in.
    EXPECT_EQ(Campo("edtEndereco")->text(), QStringLiteral("A.01.01.01"));
}

TEST_P(ProdutoCadastrarTeste, LeavingTheAddressRefusesABlockedOneAndProposesLotForAControlledSector)
{
    // Status 1 marks this address as blocked.
    Cnt().Executar(QStringLiteral("UPDATE tbEndereco SET Status = 1 WHERE cdEndereco = 9"), {});
    Abrir();
    Carregar(QStringLiteral("1007"));
    auto* controle = Filho<QComboBox>(F.get(), "cbbTipoControle");
    ASSERT_EQ(controle->currentText(), QStringLiteral("Validade"));

    // The blocked address is refused with the form's class as prefix and the field is emptied.
    Digitar("edtEndereco", QStringLiteral("A010202"));
    EXPECT_EQ(FMsg->Textos(),
              QStringList{QStringLiteral("[TfrmProdutoCadastrar] Endereço(A.01.02.02) bloqueado. Não permite uso!")});
    EXPECT_TRUE(Campo("edtEndereco")->text().isEmpty());

    FMsg->Caixas.clear();
    // Choosing an address in this sector raises no box and switches the control type from
    // "Validade" to "Lote".
    Digitar("edtEndereco", QStringLiteral("B010103"));
    EXPECT_TRUE(FMsg->Caixas.isEmpty());
    EXPECT_EQ(controle->currentText(), QStringLiteral("Lote"));
}

TEST_P(ProdutoCadastrarTeste, SavingWritesTheProductWithHistoryAndReturnsToBrowse)
{
    Abrir();
    Carregar(QStringLiteral("1006"));
    Digitar("edtEndereco", QStringLiteral("A010201"));
    Digitar("edtEmbalagem", QStringLiteral("40"));
    Digitar("edtAltura", QStringLiteral("5"));
    Digitar("edtEstoqueMaximo", QStringLiteral("80"));
    // Ticked directly; the check box has no leave handler.
    Filho<QCheckBox>(F.get(), "chkLiquido")->setChecked(true);
    // Any box raised while typing would mean a field was refused before the save.
    ASSERT_TRUE(FMsg->Caixas.isEmpty()) << FMsg->Textos().join(u'|').toStdString();

    // Salvar is called without Falha: a thrown refusal would fail the test here.
    F->Salvar();
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Registro salvo com sucesso!")});
    const TDataPacket p = Cnt().Consultar(
        QStringLiteral("SELECT cdEndereco, Embalagem, Altura, Volume, Liquido, EstoqueMaximo, cdProdutoControle "
                       "FROM tbProduto WHERE cdProduto = 1006"),
        {});
    EXPECT_EQ(p.Valor(0, QStringLiteral("cdEndereco")).toInt(), 8);
    EXPECT_EQ(p.Valor(0, QStringLiteral("Embalagem")).toInt(), 40);
    EXPECT_EQ(p.Valor(0, QStringLiteral("Altura")).toInt(), 5);
    // 5 * 19 * 4 = 380: the new height 5 times the two other dimensions stored for product 1006.
    EXPECT_EQ(p.Valor(0, QStringLiteral("Volume")).toInt(), 5 * 19 * 4);
    EXPECT_EQ(p.Valor(0, QStringLiteral("Liquido")).toInt(), 1);
    EXPECT_EQ(p.Valor(0, QStringLiteral("EstoqueMaximo")).toInt(), 80);
    EXPECT_EQ(p.Valor(0, QStringLiteral("cdProdutoControle")).toInt(), 1);
    const TDataPacket h = Cnt().Consultar(
        QStringLiteral("SELECT cdUsuario, cdFuncao, Observacao FROM tbHistorico WHERE cdRegistro = 1006 AND cdFuncao = 9"),
        {});
    // Exactly one history row for product 1006 under function 9, written by the logged user 3 with
    // a fixed remark.
    ASSERT_EQ(h.RecordCount(), 1);
    EXPECT_EQ(h.Valor(0, QStringLiteral("cdUsuario")).toInt(), 3);
    EXPECT_EQ(h.Valor(0, QStringLiteral("cdFuncao")).toInt(), 9);
    EXPECT_EQ(h.Valor(0, QStringLiteral("Observacao")).toString(), QStringLiteral("Alteração do Cadastro do Produto"));

    // After saving, the form is back in browse with the product released and every field emptied.
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_EQ(F->Produto(), nullptr);
    EXPECT_TRUE(Campo("edtCodigo")->text().isEmpty());
    EXPECT_TRUE(Campo("edtCodigo")->isEnabled());
    EXPECT_TRUE(Campo("edtEmbalagem")->text().isEmpty());
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aPesquisar}));
}

TEST_P(ProdutoCadastrarTeste, AnEmptiedAddressRemovesThePickingAddress)
{
    Abrir();
    Carregar(QStringLiteral("1002"));  // its address holds no stock
    // An empty text clears the address through the same keys the operator would use.
    Digitar("edtEndereco", QString());
    F->Salvar();
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("Registro salvo com sucesso!")});
    // The emptied address is saved as NULL rather than as 0 or an empty value.
    EXPECT_TRUE(Coluna(QStringLiteral("SELECT cdEndereco FROM tbProduto WHERE cdProduto = 1002")).isNull());
}

TEST_P(ProdutoCadastrarTeste, SaveRefusalsNameTheFieldAndKeepTheEdit)
{
    Abrir();
    // Counted before the cases; since none of the saves succeeds, the count must be the same
    // afterwards.
    const int historicos = Coluna(QStringLiteral("SELECT COUNT(*) FROM tbHistorico")).toInt();
    struct Caso {
        const char* produto;
        const char* campo;
        QString texto;
        const char* foco;
        QString mensagem;
    };
    const QString sngpc = QStringLiteral(
        "[TfrmProdutoCadastrar] Este produto está vinculado a um endereço de setor que controla o SNGPC. Informe  "
        "o campo \"Tipo de Controle\" com o valor \"Lote\" ou selecione o endereço de um setor não controlado.");
    // Field text is set directly, so the leave handlers never see it and only the save's own
    // checks refuse it: a decimal validity, an empty weight, an unknown address, a zero package
    // quantity rejected inside TProduto, and, for product 1004, "Validade" where the address
    // requires "Lote".
    const QList<Caso> casos{
        {"1006", "edtValidadeMinimaEntrada", "x1", "edtValidadeMinimaEntrada",
         "[TfrmProdutoCadastrar] Validade Mínima para Entrada inválida!"},
        {"1006", "edtValidadeMinimaSaida", "2,5", "edtValidadeMinimaSaida",
         "[TfrmProdutoCadastrar] Validade Mínima para Saída inválida!"},
        {"1006", "edtPeso", "", "edtPeso", "[TfrmProdutoCadastrar] Peso do Produto inválido!"},
        {"1006", "edtEndereco", "Z.99.99.99", "edtEndereco", "[TfrmProdutoCadastrar] Endereço não encontrado!"},
        {"1006", "edtEmbalagem", "0", nullptr, "[TfrmProdutoCadastrar] [TProduto] Quantidade da Embalagem inválida!"},
        {"1004", nullptr, "", "cbbTipoControle", sngpc},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        Cancelar();
        Carregar(QString::fromLatin1(c.produto));
        if (c.campo)
            Campo(c.campo)->setText(c.texto);  // pasted
        else
            Filho<QComboBox>(F.get(), "cbbTipoControle")->setCurrentText(QStringLiteral("Validade"));
        // Falha catches the refusal so the loop can check that the edit was kept.
        EXPECT_EQ(Falha([this] { F->Salvar(); }), c.mensagem);
        EXPECT_TRUE(F->EmEdicao());
        ASSERT_NE(F->Produto(), nullptr);
        if (c.campo) {
            // The rejected text is left in the field for correction.
            EXPECT_EQ(Campo(c.campo)->text(), c.texto);
        }
        // The package case has no focus target, so focus is not checked for it; in the
        // control-type case focus goes to the combo.
        if (c.foco) {
            EXPECT_EQ(QApplication::focusWidget(), F->findChild<QWidget*>(QString::fromLatin1(c.foco)));
        }
    }
    EXPECT_EQ(Coluna(QStringLiteral("SELECT COUNT(*) FROM tbHistorico")).toInt(), historicos);
}

TEST_P(ProdutoCadastrarTeste, EmptiedDimensionsBecomeOneAndTheVolumeFollows)
{
    Abrir();
    // With dimensions 6 x 9 x 4, emptying the height makes it 1 and the volume becomes 1 * 9 * 4 =
    // 36.
    Carregar(QStringLiteral("1001"));  // 6 x 9 x 4
    QLineEdit* altura = Campo("edtAltura");
    altura->setFocus();
    altura->selectAll();
    QTest::keyClick(altura, Qt::Key_Backspace);
    EXPECT_EQ(altura->text(), QStringLiteral("1"));
    // The 1 that replaces the emptied height is left selected, so the next key replaces it.
    EXPECT_EQ(altura->selectedText(), QStringLiteral("1"));
    EXPECT_EQ(Campo("edtVolume")->text(), QStringLiteral("36"));

    QLineEdit* minimo = Campo("edtEstoqueMinimo");
    minimo->setFocus();
    minimo->selectAll();
    QTest::keyClick(minimo, Qt::Key_Backspace);
    EXPECT_EQ(minimo->text(), QStringLiteral("0"));
    // A letter is not dropped on the way (a lot read into the field would
    // become another number): it stays for the save to refuse.
    QTest::keyClicks(minimo, QStringLiteral("1a2"));
    EXPECT_EQ(minimo->text(), QStringLiteral("1a2"));
}

TEST_P(ProdutoCadastrarTeste, StockGridHidesNegativeRowsAndColoursExpiries)
{
    // A negative balance left at a picking address.
    Cnt().Executar(QStringLiteral("INSERT INTO tbEstoqueProducao (cdEndereco, cdLote, qtLote, dtEntrada) "
                                  "VALUES (3, 1, -5, '2026-11-30 10:00:00.000')"),
                   {});
    // Set before Abrir, since the lot colours are computed from the clock when the product loads.
    FAgora = QDateTime(QDate(2028, 9, 20), QTime(10, 0));  // SN2609A expired, SN2610B within six months
    Abrir();
    Carregar(QStringLiteral("1001"));
    TClientDataSet& cds = F->Localizacao();
    // The row count with every row shown, including the negative balance inserted above.
    const int todas = cds.RecordCount();
    auto* grade = Filho<QTableView>(F.get(), "DBGrid1");
    QStringList titulos;
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        titulos << grade->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Lote", "Endereço", "Tipo", "estoque", "Reserva", "Saldo", "Fabricação",
                                    "Vencimento", "Entrada"}));

    // Unticking the box hides only rows whose quantity is not positive: here the single negative
    // row.
    Filho<QCheckBox>(F.get(), "chkExibirTodos")->setChecked(false);
    EXPECT_EQ(cds.RecordCount(), todas - 1);
    for (cds.First(); !cds.Eof(); cds.Next())
        EXPECT_GT(cds.AsInteger(QStringLiteral("Quantidade")), 0);

    QAbstractItemModel* m = grade->model();
    // Column 0 takes one colour for the expired lot and another for the lots due within six
    // months; columns 4 and 5 have a colour of their own on every row.
    for (int r = 0; r < m->rowCount(); ++r) {
        const QString lote = m->index(r, 0).data().toString();
        const QColor esperada = lote == u"SN2609A" ? QColor(254, 129, 122) : QColor(255, 255, 168);
        EXPECT_EQ(m->index(r, 0).data(Qt::BackgroundRole).value<QColor>(), esperada) << lote.toStdString();
        EXPECT_EQ(m->index(r, 5).data(Qt::BackgroundRole).value<QColor>(), QColor(53, 255, 53));
        EXPECT_EQ(m->index(r, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
    }
}

TEST_P(ProdutoCadastrarTeste, TheBarcodeAndLotButtonsOpenTheirFormsOnTheProduct)
{
    Abrir();
    Carregar(QStringLiteral("1001"));
    // Both forms open as top-level widgets, which the loops below search by class.
    Filho<QPushButton>(F.get(), "btnEANs")->click();
    Filho<QPushButton>(F.get(), "btnLotes")->click();
    ASSERT_TRUE(FMsg->Caixas.isEmpty()) << FMsg->Textos().join(u'|').toStdString();
    TfrmProdutoCadastrarEAN* ean = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<TfrmProdutoCadastrarEAN*>(w))
            ean = e;
    ASSERT_NE(ean, nullptr);
    ASSERT_NE(ean->Produto(), nullptr);
    EXPECT_EQ(ean->Produto()->Codigo(), 1001);
    TfrmProdutoCadastrarLote* lote = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<TfrmProdutoCadastrarLote*>(w))
            lote = l;
    ASSERT_NE(lote, nullptr);
    ASSERT_NE(lote->Produto(), nullptr);
    EXPECT_EQ(lote->Produto()->Codigo(), 1001);
    // Closed here so that they do not outlive the fixture.
    ean->close();
    lote->close();
}

// A user without the barcode function: the form is not left open and the
// refusal comes under the product form's name.
TEST_P(ProdutoCadastrarTeste, ARefusedRelatedFormIsFreed)
{
    // Profile 2 is granted the product form's function 9 and loses the barcode form's 14, so user
    // 2 can open this form but not the barcode one.
    Cnt().Executar(QStringLiteral("INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (2, 9)"), {});
    Cnt().Executar(QStringLiteral("DELETE FROM tbUsuarioPerfilFuncao WHERE cdPerfil = 2 AND cdFuncao = 14"), {});
    Abrir(2);
    Carregar(QStringLiteral("1001"));
    Filho<QPushButton>(F.get(), "btnEANs")->click();
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("[TfrmProdutoCadastrar] [TfrmProdutoCadastrarEAN] ") +
                                          kAcessoNegado});
    // The refused form is freed through a deferred delete, so those are processed before the
    // widgets are searched.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmProdutoCadastrarEAN*>(w), nullptr);
}

// A barcode or lot form that fails to load the product (one the ERP removed
// meanwhile): a form opened by the click goes away; one already open stays,
// with the barcode being typed in it.
TEST_P(ProdutoCadastrarTeste, AFailedRelatedFormIsFreedOnlyWhenTheClickOpenedIt)
{
    // Product 1099 exists only long enough to be loaded into the form; it is deleted before the
    // buttons are clicked, so the related forms cannot load it.
    Cnt().Executar(QStringLiteral("INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, Altura, Largura, "
                                  "Comprimento, Peso, cdFabricante, cdProdutoControle) "
                                  "VALUES (1099, 'Removido pelo ERP', 1, 1, 1, 1, 1, 1, 1)"));
    // Class names of the barcode and lot forms still open, sorted, so the final check does not
    // depend on widget order.
    auto abertos = [] {
        QStringList r;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmProdutoCadastrarEAN*>(w) || qobject_cast<TfrmProdutoCadastrarLote*>(w))
                r << QString::fromLatin1(w->metaObject()->className());
        r.sort();
        return r;
    };
    Abrir();
    Carregar(QStringLiteral("1001"));
    Filho<QPushButton>(F.get(), "btnEANs")->click();
    TfrmProdutoCadastrarEAN* ean = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<TfrmProdutoCadastrarEAN*>(w))
            ean = e;
    ASSERT_NE(ean, nullptr) << FMsg->Textos().join(u'|').toStdString();
    // Becomes null if the barcode form is deleted, which is how its survival is checked.
    const QPointer<TfrmProdutoCadastrarEAN> vivo(ean);
    // Novo puts the barcode form in edit mode with a barcode typed in, the state it must keep.
    ean->Novo();
    auto* edtEAN = Filho<QLineEdit>(ean, "edtEAN");
    edtEAN->setText(QStringLiteral("7891234567895"));

    Cancelar();
    Carregar(QStringLiteral("1099"));
    Cnt().Executar(QStringLiteral("DELETE FROM tbProduto WHERE cdProduto = 1099"));
    FMsg->Caixas.clear();
    Filho<QPushButton>(F.get(), "btnEANs")->click();
    Filho<QPushButton>(F.get(), "btnLotes")->click();
    // The lot form that the click opened is freed through a deferred delete; processing them here
    // makes its absence visible to abertos.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The barcode form, being typed in, refuses the other product as it
    // refuses to close; the lot form fails to load it.
    EXPECT_EQ(FMsg->Textos(), (QStringList{QStringLiteral("[TfrmProdutoCadastrar] ") + ean->MotivoEmEdicao(),
                                           QStringLiteral("[TfrmProdutoCadastrar] Produto não encontrado!")}));
    ASSERT_TRUE(vivo) << "the barcode form open before stays";
    EXPECT_TRUE(ean->EmEdicao());
    EXPECT_EQ(edtEAN->text(), QStringLiteral("7891234567895"));
    EXPECT_EQ(ean->Atalhos(), (QList<TAtalhos>{aSalvar, aCancelar}));
    // The form kept editing also keeps product 1001 instead of switching to 1099.
    EXPECT_EQ(ean->Produto()->Codigo(), 1001);
    EXPECT_EQ(abertos(), QStringList{QStringLiteral("TfrmProdutoCadastrarEAN")}) << "the lot form it opened is gone";
    // The form is still editing and would refuse to close, so delete-on-close is turned off and it
    // is deleted directly.
    ean->setAttribute(Qt::WA_DeleteOnClose, false);
    delete ean;
}

// In the frame: Ctrl+N in the barcode window, a barcode typed, then the
// product window's "EANs": the barcode window comes forward still editing
// (its toolbar can save it) and the product window says why.
TEST_P(ProdutoCadastrarTeste, TheBarcodeButtonRefusesAFormBeingTyped)
{
    FPrincipal = std::make_unique<TfrmPrincipal>();
    FPrincipal->DialogoLogin = [](int) { return TUsuario::PegarUsuario(3); };
    FPrincipal->show();
    QCoreApplication::processEvents();
    // AbrirMenu opens the form as an MDI subwindow of the main window.
    auto* produto = qobject_cast<TfrmProdutoCadastrar*>(FPrincipal->AbrirMenu(QStringLiteral("mnuProduto")));
    ASSERT_NE(produto, nullptr);
    produto->PegarProduto(QStringLiteral("1001"));
    Filho<QPushButton>(produto, "btnEANs")->click();
    auto* ean = qobject_cast<TfrmProdutoCadastrarEAN*>(FPrincipal->JanelaDoMenu(QStringLiteral("mnuProdutoEAN")));
    ASSERT_NE(ean, nullptr) << FMsg->Textos().join(u'|').toStdString();
    // Ctrl+N is sent to the main window and acts on the active barcode form, putting it in edit
    // mode.
    QTest::keyClick(FPrincipal.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(ean->EmEdicao());
    Filho<QLineEdit>(ean, "edtEAN")->setText(QStringLiteral("7891234567895"));

    FMsg->Caixas.clear();
    // The product form's parent is its MDI subwindow; making that active puts the product form in
    // front before the click.
    FPrincipal->AreaMdi()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(produto->parentWidget()));
    Filho<QPushButton>(produto, "btnEANs")->click();
    EXPECT_EQ(FMsg->Textos(), QStringList{QStringLiteral("[TfrmProdutoCadastrar] ") + ean->MotivoEmEdicao()});
    // The click brings the editing barcode form back in front, and the toolbar follows it: save
    // enabled, new disabled.
    EXPECT_EQ(FPrincipal->FormAtivo(), ean);
    EXPECT_TRUE(FPrincipal->BtnSalvar->isEnabled());
    EXPECT_FALSE(FPrincipal->BtnNovo->isEnabled());
    EXPECT_EQ(Filho<QLineEdit>(ean, "edtEAN")->text(), QStringLiteral("7891234567895"));
}

// From the menu, each of the three product forms tests its own function code.
TEST_P(ProdutoCadastrarTeste, TheMenuRefusesAUserWithoutTheFormsFunction)
{
    // An empty file with this name is created and closed in the test folder before any main window
    // opens.
    QFile rav(QDir(Pasta()).filePath(QStringLiteral("Z7UZU.rav")));
    ASSERT_TRUE(rav.open(QIODevice::WriteOnly));
    rav.close();
    // Profile 2 loses functions 13 and 14 as well; without function 9 either, user 2 is refused by
    // all three forms.
    Cnt().Executar(QStringLiteral("DELETE FROM tbUsuarioPerfilFuncao WHERE cdPerfil = 2 AND cdFuncao IN (13, 14)"),
                   {});
    struct Caso {
        const char* menu;
        const char* classe;
    };
    // Each user gets a fresh main window that logs in through DialogoLogin.
    for (int usuario : {3, 2}) {
        FPrincipal = std::make_unique<TfrmPrincipal>();
        FPrincipal->DialogoLogin = [usuario](int) { return TUsuario::PegarUsuario(usuario); };
        FPrincipal->show();
        QCoreApplication::processEvents();
        for (const Caso& c : {Caso{"mnuProduto", "TfrmProdutoCadastrar"},
                              Caso{"mnuProdutoLote", "TfrmProdutoCadastrarLote"},
                              Caso{"mnuProdutoEAN", "TfrmProdutoCadastrarEAN"}}) {
            SCOPED_TRACE(std::string(c.menu) + " user " + std::to_string(usuario));
            FMsg->Caixas.clear();
            const QString menu = QString::fromLatin1(c.menu);
            // The menu entry stays enabled for both users; the refusal comes only when the form
            // opens.
            ASSERT_TRUE(FPrincipal->AcaoMenu(menu)->isEnabled());
            FPrincipal->AcaoMenu(menu)->trigger();
            // Refused forms are freed through a deferred delete, which is processed before
            // JanelaDoMenu is checked.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (usuario == 2) {
                EXPECT_EQ(FMsg->Textos(),
                          QStringList{u'[' + QString::fromLatin1(c.classe) + QStringLiteral("] ") + kAcessoNegado});
                EXPECT_EQ(FPrincipal->JanelaDoMenu(menu), nullptr);
            } else {
                EXPECT_TRUE(FMsg->Caixas.isEmpty()) << FMsg->Textos().join(u'|').toStdString();
                ASSERT_NE(FPrincipal->JanelaDoMenu(menu), nullptr);
                EXPECT_EQ(FPrincipal->JanelaDoMenu(menu)->metaObject()->className(), QByteArray(c.classe));
            }
        }
        if (usuario == 3) {
            // Produto2Click returns the product window already open instead of opening a second
            // one, so user 3 ends with exactly three subwindows.
            EXPECT_EQ(FPrincipal->Produto2Click(), FPrincipal->JanelaDoMenu(QStringLiteral("mnuProduto")));
            EXPECT_EQ(FPrincipal->AreaMdi()->subWindowList().size(), 3);
        } else {
            EXPECT_TRUE(FPrincipal->AreaMdi()->subWindowList().isEmpty());
        }
        // The main window is freed and its deferred deletes processed before the next user's
        // window is created.
        FPrincipal.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANCIAR_NOS_MOTORES(ProdutoCadastrarTeste);
