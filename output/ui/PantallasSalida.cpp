#include "PantallasSalida.h"

#include "QorVistaPreviaInforme.h"
#include "uMuestraFrame.h"

void RegistrarPantallasSalida()
{
    // One line per screen: RegistrarFrame<TFrX>(QStringLiteral("FX"));
    RegistrarVistaPreviaInformes();
}
