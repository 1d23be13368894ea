#pragma once
// The party lines of printed documents and tickets: a part, its label and its
// punctuation are written only when the part has a value, so a customer
// without a province prints no "()" and one without a NIF no bare "NIF: ".

#include <QString>
#include <QStringList>

// The parts that have a value, trimmed, one after the other with separador
// between them (" · " by default).
QString Unir(const QStringList &partes, const QString &separador = QStringLiteral(" \u00B7 "));

// prefijo + the trimmed value + sufijo; nothing when the value is blank.
QString ConPrefijo(const QString &prefijo, const QString &valor, const QString &sufijo = QString());
