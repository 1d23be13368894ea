#include "PantallasSalida.h"

#include "uMuestraFrame.h"

void RegistrarPantallasSalida()
{
    // One line per screen: RegistrarFrame<TFrX>(QStringLiteral("FX"));
}
