#include "core/platform/uRelogio.h"
#include "core/uCriadorBanco.h"
#include "core/uErro.h"
#include "domain/inventory/uTLote.h"
#include "domain/inventory/uTProduto.h"
#include "domain/receipt/uTEntrada.h"
#include "tests/support/uBancoTeste.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

// The database under the administrator's own tools: the sqlite3 shell's
// checks and copies, pg_dump / pg_restore. Whatever they do to the file (or
// to a copy of it, restored as the README says), the program finds the lot
// "lé1" it saved, takes a twin spelled in other letter case for it, and its
// next counts go to it.
namespace {
// Receipt 5001 (open) invoices product 1001.
constexpr int kEntrada = 5001;
constexpr qint64 kProduto = 1001;

struct TSaidaShell {
    bool ok = false;
    QString saida;
};

TSaidaShell Executar(const QString& programa, const QStringList& argumentos, const QByteArray& entrada = {})
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted(30000))
        return {};
    if (!entrada.isEmpty())
        p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    const QString saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, saida};
}

TSaidaShell Sqlite3(const QStringList& argumentos, const QByteArray& entrada = {})
{
    return Executar(QStringLiteral("sqlite3"), argumentos, entrada);
}

std::unique_ptr<TLote> NovoLote(const QString& numero, qint64 produto = kProduto)
{
    auto lote = std::make_unique<TLote>();
    lote->SetLote(numero);
    lote->SetDataFabricacao(QDateTime(QDate(2026, 9, 1), QTime(0, 0)));
    lote->SetDataVencimento(QDateTime(QDate(2028, 9, 1), QTime(0, 0)));
    lote->SetUsuario(QStringLiteral("Ana"));
    lote->SetProduto(TProduto::PegarProduto(QString::number(produto)));
    return lote;
}
}  // namespace

class CopiasDoBancoTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([] { return QDateTime(QDate(2026, 12, 5), QTime(10, 0)); });
        // The program saves the lots and counts one of them.
        auto lote = NovoLote(QStringLiteral("lé1"));
        lote->Salvar();
        FLote = lote->Codigo();
        NovoLote(QStringLiteral("ção9"))->Salvar();
        TEntrada::PegarEntrada(QString::number(kEntrada))->ConferirLote(kProduto, FLote, 2, 6, taSomar, 0);
    }
    void TearDown() override
    {
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }

    // On a database restored or changed by the tools, through the program's
    // own layer: "lé1" is found in any letter case, a twin saved in other
    // letter case is the same lot, and a count goes to it.
    void ConferirNoPrograma(const TConfiguracaoConexao& cfg, const std::string& caso)
    {
        SCOPED_TRACE(caso);
        try {
            TdmPrincipal dm(cfg);
            for (const QString& numero : {QStringLiteral("lé1"), QStringLiteral("LÉ1"), QStringLiteral("Lé1")}) {
                auto achado = TLote::PegarLote(kProduto, numero);
                EXPECT_EQ(achado->Codigo(), FLote) << numero.toStdString();
                EXPECT_EQ(achado->Lote(), QStringLiteral("lé1"));
            }
            auto gemeo = NovoLote(QStringLiteral("LÉ1"));
            gemeo->Salvar();
            EXPECT_EQ(gemeo->Codigo(), FLote) << "o número em outra caixa é o mesmo lote";
            TEntrada::PegarEntrada(QString::number(kEntrada))->ConferirLote(kProduto, FLote, 3, 4, taSomar, 0);
            TConexao& c = dm.cntPrincipal();
            EXPECT_EQ(c.Escalar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE cdProduto = :p AND nmLoteMaiusculo = 'LÉ1'"),
                                {{QStringLiteral("p"), kProduto}})
                          .toInt(),
                      1);
            EXPECT_EQ(c.Escalar(QStringLiteral("SELECT SUM(qtEntrada) FROM tbEntradaConferenciaLote "
                                               "WHERE cdEntrada = :e AND cdLote = :l"),
                                {{QStringLiteral("e"), kEntrada}, {QStringLiteral("l"), FLote}})
                          .toInt(),
                      10)
                << "a contagem nova soma-se à do lote salvo antes da cópia";
        } catch (const std::exception& e) {
            ADD_FAILURE() << MensagemDe(e).toStdString();
        }
    }

    int FLote = 0;
};

