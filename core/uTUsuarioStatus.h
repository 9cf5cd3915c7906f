#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>

// The status of a user account; status 2 keeps the user out of the program.
// Like the other user classes it raises plain messages and logs nothing.
class TUsuarioStatus : public TPadrao {
public:
    static constexpr int cdInativo = 2;

    TUsuarioStatus() : TPadrao(QStringLiteral("TUsuarioStatus")) {}
    TUsuarioStatus(int codigo, QString nome)
        : TPadrao(QStringLiteral("TUsuarioStatus")), FCodigo(codigo), FNome(std::move(nome))
    {
    }

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }

    // Every status: cdUsuarioStatus, nmUsuarioStatus.
    static TDataPacket ListarStatus();

private:
    int FCodigo = 0;
    QString FNome;
};
