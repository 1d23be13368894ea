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
// that holds an amount, a line's figure text, or a header figure kept only as
// text (discount, retention), too large (its first) in registro.Errores, and
// estado.importeFueraDeColumna set. An amount is named by its row's text, as
// the page shows it, every figure kept.
bool ImportesCabenEnSusColumnas(TPSBaseRegistros &registro, const TQorDatosMaestroDetalle &datos,
                                TQorEstadoGuardado &estado);

// Whether `columna` of a document's detail table (`forma`, its schema shape:
// "documento_recibos") is the text of one of its amounts (importe, the text
// of importe_dec). The document holds such a text whole in memory, as it
// holds a line's figure texts: one too large for its column is named whole
// when the save refuses it, never cut first.
bool EsTextoDeImporte(const QString &forma, const QString &columna);

// The figures a line takes when it is posted (column → its amount text): the refusal
// for the first its column cannot hold ("No se puede aceptar la línea: …"),
// or empty when all fit. The line is refused then, before the save.
QString ImporteDeLineaQueNoCabe(const QString &tablaLineas, const QVariantMap &valores);

// The figures a line keeps only as texts, with no number twin: its price
// (importe_unidad), quantity, discount and cost, written with their own
// decimals (price and quantity with the company's, up to four), so the
// largest that fits its texto(20) depends on them: 999.999.999.999,9999
// with four. The document holds them whole in memory and refuses one
// longer than its column when the line is posted, and again at the save
// (ImportesCabenEnSusColumnas), instead of storing it cut: a wider column
// would leave the stations and the till that read texto(20) cutting it.
bool EsCifraDeLineaEnTexto(const QString &columna);

// Such a figure as it would be stored (`texto`): the refusal when it is
// longer than its column ("No se puede aceptar la línea: el campo «precio»
// admite como máximo 999.999.999.999,9999 y se ha escrito
// 1.000.000.000.000,125."), naming the field as the user knows it, the
// largest figure of its decimals and sign that fits, and `escrito`, the
// figure as the user wrote it, every digit kept; empty when it fits.
QString CifraDeLineaQueNoCabe(const QString &tablaLineas, const QString &columna, const QString &texto,
                              const QString &escrito);

// A figure of the header kept as text (porcentaje_descuento,
// importe_descuento, porcentaje_retencion), as it would be stored (`texto`,
// two decimals), against its column in `tabla`: the refusal when longer
// ("No se puede aceptar el documento: el campo «porcentaje_retencion» admite
// como máximo 9.999.999.999.999,99 y se ha escrito …", `escrito` as the user
// wrote it), or empty.
QString CifraDeCabeceraQueNoCabe(const QString &tabla, const QString &columna, const QString &texto,
                                 const QString &escrito);

// An amount a person or the till gives for a row of a document's detail
// table (`columna`, an amount's text with its number twin, of `tabla`: the
// "importe" of its receipts), as it would be stored (`texto`, "-1.000,00"):
// the refusal `rechazo` when its columns cannot hold it ("No se puede aceptar
// el pago: el campo «importe» admite como mínimo -999.999.999.999,99 y se ha
// escrito …", `escrito` as it was written, every figure), or empty. Decided
// on its digits whatever their count: one past a double's range (or past
// what the document can compute) is named, never read as zero.
QString ImporteEscritoQueNoCabe(const QString &tabla, const QString &columna, const QString &texto,
                                const QString &escrito, const QString &rechazo);

// The stock change of a line (`movimiento`, from its quantity `cantidad` as
// it would be stored) against its column (movimiento_stock_dec): the refusal
// when it cannot hold it, naming the quantity, the most it may be with its
// decimals and `escrito`, as the user wrote it ("No se puede aceptar la
// línea: el campo «cantidad» admite como máximo 999.999.999.999,99 y se ha
// escrito 9.999.999.999.999,99."); empty when it fits.
QString CantidadQueNoMueveStock(const QString &tablaLineas, double movimiento, const QString &cantidad,
                                const QString &escrito);

// The values about to be written into a day's cajas_diarias row (column →
// value), sums known only once the row is held inside the save: the refusal
// for the first number its column cannot hold, or empty when all fit.
QString ImporteDeCajaQueNoCabe(const QVariantMap &valores, const QDate &dia);
