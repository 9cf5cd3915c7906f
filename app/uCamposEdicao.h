#pragma once
#include <QDate>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QAbstractItemView;

// ---- Reading rules ------------------------------------------------------------
// Every field an operator can type into (or that shows what the program wrote)
// is bound, once, to the kind of text it reads. The kind says how the field
// takes keys while typing and which text a read accepts; a read that does not
// meet it is refused with the field's invalid message, the cursor in the
// field and its text selected, so that the next read of the scanner replaces
// it. Nothing typed is dropped or turned into another value on the way.
enum class TLeitura {
    Exibicao,    // shown only: the program fills it, no key reaches it
    Codigo,      // a code or barcode: digits only (leading zeros kept)
    Quantidade,  // a whole quantity: digits, a minus sign in front at most
    Numero,      // a whole number in the range of its spin box (a port)
    Data,        // a date: dd/mm/yy, dd/mm/yyyy or ddmmyyyy
    Hora,        // a time of day: hh:mm:ss
    Lote,        // a lot: upper case as typed, no blank or control character
    Usuario,     // a user's code: digits only
    Senha,       // a password: never shown, no control character
    Texto,       // free text (a name, a search, an address of e-mail): no control character
    Endereco,    // a storage address, typed through the picking mask
    Porta,       // a printer port (upper case) or a device path (as typed)
};

// Binds a field (a line edit, a spin box, an editable list, a text box) to its
// kind and sets its typing up; `mensagem` is the text of a refused read (each
// kind has its default: "Data inválida!", "Lote inválido!" ...). A field is
// bound once: a second binding is a programming error (std::logic_error).
void DefinirLeitura(QWidget* campo, TLeitura leitura, const QString& mensagem = QString());
// The kind a field is bound to; none for a field never bound.
std::optional<TLeitura> LeituraDoCampo(const QWidget* campo);
// Whether a widget is one the operator may type into and so must be bound: a
// line edit (not the one inside a spin box or a list), a spin box or date
// edit, an editable list, a text box that is not read-only.
bool CampoDeEntrada(const QWidget* w);
// The message a refused read of the field shows.
QString MensagemLeitura(const QWidget* campo);
// The kind's name, for messages of tests and the log ("Data", "Lote" ...).
QString NomeLeitura(TLeitura leitura);
// Whether a text meets the kind's rule (an empty text is "nothing read" and
// meets every rule; each window says itself what must be filled in).
bool TextoAtendeLeitura(TLeitura leitura, const QString& texto);
// The field's text, when it meets the field's rule; otherwise the cursor
// goes to the field, its text selected, and the field's invalid message is
// raised (EErro).
QString LerCampo(QLineEdit* campo);
// The date read from a date field; a text that is no date (an empty one
// included) is refused as LerCampo refuses, with `mensagem` when given.
QDate LerData(QLineEdit* campo, const QString& mensagem = QString());
// The text in upper case, each character to its one upper-case character
// (the simple mapping the database compares lots by): "ß" stays "ß", so a
// text keeps its length and the order of its characters.
QString MaiusculasDigitadas(const QString& texto);

// Small behaviours shared by the windows' fields.

// An edit mask of the stations' kind ("L.99.99.99;0;_", "99/99/9999;0;_")
// applied while typing: the field keeps the characters that pass `aceitos`
// (up to the mask's positions) and shows them through the mask, literals put
// in, the positions not yet reached left out. The mask is read at every
// change, so a field may take its mask later.
void AplicarMascaraEdicao(QLineEdit* campo, std::function<QString()> mascara,
                          std::function<QString(const QString&)> aceitos);
// A date typed as dd/mm/yy or dd/mm/yyyy: the slashes go in as the digits
// come and no digit typed is dropped, so that a date the field cannot take
// is refused when it is read, never silently turned into another one. Every
// field where a date is typed is made one with this (an input mask of fixed
// positions would cut a four-digit year, or a fifth digit, without a word).
void MascaraDataDigitada(QLineEdit* campo);
// Whether the field was made a typed-date field by MascaraDataDigitada.
bool CampoDataDigitada(const QLineEdit* campo);
// Whether a date field holds nothing typed: no character but the mask's
// slashes and blanks (a letter is something typed, for the read to refuse,
// never an empty date).
bool DataNaoDigitada(const QLineEdit* campo);
// The masked display of a text already made of accepted characters.
QString MascararDigitacao(const QString& texto, const QString& mascara);

// Grids whose rows a form colours itself: a cell that gets a background from
// its model drops the selection highlight and shows the selection in bold
// while the grid has the focus; other cells keep the grid's look.
class TDelegadoCores final : public QStyledItemDelegate {
public:
    explicit TDelegadoCores(QAbstractItemView* grade);

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override;

private:
    QAbstractItemView* FGrade;
};

// Runs `acao` on every double-click in the grid, also where no row is (the
// grid's own signal ignores those); the clicked row becomes current first.
void AoDuploClique(QAbstractItemView* grade, std::function<void()> acao);

// A field bound to a column that keeps that many characters: it takes no
// more, typed or pasted, counting a character outside the 16-bit range (an
// emoji) as one, as the database does (QLineEdit's own limit counts UTF-16
// units, and would take half as many of those).
void LimitarCaracteres(QLineEdit* campo, int caracteres);

// A field whose letters are upper case as they are typed (MaiusculasDigitadas);
// the cursor stays where it was. With `exceto`, a text for which it holds
// keeps its case.
void MaiusculasAoDigitar(QLineEdit* campo, std::function<bool(const QString&)> exceto = {});

// A field never narrower than it takes to show that sample whole (a date
// "00/00/0000", a 14-digit barcode).
void LarguraParaTexto(QLineEdit* campo, const QString& amostra);
// A list never narrower than its longest item; run again after filling it.
void LarguraParaItens(QComboBox* lista);
