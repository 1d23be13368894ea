/*
 * Registers each business-records screen class with the screen launchers under the name the menus
 * open it by. RegistrarFrame is used for the list ("FH...") and edit ("FG...") pages of articles,
 * customers, suppliers, companies and users, and for the settings page. RegistrarFormulario is
 * used for dialogs, pickers and catalogues. Nothing here opens a screen; it only fills the
 * launchers' name tables.
 */
#include "PantallasRegistros.h"

#include "FGCatalogos.h"
#include "FGCatalogosTPV.h"
#include "uConfiguracion.h"
#include "uFAltaMasivaArticulos.h"
#include "uFGArticulos.h"
#include "uFGClientes.h"
#include "uFGEmpresas.h"
#include "uFGImpuestos.h"
#include "uFGProveedores.h"
#include "uFGPreciosTarifas.h"
#include "uFGUsuarios.h"
#include "uFImpresosEtiquetas.h"
#include "uFSelCliente.h"
#include "uFSelProveedor.h"
#include "uFrHArticulos.h"
#include "uFrHClientes.h"
#include "uFrHEmpresas.h"
#include "uFrHProveedores.h"
#include "uFrHUsuarios.h"
#include "uMuestraFrame.h"

// Each call binds one class to one name, so adding a screen means adding one line here with the
// name its menu entry uses. Renaming a screen means changing both places.
void RegistrarPantallasRegistros()
{
    // One line per screen: RegistrarFrame<TFrX>(QStringLiteral("FX"));
    RegistrarFrame<TFrHArticulos>(QStringLiteral("FHArticulos"));
    // Frame names are not simply the class name without its first letter: TFrHArticulos is
    // registered as "FHArticulos".
    RegistrarFrame<TFGArticulos>(QStringLiteral("FGArticulos"));
    RegistrarFormulario<TFGPreciosTarifas>(QStringLiteral("FGPreciosTarifas"));
    RegistrarFormulario<TFImpresosEtiquetas>(QStringLiteral("FImpresosEtiquetas"));
    RegistrarFormulario<TFAltaMasivaArticulos>(QStringLiteral("FAltaMasivaArticulos"));
    RegistrarFrame<TFrHClientes>(QStringLiteral("FHClientes"));
    RegistrarFrame<TFGClientes>(QStringLiteral("FGClientes"));
    RegistrarFrame<TFrHProveedores>(QStringLiteral("FHProveedores"));
    RegistrarFrame<TFGProveedores>(QStringLiteral("FGProveedores"));
    RegistrarFormulario<TFSelProveedor>(QStringLiteral("FSelProveedor"));
    RegistrarFrame<TFrHEmpresas>(QStringLiteral("FHEmpresas"));
    RegistrarFrame<TFGEmpresas>(QStringLiteral("FGEmpresas"));
    RegistrarFrame<TFrHUsuarios>(QStringLiteral("FHUsuarios"));
    RegistrarFrame<TFGUsuarios>(QStringLiteral("FGUsuarios"));
    RegistrarFrame<TFrConfiguracion>(QStringLiteral("FConfiguracion"));
    RegistrarFormulario<TFGImpuestos>(QStringLiteral("FGImpuestos"));
    RegistrarFormulario<TFSelCliente>(QStringLiteral("FSelCliente"));
    // For the catalogue dialogs, the name must match what TFGCatalogo::InicializaForm sets as the
    // object name (the class name minus its first character). For example, TFGSeries becomes
    // "FGSeries".
    RegistrarFormulario<TFGSeries>(QStringLiteral("FGSeries"));
    RegistrarFormulario<TFGArticulosEstados>(QStringLiteral("FGArticulosEstados"));
    RegistrarFormulario<TFGAlmacenes>(QStringLiteral("FGAlmacenes"));
    RegistrarFormulario<TFGTallas>(QStringLiteral("FGTallas"));
    RegistrarFormulario<TFGColores>(QStringLiteral("FGColores"));
    RegistrarFormulario<TFGFormasPago>(QStringLiteral("FGFormasPago"));
    RegistrarFormulario<TFGPeriodicidades>(QStringLiteral("FGPeriodicidades"));
    RegistrarFormulario<TFGTipoGastos>(QStringLiteral("FGTipoGastos"));
    RegistrarFormulario<TFGCuentasCorreo>(QStringLiteral("FGCuentasCorreo"));
    RegistrarFormulario<TFGRutasSistema>(QStringLiteral("FGRutasSistema"));
    RegistrarFormulario<TFGLocales>(QStringLiteral("FGLocales"));
    RegistrarFormulario<TFGFormatoEtiquetas>(QStringLiteral("FGFormatoEtiquetas"));
    RegistrarFormulario<TFGTarifas>(QStringLiteral("FGTarifas"));
    // The point-of-sale catalogues from FGCatalogosTPV.h also follow that rule. For example,
    // TFGTPVCajas is opened as "FGTPVCajas".
    RegistrarFormulario<TFGArticulosCategorias>(QStringLiteral("FGArticulosCategorias"));
    RegistrarFormulario<TFGTPVCajas>(QStringLiteral("FGTPVCajas"));
    RegistrarFormulario<TFGMesasLocales>(QStringLiteral("FGMesasLocales"));
    RegistrarFormulario<TFGImpresorasTickets>(QStringLiteral("FGImpresorasTickets"));
    RegistrarFormulario<TFGImpresorasComandas>(QStringLiteral("FGImpresorasComandas"));
}
