/*
 * Grid helpers over a TClientDataSet or a QTableView: exporting the rows as shown to a spreadsheet
 * file, moving a column to the front of the sort keys, flipping a 0/1 field, reading a date from
 * an edit, and widening columns to fit their text. The export copies every row into a TDataPacket
 * while the controls are disabled, then leaves the cursor on the last record. Widening measures up
 * to 1000 rows in bold. AlargarColunasAoConteudo repeats the widening whenever the model resets,
 * changes layout or inserts rows.
 */
#include "app/uFuncoesGrade.h"

#include "app/uCamposEdicao.h"
#include "app/uInicializacao.h"
#include "app/uMensagens.h"
#include "core/platform/uPastaPrograma.h"
#include "core/uClientDataSet.h"
#include "core/uErro.h"
#include "core/uExportarExcel.h"
#include "core/uFuncoes.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>

void ExportarExcel(TClientDataSet& DataSet)
{
    const QString arquivo = TMensagens::Instancia().ArquivoParaGravar(
        QStringLiteral("Exportar Consulta"), PastaRelatorios(), QStringLiteral("Planilha Excel (*.xls)"),
        QStringLiteral("xls"));
    if (arquivo.isEmpty())
        return;
    if (DataSet.Active()) {
        // Rows in the grid's order and under its filter, as the user sees them;
        // the grids showing the dataset do not follow the walk over its rows.
        DataSet.DisableControls();
        // The guard re-enables the controls on every exit, including when a field read or the
        // export throws.
        const auto religar = qScopeGuard([&DataSet] { DataSet.EnableControls(); });
        TDataPacket visiveis(DataSet.Fields());
        DataSet.First();
        while (!DataSet.Eof()) {
            QVector<QVariant> linha;
            for (const TFieldDef& c : DataSet.Fields())
                linha << DataSet.FieldByName(c.Name);
            visiveis.AdicionarLinha(linha);
            DataSet.Next();
        }
        // The loop ends at Eof; Last leaves the cursor on the final record.
        DataSet.Last();
        ExportarExcelArquivo(&visiveis, arquivo, QString::fromUtf8(TInicializacao::Titulo));
    } else {
        ExportarExcelArquivo(nullptr, arquivo, QString::fromUtf8(TInicializacao::Titulo));
    }
    TMensagens::Instancia().Mostrar(QStringLiteral("Exportação realizada com sucesso!"), QStringLiteral("Sucesso"),
                                    TMensagens::TIcone::Informacao);
}

void OrdenarPorColuna(TClientDataSet& DataSet, const QString& FieldName)
{
    // Each key is wrapped in spaces and keys are joined by ';'. With the list " A ; B " and a
    // click on B, f is " B ". The match ";" + f is found at 3, so four characters are removed,
    // leaving " A ". The result is " B ; A ".
    const QString f = u' ' + FieldName + u' ';
    QString lista = DataSet.IndexFieldNames();
    // An empty list makes the clicked field the only key. If the field is already the only key,
    // the list stays as it is.
    if (lista.trimmed().isEmpty()) {
        lista = f;
    } else if (lista != f) {
        if (lista.startsWith(f + u';'))
            lista.remove(0, f.size() + 1);
        else if (const qsizetype i = lista.indexOf(u';' + f); i >= 0)
            lista.remove(i, f.size() + 1);
        lista = f + u';' + lista;
    }
    DataSet.SetIndexFieldNames(lista);
}

void AlternarMarcacao(TClientDataSet& DataSet, const QString& FieldName)
{
    if (DataSet.IsEmpty())
        return;
    const int valor = DataSet.FieldByName(FieldName).toInt();
    // Any value other than 0 or 1 is left untouched, so the toggle never writes a third state.
    if (valor != 0 && valor != 1)
        return;
    DataSet.Edit();
    DataSet.SetFieldValue(FieldName, valor == 0 ? 1 : 0);
    DataSet.Post();
}

QDate ConverterDataEdit(QLineEdit* Edit, const QString& rotulo)
{
    return LerData(Edit, rotulo + QStringLiteral(" inválida!"));
}

void AlargarColunasAgora(QTableView* grade)
{
    const QAbstractItemModel* m = grade->model();
    if (!m)
        return;
    QHeaderView* cabecalho = grade->horizontalHeader();
    // A cell's text sits between the item's side margins; any row may be
    // drawn in bold (the selected one of the report grids), so the bold
    // width is the one that must fit.
    const int margem = 2 * (grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1) + 2;
    // The 1000-row cap bounds the measuring cost on large results.
    const int linhas = qMin(m->rowCount(), 1000);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (grade->isColumnHidden(c))
            continue;
        // Starting from the header's hint keeps the title visible even when every cell is empty.
        int necessaria = cabecalho->sectionSizeHint(c);
        for (int l = 0; l < linhas; ++l) {
            const QModelIndex i = m->index(l, c);
            const QString texto = i.data(Qt::DisplayRole).toString();
            if (texto.isEmpty())
                continue;
            const QVariant f = i.data(Qt::FontRole);
            QFont fonte = f.isValid() ? f.value<QFont>() : grade->font();
            fonte.setBold(true);
            necessaria = qMax(necessaria, QFontMetrics(fonte).horizontalAdvance(texto) + margem);
        }
        // Columns only grow here, so a width the user or window widened stays.
        if (necessaria > grade->columnWidth(c))
            grade->setColumnWidth(c, necessaria);
    }
}

void AlargarColunasAoConteudo(QTableView* grade)
{
    AlargarColunasAgora(grade);
    if (QAbstractItemModel* m = grade->model()) {
        const auto alargar = [grade] { AlargarColunasAgora(grade); };
        // The grid is the context object, so these connections drop when the grid is destroyed.
        QObject::connect(m, &QAbstractItemModel::modelReset, grade, alargar);
        QObject::connect(m, &QAbstractItemModel::layoutChanged, grade, alargar);
        QObject::connect(m, &QAbstractItemModel::rowsInserted, grade, alargar);
    }
}
