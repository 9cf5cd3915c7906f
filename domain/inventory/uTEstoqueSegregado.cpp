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

namespace {
// The pseudo-address under which the older movement table records segregated stock.
const QString kEnderecoSegregado = QStringLiteral("88888888");
const int kDeslocamentoMotivoAntigo = 20000;
const int kUltimoMotivoERP = 1000;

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
    if (TdmEstoqueSegregado::Atualizar(pCodigoLote, pCodigoMotivo, pQtdLote) == 0)
        TdmEstoqueSegregado::Inserir(pCodigoLote, pCodigoMotivo, pQtdLote);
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
    TTransacao t(Cnt(), TTransacao::UnirOuIniciar);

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

    if (TpMovimentacao == 0) {
        if (espera)
            TdmEstoqueEspera::Atualizar(CdLote, -QtMov);
        else
            TdmEstoqueProducao::Atualizar(CdEndereco, CdLote, -QtMov);
        if (TdmEstoqueSegregado::Atualizar(CdLote, CdMotivo, QtMov) == 0)
            TdmEstoqueSegregado::Inserir(CdLote, CdMotivo, QtMov);
        mov.EnderecoOrigem = nmEndereco;
        mov.EnderecoDestino = kEnderecoSegregado;
        TdmEstoqueSegregado::InserirMovimentacaoEstoque(mov);
        // Only the row this move emptied: other lots' rows are not this move's business.
        if (espera)
            TdmEstoqueEspera::ExcluirZerado(CdLote);
        else
            TdmEstoqueProducao::ExcluirZerado(CdEndereco, CdLote);
    } else {
        if (espera) {
            if (TdmEstoqueEspera::Atualizar(CdLote, QtMov) == 0)
                TdmEstoqueEspera::Inserir(CdLote, QtMov, agora);
        } else if (TdmEstoqueProducao::Atualizar(CdEndereco, CdLote, QtMov) == 0) {
            TdmEstoqueProducao::Inserir(CdEndereco, CdLote, QtMov, agora);
        }
        TdmEstoqueSegregado::Atualizar(CdLote, CdMotivo, -QtMov);
        TdmEstoqueSegregado::ExcluirZerados(CdLote);
        mov.EnderecoOrigem = kEnderecoSegregado;
        mov.EnderecoDestino = nmEndereco;
        TdmEstoqueSegregado::InserirMovimentacaoEstoque(mov);
    }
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
