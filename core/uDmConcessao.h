#pragma once
#include "core/uConexao.h"
#include "core/uDataPacket.h"

#include <QList>

// Grants of modules and functions, to a user or to a profile: the same
// packet shape and the same replace-all write for both.
namespace TdmConcessao {
// Columns of a grant list with its selection tick: Ativo, code, name.
TFieldDefs CamposMarcados(const QString& codigo, const QString& nome);
// Deletes the owner's grants and inserts one row per code; the statements
// take the owner under chave and the code under parametro.
void Substituir(TConexao& cnt, const QString& excluir, const QString& inserir, const QString& chave, int dono,
                const QString& parametro, const QList<int>& codigos);
}  // namespace TdmConcessao
