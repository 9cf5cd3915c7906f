#include "core/uDataPacket.h"
#include "core/uDestinoGravacao.h"
#include "core/uErro.h"
#include "core/uExportarExcel.h"
#include "core/uIniFile.h"
#include "core/uLoggerSingleton.h"
#include "reports/labels/uTEtiquetaControlados.h"
#include "reports/labels/uTImpressora.h"
#include "reports/uExportacaoRelatorio.h"
#include "reports/uRelatorio.h"
#include "tests/support/uBancoTeste.h"
#include "uRelatorioTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {
class EtiquetaSimples : public TEtiqueta {
public:
    EtiquetaSimples() : TEtiqueta(QStringLiteral("EtiquetaSimples")) {}

protected:
    QStringList ComandosDataMax() const override { return {QStringLiteral("L")}; }
    QStringList ComandosZebraEPL2() const override { return {QStringLiteral("N")}; }
    QStringList ComandosZebraZPL2() const override { return {QStringLiteral("^XA^XZ")}; }
};

TRelatorio UmRelatorio()
{
    return RelatorioDeUmaLinha(QStringLiteral("Gravação"), QStringLiteral("Codigo"), QStringLiteral("Código"),
                               TFieldType::ftInteger, 1);
}

// What identifies a file's content and the file itself (a replacement made
// by renaming another file over it changes the inode), read by another
// process: a handle of this one on the database, once closed, would drop the
// locks the test is watching.
QString Impressao(const QString& caminho)
{
    QProcess leitor;
    leitor.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("stat -L -c %i \"$1\" && md5sum < \"$1\""),
                                        QStringLiteral("sh"), caminho});
    leitor.waitForFinished();
    return QString::fromUtf8(leitor.readAllStandardOutput()).simplified();
}
// Another system's database, made and read with SQLite's own library so that
// nothing of the program touches it: a table t of `linhas` rows.
sqlite3* AbrirOutro(const QString& arquivo)
{
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return nullptr;
    }
    return h;
}

void Rodar(sqlite3* h, const char* sql)
{
    char* erro = nullptr;
    ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &erro), SQLITE_OK) << (erro ? erro : "");
}

