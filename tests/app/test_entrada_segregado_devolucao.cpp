/*
 * Drives the segregated-quantity and returned-quantity dialogs for one product of a receipt the
 * way an operator does, then checks both the grid and the tables behind it. Abrir loads the
 * receipt and product, builds the requested dialog with pointers to them, shows it and finds its
 * grid. Campo, Combo, Botao and Inserir then act on that dialog, so they need Abrir first. FMsg
 * captures the messages the dialogs raise, and Mensagens reads them back joined. Escalar queries
 * the tables directly to confirm what was stored.
 */
#include "app/uContextoAplicacao.h"
#include "app/uFrmEntradaCadastrarDevolucao.h"
#include "app/uFrmEntradaCadastrarSegregado.h"
#include "core/platform/uRelogio.h"
#include "core/uTUsuario.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"
#include "uDialogosEntrada.h"
#include "uMensagensRoteiro.h"
#include "uOperadorTeste.h"

#include <QLabel>

using namespace dialogos_entrada;

class EntradaSegregadoDevolucaoTeste : public OperadorTeste {
protected:
    EntradaSegregadoDevolucaoTeste() : OperadorTeste(3, QTime(10, 0)) {}
    void TearDown() override
    {
        // The dialog goes first, before the base teardown and before FEntrada and FProduto, since
        // it holds raw pointers to both.
        F.reset();
        OperadorTeste::TearDown();
    }
    template <typename T>
    void Abrir(int cdEntrada, qint64 cdProduto, const char* grade)
    {
        // The old dialog is destroyed before FEntrada and FProduto are replaced, since it was
        // given raw pointers to them and would otherwise hold dangling ones.
        F.reset();
        FEntrada = TEntrada::PegarEntrada(QString::number(cdEntrada));
        FProduto = TProduto::PegarProduto(QString::number(cdProduto));
        F.reset(TfrmPadrao::Criar<T>(FEntrada.get(), FProduto.get()));
        Exibir(F.get());
        Grade = Filho<QTableView>(F.get(), grade);
    }
    QLineEdit* Campo(const char* nome) { return Filho<QLineEdit>(F.get(), nome); }
    QComboBox* Combo(const char* nome) { return Filho<QComboBox>(F.get(), nome); }
    QPushButton* Botao(const char* nome) { return Filho<QPushButton>(F.get(), nome); }
    // Records a quantity under a reason, as the operator does.
    void Inserir(const QString& motivo, const QString& quantidade)
    {
        // Clearing earlier boxes makes Mensagens() report only what this insertion raised.
        FMsg->Caixas.clear();
        Combo("cbbMotivos")->setCurrentText(motivo);
        Digitar(Campo("edtQtdLote"), quantidade);
        Botao("btnInserir")->click();
    }
    // No parameters; a null QVariant comes back when the query returns nothing, and toInt reads
    // that as 0.
    QVariant Escalar(const QString& sql) { return Cnt().Escalar(sql, {}, QVariant()); }
    QString Mensagens() const { return FMsg->Textos().join(u'|'); }

    RoteiroMensagens FMsg;
    std::unique_ptr<TEntrada> FEntrada;
    std::unique_ptr<TProduto> FProduto;
    std::unique_ptr<TfrmEntradaCadastrarMotivo> F;
    QTableView* Grade = nullptr;
};

