#pragma once
// Settings of the web service, given by the module that hosts it (its
// directives) and read-only while requests run.

#include "QorSoap.h"

#include <QString>

#include <functional>

struct TQorConfiguracionServicio {
    // Folder of config.db (the profile "WEBSERVICE") and of config.ini (the
    // password cipher's key, as for the desktop program); empty: the
    // server's working folder. SQLite databases of the profiles and the
    // default documents and report-template folders are relative to it.
    QString CarpetaConfiguracion;
    // The service's own temporary folder; empty: "TMP" inside the folder above.
    QString CarpetaTemporal;
    TQorLimitesSoap Limites;
    // Where the service writes what only the administrator should read
    // (database errors, refused logins); empty: Qt's warning log. Called
    // from the threads that serve calls.
    std::function<void(const QString &)> Registro;

    void Anotar(const QString &texto) const;
    // Absolute, with a trailing '/'.
    QString RutaConfiguracion() const;
    QString RutaTemporal() const;
};
