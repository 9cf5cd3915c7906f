#pragma once
#include "core/uDataPacket.h"
#include "core/uTPadrao.h"

#include <QDateTime>
#include <QString>

// One action-history record. The window that starts a save or delete fills
// the user, function, station, module, version and a date-time of 0; the
// business operation that receives it sets the record code and the remark and
// writes it inside its own transaction.
class THistorico : public TPadrao {
public:
    THistorico() : TPadrao(QStringLiteral("THistorico")) {}

    // The database assigns the key; the record never learns it.
    int Codigo() const { return FCodigo; }
    int CodigoUsuario() const { return FCodigoUsuario; }
    void SetCodigoUsuario(int v) { FCodigoUsuario = v; }
    int CodigoFuncao() const { return FCodigoFuncao; }
    void SetCodigoFuncao(int v) { FCodigoFuncao = v; }
    qint64 CodigoRegistro() const { return FCodigoRegistro; }
    void SetCodigoRegistro(qint64 v) { FCodigoRegistro = v; }
    // A null (default) date-time is the 0 of the record: it is stamped with
    // the server's time, milliseconds included, when the row is written. A
    // workstation date-time is stored to the minute.
    const QDateTime& DataHora() const { return FDataHora; }
    void SetDataHora(const QDateTime& v) { FDataHora = v; }
    const QString& Estacao() const { return FEstacao; }
    void SetEstacao(const QString& v) { FEstacao = v; }
    const QString& Modulo() const { return FModulo; }
    void SetModulo(const QString& v) { FModulo = v; }
    const QString& Versao() const { return FVersao; }
    void SetVersao(const QString& v) { FVersao = v; }
    const QString& Observacao() const { return FObservacao; }
    void SetObservacao(const QString& v) { FObservacao = v; }

    // Writes the record on the main connection, inside the caller's
    // transaction; opens none and lets every error reach the caller, who rolls
    // back. Texts longer than 255 characters are stored cut.
    void Salvar() const;

    // cdFuncao, nmFuncao of the functions whose history is listed, by name.
    static TDataPacket ListarFuncoes();
    // DataHora, nmUsuario, Observacao, Estacao, Modulo, Versao of one record's
    // history, newest first.
    static TDataPacket Pesquisar(qint64 pCodigoFuncao, qint64 pCodigoRegistro);

private:
    int FCodigo = 0;
    int FCodigoUsuario = 0;
    int FCodigoFuncao = 0;
    qint64 FCodigoRegistro = 0;
    QDateTime FDataHora;
    QString FEstacao;
    QString FModulo;
    QString FVersao;
    QString FObservacao;
};
