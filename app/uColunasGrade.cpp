#include "app/uColunasGrade.h"

TDataPacket ColunasNaOrdem(const TDataPacket& pacote, const QStringList& primeiros)
{
    QList<int> ordem;
    for (const QString& nome : primeiros)
        if (const int i = pacote.IndiceCampo(nome); i >= 0 && !ordem.contains(i))
            ordem << i;
    for (int i = 0; i < pacote.ColumnCount(); ++i)
        if (!ordem.contains(i))
            ordem << i;

    TFieldDefs campos;
    for (const int i : std::as_const(ordem))
        campos << pacote.Campos()[i];
    TDataPacket r(campos);
    for (const auto& linha : pacote.Linhas()) {
        QVector<QVariant> nova;
        nova.reserve(ordem.size());
        for (const int i : std::as_const(ordem))
            nova << linha[i];
        r.AdicionarLinha(std::move(nova));
    }
    return r;
}
