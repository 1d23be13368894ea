/*
 * Keeps the registered support-service factory, hands out proxies through it with a blank address
 * replaced by the default, and builds the semicolon-separated incident text that is enciphered
 * before it is sent.
 */
#include "QorServicioSoporte.h"

#include "QorClasesBase.h"

namespace {

TQorFabricaServicioSoporte &Fabrica()
{
    static TQorFabricaServicioSoporte fabrica;
    return fabrica;
}

// The short date, followed by the long time unless the time is exactly 00:00:00, in which case
// only the date is given.
QString FechaHoraIncidencia(const QDateTime &fechaHora)
{
    QString texto = FechaCortaATexto(fechaHora.date());
    if (fechaHora.time() != QTime(0, 0))
        texto += QLatin1Char(' ') + HoraLargaATexto(fechaHora.time());
    return texto;
}

} // namespace

QString DireccionServicioSoportePorDefecto()
{
    return QStringLiteral("http://localhost/qtsoft/wsdl/Iws_qtsoft");
}

void AsignarFabricaServicioSoporte(TQorFabricaServicioSoporte fabrica)
{
    Fabrica() = std::move(fabrica);
}

bool ServicioSoporteConfigurado()
{
    return static_cast<bool>(Fabrica());
}

std::unique_ptr<IQorServicioSoporte> ObtenerServicioSoporte(const QString &direccion, const TQorDatosApp &cabecera)
{
    if (!Fabrica())
        return nullptr;
    const QString limpia = direccion.trimmed();
    // The address is trimmed first, so an address made only of spaces also falls back to the
    // default.
    return Fabrica()(limpia.isEmpty() ? DireccionServicioSoportePorDefecto() : limpia, cabecera);
}

QString TextoIncidencia(const QString &nombreAplicacion, const QDateTime &fechaHoraServidor,
                        const QString &mensaje, const QString &capturaBase64)
{
    const QLatin1Char fin(';');
    QString mensajeLimpio = mensaje.trimmed();
    // Semicolons separate the fields, so any semicolon inside the message is removed rather than
    // escaped.
    mensajeLimpio.remove(fin);
    QString captura = capturaBase64;
    captura.remove(QLatin1String("\r\n"));
    return nombreAplicacion.trimmed().toUpper() + fin + fin + FechaHoraIncidencia(fechaHoraServidor) + fin
           + mensajeLimpio + fin + captura + fin;
}
