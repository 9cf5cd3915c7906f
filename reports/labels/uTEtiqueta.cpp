#include "reports/labels/uTEtiqueta.h"

QStringList TEtiqueta::Comandos(TImpressoraModelo pModelo) const
{
    switch (pModelo) {
    case imDataMax:
        return ComandosDataMax();
    case imZebraEPL2:
        return ComandosZebraEPL2();
    case imZebraZPL2:
        return ComandosZebraZPL2();
    }
    GerarErroFmt(QStringLiteral("Modelo de impressora desconhecido (%1).\rVerifique as configurações da estação em:\r\r"
                                "Configurar \\ Estação"),
                 {static_cast<int>(pModelo)});
}

void TEtiqueta::NaoCabe(const QString& pCampo, const QString& pValor) const
{
    GerarErroFmt(QStringLiteral("O valor do campo %1 tem %2 caracteres e não cabe na etiqueta!\r"
                                "A etiqueta não foi impressa."),
                 {pCampo, pValor.size()});
}
