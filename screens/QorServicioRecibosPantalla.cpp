/*
 * Holds the single receipt-deletion step in a function-local static.
 * AsignarEliminarReciboDocumento sets it, EliminarReciboDocumento reads it, and it stays empty
 * until set.
 */
#include "QorServicioRecibosPantalla.h"

namespace {

TEliminarReciboDocumento &Paso()
{
    static TEliminarReciboDocumento paso;
    return paso;
}

} // namespace

void AsignarEliminarReciboDocumento(TEliminarReciboDocumento paso) { Paso() = std::move(paso); }

const TEliminarReciboDocumento &EliminarReciboDocumento() { return Paso(); }

QString TextoRecibosNoDisponible()
{
    return QStringLiteral("La eliminación de recibos no está disponible todavía en esta versión del programa.");
}
