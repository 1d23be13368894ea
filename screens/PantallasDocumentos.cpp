#include "PantallasDocumentos.h"

#include "uMuestraFrame.h"

void RegistrarPantallasDocumentos()
{
    // One line per screen: RegistrarFrame<TFrX>(QStringLiteral("FX"));
}
