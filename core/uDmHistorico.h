#pragma once
#include "core/uDataPacket.h"

#include <QDateTime>
#include <QString>

// The statements of the action history, run on the main connection (inside
// the caller's transaction when one is open).
class TdmHistorico {
public:
    static const QString qryInserir;
    static const QString qryListarFuncoes;
    static const QString qryPesquisar;

    static void Inserir(int pCdUsuario, int pCdFuncao, qint64 pCdRegistro, const QDateTime& pDataHora,
                        const QString& pObservacao, const QString& pEstacao, const QString& pModulo,
                        const QString& pVersao);
    static TDataPacket ListarFuncoes();
    static TDataPacket Pesquisar(qint64 pCdFuncao, qint64 pCdRegistro);
};
