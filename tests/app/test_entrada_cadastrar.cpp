#include "app/uContextoAplicacao.h"
#include "app/uFrmEntradaCadastrar.h"
#include "app/uFrmPrincipal.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <tuple>

namespace {
const QString kPrefixo = QStringLiteral("[TfrmEntradaCadastrar] ");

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

    // Counting has begun on 5002.
    FMsg->Respostas << true;
    F->Cancelar();
    Carregar(QStringLiteral("5002"));
    EXPECT_EQ(Texto("edtStatus"), QStringLiteral("Em Conferência"));

    // A closed receipt is shown for viewing only.
    FMsg->Respostas << true;
    F->Cancelar();
    Carregar(QStringLiteral("5013"));
    EXPECT_EQ(F->Atalhos(), (QList<TAtalhos>{aCancelar, aImprimir}));
    EXPECT_FALSE(Campo("edtCodigoProduto")->isEnabled());
    EXPECT_FALSE(Texto("edtDataConferencia").isEmpty());

    // Without the rule the receipt without arrival loads, showing its status name.
    FMsg->Respostas << true;
    F->Cancelar();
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

    // A product outside the invoice.
    Digitar("edtCodigoProduto", QStringLiteral("1003"));
    EXPECT_EQ(F->Produto(), nullptr);
    EXPECT_EQ(UltimaMensagem(), kPrefixo + QStringLiteral("Produto não encontrado!\rO produto informado não faz "
                                                          "parte desta Nota Fiscal."));
    Inserir();
    EXPECT_EQ(UltimaMensagem(), kPrefixo + QStringLiteral("Produto inválido!\rInforme o Produto antes de inserir."));

    // The grid shows only the products without picking address; the others still belong to the receipt.
    Campo<QCheckBox>("ChkProdNotPicking")->setChecked(true);
    EXPECT_EQ(F->Produtos().RecordCount(), 1);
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
    // 5001 holds a product without picking address: the grid keeps showing it.
    Carregar(QStringLiteral("5001"));
    EXPECT_EQ(Rotulo("LblProdSNGPC"), QStringLiteral("Nota com Produtos SNGPC "));
    EXPECT_EQ(Falha([this] { F->Salvar(); }),
              kPrefixo + QStringLiteral("Controle SNGPC ativado. Há produto(s) que necessitam ser endereçados antes "
                                        "de salvar a conferência."));
    EXPECT_EQ(F->Produtos().RecordCount(), 1);
    EXPECT_TRUE(F->EmEdicao());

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
    EXPECT_EQ(relatorios, QStringList{QStringLiteral("5006")});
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

INSTANCIAR_NOS_MOTORES(EntradaCadastrarTeste);
