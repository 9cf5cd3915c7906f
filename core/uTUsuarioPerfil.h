#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QList>
#include <QString>
#include <memory>

class THistorico;

// An access profile: the modules its users may open and the functions granted
// to them. Raises plain messages (no class prefix) and logs nothing.
class TUsuarioPerfil : public TPadrao {
public:
    TUsuarioPerfil() : TPadrao(QStringLiteral("TUsuarioPerfil")) {}
    TUsuarioPerfil(int codigo, QString nome)
        : TPadrao(QStringLiteral("TUsuarioPerfil")), FCodigo(codigo), FNome(std::move(nome))
    {
    }

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }
    // Packets Ativo, cdModulo, nmModulo and Ativo, cdFuncao, nmFuncao: the rows
    // with Ativo = 1 are the profile's grants when it is saved.
    const TDataPacket& Modulos() const { return FModulos; }
    void SetModulos(const TDataPacket& v) { FModulos = v; }
    const TDataPacket& Funcoes() const { return FFuncoes; }
    void SetFuncoes(const TDataPacket& v) { FFuncoes = v; }

    // One profile with every module and function marked; raises
    // "Código do Perfil inválido!" when there is none (codes start above 0).
    static std::unique_ptr<TUsuarioPerfil> PegarPerfil(int pCodigo);
    // Blank code or name match all; the code is a LIKE pattern, the name is
    // looked for anywhere in the profile's name. cdPerfil, nmPerfil.
    static TDataPacket Pesquisar(const QString& pCodigo, const QString& pNome);
    // Every function (module) of the system, Ativo = 1 where the profile holds it.
    static TDataPacket ListarFuncoes(int pCodigo);
    static TDataPacket ListarModulos(int pCodigo);
    // Name of a function (module); empty when there is none.
    static QString PegarFuncao(int pCodigo);
    static QString PegarModulo(int pCodigo);

    // Inserts (code 0, taking the highest code plus one) or updates the
    // profile and replaces its module and function grants, with history, in
    // one transaction. On failure the code is restored.
    void Salvar(THistorico& pHistorico);
    // Deletes the profile and its grants, with history; refused while users
    // hold the profile.
    static void Excluir(int pCodigo, THistorico& pHistorico);

    // The codes of a grant packet's rows marked Ativo = 1, each once.
    static QList<int> CodigosMarcados(const TDataPacket& pacote, const QString& campoCodigo);

private:
    int FCodigo = 0;
    QString FNome;
    TDataPacket FModulos;
    TDataPacket FFuncoes;
};
