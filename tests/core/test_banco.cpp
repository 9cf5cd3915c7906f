#include "core/platform/uCaminho.h"
#include "core/platform/uRelogio.h"
#include "core/uCriadorBanco.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "tests/support/uBancoTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <sys/stat.h>
#include <thread>

class EsquemaTeste : public BancoTeste {
protected:
    int Contar(const QString& sql, const TParams& p = {}) { return Cnt().Escalar(sql, p, 0).toInt(); }

    void NovaEntrada(int codigo)
    {
        Cnt().Executar(QStringLiteral("INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, cdEntradaTipo, cdFornecedor) "
                                      "SELECT :pCd, :pData, 'NF-T', MIN(cdEntradaTipo), MIN(cdFornecedor) "
                                      "FROM tbEntradaTipo, tbFornecedor"),
                       {{QStringLiteral("pCd"), codigo}, {QStringLiteral("pData"), TRelogio::Agora()}});
    }

    // Drops the triggers whose names begin with `prefixo` (as the program
    // writes it); how many there were.
    int ApagarGatilhos(const QString& prefixo)
    {
        const TDataPacket gatilhos = Cnt().Consultar(
            EhSQLite() ? QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'trigger' AND name LIKE :p")
                       : QStringLiteral("SELECT t.tgname, c.relname FROM pg_trigger t JOIN pg_class c "
                                        "ON c.oid = t.tgrelid WHERE t.tgname LIKE LOWER(:p)"),
            {{QStringLiteral("p"), prefixo + u'%'}});
        for (const auto& g : gatilhos.Linhas())
            Cnt().ExecutarScript(EhSQLite() ? QStringLiteral("DROP TRIGGER %1").arg(g[0].toString())
                                            : QStringLiteral("DROP TRIGGER %1 ON %2").arg(g[0].toString(), g[1].toString()));
        return gatilhos.RecordCount();
    }
};

TEST_P(EsquemaTeste, EsquemaCriadoComVersao)
{
    EXPECT_GE(TCriadorBanco::Versao(Cnt()), 1);
}

TEST_P(EsquemaTeste, VisoesRespondemComAsColunasLidasPeloPrograma)
{
    const std::vector<std::pair<QString, QStringList>> visoes = {
        {QStringLiteral("vwProduto"),
         {QStringLiteral("cdProduto"), QStringLiteral("nmProduto"), QStringLiteral("nmEndereco"), QStringLiteral("Embalagem"),
          QStringLiteral("ControlSNGPC"), QStringLiteral("CdEndereco")}},
        {QStringLiteral("vEndereco"),
         {QStringLiteral("cdEndereco"), QStringLiteral("nmEndereco"), QStringLiteral("cdEnderecoRua"), QStringLiteral("nmEnderecoRua"),
          QStringLiteral("cdEnderecoSetor"), QStringLiteral("nmEnderecoSetor"), QStringLiteral("cdProdutoControle"),
          QStringLiteral("nmProdutoControle"), QStringLiteral("cdEnderecoTipo"), QStringLiteral("nmEnderecoTipo"), QStringLiteral("Status")}},
        {QStringLiteral("vwEntradaLotesDivergentes"),
         {QStringLiteral("cdEntrada"), QStringLiteral("dtEntrada"), QStringLiteral("nrNotaFiscal"), QStringLiteral("dtNotaFiscal"),
          QStringLiteral("nmEntradaTipo"), QStringLiteral("nmFornecedor"), QStringLiteral("qtNotaFiscal"), QStringLiteral("qtRecebida")}},
        {QStringLiteral("vEstoqueExporta"), {QStringLiteral("CdEstoqueTipo"), QStringLiteral("NmProduto"), QStringLiteral("NmLote")}},
    };
    for (const auto& [visao, colunas] : visoes) {
        SCOPED_TRACE(visao.toStdString());
        const TDataPacket p = Cnt().Consultar(QStringLiteral("SELECT * FROM ") + visao);
        EXPECT_FALSE(p.IsEmpty()) << "a demonstração tem linhas em cada visão";
        for (const QString& c : colunas)
            EXPECT_GE(p.IndiceCampo(c), 0) << c.toStdString();
    }
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM vEndereco WHERE nmEndereco = '99999999'")), 1)
        << "a área de espera existe e toda movimentação a encontra";
}

// A schema text written differently per engine keeps only the connection's
// own engine's part, across lines.
TEST_P(EsquemaTeste, BlocosDeUmMotorSoChegamAEsseMotor)
{
    const QString proprio = EhSQLite() ? QStringLiteral("SQLITE") : QStringLiteral("POSTGRESQL");
    const QString outro = EhSQLite() ? QStringLiteral("POSTGRESQL") : QStringLiteral("SQLITE");
    struct TCaso {
        QString texto, esperado;
    };
    const std::vector<TCaso> casos = {
        {QStringLiteral("SELECT {{%1}}1{{/%1}}{{%2}}2{{/%2}}").arg(proprio, outro), QStringLiteral("SELECT 1")},
        {QStringLiteral("SELECT {{%2}}\n2;\n{{/%2}}{{%1}}\n1\n{{/%1}} AS x").arg(proprio, outro),
         QStringLiteral("SELECT \n1\n AS x")},
        {QStringLiteral("{{%1}}a{{/%1}}b{{%1}}c{{/%1}}").arg(outro), QStringLiteral("b")},
        {QStringLiteral("sem blocos"), QStringLiteral("sem blocos")},
    };
    for (const TCaso& c : casos)
        EXPECT_EQ(Cnt().Dialeto().SubstituirTokens(c.texto), c.esperado) << qPrintable(c.texto);
    Cnt().ExecutarScript(QStringLiteral("CREATE VIEW vwBlocoTeste AS SELECT {{%1}}1{{/%1}}{{%2}}2{{/%2}} AS n")
                             .arg(proprio, outro));
    EXPECT_EQ(Contar(QStringLiteral("SELECT n FROM vwBlocoTeste")), 1);
}

TEST_P(EsquemaTeste, GatilhoCarimbaAChegadaSoComOParametroLigado)
{
    const QString chegada = QStringLiteral("SELECT COUNT(*) FROM tbEntrada WHERE cdEntrada = :pCd AND DtChegadaCarga IS NOT NULL "
                                           "AND HrChegadaCarga IS NOT NULL");
    const QString parametro = QStringLiteral("UPDATE tbParametro SET vlParametro = :pValor WHERE nmParametro = 'EntGerarRegCargaAutomatico'");
    Cnt().Executar(parametro, {{QStringLiteral("pValor"), QStringLiteral("0")}});
    NovaEntrada(90001);
    EXPECT_EQ(Contar(chegada, {{QStringLiteral("pCd"), 90001}}), 0);
    Cnt().Executar(parametro, {{QStringLiteral("pValor"), QStringLiteral("1")}});
    NovaEntrada(90002);
    EXPECT_EQ(Contar(chegada, {{QStringLiteral("pCd"), 90002}}), 1);
}

