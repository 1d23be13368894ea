#pragma once
// A figure past what its column holds is refused, never cut, with one
// sentence worded alike in every layer: what is refused, the field (and where
// it is), the most its column holds (the least, for a negative figure) and
// the figure itself, every digit kept:
// "No se ha podido guardar: el campo «impneto» admite como máximo
// 9.999.999.999.999,99 y vale 12.099.999.999.999,99."

#include <QString>

// The sentence. `donde` follows the field (" de la línea 2", or empty);
// `verbo` brings in the figure ("vale", "se ha escrito", "valdría").
QString MensajeCifraQueNoCabe(const QString &rechazo, const QString &campo, const QString &donde, bool negativo,
                              const QString &limite, const QString &verbo, const QString &valor);
// Its body, without what is refused nor the full stop ("el campo «stock» del
// artículo … admite como mínimo … y valdría …"), for a caller that words the
// refusal itself.
QString FraseCifraQueNoCabe(const QString &campo, const QString &donde, bool negativo, const QString &limite,
                            const QString &verbo, const QString &valor);

// A figure as it would be stored (`texto`, "12.099.999.999.999,99") against
// a text column `ancho` characters wide: the sentence when it is longer, its
// bound the largest figure of its decimals and sign that fits
// (CifraMayorEnAncho), naming `valor`; empty when it fits.
QString CifraEnTextoQueNoCabe(const QString &texto, int ancho, const QString &rechazo, const QString &campo,
                              const QString &donde, const QString &verbo, const QString &valor);
