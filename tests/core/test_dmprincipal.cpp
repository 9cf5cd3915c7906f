#include "core/platform/uRelogio.h"
#include "core/uDmCadastroGeral.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uTransacao.h"
#include "tests/support/uBancoTeste.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

class DmPrincipalTeste : public BancoTeste {
protected:
    QString Log() const
    {
        QFile f(TLoggerSingleton::ObterInstancia().LogFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

TEST_P(DmPrincipalTeste, ExecuteScalarDevolveOPadraoSemLinhaOuComNulo)
{
    const QString semLinha = QStringLiteral("SELECT nmParametro FROM tbParametro WHERE nmParametro = :pNome");
    EXPECT_EQ(TdmPrincipal::ExecuteScalar(semLinha, QStringLiteral("nada"), {QStringLiteral("não existe")}).toString(),
              QStringLiteral("nada"));
    EXPECT_EQ(TdmPrincipal::ExecuteScalar(QStringLiteral("SELECT CAST(NULL AS INTEGER)"), -1, {}).toInt(), -1);
    EXPECT_EQ(TdmPrincipal::ExecuteScalar(QStringLiteral("SELECT CAST(:pA AS INTEGER) + 1"), 0, {41}).toInt(), 42);
    EXPECT_THROW(TdmPrincipal::ExecuteScalar(QStringLiteral("SELECT 1"), 0, {1}), EErro) << "mais valores que parâmetros";
}

TEST_P(DmPrincipalTeste, TextoDoLogDeConsulta)
{
    EXPECT_EQ(TdmPrincipal::TextoLogADOQuery(QStringLiteral("SELECT * FROM tbEntrada WHERE cdEntrada = :pCdEntrada AND x = :pNome  \r\n"),
                                             {QStringLiteral("pCdEntrada"), QStringLiteral("pNome")}, {10, QVariant()}),
              QStringLiteral("SELECT * FROM tbEntrada WHERE cdEntrada = :pCdEntrada AND x = :pNome | [pCdEntrada=10, pNome=NULL]"));
    EXPECT_EQ(TdmPrincipal::TextoLogADOQuery(QStringLiteral("SELECT 1 "), {}, {}), QStringLiteral("SELECT 1"));
}

TEST_P(DmPrincipalTeste, ComandosDaConexaoPrincipalVaoAoLogEmDebug)
{
    TLoggerSingleton::ObterInstancia().SetLogLevel(llDebug);
    Cnt().Escalar(QStringLiteral("SELECT COUNT(*) FROM tbParametro WHERE nmParametro = :pNome   "),
                  {{QStringLiteral("pNome"), QStringLiteral("x")}});
    EXPECT_TRUE(Log().contains(QStringLiteral("[DEBUG] SELECT COUNT(*) FROM tbParametro WHERE nmParametro = ?\r\n")));
    TdmPrincipal::ExecuteSql(QStringLiteral("UPDATE tbParametro SET vlParametro = vlParametro WHERE nmParametro = :pNome"),
                             {QStringLiteral("x")});
    EXPECT_EQ(Log().count(QStringLiteral("vlParametro = vlParametro")), 2) << "ExecuteSql escreve o seu e o da conexão";
}

TEST_P(DmPrincipalTeste, OpenSearchSemLinhasMantemAsColunas)
{
    const TDataPacket p = TDmCadastroGeral::OpenSearch(
        {QStringLiteral("SELECT nmParametro, vlParametro"), QStringLiteral("FROM tbParametro WHERE 1 = 0")});
    EXPECT_TRUE(p.IsEmpty());
    ASSERT_EQ(p.ColumnCount(), 2);
    EXPECT_GE(p.IndiceCampo(QStringLiteral("NMPARAMETRO")), 0);
}

TEST_P(DmPrincipalTeste, TransacaoUnidaFicaParaQuemAbriu)
{
    const QString inserir = QStringLiteral("INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro) VALUES (:pCd, :pNome, '1')");
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM tbParametro WHERE nmParametro LIKE 'teste%'");
    {
        TTransacao externa(Cnt(), TTransacao::ExigirNova);
        try {
            TTransacao interna(Cnt(), TTransacao::UnirOuIniciar);
            EXPECT_FALSE(interna.Iniciou());
            Cnt().Executar(inserir, {{QStringLiteral("pCd"), 90001}, {QStringLiteral("pNome"), QStringLiteral("teste1")}});
            throw EErro(QStringLiteral("falha dentro"));
        } catch (const EErro&) {
        }
        EXPECT_TRUE(Cnt().EmTransacao()) << "quem só se uniu não desfaz";
        // The second connection does not see uncommitted work.
        EXPECT_EQ(Dm().FDConnection1().Escalar(contar).toInt(), 0);
        externa.Confirmar();
    }
    EXPECT_EQ(Dm().FDConnection1().Escalar(contar).toInt(), 1);
    {
        TTransacao t(Cnt(), TTransacao::UnirOuIniciar);
        EXPECT_TRUE(t.Iniciou());
        Cnt().Executar(inserir, {{QStringLiteral("pCd"), 90002}, {QStringLiteral("pNome"), QStringLiteral("teste2")}});
    }  // not confirmed: rolled back
    EXPECT_EQ(Cnt().Escalar(contar).toInt(), 1);
}

TEST_P(DmPrincipalTeste, PontoDeSalvamentoMantemATransacaoViva)
{
    TTransacao t(Cnt(), TTransacao::ExigirNova);
    Cnt().Executar(QStringLiteral("UPDATE tbParametro SET vlParametro = 'A' WHERE nmParametro = 'endMascaraPicking'"));
    {
        TPontoSalvamento sp(Cnt());
        EXPECT_THROW(Cnt().Executar(QStringLiteral("INSERT INTO tabela_que_nao_existe VALUES (1)")), EErro);
    }
    EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT vlParametro FROM tbParametro WHERE nmParametro = 'endMascaraPicking'")).toString(),
              QStringLiteral("A"));
    t.Confirmar();
}

TEST_P(DmPrincipalTeste, DatasVoltamTipadasNosDoisMotores)
{
    const QDateTime agora(QDate(2026, 12, 12), QTime(10, 11, 12, 345));
    const TDataPacket p = Cnt().Consultar(
        QStringLiteral("SELECT %1 AS dtA, %2 AS dtB, %3 AS hrC, :pTexto AS nmTexto, UPPER(:pAcento) AS nmMaiusculo")
            .arg(Cnt().Dialeto().ParamData(QStringLiteral(":pData")), Cnt().Dialeto().ParamDataHora(QStringLiteral(":pDataHora")),
                 Cnt().Dialeto().ParamHora(QStringLiteral(":pHora"))),
        {{QStringLiteral("pData"), agora.date()}, {QStringLiteral("pDataHora"), agora}, {QStringLiteral("pHora"), agora.time()},
         {QStringLiteral("pTexto"), QStringLiteral("O'Brien :x")}, {QStringLiteral("pAcento"), QStringLiteral("ação é")}},
        {Campo(QStringLiteral("dtA"), TFieldType::ftDate), Campo(QStringLiteral("dtB"), TFieldType::ftDateTime),
         Campo(QStringLiteral("hrC"), TFieldType::ftTime)});
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Valor(0, QStringLiteral("dtA")).toDate(), agora.date());
    EXPECT_EQ(p.Valor(0, QStringLiteral("dtB")).toDateTime(), agora);
    EXPECT_EQ(p.Valor(0, QStringLiteral("hrC")).toTime(), agora.time());
    EXPECT_EQ(p.Valor(0, QStringLiteral("nmTexto")).toString(), QStringLiteral("O'Brien :x"));
    EXPECT_EQ(p.Valor(0, QStringLiteral("nmMaiusculo")).toString(), QStringLiteral("AÇÃO É"));
    EXPECT_EQ(p.Campos()[0].Name, QStringLiteral("dtA")) << "o nome declarado prevalece sobre a caixa do motor";
}

TEST_P(DmPrincipalTeste, MarcadorSemValorEhErroClaro)
{
    try {
        Cnt().Escalar(QStringLiteral("SELECT :pFalta"), {});
        FAIL();
    } catch (const EErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Parâmetro 'pFalta' sem valor."));
    }
}

TEST_P(DmPrincipalTeste, RelogioAlinhadoComOServidor)
{
    TRelogio::DefinirFonte([] { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); });
    Dm().SincronizarDataHora();
    EXPECT_LT(qAbs(TRelogio::Agora().secsTo(QDateTime::currentDateTime())), 60) << "o agora do programa é o do servidor";
}

