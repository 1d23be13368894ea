#include "PantallasDocumentos.h"

#include "QorSelectorLineas.h"
#include "uFSelMesas.h"
#include "uGFacturas.h"
#include "uMuestraFrame.h"

void RegistrarPantallasDocumentos()
{
    RegistrarFrame<TFGFacturas>(QStringLiteral("FGFacturas"));
    RegistrarFormulario<TFSelMesas>(QStringLiteral("FSelMesas"));
    RegistrarSelectorLineasDocumento();
}
