#pragma once
// Key filters of edit boxes: digits only, or a decimal number with a comma
// ("." is typed as ","; a second comma is refused). Only printable keys are
// filtered; editing keys and shortcuts pass.

class QLineEdit;

enum class TQorFiltroTecla { Entero, Decimal };

// The filter lives as long as the box.
void AsignarFiltroTeclas(QLineEdit *edit, TQorFiltroTecla filtro);
