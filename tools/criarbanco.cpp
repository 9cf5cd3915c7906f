// Creates a warehouse database from the schema files: the embedded SQLite demo
// database of the run script, or a PostgreSQL database described by a
// connection file.
//
//   wms-criarbanco --udl <cntPrincipal.udl> [--demo] [--substituir]
//   wms-criarbanco --sqlite <arquivo.db> [--demo] [--substituir]
//   wms-criarbanco (--udl <cntPrincipal.udl> | --sqlite <arquivo.db>) --atualizar
// --atualizar brings an existing database to the current schema version (the
// program also does it at start-up). --help (-h) prints the usage and
// --version the program's and the schema's versions, both with exit code 0;
// any other option is refused with the usage line (exit code 2); a connection
// that fails prints the engine's own words or the wrong key of the connection
// file.
#include "core/uArquivoConexao.h"
#include "core/uConexao.h"
#include "core/uCriadorBanco.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uLoggerSingleton.h"
#include "core/uSqlDialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {
const char* const kUso =
    "uso: wms-criarbanco (--udl ARQUIVO | --sqlite ARQUIVO) [--demo] [--substituir]\n"
    "     wms-criarbanco (--udl ARQUIVO | --sqlite ARQUIVO) --atualizar\n";

const char* const kOpcoes =
    "\n"
    "  --udl ARQUIVO     banco descrito pelo arquivo de conexão (cntPrincipal.udl)\n"
    "  --sqlite ARQUIVO  banco SQLite nesse arquivo\n"
    "  --demo            acrescenta os dados de demonstração\n"
    "  --substituir      apaga as tabelas, visões e rotinas do programa e cria-as de novo\n"
    "  --atualizar       leva um banco de versão anterior ao esquema atual\n"
    "  -h, --help        mostra este texto\n"
    "  --version         mostra a versão do programa e do esquema\n";

int Uso(const QString& problema)
{
    std::fprintf(stderr, "%s\n%s", qPrintable(problema), kUso);
    return 2;
}

// Whether an entry of the log could not be written (a read-only folder, a
// full disk): then no message claims that the detail is in the log.
bool gLogFalhou = false;

// A failure of the database, in the administrator's words: the reason the
// file system gives for the local file instead of SQLite's English text, the
// server's own words otherwise, and the log only when it could be written.
int FalhaDoBanco(const TConfiguracaoConexao& cfg, const QString& arquivo, bool atualizar, const QString& detalhe,
                 const QString& codigo)
{
    const auto dialeto = TSqlDialect::Para(cfg);
    const QString motivo = dialeto->MotivoDaFalha(codigo, cfg);
    QString texto = QStringLiteral("Não foi possível %1 o banco %2")
                        .arg(atualizar ? QStringLiteral("atualizar") : QStringLiteral("criar"),
                             arquivo.isEmpty() ? dialeto->DescricaoServidor(cfg) : QDir::toNativeSeparators(arquivo));
    texto += motivo.isEmpty() ? QStringLiteral(".\n") + detalhe : QStringLiteral(": ") + motivo + u'.';
    if (atualizar)
        texto += QStringLiteral(" Nada foi alterado.");
    if (!gLogFalhou)
        texto += QStringLiteral("\nO detalhe do erro foi registrado no log %1.")
                     .arg(QDir::toNativeSeparators(TLoggerSingleton::ObterInstancia().LogFilePath()));
    std::fprintf(stderr, "%s\n", qPrintable(texto));
    return 1;
}

int Ajuda()
{
    std::printf("%s%s", kUso, kOpcoes);
    return 0;
}