// A file the program made stays right under the sqlite3 shell: its integrity
// check says so, and REINDEX, a .dump restored into a new file, .backup,
// VACUUM INTO and a shell UPDATE and DELETE of accented lots leave a file the
// program works on as before.
TEST_P(CopiasDoBancoTeste, ArquivoDoProgramaFicaCertoSobOShellDoSQLite)
{
    if (!EhSQLite())
        GTEST_SKIP() << "o shell do SQLite trabalha no arquivo da estação";
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        GTEST_SKIP() << "sem o shell sqlite3 (scripts/setup o instala)";
    const QString banco = Configuracao().DataSource;
    const TSaidaShell integridade = Sqlite3({banco, QStringLiteral("PRAGMA integrity_check")});
    EXPECT_TRUE(integridade.ok);
    EXPECT_EQ(integridade.saida, QStringLiteral("ok")) << "o arquivo aberto pela estação";

    struct Caso {
        const char* nome;
        std::function<bool(const QString& copia)> fazer;
    };
    const Caso casos[] = {
        {".backup com a estação aberta",
         [&](const QString& c) { return Sqlite3({banco, QStringLiteral(".backup '%1'").arg(c)}).ok; }},
        {"VACUUM INTO com a estação aberta",
         [&](const QString& c) { return Sqlite3({banco, QStringLiteral("VACUUM INTO '%1'").arg(c)}).ok; }},
        {".dump restaurado num arquivo novo",
         [&](const QString& c) {
             const TSaidaShell dump = Sqlite3({banco, QStringLiteral(".dump")});
             return dump.ok && Sqlite3({c}, dump.saida.toUtf8()).ok;
         }},
        {"REINDEX",
         [&](const QString& c) {
             return Sqlite3({banco, QStringLiteral(".backup '%1'").arg(c)}).ok && Sqlite3({c, QStringLiteral("REINDEX")}).ok;
         }},
        {"UPDATE e DELETE de lotes acentuados",
         [&](const QString& c) {
             if (!Sqlite3({banco, QStringLiteral(".backup '%1'").arg(c)}).ok)
                 return false;
             const TSaidaShell s =
                 Sqlite3({c, QStringLiteral("UPDATE tbLote SET dtVencimento = '2029-09-01' WHERE nmLote = 'lé1'; "
                                            "DELETE FROM tbLote WHERE nmLote = 'ção9';")});
             EXPECT_EQ(s.saida, QString()) << "nem \"database disk image is malformed\"";
             return s.ok;
         }},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString copia = Pasta() + QStringLiteral("/copia%1.db").arg(++n);
        ASSERT_TRUE(caso.fazer(copia));
        const TSaidaShell verificacao = Sqlite3({copia, QStringLiteral("PRAGMA integrity_check")});
        EXPECT_EQ(verificacao.saida, QStringLiteral("ok"));
        // Restored: copied into place with no station open on it.
        const QString restaurado = Pasta() + QStringLiteral("/restaurado%1.db").arg(n);
        ASSERT_TRUE(QFile::copy(copia, restaurado));
        TConfiguracaoConexao cfg = Configuracao();
        cfg.DataSource = restaurado;
        ConferirNoPrograma(cfg, caso.nome);
        EXPECT_EQ(Sqlite3({restaurado, QStringLiteral("PRAGMA integrity_check")}).saida, QStringLiteral("ok"))
            << "o programa gravou no arquivo restaurado e ele continua certo";
    }
}

