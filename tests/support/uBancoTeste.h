#pragma once
#include "core/uArquivoConexao.h"
#include "core/uConexao.h"
#include "core/uDmPrincipal.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

using TMotor = TConfiguracaoConexao::TMotor;

// A fresh warehouse database (schema, base seed and demo data, built from the
// project's schema files) for each test, on the engine of the test's
// parameter, with the main data module open on it and the program folder set
// to a temporary folder. PostgreSQL comes from the private cluster named by
// WMS_TEST_PG_HOST / WMS_TEST_PG_PORT (the test script starts it); without
// those variables the PostgreSQL cases are skipped.
class BancoTeste : public ::testing::TestWithParam<TMotor> {
protected:
    void SetUp() override;
    void TearDown() override;

    TdmPrincipal& Dm() { return *FDm; }
    TConexao& Cnt() { return FDm->cntPrincipal(); }
    bool EhSQLite() const { return GetParam() == TMotor::SQLite; }
    const TConfiguracaoConexao& Configuracao() const { return FConfiguracao; }
    QString Pasta() const { return FPasta->path(); }

    // A second, independent connection to the same test database (another station).
    std::unique_ptr<TConexao> OutraConexao(bool registrarComandos = false) const;
    // Another station as a process of its own: this test program run again,
    // on the one test named (an EstacaoTeste), against this test's database,
    // with the arguments in its environment. Started, not awaited.
    std::unique_ptr<QProcess> IniciarEstacao(const QString& teste, const QStringList& argumentos) const;

private:
    std::unique_ptr<QTemporaryDir> FPasta;
    TConfiguracaoConexao FConfiguracao;
    std::unique_ptr<TdmPrincipal> FDm;
    QString FBancoPg;
};

// The body of another station's process (see BancoTeste::IniciarEstacao):
// skipped in an ordinary run; started as a station, it opens the main data
// module on the database it was given. What it writes to the standard output
// after Resultado() is what the starting test reads back.
class EstacaoTeste : public ::testing::Test {
public:
    // The result line of a finished station's output; empty when it printed none.
    static QString ResultadoDe(QProcess& estacao);

protected:
    void SetUp() override;
    void TearDown() override;
    static QStringList Argumentos();
    // Prints one result line for the starting test.
    static void Resultado(const QString& texto);

private:
    std::unique_ptr<QTemporaryDir> FPasta;
    std::unique_ptr<TdmPrincipal> FDm;
};

// This process's POSIX locks on the files (SQLite's, as /proc/locks lists
// them): "inode start end kind" per lock.
std::set<std::string> TravasPosix(const QStringList& arquivos);

std::string NomeMotor(const ::testing::TestParamInfo<TMotor>& info);
bool PostgresDisponivel();
// The test cluster's connection to one of its databases.
TConfiguracaoConexao ConfiguracaoPgTeste(const QString& banco);
// A database of the test's own on the cluster, made (again) with the given
// CREATE DATABASE options and the program's schema; ApagarBancoPgTeste drops it.
TConfiguracaoConexao CriarBancoPgTeste(const QString& nome, const QString& opcoes, bool comDemo);
void ApagarBancoPgTeste(const QString& nome);
// The connection file's init string for a database of the test cluster.
QString InitPgTeste(const TConfiguracaoConexao& cfg);

// Runs a test fixture derived from BancoTeste on both engines.
#define INSTANCIAR_NOS_MOTORES(Classe)                                                                         \
    INSTANTIATE_TEST_SUITE_P(Motores, Classe, ::testing::Values(TMotor::SQLite, TMotor::PostgreSQL), NomeMotor)

// A temporary program folder (files beside the program) for tests without a database.
class PastaTeste {
public:
    PastaTeste();
    ~PastaTeste();
    QString Caminho() const { return FPasta.path(); }
    QString Arquivo(const QString& nome) const { return FPasta.filePath(nome); }
    void Escrever(const QString& nome, const QByteArray& conteudo) const;

private:
    QTemporaryDir FPasta;
};
