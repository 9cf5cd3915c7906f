#pragma once
#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

// Free routines shared by the business classes and the windows.

// ---- Storage addresses -------------------------------------------------------
// Addresses are stored as digits; a letter position of the address is kept as
// its two-digit place in the alphabet ("01" = A ... "26" = Z, "99" stays "99").

// Stored code -> display text through an edit mask: AplicarMascaraEndereco(
// "010203", "L.99.99;0;_") gives "A.02.03". An empty code or mask returns the
// code unchanged. A letter pair that is not a number raises EErro.
QString AplicarMascaraEndereco(const QString& codigo, const QString& mascara);

// Typed address -> stored code: "a.1.2" gives "0112", "12.A" gives "12A".
QString EnderecoParaCodigo(const QString& texto);

// ---- Passwords ---------------------------------------------------------------
// The reversible scrambling of stored secrets; applied twice it gives the text
// back. The result may hold any 16-bit character, U+0000 included.
QString EmbaralharTexto(const QString& texto);
// The stored form of a password: the UTF-16LE bytes of its scrambled text
// (binary, since the scrambled text holds control characters and U+0000).
QByteArray SenhaParaBanco(const QString& senha);
QString SenhaDoBanco(const QByteArray& bytes);

// ---- The program and the workstation ----------------------------------------
// The program's four-part version, e.g. "1.0.0.0".
QString VersaoArquivo();
// A dotted version ("4.11.38.1", missing parts 0) in the program's version
// format: each part n is shown as the two digits after the first of n + 100.
QString FormatarVersaoArquivo(const QString& versao);
// The workstation's network name.
QString NomeComputador();

// ---- Text filters ------------------------------------------------------------
QString SomenteNumeros(const QString& texto);
// The digits up to the first U+0000 (text coming from fixed buffers).
QString ExtrairDigitos(const QString& texto);
// Only 0-9, A-Z and a-z (accented letters are dropped).
QString SomenteAlfanumericos(const QString& texto);
// A character's upper case by its simple mapping, one character for one, as
// the database compares names and lots: "ß" and the ligatures stay as they
// are, a dotless "ı" becomes "I".
char32_t MaiusculaSimples(char32_t c);
// Every blank removed, then control characters trimmed at both ends.
QString RemoverEspacos(const QString& texto);
// A text kept on one line (a header of a mail, a value of an INI file, where a
// line break would start a header, a section or a key of its own): every
// control character, line and paragraph separator becomes a blank.
QString UmaLinha(const QString& texto);
// Numeric fields: anything but a digit or backspace becomes U+0000, meaning
// "swallow this key press".
void ValidarTeclaNumerica(QChar& tecla);
// Trims the filter text; an empty one becomes the SQL wildcard "%".
void CuringaSeVazio(QString& texto);
// Lengths as the database counts them: in characters, a surrogate pair (an
// emoji, a rare ideograph) being one character, not two UTF-16 units.
qsizetype ContarCaracteres(const QString& texto);
// The first n characters; a surrogate pair is never split.
QString CortarCaracteres(const QString& texto, qsizetype n);
// Whether a text holds a character that no text the program stores or
// searches may hold: a NUL, half of a surrogate pair, the non-characters
// U+FFFE and U+FFFF, or a leading U+FEFF (which SQLite takes for a byte-order
// mark). A text to be stored (pGuardar) may also hold no U+FEFF anywhere (an
// invisible character: "L4" with one inside is another lot than "L4") and no
// control character but tab, line feed and carriage return.
bool TemCaractereInvalido(const QString& texto, bool pGuardar);

// ---- Dates -------------------------------------------------------------------
// "dd/mm/yyyy" as typed at the stations (also d/m/yy). Two-digit years fall
// within 50 years before and 49 after today's year (AnoComSeculo); a year of
// one or three digits is no year, and day and month alone are no date.
// Returns an invalid date when the text is not a date.
QDate TextoParaData(const QString& texto);
// The full year of a two-digit year, in the window above: the one rule for
// every two-digit year the program reads (a typed date, a lot named yymmdd).
int AnoComSeculo(int anoDoisDigitos);
// As TextoParaData; a text that is not a date raises EErro
// "<rotulo> inválida!" (e.g. "Data Inicial inválida!").
QDate ConverterData(const QString& texto, const QString& rotulo);

// ---- Durations ---------------------------------------------------------------
// The span between two moments as "hh:mm:ss" (hours at least two digits, may
// exceed 24) or, with mostrarDias and at least one whole day, "Nd hh:mm:ss".
// Milliseconds are dropped. "--" when a moment is missing.
QString FormatarIntervalo(bool mostrarDias, const QDateTime& a, const QDateTime& b);
// Units per hour for a quantity over an elapsed "hh:mm:ss" or "Nd hh:mm:ss",
// whole units. An elapsed time of zero (or unreadable) gives 0.
int CalcularQtdPorHora(int quantidade, const QString& decorrido);
// Seconds as "hh:mm:ssh", with "Nd " in front from one day on.
QString SegundosParaTexto(qint64 segundos);
// The inverse of SegundosParaTexto (also reads FormatarIntervalo's texts up to
// 99 hours); unreadable parts count as 0.
qint64 TextoParaSegundos(const QString& texto);

// ---- Colours -----------------------------------------------------------------
// Draws a number from 0 to limite - 1.
using TGeradorAleatorio = std::function<int(int limite)>;
// A random shade of a colour given as $BBGGRR: each channel is the mean of the
// base's and a random 0-255 (drawn for red, green, blue in that order).
// Returns "r, g, b". Without a generator the program's random source is used.
QString CorAleatoria(quint32 corBase, const TGeradorAleatorio& gerador = {});
