/*
 * Holds one factory in a function-local static. Registering replaces it, and creation returns null
 * while none is registered.
 */
#include "QorAltaArticulosDocumento.h"

namespace {

TFabricaAltaArticulosDocumento &Fabrica()
{
    static TFabricaAltaArticulosDocumento fabrica;
    return fabrica;
}

} // namespace

void RegistrarAltaArticulosDocumento(TFabricaAltaArticulosDocumento fabrica) { Fabrica() = std::move(fabrica); }

std::unique_ptr<IQorAltaArticulosDocumento> CrearAltaArticulosDocumento(TQorParametros *parametro, int proveedor,
                                                                        const QDate &fecha)
{
    // An empty std::function tests false here.
    if (!Fabrica())
        return nullptr;
    return Fabrica()(parametro, proveedor, fecha);
}
