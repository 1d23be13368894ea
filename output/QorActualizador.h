#pragma once
// TQorActualizadorApp: the program's updater on the maker's update service
// (Iws_qtsoft). It asks whether a newer version is published (the request
// text enciphered, the version of the update folder's "version.txt" when
// there is one), remembers the versions a user chose to skip (table
// versiones_ignoradas, per database) and runs the update: the schema part
// (TQorActualizacionEsquema), the files part (TQorActualizacionArchivos) and
// later the local copy (TQorCopiaLocalActualizacion). They report the
// progress of their long jobs through IQorProgresoActualizacion, which a
// dialog implements.
// Headless: it is linked into the web-service module with the output layer.
// See README-actualizaciones.md next to it.

#include "QorActualizacionArchivos.h"
#include "QorActualizacionEsquema.h"
#include "QorActualizadorApp.h"
#include "QorClienteSoapHttp.h"
#include "QorConnection.h"
#include "QorCopiaLocalActualizacion.h"
#include "ws_qtsoft_cliente.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class TQorActualizadorApp : public IQorActualizadorApp {
public:
    TQorActualizadorApp();
    ~TQorActualizadorApp() override;

    // Errors of the last operation (the interface's list).
    QStringList &STLErrores = Errores;
    // Made again by every operation, so that it belongs to the thread that
    // runs it and reflects the main connection's profile at that time.
    std::unique_ptr<TQorConnection> ConexionBD;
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

    // The local copy of the update folder's files over the program's own
    // (see TQorCopiaLocalActualizacion). True when nothing was recorded in
    // STLErrores.
    bool ComenzarActualizacionLocal();
    // Files the last local copy put in place (0: nothing was copied, and
    // the program must not start itself again).
    int ArchivosCopiados() const { return CopiaLocal.ArchivosCopiados; }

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
    // Shared with the parts below, so declared before them.
    TQorTrabajoActualizacion trabajo_{STLErrores, CancelarActualizacion};

public:
    // The update's parts, each with a job of its own.
    TQorActualizacionEsquema Esquema{trabajo_};
    TQorActualizacionArchivos Archivos{*this, OpcionesTransporte, trabajo_};
    TQorCopiaLocalActualizacion CopiaLocal{*this, trabajo_};
};
