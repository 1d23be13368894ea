#pragma once
// The illustrated article catalogue (the article list's print under
// "version_quorvel"): one block per article with its reference, description,
// cost ("CODIGO:"), price ("PVP:"), main picture, latest purchase
// ("Proveedor:", "Fra:", "Ref:", "FC:") and stock ("Unidades:"), on A4 with
// 10 mm margins. The marked rows are printed, or every listed row when none
// is marked.

#include <QString>

class TQorInforme;
class TQorMemTable;
class TQorParametros;

// The catalogue's rows (tbListado) from the list's rows.
void CargarTablaCatalogo(TQorParametros *parametro, TQorMemTable &filas, const QString &columnaMarca,
                         TQorMemTable &catalogo);
// A table with the catalogue's columns.
void DefinirTablaCatalogo(TQorMemTable &catalogo);
// The catalogue's layout over the data set "tbListado".
void DisenyoCatalogo(TQorInforme &informe);
// Builds and previews it; false with the reason in *error.
bool ImprimirCatalogoArticulos(TQorParametros *parametro, TQorMemTable *filas, const QString &columnaMarca,
                               QString *error);
