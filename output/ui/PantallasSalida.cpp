#include "PantallasSalida.h"

#include "QorServiciosImpresos.h"
#include "QorVistaPreviaInforme.h"
#include "uFActualizador.h"
#include "uFGCopiaSeguridad.h"
#include "uGMenuImpresos.h"
#include "uMuestraFrame.h"
#include "ws_qtsoft_cliente.h"

void RegistrarPantallasSalida()
{
    // One line per screen: RegistrarFrame<TFrX>(QStringLiteral("FX"));
    RegistrarFormulario<TFGCopiaSeguridad>(QStringLiteral("FGCopiaSeguridad"));
    RegistrarFormulario<TFActualizador>(QStringLiteral("FActualizador"));
    RegistrarServiciosImpresos();
    RegistrarVistaPreviaInformes();
    RegistrarMenuImpresos();
    // Incident reports of the message service go to the maker's service.
    RegistrarServicioSoporte();
}
