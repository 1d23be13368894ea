#pragma once
// The ways a save's COMMIT loses its reply, for the tests of a save that then
// finds out whether it was stored (MariaDB through ProxyCorte). Each mode
// says what the first "Aceptar" answers and what the user reads after it and
// after the second one; either way the change ends stored exactly once.

#include "ProxyCorte.h"
#include "QorConnection.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

struct TModoCorte {
    const char *Nombre;
    ProxyCorte::Accion Accion;   // Cortar: the server commits; Descartar: the COMMIT never reaches it
    bool Rechazar;               // the database stays out of reach right after the cut
    bool PrimeraGuardada;        // what the first press answers
    const char *Texto;           // a piece of what the user reads after the first press
    const char *TextoSegunda;    // ... and after the second one (empty: nothing to read)
};

inline const TModoCorte kModosCorte[] = {
    // Stored; the save asks at once and says so.
    {"guardado", ProxyCorte::Accion::Cortar, false, true, "se ha comprobado después que quedó guardado", ""},
    // Stored, but the database cannot be asked yet: the next press asks first.
    {"sin poder comprobarlo", ProxyCorte::Accion::Cortar, true, false, "no se ha podido comprobar si se",
     "ya se había guardado en el intento anterior"},
    // Not stored: the next press stores it.
    {"no guardado", ProxyCorte::Accion::Descartar, false, false, "se perdió la conexión con la base de datos al confirmarlo", ""},
};

// The reply to the next COMMIT that goes through the proxy is lost as the mode says.
inline void ArmarCorte(ProxyCorte &proxy, const TModoCorte &modo)
{
    proxy.RechazarConexiones(false);
    proxy.Armar(modo.Accion, QByteArray("\x03" "COMMIT"), modo.Rechazar);
}

// A connection with `parametros` (a MariaDB test database) that goes through the proxy.
inline std::unique_ptr<TQorConnection> ConexionPorElProxy(const QStringList &parametros, const ProxyCorte &proxy)
{
    auto conexion = std::make_unique<TQorConnection>();
    conexion->Params = parametros;
    conexion->SetParam(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    conexion->SetParam(QStringLiteral("Port"), QString::number(proxy.Puerto()));
    return conexion;
}
