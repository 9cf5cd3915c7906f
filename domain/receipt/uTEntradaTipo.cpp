#include "domain/receipt/uTEntradaTipo.h"

#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"
#include "domain/receipt/uDmEntradaTipo.h"

namespace {
const QString kNomeClasse = QStringLiteral("TEntradaTipo");
const QString kCodigoInvalido = QStringLiteral("Código do Tipo de Entrada inválido!");
}  // namespace

TEntradaTipo::TEntradaTipo() : TPadrao(kNomeClasse), FEstoque(std::make_unique<TEstoqueTipo>()) {}

TEntradaTipo::~TEntradaTipo() = default;

void TEntradaTipo::SetTipoConferencia(std::unique_ptr<TEntradaTipoConferencia> v)
{
    FTipoConferencia = std::move(v);
}

TDataPacket TEntradaTipo::ListarTipos()
{
    return TdmEntradaTipo::ListarTipos();
}

std::unique_ptr<TEntradaTipo> TEntradaTipo::PegarTipo(int pCodigo)
{
    const TDataPacket linha = TdmEntradaTipo::PegarTipo(pCodigo);
    if (linha.IsEmpty())
        TPadrao(kNomeClasse).GerarNaoEncontrado(QStringLiteral("Tipo de Entrada não encontrado!"));
    auto tipo = std::make_unique<TEntradaTipo>();
    tipo->FCodigo = linha.Valor(0, QStringLiteral("cdEntradaTipo")).toInt();
    tipo->FNome = linha.Valor(0, QStringLiteral("nmEntradaTipo")).toString();
    tipo->FEstoque->SetCodigo(linha.Valor(0, QStringLiteral("cdEstoqueTipo")).toInt());
    tipo->SetTipoConferencia(std::make_unique<TEntradaTipoConferencia>(
        linha.Valor(0, QStringLiteral("cdEntradaTipoConferencia")).toInt(),
        linha.Valor(0, QStringLiteral("nmEntradaTipoConferencia")).toString()));
    return tipo;
}

void TEntradaTipo::Validar()
{
    if (FCodigo < 0)
        GerarErro(kCodigoInvalido);
    FNome = FNome.trimmed();
    if (FNome.isEmpty())
        GerarErro(QStringLiteral("Informe o Nome do Tipo de Entrada!"));
    // Only the first type of that exact name counts.
    const TDataPacket tipos = ListarTipos();
    for (int i = 0; i < tipos.RecordCount(); ++i) {
        if (tipos.Valor(i, QStringLiteral("nmEntradaTipo")).toString() != FNome)
            continue;
        if (tipos.Valor(i, QStringLiteral("cdEntradaTipo")).toInt() != FCodigo)
            GerarErro(QStringLiteral(
                "Tipo de Entrada inválido!\rJá existe outro Tipo de Entrada registrado com essa descrição."));
        break;
    }
    // Without a conference type the receipts of this type could not be tallied.
    if (!FTipoConferencia)
        GerarErro(QStringLiteral("Informe o Tipo de Conferência do Tipo de Entrada!"));
}

void TEntradaTipo::Salvar(THistorico& pHistorico)
{
    Validar();
    pHistorico.SetObservacao((FCodigo != 0 ? QStringLiteral("Alteração do Tipo de Entrada: ")
                                           : QStringLiteral("Cadastro de Novo Tipo de Entrada: ")) +
                             FNome);
    const int codigoAnterior = FCodigo;
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        const int codigo =
            TdmEntradaTipo::Salvar(FCodigo, FNome, FEstoque->Codigo(), FTipoConferencia->Codigo());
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

void TEntradaTipo::Excluir(int pCodigo, THistorico& pHistorico)
{
    bool semRegistro = false;
    bool excluiu = false;
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        if (TdmEntradaTipo::Excluir(pCodigo) > 0) {
            pHistorico.SetCodigoRegistro(pCodigo);
            pHistorico.SetObservacao(QStringLiteral("Exclusão do Tipo de Entrada"));
            pHistorico.Salvar();
            transacao.Confirmar();
            excluiu = true;
        } else {
            semRegistro = !TdmEntradaTipo::Existe(pCodigo);
        }
    } catch (const std::exception&) {
        // Whatever failed, the user is told that links keep the type; the
        // database's own text is not for him.
    }
    if (excluiu)
        return;
    const TPadrao padrao(kNomeClasse);
    if (semRegistro)
        padrao.GerarNaoEncontrado(kCodigoInvalido);
    padrao.RegistrarErro(
        QStringLiteral("Operação inválida! Existem vínculos que impedem a exclusão deste Tipo de Entrada."));
    throw EErro(
        QStringLiteral("Operação inválida!\rExistem vínculos que impedem a exclusão deste Tipo de Entrada."));
}
