#pragma once
// Mass mailing: one composed message becomes one queued e-mail per ticked
// customer, with the customer's own data merged into subject and body.
//
//   TQorGestorMailing job(owner, contexto);            // the customer list makes it
//   job.CargarListaDestinosDesdeDataSet(lista, "id", "seleccionado", "nombre", "email");
//   job.CargarDatosEMail(correo);                       // the send page hands the message
//   job.Ejecutar();                                     // progress screen, worker, sender
//
// Destinations carry their address check (error, descripcion_error); only
// valid ones get an e-mail. The worker runs on its own thread with its own
// connection and context: it reads a copy of the valid destinations (the
// destination table stays with the main thread and its grid), loads the
// body into its own document, merges, and saves every e-mail itself.
// Progress goes out by signals; Cancelar stops it before the next
// destination and waits for it; e-mails already queued stay queued. Once the
// worker has ended the context's background sender is started (main thread).

#include "QorServicioMailing.h"
#include "QorTrabajoEnHilo.h"

#include <QMutex>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class QTextDocument;
class TQorGEMail;
class TQorMemTable;
class TQorModeloMemTable;
class TQorParametros;
class TQorQuery;

struct TDatosEMailing {
    int Ref_Usuario = 0;
    int Ref_Empresa = 0;
    int Ref_Cliente = 0;
    int Ref_Proveedor = 0;
    int ref_cuenta_envio = 0;
    QString Asunto;
    QString RutaPlantilla; // the file holding the composed body
};

class TQorGestorMailing : public IQorGestorMailing {
    Q_OBJECT
public:
    TQorGestorMailing(QObject *owner, TQorParametros *GParametro);
    // Cancels a worker still going and waits for it.
    ~TQorGestorMailing() override;

    TQorParametros *Parametro = nullptr;           // borrowed
    TQorMemTable *TablaDestinos = nullptr;         // owned (child)
    TQorModeloMemTable *dsTablaDestinos = nullptr; // owned (child), for the send page's grid
    QStringList FicherosAdjuntos;                  // full paths
    TDatosEMailing DatosEmail;
    std::atomic<bool> Cancelado{false};

    bool CargarListaDestinosDesdeDataSet(TQorMemTable *GTabla, const QString &GCampoId, const QString &GCampoSeleccion,
                                         const QString &GCampoNombre, const QString &GCampoDireccionCorreo) override;
    QStringList SAvisos() const override;
    QStringList SErrores() const override;

    // The current destination read again from its customer (after the user
    // changed it from the send page).
    void ActualizarRegistroDestino();
    // Takes the composed e-mail: account, subject, attachments, and its body
    // written to <TMP>/fichero_plantilla_mailing.dat. The company is the
    // user's current one, so "<<nombre_empresa>>" is merged.
    void CargarDatosEMail(TQorGEMail &GEmail);

    // Runs the job: through the progress screen when one is registered
    // (mail/ui), else it starts the worker and waits for it. True when no
    // error was collected.
    bool Ejecutar();
    // The start checks, then the worker; false, with the reasons in
    // SErrores, when it cannot start.
    bool InicializaHiloGenerarMailing();
    // Stops the worker before its next destination and waits for it.
    void Cancelar();
    bool Trabajando() const { return trabajando_; }
    // Main thread: processes events until the worker has ended and its end
    // step ran; false when the time ran out.
    bool EsperarFin(int maximoMs);
    int CorreosGenerados() const { return generados_; }
    int NumeroDestinosValidos() const;

    // The address rule of the mailing, on the whole text: no line breaks.
    static bool EsDireccionCorreoValida(const QString &direccion);
    // The screen that shows the progress while the job runs (mail/ui).
    using TPantallaProgreso = std::function<void(TQorGestorMailing &)>;
    static void RegistrarPantallaProgreso(TPantallaProgreso pantalla);

    static const QString kSinDestinos;           // "No ha seleccionado ningún destino"
    static const QString kSinDireccion;          // "El destino no tiene una dirección de correo asignada"
    static const QString kDireccionNoValida;     // "La dirección de correo no tiene un formato valido"
    static const QString kNingunDestinoValido;   // every destination has a bad address

signals:
    void MaximoProgreso(int maximo);
    void PosicionProgreso(int posicion);
    // Main thread, once per run, after the sender was started.
    void Terminado();

private:
    struct Destino {
        int Id = 0;
        QString Nombre, Direccion;
    };
    void ComprobarDireccionDestino();
    void GenerarCorreos(const QVector<Destino> &destinos);
    bool GenerarCorreo(const Destino &destino, TQorGEMail &correo, QTextDocument &documento, TQorQuery &consulta,
                       const QString &nombreEmpresa);
    void FinTrabajo();
    void AnyadirError(const QStringList &lineas);

    mutable QMutex mutex_;
    QStringList avisos_, errores_;
    TQorTrabajoEnHilo trabajo_{this};
    std::atomic<bool> trabajando_{false};
    std::atomic<int> generados_{0};
};

// Starts the context's background sender, when it has one.
void IniciarEnvioCorreos(TQorParametros *parametros);

// Registers the job's maker for the customer list (RegistrarServiciosCorreo).
void RegistrarGestorMailingCorreo();
