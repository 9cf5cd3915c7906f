#include "app/uContextoAplicacao.h"
#include "app/uFrmEntradaCadastrar.h"
#include "app/uFrmPrincipal.h"
#include "app/uFrmProdutoCadastrar.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTLote.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"
#include "domain/receipt/uTEntradaTipo.h"
#include "domain/receipt/uTEntradaStatus.h"
#include "reports/FrmQrpConfMovAutomatica.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QPointer>
#include <QScrollBar>
#include <QHeaderView>
#include <QTest>
#include <tuple>

namespace {
const QString kPrefixo = QStringLiteral("[TfrmEntradaCadastrar] ");
QString kProdutoForaDaNota()
{
    return QStringLiteral("Produto não encontrado!\rO produto informado não faz parte desta Nota Fiscal.");
}

QString Falha(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const std::exception& e) {
        return MensagemDe(e);
    }
    return QString();
}
}  // namespace

class EntradaCadastrarTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 5), QTime(10, 0)); });
    }
    void TearDown() override
    {
        F.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TFrmRelBase::DefinirVisualizacao(nullptr);
        TfrmEntradaCadastrar::AutorizacaoSNGPC = nullptr;
        TContextoAplicacao::Instancia().Usuario = nullptr;
        FUsuario.reset();
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }

    void Parametro(const char* nome, const char* valor)
    {
        Cnt().Executar(QStringLiteral("UPDATE tbParametro SET vlParametro = :pValor WHERE nmParametro = :pNome"),
                       {{QStringLiteral("pValor"), QString::fromLatin1(valor)},
                        {QStringLiteral("pNome"), QString::fromLatin1(nome)}});
    }
    void Abrir(int usuario = 3)
    {
        FUsuario = TUsuario::PegarUsuario(usuario);
        TContextoAplicacao::Instancia().Usuario = FUsuario.get();
        F.reset(TfrmPadrao::Criar<TfrmEntradaCadastrar>());
        F->show();
        F->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(F.get()));
    }
    template <typename T = QLineEdit>
    T* Campo(const char* nome)
    {
        T* c = F->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    QString Texto(const char* nome) { return Campo(nome)->text(); }
    QString Rotulo(const char* nome) { return Campo<QLabel>(nome)->text(); }
    // Types into a field as the operator (or the scanner) does and leaves it with Enter.
    void Digitar(const char* nome, const QString& texto)
    {
        QLineEdit* e = Campo(nome);
        ASSERT_TRUE(e->isEnabled()) << nome;
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    void Carregar(const QString& codigo)
    {
        Digitar("edtCodigo", codigo);
        ASSERT_NE(F->Entrada(), nullptr) << FMsg->Textos().join(u'|').toStdString();
    }
    void Inserir() { Campo<QPushButton>("btnInserir")->click(); }
    // Scans a product, types its lot (control type 1) or expiry (type 2), boxes and units, and inserts.
    void Contar(const QString& produto, const char* campoLote, const QString& lote, const QString& caixas,
                const QString& unidades)
    {
        Digitar("edtCodigoProduto", produto);
        ASSERT_NE(F->Produto(), nullptr) << FMsg->Textos().join(u'|').toStdString();
        if (campoLote)
            Digitar(campoLote, lote);
        ASSERT_NE(F->Lote(), nullptr) << FMsg->Textos().join(u'|').toStdString();
        Campo("edtQtdCaixa")->setText(caixas);
        Campo("edtQtdUnidade")->setText(unidades);
        Inserir();
    }
    QVariant Contado(int entrada, int lote)
    {
        return Cnt().Escalar(QStringLiteral("SELECT SUM(qtEntrada) FROM tbEntradaConferenciaLote "
                                            "WHERE cdEntrada = :pE AND cdLote = :pL"),
                             {{QStringLiteral("pE"), entrada}, {QStringLiteral("pL"), lote}}, QVariant());
    }
    QString UltimaMensagem() const { return FMsg->Textos().isEmpty() ? QString() : FMsg->Textos().last(); }

    RoteiroMensagens FMsg;
    std::unique_ptr<TUsuario> FUsuario;
    std::unique_ptr<TfrmEntradaCadastrar> F;
};

TEST_P(EntradaCadastrarTeste, LoadsAReceiptByCodeUnderTheArrivalRule)
{
    Abrir();
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Cadastrar Entrada"));
    EXPECT_EQ(F->CodigoFuncao(), 4);
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aPesquisar, aImprimir}));

    // The demo enforces the arrival: an open receipt without it is refused.
    Digitar("edtCodigo", QStringLiteral("5003"));
    EXPECT_EQ(F->Entrada(), nullptr);
    EXPECT_EQ(UltimaMensagem(), kPrefixo + QStringLiteral("Erro: Para conferir a nota, registre a chegada da carga."));
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_TRUE(Campo("edtCodigo")->isEnabled());

    Carregar(QStringLiteral("5001"));
    EXPECT_TRUE(F->EmEdicao());
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aSalvar, aCancelar, aExcluir}));
    EXPECT_EQ(Texto("edtStatus"), QStringLiteral("Carga no Pátio"));
    EXPECT_EQ(Texto("edtNotaFiscal"), QStringLiteral("000123456"));
    EXPECT_EQ(Texto("edtDataEntrada"), QStringLiteral("23/11/26"));
    EXPECT_EQ(Texto("edtFornecedor"), QStringLiteral("Distribuidora Horizonte Ltda"));
    EXPECT_EQ(Campo<QComboBox>("cbbTipo")->currentText(), QStringLiteral("Compra"));
    EXPECT_EQ(F->Produtos().RecordCount(), 3);
    EXPECT_FALSE(Campo("edtCodigo")->isEnabled());
    EXPECT_TRUE(Campo("edtCodigoProduto")->hasFocus());

    // Counting has begun on 5002. A cancel leaves the code shown, selected
    // for the scanner's next read to replace.
    FMsg->Respostas << true;
    F->Cancelar();
    EXPECT_TRUE(Campo("edtCodigo")->hasFocus());
    EXPECT_EQ(Campo("edtCodigo")->selectedText(), QStringLiteral("5001"));
    Carregar(QStringLiteral("5002"));
    EXPECT_EQ(Texto("edtStatus"), QStringLiteral("Em Conferência"));

    // A closed receipt is shown for viewing only: nothing is being typed (Esc
    // closes, a user change goes through), and its code stays selected for
    // the next receipt read.
    FMsg->Respostas << true;
    F->Cancelar();
    Carregar(QStringLiteral("5013"));
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aPesquisar, aImprimir}));
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_FALSE(Campo("edtCodigoProduto")->isEnabled());
    EXPECT_TRUE(Campo<QTableView>("dbgProdutos")->isEnabled());
    EXPECT_FALSE(Texto("edtDataConferencia").isEmpty());
    EXPECT_TRUE(Campo("edtCodigo")->hasFocus());
    EXPECT_EQ(Campo("edtCodigo")->selectedText(), QStringLiteral("5013"));

    // Without the rule the receipt without arrival loads, showing its status name.
    Parametro("EntForcarRegChegadaCarga", "0");
    Carregar(QStringLiteral("5003"));
    EXPECT_EQ(Texto("edtStatus"), F->Entrada()->Status()->Nome());
}

