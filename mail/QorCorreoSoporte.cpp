/*
 * Reads the support address from config.ini on each call and builds the message the support dialog
 * shows when that setting is missing.
 */
#include "QorCorreoSoporte.h"

#include "QorParametros.h"

#include <QSettings>

QString DireccionCorreoSoporte(const TQorParametros &parametros)
{
    const QString direccion = QSettings(parametros.RutaConfigIni(), QSettings::IniFormat)
                                  .value(kSeccionConfigIni + QLatin1Char('/') + kClaveEmailSoporte)
                                  .toString()
                                  .trimmed();
    // A line break would let the value add header lines, so such a value counts as no address at
    // all.
    if (direccion.contains(QLatin1Char('\r')) || direccion.contains(QLatin1Char('\n')))
        return QString();
    return direccion;
}

QString TextoSinDireccionSoporte()
{
    return QStringLiteral("No hay configurada ninguna dirección de correo de soporte (config.ini, sección CONFIG, clave ") +
           kClaveEmailSoporte + QLatin1Char(')');
}
