#include "core/uTUsuarioPerfil.h"

#include "core/uDmPrincipal.h"
#include "core/uDmUsuarioPerfil.h"
#include "core/uErro.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"

namespace {
const QString kPerfilInvalido = QStringLiteral("Código do Perfil inválido!");

QString Curinga(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QStringLiteral("%") : texto;
}
}  // namespace

QList<int> TUsuarioPerfil::CodigosMarcados(const TDataPacket& pacote, const QString& campoCodigo)
{
    QList<int> codigos;
    if (pacote.IsEmpty())
        return codigos;
    const int ativo = pacote.IndiceCampoObrigatorio(QStringLiteral("Ativo"));
    const int codigo = pacote.IndiceCampoObrigatorio(campoCodigo);
    for (const auto& linha : pacote.Linhas()) {
        if (linha[ativo].toInt() != 1)
            continue;
        const int c = linha[codigo].toInt();
        if (!codigos.contains(c))
            codigos << c;
    }
    return codigos;
}

std::unique_ptr<TUsuarioPerfil> TUsuarioPerfil::PegarPerfil(int pCodigo)
{
    const TDataPacket linhas = Pesquisar(QString::number(pCodigo), QString());
    if (linhas.IsEmpty())
        throw EErro(kPerfilInvalido);
    auto perfil = std::make_unique<TUsuarioPerfil>(linhas.Valor(0, QStringLiteral("cdPerfil")).toInt(),
                                                   linhas.Valor(0, QStringLiteral("nmPerfil")).toString());
    perfil->FModulos = ListarModulos(perfil->FCodigo);
    perfil->FFuncoes = ListarFuncoes(perfil->FCodigo);
    return perfil;
}

TDataPacket TUsuarioPerfil::Pesquisar(const QString& pCodigo, const QString& pNome)
{
    const QString nome = Curinga(pNome);
    return TdmUsuarioPerfil::Pesquisar(Curinga(pCodigo), u'%' + nome + u'%');
}

TDataPacket TUsuarioPerfil::ListarFuncoes(int pCodigo)
{
    return TdmUsuarioPerfil::ListarFuncoes(pCodigo);
}

TDataPacket TUsuarioPerfil::ListarModulos(int pCodigo)
{
    return TdmUsuarioPerfil::ListarModulos(pCodigo);
}

QString TUsuarioPerfil::PegarFuncao(int pCodigo)
{
    return TdmUsuarioPerfil::PegarFuncao(pCodigo);
}

QString TUsuarioPerfil::PegarModulo(int pCodigo)
{
    return TdmUsuarioPerfil::PegarModulo(pCodigo);
}

void TUsuarioPerfil::Salvar(THistorico& pHistorico)
{
    // The name check looks for names that contain this one, so a short name
    // inside a longer existing one is refused as well.
    const TDataPacket mesmoNome = Pesquisar(QString(), FNome);
    if (!mesmoNome.IsEmpty() && mesmoNome.Valor(0, QStringLiteral("cdPerfil")).toInt() != FCodigo)
        throw EErro(QStringLiteral("Nome do Perfil inválido!\rJá existe outro perfil registrado com esse nome"));

    pHistorico.SetObservacao(FCodigo != 0 ? QStringLiteral("Alteração do Perfil de Usuário: ") + FNome
                                          : QStringLiteral("Cadastro de Novo Perfil de Usuário: ") + FNome);
    const int codigoAnterior = FCodigo;
    try {
        TConexao& cnt = TdmPrincipal::Instancia().cntPrincipal();
        TTransacao transacao(cnt, TTransacao::ExigirNova);
        if (FCodigo == 0) {
            cnt.BloquearTabela(QStringLiteral("tbUsuarioPerfil"));
            FCodigo = TdmUsuarioPerfil::ProximoCodigo();
            TdmUsuarioPerfil::Inserir(FCodigo, FNome);
        } else if (TdmUsuarioPerfil::Atualizar(FCodigo, FNome) == 0) {
            throw EErro(kPerfilInvalido);
        }
        TdmUsuarioPerfil::SubstituirModulos(FCodigo, CodigosMarcados(FModulos, QStringLiteral("cdModulo")));
        TdmUsuarioPerfil::SubstituirFuncoes(FCodigo, CodigosMarcados(FFuncoes, QStringLiteral("cdFuncao")));
        pHistorico.SetCodigoRegistro(FCodigo);
        pHistorico.Salvar();
        transacao.Confirmar();
    } catch (const std::exception& e) {
        FCodigo = codigoAnterior;
        throw EErro(MensagemDe(e));
    }
}

void TUsuarioPerfil::Excluir(int pCodigo, THistorico& pHistorico)
{
    bool excluiu = false;
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        // The grants go with the profile; the users that hold it keep the
        // delete from happening.
        TdmUsuarioPerfil::SubstituirModulos(pCodigo, {});
        TdmUsuarioPerfil::SubstituirFuncoes(pCodigo, {});
        excluiu = TdmUsuarioPerfil::Excluir(pCodigo) > 0;
        if (excluiu) {
            pHistorico.SetCodigoRegistro(pCodigo);
            pHistorico.SetObservacao(QStringLiteral("Exclusão do Perfil de Usuário"));
            pHistorico.Salvar();
            transacao.Confirmar();
        }
    } catch (const std::exception&) {
        throw EErro(QStringLiteral("Operação inválida!\rExistem usuários cadastrados com este perfil.\r"
                                   "Altere o perfil destes usuários antes de realizar esta exclusão."));
    }
    if (!excluiu)
        throw EErro(kPerfilInvalido);
}