TEST_P(EsquemaTeste, ExcluirEntradaLevaSeusDependentes)
{
    const int entrada = Cnt().Escalar(QStringLiteral("SELECT MIN(e.cdEntrada) FROM tbEntrada e WHERE e.cdEntradaStatus = 1 AND "
                                                     "EXISTS (SELECT 1 FROM tbEntradaConferenciaLote c WHERE c.cdEntrada = e.cdEntrada)"))
                            .toInt();
    ASSERT_GT(entrada, 0) << "a demonstração tem uma entrada aberta já conferida em parte";
    const TParams p{{QStringLiteral("pCd"), entrada}};
    Cnt().Executar(QStringLiteral("DELETE FROM tbEntrada WHERE cdEntrada = :pCd"), p);
    for (const char* tabela : {"tbEntradaProduto", "tbEntradaProdutoLote", "tbEntradaConferenciaLote"})
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE cdEntrada = :pCd").arg(QLatin1String(tabela)), p), 0) << tabela;
}

TEST_P(EsquemaTeste, DemonstracaoCoerente)
{
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaProduto p WHERE p.qtNotaFiscal <> "
                                    "(SELECT COALESCE(SUM(l.qtNotaFiscal), 0) FROM tbEntradaProdutoLote l "
                                    " WHERE l.cdEntrada = p.cdEntrada AND l.cdProduto = p.cdProduto)")),
              0)
        << "quantidade faturada do produto = soma dos seus lotes";
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbEntrada e WHERE e.cdEntradaStatus = 2 AND NOT EXISTS "
                                    "(SELECT 1 FROM tbEntradaLote l WHERE l.cdEntrada = e.cdEntrada)")),
              0)
        << "toda entrada fechada tem a sua conferência final";
    // What the operator types on an open receipt is found: every invoiced lot of a product whose lot
    // number is typed has its lot row, and a lot without a manufacturing date could not be counted.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaProdutoLote n "
                                    "INNER JOIN tbEntrada e ON e.cdEntrada = n.cdEntrada "
                                    "INNER JOIN tbProduto p ON p.cdProduto = n.cdProduto "
                                    "WHERE e.cdEntradaStatus = 1 AND p.cdProdutoControle = 1 AND NOT EXISTS "
                                    "(SELECT 1 FROM tbLote l WHERE l.cdProduto = n.cdProduto AND l.nmLote = n.nmLote)")),
              0)
        << "todo lote digitado da nota de uma entrada aberta existe";
    for (const char* tabela : {"tbLote", "tbEntradaProdutoLote"})
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE dtFabricacao IS NULL").arg(QLatin1String(tabela))),
                  0)
            << tabela << ": lote sem data de fabricação";
    EXPECT_GE(Contar(QStringLiteral("SELECT COUNT(*) FROM tbEntrada WHERE cdEntradaStatus = 1")), 10);
    EXPECT_GE(Contar(QStringLiteral("SELECT COUNT(DISTINCT cdProdutoControle) FROM tbProduto")), 3);
}

// The planner knows the demonstration's tables as they are from the start:
// their statistics count every row.
TEST_P(EsquemaTeste, DemonstracaoComEstatisticasDeTodasAsLinhas)
{
    const int linhas = Contar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaLote"));
    ASSERT_GT(linhas, 0);
    if (EhSQLite()) {
        const QString stat = Cnt()
                                 .Escalar(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE tbl = 'tbEntradaLote' "
                                                         "AND idx = 'ixEntradaLoteConfIni'"))
                                 .toString();
        EXPECT_EQ(stat.section(u' ', 0, 0).toInt(), linhas) << qPrintable(stat);
    } else {
        EXPECT_EQ(Contar(QStringLiteral("SELECT CAST(reltuples AS INTEGER) FROM pg_class WHERE relname = 'tbentradalote'")),
                  linhas);
    }
}

// A database created by the first version (without the report indexes) is
// brought to the current one once, at start-up or by the tool; a current one
// is left alone.
TEST_P(EsquemaTeste, BancoDaVersaoAnteriorGanhaOsIndicesUmaVez)
{
    const QStringList indices{QStringLiteral("ixEntradaLoteInicio"), QStringLiteral("ixEntradaLoteConfIni"),
                              QStringLiteral("ixEntradaConferenciaLoteInicio"), QStringLiteral("uqLoteProdutoMaiusculo"),
                              QStringLiteral("ixProdutoEANSemZeros")};
    auto existe = [&](const QString& indice) {
        return Contar(EhSQLite() ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :n")
                                 : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = LOWER(:n)"),
                      {{QStringLiteral("n"), indice}}) == 1;
    };
    ASSERT_EQ(TCriadorBanco::Versao(Cnt()), TCriadorBanco::VersaoAtual());
    for (const QString& i : indices)
        EXPECT_TRUE(existe(i)) << qPrintable(i) << " no esquema novo";
    EXPECT_FALSE(TCriadorBanco::Atualizar(Cnt()));

    const QString divergentes = QStringLiteral("SELECT cdEntrada, cdProduto, nmLote, qtNotaFiscal, qtRecebida "
                                               "FROM vwEntradaLotesDivergentes ORDER BY cdEntrada, cdProduto, nmLote");
    const TDataPacket antes = Cnt().Consultar(divergentes);
    ASSERT_FALSE(antes.IsEmpty());

    for (const QString& i : indices)
        Cnt().ExecutarScript(QStringLiteral("DROP INDEX ") + i);
    // The earlier definition of the view is replaced by the current one.
    Cnt().ExecutarScript(QStringLiteral("DROP VIEW vwEntradaLotesDivergentes"));
    Cnt().ExecutarScript(QStringLiteral("CREATE VIEW vwEntradaLotesDivergentes AS SELECT 1 AS cdEntrada"));
    Cnt().Executar(QStringLiteral("DELETE FROM tbVersaoBanco WHERE nrVersao > 1"));
    ASSERT_EQ(TCriadorBanco::Versao(Cnt()), 1);

    EXPECT_TRUE(TCriadorBanco::Atualizar(Cnt()));
    EXPECT_EQ(TCriadorBanco::Versao(Cnt()), TCriadorBanco::VersaoAtual());
    for (const QString& i : indices)
        EXPECT_TRUE(existe(i)) << qPrintable(i) << " criado pela atualização";
    EXPECT_EQ(Cnt().Consultar(divergentes).Linhas(), antes.Linhas()) << "a visão é recriada pela atualização";
    EXPECT_FALSE(TCriadorBanco::Atualizar(Cnt()));
    // The demo data answers as before.
    EXPECT_GE(Contar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaLote WHERE DtConfIni >= :d"),
                     {{QStringLiteral("d"), QDate(1900, 1, 1)}}),
              1);
}

