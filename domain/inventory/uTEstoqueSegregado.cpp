#include "domain/inventory/uTEstoqueSegregado.h"
#include "core/uSqlDialect.h"

#include "core/platform/uRelogio.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmEstoqueEspera.h"
#include "domain/inventory/uDmEstoqueProducao.h"
#include "domain/inventory/uDmEstoqueSegregado.h"
#include "domain/inventory/uTEstoqueEspera.h"
#include "domain/inventory/uTEstoqueProducao.h"
#include "domain/inventory/uTLote.h"

namespace {
// The pseudo-address under which the older movement table records segregated stock.
const QString kEnderecoSegregado = QStringLiteral("88888888");
const int kDeslocamentoMotivoAntigo = 20000;
const int kUltimoMotivoERP = 1000;
const QString kQtdInvalida =
    QStringLiteral("Quantidade inválida!\rA quantidade da movimentação deve ser maior do que zero.");
const QString kOrigemInsuficiente = QStringLiteral(
    "Estoque insuficiente!\rO estoque de origem não possui a quantidade informada para a movimentação.");

TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}
}  // namespace

int TEstoqueSegregado::MotivoParaTabelaAntiga(int pCodigoMotivo)
{
    return pCodigoMotivo > kUltimoMotivoERP ? pCodigoMotivo + kDeslocamentoMotivoAntigo : pCodigoMotivo;
}

int TEstoqueSegregado::MotivoDaTabelaAntiga(int pCodigoArmazenado)
{
    return pCodigoArmazenado > kDeslocamentoMotivoAntigo ? pCodigoArmazenado - kDeslocamentoMotivoAntigo
                                                         : pCodigoArmazenado;
}

void TEstoqueSegregado::Salvar(int pCodigoLote, int pCodigoMotivo, int pQtdLote)
{
    TTransacao t(Cnt(), TTransacao::UnirOuIniciar);
    // One statement adds or creates: two stations on the same new lot both land.
    TdmEstoqueSegregado::SomarOuInserir(pCodigoLote, pCodigoMotivo, pQtdLote);
    TdmEstoqueSegregado::ExcluirZerados(pCodigoLote);
    t.Confirmar();
}

TDataPacket TEstoqueSegregado::ListarEstoque(const QString& pProduto, const QString& pLote,
                                             const QString& pFabricante, const QString& pMotivo)
{
    QString produto = pProduto;
    QString lote = pLote;
    QString fabricante = pFabricante;
    QString motivo = pMotivo;
    CuringaSeVazio(produto);
    CuringaSeVazio(fabricante);
    CuringaSeVazio(motivo);
    return TdmEstoqueSegregado::ListarEstoque(produto, TSqlDialect::ContendoLike(lote, 50), fabricante, motivo);
}

TDataPacket TEstoqueSegregado::GetEstoqueByProdEnd(qint64 pCdProduto, const QString& pNmEndereco)
{
    Q_UNUSED(pNmEndereco);
    return TdmEstoqueSegregado::GetEstoqueByProdEnd(pCdProduto);
}

