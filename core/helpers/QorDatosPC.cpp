/*
 * Gathers the computer's host name, the logged-on user and the first IPv4 address that host name
 * resolves to into a TDatosPC. Each helper returns an empty text when it finds nothing, so a field
 * that cannot be read stays empty.
 */
#include "QorDatosPC.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QSysInfo>

namespace {

QString UsuarioDelSistema()
{
    // Tried in this order and the first non-empty one wins, which covers both the Unix variables
    // and the Windows one.
    for (const char *variable : {"USER", "USERNAME", "LOGNAME"}) {
        const QString valor = qEnvironmentVariable(variable);
        if (!valor.isEmpty())
            return valor;
    }
    return {};
}

QString PrimeraIPv4(const QString &nombreEquipo)
{
    if (nombreEquipo.isEmpty())
        return {};
    // fromName blocks until the name lookup ends; an unknown name yields no addresses and so an
    // empty text.
    const QHostInfo info = QHostInfo::fromName(nombreEquipo);
    for (const QHostAddress &direccion : info.addresses())
        if (direccion.protocol() == QAbstractSocket::IPv4Protocol)
            return direccion.toString();
    return {};
}

} // namespace

TDatosPC ObtenerDatosPC()
{
    TDatosPC datos;
    datos.Nombre = QSysInfo::machineHostName();
    datos.Usuario = UsuarioDelSistema();
    datos.IP = PrimeraIPv4(datos.Nombre);
    return datos;
}