// Two stations starting at once on a database of the earlier version: the
// second waits for the first's upgrade, then finds the version current and
// starts without an error.
TEST_P(EsquemaTeste, DuasEstacoesAtualizamJuntas)
{
    Cnt().ExecutarScript(QStringLiteral("DROP INDEX ixEntradaLoteInicio"));
    Cnt().Executar(QStringLiteral("DELETE FROM tbVersaoBanco WHERE nrVersao > 1"));

    // The first station is in the middle of its upgrade.
    Cnt().IniciarTransacao();
    Cnt().BloquearTabela(QStringLiteral("tbVersaoBanco"));

    std::atomic<int> resultado{-1};
    QString erro;
    std::thread segunda([&] {
        try {
            TConexao c(QStringLiteral("segunda_estacao"), Configuracao(), false);
            c.Abrir();
            resultado = TCriadorBanco::Atualizar(c) ? 1 : 0;
        } catch (const EErro& e) {
            erro = e.Mensagem();
        }
    });
    QThread::msleep(400);
    Cnt().ExecutarScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ixEntradaLoteInicio "
                                        "ON tbEntradaLote (cdEntrada, DtConfIni, HrInicio)"));
    Cnt().Executar(QStringLiteral("INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao) "
                                  "VALUES (:v, CURRENT_TIMESTAMP, 'primeira')"),
                   {{QStringLiteral("v"), TCriadorBanco::VersaoAtual()}});
    Cnt().Confirmar();
    segunda.join();

    EXPECT_EQ(erro, QString());
    EXPECT_EQ(resultado, 0) << "a segunda estação encontra o banco já atualizado";
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbVersaoBanco WHERE nrVersao = :v"),
                     {{QStringLiteral("v"), TCriadorBanco::VersaoAtual()}}),
              1);
}

// A database of the previous version still holds the view definitions it
// was made with (minimum-validity dates left empty) and, on PostgreSQL, lacks
// the user keys of movements and closing records: the upgrade brings both.
// Old rows that break a key leave that key out, with a line in the log.
TEST_P(EsquemaTeste, AtualizacaoRecriaAsVisoesEAcrescentaAsChavesDeUsuario)
{
    const QString semData = QStringLiteral("SELECT COUNT(*) FROM vwProduto "
                                           "WHERE ValidadeMinimaEntrada > 0 AND dtValidadeMinimaEntrada IS NULL");
    // On PostgreSQL the views built on it go too; the upgrade brings them all back.
    Cnt().ExecutarScript(EhSQLite() ? QStringLiteral("DROP VIEW vwProduto") : QStringLiteral("DROP VIEW vwProduto CASCADE"));
    Cnt().ExecutarScript(QStringLiteral("CREATE VIEW vwProduto AS SELECT prd.cdProduto, prd.ValidadeMinimaEntrada, "
                                        "CAST(NULL AS {{DATE}}) AS dtValidadeMinimaEntrada FROM tbProduto prd"));
    ASSERT_GT(Contar(semData), 0);
    const QString chave = QStringLiteral("SELECT COUNT(*) FROM pg_constraint WHERE conname = :n "
                                         "AND connamespace = CAST(current_schema() AS regnamespace)");
    if (!EhSQLite()) {
        Cnt().ExecutarScript(QStringLiteral("ALTER TABLE tbMovimentacao DROP CONSTRAINT tbmovimentacao_cdusuario_fkey; "
                                            "ALTER TABLE tbProcessamentoRetorno DROP CONSTRAINT "
                                            "tbprocessamentoretorno_cdusuario_fkey"));
        // Another system's schema has a key of the same name on a table of its own.
        Cnt().ExecutarScript(QStringLiteral("CREATE SCHEMA outroSistema; "
                                            "CREATE TABLE outroSistema.usuario (cd INTEGER PRIMARY KEY); "
                                            "CREATE TABLE outroSistema.tbMovimentacao (cdUsuario INTEGER, "
                                            "CONSTRAINT tbmovimentacao_cdusuario_fkey FOREIGN KEY (cdUsuario) "
                                            "REFERENCES outroSistema.usuario (cd))"));
        // A closing record of a user deleted before the key existed.
        Cnt().Executar(QStringLiteral("INSERT INTO tbProcessamentoRetorno (cdEntrada, cdUsuario, dtProcessamento) "
                                      "VALUES (1, 999, :d)"),
                       {{QStringLiteral("d"), TRelogio::Agora()}});
    }
    Cnt().Executar(QStringLiteral("DELETE FROM tbVersaoBanco WHERE nrVersao > 3"));

    EXPECT_TRUE(TCriadorBanco::Atualizar(Cnt()));
    EXPECT_EQ(TCriadorBanco::Versao(Cnt()), TCriadorBanco::VersaoAtual());
    EXPECT_EQ(Contar(semData), 0) << "a visão atual calcula as datas";
    EXPECT_GT(Contar(QStringLiteral("SELECT COUNT(*) FROM vwProduto WHERE nmEnderecoSetor IS NOT NULL")), 0);
    EXPECT_GT(Contar(QStringLiteral("SELECT COUNT(*) FROM vwEntradaLotesDivergentes")), 0);
    if (!EhSQLite()) {
        EXPECT_EQ(Contar(chave, {{QStringLiteral("n"), QStringLiteral("tbmovimentacao_cdusuario_fkey")}}), 1);
        EXPECT_EQ(Contar(chave, {{QStringLiteral("n"), QStringLiteral("tbprocessamentoretorno_cdusuario_fkey")}}), 0);
        QFile log(TLoggerSingleton::ObterInstancia().LogFilePath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains("tbprocessamentoretorno_cdusuario_fkey"));
    }
    EXPECT_FALSE(TCriadorBanco::Atualizar(Cnt()));
}

