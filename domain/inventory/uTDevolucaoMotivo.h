#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>

class THistorico;

// A return reason: why tallied units go back to the supplier. Codes the
// program creates start at 1001; lower codes belong to the reasons delivered
// with the database.
class TDevolucaoMotivo : public TPadrao {
public:
    TDevolucaoMotivo() : TPadrao(QStringLiteral("TDevolucaoMotivo")) {}
    TDevolucaoMotivo(int codigo, QString nome)
        : TPadrao(QStringLiteral("TDevolucaoMotivo")), FCodigo(codigo), FNome(std::move(nome))
    {
    }

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }

    // Reasons whose code (as text) and name match the given LIKE patterns,
    // letter case ignored; each is trimmed and a blank one matches all.
    // By code: cdDevolucaoMotivo, nmDevolucaoMotivo.
    static TDataPacket Pesquisar(const QString& pCodigo, const QString& pNome);

    // ---- Offered (reference-data administration) -------------------------
    // Inserts (code 0: the highest code above 1000 plus one) or updates the
    // reason, with history, in its own transaction. The name is stored
    // trimmed; it is looked up as a LIKE pattern, and a match with another
    // code refuses it. On failure the object keeps its former code and
    // nothing is stored.
    void Salvar(THistorico& pHistorico);
    // Deletes the reason, with history. Refused while tally rows use it, and
    // for a code that has no reason.
    static void Excluir(int pCodigo, THistorico& pHistorico);

private:
    void Validar();

    int FCodigo = 0;
    QString FNome;
};
