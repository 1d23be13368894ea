#pragma once
// Plain routines that touch business tables directly, shared by the document
// engine, the article record and the lists.

#include <QDateTime>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class TQorConnection;
enum class TQorTipoMaestroDetalle : int;

// The stock rows of articles (articulos_stock) have one writer: every
// change of a row's stock (a document's save and deletion, the till's, a
// stock movement between warehouses, the article page) goes through the
// three functions below, which share it.
//
// One change moves the stock of one article in one warehouse, size and
// colour by `cantidad` (negative takes stock out). One row per article,
// warehouse, size and colour (an id of 0 or less is stored as -1, "none");
// the change is one atomic statement (stock_dec = stock_dec + cantidad, or
// the row inserted when it is new, with the descriptions of its warehouse,
// size and colour), then the row's display text (stock_dec with two
// decimals, "1.234,50") and articulos.cantidad_stock (the sum of the
// article's stock_dec) follow, all in one transaction (it joins the
// caller's). The article's row is locked first, so changes of one article
// from several stations queue. A stock whose text would not fit its column
// (texto(20): -999.999.999.999,99 at least) is never written: the sentence
// naming that stock, the most it holds and what it would be ("el campo
// «stock» del artículo «CAF Café», almacén «Barra» admite como mínimo
// -999.999.999.999,99 y valdría -1.000.000.000.004,99"), with the
// transaction marked to roll back. On a server database call them outside a
// transaction or inside one that reads committed rows (as the document
// save's does): under repeatable read, stations making new rows at once can
// deadlock on the index. A database error raises.

// One change, the row made when it is missing even for a change of 0 (the
// article page's new row). Empty when written, else the refusal.
struct TQorCambioStock;
QString MoverFilaStock(TQorConnection *conexion, const TQorCambioStock &cambio);

// The same, a refusal raised as EQorExcepcion ("No se puede mover el stock: …").
void ActualizarStockArticulo(TQorConnection *conexion, int idArticulo, int idAlmacen, int idTalla, int idColor,
                             double cantidad);

// The warehouse a stock line takes when nothing names one: the only
// warehouse there is. -1 when there is none, or several (then the user has
// to choose; nothing is guessed).
int AlmacenPredeterminado(TQorConnection *conexion);

// One stock change of a save or a deletion.
struct TQorCambioStock {
    int articulo, almacen, talla, color;
    double cantidad;
};

// Applies the changes of a save or a deletion, the changes of one row added
// up, in one order, by article, warehouse, size and colour, whatever order
// they came in; a row whose changes cancel out is not touched (nor locked).
// Every writer locks the rows it shares with another in that same order, so
// two never wait for each other crosswise. A row whose stock would not fit
// stops it with its sentence, and the rows before it roll back with the
// transaction; empty when every change was applied.
QString ActualizarStockEnOrden(TQorConnection *conexion, QVector<TQorCambioStock> cambios);

// One table of a restaurant room with the open document on it; ref_cabecera
// -1 and the document fields empty when the table is free.
struct TQorDatosMesas {
    int ref_mesa = -1;
    int ref_cabecera = -1;
    QString Hora;
    QString Descripcion_Mesa;
    QString Codigo;
    QString Importe;     // the document's importe_neto as stored
    QDateTime Fecha;
};

using TListaMesasDisponibles = std::vector<std::unique_ptr<TQorDatosMesas>>;

// The tables of a room (in the order the database gives them) and, for
// delivery notes and invoices, the open (finalizado 0) document of the room
// on each. Room 0 or less, or a room without tables: an empty list; any
// other kind: every table free.
TListaMesasDisponibles CargarMesasDisponibles(int idLocal, TQorTipoMaestroDetalle tipo, TQorConnection *conexion);
