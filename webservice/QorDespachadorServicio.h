#pragma once
// The web service's entry for the module that hosts it: one request (path,
// SOAP action, body) in, one answer (status, content type, body) out.
//   path beginning "soap": a SOAP call of Iws_corvena on a fresh service object;
//   path beginning "wsdl": the service description;
//   "/" or empty: the service page.
// Paths are relative to where the service is mounted (leading '/' optional).
// Safe to call from several threads at once: each call builds its own objects.

#include "QorConfiguracionServicio.h"
#include "ws_corvenaIntf.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

struct TQorPeticionServicio {
    QString Metodo = QStringLiteral("POST");
    QString Ruta;
    QString AccionSoap;     // the SOAPAction header, quotes included or not
    QByteArray Cuerpo;
    QString UrlServicio;    // where the service is reached, for the WSDL's address
};

struct TQorRespuestaServicio {
    int Estado = 200;
    QByteArray TipoContenido;
    QByteArray Cuerpo;
};

class TQorDespachadorServicio {
public:
    explicit TQorDespachadorServicio(TQorConfiguracionServicio configuracion);

    const TQorConfiguracionServicio &Configuracion() const { return config_; }

    // The body is let go as soon as it is parsed: a host that moves the
    // request in does not keep it through the call.
    TQorRespuestaServicio Atender(TQorPeticionServicio peticion) const;
    TQorRespuestaServicio AtenderSoap(const QString &accionSoap, QByteArray cuerpo) const;

    // The answer to a request whose body is over the size limit, given by the
    // host before it reads the body (a SOAP fault, HTTP 500).
    TQorRespuestaServicio RespuestaPeticionExcesiva() const;

    // The handler name a host module answers to: its file's name without the
    // extension, lower-cased, and "-handler" ("ws_corvena.so" gives
    // "ws_corvena-handler").
    static QString NombreManejador(const QString &archivoModulo);

    // The WSDL, with the SOAP address urlServicio + "/soap/Iws_corvena".
    QByteArray WSDL(const QString &urlServicio) const;
    QByteArray PaginaServicio(const QString &urlServicio) const;

    // Makes the object that serves one call (Tws_corvena by default).
    std::function<std::unique_ptr<Iws_corvena>(const TQorConfiguracionServicio &)> FabricaServicio;

private:
    TQorConfiguracionServicio config_;
};
