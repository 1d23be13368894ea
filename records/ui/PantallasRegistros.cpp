#include "PantallasRegistros.h"

#include "uMuestraFrame.h"

void RegistrarPantallasRegistros()
{
    // One line per screen: RegistrarFrame<TFrX>(QStringLiteral("FX"));
}
