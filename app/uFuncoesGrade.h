#pragma once
#include <QString>

class TClientDataSet;
class QLineEdit;
class QTableView;

// The grid routines that need the user interface: the spreadsheet export with
// its save dialog and success box, sorting by a clicked column, ticking a
// selection cell, and reading a date typed in a masked field.

// Asks for a file ("Exportar Consulta") and writes the dataset's exported
// fields as an XML spreadsheet; the cursor ends on the last record, as the
// export walks every row.
void ExportarExcel(TClientDataSet& DataSet);
// Makes the clicked column the first sort key (always ascending).
void OrdenarPorColuna(TClientDataSet& DataSet, const QString& FieldName);
// Turns a 0/1 selection field of the current record to the other value.
void AlternarMarcacao(TClientDataSet& DataSet, const QString& FieldName);
// The date typed in a date field (LerData); on failure the focus goes to that
// field, its text selected, and "<rotulo> inválida!" is raised.
class QDate ConverterDataEdit(QLineEdit* Edit, const QString& rotulo);

// Widens each visible column of a grid to its title and to the longest text
// of its rows (a 14-digit barcode, a date and time, a supplier's name), now
// and after every reload; a column already wide enough keeps its width.
void AlargarColunasAoConteudo(QTableView* grade);
// The same once, for a grid whose widths the window sets itself after each reload.
void AlargarColunasAgora(QTableView* grade);
