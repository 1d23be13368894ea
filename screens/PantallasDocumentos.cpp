#include "PantallasDocumentos.h"

#include "QorSelectorLineas.h"
#include "uFSelMesas.h"
#include "uFrHAlbaranes.h"
#include "uFrHFacturas.h"
#include "uGAlbaranes.h"
#include "uGFacturas.h"
#include "uMuestraFrame.h"

void RegistrarPantallasDocumentos()
{
    RegistrarFrame<TFrHFacturas>(QStringLiteral("FHFacturas"));
    RegistrarFrame<TFGFacturas>(QStringLiteral("FGFacturas"));
    RegistrarFrame<TFrHAlbaranes>(QStringLiteral("FHAlbaranes"));
    RegistrarFrame<TFGAlbaranes>(QStringLiteral("FGAlbaranes"));
    RegistrarFormulario<TFSelMesas>(QStringLiteral("FSelMesas"));
    RegistrarSelectorLineasDocumento();
}