// The rows of t, or -1 when the database cannot be read.
int LinhasDoOutro(const QString& arquivo)
{
    sqlite3* h = AbrirOutro(arquivo);
    sqlite3_stmt* q = nullptr;
    int n = -1;
    if (h && sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM t", -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        n = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    sqlite3_close(h);
    return n;
}

// A database in use by another system: its 200 rows only in its write-ahead
// log (no checkpoint), as a running program or a power cut leaves them.
void OutroComWal(const QString& arquivo)
{
    sqlite3* h = AbrirOutro(arquivo);
    ASSERT_NE(h, nullptr);
    Rodar(h, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t (x); BEGIN;"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
             "INSERT INTO t SELECT i FROM n; COMMIT");
    sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(h);
}

// A database whose last transaction was cut short: the file holds half of
// it and its rollback journal (hot) the pages that bring back the 200 rows.
// Made as a copy of a database caught in the middle of a transaction.
void OutroComDiarioQuente(const QString& pasta, const QString& arquivo)
{
    const QString origem = pasta + QStringLiteral("/origem.sqlite");
    sqlite3* h = AbrirOutro(origem);
    ASSERT_NE(h, nullptr);
    Rodar(h, "PRAGMA journal_mode=DELETE; CREATE TABLE t (x); BEGIN;"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
             "INSERT INTO t SELECT randomblob(2000) FROM n; COMMIT; PRAGMA cache_size=5; BEGIN; DELETE FROM t;"
             "INSERT INTO t SELECT randomblob(3000) FROM (SELECT 1 UNION ALL SELECT 2)");
    for (const char* sufixo : {"", "-journal"}) {
        QFile::remove(arquivo + QLatin1String(sufixo));
        ASSERT_TRUE(QFile::copy(origem + QLatin1String(sufixo), arquivo + QLatin1String(sufixo)));
    }
    Rodar(h, "ROLLBACK");
    sqlite3_close(h);
}

// Whether a file exists under the name (a link counts only when it leads somewhere).
bool Existe(const QString& caminho)
{
    return ::access(QFile::encodeName(caminho).constData(), F_OK) == 0;
}

// Every writer of the station, each given the path it writes to: a
// refusal the operator reads (Avisa) raises EErro; else the write is
// silently left out.
struct TGravacao {
    const char* Nome;
    std::function<void(const QString&)> Gravar;
    bool Avisa;
};

std::vector<TGravacao> Gravacoes(const QString& log)
{
    auto exportar = [](TFormatoExportacao formato) {
        return [formato](const QString& c) { ExportarRelatorio(UmRelatorio(), formato, c); };
    };
    return {
        {"porta da impressora",
         [](const QString& c) {
             TImpressora impressora(imZebraZPL2, c);
             impressora.DefinirEspera([](int) {});
             impressora.Imprimir(EtiquetaSimples());
         },
         true},
        {"porta das etiquetas de controlados",
         [](const QString& c) {
             if (!TImpressaoControlados::PortaPronta(c))
                 throw EErro(QStringLiteral("porta não pronta: Banco de Dados"));
             QFile f(c);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("etiqueta");
         },
         true},
        {"exportação de relatório", [](const QString& c) { ExportarRelatorio(UmRelatorio(), TFormatoExportacao::CSV, c); },
         true},
        {"planilha da grade",
         [](const QString& c) { ExportarExcelArquivo(UmRelatorio().Dados, c, QStringLiteral("Planilha")); }, true},
        {"relatório impresso em arquivo",
         [](const QString& c) {
             QPrinter impressora;
             impressora.setOutputFormat(QPrinter::PdfFormat);
             impressora.setOutputFileName(c);
             ImprimirRelatorio(UmRelatorio(), &impressora);
         },
         true},
        {"arquivo da estação",
         [](const QString& c) {
             TIniFile ini(c);
             ini.WriteString(QStringLiteral("ESTACAO"), QStringLiteral("Porta"), QStringLiteral("LPT1"));
             ini.UpdateFile();
         },
         true},
        {"comando deixado para estudo",
         [](const QString& c) {
             const QString atual = QDir::currentPath();
             QDir::setCurrent(QFileInfo(c).absolutePath());
             TDestinoGravacao::GravarSuporte(QFileInfo(c).fileName(), QStringLiteral("SELECT 1"));
             QDir::setCurrent(atual);
         },
         false},
        {"log",
         [log](const QString& c) {
             QFile::remove(log);
             // Links to a relative name would be read from the log's folder.
             ASSERT_TRUE(QFile::link(QFileInfo(c).absoluteFilePath(), log));
             TLoggerSingleton::ObterInstancia().RegistrarLog(QStringLiteral("entrada do log"), llError);
             QFile::remove(log);
         },
         false},
        {"exportação em PDF", exportar(TFormatoExportacao::PDF), true},
        {"exportação em HTML", exportar(TFormatoExportacao::HTML), true},
        {"exportação em JPEG", exportar(TFormatoExportacao::JPEG), true},
        {"exportação em planilha", exportar(TFormatoExportacao::Planilha), true},
    };
}
}  // namespace

// Every path the station writes to, each given the station's own database,
// its write-ahead log and shared memory, and another system's SQLite file:
// nothing is written, the station keeps its locks, and an ordinary file in
// the same place is written as before.
class DestinoGravacaoTeste : public BancoTeste {};