TEST_P(EntradaCadastrarTeste, ScanTypeLotBoxesAndUnitsRecordsTheCount)
{
    Abrir();
    Carregar(QStringLiteral("5001"));

    // A box barcode stands for 12 units.
    Digitar("edtCodigoProduto", QStringLiteral("17891000000011"));
    ASSERT_NE(F->Produto(), nullptr) << UltimaMensagem().toStdString();
    EXPECT_EQ(F->Produto()->Codigo(), 1001);
    EXPECT_EQ(Texto("edtQtdUnidade"), QStringLiteral("12"));
    EXPECT_EQ(Texto("edtEmbalagem"), QStringLiteral("12"));
    EXPECT_TRUE(Campo("edtLote")->isEnabled());
    EXPECT_FALSE(Campo("edtDataVencimento")->isEnabled());
    EXPECT_TRUE(Campo("edtLote")->hasFocus());

    // Lot typed in lower case, 2 boxes of 12 plus 5 units.
    Contar(QStringLiteral("1001"), "edtLote", QStringLiteral("sn2609a"), QStringLiteral("2"), QStringLiteral("5"));
    EXPECT_EQ(Contado(5001, 1).toInt(), 29) << UltimaMensagem().toStdString();
    EXPECT_EQ(F->Produto(), nullptr);
    EXPECT_TRUE(Texto("edtCodigoProduto").isEmpty());
    ASSERT_TRUE(F->Produtos().Locate({QStringLiteral("cdProduto")}, {1001}));
    EXPECT_EQ(F->Produtos().AsInteger(QStringLiteral("qtEntrada")), 29);

    // The same lot again replaces the count; empty fields count 0.
    Contar(QStringLiteral("1001"), "edtLote", QStringLiteral("SN2609A"), QString(), QString());
    EXPECT_EQ(Contado(5001, 1).toInt(), 0);
}

// What the grid shows for a product: every column of its row.
static std::vector<std::string> LinhaDaGrade(TClientDataSet& grade, qint64 produto)
{
    if (!grade.Locate({QStringLiteral("cdProduto")}, {produto}))
        return {};
    std::vector<std::string> linha;
    for (const auto& campo : grade.Fields())
        linha.push_back(grade.AsString(campo.Name).toStdString());
    return linha;
}

TEST_P(EntradaCadastrarTeste, AnInsertShowsTheCountedProductAndAScanShowsOtherStations)
{
    Abrir();
    Carregar(QStringLiteral("5001"));
    const auto antes1002 = LinhaDaGrade(F->Produtos(), 1002);
    const auto antes1008 = LinhaDaGrade(F->Produtos(), 1008);
    ASSERT_FALSE(antes1002.empty());

    Digitar("edtCodigoProduto", QStringLiteral("1001"));
    ASSERT_NE(F->Produto(), nullptr) << UltimaMensagem().toStdString();
    // Meanwhile another station counts a different product of the same receipt.
    auto outraEstacao = TEntrada::PegarEntrada(QStringLiteral("5001"));
    outraEstacao->ConferirLote(1002, 4, 5, 10, taSubstituir, 0);
    Digitar("edtLote", QStringLiteral("SN2609A"));
    Campo("edtQtdCaixa")->setText(QStringLiteral("2"));
    Campo("edtQtdUnidade")->setText(QStringLiteral("5"));
    Inserir();
    ASSERT_EQ(Contado(5001, 1).toInt(), 29) << UltimaMensagem().toStdString();

    // The counted product's row carries its new figures and stays the current one.
    TClientDataSet& grade = F->Produtos();
    EXPECT_EQ(grade.RecordCount(), 3);
    ASSERT_TRUE(grade.Locate({QStringLiteral("cdProduto")}, {1001}));
    EXPECT_EQ(grade.AsInteger(QStringLiteral("qtEntrada")), 29);
    EXPECT_EQ(grade.AsInteger(QStringLiteral("qtDivergente")), 96 - 29);
    EXPECT_EQ(grade.AsInteger(QStringLiteral("qtNotaFiscal")), 96);
    const int linha1001 = grade.RecNo() - 1;
    const QModelIndexList selecionadas =
        Campo<QTableView>("dbgProdutos")->selectionModel()->selectedRows();
    ASSERT_EQ(selecionadas.size(), 1);
    EXPECT_EQ(selecionadas.first().row(), linha1001);
    EXPECT_TRUE(Campo("edtCodigoProduto")->hasFocus());
    // The grid is read again as after any count: the other station's count
    // shows, the row nobody changed is as it was.
    ASSERT_TRUE(grade.Locate({QStringLiteral("cdProduto")}, {1002}));
    EXPECT_EQ(grade.AsInteger(QStringLiteral("qtEntrada")), 10);
    EXPECT_NE(LinhaDaGrade(grade, 1002), antes1002);
    EXPECT_EQ(LinhaDaGrade(grade, 1008), antes1008);
    // The invoiced lots are those of a fresh read, in the same order.
    const TDataPacket lotes = F->Entrada()->ListarProdutoLote();
    const TDataPacket mostrados = F->ProdutosLotes().Pacote();
    ASSERT_EQ(mostrados.RecordCount(), lotes.RecordCount());
    for (int i = 0; i < lotes.RecordCount(); ++i)
        EXPECT_EQ(mostrados.Linha(i), lotes.Linha(i)) << i;

    // The next scan reloads the list: the other station's count shows up.
    Digitar("edtCodigoProduto", QStringLiteral("1008"));
    ASSERT_NE(F->Produto(), nullptr) << UltimaMensagem().toStdString();
    ASSERT_TRUE(grade.Locate({QStringLiteral("cdProduto")}, {1002}));
    EXPECT_EQ(grade.AsInteger(QStringLiteral("qtEntrada")), 10);
    ASSERT_TRUE(grade.Locate({QStringLiteral("cdProduto")}, {1001}));
    EXPECT_EQ(grade.AsInteger(QStringLiteral("qtEntrada")), 29);
}

// What the products grid shows, as the operator sees it: the titles, every
// row's texts and colours in their order, the selected rows, the current cell
// and where the grid is scrolled to.
static QStringList Vista(QTableView* grade)
{
    QStringList v;
    const QAbstractItemModel* m = grade->model();
    QStringList titulos;
    for (int c = 0; c < m->columnCount(); ++c)
        titulos << m->headerData(c, Qt::Horizontal).toString();
    v << titulos.join(u'|');
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList celulas;
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(r, c);
            celulas << i.data(Qt::DisplayRole).toString() + u'/' + i.data(Qt::ForegroundRole).value<QColor>().name() +
                           u'/' + i.data(Qt::BackgroundRole).value<QColor>().name();
        }
        v << celulas.join(u'|');
    }
    QStringList selecionadas;
    for (const QModelIndex& i : grade->selectionModel()->selectedRows())
        selecionadas << QString::number(i.row());
    v << QStringLiteral("selecionadas ") + selecionadas.join(u',');
    v << QStringLiteral("atual %1,%2").arg(grade->currentIndex().row()).arg(grade->currentIndex().column());
    v << QStringLiteral("rolagem %1,%2").arg(grade->verticalScrollBar()->value()).arg(grade->horizontalScrollBar()->value());
    return v;
}

