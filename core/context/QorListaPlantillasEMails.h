#pragma once
// What the lookup loaders need of the e-mail template list, a browse list of
// the output layer: run its query for the context's company and hand over its
// rows. The output layer registers the real list once at start-up; core code
// asks for one through CrearListaPlantillasEMails.

#include <functional>
#include <memory>

class TQorMemTable;
class TQorParametros;

class IQorListaPlantillasEMails {
public:
    virtual ~IQorListaPlantillasEMails() = default;
    // -1: every template the company may use (its own and the shared ones,
    // ref_empresa -1), the first row current.
    virtual void EjecutaConsulta(int GNumeroDePagina) = 0;
    // The rows of the last query; columns id (integer) and descripcion (text).
    virtual TQorMemTable *Registros() = 0;
};

using TFabricaListaPlantillasEMails = std::function<std::unique_ptr<IQorListaPlantillasEMails>(TQorParametros *)>;

// Installs (or, with an empty function, removes) the maker of the list.
void RegistrarListaPlantillasEMails(TFabricaListaPlantillasEMails fabrica);
// A new list on the context. Throws EQorExcepcion when no list is registered.
std::unique_ptr<IQorListaPlantillasEMails> CrearListaPlantillasEMails(TQorParametros *parametros);
