#include "domain/inventory/uTEnderecoSetor.h"
#include "core/uSqlDialect.h"

#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmEnderecoSetor.h"

namespace {
const QString kNomeClasse = QStringLiteral("TEnderecoSetor");
const QString kCodigoInvalido = QStringLiteral("Código de Setor de Endereço inválido!");

// A blank filter matches everything; any other goes to the statement as typed.
QString FiltroOuCuringa(const QString& filtro)
{
    return filtro.trimmed().isEmpty() ? QStringLiteral("%") : TSqlDialect::PadraoLike(filtro, 255);
}
}  // namespace

TEnderecoSetor::TEnderecoSetor() : TPadrao(kNomeClasse), FControle(std::make_unique<TProdutoControle>()) {}

TEnderecoSetor::~TEnderecoSetor() = default;

void TEnderecoSetor::SetProdutoControle(int v)
{
    FProdutoControle = v;
    if (FControle && FControle->Codigo() != v)
        FControle.reset();
}

TProdutoControle* TEnderecoSetor::Controle()
{
    if (!FControle && FProdutoControle > 0)
        SetControle(TProdutoControle::PegarProdutoControle(FProdutoControle));
    return FControle.get();
}

void TEnderecoSetor::SetControle(std::unique_ptr<TProdutoControle> v)
{
    FControle = std::move(v);
    FProdutoControle = FControle ? FControle->Codigo() : 0;
}

TDataPacket TEnderecoSetor::Pesquisar(const QString& pCodigo, const QString& pNome, const QString& pTipoEndereco)
{
    return TdmEnderecoSetor::Pesquisar(FiltroOuCuringa(pCodigo), FiltroOuCuringa(pNome),
                                       FiltroOuCuringa(pTipoEndereco));
}

TDataPacket TEnderecoSetor::Pesquisar2(const QString& pCodigo, const QString& pNome, const QString& pTipoEndereco)
{
    return TdmEnderecoSetor::Pesquisar2(FiltroOuCuringa(pCodigo), u'%' + TSqlDialect::TextoLiteralLike(pNome, 255) + u'%',
                                        FiltroOuCuringa(pTipoEndereco));
}

std::unique_ptr<TEnderecoSetor> TEnderecoSetor::PegarSetor(int pCodigo)
{
    const TDataPacket p = Pesquisar(QString::number(pCodigo), QString(), QString());
    if (p.IsEmpty())
        TPadrao(kNomeClasse).GerarNaoEncontrado(kCodigoInvalido);
    auto setor = std::make_unique<TEnderecoSetor>();
    setor->FCodigo = p.Valor(0, QStringLiteral("cdEnderecoSetor")).toInt();
    setor->FNome = p.Valor(0, QStringLiteral("nmEnderecoSetor")).toString();
    // Drops the empty control type of the new object, so that the sector's own
    // is loaded on first use and a later save keeps it.
    setor->SetProdutoControle(p.Valor(0, QStringLiteral("cdProdutoControle")).toInt());
    setor->FExigirLote = p.Valor(0, QStringLiteral("ExigirLote")).toBool();
    setor->FConfAuto = p.Valor(0, QStringLiteral("SeparacaoConf")).toBool();
    setor->FSNGPC = p.Valor(0, QStringLiteral("ControlSNGPC")).toBool();
    setor->FBeepLoteSNGPC = p.Valor(0, QStringLiteral("BeepLoteSNGPC")).toBool();
    return setor;
}

TDataPacket TEnderecoSetor::ListarEnderecoSetor()
{
    return TdmEnderecoSetor::ListarEnderecoSetor();
}

void TEnderecoSetor::Salvar(THistorico& pHistorico)
{
    const int codigoAnterior = FCodigo;
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        TdmEnderecoSetor::TDados dados;
        dados.Codigo = FCodigo;
        dados.Nome = FNome;
        dados.CdProdutoControle = FProdutoControle;
        dados.ExigirLote = FExigirLote;
        dados.ConfAuto = FConfAuto;
        dados.SNGPC = FSNGPC;
        dados.BeepLoteSNGPC = FBeepLoteSNGPC;
        const int codigo = TdmEnderecoSetor::Salvar(dados);
        if (codigo == 0)
            throw EErro(kCodigoInvalido);
        FCodigo = codigo;
        pHistorico.SetCodigoRegistro(FCodigo);
        pHistorico.SetObservacao(codigoAnterior == 0 ? QStringLiteral("Inclusão de Novo Setor de Endereço")
                                                     : QStringLiteral("Alteração do Cadastro de Setor de Endereços"));
        pHistorico.Salvar();
        transacao.Confirmar();
    } catch (const std::exception& e) {
        FCodigo = codigoAnterior;
        GerarErro(e);
    }
}

void TEnderecoSetor::Excluir(int pCodigo, THistorico& pHistorico)
{
    const TPadrao padrao(kNomeClasse);
    bool excluiu = false;
    bool semRegistro = false;
    try {
        if (TdmEnderecoSetor::Vinculos(pCodigo) > 0) {
            padrao.RegistrarErro(
                QStringLiteral("Procedimento não autorizado. Existem endereço(s) vinculado(s) a este Endereço."));
        } else {
            TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
            if (TdmEnderecoSetor::Excluir(pCodigo) > 0) {
                pHistorico.SetCodigoRegistro(pCodigo);
                pHistorico.SetObservacao(QStringLiteral("Exclusão de Setor de Endereços"));
                pHistorico.Salvar();
                transacao.Confirmar();
                excluiu = true;
            } else {
                semRegistro = !TdmEnderecoSetor::Existe(pCodigo);
            }
        }
    } catch (const std::exception& e) {
        // The user is told that links keep the sector; the database's own
        // text goes to the log only.
        padrao.RegistrarErro(MensagemDe(e));
    }
    if (excluiu)
        return;
    if (semRegistro)
        padrao.GerarNaoEncontrado(kCodigoInvalido);
    padrao.RegistrarErro(QStringLiteral("Operação inválida! Existem vínculos que impedem a exclusão deste Setor."));
    throw EErro(QStringLiteral("Operação inválida!\rExistem vínculos que impedem a exclusão deste Setor."));
}