// The re-read after a scan brings other stations' counts into the grid by
// changing only the rows that differ. What the operator then sees is what a
// whole reload shows (a second window, whose lists are thrown away before
// the same scan, reloads its list whole): the same rows, order, colours,
// selection, current cell and scroll, whatever the grid's order and filter
// and whatever changed meanwhile. Where only counts changed, the grid is
// not reset.
TEST_P(EntradaCadastrarTeste, AScanShowsWhatAWholeReloadShows)
{
    // Forty more products on receipt 5001, so that the grid scrolls; one without an address.
    Cnt().Executar(QStringLiteral(
        "WITH RECURSIVE k(n) AS (SELECT 2001 UNION ALL SELECT n + 1 FROM k WHERE n < 2040) "
        "INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, cdFabricante, cdProdutoControle, cdEndereco) "
        "SELECT n, 'Item ' || CAST(n AS VARCHAR(10)), 12, 1, 1, CASE WHEN n = 2039 THEN NULL ELSE 2 END FROM k"));
    Cnt().Executar(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo) "
                                  "SELECT cdProduto + 7000, cdProduto, 'L' || CAST(cdProduto AS VARCHAR(10)), "
                                  "       'L' || CAST(cdProduto AS VARCHAR(10)) "
                                  "FROM tbProduto WHERE cdProduto > 2000"));
    Cnt().Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal) "
                                  "SELECT 5001, cdProduto, 24 FROM tbProduto WHERE cdProduto > 2000"));
    Cnt().Executar(QStringLiteral("INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal) "
                                  "SELECT 5001, cdProduto, 'L' || CAST(cdProduto AS VARCHAR(10)), 24 "
                                  "FROM tbProduto WHERE cdProduto > 2000"));
    auto contar = [](qint64 produto, int unidades) {
        TEntrada::PegarEntrada(QStringLiteral("5001"))->ConferirLote(produto, int(produto) + 7000, 5, unidades,
                                                                      taSubstituir, 0);
    };
    auto executar = [this](const char* sql) { Cnt().Executar(QString::fromLatin1(sql)); };
    struct TCaso {
        const char* nome;
        std::function<void(TfrmEntradaCadastrar&)> preparar;  // done in both windows
        std::vector<std::function<void()>> mudancas;           // another station, meanwhile: one scan after each
        bool semReinicio;                                      // the grid is not reset
        std::function<void()> antes = {};                      // the data before both windows open
    };
    auto rolarAoFim = [](TfrmEntradaCadastrar& f) {
        auto* g = f.findChild<QTableView*>(QStringLiteral("dbgProdutos"));
        g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
        const QRect r = g->visualRect(g->model()->index(g->model()->rowCount() - 3, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    };
    auto ordenarPorContado = [](TfrmEntradaCadastrar& f) {
        auto* g = f.findChild<QTableView*>(QStringLiteral("dbgProdutos"));
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Qtd. Ent."))
                g->horizontalHeader()->sectionClicked(c);
    };
    auto semPicking = [](TfrmEntradaCadastrar& f) {
        f.findChild<QCheckBox*>(QStringLiteral("ChkProdNotPicking"))->setChecked(true);
    };
    const TCaso casos[] = {
        {"another station counts part of a product", {}, {[&] { contar(2007, 5); }}, true},
        {"another station completes a product", {}, {[&] { contar(2011, 24); }}, true},
        {"scrolled to the end, a row clicked", rolarAoFim, {[&] { contar(2038, 3); }}, true},
        {"nothing changed", {}, {}, true},
        {"ordered by counted units, a count moves a row", ordenarPorContado, {[&] { contar(2003, 9); }}, false},
        {"only products without address, one loses it", semPicking,
         {[&] { executar("UPDATE tbProduto SET cdEndereco = NULL WHERE cdProduto = 2020"); }}, false},
        {"only products without address: none, one, none, another, two, the selected one gets an address", semPicking,
         {[&] { executar("UPDATE tbProduto SET cdEndereco = NULL WHERE cdProduto = 2039"); },
          [&] { executar("UPDATE tbProduto SET cdEndereco = 2 WHERE cdProduto = 2039"); },
          [&] { executar("UPDATE tbProduto SET cdEndereco = NULL WHERE cdProduto = 2020"); },
          [&] { executar("UPDATE tbProduto SET cdEndereco = NULL WHERE cdProduto = 2039"); },
          [&] { executar("UPDATE tbProduto SET cdEndereco = 2 WHERE cdProduto = 2020"); }},
         false, [&] { executar("UPDATE tbProduto SET cdEndereco = 2 WHERE cdProduto IN (2020, 2039)"); }},
        {"a product renamed", {}, {[&] { executar("UPDATE tbProduto SET nmProduto = 'Aaa' WHERE cdProduto = 2030"); }},
         false},
        {"another system writes a count", {},
         {[&] { executar("UPDATE tbEntradaProduto SET qtEntrada = 5 WHERE cdEntrada = 5001 AND cdProduto = 2014"); }},
         true},
        {"the ERP changes an invoiced quantity", {},
         {[&] { executar("UPDATE tbEntradaProduto SET qtNotaFiscal = 30 WHERE cdEntrada = 5001 AND cdProduto = 2016"); }},
         true},
        {"a picking address renamed", {},
         {[&] { executar("UPDATE tbEndereco SET nmEndereco = '09090909' WHERE cdEndereco = 2"); }}, false},
        {"another station counts, segregates, removes a lot's count, clears the tally", {},
         {[&] { contar(2005, 7); },
          [&] { TEntrada::PegarEntrada(QStringLiteral("5001"))->ConferirSegregado(2006, 2006 + 7000, 5, 1, 4, taSubstituir); },
          [&] { TEntrada::PegarEntrada(QStringLiteral("5001"))->ExcluirLote(2005, 2005 + 7000, 0); },
          [&] { contar(2009, 2); },
          [&] { TEntrada::PegarEntrada(QStringLiteral("5001"))->LimparConferencia(); }},
         false},
        {"the ERP adds a product", {},
         {[&] { executar("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal) VALUES (5001, 1003, 10)"); }},
         false},
        {"the ERP takes a product away", {},
         {[&] { executar("DELETE FROM tbEntradaProduto WHERE cdEntrada = 5001 AND cdProduto = 2025"); }}, false},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.antes)
            caso.antes();
        Abrir();
        Carregar(QStringLiteral("5001"));
        // The reference window opened and loaded the same way, by keys.
        std::unique_ptr<TfrmEntradaCadastrar> referencia(TfrmPadrao::Criar<TfrmEntradaCadastrar>());
        referencia->show();
        referencia->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(referencia.get()));
        auto* codigoEntrada = referencia->findChild<QLineEdit*>(QStringLiteral("edtCodigo"));
        codigoEntrada->setFocus();
        QTest::keyClicks(codigoEntrada, QStringLiteral("5001"));
        QTest::keyClick(codigoEntrada, Qt::Key_Return);
        ASSERT_NE(referencia->Entrada(), nullptr) << UltimaMensagem().toStdString();
        if (caso.preparar) {
            caso.preparar(*F);
            caso.preparar(*referencia);
        }
        auto* grade = Campo<QTableView>("dbgProdutos");
        int reinicios = 0;
        int linhasAvisadas = 0;
        QObject::connect(grade->model(), &QAbstractItemModel::modelReset, [&reinicios] { ++reinicios; });
        QObject::connect(grade->model(), &QAbstractItemModel::dataChanged,
                         [&linhasAvisadas](const QModelIndex& de, const QModelIndex& ate) {
                             linhasAvisadas += ate.row() - de.row() + 1;
                         });
        const size_t leituras = std::max<size_t>(1, caso.mudancas.size());
        for (size_t passo = 0; passo < leituras; ++passo) {
            SCOPED_TRACE(passo);
            if (passo < caso.mudancas.size())
                caso.mudancas[passo]();
            // Each window scans product 1001 in turn; the reference first reloads
            // its list whole, as the window always did on a scan: closed, loaded
            // from a fresh read, the current product selected again.
            for (TfrmEntradaCadastrar* f : {referencia.get(), F.get()}) {
                f->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(f));
                if (f == referencia.get()) {
                    TClientDataSet& d = f->Produtos();
                    const qint64 atual = d.IsEmpty() ? 0 : d.AsLargeInt(QStringLiteral("cdProduto"));
                    d.Close();
                    d.CarregarPacote(f->Entrada()->ListarProdutos());
                    if (atual != 0 && d.Locate({QStringLiteral("cdProduto")}, {atual}))
                        f->findChild<QTableView*>(QStringLiteral("dbgProdutos"))->selectRow(d.RecNo() - 1);
                }
                auto* codigo = f->findChild<QLineEdit*>(QStringLiteral("edtCodigoProduto"));
                codigo->setFocus();
                codigo->clear();
                QTest::keyClicks(codigo, QStringLiteral("1001"));
                QTest::keyClick(codigo, Qt::Key_Return);
                ASSERT_NE(f->Produto(), nullptr) << UltimaMensagem().toStdString();
            }
            QCoreApplication::processEvents();
            const QStringList vista = Vista(grade);
            const QStringList esperada = Vista(referencia->findChild<QTableView*>(QStringLiteral("dbgProdutos")));
            EXPECT_EQ(vista.join(u'\n').toStdString(), esperada.join(u'\n').toStdString());
        }
        if (caso.semReinicio) {
            EXPECT_EQ(reinicios, 0);
            // The changed row is repainted, and nothing when nothing changed.
            EXPECT_EQ(linhasAvisadas, caso.mudancas.empty() ? 0 : 1);
        }
        referencia.reset();
        F.reset();
    }
}

