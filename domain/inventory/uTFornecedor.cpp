#include "domain/inventory/uTFornecedor.h"
#include "core/uSqlDialect.h"

#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmFornecedor.h"

namespace {
const QString kCodigoInvalido = QStringLiteral("Código do Fornecedor inválido!");
}

TDataPacket TFornecedor::Pesquisar(const QString& pCodigo, const QString& pFornecedor)
{
    const QString codigo = pCodigo.trimmed().isEmpty() ? QStringLiteral("%") : TSqlDialect::PadraoLike(pCodigo, 20);
    return TdmFornecedor::Pesquisar(codigo, TSqlDialect::ContendoLike(pFornecedor, 255));
}

std::unique_ptr<TFornecedor> TFornecedor::PegarFornecedor(int pCodigo)
{
    const TDataPacket p = Pesquisar(QString::number(pCodigo), QString());
    if (p.IsEmpty())
        TFornecedor().GerarNaoEncontrado(kCodigoInvalido);
    return std::make_unique<TFornecedor>(p.Valor(0, QStringLiteral("cdFornecedor")).toInt(),
                                         p.Valor(0, QStringLiteral("nmFornecedor")).toString(),
                                         p.Valor(0, QStringLiteral("ValidadeMinima")).toInt());
}

void TFornecedor::Salvar(THistorico& pHistorico) const
{
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        const std::optional<QVariant> anterior = TdmFornecedor::ValidadeMinimaAtual(FCodigo);
        // A supplier that is not there changes nothing: refuse rather than
        // report a change that did not happen.
        if (!anterior || TdmFornecedor::SalvarValidadeMinima(FCodigo, FValidadeMinima) == 0)
            throw EErro(kCodigoInvalido);
        TdmFornecedor::SalvarValidadeMinimaProdutos(FCodigo, FValidadeMinima, *anterior);
        pHistorico.SetCodigoRegistro(FCodigo);
        pHistorico.SetObservacao(QStringLiteral("Alteração do Cadastro do Fornecedor"));
        pHistorico.Salvar();
        transacao.Confirmar();
    } catch (const std::exception& e) {
        GerarErro(e);
    }
}
