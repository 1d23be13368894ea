/*
 * Binds each launcher name to the class it creates, through RegistrarFrame or RegistrarFormulario;
 * the lines selector is registered through its own call. These names are the keys that
 * MuestraFrame and the pages' descriptions ask for, so each string must match them exactly.
 */
#include "PantallasDocumentos.h"

#include "QorSelectorLineas.h"
#include "uFGExportaciones.h"
#include "uFGRecibos.h"
#include "uFIRentabilidad.h"
#include "uFSelMesas.h"
#include "uFrHAlbaranes.h"
#include "uFrHFacturacionAutomatica.h"
#include "uFrHFacturas.h"
#include "uFrHFacturasGastos.h"
#include "uFrHFacturasPeriodicas.h"
#include "uFrHGastosPeriodicos.h"
#include "uFrHPresupuestos.h"
#include "uFrICajasDiarias.h"
#include "uHMovimientoAlmacenes.h"
#include "uGAlbaranes.h"
#include "uGFacturas.h"
#include "uGFacturasGastos.h"
#include "uGFacturasPeriodicas.h"
#include "uGMovimientoAlmacenes.h"
#include "uGGastosPeriodicos.h"
#include "uGPresupuestos.h"
#include "uMuestraFrame.h"

void RegistrarPantallasDocumentos()
{
    // List and edit pages of a kind are registered in pairs, such as "FHFacturas" with
    // "FGFacturas", the same pattern in which FHClientes names "FGClientes" as its edit page.
    RegistrarFrame<TFrHFacturas>(QStringLiteral("FHFacturas"));
    RegistrarFrame<TFGFacturas>(QStringLiteral("FGFacturas"));
    RegistrarFrame<TFrHAlbaranes>(QStringLiteral("FHAlbaranes"));
    RegistrarFrame<TFGAlbaranes>(QStringLiteral("FGAlbaranes"));
    RegistrarFrame<TFrHPresupuestos>(QStringLiteral("FHPresupuestos"));
    RegistrarFrame<TFGPresupuestos>(QStringLiteral("FGPresupuestos"));
    RegistrarFrame<TFrHFacturasPeriodicas>(QStringLiteral("FHFacturasPeriodicas"));
    RegistrarFrame<TFGFacturasPeriodicas>(QStringLiteral("FGFacturasPeriodicas"));
    RegistrarFrame<TFHMovimientoAlmacenes>(QStringLiteral("FHMovimientoAlmacenes"));
    RegistrarFrame<TFGMovimientoAlmacenes>(QStringLiteral("FGMovimientoAlmacenes"));
    RegistrarFrame<TFrHFacturasGastos>(QStringLiteral("FHFacturasGastos"));
    RegistrarFrame<TFGFacturasGastos>(QStringLiteral("FGFacturasGastos"));
    RegistrarFrame<TFrHGastosPeriodicos>(QStringLiteral("FHGastosPeriodicos"));
    RegistrarFrame<TFGGastosPeriodicos>(QStringLiteral("FGGastosPeriodicos"));
    RegistrarFormulario<TFSelMesas>(QStringLiteral("FSelMesas"));
    RegistrarSelectorLineasDocumento();
    RegistrarFrame<TFrHFacturacionAutomatica>(QStringLiteral("FHFacturacionAutomatica"));
    RegistrarFormulario<TFGExportaciones>(QStringLiteral("FGExportaciones"));
    RegistrarFormulario<TFGRecibos>(QStringLiteral("FGRecibos"));
    RegistrarFormulario<TFGCobros>(QStringLiteral("FGCobros"));
    // This key keeps the "Fr" prefix of its class, unlike the other list pages here, so callers
    // must use it exactly as written.
    RegistrarFrame<TFrICajasDiarias>(QStringLiteral("FrICajasDiarias"));
    RegistrarFrame<TFIRentabilidad>(QStringLiteral("FIRentabilidad"));
}
