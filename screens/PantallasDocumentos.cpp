#include "PantallasDocumentos.h"

#include "uFrHFacturas.h"
#include "uMuestraFrame.h"

void RegistrarPantallasDocumentos()
{
    RegistrarFrame<TFrHFacturas>(QStringLiteral("FHFacturas"));
}
