#pragma once
#include "core/platform/uPastaPrograma.h"  // PastaRelatorios, the exports' default folder
#include "reports/uEnvioEmail.h"
#include "reports/uRelatorio.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The files a report is exported to. Printed forms (PDF, JPEG) come from the
// laid-out pages; spreadsheet, HTML and CSV from the report's data. Every file
// is written whole or not at all: a file that cannot be written raises EErro
// and leaves an earlier file as it was.

enum class TFormatoExportacao { PDF, Planilha, HTML, JPEG, CSV };

QString ExtensaoExportacao(TFormatoExportacao f);  // ".pdf", ".xls", ".html", ".jpg", ".csv"
QString FiltroExportacao(TFormatoExportacao f);    // for the save dialog
QString NomeExportacao(TFormatoExportacao f);      // "PDF", "Planilha"... for menus

// A file name made of a window caption: characters that a file name cannot
// hold become "_".
QString NomeArquivoSeguro(const QString& texto);

QByteArray ConteudoPdf(const TRelatorio& r);
// Separator ";", Windows-1252 text, CR LF line ends, the column captions
// first; a value is quoted (quotes doubled) only when it holds the separator,
// a quote or a line break. The rows are the report's DadosArquivo when it has
// them, else its printed columns.
QByteArray ConteudoCsv(const TRelatorio& r);
// The same for a plain table: its visible fields, captions on one line.
QByteArray ConteudoCsv(const TDataPacket& dados);
// UTF-8 page with the data escaped.
QByteArray ConteudoHtml(const TRelatorio& r);

// Writes the report in that format; returns the files written (the pictures
// of a long report are split over several files: "name.jpg", "name_2.jpg"...).
QStringList ExportarRelatorio(const TRelatorio& r, TFormatoExportacao formato, const QString& caminho);

// Exports the report in that format to a temporary file of its own named
// `nomeAnexo` (a folder in it is ignored) and sends the files as attachments
// of the e-mail (an empty body becomes the program's line) through `enviar`
// (the windows pass EnviarEmailAguardando). The files written for the mail,
// and only they, are removed whether it went or not.
void EnviarRelatorioPorEmail(const TRelatorio& r, TFormatoExportacao formato, const QString& nomeAnexo,
                             TConfiguracaoEmail email,
                             const std::function<void(const TConfiguracaoEmail&)>& enviar = TEnvioEmail::Enviar);

inline const QString kCorpoEmailRelatorio = QStringLiteral("Email enviado pelo Duvo WMS");
