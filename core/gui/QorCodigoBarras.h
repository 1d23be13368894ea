#pragma once
// EAN-8 and EAN-13 codes for articles and their bar-code pictures for labels.
//
// The program's own codes always begin with "1": "1", the number padded with
// zeros (to 6 digits for EAN-8, 11 for EAN-13) and the GS1 check digit.

#include <QImage>
#include <QString>

// The 8- or 13-digit code, or empty text for a number that is not valid, is
// 0 or less, or has more than eleven digits. A number above 999999 always
// gives an EAN-13 code.
QString GenerarCodigoEAN(const QString &numero, bool ean13);

// The module pattern of an 8- or 13-digit code: "1" bar, "0" space, "x"
// guard bar, one character per module. Empty for any other text.
QString PatronCodigoBarras(const QString &codigo);

// The 67-pixel-high picture of an 8- or 13-digit code (null image for any
// other text). The digits under the bars need a running QGuiApplication;
// without one only the bars are drawn.
QImage GenerarImagenCodigoBarras(const QString &codigo);

// Draws a pattern: 120 pixels wide for a 13-character code, 90 otherwise;
// module i (from 1) is the column i + 10, bars from row 10 to 49, guard bars
// to 54; the digits are written with their top at row 50.
QImage DibujarCodigoBarras(const QString &codigo, const QString &patron);
