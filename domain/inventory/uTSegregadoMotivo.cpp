#include "domain/inventory/uTSegregadoMotivo.h"
#include "core/uSqlDialect.h"

#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmSegregadoMotivo.h"

namespace {
const QString kCodigoInvalido = QStringLiteral("Código do Motivo de Segregação inválido!");

QString Curinga(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? QStringLiteral("%") : TSqlDialect::PadraoLike(t, 255);
}
}  // namespace

TDataPacket TSegregadoMotivo::Pesquisar(const QString& pCodigo, const QString& pNome)
{
    return TdmSegregadoMotivo::Pesquisar(Curinga(pCodigo), Curinga(pNome));
}

TDataPacket TSegregadoMotivo::ListarMotivoByProd(qint64 pCdProduto)
{
    return TdmSegregadoMotivo::ListarMotivoByProd(pCdProduto);
}

void TSegregadoMotivo::Validar()
{
    if (FCodigo < 0)
        throw EErro(kCodigoInvalido);
    FNome = FNome.trimmed();
    if (FNome.isEmpty())
        throw EErro(QStringLiteral("Informe o Nome do Motivo de Segregação!"));
    // The name is looked up as a pattern, so "%" or "_" in it may match other
    // names; only the first reason found counts.
    const TDataPacket mesmoNome = Pesquisar(QString(), FNome);
    if (!mesmoNome.IsEmpty() && mesmoNome.Valor(0, QStringLiteral("cdSegregadoMotivo")).toInt() != FCodigo)
        throw EErro(QStringLiteral("Motivo inválido!\rJá existe outro motivo registrado com essa descrição."));
}

void TSegregadoMotivo::Salvar(THistorico& pHistorico)
{
    Validar();
    pHistorico.SetObservacao((FCodigo != 0 ? QStringLiteral("Alteração do Motivo de Segregação: ")
                                           : QStringLiteral("Cadastro de Novo Motivo de Segregação: ")) +
                             FNome);
    const int codigoAnterior = FCodigo;
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        const int codigo = TdmSegregadoMotivo::Salvar(FCodigo, FNome);
        if (codigo == 0)
            throw EErro(kCodigoInvalido);
        FCodigo = codigo;
        pHistorico.SetCodigoRegistro(FCodigo);
        pHistorico.Salvar();
        transacao.Confirmar();
    } catch (const std::exception& e) {
        FCodigo = codigoAnterior;
        throw EErro(MensagemDe(e));
    }
}

void TSegregadoMotivo::Excluir(int pCodigo, THistorico& pHistorico)
{
    bool semRegistro = false;
    bool excluiu = false;
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        if (TdmSegregadoMotivo::Excluir(pCodigo) > 0) {
            pHistorico.SetCodigoRegistro(pCodigo);
            pHistorico.SetObservacao(QStringLiteral("Exclusão do Motivo de Segregado"));
            pHistorico.Salvar();
            transacao.Confirmar();
            excluiu = true;
        } else {
            semRegistro = !TdmSegregadoMotivo::Existe(pCodigo);
        }
    } catch (const std::exception&) {
        // Whatever failed, the user is told that links keep the reason; the
        // database's own text is not for him.
    }
    if (excluiu)
        return;
    if (semRegistro)
        throw EErro(kCodigoInvalido);
    throw EErro(QStringLiteral("Operação inválida!\rExistem vínculos que impedem a exclusão deste Motivo."));
}
