/*
 * Registers the template-list factory, the mailing manager and the multi-document job, in that
 * order.
 */
#include "QorServiciosCorreo.h"

#include "QorGestorMailing.h"
#include "QorHPlantillasEMails.h"
#include "QorMultiImpreso.h"

void RegistrarServiciosCorreo()
{
    RegistrarListaPlantillasEMails(
        [](TQorParametros *parametros) { return std::make_unique<TQorListaPlantillasEMails>(parametros); });
    RegistrarGestorMailingCorreo();
    RegistrarMultiImpreso();
}
