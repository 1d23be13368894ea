#pragma once
// TQorActualizacionArchivos: the files of an update. It downloads the
// release files the service lists into the update folder (report templates
// into theirs), and later puts the update folder's files in place of the
// program's own, keeping every replaced file so that a failed copy can be
// undone. The folders, the service's address and the running version are
// read from the updater's settings at each call.

#include "QorActualizadorApp.h"
#include "QorClienteSoapHttp.h"
#include "QorTrabajoActualizacion.h"
#include "ws_qtsoft_cliente.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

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

    // The local copy: the update folder's files over the program's own
    // (RutaLocal), each replaced file kept as "OLD_" + name and in
    // backups/<running version>/; the web-service module's file is backed
    // up but never replaced. When any step fails every file is put back as
    // it was. True when no error was recorded.
    bool ComenzarActualizacionLocal();
    // The update folder's files that differ from the program folder's (by
    // name, date-time to the second, size); false when a folder is missing.
    bool CompararArchivosActualizacionLocal(QStringList &archivos);
    // Files the last local copy put in place.
    int ArchivosCopiados = 0;
    static bool EsModuloServicioWeb(const QString &nombre);

private:
    bool CargarListaDatosArchivosFTP(Iws_qtsoft &servicio, const QString &cadenaComprobacion);
    bool UrlPermitida(const QString &url) const;

    const IQorActualizadorApp &ajustes_;
    const TQorOpcionesTransporteHttp &transporte_;
    TQorTrabajoActualizacion &trabajo_;
};