// A database of an earlier version keeps a product's lot numbers apart only
// as spelled ("caixa7" and "CAIXA7" were two lots, which every look-up takes
// for one), or unique through an index on UPPER(nmLote), which the sqlite3
// shell's own UPPER reads as corrupt. The upgrade gives every lot its number
// in capitals, makes it unique by product on that column and, on
// PostgreSQL, drops the constraint by spelling it replaces. Lots that differ
// in letter case only leave the new key out (and the old constraint in
// place), with a line in the log and, for the administrator, the lots that
// keep it out; once they are merged, the next upgrade of the same version
// adds the key.
TEST_P(EsquemaTeste, AtualizacaoTornaONumeroDoLoteUnicoEmQualquerCaixa)
{
    const QString indice = QStringLiteral("uqLoteProdutoMaiusculo");
    const QString contarIndice =
        EhSQLite() ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :n")
                   : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = LOWER(:n)");
    const QString contarRestricao = QStringLiteral("SELECT COUNT(*) FROM pg_constraint WHERE conname = 'uqloteprodutonome'");
    auto lerLog = [] {
        QFile log(TLoggerSingleton::ObterInstancia().LogFilePath());
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    };
    auto inserir = [&](int codigo, const QString& nome) {
        Cnt().Executar(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote) VALUES (:pCodigo, 1001, :pNome)"),
                       {{QStringLiteral("pCodigo"), codigo}, {QStringLiteral("pNome"), nome}});
    };
    struct Caso {
        const char* nome;
        bool gemeos;
    };
    for (const Caso& c : {Caso{"sem lotes gêmeos", false}, Caso{"com lotes gêmeos", true}}) {
        SCOPED_TRACE(c.nome);
        // The table as version 7 left it (the upgrade makes the views again).
        Cnt().ExecutarScript(QStringLiteral("DROP VIEW IF EXISTS vwEntradaLotesDivergentes"));
        Cnt().ExecutarScript(QStringLiteral("DROP INDEX ") + indice);
        Cnt().ExecutarScript(QStringLiteral("ALTER TABLE tbLote DROP COLUMN nmLoteMaiusculo"));
        Cnt().ExecutarScript(QStringLiteral("DELETE FROM tbLote WHERE cdLote >= 900"));
        if (!EhSQLite())
            Cnt().ExecutarScript(
                QStringLiteral("ALTER TABLE tbLote ADD CONSTRAINT uqLoteProdutoNome UNIQUE (cdProduto, nmLote)"));
        if (c.gemeos) {
            inserir(900, QStringLiteral("caixa7"));
            inserir(901, QStringLiteral("CAIXA7"));
        } else {
            Cnt().ExecutarScript(QStringLiteral("CREATE UNIQUE INDEX uqLoteProdutoNomeMaiusculo ON tbLote (cdProduto, UPPER(nmLote))"));
        }
        Cnt().Executar(QStringLiteral("DELETE FROM tbVersaoBanco WHERE nrVersao > 7"));
        const qsizetype logAntes = lerLog().size();

        EXPECT_TRUE(TCriadorBanco::Atualizar(Cnt()));
        EXPECT_EQ(TCriadorBanco::Versao(Cnt()), TCriadorBanco::VersaoAtual());
        EXPECT_EQ(Contar(contarIndice, {{QStringLiteral("n"), indice}}), c.gemeos ? 0 : 1);
        EXPECT_EQ(Contar(contarIndice, {{QStringLiteral("n"), QStringLiteral("uqLoteProdutoNomeMaiusculo")}}), 0);
        if (!EhSQLite()) {
            EXPECT_EQ(Contar(contarRestricao), c.gemeos ? 1 : 0);
        }
        EXPECT_EQ(lerLog().mid(logAntes).contains(indice.toUtf8()), c.gemeos);
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE nmLoteMaiusculo <> UPPER(nmLote)")), 0)
            << "todo lote tem o seu número em maiúsculas";
        const QStringList avisos = TCriadorBanco::ChavesNaoCriadas(Cnt());
        if (!c.gemeos) {
            EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
            Cnt().ExecutarScript(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo) "
                                                "VALUES (900, 1001, 'caixa7', 'CAIXA7')"));
            EXPECT_THROW(Cnt().ExecutarScript(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo) "
                                                             "VALUES (901, 1001, 'CAIXA7', 'CAIXA7')")),
                         EErroBanco);
            continue;
        }
        ASSERT_EQ(avisos.size(), 1);
        EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("A chave uqLoteProdutoMaiusculo não foi criada"))) << avisos[0].toStdString();
        EXPECT_TRUE(avisos[0].endsWith(QStringLiteral("\n  produto 1001: CAIXA7, caixa7"))) << avisos[0].toStdString();
        EXPECT_FALSE(TCriadorBanco::Atualizar(Cnt())) << "as mesmas linhas deixam a chave de fora outra vez";

        // The twins merged (the counts of one moved to the other, which goes).
        Cnt().Executar(QStringLiteral("DELETE FROM tbLote WHERE cdLote = 901"));
        EXPECT_TRUE(TCriadorBanco::Atualizar(Cnt())) << "a versão já é a atual, mas a chave que faltava é criada";
        EXPECT_EQ(Contar(contarIndice, {{QStringLiteral("n"), indice}}), 1);
        if (!EhSQLite()) {
            EXPECT_EQ(Contar(contarRestricao), 0);
        }
        EXPECT_TRUE(TCriadorBanco::ChavesNaoCriadas(Cnt()).isEmpty());
        EXPECT_FALSE(TCriadorBanco::Atualizar(Cnt()));
    }
}

