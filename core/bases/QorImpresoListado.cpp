/*
 * Keeps one process-wide print-job maker in a function-local static; CrearImpresoListado returns
 * null until a non-empty maker is registered, and an empty one removes it again.
 */
#include "QorImpresoListado.h"

namespace {
TFabricaImpresoListado &Fabrica()
{
    static TFabricaImpresoListado fabrica;
    return fabrica;
}
} // namespace

void RegistrarImpresoListado(TFabricaImpresoListado fabrica) { Fabrica() = std::move(fabrica); }

std::unique_ptr<IQorImpresoListado> CrearImpresoListado(TQorParametros *parametros)
{
    if (!Fabrica())
        return nullptr;
    return Fabrica()(parametros);
}

QString TextoImpresoListadoNoDisponible()
{
    return QStringLiteral("La impresión de listados todavía no está disponible en esta versión del programa.");
}