TEST_P(EntradaCadastrarTeste, RefusesWhatTheReceiptCannotTake)
{
    Abrir();
    Carregar(QStringLiteral("5001"));

    // Above the invoiced quantity (96): the tally refuses, the entry stays for correction.
    Contar(QStringLiteral("1001"), "edtLote", QStringLiteral("SN2609A"), QStringLiteral("9"), QStringLiteral("0"));
    EXPECT_TRUE(UltimaMensagem().contains(QStringLiteral("acima da quantidade do Produto"))) << UltimaMensagem().toStdString();
    EXPECT_TRUE(Contado(5001, 1).isNull() || Contado(5001, 1).toInt() == 0);
    EXPECT_NE(F->Produto(), nullptr);
    EXPECT_EQ(Texto("edtQtdCaixa"), QStringLiteral("9"));

    // A count too large for the tally is refused instead of wrapping round.
    Campo("edtQtdCaixa")->setText(QStringLiteral("999999999999"));
    Inserir();
    EXPECT_EQ(UltimaMensagem(),
              kPrefixo + QStringLiteral("Quantidade inválida!\rA quantidade informada excede o limite permitido."));
    Campo("edtQtdCaixa")->setText(QStringLiteral("2x"));
    Inserir();
    EXPECT_EQ(UltimaMensagem(), kPrefixo + QStringLiteral("Quantidade de Caixas inválida!"));
    EXPECT_TRUE(Campo("edtQtdCaixa")->hasFocus()) << "back to the boxes, not left on Inserir";
    EXPECT_EQ(Campo("edtQtdCaixa")->selectedText(), QStringLiteral("2x"));

    // A product outside the invoice.
    Digitar("edtCodigoProduto", QStringLiteral("1003"));
    EXPECT_EQ(F->Produto(), nullptr);
    EXPECT_EQ(UltimaMensagem(), kPrefixo + QStringLiteral("Produto não encontrado!\rO produto informado não faz "
                                                          "parte desta Nota Fiscal."));
    Inserir();
    EXPECT_EQ(UltimaMensagem(), kPrefixo + QStringLiteral("Produto inválido!\rInforme o Produto antes de inserir."));

    // The grid shows only the products without picking address (none on 5001); the others still
    // belong to the receipt.
    Campo<QCheckBox>("ChkProdNotPicking")->setChecked(true);
    EXPECT_EQ(F->Produtos().RecordCount(), 0);
    Digitar("edtCodigoProduto", QStringLiteral("1001"));
    EXPECT_NE(F->Produto(), nullptr) << UltimaMensagem().toStdString();
    Inserir();
    EXPECT_EQ(UltimaMensagem(), kPrefixo + QStringLiteral("Lote inválido!\rInforme o Lote/Vencimento antes de inserir."));
    Digitar("edtLote", QStringLiteral("NAOEXISTE"));
    EXPECT_EQ(UltimaMensagem(), kPrefixo + QStringLiteral("Lote não encontrado!"));
    EXPECT_EQ(F->Lote(), nullptr);
}

TEST_P(EntradaCadastrarTeste, StockStatesWithoutTallyRefuseTheCount)
{
    for (int estoque : {0, 4, 5, 7}) {
        SCOPED_TRACE(estoque);
        const int tipo = 1000 + estoque + 1;
        Cnt().Executar(QStringLiteral("INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, "
                                      "cdEntradaTipoConferencia) VALUES (:pT, :pN, :pE, 1)"),
                       {{QStringLiteral("pT"), tipo},
                        {QStringLiteral("pN"), QStringLiteral("Tipo estoque %1").arg(estoque)},
                        {QStringLiteral("pE"), estoque}});
        Cnt().Executar(QStringLiteral("UPDATE tbEntrada SET cdEntradaTipo = :pT WHERE cdEntrada = 5001"),
                       {{QStringLiteral("pT"), tipo}});
        Abrir();
        Carregar(QStringLiteral("5001"));
        Contar(QStringLiteral("1001"), "edtLote", QStringLiteral("SN2609A"), QStringLiteral("1"), QStringLiteral("0"));
        EXPECT_EQ(UltimaMensagem(), kPrefixo + QStringLiteral("Tipo de Entrada inválido!\rO Tipo de Entrada desta "
                                                              "Nota não permite registrar a conferência."));
        EXPECT_TRUE(Contado(5001, 1).isNull());
        EXPECT_NE(F->Produto(), nullptr);
        F.reset();
    }
}

TEST_P(EntradaCadastrarTeste, LotSetUpFollowsConferenceAndControlTypes)
{
    Abrir();
    // Cross-docking receipt, counted: product 1003 has automatic lots.
    Carregar(QStringLiteral("5004"));
    Digitar("edtCodigoProduto", QStringLiteral("1003"));
    ASSERT_NE(F->Lote(), nullptr) << UltimaMensagem().toStdString();
    EXPECT_EQ(F->Lote()->Lote(), QStringLiteral("281205"));  // two years from today
    EXPECT_GT(F->Lote()->Codigo(), 0);
    EXPECT_FALSE(Campo("edtLote")->isEnabled());
    EXPECT_TRUE(Campo("edtQtdCaixa")->hasFocus());

    // Control type 2: the typed expiry names the lot; one not stored yet is created.
    FMsg->Respostas << true;
    F->Cancelar();
    Carregar(QStringLiteral("5002"));
    Digitar("edtCodigoProduto", QStringLiteral("1009"));
    EXPECT_TRUE(Campo("edtDataVencimento")->hasFocus());
    Digitar("edtDataVencimento", QStringLiteral("301227"));
    ASSERT_NE(F->Lote(), nullptr) << UltimaMensagem().toStdString();
    EXPECT_EQ(F->Lote()->Lote(), QStringLiteral("271230"));
    EXPECT_EQ(Texto("edtLote"), QStringLiteral("271230"));
    EXPECT_EQ(Texto("edtDataFabricacao"), QStringLiteral("30/12/25"));
    const int novo = F->Lote()->Codigo();
    Campo("edtQtdUnidade")->setText(QStringLiteral("3"));
    Inserir();
    EXPECT_EQ(Contado(5002, novo).toInt(), 3) << UltimaMensagem().toStdString();

    // Conference type 2 ("Compra sem Lote"): the lot is one already recorded or an automatic one.
    FMsg->Respostas << true;
    F->Cancelar();
    Carregar(QStringLiteral("5008"));
    Digitar("edtCodigoProduto", QStringLiteral("1012"));
    ASSERT_NE(F->Lote(), nullptr) << UltimaMensagem().toStdString();
    EXPECT_FALSE(Campo("edtLote")->isEnabled());
    EXPECT_FALSE(Campo("edtDataVencimento")->isEnabled());
}

