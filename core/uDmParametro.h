#pragma once
#include "core/uDataPacket.h"

#include <QString>
#include <QVariant>
#include <optional>

// The statements of the system parameters and of the integration e-mail
// recipients, run on the main connection.
class TdmParametro {
public:
    static const QString qryPegarParametro;
    static const QString qrySalvarParametro;
    static const QString qryAtualizarParametros;
    static const QString qryValidadeMinimaFornecedor;
    static const QString qryValidadeMinimaEntradaProduto;
    static const QString qryValidadeMinimaSaidaProduto;
    static const QString qryListarDestinatarios;
    static const QString qryLimparDestinatarios;
    static const QString qryInserirDestinatario;

    // The stored value (a null value reads as an empty text); nothing when no
    // parameter has that name.
    static std::optional<QString> PegarParametro(const QString& pNmParametro);
    // Rows changed (0: no parameter with that code).
    static int SalvarParametro(int pCdParametro, const QString& pVlParametro);
    static TDataPacket AtualizarParametros();
    // Suppliers and products still on the old default (or on none) follow the
    // new default. pAntigo may be null.
    static void AtualizarValidadeMinimaEntrada(int pNovo, const QVariant& pAntigo);
    static void AtualizarValidadeMinimaSaida(int pNovo, const QVariant& pAntigo);
    static TDataPacket ListarDestinatarios();
    static void LimparDestinatarios();
    static void InserirDestinatario(const QVariant& pNmEmail);
};