// A database of the version before divergent lots were kept by receipt: the
// upgrade writes every closed receipt's (those the view finds, a change made
// before it included) and from then on marks a closed receipt whose lots change.
TEST_P(EsquemaTeste, AtualizacaoGuardaOsLotesDivergentesDasEntradasFechadas)
{
    const auto pares = [&](const QString& sql) {
        QStringList r;
        const TDataPacket p = Cnt().Consultar(sql);
        for (const auto& l : p.Linhas())
            r << l[0].toString() + u'/' + l[1].toString();
        return r;
    };
    const QString daVisao = QStringLiteral("SELECT DISTINCT cdEntrada, cdProduto FROM vwEntradaLotesDivergentes "
                                           "WHERE cdEntradaStatus = 2 ORDER BY cdEntrada, cdProduto");
    const QString guardados = QStringLiteral("SELECT cdEntrada, cdProduto FROM tbEntradaLoteDivergente "
                                             "ORDER BY cdEntrada, cdProduto");
    // Back to version 8: no triggers, no tables.
    ASSERT_GE(ApagarGatilhos(QStringLiteral("Divergencia")), 24);
    Cnt().ExecutarScript(QStringLiteral("DROP TABLE tbEntradaLoteDivergentePendente; DROP TABLE tbEntradaLoteDivergente"));
    Cnt().Executar(QStringLiteral("DELETE FROM tbVersaoBanco WHERE nrVersao > 8"));
    Cnt().Executar(QStringLiteral("UPDATE tbEntradaProdutoLote SET qtNotaFiscal = qtNotaFiscal + 1 WHERE cdEntrada = 5014"));
    ASSERT_FALSE(pares(daVisao).filter(QStringLiteral("5014/")).isEmpty());

    EXPECT_TRUE(TCriadorBanco::Atualizar(Cnt()));
    EXPECT_EQ(TCriadorBanco::Versao(Cnt()), TCriadorBanco::VersaoAtual());
    EXPECT_EQ(pares(guardados), pares(daVisao));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaLoteDivergentePendente")), 0);
    Cnt().Executar(QStringLiteral("UPDATE tbEntradaProdutoLote SET qtNotaFiscal = qtNotaFiscal + 1 WHERE cdEntrada = 5015"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT cdEntrada FROM tbEntradaLoteDivergentePendente")), 5015);
    EXPECT_FALSE(TCriadorBanco::Atualizar(Cnt()));
}

// A database of the version before the receipts' lines carried change marks:
// the upgrade adds them with their indexes and triggers, and from then on
// every kind of change that shows in a check-in window moves a mark.
TEST_P(EsquemaTeste, AtualizacaoMarcaOQueMudaNasLinhasDasEntradas)
{
    // Back to version 9: no triggers, indexes or columns of the marks.
    ASSERT_EQ(ApagarGatilhos(QStringLiteral("Marca")), 6);
    Cnt().ExecutarScript(QStringLiteral("DROP INDEX ixEntradaProdutoAlteracao; DROP INDEX ixProdutoAlteracao; "
                                        "ALTER TABLE tbEntradaProduto DROP COLUMN nrAlteracao; "
                                        "ALTER TABLE tbProduto DROP COLUMN nrAlteracao; "
                                        "ALTER TABLE tbEntrada DROP COLUMN nrAlteracaoProdutos"));
    Cnt().Executar(QStringLiteral("DELETE FROM tbVersaoBanco WHERE nrVersao > 9"));

    EXPECT_TRUE(TCriadorBanco::Atualizar(Cnt()));
    EXPECT_EQ(TCriadorBanco::Versao(Cnt()), TCriadorBanco::VersaoAtual());
    const QString linha =
        QStringLiteral("SELECT nrAlteracao FROM tbEntradaProduto WHERE cdEntrada = 5001 AND cdProduto = 1002");
    const QString produto = QStringLiteral("SELECT nrAlteracao FROM tbProduto WHERE cdProduto = %1");
    const QString linhasDaEntrada = QStringLiteral("SELECT nrAlteracaoProdutos FROM tbEntrada WHERE cdEntrada = 5001");
    auto marca = [this](const QString& sql) { return Cnt().Escalar(sql).toLongLong(); };
    struct TCaso {
        const char* nome;
        const char* mudanca;
        QString marcada;
    };
    const TCaso casos[] = {
        {"a count written by another system",
         "UPDATE tbEntradaProduto SET qtEntrada = 3 WHERE cdEntrada = 5001 AND cdProduto = 1002", linha},
        {"an invoiced quantity", "UPDATE tbEntradaProduto SET qtNotaFiscal = 50 WHERE cdEntrada = 5001 AND cdProduto = 1002",
         linha},
        {"a product's box", "UPDATE tbProduto SET Embalagem = 5 WHERE cdProduto = 1002", produto.arg(1002)},
        {"a product's picking address", "UPDATE tbProduto SET cdEndereco = NULL WHERE cdProduto = 1002", produto.arg(1002)},
        {"its address renamed",
         "UPDATE tbEndereco SET nmEndereco = '09090909' WHERE cdEndereco = (SELECT cdEndereco FROM tbProduto "
         "WHERE cdProduto = 1001)",
         produto.arg(1001)},
        {"a line added", "INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal) VALUES (5001, 1003, 10)",
         linhasDaEntrada},
        {"a line removed", "DELETE FROM tbEntradaProduto WHERE cdEntrada = 5001 AND cdProduto = 1003", linhasDaEntrada},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const qint64 antes = marca(caso.marcada);
        Cnt().Executar(QString::fromUtf8(caso.mudanca));
        EXPECT_GT(marca(caso.marcada), antes);
    }
    EXPECT_FALSE(TCriadorBanco::Atualizar(Cnt()));
}

// A database the program must not work on is refused when the data module
// opens it, with a text that says why, and nothing is written to it.
TEST_P(EsquemaTeste, BancoQueOProgramaNaoPodeUsarEhRecusadoSemEscrever)
{
    const int novo = TCriadorBanco::VersaoAtual() + 1;
    Cnt().Executar(QStringLiteral("INSERT INTO tbVersaoBanco (nrVersao, dtAplicacao, dsVersao) "
                                  "VALUES (:v, CURRENT_TIMESTAMP, 'futura')"),
                   {{QStringLiteral("v"), novo}});
    auto recusa = [](const TConfiguracaoConexao& cfg) {
        try {
            TdmPrincipal dm(cfg);
        } catch (const EBancoInadequado& e) {
            return e.Mensagem();
        } catch (const std::exception& e) {
            return QStringLiteral("outro erro: ") + MensagemDe(e);
        }
        return QStringLiteral("aceito");
    };
    const QString versao = recusa(Configuracao());
    EXPECT_TRUE(versao.contains(QStringLiteral("mais nova que a deste programa"))) << versao.toStdString();
    EXPECT_TRUE(versao.contains(QString::number(novo)));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbVersaoBanco")), TCriadorBanco::VersaoAtual() + 1);
    if (!EhSQLite())
        return;

    struct Caso {
        const char* nome;
        QByteArray conteudo;  // empty: a database with another system's table only
        QString trecho;
        QString caminho = {};  // a path that is no regular file, used as it is
    };
    const QString fifo = Pasta() + QStringLiteral("/canal.db");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString pasta = Pasta() + QStringLiteral("/pasta.db");
    ASSERT_TRUE(QDir().mkpath(pasta));
    const Caso casos[] = {
        {"arquivo vazio", QByteArray("", 0), QStringLiteral("está vazio")},
        {"texto", QByteArray("[oledb]\r\nProvider=SQLite\r\n"), QStringLiteral("não é um Banco de Dados SQLite")},
        {"banco de outro sistema", QByteArray(), QStringLiteral("não tem as tabelas do programa")},
        {"dispositivo", QByteArray(), QStringLiteral("O caminho /dev/null é um dispositivo de caracteres, não um Banco"),
         QStringLiteral("/dev/null")},
        {"FIFO", QByteArray(), QStringLiteral("canal.db é uma FIFO (pipe), não um Banco"), fifo},
        {"pasta", QByteArray(), QStringLiteral("pasta.db é uma pasta, não um Banco"), pasta},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.caminho.isEmpty()) {
            TConfiguracaoConexao cfg;
            cfg.DataSource = c.caminho;
            const TTipoCaminho tipo = TipoDoCaminho(c.caminho);
            const QString m = recusa(cfg);
            EXPECT_TRUE(m.contains(c.trecho)) << m.toStdString();
            EXPECT_FALSE(m.contains(QStringLiteral("vazio"))) << m.toStdString();
            EXPECT_EQ(TipoDoCaminho(c.caminho), tipo);
            EXPECT_FALSE(QFile::exists(c.caminho + QStringLiteral("-wal")));
            continue;
        }
        TConfiguracaoConexao cfg;
        cfg.DataSource = Pasta() + QStringLiteral("/outro-") + QString::fromLatin1(c.nome) + QStringLiteral(".db");
        if (QByteArray(c.nome) == "banco de outro sistema") {
            TConexao criar(QStringLiteral("outro_sistema"), cfg, false);
            criar.PermitirCriarArquivo(true);
            criar.Abrir();
            criar.ExecutarScript(QStringLiteral("PRAGMA journal_mode=DELETE; CREATE TABLE outro (x INTEGER)"));
        } else {
            QFile f(cfg.DataSource);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.conteudo);
        }
        QFile f(cfg.DataSource);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray antes = f.readAll();
        f.close();
        const QString m = recusa(cfg);
        EXPECT_TRUE(m.contains(c.trecho)) << m.toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), antes) << "o arquivo fica como estava";
        EXPECT_FALSE(QFile::exists(cfg.DataSource + QStringLiteral("-wal")));
    }
}

