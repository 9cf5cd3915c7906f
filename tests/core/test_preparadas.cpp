#include "core/uErro.h"
#include "core/uTransacao.h"
#include "tests/support/uBancoTeste.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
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

// Many rows for one statement go, where the engine reads a table faster than
// a JSON text, into a table of the connection's own: they arrive as given,
// in their order, replacing those of the call before, also after a
// transaction that made the table was undone (and took the table with it).
TEST_P(PreparadasTeste, LinhasCarregadasChegamAoComandoComoForam)
{
    {
        TTransacao t(Cnt(), TTransacao::ExigirNova);
        if (Cnt().CarregarLinhas({{1, 2, 3}}, 3).isEmpty())
            GTEST_SKIP() << "o motor recebe as linhas como um só texto JSON";
    }
    const QString texto = QStringLiteral("Área \"de\" Espera\\ n.º 1");
    const QString tabela = Cnt().CarregarLinhas({{7, texto, QVariant()}, {-3, QString(), 9000000000LL}}, 3);
    ASSERT_FALSE(tabela.isEmpty());
    const TDataPacket p = Cnt().Consultar(QStringLiteral("SELECT n, c0, c1, c2, typeof(c2) FROM %1 ORDER BY n").arg(tabela));
    ASSERT_EQ(p.RecordCount(), 2);
    EXPECT_EQ(p.Valor(0, 0).toInt(), 0);
    EXPECT_EQ(p.Valor(0, 1).toInt(), 7);
    EXPECT_EQ(p.Valor(0, 2).toString(), texto);
    EXPECT_EQ(p.Valor(0, 4).toString(), QStringLiteral("null"));
    EXPECT_EQ(p.Valor(1, 0).toInt(), 1);
    EXPECT_EQ(p.Valor(1, 1).toInt(), -3);
    EXPECT_EQ(p.Valor(1, 2).toString(), QString());
    EXPECT_EQ(p.Valor(1, 3).toLongLong(), 9000000000LL);
    EXPECT_EQ(p.Valor(1, 4).toString(), QStringLiteral("integer"));
}

