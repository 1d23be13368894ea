#include "PantallasDocumentos.h"

#include "QorSelectorLineas.h"
#include "uFSelMesas.h"
#include "uFrHFacturas.h"
#include "uGFacturas.h"
#include "uMuestraFrame.h"

void RegistrarPantallasDocumentos()
{
    RegistrarFrame<TFrHFacturas>(QStringLiteral("FHFacturas"));
    RegistrarFrame<TFGFacturas>(QStringLiteral("FGFacturas"));
    RegistrarFormulario<TFSelMesas>(QStringLiteral("FSelMesas"));
    RegistrarSelectorLineasDocumento();
}
