#pragma once
#include "core/uDataPacket.h"

#include <QStringList>

// Runs generated search statements on the second connection and hands back a
// detached copy of all their rows.
class TDmCadastroGeral {
public:
    static TDataPacket OpenSearch(const QStringList& Codigo, const TFieldDefs& campos = {});
};