TEST_P(EntradaSegregadoDevolucaoTeste, ASegregatedQuantityReplacesEveryUsersUnitsWithinTheInvoice)
{
    // 24 invoiced: 20 counted and 4 set aside by Marcos under "Embalagem Violada".
    Abrir<TfrmEntradaCadastrarSegregado>(5005, 1001, "dbgSegregados");
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Cadastrar Entrada - Segregado"));
    EXPECT_EQ(Filho<QLabel>(F.get(), "lblLotes")->text(), QStringLiteral("Vencimento | Lote"));
    EXPECT_EQ(Itens(Combo("cbbLotes")), QStringList{"05/10/28 | SN2610B"});
    EXPECT_EQ(Campo("edtDataFabricacao")->text(), QStringLiteral("05/10/26"));
    EXPECT_EQ(Campo("edtDataVencimento")->text(), QStringLiteral("05/10/28"));
    EXPECT_EQ(Itens(Combo("cbbMotivos")),
              (QStringList{"Avaria", "Divergência de Nota", "Embalagem Violada", "Validade Curta"}));
    EXPECT_EQ(Titulos(Grade), (QStringList{"Lote", "Dt. Fab.", "Dt. Venc.", "Qtd. Seg.", "Motivo"}));
    EXPECT_EQ(Linhas(Grade), QStringList{"SN2610B|05/10/26|05/10/28|4|Embalagem Violada"});
    EXPECT_TRUE(F->EmEdicao());
    EXPECT_TRUE(Combo("cbbLotes")->isEnabled());
    EXPECT_TRUE(FMsg->Textos().isEmpty()) << Mensagens().toStdString();

    Inserir(QStringLiteral("Embalagem Violada"), QStringLiteral("5"));
    // 20 already counted plus 5 set aside make 25 against 24 invoiced, so the receipt refuses it
    // and the dialog reports it under both prefixes.
    EXPECT_EQ(Mensagens(), QStringLiteral("[TfrmEntradaCadastrarSegregado] [TEntrada] Quantidade do Lote inválida!\rA "
                                          "quantidade total dos Lotes está acima da quantidade do Produto."));
    Inserir(QStringLiteral("Embalagem Violada"), QStringLiteral("cinco"));
    // Only the dialog prefix appears: text that is not a number is refused before the receipt sees
    // it.
    EXPECT_EQ(Mensagens(), QStringLiteral("[TfrmEntradaCadastrarSegregado] Quantidade do Lote inválida!"));
    EXPECT_TRUE(Campo("edtQtdLote")->hasFocus());

    // 20 plus 3 fits within 24. The 3 replaces the 4 already set aside rather than adding to it:
    // one row in the grid and one in the table.
    Inserir(QStringLiteral("Embalagem Violada"), QStringLiteral("3"));
    EXPECT_EQ(Mensagens(), QStringLiteral("Registro salvo com sucesso!"));
    EXPECT_TRUE(F->EmEdicao());
    EXPECT_EQ(Linhas(Grade), QStringList{"SN2610B|05/10/26|05/10/28|3|Embalagem Violada"});
    EXPECT_EQ(Escalar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaConferenciaSegregado WHERE cdEntrada = 5005"))
                  .toInt(),
              1);
    EXPECT_EQ(Escalar(QStringLiteral("SELECT qtSegregada FROM tbEntradaConferenciaSegregado WHERE cdEntrada = 5005 "
                                     "AND cdUsuario = 3 AND cdSegregadoMotivo = 2"))
                  .toInt(),
              3);
}

TEST_P(EntradaSegregadoDevolucaoTeste, ReturnedQuantitiesAreRecordedAndRemovedPerLotAndReason)
{
    // 36 invoiced, 24 counted on 270930.
    Abrir<TfrmEntradaCadastrarDevolucao>(5002, 1009, "dbgDevolvidos");
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Cadastrar Entrada - Devolução"));
    EXPECT_EQ(Itens(Combo("cbbLotes")), QStringList{"30/09/27 | 270930"});
    EXPECT_EQ(Itens(Combo("cbbMotivos")),
              (QStringList{"Produto Avariado", "Produto não Solicitado", "Produto Vencido"}));
    EXPECT_EQ(Titulos(Grade), (QStringList{"Lote", "Dt. Fab.", "Dt. Venc.", "Qtd. Lote", "Motivo"}));

    // Each reason keeps its own row for the same lot; the product's returned total checked below
    // is their sum, 5 + 2 = 7.
    Inserir(QStringLiteral("Produto Vencido"), QStringLiteral("5"));
    Inserir(QStringLiteral("Produto Avariado"), QStringLiteral("2"));
    EXPECT_EQ(Mensagens(), QStringLiteral("Registro salvo com sucesso!"));
    EXPECT_EQ(Linhas(Grade), (QStringList{"270930|30/09/26|30/09/27|5|Produto Vencido",
                                          "270930|30/09/26|30/09/27|2|Produto Avariado"}));
    EXPECT_EQ(Escalar(QStringLiteral("SELECT qtDevolvida FROM tbEntradaProduto WHERE cdEntrada = 5002 AND "
                                     "cdProduto = 1009"))
                  .toInt(),
              7);

    // Another user's units of the same lot and reason go with the row.
    FEntrada->ConferirDevolucao(1009, 15, 2, 2, 1, taSomar);
    FMsg->Caixas.clear();
    // Row 1 is the second row, the "Produto Avariado" one.
    Grade->setCurrentIndex(Grade->model()->index(1, 0));
    // The queued answer says yes to the delete confirmation, so the removal goes through.
    FMsg->Respostas << true;
    Botao("btnRemover")->click();
    EXPECT_EQ(Mensagens(), QStringLiteral("Deseja EXCLUIR o registro selecionado?|Registro excluído com sucesso!"));
    EXPECT_TRUE(F->EmEdicao());
    EXPECT_EQ(Linhas(Grade), QStringList{"270930|30/09/26|30/09/27|5|Produto Vencido"});
    // A count of zero shows that the other user's units under that reason went too, not just this
    // user's.
    EXPECT_EQ(Escalar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaConferenciaDevolucao WHERE cdEntrada = 5002 AND "
                                     "cdDevolucaoMotivo = 2"))
                  .toInt(),
              0);
}

