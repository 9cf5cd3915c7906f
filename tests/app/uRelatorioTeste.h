#pragma once
// A report as small as a test of where a report goes (a file, an e-mail)
// needs: one column, one row.
#include "core/uDataPacket.h"
#include "reports/uRelatorio.h"

#include <QVariant>

inline TRelatorio RelatorioDeUmaLinha(const QString& titulo, const QString& campo, const QString& tituloColuna,
                                      TFieldType tipo, const QVariant& valor)
{
    TRelatorio r;
    r.Titulo = titulo;
    TColunaRelatorio c;
    c.Campo = campo;
    c.Titulo = tituloColuna;
    r.Colunas = {c};
    r.Dados = TDataPacket({Campo(campo, tipo)});
    r.Dados.AdicionarLinha({valor});
    return r;
}

// The stock printout's rows, none yet.
inline TDataPacket EstoqueVazio()
{
    return TDataPacket({Campo(QStringLiteral("cdProduto"), TFieldType::ftLargeint),
                        Campo(QStringLiteral("nmProduto"), TFieldType::ftString),
                        Campo(QStringLiteral("nmLote"), TFieldType::ftString),
                        Campo(QStringLiteral("qtLote"), TFieldType::ftInteger),
                        Campo(QStringLiteral("qtReservada"), TFieldType::ftInteger),
                        Campo(QStringLiteral("dtFabricacao"), TFieldType::ftDate),
                        Campo(QStringLiteral("dtVencimento"), TFieldType::ftDate),
                        Campo(QStringLiteral("dtEntrada"), TFieldType::ftDateTime)});
}
