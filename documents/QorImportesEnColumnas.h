#pragma once
// Whether the amounts a document's save writes fit their columns.
//
// A decimal(p,s) column holds at most p - s whole digits (CabeEnDecimal,
// QorEsquema.h): ±9.999.999.999.999,99 for the amounts' decimal(15,2). Their
// text twins are texto(20), as wide as the positive figure; a negative one
// fits there with a digit less (-999.999.999.999,99), or a document would
// store its text cut (it cuts long texts to their columns). Past that a
// strict server refuses the statement (a database fault), a lenient one
// clips the number and SQLite keeps it beside a text cut to its column. The
// save refuses such an amount instead, as it refuses an overlong text, with
// a sentence in Errores that names it, its value and the most its columns
// hold; a refusal, not a fault (TQorEstadoGuardado::importeFueraDeColumna).
// The columns and their sizes come from the schema.

#include <QDate>
#include <QString>
#include <QVariantMap>

class TPSBaseRegistros;
class TQorDatosMaestroDetalle;
struct TQorEstadoGuardado;

// The header, the lines, receipts and instalments the save writes (rows
// "I" and "A"), before anything is written: false, with one sentence per row
// that holds an amount too large (its first) in registro.Errores, and
// estado.importeFueraDeColumna set.
bool ImportesCabenEnSusColumnas(TPSBaseRegistros &registro, const TQorDatosMaestroDetalle &datos,
                                TQorEstadoGuardado &estado);

// The figures a line takes when it is posted (column → its amount text): the refusal
// for the first its column cannot hold ("No se puede aceptar la línea: …"),
// or empty when all fit. The line is refused then, before the save.
QString ImporteDeLineaQueNoCabe(const QString &tablaLineas, const QVariantMap &valores);

// The values about to be written into a day's cajas_diarias row (column →
// value), sums known only once the row is held inside the save: the refusal
// for the first number its column cannot hold, or empty when all fit.
QString ImporteDeCajaQueNoCabe(const QVariantMap &valores, const QDate &dia);