// Lot numbers whose capitals another case conversion wrote (here SQLite's
// own UPPER, which folds ASCII letters only: a file an earlier version
// upgraded, or keys written by hand in the sqlite3 shell) are not found by
// the program's look-ups; the step of the conversion writes them again.
TEST_P(EsquemaTeste, AtualizacaoReescreveAsMaiusculasDaConversaoDeCaixa)
{
    if (!EhSQLite())
        GTEST_SKIP() << "o servidor converte a caixa com as suas próprias funções";
    const QStringList nomes{QStringLiteral("ação-1"), QStringLiteral("straße-2"), QStringLiteral("ᾳ-3"),
                            QStringLiteral("ﬁo-4")};
    const qlonglong produto = Cnt().Escalar(QStringLiteral("SELECT MIN(cdProduto) FROM tbProduto")).toLongLong();
    {
        // A connection without the program's functions: SQLite's own UPPER.
        QSqlDatabase outra = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sem_funcoes"));
        outra.setDatabaseName(Configuracao().DataSource);
        ASSERT_TRUE(outra.open());
        QSqlQuery q(outra);
        for (const QString& nome : nomes) {
            ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo) "
                                                 "SELECT MAX(cdLote) + 1, ?, ?, UPPER(?) FROM tbLote")));
            q.addBindValue(produto);
            q.addBindValue(nome);
            q.addBindValue(nome);
            ASSERT_TRUE(q.exec());
        }
        q.finish();
        outra.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sem_funcoes"));
    auto achados = [&] {
        int n = 0;
        for (const QString& nome : nomes)
            n += Contar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE cdProduto = :pProduto "
                                       "AND nmLoteMaiusculo = UPPER(:pNome)"),
                        {{QStringLiteral("pProduto"), produto}, {QStringLiteral("pNome"), nome}});
        return n;
    };
    ASSERT_LT(achados(), nomes.size()) << "a conversão do SQLite deixa os acentos em minúsculas";

    Cnt().Executar(QStringLiteral("DELETE FROM tbVersaoBanco WHERE nrVersao > 7"));
    EXPECT_TRUE(TCriadorBanco::Atualizar(Cnt()));
    EXPECT_EQ(achados(), nomes.size());
    EXPECT_EQ(Cnt().Escalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

INSTANCIAR_NOS_MOTORES(EsquemaTeste);

// A lot's number in capitals keeps what the case functions the program gives
// SQLite returned when it was written. Whoever changes them (or the Unicode
// tables they come from) adds a schema step that writes those columns again,
// carrying the new conversion's fingerprint.
TEST(ConversaoDeCaixa, UmaMudancaTrazOPassoQueRefazOsIndices)
{
    EXPECT_EQ(TCriadorBanco::ConversaoDeCaixaDosIndices(), ImpressaoDaConversaoDeCaixa())
        << "a conversão de maiúsculas e minúsculas mudou: acrescente um passo de versão que reescreva as maiúsculas, "
           "com a nova impressão";
}

// The database-creation tool on a PostgreSQL server: it refuses a database
// whose encoding or character type would break the program's searches, and
// replaces an existing schema on request.
class CriadorBancoPgTeste : public EsquemaTeste {
protected:
    void SetUp() override
    {
        EsquemaTeste::SetUp();
        if (!IsSkipped() && !HasFatalFailure() && EhSQLite())
            GTEST_SKIP() << "o arquivo local não tem codificação nem tipo de caractere próprios";
    }
    // Another database on the same cluster, created by the test's connection.
    std::unique_ptr<TConexao> BancoNovo(const QString& nome, const QString& opcoes)
    {
        Cnt().ExecutarScript(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nome));
        Cnt().ExecutarScript(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 %2").arg(nome, opcoes));
        FCriados << nome;
        TConfiguracaoConexao cfg = Configuracao();
        cfg.InitialCatalog = nome;
        auto c = std::make_unique<TConexao>(QStringLiteral("criar_") + nome, cfg, false);
        c->Abrir();
        return c;
    }
    void TearDown() override
    {
        for (const QString& nome : std::as_const(FCriados)) {
            try {
                Cnt().ExecutarScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
            } catch (...) {
            }
        }
        EsquemaTeste::TearDown();
    }
    QStringList FCriados;
};

TEST_P(CriadorBancoPgTeste, RecusaBancoQueNaoEhUtf8OuNaoConverteAcentos)
{
    const QString sufixo = QString::number(QCoreApplication::applicationPid());
    struct Caso {
        const char* nome;
        QString opcoes;
        QString inicio;  // of the refusal; empty when accepted
    };
    const Caso casos[] = {
        {"latin1", QStringLiteral("ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C'"), QStringLiteral("O banco wms_cb_latin1_")},
        {"utf8_c", QStringLiteral("ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'"), QStringLiteral("O banco wms_cb_utf8_c_")},
        {"utf8", QStringLiteral("ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'"), QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto banco = BancoNovo(QStringLiteral("wms_cb_%1_%2").arg(QLatin1String(c.nome), sufixo), c.opcoes);
        try {
            TCriadorBanco::VerificarServidor(*banco);
            EXPECT_TRUE(c.inicio.isEmpty()) << "aceitou";
            EXPECT_EQ(TCriadorBanco::Versao(*banco), 0) << "banco vazio";
        } catch (const EErro& e) {
            EXPECT_TRUE(e.Mensagem().startsWith(c.inicio) && !c.inicio.isEmpty()) << e.Mensagem().toStdString();
            EXPECT_TRUE(e.Mensagem().contains(QLatin1String(QByteArray(c.nome) == "latin1" ? "UTF8" : "LC_CTYPE")))
                << e.Mensagem().toStdString();
        }
    }
}

TEST_P(CriadorBancoPgTeste, SubstituirRecriaOEsquemaEPreservaOQueNaoEhDoPrograma)
{
    const int fornecedores = Contar(QStringLiteral("SELECT COUNT(*) FROM tbFornecedor"));
    Cnt().Executar(QStringLiteral("INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) "
                                  "VALUES (990, 'Fornecedor a apagar', 1)"));
    Cnt().ExecutarScript(QStringLiteral("CREATE TABLE outroModulo (x INTEGER); INSERT INTO outroModulo VALUES (7)"));

    TCriadorBanco::Criar(Cnt(), true, true);

    EXPECT_GE(TCriadorBanco::Versao(Cnt()), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbFornecedor")), fornecedores);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM vwProduto")) > 0, true) << "as visões voltaram";
    EXPECT_EQ(Contar(QStringLiteral("SELECT x FROM outroModulo")), 7) << "o que não é do programa fica";
    // Without replacing, building over an existing schema fails and changes nothing.
    EXPECT_THROW(TCriadorBanco::Criar(Cnt(), true, false), EErro);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbFornecedor")), fornecedores);
}

