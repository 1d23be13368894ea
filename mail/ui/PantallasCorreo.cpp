#include "PantallasCorreo.h"

#include "QorServiciosCorreo.h"
#include "uFGPlantillasEMails.h"
#include "uFHPlantillasEMails.h"
#include "uMuestraFrame.h"

void RegistrarPantallasCorreo()
{
    RegistrarServiciosCorreo();
    RegistrarFrame<TFHPlantillasEMails>(QStringLiteral("FHPlantillasEMails"));
    RegistrarFrame<TFGPlantillasEMails>(QStringLiteral("FGPlantillasEMails"));
}
