#include "core/uTUsuario.h"

#include "core/uDmPrincipal.h"
#include "core/uDmUsuario.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"

namespace {
const QString kNaoEncontrado = QStringLiteral("Usuário não encontrado!");
const QString kVinculos = QStringLiteral("Operação inválida!\rExistem vínculos que impedem a exclusão deste usuário. "
                                         "\rUtilize o campo \"Status\" para inativá-lo.");

QString Curinga(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QStringLiteral("%") : texto;
}

// The stored password column holds 20 characters: a longer one would be kept
// cut and the user could never log in with what he typed.
void ValidarTamanhoSenha(const QString& senha)
{
    if (senha.size() > TUsuario::TamanhoMaximoSenha)
        throw EErro(QStringLiteral("Senha inválida!\rA senha pode ter no máximo %1 caracteres.")
                        .arg(TUsuario::TamanhoMaximoSenha));
}
}  // namespace

TUsuario::TUsuario() : TPadrao(QStringLiteral("TUsuario")), FStatus(std::make_unique<TUsuarioStatus>()) {}

TUsuario::~TUsuario() = default;

void TUsuario::SetStatus(std::unique_ptr<TUsuarioStatus> v)
{
    FStatus = v ? std::move(v) : std::make_unique<TUsuarioStatus>();
}

void TUsuario::SetPerfil(std::unique_ptr<TUsuarioPerfil> v)
{
    FPerfil = std::move(v);
}

std::unique_ptr<TUsuario> TUsuario::PegarUsuario(int pCodigo)
{
    try {
        const TDataPacket linhas = Pesquisar(QString::number(pCodigo), QString());
        if (linhas.IsEmpty())
            throw EErro(kNaoEncontrado);
        auto usuario = std::make_unique<TUsuario>();
        usuario->FCodigo = linhas.Valor(0, QStringLiteral("cdUsuario")).toInt();
        usuario->FNome = linhas.Valor(0, QStringLiteral("nmUsuario")).toString();
        usuario->FSenha = SenhaDoBanco(linhas.Valor(0, QStringLiteral("Senha")).toByteArray());
        usuario->SetPerfil(std::make_unique<TUsuarioPerfil>(linhas.Valor(0, QStringLiteral("cdPerfil")).toInt(),
                                                            linhas.Valor(0, QStringLiteral("nmPerfil")).toString()));
        usuario->FStatus->SetCodigo(linhas.Valor(0, QStringLiteral("cdUsuarioStatus")).toInt());
        usuario->FStatus->SetNome(linhas.Valor(0, QStringLiteral("nmUsuarioStatus")).toString());
        usuario->CarregarFuncoes();
        return usuario;
    } catch (const std::exception& e) {
        throw EErro(MensagemDe(e));
    }
}

TDataPacket TUsuario::Pesquisar(const QString& pCodigo, const QString& pNome)
{
    return TdmUsuario::Pesquisar(Curinga(pCodigo), u'%' + Curinga(pNome) + u'%');
}

void TUsuario::CarregarFuncoes()
{
    FFuncoes = TdmUsuario::CarregarFuncoes(FCodigo);
}

void TUsuario::ValidarAcesso(int pCodigoModulo, const QString& pSenha) const
{
    if (pSenha != FSenha)
        throw EErro(QStringLiteral("Senha inválida!"));
    if (Inativo())
        throw EErro(QStringLiteral("Usuário inativo!\rO usuário informado está com o seu acesso inativado!"));
    if (!TdmUsuario::PossuiModulo(FCodigo, CodigoPerfil(), pCodigoModulo))
        throw EErro(QStringLiteral(
            "Acesso não permitido!\rO usuário informado não tem permissão para acessar este Módulo."));
}

void TUsuario::AlterarSenha(int pCodigo, const QString& pNovaSenha)
{
    ValidarTamanhoSenha(pNovaSenha);
    if (TdmUsuario::AlterarSenha(pCodigo, SenhaParaBanco(pNovaSenha)) == 0)
        throw EErro(kNaoEncontrado);
}

QString TUsuario::ServerBD()
{
    const TDataPacket servidor = TdmUsuario::Servidor();
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Servidor: ") + TdmUsuario::ServerBD() + crlf +
           servidor.Valor(0, QStringLiteral("Versao")).toString() + crlf +
           servidor.Valor(0, QStringLiteral("Nivel")).toString() + QStringLiteral("  ") +
           servidor.Valor(0, QStringLiteral("Edicao")).toString();
}

