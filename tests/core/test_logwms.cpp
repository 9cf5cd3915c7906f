#include "core/platform/uRelogio.h"
#include "core/uErro.h"
#include "core/uLogWMS.h"
#include "core/uTransacao.h"
#include "tests/support/uBancoTeste.h"

class LogWMSTeste : public BancoTeste {
protected:
    int Contar(const QString& tabela)
    {
        return Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt();
    }
};

TEST_P(LogWMSTeste, VariantesPrefixamADescricao)
{
    const QDateTime agora(QDate(2024, 6, 1), QTime(10, 20, 30, 456));
    TRelogio::DefinirFonte([agora] { return agora; });
    TLogWMS::RegistrarLog(QStringLiteral("X"), QStringLiteral("dados"), 7);
    TLogWMS::RegistrarLogInicioMetodo(QStringLiteral("X"), QString(), 7);
    TLogWMS::RegistrarLogFimMetodo(QStringLiteral("X"), QString(), 7);
    TLogWMS::RegistrarLogExcecao(QStringLiteral("X"), QString(), 7);
    const TDataPacket p = Cnt().Consultar(
        QStringLiteral("SELECT data_hora, descricao, dados_adicionais, nome_aplicativo, usuario_id FROM tbLogWMSEntrada ORDER BY id"),
        {}, {Campo(QStringLiteral("data_hora"), TFieldType::ftDateTime)});
    ASSERT_EQ(p.RecordCount(), 4);
    const QStringList esperado{QStringLiteral("X"), QStringLiteral("Inicio - X"), QStringLiteral("Fim - X"),
                               QStringLiteral("Exception - X")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p.Valor(i, QStringLiteral("descricao")).toString(), esperado[i]);
    EXPECT_EQ(p.Valor(0, QStringLiteral("data_hora")).toDateTime(), agora);
    EXPECT_EQ(p.Valor(0, QStringLiteral("dados_adicionais")).toString(), QStringLiteral("dados"));
    EXPECT_EQ(p.Valor(0, QStringLiteral("nome_aplicativo")).toString(), QStringLiteral("test_core"));
    EXPECT_EQ(p.Valor(0, QStringLiteral("usuario_id")).toInt(), 7);
}

TEST_P(LogWMSTeste, BancoForaDoArNaoGeraErro)
{
    Cnt().Fechar();
    EXPECT_NO_THROW(TLogWMS::RegistrarLog(QStringLiteral("X"), QString(), 1));
    EXPECT_NO_THROW(TLogWMS::RemoverLogsComMaisDe2Meses());
}

// A record that cannot be written must not spoil the receipt's transaction
// (PostgreSQL aborts a transaction on any failed statement).
TEST_P(LogWMSTeste, FalhaDoLogNaoEstragaATransacaoDeQuemChama)
{
    Cnt().ExecutarScript(QStringLiteral("ALTER TABLE tbLogWMSEntrada RENAME TO tbLogWMSEntradaFora"));
    const QString inserir = QStringLiteral("INSERT INTO tbParametroIntegracaoEmail (nmEmail) VALUES (:p)");
    {
        TTransacao t(Cnt(), TTransacao::ExigirNova);
        Cnt().Executar(inserir, {{QStringLiteral("p"), QStringLiteral("antes@x.com")}});
        EXPECT_NO_THROW(TLogWMS::RegistrarLogInicioMetodo(QStringLiteral("Salvar"), QString(), 1));
        Cnt().Executar(inserir, {{QStringLiteral("p"), QStringLiteral("depois@x.com")}});
        t.Confirmar();
    }
    EXPECT_EQ(Contar(QStringLiteral("tbParametroIntegracaoEmail")), 2);
}

TEST_P(LogWMSTeste, RegistroDentroDaTransacaoVaiEmboraComEla)
{
    {
        TTransacao t(Cnt(), TTransacao::ExigirNova);
        TLogWMS::RegistrarLog(QStringLiteral("desfeito"), QString(), 1);
        EXPECT_EQ(Contar(QStringLiteral("tbLogWMSEntrada")), 1);
    }
    EXPECT_EQ(Contar(QStringLiteral("tbLogWMSEntrada")), 0);
}

