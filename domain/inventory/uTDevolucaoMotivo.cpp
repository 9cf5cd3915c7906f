#include "domain/inventory/uTDevolucaoMotivo.h"
#include "core/uSqlDialect.h"

#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmDevolucaoMotivo.h"

namespace {
const QString kNomeClasse = QStringLiteral("TDevolucaoMotivo");
const QString kCodigoInvalido = QStringLiteral("Código do Motivo de Devolução inválido!");

QString Curinga(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? QStringLiteral("%") : TSqlDialect::PadraoLike(t, 255);
}
}  // namespace

TDataPacket TDevolucaoMotivo::Pesquisar(const QString& pCodigo, const QString& pNome)
{
    return TdmDevolucaoMotivo::Pesquisar(Curinga(pCodigo), Curinga(pNome));
}

void TDevolucaoMotivo::Validar()
{
    if (FCodigo < 0)
        GerarErro(kCodigoInvalido);
    FNome = FNome.trimmed();
    if (FNome.isEmpty())
        GerarErro(QStringLiteral("Informe o Nome do Motivo de Devolução!"));
    // The name is looked up as a pattern, so "%" or "_" in it may match other
    // names; only the first reason found counts.
    const TDataPacket mesmoNome = Pesquisar(QString(), FNome);
    if (!mesmoNome.IsEmpty() && mesmoNome.Valor(0, QStringLiteral("cdDevolucaoMotivo")).toInt() != FCodigo)
        GerarErro(QStringLiteral("Motivo inválido!\rJá existe outro motivo registrado com essa descrição."));
}

void TDevolucaoMotivo::Salvar(THistorico& pHistorico)
{
    Validar();
    pHistorico.SetObservacao((FCodigo != 0 ? QStringLiteral("Alteração do Motivo de Devolução: ")
                                           : QStringLiteral("Cadastro de Novo Motivo de Devolução: ")) +
                             FNome);
    const int codigoAnterior = FCodigo;
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        const int codigo = TdmDevolucaoMotivo::Salvar(FCodigo, FNome);
        if (codigo == 0)
            throw EErro(kCodigoInvalido);
        FCodigo = codigo;
        pHistorico.SetCodigoRegistro(FCodigo);
        pHistorico.Salvar();
        transacao.Confirmar();
    } catch (const std::exception& e) {
        FCodigo = codigoAnterior;
        GerarErro(e);
    }
}

void TDevolucaoMotivo::Excluir(int pCodigo, THistorico& pHistorico)
{
    bool semRegistro = false;
    bool excluiu = false;
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        if (TdmDevolucaoMotivo::Excluir(pCodigo) > 0) {
            pHistorico.SetCodigoRegistro(pCodigo);
            pHistorico.SetObservacao(QStringLiteral("Exclusão do Motivo de Devolução"));
            pHistorico.Salvar();
            transacao.Confirmar();
            excluiu = true;
        } else {
            semRegistro = !TdmDevolucaoMotivo::Existe(pCodigo);
        }
    } catch (const std::exception&) {
        // Whatever failed, the user is told that links keep the reason; the
        // database's own text is not for him.
    }
    if (excluiu)
        return;
    const TPadrao padrao(kNomeClasse);
    if (semRegistro)
        padrao.GerarNaoEncontrado(kCodigoInvalido);
    padrao.RegistrarErro(
        QStringLiteral("Operação inválida! Existem vínculos que impedem a exclusão deste Motivo."));
    throw EErro(QStringLiteral("Operação inválida!\rExistem vínculos que impedem a exclusão deste Motivo."));
}
