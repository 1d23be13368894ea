#pragma once
// Filling the filter and column descriptors of a record list.

#include "QorCampos.h"
#include "QorCamposFiltros.h"

#include <QString>

// A filter on `campo` of `tabla`, joined to the others with " AND "; an
// internal one is also applied to the rows in memory. The other members keep
// their values.
void DefinirFiltroListado(TQorCampoFiltros &f, const char *campo, const QString &tabla, TQorTipoCampo tipo,
                          TQorTipoFiltro comparacion, bool interno);

// A column `campo` of `tabla`; with a title it is printed at `posicion` with
// that width. The other members keep their values.
void DefinirColumnaListado(TQorCampo &c, const char *campo, const QString &tabla, TQorTipoCampo tipo, int tamanyo = 0,
                           const char *titulo = nullptr, int posicion = 0, double ancho = 0);
