#pragma once
// Filters that more than one document list adds to its bar.
//  - "Exportado" (`cbExportado`, over the hidden `exportado`/`exportado_2`):
//    how far a document was turned into others; its change runs the query.
//    "-TODOS-" (-2) lifts it, then "NO EXPORTABLE" (-1), "PENDIENTE" (0),
//    "PARCIAL" (1) and "SI" (2).
//  - "Tipo de Gasto" (`ref_tipo_registro`) of the expense lists: "-TODOS-"
//    (-2) lifts it, "SIN ASIGNAR" (-1), then the types of `tipo_gastos`.

#include "QorBarraFiltros.h"

class TQorCargaComboBox;
class TQorComboBox;

TQorComboEstado AnyadirFiltroExportado(TQorBarraFiltros &barra);
// Fills the states with signals held back and chooses `elegido` ("-TODOS-"
// unless told). `filtranEstados`: the filter flag of the states' items.
void CargarFiltroExportado(TQorComboBox *combo, int elegido = -2, bool filtranEstados = true);

TQorComboBox *AnyadirFiltroTipoGasto(TQorBarraFiltros &barra, TQorEfectoFiltro efecto);
// Fills the types with signals held back and chooses "-TODOS-".
void CargarFiltroTipoGasto(TQorCargaComboBox &carga, TQorComboBox *combo);
