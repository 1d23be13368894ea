/*
 * Keeps one process-wide picker maker in a function-local static; AsignarFabricaSelectorLineas
 * replaces it and CrearSelectorLineas uses it.
 */
#include "QorSelectorLineas.h"

namespace {

TFabricaSelectorLineas &Fabrica()
{
    static TFabricaSelectorLineas fabrica;
    return fabrica;
}

} // namespace

void AsignarFabricaSelectorLineas(TFabricaSelectorLineas fabrica) { Fabrica() = std::move(fabrica); }

IQorSelectorLineas *CrearSelectorLineas(QWidget *padre, TQorGMaestroDetalle *documento, TQorParametros *parametro,
                                        TFrFrmBase *frameGestion)
{
    // An empty std::function yields null instead of throwing bad_function_call.
    return Fabrica() ? Fabrica()(padre, documento, parametro, frameGestion) : nullptr;
}

QString TextoSelectorLineasNoDisponible()
{
    return QStringLiteral("El buscador de artículos y líneas no está disponible todavía en esta versión del programa.");
}
