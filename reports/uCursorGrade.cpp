#include "reports/uCursorGrade.h"

#include "core/uClientDataSet.h"

#include <QAbstractItemView>

void CursorDaGrade(const QAbstractItemView* grade, TClientDataSet& dados)
{
    const QModelIndex atual = grade->currentIndex();
    if (dados.Active() && atual.isValid() && atual.row() < dados.RecordCount())
        dados.SetRecNo(atual.row() + 1);
}

void GradeDoCursor(QAbstractItemView* grade, const TClientDataSet& dados)
{
    if (!dados.Active() || dados.IsEmpty() || !grade->model() || grade->model()->columnCount() == 0)
        return;
    const QModelIndex alvo = grade->model()->index(dados.RecNo() - 1, 0);
    if (alvo.isValid() && grade->currentIndex().row() != alvo.row())
        grade->setCurrentIndex(alvo);
}
