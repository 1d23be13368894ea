#pragma once
// TQorActualizadorApp: the program's updater on the maker's update service
// (Iws_qtsoft). It asks whether a newer version is published (the request
// text enciphered, the version of the update folder's "version.txt" when
// there is one), remembers the versions a user chose to skip (table
// versiones_ignoradas, per database) and reports the progress of its long
// jobs through IQorProgresoActualizacion, which a dialog implements.
// Headless: it is linked into the web-service module with the output layer.
// See README.md next to it.

#include "QorActualizadorApp.h"
#include "QorClienteSoapHttp.h"
#include "QorConnection.h"
#include "QorQuery.h"
#include "ws_qtsoft_cliente.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// Where the long jobs report: two bars (main and secondary), a step text and
// a log. Called from the worker thread; the dialog hands each call to its
// own thread and waits for it.
class IQorProgresoActualizacion {
public:
    enum Barra { BarraProgreso, BarraSubProgreso };
    virtual ~IQorProgresoActualizacion() = default;
    // Sets the position only when it does not exceed the bar's maximum.
    virtual void AsignarPosicionBarraProgreso(Barra barra, int posicion) = 0;
    virtual void AsignarTamayoBarraProgreso(Barra barra, int maximo) = 0;
    virtual void AsignarTextoALabel(const QString &texto) = 0;
    virtual void InsertarTextoMemoLogs(const QString &texto) = 0;
    virtual void LimpiarMemoLogs() = 0;
};

enum class TTipoDriver { wv_DRV_Mysql, wv_DRV_SQLite };

struct TQorDatosScript {
    bool Ejecutado = false;
    QString Errores;
    QString Script;
};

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
    TTipoDriver TipoDriver = TTipoDriver::wv_DRV_SQLite;
    // Made again by every operation, so that it belongs to the thread that
    // runs it and reflects the main connection's profile at that time.
    std::unique_ptr<TQorConnection> ConexionBD;
    QList<TQorDatosScript> ListaDatosScript;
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
    void AsignarProgreso(IQorProgresoActualizacion *progreso) { progreso_ = progreso; }

    bool ActualizacionDisponible() override;
    void IgnorarVersion(const QString &GNumeroVersion);

    // The request text of the check and of the file list, enciphered.
    QString CadenaComprobacion() const;

    static constexpr quint16 kClaveCifradoServicio = 58437;

protected:
    bool ConectarBaseDatos();
    std::unique_ptr<Iws_qtsoft> ObtenerServicioWeb();
    // The version in the update folder's version.txt, trimmed; empty when none.
    QString VersionDescargada() const;

    void AsignarPosicionBarraProgreso(IQorProgresoActualizacion::Barra barra, int posicion);
    void AsignarTamayoBarraProgreso(IQorProgresoActualizacion::Barra barra, int maximo);
    void AsignarTextoALabel(const QString &texto);
    void InsertarTextoMemoLogs(const QString &texto);
    void LimpiarMemoLogs();

private:
    IQorProgresoActualizacion *progreso_ = nullptr;
};