TEST_P(EntradaSegregadoDevolucaoTeste, WithoutLotsNothingIsRecordedAndClosedReceiptsOnlyList)
{
    Abrir<TfrmEntradaCadastrarSegregado>(5001, 1001, "dbgSegregados");  // no lot counted yet
    // The refusal is raised as soon as the dialog opens.
    EXPECT_EQ(Mensagens(), QStringLiteral("[TfrmEntradaCadastrarSegregado] Lote inválido!\rEdite os Lotes deste "
                                          "produto antes de continuar."));
    Inserir(QStringLiteral("Avaria"), QStringLiteral("1"));
    // Inserting repeats the same refusal instead of saving.
    EXPECT_EQ(Mensagens(), QStringLiteral("[TfrmEntradaCadastrarSegregado] Lote inválido!\rEdite os Lotes deste "
                                          "produto antes de continuar."));

    // Cleared so the next check sees only what opening the closed receipt raised.
    FMsg->Caixas.clear();
    Abrir<TfrmEntradaCadastrarDevolucao>(5015, 1011, "dbgDevolvidos");  // closed
    EXPECT_TRUE(FMsg->Textos().isEmpty()) << Mensagens().toStdString();
    EXPECT_EQ(Linhas(Grade), QStringList{"280228|28/08/26|28/02/28|1|Produto Avariado"});
    // A closed receipt opens read-only: its rows are listed, but recording and removing are
    // disabled and no lot is offered.
    EXPECT_FALSE(F->EmEdicao());
    for (const char* nome : {"btnInserir", "btnRemover"})
        EXPECT_FALSE(Botao(nome)->isEnabled()) << nome;
    EXPECT_FALSE(Campo("edtQtdLote")->isEnabled());
    EXPECT_EQ(Combo("cbbLotes")->count(), 0);
    // Esc closes the dialog.
    QTest::keyClick(F.get(), Qt::Key_Escape);
    EXPECT_FALSE(F->isVisible());
}

TEST_P(EntradaSegregadoDevolucaoTeste, AnAutomaticLotIsTakenWithoutChoosing)
{
    // A lot count is added first, so the product has a counted lot to set units aside from.
    TEntrada::PegarEntrada(QStringLiteral("5004"))->ConferirLote(1003, 5, 2, 10, taSomar, 0);
    Abrir<TfrmEntradaCadastrarSegregado>(5004, 1003, "dbgSegregados");
    // With the lot taken automatically, the lot choice is disabled but its dates are still filled.
    EXPECT_FALSE(Combo("cbbLotes")->isEnabled());
    EXPECT_EQ(Campo("edtDataVencimento")->text(), QStringLiteral("03/11/36"));
    Inserir(QStringLiteral("Avaria"), QStringLiteral("2"));
    EXPECT_EQ(Mensagens(), QStringLiteral("Registro salvo com sucesso!"));
    EXPECT_EQ(Linhas(Grade), QStringList{"361103|03/11/26|03/11/36|2|Avaria"});
    // Esc closes the dialog while editing as well.
    QTest::keyClick(F.get(), Qt::Key_Escape);
    EXPECT_FALSE(F->isVisible());
}

INSTANCIAR_NOS_MOTORES(EntradaSegregadoDevolucaoTeste);
