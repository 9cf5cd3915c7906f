#pragma once
#include "core/uDataPacket.h"

#include <QList>
#include <QString>

// The statements of the access profiles and their grants, on the main
// connection (inside the caller's transaction when one is open).
class TdmUsuarioPerfil {
public:
    static const QString qryPesquisar;
    static const QString qryListarFuncoes;
    static const QString qryListarModulos;
    static const QString qryPegarFuncao;
    static const QString qryPegarModulo;
    static const QString qryProximoCodigo;
    static const QString qryInserir;
    static const QString qryAtualizar;
    static const QString qryExcluirModulos;
    static const QString qryInserirModulo;
    static const QString qryExcluirFuncoes;
    static const QString qryInserirFuncao;
    static const QString qryExcluir;

    // Profiles above 0 whose code is LIKE pCdPerfil and whose name is LIKE
    // pNmPerfil (letter case ignored): cdPerfil, nmPerfil.
    static TDataPacket Pesquisar(const QString& pCdPerfil, const QString& pNmPerfil);
    // Every function (module) with Ativo = 1 where the profile holds it.
    static TDataPacket ListarFuncoes(int pCdPerfil);
    static TDataPacket ListarModulos(int pCdPerfil);
    static QString PegarFuncao(int pCdFuncao);
    static QString PegarModulo(int pCdModulo);

    // Writes (run inside the caller's transaction).
    static int ProximoCodigo();
    static void Inserir(int pCdPerfil, const QString& pNmPerfil);
    static int Atualizar(int pCdPerfil, const QString& pNmPerfil);
    static void SubstituirModulos(int pCdPerfil, const QList<int>& pModulos);
    static void SubstituirFuncoes(int pCdPerfil, const QList<int>& pFuncoes);
    static int Excluir(int pCdPerfil);
};
