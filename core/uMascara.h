#pragma once
#include <QChar>
#include <QString>

// Edit masks as the stations and the database parameters write them
// ("L.99.99;0;_", "!99/99/9999;1;_"): up to three fields separated by ";" -
// the positions, whether the stored text keeps the literal characters
// ("0": it does not) and the character that stands for an empty position.
//
// Position characters: L l (letter), A a (letter or digit), C c (any), 0 9 #
// (digit); upper case is required, lower case optional. Directives: "!" (the
// text fills the mask from the right, blanks on the left), ">" "<" (letter
// case while typing) and "\" (the next character is a literal). ":" and "/"
// are the time and date separators; "_" shows as a blank; every other
// character is a literal.

// The mask's own fields.
bool MascaraSalvaLiterais(const QString& mascara);
QChar BrancoDaMascara(const QString& mascara);

// Places a text into a mask for display. When the mask does not keep its
// literals, the text holds only the typed characters and the literals are
// inserted between them; when it keeps them, literals already in the text stay
// and missing ones are put in. Positions the text does not reach show `branco`.
// Characters beyond the mask's positions are kept, not cut.
// Example: FormatarComMascara("A0203", "L.99.99;0;_") gives "A.02.03".
QString FormatarComMascara(const QString& texto, const QString& mascara, QChar branco = u' ');
