#pragma once
// The web service's SOAP interface: 24 operations in slot order, with the
// parameter names of the wire contract (GMaestroDetale included). Namespace
// "urn:ws_corvenaIntf-Iws_corvena"; the SOAP action of an operation is that
// namespace, "#" and the operation's name. Every call carries the header
// TQorDatosLogIn; business failures answer Procesado false with the reason in
// Mensaje, never a SOAP fault.

#include "QorTiposServicio.h"

#include <optional>

inline constexpr const char *kGuidIws_corvena = "{27D14D49-9A76-43D3-A104-16F692D37FAC}";

class Iws_corvena {
public:
    virtual ~Iws_corvena() = default;

    // The request's login header, handed over by the dispatcher before the
    // call; empty when the request carries none.
    void AsignarCabeceraLogin(std::optional<TQorDatosLogIn> cabecera) { cabeceraLogin_ = std::move(cabecera); }
    const std::optional<TQorDatosLogIn> &CabeceraLogin() const { return cabeceraLogin_; }

    virtual QString HolaMundo() = 0;
    virtual TQorResultado GetLogin() = 0;
    virtual TQorResultadoParametros GetParametros() = 0;
    virtual TQorResultadoListadoArticulos GetListadoArticulos(const TQorFiltrosArticulos &GFiltros) = 0;
    virtual TQorResultadoArticulo GetArticulo(int GidArticulo) = 0;
    virtual TQorResultadoArticulo SetArticulo(const TQorDatosArticulo &GArticulo) = 0;
    virtual TQorResultadoImagenArticulo GetImagenArticulo(int GidArticulo, int GidImagen) = 0;
    virtual TQorResultado SetImagenArticulo(const TQorDatosImagenArticulo &GDatosImagenArticulo) = 0;
    virtual TQorResultado SetPortadaImagenArticulo(int GidArticulo, const QString &GNombreImagen) = 0;
    virtual TQorResultado DelImagenArticulo(const TQorDatosImagenArticulo &GDatosImagenArticulo) = 0;
    virtual TQorResultadoTPVCaja GetDatosTPVCaja(const QString &GNombreUsuario, int GidTPVCaja) = 0;
    virtual TQorResultadoListadoRegistroBase GetCategoriasArticulos(const TQorFiltroRegistroBase &GFiltros) = 0;
    virtual TQorResultadoListadoRegistroBase GetFormasDePago(const TQorFiltroRegistroBase &GFiltros) = 0;
    virtual TQorResultadoListadoRegistroBase GetListadoClientes(const TQorFiltroRegistroBase &GFiltros) = 0;
    virtual TQorResultadoCliente GetCliente(int GidCliente) = 0;
    virtual TQorResultadoCliente SetCliente(const TQorDatosCliente &GCliente) = 0;
    virtual TQorResultadoListadoMaestroDetalle GetListadoMaestroDetalle(const TQorFiltroRegistroBase &GFiltros) = 0;
    virtual TQorResultadoMaestroDetalle SetMaestroDetalle(const TQorDatosDocumentoServicio &GMaestroDetale) = 0;
    virtual TQorResultadoMaestroDetalle GetMaestroDetalle(int GTipo, int GidMaestroDetalle) = 0;
    virtual TQorResultadoListadoMesasLocal GetListadoMesasLocal(int GTipoMD, int GidLocal, const QString &GNombreUsuario) = 0;
    virtual TQorResultadoListadoCajaDiaria GetListadoCajaDiaria(const TQorFiltroRegistroBase &GFiltros) = 0;
    virtual TQorResultado PrintMaestroDetalle(const TQorDatosImpresion &GDatosImpresion) = 0;
    virtual TQorResultado PrintCajaDiaria(const TQorDatosImpresion &GDatosImpresion) = 0;
    virtual TQorResultado PrintComanda(const TQorDatosDocumentoServicio &GMaestroDetale, int GTipo) = 0;

private:
    std::optional<TQorDatosLogIn> cabeceraLogin_;
};
