#pragma once
#include "core/uTPadrao.h"

#include <QStringList>

// The printer command language of the station's label printer. The ordinal is
// the value kept in the station file (ESTACAO / Impressora); that file may hold
// any integer, so a value outside the three is possible and is refused when a
// label is built.
enum TImpressoraModelo : int { imDataMax = 0, imZebraEPL2 = 1, imZebraZPL2 = 2 };

// A label that can be written in each printer language the stations use.
// Every concrete label writes the same layout three times, once per language.
class TEtiqueta : public TPadrao {
public:
    // The command lines of the label for that printer. A model other than the
    // three known ones raises: sending nothing (or the wrong language) would
    // leave the operator believing the label went out.
    QStringList Comandos(TImpressoraModelo pModelo) const;

    // An identifier (a lot, an invoice, an address) is never cut: one that no
    // type of its field holds whole refuses the label, naming the field and the
    // value's length, before anything is sent.
    [[noreturn]] void NaoCabe(const QString& pCampo, const QString& pValor) const;

protected:
    explicit TEtiqueta(QString nomeClasse) : TPadrao(std::move(nomeClasse)) {}

    virtual QStringList ComandosDataMax() const = 0;
    virtual QStringList ComandosZebraEPL2() const = 0;
    virtual QStringList ComandosZebraZPL2() const = 0;
};
