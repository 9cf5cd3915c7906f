#include "domain/inventory/uTEnderecoTipo.h"
#include "core/uSqlDialect.h"

#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmEnderecoTipo.h"

namespace {
const QString kNomeClasse = QStringLiteral("TEnderecoTipo");
const QString kCodigoInvalido = QStringLiteral("Código do Tipo de Endereço inválido!");

// A blank filter matches everything; any other goes to the statement as typed.
QString FiltroOuCuringa(const QString& filtro)
{
    return filtro.trimmed().isEmpty() ? QStringLiteral("%") : TSqlDialect::PadraoLike(filtro, 255);
}
}  // namespace

TDataPacket TEnderecoTipo::Pesquisar(const QString& pCodigo, const QString& pNome)
{
    return TdmEnderecoTipo::Pesquisar(FiltroOuCuringa(pCodigo), FiltroOuCuringa(pNome));
}

std::unique_ptr<TEnderecoTipo> TEnderecoTipo::PegarEnderecoTipo(int pCodigo)
{
    const TDataPacket p = Pesquisar(QString::number(pCodigo), QString());
    if (p.IsEmpty())
        TPadrao(kNomeClasse).GerarNaoEncontrado(kCodigoInvalido);
    return std::make_unique<TEnderecoTipo>(p.Valor(0, QStringLiteral("CdEnderecoTipo")).toInt(),
                                           p.Valor(0, QStringLiteral("NmEnderecoTipo")).toString(),
                                           p.Valor(0, QStringLiteral("VolumePadrao")).toInt());
}

TDataPacket TEnderecoTipo::ListarEnderecoTipo()
{
    return TdmEnderecoTipo::ListarEnderecoTipo();
}

void TEnderecoTipo::Salvar(THistorico& pHistorico)
{
    const int codigoAnterior = FCodigo;
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        const int codigo = TdmEnderecoTipo::Salvar(FCodigo, FNome, FVolumePadrao);
        if (codigo == 0)
            throw EErro(kCodigoInvalido);
        FCodigo = codigo;
        pHistorico.SetCodigoRegistro(FCodigo);
        pHistorico.SetObservacao(codigoAnterior == 0 ? QStringLiteral("Inclusão de Novo Tipo de Endereço")
                                                     : QStringLiteral("Alteração do Cadastro de Tipo de Endereços"));
        pHistorico.Salvar();
        transacao.Confirmar();
    } catch (const std::exception& e) {
        FCodigo = codigoAnterior;
        GerarErro(e);
    }
}

void TEnderecoTipo::Excluir(int pCodigo, THistorico& pHistorico)
{
    const TPadrao padrao(kNomeClasse);
    bool excluiu = false;
    bool semRegistro = false;
    try {
        if (TdmEnderecoTipo::Vinculos(pCodigo) > 0) {
            padrao.RegistrarErro(QStringLiteral(
                "Procedimento não autorizado. Existem endereço(s) vinculado(s) a este Tipo de Endereço."));
        } else {
            TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
            if (TdmEnderecoTipo::Excluir(pCodigo) > 0) {
                pHistorico.SetCodigoRegistro(pCodigo);
                pHistorico.SetObservacao(QStringLiteral("Exclusão de Tipo de Endereços"));
                pHistorico.Salvar();
                transacao.Confirmar();
                excluiu = true;
            } else {
                semRegistro = !TdmEnderecoTipo::Existe(pCodigo);
            }
        }
    } catch (const std::exception& e) {
        // The user is told that links keep the type; the database's own text
        // goes to the log only.
        padrao.RegistrarErro(MensagemDe(e));
    }
    if (excluiu)
        return;
    if (semRegistro)
        padrao.GerarNaoEncontrado(kCodigoInvalido);
    padrao.RegistrarErro(
        QStringLiteral("Operação inválida! Existem vínculos que impedem a exclusão deste Tipo de Endereço."));
    throw EErro(QStringLiteral("Operação inválida!\rExistem vínculos que impedem a exclusão deste Tipo de Endereço."));
}