TEST_P(DmPrincipalTeste, ServidorEmOutroFusoDaAHoraLocalDaEstacao)
{
    if (EhSQLite())
        GTEST_SKIP() << "o arquivo local não tem fuso próprio";
    // UTC servers are common; the far ends of the world catch any zone mix-up.
    for (const char* fuso : {"UTC", "Pacific/Kiritimati", "Pacific/Pago_Pago"}) {
        SCOPED_TRACE(fuso);
        Cnt().Escalar(QStringLiteral("SELECT set_config('TimeZone', :pFuso, false)"),
                      {{QStringLiteral("pFuso"), QString::fromLatin1(fuso)}});
        Dm().SincronizarDataHora();
        EXPECT_LT(qAbs(TRelogio::DeslocamentoMs()), 60000) << "servidor e estação têm o mesmo relógio";
        EXPECT_LT(qAbs(TRelogio::Agora().secsTo(QDateTime::currentDateTime())), 60);
    }
}

TEST(Relogio, GuardaODeslocamentoDoServidorSemMexerNoRelogioDaMaquina)
{
    const QDateTime local(QDate(2026, 3, 1), QTime(10, 0));
    TRelogio::DefinirFonte([&] { return local; });
    TRelogio::Sincronizar(local.addSecs(2 * 3600).toUTC());
    EXPECT_EQ(TRelogio::DeslocamentoMs(), 2 * 3600 * 1000);
    EXPECT_EQ(TRelogio::Agora(), local.addSecs(2 * 3600));
    EXPECT_EQ(TRelogio::Agora().timeSpec(), Qt::LocalTime) << "o agora do programa é o da estação";
    TRelogio::Sincronizar(QDateTime());
    EXPECT_EQ(TRelogio::DeslocamentoMs(), 2 * 3600 * 1000) << "uma hora inválida não muda nada";
    TRelogio::Reiniciar();
}