TEST_P(EntradaCadastrarTeste, ControlledLotOffTheInvoiceNeedsAnAuthoriser)
{
    Parametro("EntForcarRegChegadaCarga", "0");
    Abrir();
    Carregar(QStringLiteral("5011"));
    int pedidos = 0;
    bool aceitar = false;
    TfrmEntradaCadastrar::AutorizacaoSNGPC = [&](QWidget*, int& autorizador) {
        ++pedidos;
        autorizador = aceitar ? 3 : 0;
        return aceitar;
    };
    // On the invoice: no question.
    Digitar("edtCodigoProduto", QStringLiteral("1004"));
    Digitar("edtLote", QStringLiteral("AN26K01"));
    EXPECT_NE(F->Lote(), nullptr);
    EXPECT_EQ(pedidos, 0);
    // A stored lot that is not on this invoice: refused without authorisation.
    Digitar("edtLote", QStringLiteral("AN26K02"));
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(F->Lote(), nullptr);
    EXPECT_EQ(UltimaMensagem(), kPrefixo + QStringLiteral("Autorização negada para incluir/alterar lotes na entrada."));
    aceitar = true;
    Digitar("edtLote", QStringLiteral("AN26K02"));
    EXPECT_NE(F->Lote(), nullptr);
}

// A lot accepted below the product's minimum validity is recorded with its
// count: a refused count leaves no acceptance behind.
TEST_P(EntradaCadastrarTeste, RefusedCountLeavesNoMinimumValidityAcceptance)
{
    Parametro("EntForcarRegChegadaCarga", "0");
    Abrir();
    Carregar(QStringLiteral("5011"));
    const QString aceites = QStringLiteral("SELECT COUNT(*) FROM tbEntradaLoteValidadeMinima WHERE cdEntrada = 5011");
    // XE2608 expires before product 1005's minimum validity; the invoice holds 24.
    FMsg->Respostas << true;
    Contar(QStringLiteral("1005"), "edtLote", QStringLiteral("XE2608"), QStringLiteral("0"), QStringLiteral("25"));
    EXPECT_TRUE(UltimaMensagem().contains(QStringLiteral("acima da quantidade do Produto")))
        << UltimaMensagem().toStdString();
    EXPECT_EQ(Cnt().Escalar(aceites).toInt(), 0);
    FMsg->Respostas << true;
    Contar(QStringLiteral("1005"), "edtLote", QStringLiteral("XE2608"), QStringLiteral("0"), QStringLiteral("24"));
    EXPECT_EQ(Cnt().Escalar(aceites).toInt(), 1) << UltimaMensagem().toStdString();
    EXPECT_EQ(Contado(5011, 8).toInt(), 24);
}

