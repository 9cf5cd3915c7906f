#include "app/uFrmPadrao.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "reports/uFrmRelatorioAcompanhamentoConferenciaEntrada.h"
#include "reports/uFrmRelatorioAcompanhamentoConferenciaEntradaFornecedor.h"
#include "reports/uFrmRelatorioAcompanhamentoConferenciaEntradaPedido.h"
#include "tests/support/uBancoTeste.h"
#include "uMensagensRoteiro.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
const QDateTime kAgora(QDate(2026, 12, 5), QTime(9, 0, 0));

// The row of a grid whose first column shows this code; -1 when none.
int Linha(const QTableView* grade, const QString& codigo)
{
    for (int l = 0; l < grade->model()->rowCount(); ++l)
        if (grade->model()->index(l, 0).data().toString() == codigo)
            return l;
    return -1;
}

QString Percentual(const QTableView* grade, int linha)
{
    return grade->model()->index(linha, grade->model()->columnCount() - 1).data().toString();
}

QColor Cor(const QTableView* grade, int linha)
{
    return grade->model()->index(linha, 0).data(Qt::BackgroundRole).value<QColor>();
}

const QColor kBranca(Qt::white);
const QColor kAmarela(0xFF, 0xFF, 0x51);
const QColor kVerde(0x80, 0xFF, 0x00);
}  // namespace

class AcompanhamentoConferenciaTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([] { return kAgora; });
        // An open receipt of supplier 2 that entered today: 2 of 3 units
        // counted of one product, another product without invoiced units.
        Cnt().Executar(QStringLiteral(
            "INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, "
            "cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, TpMarcacao, CdUsuarioAuth) "
            "VALUES (6001, '2026-12-05 07:00:00.000', '000555001', '2026-12-04', NULL, 1, 2, 1, 1, NULL, 0, 0)"));
        Cnt().Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada) "
                                      "VALUES (6001, 1003, 3, 2)"));
        Cnt().Executar(QStringLiteral("INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada) "
                                      "VALUES (6001, 1008, 0, NULL)"));
    }
    void TearDown() override
    {
        FJanelas.clear();
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }
    template <typename T>
    T* Guardar(T* janela)
    {
        FJanelas.emplace_back(janela);
        return janela;
    }
    // Every product of the supplier's open receipts fully counted.
    void ConferirTudo(int cdFornecedor)
    {
        Cnt().Executar(QStringLiteral("UPDATE tbEntradaProduto SET qtEntrada = qtNotaFiscal, qtSegregada = NULL, "
                                      "qtDevolvida = NULL WHERE cdEntrada IN (SELECT cdEntrada FROM tbEntrada "
                                      "WHERE cdFornecedor = :pCdFornecedor AND cdEntradaStatus = 1)"),
                       {{QStringLiteral("pCdFornecedor"), cdFornecedor}});
    }
    void Fechar(int cdFornecedor, const QString& quando)
    {
        Cnt().Executar(QStringLiteral("UPDATE tbEntrada SET cdEntradaStatus = 2, dtConferencia = :pQuando "
                                      "WHERE cdFornecedor = :pCdFornecedor"),
                       {{QStringLiteral("pQuando"), quando}, {QStringLiteral("pCdFornecedor"), cdFornecedor}});
    }

    RoteiroMensagens FMensagens;
    std::vector<std::unique_ptr<TfrmPadrao>> FJanelas;
};

TEST_P(AcompanhamentoConferenciaTeste, PorFornecedorPesquisaAoAbrirPintaEMantemOCursor)
{
    ConferirTudo(1);
    auto* f = Guardar(TfrmPadrao::Criar<TfrmRelatorioAcompanhamentoConferenciaEntrada>());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Relatório de Acompanhamento da Conferência de Entrada"));
    EXPECT_EQ(f->Atalhos(), QList<TAtalhos>{aPesquisar});
    f->show();  // searches when shown
    const QTableView* g = f->dbgFornecedores;
    ASSERT_EQ(g->model()->rowCount(), 5);
    QStringList titulos;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        titulos << g->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Código", "Fornecedor", "Entradas", "Ent. Conf.", "Itens", "Itens Conf.",
                                    "Unid. Conf.", "%"}));

    // Fully counted but still open: 100 % and yellow; nothing counted: white.
    EXPECT_EQ(Percentual(g, Linha(g, "1")), QStringLiteral("100,00"));
    EXPECT_EQ(Cor(g, Linha(g, "1")), kAmarela);
    EXPECT_EQ(Cor(g, Linha(g, "3")), kBranca);
    EXPECT_EQ(Cor(g, Linha(g, "2")), kAmarela);
    EXPECT_TRUE(f->lblConferenciaTotal->text().startsWith(QStringLiteral("Conferência Total: ")));
    EXPECT_TRUE(f->lblConferenciaTotal->text().endsWith(u'%'));

    // Closed today: green. F5 keeps the cursor on supplier 4.
    Fechar(1, QStringLiteral("2026-12-05 08:30:00.000"));
    f->dbgFornecedores->setCurrentIndex(g->model()->index(Linha(g, "4"), 0));
    f->Pesquisar();
    EXPECT_EQ(Cor(g, Linha(g, "1")), kVerde);
    EXPECT_EQ(g->currentIndex().row(), Linha(g, "4"));

    // Closed before today: the supplier leaves, the cursor follows supplier 4.
    Fechar(1, QStringLiteral("2026-12-04 08:30:00.000"));
    f->Pesquisar();
    EXPECT_EQ(Linha(g, "1"), -1);
    EXPECT_EQ(g->currentIndex().row(), Linha(g, "4"));
    EXPECT_EQ(f->cdsFornecedores->AsInteger(QStringLiteral("cdFornecedor")), 4);
}

