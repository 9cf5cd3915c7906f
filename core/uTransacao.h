#pragma once
#include "core/uConexao.h"

// A transaction scope on a connection.
//  - ExigirNova: the operation opens its own transaction (saves and deletes
//    that write a history record).
//  - UnirOuIniciar: joins the caller's open transaction, or opens one when
//    none is open (tally, clearing, lot save, movements).
// Only the scope that began the transaction commits or rolls it back; a scope
// that joined leaves both to the caller. Destroyed without Confirmar, a scope
// that began the transaction rolls it back.
class TTransacao {
public:
    enum TModo { ExigirNova, UnirOuIniciar };
    TTransacao(TConexao& conexao, TModo modo);
    ~TTransacao();
    TTransacao(const TTransacao&) = delete;
    TTransacao& operator=(const TTransacao&) = delete;

    bool Iniciou() const { return FIniciou; }
    void Confirmar();
    void Desfazer();

private:
    TConexao& FConexao;
    bool FIniciou = false;
    bool FEncerrada = false;
};

// A savepoint around a statement whose error is caught and ignored inside a
// transaction: PostgreSQL would otherwise abort the whole transaction. Outside
// a transaction it does nothing.
class TPontoSalvamento {
public:
    explicit TPontoSalvamento(TConexao& conexao);
    ~TPontoSalvamento();
    TPontoSalvamento(const TPontoSalvamento&) = delete;
    TPontoSalvamento& operator=(const TPontoSalvamento&) = delete;
    void Liberar();
    void Voltar();

private:
    TConexao& FConexao;
    QString FNome;
    bool FAtivo = false;
};
