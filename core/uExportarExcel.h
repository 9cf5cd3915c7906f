#pragma once
#include "core/uDataPacket.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Export of a grid's rows to a spreadsheet in the XML Spreadsheet 2003 format
// (".xls"), one worksheet named after the program's title.
//
// Exported columns: the visible ones, except the selection and action columns
// "Ativo", "Excluir" and "Remover". The first row holds the column titles
// (style "Titulo"; the field name heads a column without a caption); then
// one row per record. Cells by column type:
//   integers, floats,      style "Numero", Number (decimal point)
//   decimals (BCD)
//   Boolean                style "Numero", Number 1 / 0 (LibreOffice shows
//                          no value in a cell typed Boolean)
//   date                   style "Data", DateTime "yyyy-mm-dd"
//   date-time              style "Data", DateTime "yyyy-mm-ddThh:mm:ss.zzz"
//   time                   style "Hora", DateTime "1899-12-31Thh:mm:ss.zzz"
//                          (the spreadsheet's own way of writing a time of day)
//   everything else        String, the value's text
// A null value leaves its cell empty.

inline const QString kNomePlanilhaPadrao = QStringLiteral("Duvo WMS - Entrada");

// The file's lines, without line ends. A null `dados` stands for a data set
// that is not open: the workbook then holds its styles and one empty sheet.
QStringList LinhasExcel(const TDataPacket* dados, const QString& nomePlanilha = kNomePlanilhaPadrao);

// The file's bytes: UTF-8 without byte-order mark, as the XML declaration
// says, every line ending in CR LF. Spreadsheet programs of every platform
// read accented text right from it.
QByteArray ConteudoExcel(const TDataPacket* dados, const QString& nomePlanilha = kNomePlanilhaPadrao);

// Writes the file (replacing an existing one). A file that cannot be written
// raises EErro and leaves any earlier file as it was.
void ExportarExcelArquivo(const TDataPacket* dados, const QString& caminho,
                          const QString& nomePlanilha = kNomePlanilhaPadrao);
void ExportarExcelArquivo(const TDataPacket& dados, const QString& caminho,
                          const QString& nomePlanilha = kNomePlanilhaPadrao);
