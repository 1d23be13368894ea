#include "QorServiciosCorreo.h"

#include "QorGestorMailing.h"
#include "QorHPlantillasEMails.h"

void RegistrarServiciosCorreo()
{
    RegistrarListaPlantillasEMails(
        [](TQorParametros *parametros) { return std::make_unique<TQorListaPlantillasEMails>(parametros); });
    RegistrarGestorMailingCorreo();
}
