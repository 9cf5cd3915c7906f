#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"
#include "domain/inventory/uTEstoqueTipo.h"
#include "domain/receipt/uTEntradaTipoConferencia.h"

#include <QString>
#include <memory>

class THistorico;

// A receipt type: where the goods of a closed receipt go (its stock state)
// and how its receipts are tallied (its conference type). Codes the program
// creates start at 1001; lower codes belong to the types delivered with the
// database.
class TEntradaTipo : public TPadrao {
public:
    // An empty stock state (code 0) and no conference type.
    TEntradaTipo();
    ~TEntradaTipo() override;
    TEntradaTipo(const TEntradaTipo&) = delete;
    TEntradaTipo& operator=(const TEntradaTipo&) = delete;

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }
    // Never null. A loaded type carries the stock state's code only.
    TEstoqueTipo& Estoque() const { return *FEstoque; }
    // May be null until set or loaded. Setting takes ownership and frees the
    // conference type held before.
    TEntradaTipoConferencia* TipoConferencia() const { return FTipoConferencia.get(); }
    void SetTipoConferencia(std::unique_ptr<TEntradaTipoConferencia> v);

    // Every type by code: cdEntradaTipo, nmEntradaTipo, cdEntradaTipoConferencia,
    // nmEntradaTipoConferencia, cdEstoqueTipo, nmEstoqueTipo.
    static TDataPacket ListarTipos();
    // One type with its stock state's code and its conference type (code and
    // name). Raises "Tipo de Entrada não encontrado!" (logged with the class
    // prefix) when there is none, or when its stock state or conference type
    // row is missing.
    static std::unique_ptr<TEntradaTipo> PegarTipo(int pCodigo);

    // Offered (reference-data administration of the warehouse system).
    // Inserts (code 0: the highest code above 1000 plus one) or updates the
    // type, with history, in its own transaction. The name is stored trimmed
    // and must not be another type's (compared exactly). On failure the
    // object keeps its former code and nothing is stored.
    void Salvar(THistorico& pHistorico);
    // Deletes the type, with history. Refused while receipts use it, and for
    // a code that has no type.
    static void Excluir(int pCodigo, THistorico& pHistorico);

private:
    void Validar();

    int FCodigo = 0;
    QString FNome;
    std::unique_ptr<TEstoqueTipo> FEstoque;
    std::unique_ptr<TEntradaTipoConferencia> FTipoConferencia;
};