TEST_P(AcompanhamentoConferenciaTeste, DoFornecedorAoPedidoComPercentuaisDeCadaNivel)
{
    auto* f = Guardar(TfrmPadrao::Criar<TfrmRelatorioAcompanhamentoConferenciaEntrada>());
    f->show();
    f->dbgFornecedores->setCurrentIndex(f->dbgFornecedores->model()->index(Linha(f->dbgFornecedores, "2"), 0));

    auto* porEntrada = Guardar(f->AbrirFornecedor());
    ASSERT_NE(porEntrada, nullptr);
    EXPECT_EQ(porEntrada->windowTitle(),
              QStringLiteral("Relatório de Acompanhamento da Conferência de Entrada por Fornecedor"));
    EXPECT_EQ(porEntrada->edtCodigo->text(), QStringLiteral("2"));
    EXPECT_EQ(porEntrada->edtFornecedor->text(), QStringLiteral("Comercial Boa Safra S.A."));
    const QTableView* ge = porEntrada->dbgEntradas;
    EXPECT_EQ(Linha(ge, "5014"), -1);  // closed on another day
    const int linha = Linha(ge, "6001");
    ASSERT_GE(linha, 0);
    // 2 units of 3: two decimals here.
    EXPECT_EQ(Percentual(ge, linha), QStringLiteral("66,67"));
    EXPECT_EQ(Cor(ge, linha), kAmarela);
    EXPECT_EQ(Cor(ge, Linha(ge, "5004")), kBranca);

    porEntrada->dbgEntradas->setCurrentIndex(ge->model()->index(linha, 0));
    auto* porProduto = Guardar(porEntrada->AbrirPedido());
    ASSERT_NE(porProduto, nullptr);
    EXPECT_EQ(porProduto->edtCodigo->text(), QStringLiteral("6001"));
    EXPECT_EQ(porProduto->edtData->text(), QStringLiteral("05/12/26"));
    EXPECT_EQ(porProduto->edtNotaFiscal->text(), QStringLiteral("000555001"));
    EXPECT_EQ(porProduto->edtTipo->text(), QStringLiteral("Compra"));
    EXPECT_EQ(porProduto->edtStatus->text(), QStringLiteral("Aberta"));
    EXPECT_EQ(porProduto->edtFornecedor->text(), QStringLiteral("Comercial Boa Safra S.A."));
    const QTableView* gp = porProduto->dbgProdutos;
    // The same 2 of 3 units as a whole number; no invoiced units count as 100.
    EXPECT_EQ(Percentual(gp, Linha(gp, "1003")), QStringLiteral("67,00"));
    EXPECT_EQ(Cor(gp, Linha(gp, "1003")), kAmarela);
    EXPECT_EQ(Percentual(gp, Linha(gp, "1008")), QStringLiteral("100,00"));
    EXPECT_EQ(Cor(gp, Linha(gp, "1008")), kBranca);
    EXPECT_EQ(porProduto->lblConferenciaTotal->text(), QStringLiteral("Conferência Total: 66,67%"));

    // Fully counted but open: its product green, the receipt still yellow.
    Cnt().Executar(QStringLiteral("UPDATE tbEntradaProduto SET qtEntrada = 3 WHERE cdEntrada = 6001 AND cdProduto = 1003"));
    porProduto->Pesquisar();
    porEntrada->Pesquisar();
    EXPECT_EQ(Cor(gp, Linha(gp, "1003")), kVerde);
    EXPECT_EQ(Cor(ge, Linha(ge, "6001")), kAmarela);
    EXPECT_EQ(porEntrada->dbgEntradas->currentIndex().row(), Linha(ge, "6001"));
}

TEST_P(AcompanhamentoConferenciaTeste, PedidoQueNaoCarregaDeixaAGradeComoEstava)
{
    auto* f = Guardar(TfrmPadrao::Criar<TfrmRelatorioAcompanhamentoConferenciaEntradaPedido>());
    f->edtCodigo->setText(QStringLiteral("6001"));
    f->Pesquisar();
    ASSERT_EQ(f->dbgProdutos->model()->rowCount(), 2);

    f->edtCodigo->setText(QStringLiteral("999999"));
    EXPECT_THROW(f->Pesquisar(), EErro);
    EXPECT_EQ(f->dbgProdutos->model()->rowCount(), 2);
    EXPECT_EQ(f->edtNotaFiscal->text(), QStringLiteral("000555001"));

    // A receipt without invoiced units leaves the total as it was.
    Cnt().Executar(QStringLiteral("UPDATE tbEntradaProduto SET qtNotaFiscal = 0 WHERE cdEntrada = 6001"));
    f->edtCodigo->setText(QStringLiteral("6001"));
    f->Pesquisar();
    EXPECT_EQ(f->lblConferenciaTotal->text(), QStringLiteral("Conferência Total: 66,67%"));
}

INSTANCIAR_NOS_MOTORES(AcompanhamentoConferenciaTeste);
