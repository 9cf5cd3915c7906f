// Creates a warehouse database from the schema files: the embedded SQLite demo
// database of the run script, or a PostgreSQL database described by a
// connection file.
//
//   wms-criarbanco --udl <cntPrincipal.udl> [--demo] [--substituir]
//   wms-criarbanco --sqlite <arquivo.db> [--demo] [--substituir]
//   wms-criarbanco (--udl <cntPrincipal.udl> | --sqlite <arquivo.db>) --atualizar
// --atualizar brings an existing database to the current schema version (the
// program also does it at start-up).
#include "core/uArquivoConexao.h"
#include "core/uConexao.h"
#include "core/uCriadorBanco.h"
#include "core/uErro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    TConfiguracaoConexao cfg;
    bool demo = args.contains(QStringLiteral("--demo"));
    bool substituir = args.contains(QStringLiteral("--substituir"));
    const bool atualizar = args.contains(QStringLiteral("--atualizar"));
    try {
        const qsizetype iUdl = args.indexOf(QStringLiteral("--udl"));
        const qsizetype iSqlite = args.indexOf(QStringLiteral("--sqlite"));
        if (iUdl > 0 && iUdl + 1 < args.size()) {
            cfg = TConfiguracaoConexao::LerArquivo(args[iUdl + 1]);
        } else if (iSqlite > 0 && iSqlite + 1 < args.size()) {
            cfg.Motor = TConfiguracaoConexao::TMotor::SQLite;
            cfg.DataSource = QFileInfo(args[iSqlite + 1]).absoluteFilePath();
        } else {
            std::fprintf(stderr, "uso: wms-criarbanco (--udl ARQUIVO | --sqlite ARQUIVO) [--demo] [--substituir | --atualizar]\n");
            return 2;
        }
        if (atualizar) {
            TConexao conexao(QStringLiteral("criarbanco"), cfg, false);
            conexao.Abrir();
            if (TCriadorBanco::Versao(conexao) <= 0) {
                std::fprintf(stderr, "o banco não tem o esquema\n");
                return 1;
            }
            const bool aplicado = TCriadorBanco::Atualizar(conexao);
            std::printf("banco %s (versão %d)\n", aplicado ? "atualizado" : "já atualizado", TCriadorBanco::Versao(conexao));
            return 0;
        }
        if (cfg.Motor == TConfiguracaoConexao::TMotor::SQLite && QFile::exists(cfg.DataSource)) {
            if (!substituir) {
                std::fprintf(stderr, "o banco %s já existe (use --substituir)\n", qPrintable(cfg.DataSource));
                return 1;
            }
            for (const char* sufixo : {"", "-wal", "-shm"})
                QFile::remove(cfg.DataSource + QLatin1String(sufixo));
        }
        TConexao conexao(QStringLiteral("criarbanco"), cfg, false);
        conexao.PermitirCriarArquivo(true);
        conexao.Abrir();
        TCriadorBanco::VerificarServidor(conexao);
        const bool existe = TCriadorBanco::Versao(conexao) > 0;
        if (existe && !substituir) {
            std::fprintf(stderr, "o banco já tem o esquema (use --substituir)\n");
            return 1;
        }
        TCriadorBanco::Criar(conexao, demo, existe);
        std::printf("banco criado (versão %d)%s\n", TCriadorBanco::Versao(conexao), demo ? " com dados de demonstração" : "");
        return 0;
    } catch (const EErroBanco& e) {
        // The administrator who runs the tool needs the engine's own words.
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.Mensagem()), qPrintable(e.Detalhe()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(MensagemDe(e)));
        return 1;
    }
}