// A count refused when Inserir is pressed leaves the cursor, its text
// selected, in the field the operator has to change: the next read of the
// scanner replaces it and can never press Inserir again (nor answer the
// question it brings back).
TEST_P(EntradaCadastrarTeste, ARefusedCountKeepsTheCursorInTheFieldToChange)
{
    Parametro("EntForcarRegChegadaCarga", "0");
    struct Caso {
        const char* nome;
        int usuario;
        QString unidades;
        QList<bool> respostas;
        const char* campo;
        QString selecionado;
    };
    // XE2608 of product 1005 expires before its minimum validity; the invoice holds 24.
    const QList<Caso> casos{
        {"over the invoice", 3, "25", {true}, "edtQtdCaixa", "0"},
        {"negative quantity", 3, "-1", {}, "edtQtdCaixa", "0"},
        {"below the minimum validity, answered No", 3, "5", {false}, "edtLote", "XE2608"},
        {"below the minimum validity, authoriser refused", 2, "5", {true, false}, "edtLote", "XE2608"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Abrir(c.usuario);
        Carregar(QStringLiteral("5011"));
        Digitar("edtCodigoProduto", QStringLiteral("1005"));
        Digitar("edtLote", QStringLiteral("XE2608"));
        ASSERT_NE(F->Lote(), nullptr) << UltimaMensagem().toStdString();
        Campo("edtQtdCaixa")->setText(QStringLiteral("0"));
        Campo("edtQtdUnidade")->setText(c.unidades);
        // The scanner's Enter in the units field has put the cursor on the button.
        auto* inserir = Campo<QPushButton>("btnInserir");
        inserir->setFocus();
        FMsg->Respostas = c.respostas;
        inserir->click();
        QLineEdit* campo = Campo(c.campo);
        EXPECT_TRUE(campo->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                       : QString()).toStdString();
        EXPECT_EQ(campo->selectedText(), c.selecionado);
        EXPECT_FALSE(Contado(5011, 8).isValid() && Contado(5011, 8).toInt() != 0);
        EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaLoteValidadeMinima")).toInt(), 0);
    }
}

// A receipt chosen in another window (a report's double-click) replaces the
// one being tallied here only when the operator lets its typing go.
TEST_P(EntradaCadastrarTeste, AReceiptInTallyIsReplacedOnlyWhenTheOperatorCancelsIt)
{
    Parametro("EntForcarRegChegadaCarga", "0");
    Abrir();
    Carregar(QStringLiteral("5001"));
    FMsg->Respostas << false;
    F->AbrirEntrada(QStringLiteral("5002"));
    EXPECT_EQ(UltimaMensagem(), QStringLiteral("Deseja CANCELAR a digitação?"));
    EXPECT_EQ(F->Entrada()->Codigo(), 5001);
    FMsg->Respostas << true;
    F->AbrirEntrada(QStringLiteral("5002"));
    EXPECT_EQ(FMsg->Textos().size(), 2);
    EXPECT_EQ(F->Entrada()->Codigo(), 5002);
}

// A receipt closed at another station after it was loaded here keeps its
// type: the change is refused, never reported done, and the form keeps the
// type the receipt has.
TEST_P(EntradaCadastrarTeste, TypeChangeOfAReceiptClosedElsewhereIsRefused)
{
    Parametro("entPermitirAlterarTipo", "1");
    Abrir();
    Carregar(QStringLiteral("5001"));
    auto* tipo = Campo<QComboBox>("cbbTipo");
    ASSERT_TRUE(tipo->isEnabled());
    OutraConexao()->Executar(QStringLiteral("UPDATE tbEntrada SET cdEntradaStatus = 2 WHERE cdEntrada = 5001"));

    FMsg->Respostas << true;
    const int cross = tipo->findText(QStringLiteral("Cross Docking"));
    ASSERT_GE(cross, 0);
    tipo->setCurrentIndex(cross);
    emit tipo->activated(cross);
    const QString fechada = QStringLiteral("Operação cancelada!\rEsta Entrada já foi salva por outro usuário.");
    EXPECT_TRUE(UltimaMensagem().endsWith(fechada)) << UltimaMensagem().toStdString();
    EXPECT_FALSE(FMsg->Textos().contains(QStringLiteral("Alteração do Tipo de Entrada realizada com sucesso!")));
    EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT cdEntradaTipo FROM tbEntrada WHERE cdEntrada = 5001")).toInt(), 1);
    EXPECT_EQ(F->Entrada()->Tipo()->Codigo(), 1);
    EXPECT_EQ(tipo->currentText(), QStringLiteral("Compra"));
}

TEST_P(EntradaCadastrarTeste, OrdinarySaveOfAReceiptWithControlledProductsIsRefused)
{
    Parametro("EntForcarRegChegadaCarga", "0");
    Abrir();
    // 5012 holds a product without picking address: the grid keeps showing it.
    Carregar(QStringLiteral("5012"));
    EXPECT_EQ(Rotulo("LblProdSNGPC"), QStringLiteral("Nota com Produtos SNGPC "));
    EXPECT_EQ(Falha([this] { F->Salvar(); }),
              kPrefixo + QStringLiteral("Controle SNGPC ativado. Há produto(s) que necessitam ser endereçados antes "
                                        "de salvar a conferência."));
    EXPECT_EQ(F->Produtos().RecordCount(), 1);
    EXPECT_TRUE(F->EmEdicao());
    // The refusal came under the closing's wait window: the window takes the
    // keyboard again once the window system has activated it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(F.get()));

    // 5011: controlled products, all of them addressed.
    FMsg->Respostas << true;
    F->Cancelar();
    Carregar(QStringLiteral("5011"));
    EXPECT_EQ(Falha([this] { F->Salvar(); }),
              kPrefixo + QStringLiteral("Nota com produto SNGPC. Utilize o botão de confirmação de impressão de "
                                        "Etiquetas."));
    EXPECT_EQ(F->Entrada()->Status()->Codigo(), 1);
}

TEST_P(EntradaCadastrarTeste, SaveClosesACountedReceiptAndShowsItsMovementReport)
{
    QStringList relatorios;
    TFrmRelBase::DefinirVisualizacao([&relatorios](TFrmRelBase& r) {
        if (auto* m = qobject_cast<TFrmRelConfMovAutomatica*>(&r))
            relatorios << m->CbCodEntrada->text();
    });
    Abrir();
    // "Devolução de Loja": to the picking address; every product typed by expiry.
    Carregar(QStringLiteral("5006"));
    Contar(QStringLiteral("1009"), "edtDataVencimento", QStringLiteral("300627"), QString(), QStringLiteral("6"));
    Contar(QStringLiteral("1011"), "edtDataVencimento", QStringLiteral("280228"), QString(), QStringLiteral("10"));
    Contar(QStringLiteral("7891000000022"), "edtDataVencimento", QStringLiteral("310128"), QString(),
           QStringLiteral("12"));
    ASSERT_EQ(Contado(5006, 3).toInt(), 12) << UltimaMensagem().toStdString();

    // The operator has the report open, filtered on another receipt.
    const QPointer<TFrmRelConfMovAutomatica> aberta = TFrmRelConfMovAutomatica::Obter();
    aberta->CbCodEntrada->setText(QStringLiteral("5015"));
    aberta->show();

    const QString falha = Falha([this] { F->Salvar(); });
    ASSERT_TRUE(falha.isEmpty()) << falha.toStdString();
    EXPECT_EQ(UltimaMensagem(), QStringLiteral("Registro salvo com sucesso!"));
    EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT cdEntradaStatus FROM tbEntrada WHERE cdEntrada = 5006"), {},
                            QVariant())
                  .toInt(),
              2);
    // Reloaded: the closed receipt in the browse state.
    ASSERT_NE(F->Entrada(), nullptr);
    EXPECT_EQ(F->Entrada()->Status()->Codigo(), 2);
    EXPECT_FALSE(F->EmEdicao());
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aPesquisar, aImprimir}));
    EXPECT_FALSE(Campo("edtCodigoProduto")->isEnabled());
    // The cursor the window gives back once the report's window is gone.
    EXPECT_EQ(F->window()->focusWidget(), Campo("edtCodigo"));
    EXPECT_EQ(Campo("edtCodigo")->selectedText(), QStringLiteral("5006"));
    EXPECT_EQ(relatorios, QStringList{QStringLiteral("5006")});
    // The closing printed through a window of its own: the operator's stays
    // open, on its own filter.
    ASSERT_TRUE(aberta);
    EXPECT_TRUE(aberta->isVisible());
    EXPECT_EQ(aberta->CbCodEntrada->text(), QStringLiteral("5015"));
    EXPECT_EQ(TFrmRelConfMovAutomatica::Instancia(), aberta.data());
    aberta->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TFrmRelConfMovAutomatica::Instancia(), nullptr);
}

TEST_P(EntradaCadastrarTeste, DashboardShowsTotalsAndDashesWhatWasNotMeasured)
{
    Abrir();
    auto* paginas = Campo<QTabWidget>("PgcPrincipal");
    // Nothing loaded: the dashboard does not open.
    paginas->setCurrentIndex(1);
    EXPECT_EQ(paginas->currentIndex(), 0);

    // 5002: 36 of 108 units counted, counting begun, not finished.
    Carregar(QStringLiteral("5002"));
    paginas->setCurrentIndex(1);
    EXPECT_EQ(paginas->currentIndex(), 1);
    EXPECT_EQ(Rotulo("LblConferido"), QStringLiteral("36"));
    EXPECT_EQ(Rotulo("LblPendente"), QStringLiteral("72"));
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    EXPECT_EQ(Rotulo("LblPercConferido"), local.toString(100.0 / 3.0, 'f', 2) + u'%');
    EXPECT_EQ(Rotulo("LblDtChegadaCarga"), QStringLiteral("24-11-2026"));
    EXPECT_EQ(Rotulo("LblHrChegadaCarga"), QStringLiteral("10:05:00h"));
    EXPECT_EQ(Rotulo("LblConfFin"), QStringLiteral("--"));
    EXPECT_EQ(Rotulo("LblTempoConf"), QStringLiteral("--"));
    EXPECT_EQ(Rotulo("LblUnidHora"), QStringLiteral("--"));
    EXPECT_EQ(Rotulo("LblTempoEspera"), QStringLiteral("--"));
    EXPECT_EQ(F->GraficoPorUsuario().RecordCount(), 1);
    EXPECT_EQ(F->GraficoPorUsuario().Valor(0, QStringLiteral("Label")).toString(), QStringLiteral("Marcos Ribeiro"));

    // 5001: counted only after it was loaded; the dashboard shows the tally begun.
    paginas->setCurrentIndex(0);
    FMsg->Respostas << true;
    F->Cancelar();
    Carregar(QStringLiteral("5001"));
    Contar(QStringLiteral("1001"), "edtLote", QStringLiteral("SN2609A"), QStringLiteral("1"), QStringLiteral("0"));
    ASSERT_EQ(Contado(5001, 1).toInt(), 12) << UltimaMensagem().toStdString();
    paginas->setCurrentIndex(1);
    EXPECT_EQ(Rotulo("LblConfIni"), QStringLiteral("05-12-2026"));
    EXPECT_NE(Rotulo("LblHrConfIni"), QStringLiteral("--"));
}

