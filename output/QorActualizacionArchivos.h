#pragma once
// TQorActualizacionArchivos: the files part of an update. It downloads the
// release files the service lists, when missing or different, into the
// update folder (report templates into theirs); TQorCopiaLocalActualizacion
// later puts them in place. The folders and the service's address are read
// from the updater's settings at each call.

#include "QorActualizadorApp.h"
#include "QorClienteSoapHttp.h"
#include "QorTrabajoActualizacion.h"
#include "ws_qtsoft_cliente.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct TQorDatosArchivosFTP {
    bool Descargar = false;
    QString Nombre;
    QString RutaArchivo; // the URL prefix
    QDateTime Fecha;
    qint64 Tamanyo = 0;
    bool Impreso = false; // a report template
};

class TQorActualizacionArchivos {
public:
    // All borrowed from the updater that owns this part.
    TQorActualizacionArchivos(const IQorActualizadorApp &ajustes, const TQorOpcionesTransporteHttp &transporte,
                              TQorTrabajoActualizacion &trabajo);

    // Downloads the release files that are missing or differ locally;
    // cadenaComprobacion is the enciphered request text.
    void ActualizarArchivos(Iws_qtsoft &servicio, const QString &cadenaComprobacion);
    QList<TQorDatosArchivosFTP> ListaDatosArchivosFTP;

    // The release files to download into the update and template folders.
    void CompararArchivosLocales();
    void CompararArchivosImpresos();
    // Downloads url into archivo through a ".part" file, checking its size;
    // the old file is replaced only by a complete new one. Throws on failure.
    bool DescargarFichero(const QString &url, const QString &archivo, qint64 tamanyo);

private:
    bool CargarListaDatosArchivosFTP(Iws_qtsoft &servicio, const QString &cadenaComprobacion);
    bool UrlPermitida(const QString &url) const;

    const IQorActualizadorApp &ajustes_;
    const TQorOpcionesTransporteHttp &transporte_;
    TQorTrabajoActualizacion &trabajo_;
};
