/*
 * Implements Iws_qtsoft over TQorClienteSoapHttp and registers it as the message service's support
 * channel. TProxyQtsoft sends each operation under its own name, with the SOAPAction built from
 * the interface namespace, and turns a failed call into a result with Procesado false and the
 * client's error text. GetIws_qtsoft chooses the address, sets default timeouts on a client it
 * creates itself, points the client at the WSDL or the endpoint, and gives it to the proxy.
 * RegistrarServicioSoporte installs a factory that sends the header once and wraps the proxy so
 * that SetIncidencia failures become exceptions.
 */
#include "ws_qtsoft_cliente.h"

namespace {

// For example, "SetIncidencia" gives "urn:ws_qtsoftIntf-Iws_qtsoft#SetIncidencia".
QString AccionQtsoft(const QString &operacion) { return kNsInterfazQtsoft + QLatin1Char('#') + operacion; }

class TProxyQtsoft : public Iws_qtsoft {
public:
    explicit TProxyQtsoft(std::unique_ptr<TQorClienteSoapHttp> cliente) : cliente_(std::move(cliente))
    {
        cliente_->Espacios = {kNsInterfazQtsoft, kNsTiposQtsoft};
        cliente_->Latin1 = false;
    }

    TQorResultadoActualizacionDisponible ActualizacionDisponible(const QString &GCadenaComprobacion) override
    {
        return Llamar<TQorResultadoActualizacionDisponible>(QStringLiteral("ActualizacionDisponible"),
                                                            ParteSoap("GCadenaComprobacion", GCadenaComprobacion));
    }
    TQorResultadoListaDatosTabla GetListaTablas() override
    {
        return Llamar<TQorResultadoListaDatosTabla>(QStringLiteral("GetListaTablas"));
    }
    TQorResultadoListaDatosCampoTabla GetListaCampos(const QString &GNombreTabla) override
    {
        return Llamar<TQorResultadoListaDatosCampoTabla>(QStringLiteral("GetListaCampos"),
                                                         ParteSoap("GNombreTabla", GNombreTabla));
    }
    TQorResultadoListaDatosFichero GetListaFicheros(const QString &GCadenaComprobacion) override
    {
        return Llamar<TQorResultadoListaDatosFichero>(QStringLiteral("GetListaFicheros"),
                                                      ParteSoap("GCadenaComprobacion", GCadenaComprobacion));
    }
    void SetIncidencia(const QString &GCadenaIncidencia) override
    {
        const QString operacion = QStringLiteral("SetIncidencia");
        // There is no result to decode, so a null result pointer is passed. A failure shows only
        // through UltimoError().
        cliente_->Llamar(operacion, AccionQtsoft(operacion), static_cast<TQorSinResultado *>(nullptr),
                         ParteSoap("GCadenaIncidencia", GCadenaIncidencia));
    }

    void EnviarCabecera(const TQorDatosApp &cabecera) override { cliente_->EnviarCabecera(cabecera); }
    QString UltimoError() const override { return cliente_->UltimoError(); }

private:
    // Every result of the service carries Procesado and Mensaje: a call
    // that failed comes back as a refusal with its reason.
    template <class R, class... P>
    R Llamar(const QString &operacion, const TQorParteSoap<P> &...partes)
    {
        R resultado;
        if (!cliente_->Llamar(operacion, AccionQtsoft(operacion), &resultado, partes...)) {
            // The result is reset first so that fields decoded before a failure do not survive.
            // Procesado is then forced to false even if the answer had set it to true.
            resultado = R{};
            resultado.Procesado = false;
            resultado.Mensaje = cliente_->UltimoError();
        }
        return resultado;
    }

    std::unique_ptr<TQorClienteSoapHttp> cliente_;
};

// The message service's view of the client: a report that could not be
// delivered is an exception, which the message service swallows.
class TServicioSoporteQtsoft : public IQorServicioSoporte {
public:
    explicit TServicioSoporteQtsoft(std::unique_ptr<Iws_qtsoft> proxy) : proxy_(std::move(proxy)) {}
    void SetIncidencia(const QString &cadenaIncidencia) override
    {
        proxy_->SetIncidencia(cadenaIncidencia);
        // This relies on UltimoError() being empty after a call that worked.
        if (!proxy_->UltimoError().isEmpty())
            throw EQorExcepcion(proxy_->UltimoError());
    }

private:
    std::unique_ptr<Iws_qtsoft> proxy_;
};

} // namespace

QString DireccionWSDLQtsoftPorDefecto() { return QStringLiteral("http://localhost/qtsoft/wsdl/Iws_qtsoft"); }
QString DireccionSoapQtsoftPorDefecto() { return QStringLiteral("http://localhost/qtsoft/soap/Iws_qtsoft"); }

std::unique_ptr<Iws_qtsoft> GetIws_qtsoft(bool UseWSDL, const QString &Addr, std::unique_ptr<TQorClienteSoapHttp> HTTPRIO)
{
    // An address that is empty or only spaces falls back to the local default for the chosen mode.
    QString direccion = Addr.trimmed();
    if (direccion.isEmpty())
        direccion = UseWSDL ? DireccionWSDLQtsoftPorDefecto() : DireccionSoapQtsoftPorDefecto();
    // The short timeouts apply only to a client made here. A client passed in keeps its own
    // options.
    if (!HTTPRIO) {
        HTTPRIO = std::make_unique<TQorClienteSoapHttp>();
        // The update check runs before the login and an incident report
        // while the user waits: a service that cannot be reached or keeps
        // silent is given up within seconds.
        HTTPRIO->Opciones.SegundosConexion = 3;
        HTTPRIO->Opciones.SegundosSinDatos = 4;
        HTTPRIO->Opciones.SegundosMaximos = 60;
    }
    if (UseWSDL)
        HTTPRIO->AsignarWSDL(direccion, QStringLiteral("Iws_qtsoftservice"), QStringLiteral("Iws_qtsoftPort"));
    else
        HTTPRIO->AsignarURL(direccion);
    return std::make_unique<TProxyQtsoft>(std::move(HTTPRIO));
}

void RegistrarServicioSoporte()
{
    AsignarFabricaServicioSoporte([](const QString &direccionWSDL, const TQorDatosApp &cabecera) {
        // The factory always uses WSDL mode, so an empty address gives the local WSDL default. The
        // header is sent once here, before any incident.
        std::unique_ptr<Iws_qtsoft> proxy = GetIws_qtsoft(true, direccionWSDL);
        proxy->EnviarCabecera(cabecera);
        // The explicit conversion fixes the lambda's return type as the interface pointer the
        // factory expects.
        return std::unique_ptr<IQorServicioSoporte>(std::make_unique<TServicioSoporteQtsoft>(std::move(proxy)));
    });
}
