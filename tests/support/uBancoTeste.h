#pragma once
#include "core/uArquivoConexao.h"
#include "core/uConexao.h"
#include "core/uDmPrincipal.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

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

private:
    std::unique_ptr<QTemporaryDir> FPasta;
    TConfiguracaoConexao FConfiguracao;
    std::unique_ptr<TdmPrincipal> FDm;
    QString FBancoPg;
};

std::string NomeMotor(const ::testing::TestParamInfo<TMotor>& info);
bool PostgresDisponivel();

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
