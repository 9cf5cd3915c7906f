#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>
#include <memory>

class THistorico;

// The type of a storage address. Type 1 is the picking address, the only type
// a product's picking address may have. The type's display mask lives in the
// table and is read by the address listings, not carried here.
class TEnderecoTipo : public TPadrao {
public:
    static constexpr int cdPicking = 1;

    TEnderecoTipo() : TPadrao(QStringLiteral("TEnderecoTipo")) {}
    TEnderecoTipo(int codigo, QString nome, int volumePadrao = 0)
        : TPadrao(QStringLiteral("TEnderecoTipo")), FCodigo(codigo), FNome(std::move(nome)), FVolumePadrao(volumePadrao)
    {
    }

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }
    int VolumePadrao() const { return FVolumePadrao; }
    void SetVolumePadrao(int v) { FVolumePadrao = v; }

    // NmEnderecoTipo, CdEnderecoTipo, VolumePadrao of the types whose code and
    // name are LIKE the filters (letter case ignored in the name); a blank
    // filter matches everything. Read on the second connection.
    static TDataPacket Pesquisar(const QString& pCodigo, const QString& pNome);
    // Raises "Código do Tipo de Endereço inválido!" (logged with the class
    // prefix) when there is no such type. A null default volume reads as 0.
    static std::unique_ptr<TEnderecoTipo> PegarEnderecoTipo(int pCodigo);
    // Every type: CdEnderecoTipo, NmEnderecoTipo, Mascara, VolumePadrao (null as 0).
    static TDataPacket ListarEnderecoTipo();

    // Offered (address administration of the warehouse system).
    // Code 0 inserts under the highest code plus one and takes that code;
    // another code updates its row, refused when there is none. With history,
    // in its own transaction; on failure the object keeps its former code.
    void Salvar(THistorico& pHistorico);
    // Refused ("Operação inválida! ...") while addresses have the type; a
    // code without a type is refused as invalid.
    static void Excluir(int pCodigo, THistorico& pHistorico);

private:
    int FCodigo = 0;
    QString FNome;
    int FVolumePadrao = 0;
};
