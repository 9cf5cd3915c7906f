#include "core/uTHistorico.h"

#include "core/platform/uRelogio.h"
#include "core/uDmHistorico.h"

#include <QTime>

void THistorico::Salvar() const
{
    QDateTime quando;
    if (FDataHora.isValid()) {
        // A workstation time is kept to the minute, as it was always written.
        quando = QDateTime(FDataHora.date(), QTime(FDataHora.time().hour(), FDataHora.time().minute()));
    } else {
        quando = TRelogio::Agora();
    }
    TdmHistorico::Inserir(FCodigoUsuario, FCodigoFuncao, FCodigoRegistro, quando, FObservacao, FEstacao, FModulo,
                          FVersao);
}

TDataPacket THistorico::ListarFuncoes()
{
    return TdmHistorico::ListarFuncoes();
}

TDataPacket THistorico::Pesquisar(qint64 pCodigoFuncao, qint64 pCodigoRegistro)
{
    return TdmHistorico::Pesquisar(pCodigoFuncao, pCodigoRegistro);
}