// Another system's lots inserted through the sqlite3 shell without the number
// in capitals, on a file as the program creates it and on one upgraded to the
// column: the shell takes both rows; the program finds the accented lot by its
// number in any letter case and writes its capitals with its own
// upper-casing (not the shell's, which leaves "ñ" small), saves that number
// onto it instead of a second lot, and leaves a twin of a lot it already
// has as it is, finding its own.
TEST_P(CopiasDoBancoTeste, LoteInseridoPeloShellSemAsMaiusculasEhAchadoPeloPrograma)
{
    if (!EhSQLite())
        GTEST_SKIP() << "o shell do SQLite trabalha no arquivo da estação";
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        GTEST_SKIP() << "sem o shell sqlite3 (scripts/setup o instala)";
    const QString banco = Configuracao().DataSource;
    constexpr qint64 kOutroProduto = 1002;
    const auto deOutroSistema = [&](const QString& arquivo) {
        return Sqlite3({arquivo, QStringLiteral("INSERT INTO tbLote (cdLote, cdProduto, nmLote, dtFabricacao, dtVencimento) "
                                                "VALUES (70, %1, 'ñx2', '2026-09-01', '2028-09-01'); "
                                                "INSERT INTO tbLote (cdLote, cdProduto, nmLote) VALUES (71, %2, 'LÉ1');")
                                     .arg(kOutroProduto)
                                     .arg(kProduto)});
    };
    const struct {
        const char* nome;
        std::function<void()> preparar;
    } casos[] = {
        {"banco novo", [] {}},
        // The table as version 7 left it, upgraded to the number in capitals.
        {"banco atualizado",
         [&] {
             for (const char* sql : {"DROP VIEW IF EXISTS vwEntradaLotesDivergentes", "DROP INDEX uqLoteProdutoMaiusculo",
                                     "ALTER TABLE tbLote DROP COLUMN nmLoteMaiusculo",
                                     "DELETE FROM tbVersaoBanco WHERE nrVersao > 7"})
                 Cnt().ExecutarScript(QString::fromUtf8(sql));
             ASSERT_TRUE(TCriadorBanco::Atualizar(Cnt()));
         }},
    };
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.preparar();
        const QString copia = Pasta() + QStringLiteral("/outro_sistema%1.db").arg(++n);
        ASSERT_TRUE(Sqlite3({banco, QStringLiteral(".backup '%1'").arg(copia)}).ok);
        const TSaidaShell inserir = deOutroSistema(copia);
        if (!inserir.ok) {
            ADD_FAILURE() << "o shell não gravou: " << inserir.saida.toStdString();
            continue;
        }
        TConfiguracaoConexao cfg = Configuracao();
        cfg.DataSource = copia;
        try {
            TdmPrincipal dm(cfg);
            for (const QString& numero : {QStringLiteral("ñx2"), QStringLiteral("ÑX2"), QStringLiteral("Ñx2")})
                EXPECT_EQ(TLote::PegarLote(kOutroProduto, numero)->Codigo(), 70) << numero.toStdString();
            auto mesmo = NovoLote(QStringLiteral("ÑX2"), kOutroProduto);
            mesmo->Salvar();
            EXPECT_EQ(mesmo->Codigo(), 70) << "o número do outro sistema é o mesmo lote";
            EXPECT_EQ(TLote::PegarLote(kProduto, QStringLiteral("LÉ1"))->Codigo(), FLote);
            TConexao& c = dm.cntPrincipal();
            const auto maiusculas = [&](int cdLote) {
                return c.Escalar(QStringLiteral("SELECT nmLoteMaiusculo FROM tbLote WHERE cdLote = :l"),
                                 {{QStringLiteral("l"), cdLote}})
                    .toString();
            };
            EXPECT_EQ(maiusculas(70), QStringLiteral("ÑX2"));
            EXPECT_EQ(maiusculas(71), QString()) << "o gêmeo de um lote do programa fica como veio";
            EXPECT_EQ(c.Escalar(QStringLiteral("SELECT COUNT(*) FROM tbLote WHERE cdProduto = :p"),
                                {{QStringLiteral("p"), kOutroProduto}})
                          .toInt(),
                      c.Escalar(QStringLiteral("SELECT COUNT(DISTINCT nmLoteMaiusculo) FROM tbLote WHERE cdProduto = :p"),
                                {{QStringLiteral("p"), kOutroProduto}})
                          .toInt());
        } catch (const std::exception& e) {
            ADD_FAILURE() << MensagemDe(e).toStdString();
        }
        EXPECT_EQ(Sqlite3({copia, QStringLiteral("PRAGMA integrity_check")}).saida, QStringLiteral("ok"));
    }
}

// The dock's database copied as the README says: pg_dump while the stations
// work, pg_restore into a new database (createdb as for a new dock), ANALYZE;
// the program opens the restored database and counts on it.
TEST_P(CopiasDoBancoTeste, BancoDaDocaCopiadoComPgDumpERestaurado)
{
    if (EhSQLite())
        GTEST_SKIP() << "pg_dump copia o banco do servidor";
    const TConfiguracaoConexao& cfg = Configuracao();
    const QStringList servidor{QStringLiteral("-h"), cfg.DataSource, QStringLiteral("-p"), QString::number(cfg.Porta),
                               QStringLiteral("-U"), cfg.UserId};
    const QString copia = Pasta() + QStringLiteral("/wms.dump");
    const QString restaurado = QStringLiteral("wms_restaurado_%1").arg(QCoreApplication::applicationPid());
    const TSaidaShell dump =
        Executar(QStringLiteral("pg_dump"), servidor + QStringList{QStringLiteral("-Fc"), QStringLiteral("-f"), copia,
                                                                   cfg.InitialCatalog});
    ASSERT_TRUE(dump.ok) << dump.saida.toStdString();
    ApagarBancoPgTeste(restaurado);
    const TSaidaShell criar = Executar(QStringLiteral("createdb"),
                                       servidor + QStringList{QStringLiteral("-E"), QStringLiteral("UTF8"),
                                                              QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-T"),
                                                              QStringLiteral("template0"), restaurado});
    ASSERT_TRUE(criar.ok) << criar.saida.toStdString();
    const TSaidaShell restaurar = Executar(
        QStringLiteral("pg_restore"), servidor + QStringList{QStringLiteral("--no-owner"), QStringLiteral("-d"), restaurado, copia});
    EXPECT_TRUE(restaurar.ok) << restaurar.saida.toStdString();
    const TSaidaShell analisar = Executar(
        QStringLiteral("psql"), servidor + QStringList{QStringLiteral("-d"), restaurado, QStringLiteral("-c"), QStringLiteral("ANALYZE")});
    EXPECT_TRUE(analisar.ok) << analisar.saida.toStdString();

    TConfiguracaoConexao novo = cfg;
    novo.InitialCatalog = restaurado;
    ConferirNoPrograma(novo, "pg_restore");
    ApagarBancoPgTeste(restaurado);
}

INSTANCIAR_NOS_MOTORES(CopiasDoBancoTeste);
