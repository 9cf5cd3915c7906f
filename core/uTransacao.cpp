#include "core/uTransacao.h"

#include "core/uErro.h"

TTransacao::TTransacao(TConexao& conexao, TModo modo) : FConexao(conexao)
{
    if (FConexao.EmTransacao()) {
        if (modo == ExigirNova)
            throw EErro(QStringLiteral("Já existe uma transação aberta nesta conexão."));
        return;
    }
    FConexao.IniciarTransacao();
    FIniciou = true;
}

TTransacao::~TTransacao()
{
    if (FIniciou && !FEncerrada)
        FConexao.Desfazer();
}

void TTransacao::Confirmar()
{
    if (!FIniciou || FEncerrada)
        return;
    FEncerrada = true;
    FConexao.Confirmar();
}

void TTransacao::Desfazer()
{
    if (!FIniciou || FEncerrada)
        return;
    FEncerrada = true;
    FConexao.Desfazer();
}

namespace {
int gContador = 0;
}

TPontoSalvamento::TPontoSalvamento(TConexao& conexao) : FConexao(conexao)
{
    if (!FConexao.EmTransacao())
        return;
    FNome = QStringLiteral("sp_wms_%1").arg(++gContador);
    FConexao.CriarPontoSalvamento(FNome);
    FAtivo = true;
}

TPontoSalvamento::~TPontoSalvamento()
{
    if (FAtivo) {
        try {
            Voltar();
        } catch (...) {
        }
    }
}

void TPontoSalvamento::Liberar()
{
    if (!FAtivo)
        return;
    FAtivo = false;
    FConexao.LiberarPontoSalvamento(FNome);
}

void TPontoSalvamento::Voltar()
{
    if (!FAtivo)
        return;
    FAtivo = false;
    FConexao.VoltarAoPontoSalvamento(FNome);
    FConexao.LiberarPontoSalvamento(FNome);
}
