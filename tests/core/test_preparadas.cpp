#include "core/uErro.h"
#include "tests/support/uBancoTeste.h"

#include <QStringList>

namespace {
QStringList gAvisos;
QtMessageHandler gAnterior = nullptr;
void GuardarAviso(QtMsgType tipo, const QMessageLogContext& ctx, const QString& texto)
{
    gAvisos << texto;
    if (gAnterior)
        gAnterior(tipo, ctx, texto);
}
}  // namespace

// Statements stay prepared per connection; another station (or an upgrade)
// changing the tables they read must not break them.
class PreparadasTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        gAvisos.clear();
        gAnterior = qInstallMessageHandler(GuardarAviso);
    }
    void TearDown() override
    {
        qInstallMessageHandler(gAnterior);
        BancoTeste::TearDown();
    }
    int Colunas(const QString& sql) { return Cnt().Consultar(sql).ColumnCount(); }
};

TEST_P(PreparadasTeste, ConsultaGuardadaSegueATabelaQueOutraConexaoAlterou)
{
    Cnt().ExecutarScript(QStringLiteral("CREATE TABLE tbForma (a INTEGER); INSERT INTO tbForma VALUES (1)"));
    const QString sql = QStringLiteral("SELECT * FROM tbForma");
    ASSERT_EQ(Colunas(sql), 1);
    auto outra = OutraConexao();

    outra->ExecutarScript(QStringLiteral("ALTER TABLE tbForma ADD COLUMN b INTEGER"));
    EXPECT_EQ(Colunas(QStringLiteral("SELECT * FROM tbForma WHERE 1 = 1")), 2) << "uma consulta nova vê a tabela nova";
    EXPECT_EQ(Colunas(sql), 2) << "fora de transação a consulta é preparada de novo";

    outra->ExecutarScript(QStringLiteral("ALTER TABLE tbForma ADD COLUMN c INTEGER"));
    Cnt().IniciarTransacao();
    if (EhSQLite()) {
        EXPECT_EQ(Colunas(sql), 3);
    } else {
        // The server has already aborted the transaction: the operation is
        // refused as busy and the next attempt works.
        try {
            Colunas(sql);
            ADD_FAILURE() << "a transação devia ser recusada";
        } catch (const EErroBanco& e) {
            EXPECT_EQ(e.Tipo(), EErroBanco::TTipo::Ocupado) << e.Detalhe().toStdString();
        }
        Cnt().Desfazer();
        Cnt().IniciarTransacao();
        EXPECT_EQ(Colunas(sql), 3);
    }
    Cnt().Confirmar();
    EXPECT_EQ(Cnt().Consultar(sql).Valor(0, 0).toInt(), 1);
    EXPECT_TRUE(gAvisos.isEmpty()) << gAvisos.join(u'\n').toStdString();
}

// A statement that fails inside a transaction is freed once the transaction
// has ended: none is left on the server and the driver has nothing to complain about.
TEST_P(PreparadasTeste, ComandoQueFalhaNaTransacaoEhLiberadoDepoisDela)
{
    const QString inserir = QStringLiteral("INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro) "
                                           "SELECT cdParametro, nmParametro, vlParametro FROM tbParametro");
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements");
    const int antes = EhSQLite() ? 0 : Cnt().Escalar(contar).toInt();
    for (int i = 0; i < 3; ++i) {
        Cnt().IniciarTransacao();
        EXPECT_THROW(Cnt().Executar(inserir), EErroBanco);
        Cnt().Desfazer();
    }
    if (!EhSQLite()) {
        EXPECT_EQ(Cnt().Escalar(contar).toInt(), antes) << "nenhum comando esquecido no servidor";
    }
    EXPECT_TRUE(gAvisos.isEmpty()) << gAvisos.join(u'\n').toStdString();
    EXPECT_GT(Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbParametro")).toInt(), 0);
}

INSTANCIAR_NOS_MOTORES(PreparadasTeste);