int Versao()
{
    std::printf("wms-criarbanco %s (esquema versão %d)\n", qPrintable(VersaoArquivo()), TCriadorBanco::VersaoAtual());
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TLoggerSingleton::DefinirAvisoFalha([](const QString&) { gLogFalhou = true; });
    const QStringList args = app.arguments().mid(1);
    QString udl, sqlite;
    bool demo = false, substituir = false, atualizar = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--udl") || a == QLatin1String("--sqlite")) {
            if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--")))
                return Uso(QStringLiteral("falta o arquivo de %1").arg(a));
            if (!udl.isEmpty() || !sqlite.isEmpty())
                return Uso(QStringLiteral("informe um só banco (--udl ou --sqlite)"));
            (a == QLatin1String("--udl") ? udl : sqlite) = args[++i];
        } else if (a == QLatin1String("--demo")) {
            demo = true;
        } else if (a == QLatin1String("--substituir")) {
            substituir = true;
        } else if (a == QLatin1String("--atualizar")) {
            atualizar = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            return Ajuda();
        } else if (a == QLatin1String("--version")) {
            return Versao();
        } else {
            return Uso(QStringLiteral("opção desconhecida: %1").arg(a));
        }
    }
    if (udl.isEmpty() && sqlite.isEmpty())
        return Uso(QStringLiteral("informe o banco (--udl ou --sqlite)"));
    if (atualizar && (demo || substituir))
        return Uso(QStringLiteral("--atualizar não se combina com --demo nem com --substituir"));
    TConfiguracaoConexao cfg;
    try {
        if (!udl.isEmpty()) {
            cfg = TConfiguracaoConexao::LerArquivo(udl);
        } else {
            cfg.Motor = TConfiguracaoConexao::TMotor::SQLite;
            cfg.DataSource = QFileInfo(sqlite).absoluteFilePath();
        }
        if (atualizar) {
            TConexao conexao(QStringLiteral("criarbanco"), cfg, false);
            // Nothing is written to a database without the program's schema
            // or of a newer version, nor before the upgrade commits.
            conexao.DefinirVerificacaoAoAbrir(&TCriadorBanco::VerificarCompatibilidade);
            conexao.ManterModoDiario(true);
            conexao.Abrir();
            // The check of creation: an older database made with a character
            // type that does not fold accents is still upgraded, with the warning.
            try {
                TCriadorBanco::VerificarServidor(conexao);
            } catch (const EErroBanco&) {
                throw;
            } catch (const EErro& e) {
                std::fprintf(stderr, "aviso: %s\n", qPrintable(e.Mensagem()));
            }
            const bool aplicado = TCriadorBanco::Atualizar(conexao);
            std::printf("banco %s (versão %d)\n", aplicado ? "atualizado" : "já atualizado", TCriadorBanco::Versao(conexao));
            for (const QString& aviso : TCriadorBanco::ChavesNaoCriadas(conexao))
                std::fprintf(stderr, "aviso: %s\n", qPrintable(aviso));
            return 0;
        }
        if (cfg.Motor == TConfiguracaoConexao::TMotor::SQLite)
            cfg.DataSource = TCriadorBanco::PrepararArquivoSQLite(cfg.DataSource, substituir);
        TConexao conexao(QStringLiteral("criarbanco"), cfg, false);
        conexao.PermitirCriarArquivo(true);
        conexao.Abrir();
        TCriadorBanco::VerificarServidor(conexao);
        const bool existe = TCriadorBanco::Versao(conexao) > 0;
        if (existe && !substituir) {
            std::fprintf(stderr, "%s\n",
                         qPrintable(QStringLiteral("O banco %1 já tem o esquema do programa (use --substituir).")
                                        .arg(conexao.Dialeto().DescricaoServidor(cfg))));
            return 1;
        }
        TCriadorBanco::Criar(conexao, demo, existe);
        std::printf("banco criado (versão %d)%s\n", TCriadorBanco::Versao(conexao), demo ? " com dados de demonstração" : "");
        return 0;
    } catch (const EErroConexao& e) {
        // The administrator who runs the tool needs to know what was refused:
        // the wrong key of the connection file, or the server's own words.
        // On the local file SQLite says only that it could not open it; a file
        // that is missing is already named as such.
        if (cfg.Motor == TConfiguracaoConexao::TMotor::SQLite && !cfg.DataSource.isEmpty() &&
            (!atualizar || QFileInfo::exists(cfg.DataSource)))
            return FalhaDoBanco(cfg, sqlite.isEmpty() ? QString() : cfg.DataSource, atualizar, e.Detalhe(), QString());
        if (e.Causa() != e.Detalhe())
            std::fprintf(stderr, "%s\n%s\n%s\n", qPrintable(e.Mensagem()),
                         qPrintable(QString(e.Causa()).replace(u'\r', u'\n')), qPrintable(e.Detalhe()));
        else
            std::fprintf(stderr, "%s\n%s\n", qPrintable(e.Mensagem()), qPrintable(e.Detalhe()));
        return 1;
    } catch (const EErroBanco& e) {
        if (e.Tipo() != EErroBanco::TTipo::Falha) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
            return 1;
        }
        return FalhaDoBanco(cfg, sqlite.isEmpty() ? QString() : cfg.DataSource, atualizar, e.Detalhe(), e.Codigo());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(MensagemDe(e)));
        return 1;
    }
}