// On SQLite the statements run straight on the engine's handle: each kind of
// value the program binds reaches the file as the same bytes Qt's driver
// writes, and each comes back with the type and value the driver reads,
// a column of nulls only taking the type the driver gives it.
TEST_P(PreparadasTeste, ValoresChegamAoArquivoEVoltamComoPeloDriver)
{
    if (!EhSQLite())
        GTEST_SKIP() << "no servidor os comandos passam pelo driver";
    Cnt().ExecutarScript(QStringLiteral("CREATE TABLE tbValores (n INTEGER PRIMARY KEY, i INTEGER, r REAL, "
                                        "t VARCHAR(40), b BLOB, x)"));
    const QVariantList valores{QVariant(),
                               QString(),
                               QStringLiteral(""),
                               QStringLiteral("Ação \"ß\" \u00e7 \U0001F4E6 fim"),
                               42,
                               qint64(9000000000LL),
                               -7u,
                               2.5,
                               true,
                               QChar(u'Z'),
                               QDate(2025, 6, 2),
                               QTime(8, 5, 3),
                               QTime(8, 5, 3, 120),
                               QDateTime(QDate(2025, 6, 2), QTime(9, 30, 15, 7)),
                               QByteArray("\0\xff", 2),
                               qulonglong(12)};
    const QString inserir = QStringLiteral("INSERT INTO tbValores (n, i, r, t, b, x) VALUES (:n, :v, :v, :v, :v, :v)");
    QSqlQuery driver(Cnt().Banco());
    ASSERT_TRUE(driver.prepare(QStringLiteral("INSERT INTO tbValores (n, i, r, t, b, x) VALUES (?, ?, ?, ?, ?, ?)")));
    for (qsizetype k = 0; k < valores.size(); ++k) {
        Cnt().Executar(inserir, {{QStringLiteral("n"), 2 * k}, {QStringLiteral("v"), valores[k]}});
        driver.addBindValue(2 * k + 1);
        for (int c = 0; c < 5; ++c)
            driver.addBindValue(TConexao::ValorParaBanco(valores[k], true));
        ASSERT_TRUE(driver.exec()) << k;
    }
    driver.finish();
    const QStringList colunas{QStringLiteral("i"), QStringLiteral("r"), QStringLiteral("t"), QStringLiteral("b"),
                              QStringLiteral("x")};
    QSqlQuery lida(Cnt().Banco());
    for (qsizetype k = 0; k < valores.size(); ++k) {
        for (const QString& c : colunas) {
            const QString bytes = QStringLiteral("SELECT typeof(%1) || ':' || hex(%1) FROM tbValores WHERE n = :n").arg(c);
            EXPECT_EQ(Cnt().Escalar(bytes, {{QStringLiteral("n"), 2 * k}}).toString().toStdString(),
                      Cnt().Escalar(bytes, {{QStringLiteral("n"), 2 * k + 1}}).toString().toStdString())
                << "valor " << k << ", coluna " << c.toStdString();
            ASSERT_TRUE(lida.exec(QStringLiteral("SELECT %1 FROM tbValores WHERE n = %2").arg(c).arg(2 * k)) && lida.next());
            const QVariant peloDriver = lida.value(0);
            const QVariant peloPrograma =
                Cnt().Escalar(QStringLiteral("SELECT %1 FROM tbValores WHERE n = :n").arg(c), {{QStringLiteral("n"), 2 * k}},
                              QStringLiteral("<nulo>"));
            if (peloDriver.isNull()) {
                EXPECT_EQ(peloPrograma.toString(), QStringLiteral("<nulo>")) << k << " " << c.toStdString();
            } else {
                EXPECT_STREQ(peloPrograma.metaType().name(), peloDriver.metaType().name()) << k << " " << c.toStdString();
                EXPECT_EQ(peloPrograma, peloDriver) << k << " " << c.toStdString() << ": "
                                                    << peloPrograma.toString().toStdString();
            }
        }
    }
    // A column of nulls only: the declared type, or none.
    const QString nulos = QStringLiteral("SELECT i, r, t, b, x, NULL AS y, n + 0 AS z FROM tbValores WHERE n = 0");
    ASSERT_TRUE(lida.exec(nulos) && lida.next());
    const QSqlRecord registro = lida.record();
    lida.finish();
    const TDataPacket p = Cnt().Consultar(nulos);
    ASSERT_EQ(p.ColumnCount(), registro.count());
    for (int c = 0; c < registro.count(); ++c) {
        EXPECT_EQ(p.Campos()[c].Name, registro.fieldName(c));
        if (c < 6) {
            const TFieldType tipo = TipoDoValor(QVariant(registro.field(c).metaType()));
            EXPECT_EQ(p.Campos()[c].DataType, tipo == TFieldType::ftUnknown ? TFieldType::ftString : tipo) << c;
        }
    }
}

// Reports are planned for their values by a setting of the session made
// before and undone after each: a command with no rows of its own, so that
// whoever counts the rows a report read (an empty report included) counts
// the report's alone.
TEST_P(PreparadasTeste, AjusteDoPlanoDaSessaoNaoDevolveLinhas)
{
    const QString ligar = Cnt().Dialeto().SqlPlanoPorExecucao(true);
    const QString desligar = Cnt().Dialeto().SqlPlanoPorExecucao(false);
    if (ligar.isEmpty())
        GTEST_SKIP() << "o motor planeja cada execução para os seus valores";
    const QString modo = QStringLiteral("SELECT current_setting('plan_cache_mode')");
    for (const QString& comando : {ligar, desligar}) {
        QSqlQuery q(Cnt().Banco());
        ASSERT_TRUE(q.exec(comando)) << q.lastError().text().toStdString();
        EXPECT_FALSE(q.isSelect()) << comando.toStdString();
        EXPECT_FALSE(q.next()) << comando.toStdString();
    }
    Cnt().AjustarSessao(ligar);
    EXPECT_EQ(Cnt().Escalar(modo).toString(), QStringLiteral("force_custom_plan"));
    Cnt().AjustarSessao(desligar);
    EXPECT_EQ(Cnt().Escalar(modo).toString(), QStringLiteral("auto"));
    EXPECT_TRUE(gAvisos.isEmpty()) << gAvisos.join(u'\n').toStdString();
}

INSTANCIAR_NOS_MOTORES(PreparadasTeste);
