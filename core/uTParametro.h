#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QString>

class THistorico;

// A named system parameter kept in the database. Everything the program does
// with parameters goes through the class operations; an object stands for one
// parameter being saved.
class TParametro : public TPadrao {
public:
    TParametro() : TPadrao(QStringLiteral("TParametro")) {}

    int Codigo() const { return FCodigo; }
    void SetCodigo(int v) { FCodigo = v; }
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& v) { FNome = v; }
    const QString& Valor() const { return FValor; }
    void SetValor(const QString& v) { FValor = v; }

    // The value of the parameter of that name, read from the database at every
    // call (a null value gives an empty text). A missing parameter raises
    // Parâmetro "X" não encontrado! and logs it with the class prefix.
    static QString PegarParametro(const QString& pNome);

    // Saves, in code order and in one transaction, every row of the packet
    // (cdParametro, nmParametro, vlParametro, vlAntigo) whose value differs
    // from its old value, with one history row each (record code 0). The SMTP
    // password is stored scrambled; a new default minimum validity carries
    // over to the suppliers and products that still had the old one (or none).
    // Any error undoes everything, is logged and raised again unchanged.
    static void SalvarParametros(const TDataPacket& pParametros, THistorico& pHistorico);
    // Every parameter: cdParametro, nmParametro, vlParametro and vlAntigo (a
    // copy of the value), the SMTP password shown unscrambled.
    static TDataPacket AtualizarParametros();

    // The integration e-mail recipients: cdEmail, nmEmail.
    static TDataPacket ListarDestinatarios();
    // Replaces the whole recipient list by the packet's nmEmail values, in
    // packet order, in one transaction: a failure keeps the old list.
    static void SalvarDestinatarios(const TDataPacket& pDestinatarios);

    // How the scrambled SMTP password is kept in the text column: the
    // scrambling yields control characters (even U+0000) that a database text
    // cannot hold, so the stored text is "hex:" followed by the scrambled
    // text's UTF-16LE bytes in hexadecimal. A stored value without that form
    // (written by an older version) is taken as the scrambled text itself.
    static QString GuardarTextoEmbaralhado(const QString& pEmbaralhado);
    static QString LerTextoEmbaralhado(const QString& pGuardado);

private:
    void SalvarParametro() const;

    int FCodigo = 0;
    QString FNome;
    QString FValor;
};
