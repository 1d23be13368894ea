#include "PantallasSalida.h"

#include "QorServiciosImpresos.h"
#include "QorVistaPreviaInforme.h"
#include "uMuestraFrame.h"

void RegistrarPantallasSalida()
{
    // One line per screen: RegistrarFrame<TFrX>(QStringLiteral("FX"));
    RegistrarServiciosImpresos();
    RegistrarVistaPreviaInformes();
}
