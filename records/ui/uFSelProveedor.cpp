/*
 * Builds the supplier picker on the shared party picker; its only addition is the supplier list
 * made by CrearLista.
 */
#include "uFSelProveedor.h"

#include "QorFrameListadoWidgets.h"
#include "QorHProveedores.h"

TFSelProveedor::TFSelProveedor(TQorParametros *parametro)
    : TFSelTercero(parametro, QStringLiteral("FSelProveedor"), QStringLiteral("Selección de Proveedor"),
                   QStringLiteral("Total Proveedores"))
{
}

TQorHRegistros *TFSelProveedor::CrearLista()
{
    GHistorico = new TQorHProveedores(this, Parametros, FrameListado());
    return GHistorico;
}
