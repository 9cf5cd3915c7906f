#pragma once
#include "core/uArquivoConexao.h"

#include <QString>

// Why a station could not reach its database, as the operator is told it: by
// the server's own error code (SQLSTATE) when the server answered, and by
// there being no answer when none came. The server's words, in whatever
// language the server speaks, go to the log and to the database tool.
enum class TCausaConexao {
    SenhaRecusada,         // 28P01: wrong password (or, with password login, a user the server does not have)
    UsuarioRecusado,       // 28000: no such user, a user that may not log in, or no pg_hba.conf line for the station
    BancoInexistente,      // 3D000
    ServidorIndisponivel,  // 57P03: the server is starting, stopping or recovering
    ConexoesEsgotadas,     // 53300 / 53400: every connection the server allows is taken
    ConfiguracaoRecusada,  // 22023 / 42704: a session setting (locale, encoding) the server refused
    ServidorDesconhecido,  // the server's name does not resolve to an address
    SemResposta,           // nothing answered at that address and port (refused, timed out, unreachable)
    Outra,                 // another refusal of the server
};

// What libpq found when it tried the connection again to learn why it failed.
struct TDiagnosticoConexao {
    TCausaConexao Causa = TCausaConexao::Outra;
    QString Sqlstate;     // the server's code; empty when no server answered
    QString TextoServidor;  // the server's (or libpq's) own words, for the log
};

// The cause a SQLSTATE of a refused connection stands for; an empty code is a
// server that did not answer.
TCausaConexao CausaDoSqlstate(const QString& pSqlstate);
// The operator's explanation of the cause, in Portuguese: what is wrong, for
// which server, database and user, and what to do.
QString MensagemDaCausa(TCausaConexao pCausa, const TConfiguracaoConexao& pConfiguracao);
// Tries the PostgreSQL connection of the configuration through libpq, asking
// for the server's error code, and classifies the failure; a connection that
// now succeeds is "Outra" with no code.
TDiagnosticoConexao DiagnosticarConexaoPostgreSQL(const TConfiguracaoConexao& pConfiguracao, int pTempoLimiteS);