// All steps in one transaction: a failure anywhere leaves the stock as it was
// (a half-done move would leave stock in both places or in none).
void TEstoqueSegregado::SalvarMovimentacao(int TpMovimentacao, int CdEndereco, int CdMotivo, int CdLote, int QtMov,
                                           const QString& Usuario)
{
    const TEstoqueSegregado classe;
    if (QtMov <= 0)
        classe.GerarErro(kQtdInvalida);
    TTransacao t(Cnt(), TTransacao::UnirOuIniciar);
    TLote::TravarLotes({CdLote});

    const TDataPacket lote = TdmEstoqueSegregado::LoteMovimentacao(CdLote);
    if (lote.IsEmpty())
        classe.GerarErro(QStringLiteral("Lote não encontrado!"));
    const TDataPacket endereco = TdmEstoqueSegregado::EnderecoMovimentacao(CdEndereco);
    if (endereco.IsEmpty())
        classe.GerarErro(QStringLiteral("Endereço não encontrado!"));
    const QString nmEndereco = endereco.Valor(0, QStringLiteral("nmEndereco")).toString();
    const bool espera = nmEndereco == TEstoqueEspera::NomeEndereco();
    const QDateTime agora = TRelogio::Agora();

    TdmEstoqueSegregado::TMovimentacaoEstoque mov;
    mov.CodProduto = lote.Valor(0, QStringLiteral("cdProduto")).toLongLong();
    mov.Lote = lote.Valor(0, QStringLiteral("nmLote")).toString();
    mov.DtFabricacao = lote.Valor(0, QStringLiteral("dtFabricacao"));
    mov.DtVencimento = lote.Valor(0, QStringLiteral("dtVencimento"));
    mov.QtdMovimentacao = QtMov;
    mov.DataHora = agora;
    mov.Usuario = Usuario;

    // The origin gives up the quantity only when it holds it: a move never
    // makes stock out of nothing, and a refused move changes nothing.
    if (TpMovimentacao == 0) {
        const int retirado = espera ? TdmEstoqueEspera::Retirar(CdLote, QtMov)
                                    : TdmEstoqueProducao::Retirar(CdEndereco, CdLote, QtMov);
        if (retirado == 0)
            classe.GerarErro(kOrigemInsuficiente);
        // Only the row this move emptied: other lots' rows are not this move's business.
        if (espera)
            TdmEstoqueEspera::ExcluirZerado(CdLote);
        else
            TdmEstoqueProducao::ExcluirZerado(CdEndereco, CdLote);
        Salvar(CdLote, CdMotivo, QtMov);
        mov.EnderecoOrigem = nmEndereco;
        mov.EnderecoDestino = kEnderecoSegregado;
    } else {
        if (TdmEstoqueSegregado::Retirar(CdLote, CdMotivo, QtMov) == 0)
            classe.GerarErro(kOrigemInsuficiente);
        TdmEstoqueSegregado::ExcluirZerados(CdLote);
        if (espera)
            TEstoqueEspera::Salvar(CdLote, QtMov);
        else
            TEstoqueProducao::Salvar(CdEndereco, CdLote, QtMov);
        mov.EnderecoOrigem = kEnderecoSegregado;
        mov.EnderecoDestino = nmEndereco;
    }
    TdmEstoqueSegregado::InserirMovimentacaoEstoque(mov);
    t.Confirmar();
}

void TEstoqueSegregado::PostBaixa(int pCodMotivo, qint64 pCodProduto, const QString& pLote, int pQuantidade,
                                  const QString& pDocumento, const QString& pUsuario)
{
    const TEstoqueSegregado classe;
    try {
        TTransacao t(Cnt(), TTransacao::UnirOuIniciar);
        const int motivo = MotivoParaTabelaAntiga(pCodMotivo);
        if (TdmEstoqueSegregado::InserirBaixa(TRelogio::Agora(), motivo, pCodProduto, pLote, pQuantidade, pDocumento,
                                              pUsuario) == 0)
            throw EErro(QStringLiteral("Lote não encontrado!"));
        // A write-off of stock that is not there would be reported done while nothing was taken.
        if (TdmEstoqueSegregado::BaixarEstoqueAntigo(motivo, pCodProduto, pLote, pQuantidade) == 0)
            throw EErro(QStringLiteral("Estoque segregado não encontrado!"));
        TdmEstoqueSegregado::ExcluirEstoqueAntigoZerado(motivo, pCodProduto, pLote);
        t.Confirmar();
    } catch (const std::exception& e) {
        const QString texto = QStringLiteral("Erro: ") + MensagemDe(e);
        classe.RegistrarErro(texto);
        throw EErro(texto);
    }
}

TDataPacket TEstoqueSegregado::GetBaixa(const QString& pDocumento)
{
    return TdmEstoqueSegregado::GetBaixa(pDocumento);
}