// The steps of one operation are written together when it ends, however it
// ends, each record with its own moment and in its order; until then none is.
TEST_P(LogWMSTeste, AgrupadosVaoJuntosAoFimCadaUmComSeuMomento)
{
    const QDateTime inicio(QDate(2024, 6, 1), QTime(10, 0));
    for (const bool recusada : {false, true}) {
        SCOPED_TRACE(recusada ? "ends by an exception" : "ends normally");
        Cnt().Executar(QStringLiteral("DELETE FROM tbLogWMSEntrada"));
        QDateTime agora = inicio;
        TRelogio::DefinirFonte([&agora] { return agora; });
        try {
            TLogWMS::TAgrupar agrupar;
            TLogWMS::RegistrarLogInicioMetodo(QStringLiteral("Salvar"), QStringLiteral("a"), 1);
            agora = agora.addSecs(1);
            {
                TLogWMS::TAgrupar dentro;
                TLogWMS::RegistrarLog(QStringLiteral("passo"), QStringLiteral("b"), 2);
            }
            EXPECT_EQ(Contar(QStringLiteral("tbLogWMSEntrada")), 0);
            agora = agora.addSecs(1);
            TLogWMS::RegistrarLogFimMetodo(QStringLiteral("Salvar"), QStringLiteral("c"), 1);
            if (recusada)
                throw EErro(QStringLiteral("recusada"));
        } catch (const EErro&) {
        }
        const TDataPacket p = Cnt().Consultar(
            QStringLiteral("SELECT data_hora, descricao, dados_adicionais, usuario_id FROM tbLogWMSEntrada ORDER BY id"), {},
            {Campo(QStringLiteral("data_hora"), TFieldType::ftDateTime)});
        ASSERT_EQ(p.RecordCount(), 3);
        const QStringList descricoes{QStringLiteral("Inicio - Salvar"), QStringLiteral("passo"),
                                     QStringLiteral("Fim - Salvar")};
        const QStringList dados{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p.Valor(i, QStringLiteral("data_hora")).toDateTime(), inicio.addSecs(i));
            EXPECT_EQ(p.Valor(i, QStringLiteral("descricao")).toString(), descricoes[i]);
            EXPECT_EQ(p.Valor(i, QStringLiteral("dados_adicionais")).toString(), dados[i]);
            EXPECT_EQ(p.Valor(i, QStringLiteral("usuario_id")).toInt(), i == 1 ? 2 : 1);
        }
    }
    // Outside a group a record is written at once.
    TLogWMS::RegistrarLog(QStringLiteral("sozinho"), QString(), 1);
    EXPECT_EQ(Contar(QStringLiteral("tbLogWMSEntrada")), 4);
}

TEST_P(LogWMSTeste, RemoveSoOsRegistrosComMaisDeDoisMeses)
{
    const QDateTime hoje(QDate(2024, 6, 15), QTime(12, 0));
    for (const QDateTime& quando : {hoje.addMonths(-3), hoje.addMonths(-2).addSecs(-1), hoje.addMonths(-2).addSecs(60)}) {
        TRelogio::DefinirFonte([quando] { return quando; });
        TLogWMS::RegistrarLog(QStringLiteral("X"), QString(), 1);
    }
    TRelogio::DefinirFonte([hoje] { return hoje; });
    TLogWMS::RemoverLogsComMaisDe2Meses();
    EXPECT_EQ(Contar(QStringLiteral("tbLogWMSEntrada")), 1);
}

TEST(LogWMSSemBanco, SemModuloDeDadosNaoGeraErro)
{
    ASSERT_FALSE(TdmPrincipal::Existe());
    EXPECT_NO_THROW(TLogWMS::RegistrarLogExcecao(QStringLiteral("X"), QString(), 1));
}

INSTANCIAR_NOS_MOTORES(LogWMSTeste);