// Objects of other systems built on the program's tables, views or routines
// are never dropped with them: the replacement refuses, names them and
// changes nothing.
TEST_P(CriadorBancoPgTeste, SubstituirRecusaQuandoOutroSistemaDependeDoEsquema)
{
    Cnt().Executar(QStringLiteral("INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) "
                                  "VALUES (990, 'Fornecedor que fica', 1)"));
    // Roles belong to the whole cluster: one of this test run's own.
    const QString papel = QStringLiteral("wms_leitor_%1").arg(QCoreApplication::applicationPid());
    Cnt().ExecutarScript(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1").arg(papel));
    struct Caso {
        const char* nome;
        QString criar, apagar, citado;
    };
    const Caso casos[] = {
        {"visão", QStringLiteral("CREATE VIEW vOutro AS SELECT cdProduto FROM tbProduto"),
         QStringLiteral("DROP VIEW vOutro"), QStringLiteral("view voutro")},
        {"visão materializada",
         QStringLiteral("CREATE MATERIALIZED VIEW mvOutro AS SELECT cdFornecedor FROM tbFornecedor"),
         QStringLiteral("DROP MATERIALIZED VIEW mvOutro"), QStringLiteral("materialized view mvoutro")},
        {"visão sobre visão do programa", QStringLiteral("CREATE VIEW vSobre AS SELECT cdProduto FROM vwProduto"),
         QStringLiteral("DROP VIEW vSobre"), QStringLiteral("view vsobre")},
        {"índice", QStringLiteral("CREATE INDEX ixOutro ON tbProduto (nmProduto)"), QStringLiteral("DROP INDEX ixOutro"),
         QStringLiteral("index ixoutro")},
        {"chave de outra tabela",
         QStringLiteral("CREATE TABLE outraRef (cd INTEGER REFERENCES tbFornecedor (cdFornecedor))"),
         QStringLiteral("DROP TABLE outraRef"), QStringLiteral("outraref_cd_fkey")},
        {"chave na tabela do programa",
         QStringLiteral("CREATE TABLE outraBase (cd BIGINT PRIMARY KEY); ALTER TABLE tbProduto ADD CONSTRAINT "
                        "fkOutro FOREIGN KEY (cdProduto) REFERENCES outraBase (cd) NOT VALID"),
         QStringLiteral("ALTER TABLE tbProduto DROP CONSTRAINT fkOutro; DROP TABLE outraBase"),
         QStringLiteral("constraint fkoutro on table tbproduto")},
        {"gatilho", QStringLiteral("CREATE FUNCTION fOutro() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NEW; "
                                   "END$$; CREATE TRIGGER tgOutro BEFORE UPDATE ON tbProduto FOR EACH ROW "
                                   "EXECUTE FUNCTION fOutro()"),
         QStringLiteral("DROP TRIGGER tgOutro ON tbProduto; DROP FUNCTION fOutro()"),
         QStringLiteral("trigger tgoutro on table tbproduto")},
        {"política de linhas",
         QStringLiteral("ALTER TABLE tbProduto ENABLE ROW LEVEL SECURITY; CREATE POLICY pOutro ON tbProduto USING (true)"),
         QStringLiteral("DROP POLICY pOutro ON tbProduto; ALTER TABLE tbProduto DISABLE ROW LEVEL SECURITY"),
         QStringLiteral("policy poutro on table tbproduto")},
        {"estatística", QStringLiteral("CREATE STATISTICS stOutro ON cdProduto, nmProduto FROM tbProduto"),
         QStringLiteral("DROP STATISTICS stOutro"), QStringLiteral("statistics object stoutro on table tbproduto")},
        {"publicação", QStringLiteral("CREATE PUBLICATION pubOutro FOR TABLE tbFornecedor"),
         QStringLiteral("DROP PUBLICATION pubOutro"), QStringLiteral("publication puboutro of table tbfornecedor")},
        {"permissão a outro papel", QStringLiteral("GRANT SELECT ON tbFornecedor TO %1").arg(papel),
         QStringLiteral("REVOKE ALL ON tbFornecedor FROM %1").arg(papel),
         QStringLiteral("grant select on table tbfornecedor to %1").arg(papel)},
        {"permissão numa coluna", QStringLiteral("GRANT UPDATE (nmFornecedor) ON tbFornecedor TO %1").arg(papel),
         QStringLiteral("REVOKE ALL (nmFornecedor) ON tbFornecedor FROM %1").arg(papel),
         QStringLiteral("grant update (nmfornecedor) on table tbfornecedor to %1").arg(papel)},
        {"coluna de outro sistema", QStringLiteral("ALTER TABLE tbFornecedor ADD COLUMN cdOutroSistema INTEGER"),
         QStringLiteral("ALTER TABLE tbFornecedor DROP COLUMN cdOutroSistema"),
         QStringLiteral("column cdoutrosistema of table tbfornecedor")},
        {"comentário", QStringLiteral("COMMENT ON TABLE tbFornecedor IS 'lido pelo ERP'"),
         QStringLiteral("COMMENT ON TABLE tbFornecedor IS NULL"), QStringLiteral("comment on table tbfornecedor")},
        {"comentário de coluna", QStringLiteral("COMMENT ON COLUMN tbFornecedor.nmFornecedor IS 'lido pelo ERP'"),
         QStringLiteral("COMMENT ON COLUMN tbFornecedor.nmFornecedor IS NULL"),
         QStringLiteral("comment on column tbfornecedor.nmfornecedor")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Cnt().ExecutarScript(c.criar);
        try {
            TCriadorBanco::Criar(Cnt(), true, true);
            ADD_FAILURE() << "substituiu";
        } catch (const EErro& e) {
            EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("O esquema não foi substituído")))
                << e.Mensagem().toStdString();
            EXPECT_TRUE(e.Mensagem().contains(c.citado, Qt::CaseInsensitive)) << e.Mensagem().toStdString();
        }
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbFornecedor WHERE cdFornecedor = 990")), 1)
            << "nada mudou";
        Cnt().ExecutarScript(c.apagar);
    }
    // All of them at once: one refusal names every one, whatever kind it is
    // (a view that depends on the program's tables among them).
    for (const Caso& c : casos)
        Cnt().ExecutarScript(c.criar);
    try {
        TCriadorBanco::Criar(Cnt(), true, true);
        ADD_FAILURE() << "substituiu";
    } catch (const EErro& e) {
        for (const Caso& c : casos)
            EXPECT_TRUE(e.Mensagem().contains(c.citado, Qt::CaseInsensitive))
                << c.nome << ": " << e.Mensagem().toStdString();
    }
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbFornecedor WHERE cdFornecedor = 990")), 1) << "nada mudou";
    for (auto c = std::crbegin(casos); c != std::crend(casos); ++c)
        Cnt().ExecutarScript(c->apagar);
    TCriadorBanco::Criar(Cnt(), true, true);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM tbFornecedor WHERE cdFornecedor = 990")), 0);
    Cnt().ExecutarScript(QStringLiteral("DROP ROLE %1").arg(papel));
}

