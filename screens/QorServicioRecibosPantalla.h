#pragma once
// Deleting a receipt of the document being edited. The receipts layer
// registers the step at start-up; until then the edit pages say in Spanish
// that receipts cannot be deleted yet.

#include <QString>

#include <functional>

class TQorGMaestroDetalle;

// Marks a receipt of the document deleted (-1: its current receipt row) and
// recomputes the totals; false with the reason in the document's Mensajes.
using TEliminarReciboDocumento = std::function<bool(TQorGMaestroDetalle &documento, int idRecibo)>;

void AsignarEliminarReciboDocumento(TEliminarReciboDocumento paso);
const TEliminarReciboDocumento &EliminarReciboDocumento();

QString TextoRecibosNoDisponible();
