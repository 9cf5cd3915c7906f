#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"
#include "core/uTUsuarioPerfil.h"
#include "core/uTUsuarioStatus.h"

#include <QDateTime>
#include <QString>
#include <memory>

class THistorico;

// A user of the warehouse system as this program sees him: code, name,
// password (in clear text only while in memory; every write scrambles it),
// status, profile and the functions granted to him (his profile's united
// with his own). A loaded user is a snapshot: nothing is re-read while he
// stays logged in.
//
// Unlike the other business classes, the user classes raise plain messages
// (no "[Class] " prefix) and write nothing to the file log.
class TUsuario : public TPadrao {
public:
    // The password of a new user, which he must change at his first login.
    static QString SenhaPadrao() { return QStringLiteral("846"); }
    // The stored password holds at most this many characters.
    static constexpr int TamanhoMaximoSenha = 20;
    // The module code of this program.
    static constexpr int cdModuloEntrada = 5;

    // An empty status (code 0, empty name) and no profile.
    TUsuario();
    ~TUsuario() override;
    TUsuario(const TUsuario&) = delete;
    TUsuario& operator=(const TUsuario&) = delete;

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }
    const QString& Senha() const { return FSenha; }
    void SetSenha(const QString& v) { FSenha = v; }
    // Never null. Setting takes ownership and frees the status held before (a
    // null one is replaced by an empty status).
    TUsuarioStatus& Status() const { return *FStatus; }
    void SetStatus(std::unique_ptr<TUsuarioStatus> v);
    // May be null (a user built by hand). Setting takes ownership and frees
    // the profile held before.
    TUsuarioPerfil* Perfil() const { return FPerfil.get(); }
    void SetPerfil(std::unique_ptr<TUsuarioPerfil> v);
    // cdFuncao, nmFuncao of every function granted to the user.
    const TDataPacket& Funcoes() const { return FFuncoes; }
    void SetFuncoes(const TDataPacket& v) { FFuncoes = v; }

    // True when the user's status is the inactive one (2).
    bool Inativo() const { return FStatus->Codigo() == TUsuarioStatus::cdInativo; }

    // ---- The program's own workflow -------------------------------------
    // Loads the user with profile, status, clear password and granted
    // functions. Raises "Usuário não encontrado!" when there is none.
    static std::unique_ptr<TUsuario> PegarUsuario(int pCodigo);
    // Blank code or name match all. The code is matched as it is written
    // ("1" finds user 1 only), the name anywhere in the user's name, letter
    // case ignored. cdUsuario, nmUsuario, Senha (stored bytes), cdPerfil,
    // nmPerfil, cdUsuarioStatus, nmUsuarioStatus.
    static TDataPacket Pesquisar(const QString& pCodigo, const QString& pNome);
    // The login test, in this order: the password (exact, letter case
    // included) "Senha inválida!", the status "Usuário inativo!...", the
    // module (the user's own or his profile's) "Acesso não permitido!...".
    void ValidarAcesso(int pCodigoModulo, const QString& pSenha) const;
    // Stores the new password scrambled. Refuses a password longer than 20
    // characters (it could not be stored whole) and an unknown user code.
    static void AlterarSenha(int pCodigo, const QString& pNovaSenha);
    // "Servidor: server / database" CR LF version CR LF level, two blanks, edition.
    static QString ServerBD();

    // ---- Offered (user administration, other modules) ------------------
    // Inserts (code 0: highest code plus one, default password) or updates
    // the user and replaces his extra modules and functions (rows with
    // Ativo = 1 of packets Ativo, cdModulo / Ativo, cdFuncao), with history,
    // in one transaction. On failure the code is restored.
    void Salvar(const TDataPacket& pModulosExtras, const TDataPacket& pFuncoesExtras, THistorico& pHistorico);
    // Deletes the user, with history. Any failure (rows that refer to him)
    // gives one fixed message that points to the status field instead.
    static void Excluir(int pCodigo, THistorico& pHistorico);
    // Functions (modules) the given profile does not hold, Ativo = 1 where
    // this user holds them as extras.
    TDataPacket ListarFuncoesExtras(int pCodigoPerfil) const;
    TDataPacket ListarModulosExtras(int pCodigoPerfil) const;
    // True when the user's granted functions hold the code.
    static bool ValidarAcessoUserFunction(const TUsuario& ObjUsuario, int pCdFuncao);
    // True when the profile itself (not a user's extras) holds the function.
    static bool ValidarFuncao(int pCdUsuarioPerfil, int pCdFuncao);
    // Users with their profile's modules and functions (modules 4, 9, 10 and
    // 11 left out); 0 in an argument means no filter.
    // CdUsuario, NmUsuario, nmPerfil, nmModulo, nmFuncao.
    static TDataPacket RelUSuarioFuncao(int vUsuario, int vPerfil, int vModulo, int vFuncao);
    // Outbound volumes (status 1) that this user handled at that moment (to
    // the second): whole boxes per lot, and fractioned boxes per volume.
    TDataPacket RelatorioCaixasFechadas(const QDateTime& pDataHora) const;
    TDataPacket RelatorioCaixasFracionadas(const QDateTime& pDataHora) const;

private:
    void CarregarFuncoes();
    int CodigoPerfil() const { return FPerfil ? FPerfil->Codigo() : 0; }

    int FCodigo = 0;
    QString FNome;
    QString FSenha;
    std::unique_ptr<TUsuarioStatus> FStatus;
    std::unique_ptr<TUsuarioPerfil> FPerfil;
    TDataPacket FFuncoes;
};
