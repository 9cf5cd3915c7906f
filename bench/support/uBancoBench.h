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

// Receipts of a generated year: WMS_BENCH_ENTRADAS (default 20000; the CI
// uses a few hundred). Everything else scales with it.
int EntradasDoAno();

// The history sizes a run covers: WMS_BENCH_TAMANHOS, a list of "1mes",
// "1ano" and "3anos" (default all three). Every history ends on 2025-12-31,
// so one month, day or receipt of December 2025 is in each of them.
struct TTamanho {
    std::string Nome;
    int Dias;
};
std::vector<TTamanho> Tamanhos();
QDate UltimoDia();

// The generated history of that many days on that engine, built once and kept
// between runs (the generator is deterministic: the same size gives the same
// rows); opened databases are brought to the program's current schema first,
// as the program does.
TConfiguracaoConexao BancoDaHistoria(TMotor motor, int dias);

// Products of a generated history (20 lots each).
int ProdutosDaHistoria();

// A copy of a database under another name (the previous one of that name is
// dropped), statistics included; PostgreSQL only.
TConfiguracaoConexao CopiaDoBanco(const TConfiguracaoConexao& origem, const QString& nome);

// A fresh database with the schema and the base seed only (the previous one of
// that name is dropped).
TConfiguracaoConexao BancoNovo(TMotor motor, const QString& nome);

// Fills a database that has the schema and the base seed with a history of
// receipts (see the .cpp for the shape of the data).
void GerarHistoria(TConexao& cnt, int entradasPorAno, int dias);

// The planner's statistics of a database, in the states a station meets:
//  * Sem: none, as a new SQLite file has (wms-criarbanco makes it so); on
//    PostgreSQL the server's are removed, as right after a load before the
//    server has analysed the tables;
//  * Completas: read from every row;
//  * DoPrograma: what the program's own sessions leave (several opened, used
//    and closed from a file without any; see the benchmark that runs them);
//    PostgreSQL keeps the server's, which the program never writes;
//  * Carga: those of a demonstration file (created with its demo rows and
//    analysed) that a bulk load then filled with the history; SQLite only.
enum class TEstatisticas { Sem, Completas, DoPrograma, Carga };
const char* NomeEstatisticas(TEstatisticas e);
// The states that differ on the engine.
std::vector<TEstatisticas> EstadosDasEstatisticas(TMotor m);
// Sets Sem, Completas or Carga (DoPrograma is the result of sessions).
void DefinirEstatisticas(TConexao& cnt, TEstatisticas e);
// The demonstration's statistics written into a closed SQLite file, as a
// bulk load leaves it for the next session that opens it.
void EstatisticasDaCargaNoArquivo(const TConfiguracaoConexao& cfg);

}  // namespace BancoBench
