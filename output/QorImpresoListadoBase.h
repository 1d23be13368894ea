#pragma once
// The data step of a printed list: one adaptive template, listado_base.xml,
// fitted at print time to the list's columns (DatosImpreso of the engine).
//
//   - landscape when asked, or when automatic and there are more than 7
//     columns or the columns at their own widths (a fixed one at least at
//     its widest word) do not fit across a portrait page;
//   - the page's size and margins give the print width, over which the
//     columns' widths and positions are worked out (Ajustar_Columnas): no
//     column is narrower than its widest word (title or value); columns
//     that still do not fit are scaled down with their fonts; titles and
//     values that need more lines wrap (their boxes stretch), so nothing
//     printed is cut;
//   - title "titulo", column titles "TCab<n>" and data "DTCol<n>" (1..16)
//     placed and shown for the columns; column 18 is left as the template
//     has it; a column the template has no place for is left out and named
//     in a note above the list and in the engine's Mensajes;
//   - header band "BCabeceraInforme", footer band "BPieInforme" (cells
//     "CabPie<n>" / "DatoPie<n>"; the currency symbol only after amounts,
//     and once: not again after a suffix that already ends with it)
//     and the free-text bands shown only when they have content;
//   - the attached table's rows copied into frdsListadoBase (dtcol<n>).
// Registered as ServiciosImpresos().PrepararListado by RegistrarServiciosImpresos().

class TQorImpresos;

// False with the reason in the engine's Errores.
bool PrepararImpresoListado(TQorImpresos &motor);

// Report units (pixels at 96 dots per inch) of the footer band: 300 when a
// cell is numbered 9 or 11 to 16, 167 when there are other cells, 0 without.
double AltoPieListado(const class TQorDatosImpreso &datos);
