#pragma once
#include "core/uDataPacket.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The statements of the users, their grants and the user reports, on the
// main connection (inside the caller's transaction when one is open).
class TdmUsuario {
public:
    static const QString qryPesquisar;
    static const QString qryFuncoes;
    static const QString qryModulo;
    static const QString qryAlterarSenha;
    static const QString qryProximoCodigo;
    static const QString qryInserir;
    static const QString qryAtualizar;
    static const QString qryExcluirModulos;
    static const QString qryInserirModulo;
    static const QString qryExcluirFuncoes;
    static const QString qryInserirFuncao;
    static const QString qryExcluir;
    static const QString qryTravar;
    static const QString qryVinculos;
    static const QString qryListarFuncoesExtras;
    static const QString qryListarModulosExtras;
    static const QString qryValidarFuncao;
    static const QString qryRelUsuarioFuncao;
    static const QString qryCaixasFechadas;
    static const QString qryCaixasFracionadas;

    // The main connection's server and database, as "server / database".
    static QString ServerBD();
    // Versao, Nivel, Edicao of the database engine.
    static TDataPacket Servidor();

    // Users whose code (as text) is LIKE pCdUsuario and whose name is LIKE
    // pNmUsuario, letter case ignored; only users with their profile and
    // status rows. Senha is the stored (scrambled) bytes.
    static TDataPacket Pesquisar(const QString& pCdUsuario, const QString& pNmUsuario);
    // The profile's functions united with the user's own, each once: cdFuncao, nmFuncao.
    static TDataPacket CarregarFuncoes(int pCdUsuario);
    // True when the user or the profile may open the module.
    static bool PossuiModulo(int pCdUsuario, int pCdPerfil, int pCdModulo);
    // Rows changed (0: no such user).
    static int AlterarSenha(int pCdUsuario, const QByteArray& pSenha);

    static int ProximoCodigo();
    static void Inserir(int pCdUsuario, int pCdPerfil, const QString& pNmUsuario, const QByteArray& pSenha,
                        int pCdUsuarioStatus);
    static int Atualizar(int pCdUsuario, int pCdPerfil, const QString& pNmUsuario, const QByteArray& pSenha,
                         int pCdUsuarioStatus);
    static void SubstituirModulos(int pCdUsuario, const QList<int>& pModulos);
    static void SubstituirFuncoes(int pCdUsuario, const QList<int>& pFuncoes);
    static int Excluir(int pCdUsuario);
    // Locks the user row until the transaction ends (where the write
    // transaction does not already exclude other writers); false when there is
    // no such user.
    static bool Travar(int pCdUsuario);
    // True when the user's work is recorded: tally rows (counted or
    // authorised, working or final), history, movements, closings.
    static bool TemVinculos(int pCdUsuario);

    // Functions (modules) outside the profile, Ativo = 1 where the user holds them.
    static TDataPacket ListarFuncoesExtras(int pCdUsuario, int pCdPerfil);
    static TDataPacket ListarModulosExtras(int pCdUsuario, int pCdPerfil);
    static bool ValidarFuncao(int pCdPerfil, int pCdFuncao);
    // 0 in an argument: no filter on it.
    static TDataPacket RelUsuarioFuncao(int pCdUsuario, int pCdPerfil, int pCdModulo, int pCdFuncao);
    static TDataPacket CaixasFechadas(int pCdUsuario, const QDateTime& pDataHora);
    static TDataPacket CaixasFracionadas(int pCdUsuario, const QDateTime& pDataHora);
};