void TUsuario::Salvar(const TDataPacket& pModulosExtras, const TDataPacket& pFuncoesExtras, THistorico& pHistorico)
{
    if (FCodigo != 0) {
        pHistorico.SetObservacao(QStringLiteral("Alteração do Cadastro do Usuário: ") + FNome);
    } else {
        pHistorico.SetObservacao(QStringLiteral("Cadastro de Novo Usuário: ") + FNome);
        FSenha = SenhaPadrao();
    }
    const int codigoAnterior = FCodigo;
    try {
        ValidarTamanhoSenha(FSenha);
        TConexao& cnt = TdmPrincipal::Instancia().cntPrincipal();
        TTransacao transacao(cnt, TTransacao::ExigirNova);
        const QByteArray senha = SenhaParaBanco(FSenha);
        if (FCodigo == 0) {
            cnt.BloquearTabela(QStringLiteral("tbUsuario"));
            FCodigo = TdmUsuario::ProximoCodigo();
            TdmUsuario::Inserir(FCodigo, CodigoPerfil(), FNome, senha, FStatus->Codigo());
        } else if (TdmUsuario::Atualizar(FCodigo, CodigoPerfil(), FNome, senha, FStatus->Codigo()) == 0) {
            throw EErro(kNaoEncontrado);
        }
        TdmUsuario::SubstituirModulos(FCodigo,
                                      TUsuarioPerfil::CodigosMarcados(pModulosExtras, QStringLiteral("cdModulo")));
        TdmUsuario::SubstituirFuncoes(FCodigo,
                                      TUsuarioPerfil::CodigosMarcados(pFuncoesExtras, QStringLiteral("cdFuncao")));
        pHistorico.SetCodigoRegistro(FCodigo);
        pHistorico.Salvar();
        transacao.Confirmar();
    } catch (const std::exception& e) {
        FCodigo = codigoAnterior;
        throw EErro(MensagemDe(e));
    }
}

void TUsuario::Excluir(int pCodigo, THistorico& pHistorico)
{
    bool excluiu = false;
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        // Every listing of his work joins the user, so a user with recorded
        // work stays (he can be made inactive). Checked with his row locked
        // until the commit: movements and closings refer to him by key, so
        // one being recorded at another station is waited for and seen.
        if (TdmUsuario::Travar(pCodigo) && TdmUsuario::TemVinculos(pCodigo))
            throw EErro(kVinculos);
        excluiu = TdmUsuario::Excluir(pCodigo) > 0;
        if (excluiu) {
            pHistorico.SetCodigoRegistro(pCodigo);
            pHistorico.SetObservacao(QStringLiteral("Exclusão do Cadastro do Usuário"));
            pHistorico.Salvar();
            transacao.Confirmar();
        }
    } catch (const std::exception&) {
        throw EErro(kVinculos);
    }
    if (!excluiu)
        throw EErro(kNaoEncontrado);
}

TDataPacket TUsuario::ListarFuncoesExtras(int pCodigoPerfil) const
{
    return TdmUsuario::ListarFuncoesExtras(FCodigo, pCodigoPerfil);
}

TDataPacket TUsuario::ListarModulosExtras(int pCodigoPerfil) const
{
    return TdmUsuario::ListarModulosExtras(FCodigo, pCodigoPerfil);
}

bool TUsuario::ValidarAcessoUserFunction(const TUsuario& ObjUsuario, int pCdFuncao)
{
    const TDataPacket& funcoes = ObjUsuario.Funcoes();
    const int coluna = funcoes.IndiceCampo(QStringLiteral("cdFuncao"));
    if (coluna < 0)
        return false;
    for (const auto& linha : funcoes.Linhas())
        if (linha[coluna].toInt() == pCdFuncao)
            return true;
    return false;
}

bool TUsuario::ValidarFuncao(int pCdUsuarioPerfil, int pCdFuncao)
{
    return TdmUsuario::ValidarFuncao(pCdUsuarioPerfil, pCdFuncao);
}

TDataPacket TUsuario::RelUSuarioFuncao(int vUsuario, int vPerfil, int vModulo, int vFuncao)
{
    return TdmUsuario::RelUsuarioFuncao(vUsuario, vPerfil, vModulo, vFuncao);
}

TDataPacket TUsuario::RelatorioCaixasFechadas(const QDateTime& pDataHora) const
{
    return TdmUsuario::CaixasFechadas(FCodigo, pDataHora);
}

TDataPacket TUsuario::RelatorioCaixasFracionadas(const QDateTime& pDataHora) const
{
    return TdmUsuario::CaixasFracionadas(FCodigo, pDataHora);
}
