#pragma once
// The outputs of a prepared report. Files are written whole or not at all
// (through a temporary file renamed at the end): a failed export never leaves
// a half-written file under the asked name. Each returns false with the
// reason (in Spanish) in *error.

#include "QorInformePreparado.h"

#include <QString>

class QPainter;

// Draws one page on a painter whose device has that many device units per
// millimetre, with the device's origin at the sheet's top-left corner.
void PintarPaginaInforme(QPainter &pintor, const TQorPaginaPreparada &pagina, double unidadesPorMm);

bool GuardarInformePdf(const TQorInformePreparado &informe, const QString &ruta, const QString &titulo,
                       QString *error = nullptr);

// Every page in one picture, one under the other (150 dots per inch, less
// when the pages would be taller than a JPEG picture may be).
bool GuardarInformeJpg(const TQorInformePreparado &informe, const QString &ruta, QString *error = nullptr);

// Plain text on a character grid: a column every 1.5 mm, a row for each
// height at which text starts. Empty rows and the blank columns at the left
// of every row are left out; pages are separated by a form feed.
QString InformeComoTexto(const TQorInformePreparado &informe);
bool GuardarInformeTxt(const TQorInformePreparado &informe, const QString &ruta, QString *error = nullptr);

// Rich text: each text, picture (as PNG) and line placed on its page where
// the report has it.
QByteArray InformeComoRtf(const TQorInformePreparado &informe);
bool GuardarInformeRtf(const TQorInformePreparado &informe, const QString &ruta, QString *error = nullptr);

// The column width of the plain-text grid, in millimetres.
inline constexpr double kAnchoColumnaTexto = 1.5;
