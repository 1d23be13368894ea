#pragma once
// Settings of the web service, given by the module that hosts it (its
// directives) and read-only while requests run.

#include "QorCifrado.h"
#include "QorSoap.h"

#include <QString>

#include <functional>

struct TQorConfiguracionServicio {
    // Folder of config.db (the profile "WEBSERVICE"); empty: the server's
    // working folder. SQLite databases of the profiles and the default
    // documents and report-template folders are relative to it.
    QString CarpetaConfiguracion;
    // The service's own temporary folder; empty: "TMP" inside the folder above.
    QString CarpetaTemporal;
    // Key of the cipher the login passwords are compared under (the desktop's).
    quint16 ClaveCifradoPasswords = kClaveCifradoPasswords;
    TQorLimitesSoap Limites;
    // Where the service writes what only the administrator should read
    // (database errors, refused logins); empty: Qt's warning log.
    std::function<void(const QString &)> Registro;

    void Anotar(const QString &texto) const;
    // Absolute, with a trailing '/'.
    QString RutaConfiguracion() const;
    QString RutaTemporal() const;
};
