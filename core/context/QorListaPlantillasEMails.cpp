/*
 * Holds one process-wide maker of e-mail template lists. The output layer installs it with
 * RegistrarListaPlantillasEMails. CrearListaPlantillasEMails calls it for a given context and
 * throws when no maker is set or the maker returns nothing.
 */
#include "QorListaPlantillasEMails.h"

#include "QorExcepcion.h"

namespace {
TFabricaListaPlantillasEMails &Fabrica()
{
    // This function-local static is built on first use, so registering and creating do not depend
    // on static initialisation order.
    static TFabricaListaPlantillasEMails fabrica;
    return fabrica;
}
} // namespace

void RegistrarListaPlantillasEMails(TFabricaListaPlantillasEMails fabrica) { Fabrica() = std::move(fabrica); }

std::unique_ptr<IQorListaPlantillasEMails> CrearListaPlantillasEMails(TQorParametros *parametros)
{
    if (!Fabrica())
        throw EQorExcepcion(QStringLiteral("La lista de plantillas de correo electrónico no está disponible"));
    std::unique_ptr<IQorListaPlantillasEMails> lista = Fabrica()(parametros);
    if (!lista)
        throw EQorExcepcion(QStringLiteral("La lista de plantillas de correo electrónico no está disponible"));
    return lista;
}
