#pragma once
// Plain routines that touch business tables directly, shared by the document
// engine, the article record and the lists.

#include "QorTipoMaestroDetalle.h"

#include <QDateTime>
#include <QString>
#include <QVector>

class TQorConnection;

// Moves the stock of one article in one warehouse, size and colour by
// `cantidad` (negative takes stock out). One row per article, warehouse, size
// and colour (an id of 0 or less is stored as -1, "none"); the change is one
// atomic statement (stock_dec = stock_dec + cantidad, or the row inserted when
// it is new, with the descriptions of its warehouse, size and colour), then
// the row's display text (stock_dec with two decimals, "1.234,50") and
// articulos.cantidad_stock (the sum of the article's stock_dec) follow, all
// in one transaction (it joins the caller's). The article's row is locked
// first, so stations moving one article's stock queue instead of deadlocking;
// a caller with its own transaction on a server starts it reading committed
// rows (TQorDialecto::SentenciaLeerConfirmado), as the document save does.
// A database error raises.
void ActualizarStockArticulo(TQorConnection *conexion, int idArticulo, int idAlmacen, int idTalla, int idColor,
                             double cantidad);

// One table of a restaurant room, with the open document on it (ref_cabecera
// -1 and empty document fields when it is free).
class TQorDatosMesas {
public:
    int ref_mesa = -1;
    int ref_cabecera = -1;
    QString Hora;
    QString Descripcion_Mesa;
    QString Codigo;
    QString Importe;
    QDateTime Fecha;
};

// The caller owns the list and the objects in it.
using TListaMesasDisponibles = QVector<TQorDatosMesas *>;

// The tables of a room and, for delivery notes and invoices, the open
// (finalizado 0) document of the room on each of them. Room 0 or less: empty.
TListaMesasDisponibles CargarMesasDisponibles(int idLocal, TQorTipoMaestroDetalle tipo, TQorConnection *conexion);
