#pragma once
#include <QString>
#include <QStyledItemDelegate>
#include <functional>

class QComboBox;
class QLineEdit;
class QAbstractItemView;

// Small behaviours shared by the product, lot and barcode forms' fields.

// A numeric field: of the printable keys only "0" to "9" get through
// (Backspace, Tab and the other editing keys are left alone).
void FiltrarTeclasNumericas(QLineEdit* campo);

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

// A field whose letters are upper case as they are typed.
void MaiusculasAoDigitar(QLineEdit* campo);

// A field never narrower than it takes to show that sample whole (a date
// "00/00/0000", a 14-digit barcode).
void LarguraParaTexto(QLineEdit* campo, const QString& amostra);
// A list never narrower than its longest item; run again after filling it.
void LarguraParaItens(QComboBox* lista);
