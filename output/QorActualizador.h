#pragma once
// TQorActualizadorApp: the program's updater on the maker's update service
// (Iws_qtsoft). It asks whether a newer version is published (the request
// text enciphered, the version of the update folder's "version.txt" when
// there is one), remembers the versions a user chose to skip (table
// versiones_ignoradas, per database) and reports the progress of its long
// jobs through IQorProgresoActualizacion, which a dialog implements.
// Headless: it is linked into the web-service module with the output layer.
// See README-actualizaciones.md next to it.

#include "QorActualizacionEsquema.h"
#include "QorActualizadorApp.h"
#include "QorClienteSoapHttp.h"
#include "QorConnection.h"
#include "ws_qtsoft_cliente.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

struct TQorDatosArchivosFTP {
    bool Descargar = false;
    QString Nombre;
    QString RutaArchivo; // the URL prefix
    QDateTime Fecha;
    qint64 Tamanyo = 0;
    bool Impreso = false; // a report template
};

class TQorActualizadorApp : public IQorActualizadorApp {
public:
    TQorActualizadorApp();
    ~TQorActualizadorApp() override;

    // Errors of the last operation (the interface's list).
    QStringList &STLErrores = Errores;
    // Made again by every operation, so that it belongs to the thread that
    // runs it and reflects the main connection's profile at that time.
    std::unique_ptr<TQorConnection> ConexionBD;
    QList<TQorDatosArchivosFTP> ListaDatosArchivosFTP;
    bool ActualizarBD = false;
    bool ActualizarFicheros = false;
    QString NuevaVersion;
    QStringList InfoNuevaVersion;
    std::atomic<bool> Actualizando{false};
    std::atomic<bool> CancelarActualizacion{false};
    // Identifies this installation to the service (first field of the
    // request text); by default a digest of the machine's id.
    QString IdInstalacion;
    // How the service is reached (authorities trusted, time limits).
    TQorOpcionesTransporteHttp OpcionesTransporte;

    // The dialog's progress; null: nobody watches. Borrowed.
    void AsignarProgreso(IQorProgresoActualizacion *progreso) { trabajo_.Progreso = progreso; }

    bool ActualizacionDisponible() override;
    void IgnorarVersion(const QString &GNumeroVersion);
    // The schema and file update (on a worker thread); true when nothing
    // went wrong. Writes version.txt only after a file part without errors.
    bool ComenzarActualizacion();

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
    // it was. True when nothing was recorded in STLErrores.
    bool ComenzarActualizacionLocal();
    // The update folder's files that differ from the program folder's (by
    // name, date-time to the second, size); false when a folder is missing.
    bool CompararArchivosActualizacionLocal(QStringList &archivos);
    // Files the last local copy put in place (0: nothing was copied, and
    // the program must not start itself again).
    int ArchivosCopiados = 0;
    static bool EsModuloServicioWeb(const QString &nombre);

    // The data module's instance, lent to the update dialogs (null when the
    // program made none; cleared when it goes).
    static TQorActualizadorApp *DelPrograma();
    static std::unique_ptr<TQorActualizadorApp> CrearDelPrograma();

    // The request text of the check and of the file list, enciphered.
    QString CadenaComprobacion() const;

    static constexpr quint16 kClaveCifradoServicio = 58437;

protected:
    bool ConectarBaseDatos();
    std::unique_ptr<Iws_qtsoft> ObtenerServicioWeb();
    // The version in the update folder's version.txt, trimmed; empty when none.
    QString VersionDescargada() const;

private:
    void ActualizarArchivos(Iws_qtsoft &servicio);
    bool CargarListaDatosArchivosFTP(Iws_qtsoft &servicio);
    bool UrlPermitida(const QString &url) const;

    TQorTrabajoActualizacion trabajo_{STLErrores, CancelarActualizacion};

public:
    // The schema part (its scripts of the last update, for the tests).
    TQorActualizacionEsquema Esquema{trabajo_};
};
