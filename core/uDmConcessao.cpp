#include "core/uDmConcessao.h"

TFieldDefs TdmConcessao::CamposMarcados(const QString& codigo, const QString& nome)
{
    return {Campo(QStringLiteral("Ativo"), TFieldType::ftInteger), Campo(codigo, TFieldType::ftInteger),
            Campo(nome, TFieldType::ftString)};
}

void TdmConcessao::Substituir(TConexao& cnt, const QString& excluir, const QString& inserir, const QString& chave,
                              int dono, const QString& parametro, const QList<int>& codigos)
{
    cnt.Executar(excluir, {{chave, dono}});
    for (int codigo : codigos)
        cnt.Executar(inserir, {{chave, dono}, {parametro, codigo}});
}
