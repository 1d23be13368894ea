#pragma once
// Settings of the web service, given by the module that hosts it (its
// directives) and read-only while requests run.

#include "QorSoap.h"

#include <QString>

#include <functional>

// Limits of a request to the service, chosen from what its operations can
// hold:
// - a picture (the element ImagenBase64, SetImagenArticulo) is at most 8 MiB
//   of Base64 text (6 MiB of JPEG), its characters counted without the line
//   breaks a till may wrap it in;
// - every other text goes into a column of at most 500 characters, or into
//   a long-text column (notes, a line's description) that nobody fills from
//   a till with more than a few thousand: 1 Mi characters bounds them all,
//   and each text column still refuses what does not fit it when saved;
// - the largest legal request is one picture plus its call (login header,
//   name, ids, envelope: a few KiB; the picture's line breaks, one every 76
//   characters written as "&#13;" and LF, 6 bytes each, add 0,63 MiB):
//   8 MiB + 1 MiB, 9 437 184 bytes, the default of the Apache directive
//   WsCorvenaTamanoMaximoPeticion.
//   A longer body is refused from its declared length before it is read.
inline constexpr qint64 kTamanoMaximoImagenBase64 = 8 * 1024 * 1024;
inline constexpr qint64 kLongitudMaximaTextoServicio = 1024 * 1024;
inline constexpr qint64 kTamanoMaximoPeticionServicio = kTamanoMaximoImagenBase64 + 1024 * 1024;
TQorLimitesSoap LimitesServicio();

struct TQorConfiguracionServicio {
    // Folder of config.db (the profile "WEBSERVICE") and of config.ini (the
    // password cipher's key, as for the desktop program); empty: the
    // server's working folder. SQLite databases of the profiles and the
    // default documents and report-template folders are relative to it.
    QString CarpetaConfiguracion;
    // The service's own temporary folder; empty: "TMP" inside the folder above.
    QString CarpetaTemporal;
    TQorLimitesSoap Limites = LimitesServicio();
    // Where the service writes what only the administrator should read
    // (database errors, refused logins); empty: Qt's warning log. Called
    // from the threads that serve calls.
    std::function<void(const QString &)> Registro;

    void Anotar(const QString &texto) const;
    // Absolute, with a trailing '/'.
    QString RutaConfiguracion() const;
    QString RutaTemporal() const;
};
