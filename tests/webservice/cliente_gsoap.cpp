/*
 * Makes the service's calls through the gSOAP proxy generated from its WSDL and returns plain
 * types. Each call builds a fresh proxy in UTF-8 string mode, and the calls that need a login
 * attach a ns1__TQorDatosLogIn header first. AnotarError stores gSOAP's return code and fault
 * text. Procesado and Mensaje are copied only when the call succeeded and a return element came
 * back. Each function ends with destroy(), after the answer's data has been copied into
 * TResultadoGsoap and the caller's vectors.
 */
#include "cliente_gsoap.h"

#include "soapIws_USCOREcorvenabindingProxy.h"
#include "Iws_USCOREcorvenabinding.nsmap"

namespace {
// Error always takes gSOAP's code, while Detalle is set only on failure and stays empty when gSOAP
// has no fault string.
void AnotarError(Iws_USCOREcorvenabindingProxy &proxy, int rc, TResultadoGsoap &r)
{
    r.Error = rc;
    if (rc != SOAP_OK) {
        const char *texto = ::soap_fault_string(proxy.soap);
        r.Detalle = texto ? texto : "";
    }
}
} // namespace

TResultadoGsoap GsoapHolaMundo(const std::string &url)
{
    TResultadoGsoap r;
    Iws_USCOREcorvenabindingProxy proxy(SOAP_C_UTFSTRING); // std::string in UTF-8
    std::string texto;
    // HolaMundo sends no login header, and Texto is copied whatever the outcome, so callers check
    // Error first.
    AnotarError(proxy, proxy.HolaMundo(url.c_str(), nullptr, texto), r);
    r.Texto = texto;
    proxy.destroy();
    return r;
}

TResultadoGsoap GsoapGetLogin(const std::string &url, const std::string &usuario, const std::string &password)
{
    TResultadoGsoap r;
    Iws_USCOREcorvenabindingProxy proxy(SOAP_C_UTFSTRING); // std::string in UTF-8
    ns1__TQorDatosLogIn cabecera;
    cabecera.Usuario = usuario;
    cabecera.Password = password;
    proxy.soap_header(&cabecera);
    ns2__GetLoginResponse respuesta;
    AnotarError(proxy, proxy.GetLogin(url.c_str(), nullptr, respuesta), r);
    // HayResultado separates a call that went through but had no return element from one that
    // carried Procesado and Mensaje.
    if (r.Error == SOAP_OK && respuesta.return_) {
        r.HayResultado = true;
        r.Procesado = respuesta.return_->Procesado;
        r.Mensaje = respuesta.return_->Mensaje;
    }
    proxy.destroy();
    return r;
}

