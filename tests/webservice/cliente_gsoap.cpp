#include "cliente_gsoap.h"

#include "soapIws_USCOREcorvenabindingProxy.h"
#include "Iws_USCOREcorvenabinding.nsmap"

namespace {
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
    if (r.Error == SOAP_OK && respuesta.return_) {
        r.HayResultado = true;
        r.Procesado = respuesta.return_->Procesado;
        r.Mensaje = respuesta.return_->Mensaje;
    }
    proxy.destroy();
    return r;
}
