#pragma once
#include "core/uArquivoConexao.h"
#include "core/uConexao.h"

#include <QString>
#include <memory>
#include <vector>

using TMotor = TConfiguracaoConexao::TMotor;

// Databases of the benchmarks. SQLite files live in WMS_BENCH_DIR (default
// /tmp/wms-bench); PostgreSQL databases in the cluster named by
// WMS_BENCH_PG_HOST / WMS_BENCH_PG_PORT (or the test cluster's
// WMS_TEST_PG_HOST / WMS_TEST_PG_PORT). Without a cluster the PostgreSQL
// cases are skipped.
namespace BancoBench {

bool PostgresDisponivel();
// The engines the run covers.
std::vector<TMotor> Motores();
const char* NomeMotor(TMotor m);

// Receipts of the generated year: WMS_BENCH_ENTRADAS (default 20000; the CI
// uses a few hundred). Everything else scales with it.
int EntradasDoAno();

// The generated year on that engine, built once and kept between runs (the
// generator is deterministic: the same size gives the same rows); opened
// databases are brought to the program's current schema first, as the
// program does.
TConfiguracaoConexao BancoDoAno(TMotor motor);

// A fresh database with the schema and the base seed only (the previous one of
// that name is dropped).
TConfiguracaoConexao BancoNovo(TMotor motor, const QString& nome);

// Fills a database that has the schema and the base seed with a year of
// receipts (see the .cpp for the shape of the data).
void GerarAno(TConexao& cnt, int entradas);

// Period of the generated year: 2025-01-01 .. 2025-12-31.
QDate PrimeiroDia();

}  // namespace BancoBench