TResultadoGsoap GsoapSetMaestroDetalle(const std::string &url, const std::string &usuario, const std::string &password,
                                       const TDocumentoGsoap &documento, int *id)
{
    // id is cleared before anything else so that every failing path reports 0.
    TResultadoGsoap r;
    *id = 0;
    Iws_USCOREcorvenabindingProxy proxy(SOAP_C_UTFSTRING);
    ns1__TQorDatosLogIn cabecera;
    cabecera.Usuario = usuario;
    cabecera.Password = password;
    proxy.soap_header(&cabecera);

    ns1__TQorDatosMaestroDetalle d;
    d.Id = documento.Id;
    d.Tipo_USCORERegistro = documento.Tipo;
    d.Ref_USCOREEmpresa = documento.Ref_Empresa;
    d.Ref_USCORESerie = documento.Ref_Serie;
    d.Ref_USCORECliente = documento.Ref_Cliente;
    d.Ref_USCORETipo_USCOREPago = documento.Ref_Tipo_Pago;
    d.Ref_USCORELocal = documento.Ref_Local;
    d.Importe_USCOREPagado = documento.Importe_Pagado;
    // Discount and withholding go as the text "0,00", with a comma as the decimal separator, the
    // way the till writes amounts.
    d.PorcentajeDescuento = "0,00";
    d.PorcentajeRetencion = "0,00";
    // Fecha points at a local time_t, which stays valid until this function returns and so for the
    // whole call.
    time_t ahora = time(nullptr);
    d.Fecha = &ahora;
    // lineas gets its final size before any address is taken, so no reallocation can move the
    // elements that punterosLineas points to.
    std::vector<ns1__TQorLineaMaestroDetalle> lineas(documento.Lineas.size());
    std::vector<ns1__TQorLineaMaestroDetalle *> punterosLineas;
    for (size_t i = 0; i < lineas.size(); ++i) {
        const TLineaGsoap &l = documento.Lineas[i];
        lineas[i].Id = l.Id;
        lineas[i].Ref_USCOREArticulo = l.Ref_Articulo;
        lineas[i].Ref_USCOREAlmacen = l.Ref_Almacen;
        lineas[i].Descripcion = l.Descripcion;
        lineas[i].Cantidad = l.Cantidad;
        lineas[i].Importe_USCOREBase_USCOREUnidad = l.Precio;
        lineas[i].Porcentaje_USCOREImpuesto = l.Impuesto;
        lineas[i].Porcentaje_USCOREDescuento = "0,00";
        punterosLineas.push_back(&lineas[i]);
    }
    // The list carries the pointer array and its count; a document with no lines sends a list of
    // size 0.
    TQorListadoLineasMaestroDetalle listaLineas;
    listaLineas.__ptr = punterosLineas.data();
    listaLineas.__size = static_cast<int>(punterosLineas.size());
    d.Lineas = &listaLineas;
    // Tables follow the same pattern, with one element per table reference, all owned by vectors
    // on this frame.
    std::vector<ns1__TQorMesaMaestroDetalle> mesas(documento.Mesas.size());
    std::vector<ns1__TQorMesaMaestroDetalle *> punterosMesas;
    for (size_t i = 0; i < mesas.size(); ++i) {
        mesas[i].Ref_USCOREMesa = documento.Mesas[i];
        punterosMesas.push_back(&mesas[i]);
    }
    TQorListadoMesasMaestroDetalle listaMesas;
    listaMesas.__ptr = punterosMesas.data();
    listaMesas.__size = static_cast<int>(punterosMesas.size());
    d.Mesas = &listaMesas;

    ns2__SetMaestroDetalleResponse respuesta;
    AnotarError(proxy, proxy.SetMaestroDetalle(url.c_str(), nullptr, &d, respuesta), r);
    if (r.Error == SOAP_OK && respuesta.return_) {
        r.HayResultado = true;
        r.Procesado = respuesta.return_->Procesado;
        r.Mensaje = respuesta.return_->Mensaje;
        // The saved document's id is read only when the answer carries DatosMaestroDetalle;
        // otherwise id stays at 0.
        if (respuesta.return_->DatosMaestroDetalle)
            *id = respuesta.return_->DatosMaestroDetalle->Id;
    }
    proxy.destroy();
    return r;
}

TResultadoGsoap GsoapGetListadoArticulos(const std::string &url, const std::string &usuario, const std::string &password,
                                         const std::string &descripcion, std::vector<std::string> *descripciones)
{
    TResultadoGsoap r;
    // Cleared first so that a failed call leaves no descriptions from an earlier use.
    descripciones->clear();
    Iws_USCOREcorvenabindingProxy proxy(SOAP_C_UTFSTRING);
    ns1__TQorDatosLogIn cabecera;
    cabecera.Usuario = usuario;
    cabecera.Password = password;
    proxy.soap_header(&cabecera);
    ns1__TQorFiltrosArticulos filtros;
    filtros.Descripcion = descripcion;
    ns2__GetListadoArticulosResponse respuesta;
    AnotarError(proxy, proxy.GetListadoArticulos(url.c_str(), nullptr, &filtros, respuesta), r);
    if (r.Error == SOAP_OK && respuesta.return_) {
        r.HayResultado = true;
        r.Procesado = respuesta.return_->Procesado;
        r.Mensaje = respuesta.return_->Mensaje;
        // Null entries are skipped, and every other article adds its Descripcion in the order the
        // answer lists it.
        if (const TListadoDatosArticulosListado *lista = respuesta.return_->ListadoArticulos)
            for (int i = 0; i < lista->__size; ++i)
                if (lista->__ptr[i])
                    descripciones->push_back(lista->__ptr[i]->Descripcion);
    }
    // destroy() releases the proxy's managed data, which is why the descriptions were copied into
    // owned strings first.
    proxy.destroy();
    return r;
}
