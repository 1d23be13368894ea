/*
 * Implements the shop client as a proxy over a generic SOAP client, along with the settings read
 * and the price formatting the shop expects. GetVendaliaPortType resolves the address, makes or
 * takes the transport, points it at a WSDL or an endpoint, and hands it to TProxyVendalia, which
 * owns it. Every operation passes through Llamar with its SOAPAction.
 */
#include "Vendalia.h"

#include "QorClasesBase.h"
#include "QorQuery.h"

namespace {

// The SOAPAction is the namespace, '#', and the operation name, for example
// urn:vendaliacwsdl#PostArticulo.
QString AccionVendalia(const QString &operacion) { return kNsVendalia + QLatin1Char('#') + operacion; }

class TProxyVendalia : public VendaliaPortType {
public:
    explicit TProxyVendalia(std::unique_ptr<TQorClienteSoapHttp> cliente) : cliente_(std::move(cliente))
    {
        // Both Espacios entries get the shop's namespace, and requests are encoded as Latin-1, as
        // the shop service's contract requires.
        cliente_->Espacios = {kNsVendalia, kNsVendalia};
        cliente_->Latin1 = true;
    }

    QString hola_mundo() override
    {
        QString resultado;
        // On failure the result is reset, so callers get an empty text (or zero from suma) and
        // must read UltimoError for the reason.
        if (!Llamar(QStringLiteral("hola_mundo"), &resultado))
            resultado.clear();
        return resultado;
    }
    qint64 suma(qint64 A, qint64 B) override
    {
        qint64 resultado = 0;
        if (!Llamar(QStringLiteral("suma"), &resultado, ParteSoap("A", A), ParteSoap("B", B)))
            resultado = 0;
        return resultado;
    }
    TWsResultado PostArticulo(const TWsUsuario &Usuario, const TWsArticulo &Articulo) override
    {
        return Resultado(QStringLiteral("PostArticulo"), ParteSoap("Usuario", Usuario), ParteSoap("Articulo", Articulo));
    }
    TWsResultado PostImagenArticulo(const TWsUsuario &Usuario, const TWsImagenArticulo &ImagenArticulo) override
    {
        return Resultado(QStringLiteral("PostImagenArticulo"), ParteSoap("Usuario", Usuario),
                         ParteSoap("ImagenArticulo", ImagenArticulo));
    }
    TWsResultado DelImagenArticulo(const TWsUsuario &Usuario, const TWsImagenArticulo &ImagenArticulo) override
    {
        return Resultado(QStringLiteral("DelImagenArticulo"), ParteSoap("Usuario", Usuario),
                         ParteSoap("ImagenArticulo", ImagenArticulo));
    }

    QString UltimoError() const override { return cliente_->UltimoError(); }

private:
    template <class R, class... P>
    bool Llamar(const QString &operacion, R *resultado, const TQorParteSoap<P> &...partes)
    {
        return cliente_->Llamar(operacion, AccionVendalia(operacion), resultado, partes...);
    }

    // A call that failed comes back as the shop's own refusals do.
    template <class... P>
    TWsResultado Resultado(const QString &operacion, const TQorParteSoap<P> &...partes)
    {
        TWsResultado resultado;
        if (!Llamar(operacion, &resultado, partes...))
            resultado = {false, cliente_->UltimoError()};
        return resultado;
    }

    std::unique_ptr<TQorClienteSoapHttp> cliente_;
};

} // namespace

QString DireccionWSDLVendaliaPorDefecto() { return QStringLiteral("http://localhost/server.php?wsdl"); }
QString DireccionSoapVendaliaPorDefecto() { return QStringLiteral("http://localhost/server.php"); }

std::unique_ptr<VendaliaPortType> GetVendaliaPortType(bool UseWSDL, const QString &Addr,
                                                      std::unique_ptr<TQorClienteSoapHttp> HTTPRIO)
{
    QString direccion = Addr.trimmed();
    // A blank or whitespace-only address falls back to the localhost default that matches the
    // chosen mode.
    if (direccion.isEmpty())
        direccion = UseWSDL ? DireccionWSDLVendaliaPorDefecto() : DireccionSoapVendaliaPorDefecto();
    // A transport supplied by the caller keeps its own options; only one made here gets the
    // 30-second no-data limit.
    if (!HTTPRIO) {
        HTTPRIO = std::make_unique<TQorClienteSoapHttp>();
        // The shop scales and stores pictures before it answers.
        HTTPRIO->Opciones.SegundosSinDatos = 30;
    }
    if (UseWSDL)
        HTTPRIO->AsignarWSDL(direccion, QStringLiteral("Vendalia"), QStringLiteral("VendaliaPort"));
    else
        HTTPRIO->AsignarURL(direccion);
    return std::make_unique<TProxyVendalia>(std::move(HTTPRIO));
}

TQorConfiguracionVendalia LeerConfiguracionVendalia(TQorConnection *conexion)
{
    TQorConfiguracionVendalia configuracion;
    TQorQuery consulta(conexion);
    // Only the first row by id is read; when the query gives no row, the fields stay empty and
    // Configurada is false.
    if (consulta.EjecutaOpen(QStringLiteral("SELECT url, usuario, password FROM vendalia ORDER BY id"))) {
        configuracion.url = consulta.FieldByName(QStringLiteral("url")).AsString();
        configuracion.usuario = consulta.FieldByName(QStringLiteral("usuario")).AsString();
        configuracion.password = consulta.FieldByName(QStringLiteral("password")).AsString();
    }
    return configuracion;
}

QString PrecioVendalia(const QString &importe)
{
    QString texto = importe.trimmed();
    // Thousands separators are removed before the decimal separator is replaced. In the other
    // order, a decimal comma turned into a point would then be stripped whenever the thousands
    // separator is a point. For example, '1.234,50' becomes '1234.50'.
    texto.remove(FormatoRegional().SeparadorMiles);
    texto.replace(FormatoRegional().SeparadorDecimal, QLatin1Char('.'));
    return texto;
}

QString PrecioBrutoVendalia(double neto, double porcentaje)
{
    // Divides out the tax rate: a net of 121 at 21 gives 121 / 1.21 = 100. The result is formatted
    // with six decimals and then given a decimal point by PrecioVendalia.
    return PrecioVendalia(FormatearNumero(6, neto / (porcentaje / 100 + 1)));
}
