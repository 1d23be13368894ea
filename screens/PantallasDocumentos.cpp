#include "PantallasDocumentos.h"

#include "QorSelectorLineas.h"
#include "uFSelMesas.h"
#include "uGAlbaranes.h"
#include "uGFacturas.h"
#include "uMuestraFrame.h"

void RegistrarPantallasDocumentos()
{
    RegistrarFrame<TFGFacturas>(QStringLiteral("FGFacturas"));
    RegistrarFrame<TFGAlbaranes>(QStringLiteral("FGAlbaranes"));
    RegistrarFormulario<TFSelMesas>(QStringLiteral("FSelMesas"));
    RegistrarSelectorLineasDocumento();
}
