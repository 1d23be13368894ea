#pragma once
// Restaurant-table tiles shared by the edit pages and the table picker: a
// picture with the table's name below it, carrying the table's data.

#include "QorRutinasNegocio.h"

#include <QIcon>
#include <QString>

#include <functional>

class QListWidget;
class QListWidgetItem;
class TQorGMaestroDetalle;
class TQorGestorMensajes;
class TQorParametros;

// The picture of a free or an occupied table. It is written first to
// "mesa.png" or "mesa_ocupada.png" in the context's temporary folder and read
// back from there when that folder is set.
QIcon IconoMesa(TQorParametros *parametro, bool ocupada);

// Adds a tile: caption the table's description (bold, centred below the
// picture), hint as given.
QListWidgetItem *AnadirTileMesa(QListWidget *lista, const TQorDatosMesas &datos, const QIcon &imagen,
                                const QString &hint);
TQorDatosMesas DatosDeTileMesa(const QListWidgetItem *tile);

// Takes the selected tile's table off the document once the user says yes,
// and then the tile. No tile selected is told through `notificar`; the
// document's refusal (its Errores, else Mensajes) is shown as a message.
// True when the table went.
bool EliminarMesaElegida(QListWidget *lista, TQorGMaestroDetalle &documento, TQorGestorMensajes &mensajes,
                         const std::function<void(const QString &)> &notificar);
