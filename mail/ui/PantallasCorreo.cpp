/*
 * Registers the e-mail layer in one call: its services, the mailing and multi-print progress
 * screens, the e-mail print composition, three frames and two dialog forms. Each screen is
 * registered under the object name that callers later pass to open it.
 */
#include "PantallasCorreo.h"

#include "QorServiciosCorreo.h"
#include "uFAcercaDe.h"
#include "uFEnvioEmails.h"
#include "uFEnvioIncidencias.h"
#include "uFGPlantillasEMails.h"
#include "uFGenerarMailing.h"
#include "uFHPlantillasEMails.h"
#include "uImpresosEmail.h"
#include "uMultiImpreso.h"
#include "uMuestraFrame.h"

void RegistrarPantallasCorreo()
{
    RegistrarServiciosCorreo();
    RegistrarPantallaProgresoMailing();
    RegistrarPantallaProgresoMultiImpreso();
    RegistrarComposicionImpresosEmail();
    // Pages that live inside the main window go through RegistrarFrame, and dialog windows go
    // through RegistrarFormulario.
    RegistrarFrame<TFHPlantillasEMails>(QStringLiteral("FHPlantillasEMails"));
    RegistrarFrame<TFGPlantillasEMails>(QStringLiteral("FGPlantillasEMails"));
    RegistrarFrame<TFEnvioEMails>(QStringLiteral("FEnvioEmails"));
    RegistrarFormulario<TFEnvioIncidencias>(QStringLiteral("FEnvioIncidencias"));
    RegistrarFormulario<TFAcercaDe>(QStringLiteral("FAcercaDe"));
}
