#pragma once
// The prices an article keeps as texts against their columns (texto(20), as
// the stations, the till and the shop read them): its cost, base, tax rate,
// tax and net, and those of the tariff and supplier rows the save writes ("I",
// "A"), which the article holds whole in memory. Past its column a price is
// refused, never stored cut, naming the field, the most its column holds and
// the price, every figure ("No se ha podido guardar: el campo «impneto»
// admite como máximo 9.999.999.999.999,99 y vale 12.099.999.999.999,99.").
// A text that is no figure is left to the record's check of texts.

#include <QString>
#include <QStringList>

class TQorGArticulo;

// One sentence per price too long, in the order the save writes them; empty
// when every one fits.
QStringList PreciosQueNoCaben(const TQorGArticulo &articulo);

// A price text (`texto`) against `columna` of an article table (`tablaBD`:
// articulos, articulos_tarifas...): the sentence when it is longer than the
// column, its field followed by `donde` (" del artículo «A1»"); empty when it
// fits or is no figure.
QString PrecioQueNoCabeEnColumna(const QString &tablaBD, const QString &columna, const QString &texto,
                                 const QString &donde);

// Whether `columna` of an article's detail table (`tablaBD`) is a price kept
// as text: the article holds it whole in memory, so that the save names it
// whole when it refuses it, instead of the memory cutting it to its column.
bool EsPrecioDeFila(const QString &tablaBD, const QString &columna);