TEST_P(DestinoGravacaoTeste, NenhumaGravacaoSobrescreveUmBancoDeDados)
{
    const QString db = Configuracao().DataSource;
    const QStringList doBanco{db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm")};
    for (const QString& a : doBanco)
        ASSERT_TRUE(QFile::exists(a)) << a.toStdString();
    const QString outro = Pasta() + QStringLiteral("/outro-sistema.sqlite");
    {
        QFile f(outro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
    }
    // Reached by another name, it is still the database.
    const QString atalho = Pasta() + QStringLiteral("/atalho.db");
    ASSERT_TRUE(QFile::link(db, atalho));
    const std::set<std::string> travas = TravasPosix(doBanco);
    ASSERT_FALSE(travas.empty());

    const std::vector<TGravacao> gravacoes = Gravacoes(TLoggerSingleton::ObterInstancia().LogFilePath());
    const QStringList bancos{db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm"), outro, atalho};
    for (const auto& g : gravacoes) {
        SCOPED_TRACE(g.Nome);
        for (const QString& alvo : bancos) {
            SCOPED_TRACE(alvo.toStdString());
            const QString antes = Impressao(alvo);
            QString recusa;
            try {
                g.Gravar(alvo);
            } catch (const EErro& e) {
                recusa = e.Mensagem();
            }
            EXPECT_EQ(Impressao(alvo), antes);
            EXPECT_EQ(TravasPosix(doBanco), travas);
            if (g.Avisa)
                EXPECT_TRUE(recusa.contains(QStringLiteral("Banco de Dados"))) << recusa.toStdString();
            else
                EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
        }
        // An ordinary file in the same folder (an older label, an older
        // export) is written as always.
        const QString comum = Pasta() + QStringLiteral("/comum.txt");
        {
            QFile f(comum);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("conteúdo anterior");
        }
        const QString antes = Impressao(comum);
        EXPECT_NO_THROW(g.Gravar(comum));
        EXPECT_NE(Impressao(comum), antes);
    }
    // Still holding its locks, the station's writes go on.
    Cnt().Executar(QStringLiteral("UPDATE tbFornecedor SET nmFornecedor = 'Depois' WHERE cdFornecedor = 1"));
    EXPECT_EQ(TravasPosix(doBanco), travas);
}


// A file is known by what it is, whatever name it is given. The station opens
// its database through a link (an administrator's "current" link); every
// writer, and the opening of a database, is then given each way of naming the
// station's files and other systems' SQLite files: the file is left as it
// was, a dangling link creates nothing, and afterwards every committed row is
// still there, counted by opening each database again.
TEST_P(DestinoGravacaoTeste, CadaNomeDeUmBancoEhRecusadoPorTodaGravacaoEPelaAbertura)
{
    const QString pasta = Pasta();
    ASSERT_TRUE(QDir(pasta).mkpath(QStringLiteral("dados")));
    ASSERT_TRUE(QDir(pasta).mkpath(QStringLiteral("outros")));
    const QString real = pasta + QStringLiteral("/dados/wms.db");
    Cnt().Executar(QStringLiteral("VACUUM INTO :pArquivo"), {{QStringLiteral("pArquivo"), real}});
    const QString atual = pasta + QStringLiteral("/atual.db");
    ASSERT_TRUE(QFile::link(real, atual));
    ASSERT_TRUE(QFile::link(pasta + QStringLiteral("/dados"), pasta + QStringLiteral("/atalho")));

    // The station, through the link, with 200 rows only in its log.
    TConfiguracaoConexao cfg = Configuracao();
    cfg.DataSource = atual;
    TConexao estacao(QStringLiteral("estacao_pelo_atalho"), cfg, false);
    estacao.Abrir();
    estacao.ExecutarScript(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    auto fornecedores = [](TConexao& c) {
        return c.Escalar(QStringLiteral("SELECT COUNT(*) FROM tbFornecedor WHERE nmFornecedor = 'Linha da estação'")).toInt();
    };
    estacao.IniciarTransacao();
    for (int i = 0; i < 200; ++i)
        estacao.Executar(QStringLiteral("INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) "
                                        "VALUES (:pCodigo, 'Linha da estação', 1)"),
                         {{QStringLiteral("pCodigo"), 7000 + i}});
    estacao.Confirmar();
    const QStringList doBanco{real, real + QStringLiteral("-wal"), real + QStringLiteral("-shm")};
    ASSERT_GT(QFileInfo(real + QStringLiteral("-wal")).size(), 0);
    const std::set<std::string> travas = TravasPosix(doBanco);
    ASSERT_FALSE(travas.empty());

    // Other systems' databases: one with its rows in its log, one with a hot
    // journal, one removed while a program still holds it open.
    const QString comWal = pasta + QStringLiteral("/outros/wal.sqlite");
    OutroComWal(comWal);
    const QString quente = pasta + QStringLiteral("/outros/quente.sqlite");
    OutroComDiarioQuente(pasta + QStringLiteral("/outros"), quente);
    ASSERT_TRUE(QFile::exists(comWal + QStringLiteral("-wal")));
    ASSERT_TRUE(QFile::exists(quente + QStringLiteral("-journal")));
    const QString removido = pasta + QStringLiteral("/outros/removido.sqlite");
    OutroComWal(removido);
    const int descritorRemovido = ::open(QFile::encodeName(removido).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descritorRemovido, 0);
    ASSERT_TRUE(QFile::remove(removido));
    // The station's log held by a handle of its own (SQLite locks no byte of it).
    const int descritorWal = ::open(QFile::encodeName(real + QStringLiteral("-wal")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descritorWal, 0);
    auto proc = [](int fd) { return QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(fd); };

    auto link = [&pasta](const QString& alvo, const char* nome) {
        const QString c = pasta + u'/' + QLatin1String(nome);
        EXPECT_TRUE(QFile::link(alvo, c));
        return c;
    };
    auto ligacao = [&pasta](const QString& alvo, const char* nome) {
        const QString c = pasta + u'/' + QLatin1String(nome);
        EXPECT_EQ(::link(QFile::encodeName(alvo).constData(), QFile::encodeName(c).constData()), 0);
        return c;
    };
    const QString diarioPendente = real + QStringLiteral("-journal");
    const struct {
        const char* Nome;
        QString Caminho;
        bool Abre;  // a database the station may open by this name
    } alvos[] = {
        {"o banco pelo atalho", atual, true},
        {"o banco por um caminho relativo", QStringLiteral("atalho/../dados/./wms.db"), true},
        {"o -wal pelo nome real", real + QStringLiteral("-wal"), false},
        {"o -shm pelo atalho da pasta", pasta + QStringLiteral("/atalho/wms.db-shm"), false},
        {"o -wal por um caminho relativo", QStringLiteral("./atalho//wms.db-wal"), false},
        {"o -wal por ligação física", ligacao(real + QStringLiteral("-wal"), "ligado-wal"), false},
        {"o -wal por /proc", proc(descritorWal), false},
        {"atalho pendente para o -journal", link(diarioPendente, "pendente.csv"), false},
        {"banco de outro sistema", comWal, false},
        {"-wal de outro sistema", comWal + QStringLiteral("-wal"), false},
        {"-wal de outro sistema por ligação física", ligacao(comWal + QStringLiteral("-wal"), "outro-wal"), false},
        {"-shm de outro sistema por atalho", link(comWal + QStringLiteral("-shm"), "outro-shm"), false},
        {"diário quente de outro sistema", quente + QStringLiteral("-journal"), false},
        {"diário quente de outro sistema por atalho", link(quente + QStringLiteral("-journal"), "outro-journal"), false},
        {"banco removido de outro sistema", proc(descritorRemovido), false},
    };
    const QString atual0 = QDir::currentPath();
    QDir::setCurrent(pasta);
    for (const TGravacao& g : Gravacoes(TLoggerSingleton::ObterInstancia().LogFilePath())) {
        SCOPED_TRACE(g.Nome);
        for (const auto& alvo : alvos) {
            SCOPED_TRACE(alvo.Nome);
            const QString antes = Impressao(alvo.Caminho);
            QString recusa;
            try {
                g.Gravar(alvo.Caminho);
            } catch (const EErro& e) {
                recusa = e.Mensagem();
            }
            EXPECT_EQ(Impressao(alvo.Caminho), antes);
            EXPECT_FALSE(Existe(diarioPendente)) << "nada criado pelo atalho pendente";
            EXPECT_EQ(TravasPosix(doBanco), travas);
            if (g.Avisa)
                EXPECT_TRUE(recusa.contains(QStringLiteral("Banco de Dados"))) << recusa.toStdString();
            else
                EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
        }
    }
    // The opening: the database by any name that leads to it; a part of a
    // database, a file with two names or none, never.
    for (const auto& alvo : alvos) {
        if (QByteArray(alvo.Nome) == "banco de outro sistema")
            continue;  // a database, only not the program's
        SCOPED_TRACE(alvo.Nome);
        const QString antes = Impressao(alvo.Caminho);
        TConfiguracaoConexao outra = Configuracao();
        outra.DataSource = alvo.Caminho;
        TConexao c(QStringLiteral("abrir_por_outro_nome"), outra, false);
        QString recusa;
        try {
            c.Abrir();
            EXPECT_EQ(fornecedores(c), 200);
        } catch (const EErro& e) {
            recusa = e.Mensagem();
        }
        c.Fechar();
        if (alvo.Abre) {
            EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
        } else {
            EXPECT_FALSE(recusa.isEmpty());
            EXPECT_FALSE(recusa.contains(QStringLiteral("SQLite:"))) << "nada do SQLite em inglês";
            EXPECT_EQ(Impressao(alvo.Caminho), antes);
        }
        EXPECT_FALSE(Existe(diarioPendente));
        EXPECT_EQ(TravasPosix(doBanco), travas);
    }
    QDir::setCurrent(atual0);
    ::close(descritorWal);

    // Every committed row is still there.
    EXPECT_EQ(fornecedores(estacao), 200);
    estacao.Executar(QStringLiteral("UPDATE tbFornecedor SET ValidadeMinima = 2 WHERE cdFornecedor = 7000"));
    estacao.Fechar();
    {
        TConfiguracaoConexao depois = Configuracao();
        depois.DataSource = real;
        TConexao c(QStringLiteral("contar_depois"), depois, false);
        c.Abrir();
        EXPECT_EQ(fornecedores(c), 200);
        EXPECT_EQ(c.Escalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    EXPECT_EQ(LinhasDoOutro(comWal), 200);
    EXPECT_EQ(LinhasDoOutro(quente), 200);
    ::close(descritorRemovido);
}

INSTANTIATE_TEST_SUITE_P(SQLite, DestinoGravacaoTeste, ::testing::Values(TMotor::SQLite), NomeMotor);