TEST_P(DmPrincipalTeste, VersaoDoModuloGravada)
{
    EXPECT_EQ(Dm().QryAutorizhedNewVersion(5, QStringLiteral("1.2.3.4")), QStringLiteral("1.2.3.4"));
}

INSTANCIAR_NOS_MOTORES(DmPrincipalTeste);

TEST(DmPrincipal, ServidorInalcancavelNaoAbreEhNaoMexeNoRelogio)
{
    PastaTeste pasta;
    TRelogio::DefinirFonte([] { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); });
    pasta.Escrever(QStringLiteral("cntPrincipal.udl"),
                   "[oledb]\r\nProvider=PostgreSQL;User ID=x;Initial Catalog=db;Data Source=127.0.0.1,1\r\n");
    EXPECT_THROW(TdmPrincipal::Criar(), EErro);
    pasta.Escrever(QStringLiteral("cntPrincipal.udl"), "[oledb]\r\nProvider=SQLite;Data Source=naoexiste.db\r\n");
    EXPECT_THROW(TdmPrincipal::Criar(), EErro);
    EXPECT_FALSE(QFile::exists(pasta.Arquivo(QStringLiteral("naoexiste.db")))) << "nenhum banco vazio é criado";
    EXPECT_EQ(TRelogio::DeslocamentoMs(), 0);
    EXPECT_FALSE(TdmPrincipal::Existe());
    TRelogio::Reiniciar();
}

// On PostgreSQL each session names the program and the station, so that the
// holder of a lock can be told apart in the server's list of sessions.
TEST_P(DmPrincipalTeste, SessaoDoServidorNomeiaProgramaEEstacao)
{
    if (EhSQLite())
        GTEST_SKIP() << "sem sessões de servidor";
    const QString nome = QCoreApplication::applicationName().toLower() + u' ' + QSysInfo::machineHostName();
    EXPECT_EQ(Cnt().Escalar(QStringLiteral("SELECT current_setting('application_name')")).toString(), nome.left(63));
    auto outra = OutraConexao();
    EXPECT_EQ(outra->Escalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                            "WHERE datname = current_database() AND application_name = :n"),
                             {{QStringLiteral("n"), nome.left(63)}})
                  .toInt(),
              3)
        << "as duas conexões do programa e a outra";
}