// The upgrade makes the program's views again: a view of another system
// built on one of them stops it, named in the refusal, and nothing changes.
TEST_P(CriadorBancoPgTeste, AtualizacaoRecusaQuandoOutroSistemaDependeDasVisoes)
{
    Cnt().ExecutarScript(QStringLiteral("CREATE VIEW vSobre AS SELECT cdProduto FROM vwProduto"));
    Cnt().Executar(QStringLiteral("DELETE FROM tbVersaoBanco WHERE nrVersao > 4"));
    try {
        TCriadorBanco::Atualizar(Cnt());
        ADD_FAILURE() << "atualizou";
    } catch (const EErro& e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("O esquema não foi atualizado"))) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("view vsobre"))) << e.Mensagem().toStdString();
        EXPECT_FALSE(e.Mensagem().contains(QStringLiteral("CASCADE"))) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(TCriadorBanco::Versao(Cnt()), 4) << "nada mudou";
    EXPECT_GT(Contar(QStringLiteral("SELECT COUNT(*) FROM vSobre")), 0);
}

// A PostgreSQL database without the program's schema is refused as such.
TEST_P(CriadorBancoPgTeste, BancoSemEsquemaEhRecusado)
{
    const QString nome = QStringLiteral("wms_cb_vazio_%1").arg(QCoreApplication::applicationPid());
    BancoNovo(nome, QStringLiteral("ENCODING 'UTF8'"));
    TConfiguracaoConexao cfg = Configuracao();
    cfg.InitialCatalog = nome;
    try {
        TdmPrincipal dm(cfg);
        ADD_FAILURE() << "aceitou";
    } catch (const EBancoInadequado& e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("não tem as tabelas do programa"))) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Mensagem().contains(nome));
    }
}

INSTANCIAR_NOS_MOTORES(CriadorBancoPgTeste);

// The planner's statistics of the receipts table stay exact whatever the
// program's sessions found: a sample left by an earlier session (a few
// hundred receipts per status where nearly all are closed) is replaced when
// a session closes, and the statistics of a few demonstration receipts
// filled afterwards with years of history are replaced when a session opens.
TEST_P(EsquemaTeste, EstatisticasDasEntradasExatasDepoisDeCadaSessao)
{
    if (!EhSQLite())
        GTEST_SKIP() << "o servidor mantém as suas próprias estatísticas";
    Cnt().Executar(QStringLiteral(
        "INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, cdEntradaTipo, cdFornecedor, cdEntradaStatus, "
        "dtConferencia) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "SELECT 900000 + n.i, :pData, 'NF-E', (SELECT MIN(cdEntradaTipo) FROM tbEntradaTipo), "
        "(SELECT MIN(cdFornecedor) FROM tbFornecedor), 2, :pData FROM n"),
                   {{QStringLiteral("pData"), TRelogio::Agora()}});
    const int entradas = Contar(QStringLiteral("SELECT COUNT(*) FROM tbEntrada"));
    const int status = Contar(QStringLiteral("SELECT COUNT(DISTINCT cdEntradaStatus) FROM tbEntrada"));
    const std::string exata = QStringLiteral("%1 %2").arg(entradas).arg((entradas + status - 1) / status).toStdString();
    auto estatistica = [&] {
        return Cnt().Escalar(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE idx = 'ixEntradaStatus'")).toString().section(u' ', 0, 1).toStdString();
    };
    struct TCaso {
        const char* nome;
        QString deixada;  // what the statistics say before the session
        bool aoAbrir;     // exact once the session opens, or only once it closes
    };
    const TCaso casos[] = {
        {"amostra de uma sessão anterior", QStringLiteral("%1 501 2").arg(entradas), false},
        {"demonstração antes de uma carga", QStringLiteral("20 10 2"), true},
    };
    for (const TCaso& c : casos) {
        // Every index of the table counts the receipts the statistics saw.
        Cnt().Executar(QStringLiteral("UPDATE sqlite_stat1 SET stat = CASE WHEN idx = 'ixEntradaStatus' THEN :pStat "
                                      "ELSE :pLinhas || substr(stat, instr(stat, ' ')) END WHERE tbl = 'tbEntrada'"),
                       {{QStringLiteral("pStat"), c.deixada}, {QStringLiteral("pLinhas"), c.deixada.section(u' ', 0, 0)}});
        auto sessao = OutraConexao();
        EXPECT_EQ(sessao->Escalar(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE idx = 'ixEntradaStatus'"))
                      .toString()
                      .section(u' ', 0, 1)
                      .toStdString() == exata,
                  c.aoAbrir)
            << c.nome;
        sessao->Escalar(QStringLiteral("SELECT COUNT(*) FROM tbEntrada WHERE cdEntradaStatus = 1 AND dtEntrada < :pData"),
                        {{QStringLiteral("pData"), TRelogio::Agora()}});
        sessao->Fechar();
        EXPECT_EQ(estatistica(), exata) << c.nome;
    }
}

// A database restored without the server's statistics (as pg_restore leaves
// it, before anyone analyses it): the first station that opens it brings
// them; a database that has them is opened without analysing anything.
TEST_P(EsquemaTeste, BancoRestauradoSemEstatisticasGanhaAsDaPrimeiraEstacao)
{
    if (EhSQLite())
        GTEST_SKIP() << "um arquivo SQLite tem as estatísticas que o programa grava (caso acima)";
    const QString linhas = QStringLiteral("SELECT CAST(reltuples AS INTEGER) FROM pg_class WHERE relname = 'tbentradalote' "
                                          "AND relnamespace = CAST(current_schema() AS regnamespace)");
    const int reais = Contar(QStringLiteral("SELECT COUNT(*) FROM tbEntradaLote"));
    ASSERT_GT(reais, 0);
    // Statistics present: a bogus row count stays as it is.
    Cnt().ExecutarScript(QStringLiteral("UPDATE pg_class SET reltuples = 777 WHERE relname = 'tbentradalote' "
                                        "AND relnamespace = CAST(current_schema() AS regnamespace)"));
    OutraConexao()->Fechar();
    EXPECT_EQ(Contar(linhas), 777);
    // Restored: no column statistics and no row counts.
    Cnt().ExecutarScript(QStringLiteral(
        "DELETE FROM pg_statistic WHERE starelid IN (SELECT c.oid FROM pg_class c WHERE c.relnamespace = "
        "CAST(current_schema() AS regnamespace)); UPDATE pg_class SET reltuples = -1, relpages = 0 WHERE relkind = 'r' "
        "AND relnamespace = CAST(current_schema() AS regnamespace)"));
    OutraConexao()->Fechar();
    EXPECT_EQ(Contar(linhas), reais);
    EXPECT_GT(Contar(QStringLiteral("SELECT COUNT(*) FROM pg_stats WHERE tablename = 'tbentradalote' "
                                    "AND schemaname = current_schema()")),
              0);
}