TEST_P(EntradaCadastrarTeste, ControlledReceiptClosesThroughTheLabelConfirmationButton)
{
    Parametro("EntForcarRegChegadaCarga", "0");
    auto principal = std::make_unique<TfrmPrincipal>();
    principal->DialogoLogin = [](int) { return TUsuario::PegarUsuario(3); };
    principal->show();
    QCoreApplication::processEvents();
    TContextoAplicacao::Instancia().Usuario = principal->Usuario();
    ASSERT_TRUE(principal->AcaoMenu(QStringLiteral("mnuEntradaCadastrar"))->isEnabled());
    auto* f = qobject_cast<TfrmEntradaCadastrar*>(principal->AbrirMenu(QStringLiteral("mnuEntradaCadastrar")));
    ASSERT_NE(f, nullptr) << UltimaMensagem().toStdString();
    EXPECT_EQ(TfrmEntradaCadastrar::Instancia(), f);

    auto* codigo = f->findChild<QLineEdit*>(QStringLiteral("edtCodigo"));
    codigo->setText(QStringLiteral("5011"));
    f->edtCodigoExit();
    ASSERT_NE(f->Entrada(), nullptr) << UltimaMensagem().toStdString();
    EXPECT_TRUE(principal->BtnAuthSNGPC->isVisible());

    // Both invoiced lots counted in full (lots on the invoice need no authoriser);
    // XE2608 expires before the product's minimum validity and is accepted.
    FMsg->Respostas << true;
    for (const auto& [produto, lote, unidades] :
         {std::tuple{1004, "AN26K01", 50}, std::tuple{1005, "XE2608", 24}}) {
        auto* campo = f->findChild<QLineEdit*>(QStringLiteral("edtCodigoProduto"));
        campo->setText(QString::number(produto));
        f->edtCodigoProdutoExit();
        f->findChild<QLineEdit*>(QStringLiteral("edtLote"))->setText(QString::fromLatin1(lote));
        f->edtLoteExit();
        f->findChild<QLineEdit*>(QStringLiteral("edtQtdUnidade"))->setText(QString::number(unidades));
        f->btnInserirClick();
    }
    ASSERT_TRUE(f->Produtos().Locate({QStringLiteral("cdProduto")}, {1005}));
    ASSERT_EQ(f->Produtos().AsInteger(QStringLiteral("qtDivergente")), 0) << UltimaMensagem().toStdString();
    EXPECT_TRUE(FMsg->Textos().contains(
        QStringLiteral("Data de Vencimento abaixo do Permitido!\rDeseja confirmar a Entrada deste Lote?")));

    // Labels not printed yet: the closing stops.
    principal->BtnAuthorized = true;
    EXPECT_EQ(Falha([f] { f->Salvar(); }), kPrefixo + QStringLiteral("Finalização cancelada pelo usuário!"));
    EXPECT_EQ(f->Entrada()->Status()->Codigo(), 1);
    FMsg->Respostas << true;
    const QString falha = Falha([f] { f->Salvar(); });
    ASSERT_TRUE(falha.isEmpty()) << falha.toStdString();
    EXPECT_EQ(f->Entrada()->Status()->Codigo(), 2);
    EXPECT_FALSE(principal->BtnAuthSNGPC->isVisible());

    f->close();
    principal.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The operator never looks at the screen between reads of the scanner: a read
// the form refuses keeps the cursor, its text selected, so that the next read
// replaces it instead of filling the boxes field.
TEST_P(EntradaCadastrarTeste, ARefusedReadKeepsTheCursorForTheNextOne)
{
    Parametro("EntForcarRegChegadaCarga", "0");
    TfrmEntradaCadastrar::AutorizacaoSNGPC = [](QWidget*, int& autorizador) {
        autorizador = 0;
        return false;
    };
    struct Caso {
        const char* nome;
        QString entrada;
        QString produto;  // read first (empty: the refused read is the product)
        const char* campo;
        QString recusado;
        QString mensagem;
        QString aceito;
        const char* seguinte;
    };
    const QString produtoNaoEncontrado = QStringLiteral("Produto não encontrado!");
    const QList<Caso> casos{
        {"product off the invoice", "5001", QString(), "edtCodigoProduto", "1003",
         kPrefixo + kProdutoForaDaNota(), "1001", "edtLote"},
        // A lot label holding the digits of a product of the receipt is no product read.
        {"read with letters", "5001", QString(), "edtCodigoProduto", "LOTE1002B", produtoNaoEncontrado, "1001",
         "edtLote"},
        {"read with no digit", "5001", QString(), "edtCodigoProduto", "Z", produtoNaoEncontrado, "1001", "edtLote"},
        {"unknown lot", "5001", "1001", "edtLote", "NAOEXISTE", kPrefixo + QStringLiteral("Lote não encontrado!"),
         "SN2609A", "edtQtdCaixa"},
        {"expiry beyond 360 months", "5002", "1009", "edtDataVencimento", "010157",
         kPrefixo + QStringLiteral("Data de Vencimento inválida!\rA Data de Vecimento está fora dos limites. Para "
                                   "confirmar o cadastro deste Lote, utilize a tela de edição dos Lotes"),
         "301227", "edtQtdCaixa"},
        // A four-digit year is read whole: a year of three digits is no date.
        {"expiry whose year is cut short", "5002", "1009", "edtDataVencimento", "30042",
         QStringLiteral("Data de Vencimento inválida!"), "30092027", "edtQtdCaixa"},
        // A lot label read into the expiry is no expiry: its letters are not
        // thrown away to leave a date (26/11, or 28/04/30 for lot 280430).
        {"lot label read as the expiry", "5002", "1009", "edtDataVencimento", "SN2611C",
         QStringLiteral("Data de Vencimento inválida!"), "301227", "edtQtdCaixa"},
        {"lot label holding an expiry's digits", "5002", "1009", "edtDataVencimento", "L280430X",
         QStringLiteral("Data de Vencimento inválida!"), "301227", "edtQtdCaixa"},
        {"day and month without the year", "5002", "1009", "edtDataVencimento", "2611",
         QStringLiteral("Data de Vencimento inválida!"), "30/12/27", "edtQtdCaixa"},
        {"controlled lot not authorised", "5011", "1004", "edtLote", "AN26K02",
         kPrefixo + QStringLiteral("Autorização negada para incluir/alterar lotes na entrada."), "AN26K01",
         "edtQtdCaixa"},
    };
    auto ler = [](const QString& codigo) {
        QTest::keyClicks(QApplication::focusWidget(), codigo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Abrir();
        Carregar(c.entrada);
        if (!c.produto.isEmpty())
            ler(c.produto);
        QLineEdit* campo = Campo(c.campo);
        ASSERT_TRUE(campo->hasFocus()) << UltimaMensagem().toStdString();
        const QVariant lotes = Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbLote"));
        ler(c.recusado);
        EXPECT_EQ(UltimaMensagem(), c.mensagem);
        EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbLote")).toInt(), lotes.toInt())
            << "a refused read makes no lot";
        EXPECT_TRUE(campo->hasFocus());
        EXPECT_FALSE(campo->selectedText().isEmpty());
        EXPECT_EQ(campo->selectedText(), campo->text());
        EXPECT_TRUE(Texto("edtQtdCaixa").isEmpty());

        ler(c.aceito);
        EXPECT_EQ(UltimaMensagem(), c.mensagem) << "no new refusal";
        EXPECT_NE(F->Produto(), nullptr);
        EXPECT_TRUE(Campo(c.seguinte)->hasFocus());
        EXPECT_TRUE(Texto("edtQtdCaixa").isEmpty());
    }
}

// A product without picking address on a receipt to the picking address is
// refused, but it stays with its lot set up: the cursor stays where the set-up
// put it.
TEST_P(EntradaCadastrarTeste, AProductWithoutPickingAddressKeepsItsLotSetUp)
{
    Cnt().Executar(QStringLiteral("UPDATE tbProduto SET cdEndereco = NULL WHERE cdProduto = 1009"));
    Abrir();
    Carregar(QStringLiteral("5006"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1009"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(UltimaMensagem(), kPrefixo + QStringLiteral("Produto sem Endereço de Picking"));
    ASSERT_NE(F->Produto(), nullptr);
    EXPECT_TRUE(Campo("edtDataVencimento")->hasFocus());
}

// The ERP may store the invoice's lot in small letters: it is still the lot
// on the invoice, as the lot look-up finds it whatever its case.
TEST_P(EntradaCadastrarTeste, AnInvoiceLotMatchesWhateverItsLetterCase)
{
    Parametro("EntForcarRegChegadaCarga", "0");
    Cnt().Executar(QStringLiteral("UPDATE tbEntradaProdutoLote SET nmLote = 'an26k01' "
                                  "WHERE cdEntrada = 5011 AND cdProduto = 1004"));
    int pedidos = 0;
    TfrmEntradaCadastrar::AutorizacaoSNGPC = [&pedidos](QWidget*, int& autorizador) {
        ++pedidos;
        autorizador = 0;
        return false;
    };
    Abrir();
    Carregar(QStringLiteral("5011"));
    Digitar("edtCodigoProduto", QStringLiteral("1004"));
    Digitar("edtLote", QStringLiteral("AN26K01"));
    EXPECT_NE(F->Lote(), nullptr) << UltimaMensagem().toStdString();
    EXPECT_EQ(pedidos, 0);
}

// Closing the window (its close box, a change of user) while a receipt is
// being counted is refused with the reason, and the receipt, product and lot
// stay: the count goes on.
TEST_P(EntradaCadastrarTeste, ARefusedCloseKeepsTheReceiptBeingCounted)
{
    auto principal = std::make_unique<TfrmPrincipal>();
    principal->DialogoLogin = [](int) { return TUsuario::PegarUsuario(3); };
    principal->show();
    QCoreApplication::processEvents();
    TContextoAplicacao::Instancia().Usuario = principal->Usuario();
    auto* f = qobject_cast<TfrmEntradaCadastrar*>(principal->AbrirMenu(QStringLiteral("mnuEntradaCadastrar")));
    ASSERT_NE(f, nullptr) << UltimaMensagem().toStdString();
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(sub, nullptr);
    auto* codigo = f->findChild<QLineEdit*>(QStringLiteral("edtCodigo"));
    codigo->setText(QStringLiteral("5001"));
    f->edtCodigoExit();
    f->findChild<QLineEdit*>(QStringLiteral("edtCodigoProduto"))->setText(QStringLiteral("1001"));
    f->edtCodigoProdutoExit();
    ASSERT_NE(f->Produto(), nullptr) << UltimaMensagem().toStdString();

    const QString emEdicao =
        QStringLiteral("A janela \"Cadastrar Entrada\" está em edição!\rSalve ou cancele a digitação antes de fechá-la.");
    EXPECT_FALSE(sub->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(UltimaMensagem(), emEdicao);
    principal->BtnLogin->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(UltimaMensagem(), QStringLiteral("Troca de usuário cancelada!\r") + emEdicao);
    principal->AcaoMenu(QStringLiteral("mnuAlterarUsuario"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(principal->Usuario()->Codigo(), 3);

    ASSERT_EQ(TfrmEntradaCadastrar::Instancia(), f);
    ASSERT_NE(f->Entrada(), nullptr);
    ASSERT_NE(f->Produto(), nullptr);
    auto* lote = f->findChild<QLineEdit*>(QStringLiteral("edtLote"));
    lote->setText(QStringLiteral("SN2609A"));
    f->edtLoteExit();
    ASSERT_NE(f->Lote(), nullptr) << UltimaMensagem().toStdString();
    f->findChild<QLineEdit*>(QStringLiteral("edtQtdUnidade"))->setText(QStringLiteral("7"));
    f->btnInserirClick();
    EXPECT_EQ(Contado(5001, 1).toInt(), 7) << UltimaMensagem().toStdString();

    FMsg->Respostas << true;
    f->Cancelar();
    EXPECT_TRUE(sub->close());
    principal.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "Editar" opens the product form on the product; when that fails, a product
// form opened by the click goes away, and one already open stays with what
// was being typed in it.
TEST_P(EntradaCadastrarTeste, AFailedEditFreesOnlyTheProductFormItOpened)
{
    QFile rav(QDir(Pasta()).filePath(QStringLiteral("Z7UZU.rav")));
    ASSERT_TRUE(rav.open(QIODevice::WriteOnly));
    rav.close();
    // A product the ERP sent without its manufacturer: the product form does not find it.
    Cnt().Executar(QStringLiteral("UPDATE tbProduto SET cdFabricante = NULL WHERE cdProduto = 1001"));
    auto principal = std::make_unique<TfrmPrincipal>();
    principal->DialogoLogin = [](int) { return TUsuario::PegarUsuario(3); };
    principal->show();
    QCoreApplication::processEvents();
    TContextoAplicacao::Instancia().Usuario = principal->Usuario();
    auto* f = qobject_cast<TfrmEntradaCadastrar*>(principal->AbrirMenu(QStringLiteral("mnuEntradaCadastrar")));
    ASSERT_NE(f, nullptr) << UltimaMensagem().toStdString();
    f->findChild<QLineEdit*>(QStringLiteral("edtCodigo"))->setText(QStringLiteral("5001"));
    f->edtCodigoExit();
    auto editar = [&] {
        principal->AreaMdi()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f->parentWidget()));
        f->findChild<QLineEdit*>(QStringLiteral("edtCodigoProduto"))->setText(QStringLiteral("1001"));
        f->edtCodigoProdutoExit();
        ASSERT_NE(f->Produto(), nullptr) << UltimaMensagem().toStdString();
        EXPECT_FALSE(Falha([f] { f->btnEditarClick(); }).isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    editar();
    EXPECT_EQ(principal->JanelaDoMenu(QStringLiteral("mnuProduto")), nullptr);
    EXPECT_EQ(principal->AreaMdi()->subWindowList().size(), 1) << "no product window left behind";

    auto* produto = qobject_cast<TfrmProdutoCadastrar*>(principal->Produto2Click());
    ASSERT_NE(produto, nullptr);
    produto->edtCodigo->setText(QStringLiteral("1002"));
    produto->edtCodigoExit();
    ASSERT_NE(produto->Produto(), nullptr) << UltimaMensagem().toStdString();
    auto* peso = produto->findChild<QLineEdit*>(QStringLiteral("edtPeso"));
    peso->setText(QStringLiteral("777"));
    const QPointer<TfrmProdutoCadastrar> vivo(produto);
    editar();
    ASSERT_TRUE(vivo) << "the product form open before stays";
    EXPECT_EQ(principal->JanelaDoMenu(QStringLiteral("mnuProduto")), produto);
    EXPECT_TRUE(produto->EmEdicao());
    ASSERT_NE(produto->Produto(), nullptr);
    EXPECT_EQ(produto->Produto()->Codigo(), 1002);
    EXPECT_EQ(peso->text(), QStringLiteral("777"));

    principal.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANCIAR_NOS_MOTORES(EntradaCadastrarTeste);
