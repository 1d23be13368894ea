/*
 * Builds, once per process, the table of SOAP operations that the dispatcher and the WSDL both
 * read. Each entry records an Iws_corvena member's name, its parameter element names with their
 * registered types, and a closure. That closure decodes the parameters from a request node, calls
 * the member on a service object and writes the response. Agregar takes the types from the member
 * pointer's signature, so the name array must hold exactly one entry per argument.
 * ContratoServicio keeps the result in a function-local static.
 */
#include "QorContratoServicio.h"

#include <array>
#include <tuple>
#include <utility>

namespace {

// Expands over the argument indices. A default-constructed tuple of the decayed argument types is
// filled by one LeerHijo per parameter name, left to right, and then passed to the member. The
// result is written as a single "return" element inside the response named after the operation.
// With no arguments the fold is empty and nodo goes unused, hence maybe_unused.
template <class R, class... A, std::size_t... I>
void InvocarOperacion(Iws_corvena &servicio, R (Iws_corvena::*metodo)(A...), const QString &nombre,
                      const std::array<const char *, sizeof...(A)> &parametros, TQorLectorSoap &lector, [[maybe_unused]] int nodo,
                      TQorEscritorSoap &escritor, std::index_sequence<I...>)
{
    std::tuple<std::decay_t<A>...> argumentos;
    (lector.LeerHijo(nodo, parametros[I], std::get<I>(argumentos)), ...);
    const R resultado = (servicio.*metodo)(std::get<I>(argumentos)...);
    escritor.EmpezarRespuesta(nombre);
    escritor.Escribir(QStringLiteral("return"), resultado);
    escritor.TerminarRespuesta();
}

template <class R, class... A>
void Agregar(TQorContratoServicio &contrato, const char *nombre, R (Iws_corvena::*metodo)(A...),
             std::array<const char *, sizeof...(A)> parametros = {})
{
    TQorOperacionSoap op;
    op.Nombre = QLatin1String(nombre);
    // The comma fold runs left to right, so i++ pairs the i-th name with the i-th argument type.
    std::size_t i = 0;
    ((op.Parametros.append({QLatin1String(parametros[i++]), contrato.Tipos.Registrar<std::decay_t<A>>()})), ...);
    op.TipoResultado = contrato.Tipos.Registrar<R>();
    const QString nombreOp = op.Nombre;
    op.Invocar = [metodo, nombreOp, parametros](Iws_corvena &servicio, TQorLectorSoap &lector, int nodo,
                                                TQorEscritorSoap &escritor) {
        InvocarOperacion(servicio, metodo, nombreOp, parametros, lector, nodo, escritor,
                         std::index_sequence_for<A...>{});
    };
    contrato.Operaciones.append(op);
}

TQorContratoServicio CrearContrato()
{
    TQorContratoServicio c;
    // Registered explicitly so the header type is in the type table, and so in the WSDL, whether
    // or not an operation's signature uses it.
    c.Tipos.Registrar<TQorDatosLogIn>();
    // The order of these calls fixes the order of Operaciones, which numbers the WSDL's messages
    // (HolaMundo0Request, GetLogin1Request, ...).
    Agregar(c, "HolaMundo", &Iws_corvena::HolaMundo);
    Agregar(c, "GetLogin", &Iws_corvena::GetLogin);
    Agregar(c, "GetParametros", &Iws_corvena::GetParametros);
    Agregar(c, "GetListadoArticulos", &Iws_corvena::GetListadoArticulos, {"GFiltros"});
    Agregar(c, "GetArticulo", &Iws_corvena::GetArticulo, {"GidArticulo"});
    Agregar(c, "SetArticulo", &Iws_corvena::SetArticulo, {"GArticulo"});
    Agregar(c, "GetImagenArticulo", &Iws_corvena::GetImagenArticulo, {"GidArticulo", "GidImagen"});
    Agregar(c, "SetImagenArticulo", &Iws_corvena::SetImagenArticulo, {"GDatosImagenArticulo"});
    Agregar(c, "SetPortadaImagenArticulo", &Iws_corvena::SetPortadaImagenArticulo, {"GidArticulo", "GNombreImagen"});
    Agregar(c, "DelImagenArticulo", &Iws_corvena::DelImagenArticulo, {"GDatosImagenArticulo"});
    Agregar(c, "GetDatosTPVCaja", &Iws_corvena::GetDatosTPVCaja, {"GNombreUsuario", "GidTPVCaja"});
    Agregar(c, "GetCategoriasArticulos", &Iws_corvena::GetCategoriasArticulos, {"GFiltros"});
    Agregar(c, "GetFormasDePago", &Iws_corvena::GetFormasDePago, {"GFiltros"});
    Agregar(c, "GetListadoClientes", &Iws_corvena::GetListadoClientes, {"GFiltros"});
    Agregar(c, "GetCliente", &Iws_corvena::GetCliente, {"GidCliente"});
    Agregar(c, "SetCliente", &Iws_corvena::SetCliente, {"GCliente"});
    Agregar(c, "GetListadoMaestroDetalle", &Iws_corvena::GetListadoMaestroDetalle, {"GFiltros"});
    Agregar(c, "SetMaestroDetalle", &Iws_corvena::SetMaestroDetalle, {"GMaestroDetale"});
    Agregar(c, "GetMaestroDetalle", &Iws_corvena::GetMaestroDetalle, {"GTipo", "GidMaestroDetalle"});
    Agregar(c, "GetListadoMesasLocal", &Iws_corvena::GetListadoMesasLocal, {"GTipoMD", "GidLocal", "GNombreUsuario"});
    Agregar(c, "GetListadoCajaDiaria", &Iws_corvena::GetListadoCajaDiaria, {"GFiltros"});
    Agregar(c, "PrintMaestroDetalle", &Iws_corvena::PrintMaestroDetalle, {"GDatosImpresion"});
    Agregar(c, "PrintCajaDiaria", &Iws_corvena::PrintCajaDiaria, {"GDatosImpresion"});
    Agregar(c, "PrintComanda", &Iws_corvena::PrintComanda, {"GMaestroDetale", "GTipo"});
    return c;
}

} // namespace

const TQorOperacionSoap *TQorContratoServicio::Buscar(QStringView nombre) const
{
    for (const TQorOperacionSoap &op : Operaciones)
        if (op.Nombre == nombre)
            return &op;
    return nullptr;
}

const TQorContratoServicio &ContratoServicio()
{
    static const TQorContratoServicio contrato = CrearContrato();
    return contrato;
}
