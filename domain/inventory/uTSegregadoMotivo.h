#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>

class THistorico;

// A segregation reason: why tallied units are set aside as segregated, and
// under which reason segregated stock is held. Codes the program creates
// start at 1001; lower codes belong to the reasons delivered with the
// database.
//
// Unlike the receipt type, this class raises plain messages (no class
// prefix) and writes nothing to the file log.
class TSegregadoMotivo : public TPadrao {
public:
    TSegregadoMotivo() : TPadrao(QStringLiteral("TSegregadoMotivo")) {}
    TSegregadoMotivo(int codigo, QString nome)
        : TPadrao(QStringLiteral("TSegregadoMotivo")), FCodigo(codigo), FNome(std::move(nome))
    {
    }

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }

    // Reasons whose code (as text) and name match the given LIKE patterns,
    // letter case ignored; each is trimmed and a blank one matches all.
    // By code: cdSegregadoMotivo, nmSegregadoMotivo.
    static TDataPacket Pesquisar(const QString& pCodigo, const QString& pNome);

    // ---- Offered (outbound, inventory and reference-data administration) --
    // Product 0: every reason above code 0; another product: the reasons under
    // which segregated stock of one of its lots is held. Each once, by name:
    // cdSegregadoMotivo, nmSegregadoMotivo.
    static TDataPacket ListarMotivoByProd(qint64 pCdProduto);
    // Inserts (code 0: the highest code above 1000 plus one) or updates the
    // reason, with history, in its own transaction. The name is stored
    // trimmed; it is looked up as a LIKE pattern, and a match with another
    // code refuses it. On failure the object keeps its former code and
    // nothing is stored.
    void Salvar(THistorico& pHistorico);
    // Deletes the reason, with history. Refused while receipts, tally rows or
    // segregated stock use it, and for a code that has no reason.
    static void Excluir(int pCodigo, THistorico& pHistorico);

private:
    void Validar();

    int FCodigo = 0;
    QString FNome;
};
