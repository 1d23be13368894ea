#include "PantallasDocumentos.h"

#include "uFGExportaciones.h"
#include "uFGRecibos.h"
#include "uMuestraFrame.h"

void RegistrarPantallasDocumentos()
{
    // One line per screen: RegistrarFrame<TFrX>(QStringLiteral("FX"));
    RegistrarFormulario<TFGExportaciones>(QStringLiteral("FGExportaciones"));
    RegistrarFormulario<TFGRecibos>(QStringLiteral("FGRecibos"));
    RegistrarFormulario<TFGCobros>(QStringLiteral("FGCobros"));
}
