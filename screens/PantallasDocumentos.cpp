#include "PantallasDocumentos.h"

#include "uFGExportaciones.h"
#include "uFGRecibos.h"
#include "uFrHFacturacionAutomatica.h"
#include "uMuestraFrame.h"

void RegistrarPantallasDocumentos()
{
    // One line per screen: RegistrarFrame<TFrX>(QStringLiteral("FX"));
    RegistrarFrame<TFrHFacturacionAutomatica>(QStringLiteral("FHFacturacionAutomatica"));
    RegistrarFormulario<TFGExportaciones>(QStringLiteral("FGExportaciones"));
    RegistrarFormulario<TFGRecibos>(QStringLiteral("FGRecibos"));
    RegistrarFormulario<TFGCobros>(QStringLiteral("FGCobros"));
}
