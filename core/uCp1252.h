#pragma once
#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the stations' text files and label printers.
namespace Cp1252 {
QString Decodificar(const QByteArray& bytes);
// Characters without a place in the code page become "?".
QByteArray Codificar(const QString& texto);
}  // namespace Cp1252
