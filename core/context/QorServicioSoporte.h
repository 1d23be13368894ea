#pragma once
// The maker's update and support service as the rest of the program sees it.
//
// The SOAP client of the service implements IQorServicioSoporte and registers
// a factory with AsignarFabricaServicioSoporte at start-up. Until one is
// registered ObtenerServicioSoporte gives nothing and the program says that
// the support service is not configured.

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// Header sent with every call to the service (a SOAP header of its
// contract: type name and fields in wire order).
struct TQorDatosApp {
    static constexpr const char *NombreTipo = "TQorDatosApp";
    QString Nombre;  // application name
    QString Version; // version text
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Nombre", o.Nombre);
        v("Version", o.Version);
    }
};

class IQorServicioSoporte {
public:
    virtual ~IQorServicioSoporte() = default;
    // Sends an incident report, already enciphered; no answer.
    virtual void SetIncidencia(const QString &cadenaIncidencia) = 0;
};

// Address used when the context has none.
QString DireccionServicioSoportePorDefecto();

// Builds the service's proxy for a WSDL address and the header to send.
using TQorFabricaServicioSoporte =
    std::function<std::unique_ptr<IQorServicioSoporte>(const QString &direccionWSDL, const TQorDatosApp &cabecera)>;

// An empty factory removes the one registered.
void AsignarFabricaServicioSoporte(TQorFabricaServicioSoporte fabrica);
bool ServicioSoporteConfigurado();
// Null when no factory is registered. The address falls back to the default
// when it is blank.
std::unique_ptr<IQorServicioSoporte> ObtenerServicioSoporte(const QString &direccion, const TQorDatosApp &cabecera);

// The report text, before it is enciphered: application name (trimmed, upper
// case); an empty field; the server's date and time ("dd/mm/yyyy H:mm:ss",
// the time left out at exactly midnight); the message, trimmed and without
// ";"; the Base64 of the screen capture without line breaks (may be empty).
// Each field is followed by ";".
QString TextoIncidencia(const QString &nombreAplicacion, const QDateTime &fechaHoraServidor,
                        const QString &mensaje, const QString &capturaBase64);
