#pragma once

class QAbstractItemView;
class TClientDataSet;

// The report grids show a dataset whose cursor the windows read (the ticked
// row, the row opened by a double click, the row kept across a reload): these
// keep the dataset's cursor and the grid's current row on the same record.

// The dataset's cursor goes to the grid's current row (when there is one).
void CursorDaGrade(const QAbstractItemView* grade, TClientDataSet& dados);
// The grid's current row becomes the dataset's current record.
void GradeDoCursor(QAbstractItemView* grade, const TClientDataSet& dados);
