#pragma once
// Where support requests go: the address of setting EMAIL_SOPORTE, section
// CONFIG of the local folder's config.ini. There is no built-in address:
// without the setting a support request cannot be sent.

#include <QString>

class TQorParametros;

inline const QString kClaveEmailSoporte = QStringLiteral("EMAIL_SOPORTE");

// The configured address, trimmed; empty when there is none, or when it
// holds a line break (it goes into the message's headers).
QString DireccionCorreoSoporte(const TQorParametros &parametros);
// What the support dialog says without it.
QString TextoSinDireccionSoporte();
