/*
 * Holds the one mailing-job maker registered at start-up and builds jobs through it, giving null
 * while none is installed.
 */
#include "QorServicioMailing.h"

namespace {
TFabricaGestorMailing &Fabrica()
{
    static TFabricaGestorMailing fabrica;
    return fabrica;
}
} // namespace

void RegistrarGestorMailing(TFabricaGestorMailing fabrica) { Fabrica() = std::move(fabrica); }

std::unique_ptr<IQorGestorMailing> CrearGestorMailing(TQorParametros *parametros)
{
    // An empty std::function tests false, so after a removal every request gets null.
    if (!Fabrica())
        return nullptr;
    return Fabrica()(parametros);
}

QString TextoMailingNoDisponible()
{
    return QStringLiteral("El envío masivo de correos electrónicos (mailing) todavía no está disponible en esta versión del programa.");
}
