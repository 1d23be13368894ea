/*
 * Runs the multi-document job. EjecutarMultiImpreso calls the composer when one is needed. It then
 * hands a TQorMultiImpreso to the registered progress screen, or starts it and waits.
 * InicializaHiloMultiImpreso checks the engine and copies what the worker needs into a Trabajo.
 * Procesar runs on the worker with a cloned connection and a fresh engine, and adds each
 * document's texts and files to mutex-guarded lists through Anyadir. FinTrabajo moves those lists
 * into the caller's engine and starts the sending in per-document mode.
 */
#include "QorMultiImpreso.h"

#include "QorClasesBase.h"
#include "QorConnection.h"
#include "QorCuerpoCorreo.h"
#include "QorExcepcion.h"
#include "QorGEMail.h"
#include "QorGestorMailing.h"
#include "QorImpresos.h"
#include "QorImpresosEmail.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTextDocument>
#include <QThread>

namespace {

TQorMultiImpreso::TPantallaProgreso &PantallaProgreso()
{
    // A function-local static, so registration and use share one instance; it stays empty until
    // RegistrarPantallaProgreso.
    static TQorMultiImpreso::TPantallaProgreso pantalla;
    return pantalla;
}

bool EsDocumentoDeVenta(TQorTipoImpreso tipo)
{
    return tipo == TQorTipoImpreso::wvTI_FacturaVenta || tipo == TQorTipoImpreso::wvTI_AlbaranVenta ||
           tipo == TQorTipoImpreso::wvTI_Presupuesto;
}

// The document kinds the job prepares; others are passed over.
bool EsDocumentoImprimible(TQorTipoImpreso tipo)
{
    // A range test on the enum values: every kind from wvTI_FacturaVenta to
    // wvTI_Pagos_AlbaranVenta inclusive counts, including any value declared between them.
    const int t = static_cast<int>(tipo);
    return t >= static_cast<int>(TQorTipoImpreso::wvTI_FacturaVenta) &&
           t <= static_cast<int>(TQorTipoImpreso::wvTI_Pagos_AlbaranVenta);
}

void BorrarFicheros(const QStringList &rutas)
{
    for (const QString &ruta : rutas)
        if (QFile::exists(ruta))
            QFile::remove(ruta);
}

} // namespace

// Filled on the calling thread and captured by value into the worker lambda, so the worker never
// reads the caller's engine.
struct TQorMultiImpreso::Trabajo {
    TQorTipoImpreso Tipo;
    TQorAccionImpreso Accion;
    TQorFormatoFicheroImpreso Formato;
    QString Carpeta, Impresora;
    int Copias = 1, RefImpresoraTickets = -1;
    QVector<int> Ids;
    bool PorSeparado = false;
    int Cuenta = 0;
    QString Asunto, RutaPlantilla;
};

TQorMultiImpreso::TQorMultiImpreso(TQorImpresos &motor) : QObject(nullptr), motor_(motor) {}

TQorMultiImpreso::~TQorMultiImpreso()
{
    cancelado_ = true;
    trabajo_.Esperar();
}

void TQorMultiImpreso::RegistrarPantallaProgreso(TPantallaProgreso pantalla) { PantallaProgreso() = std::move(pantalla); }

bool TQorMultiImpreso::PorSeparado() const
{
    return motor_.TAccion == TQorAccionImpreso::wvAI_EMail && !motor_.BAgruparEnUnCorreo;
}

bool TQorMultiImpreso::InicializaHiloMultiImpreso()
{
    // A second start while running is refused without adding anything to Errores.
    if (trabajando_)
        return false;
    QStringList fallos;
    // The body file and account checks apply only to per-document e-mail of sales kinds. Every job
    // needs the connection.
    if (PorSeparado() && EsDocumentoDeVenta(motor_.TTipoImpreso)) {
        const TDatosEMail &datos = motor_.DatosEMail;
        // The body file stands for the editor of the composer: without one
        // there is nothing to load the texts from.
        if (datos.RutaPlantilla.trimmed().isEmpty())
            fallos << QStringLiteral("No se ha indicado la ruta de la plantilla")
                           << QStringLiteral("para la carga de los textos del EMail");
        else if (!QFile::exists(datos.RutaPlantilla))
            fallos << QStringLiteral("No se ha encontrado el fichero de la plantilla")
                           << QStringLiteral("para la carga de los textos del EMail") << datos.RutaPlantilla;
        if (datos.ref_cuenta_envio < 1)
            fallos << QStringLiteral("No se ha indicado una cuenta de correo")
                           << QStringLiteral("de envio para los EMails");
    }
    if (!motor_.Parametro || !motor_.Parametro->Conexion)
        fallos << QStringLiteral("No hay conexión con la base de datos");
    if (!fallos.isEmpty()) {
        // All reasons are appended together, so the caller sees every missing piece at once.
        motor_.Errores << fallos;
        return false;
    }

    Trabajo trabajo;
    trabajo.Tipo = motor_.TTipoImpreso;
    trabajo.Accion = motor_.TAccion;
    trabajo.Formato = motor_.TFormatoFichero;
    trabajo.Carpeta = motor_.SRutaDestinoFicheros;
    trabajo.Impresora = motor_.SImpresora;
    trabajo.Copias = motor_.INumeroCopias;
    trabajo.RefImpresoraTickets = motor_.Ref_Impresora_Tickets;
    for (const IdRegistros &r : motor_.ListaIdRegistros)
        trabajo.Ids << r.ID;
    trabajo.PorSeparado = PorSeparado();
    trabajo.Cuenta = motor_.DatosEMail.ref_cuenta_envio;
    trabajo.Asunto = motor_.DatosEMail.Asunto;
    trabajo.RutaPlantilla = motor_.DatosEMail.RutaPlantilla;

    // Joins any earlier run before the flags are reset for this one.
    trabajo_.Esperar();
    cancelado_ = false;
    trabajando_ = true;
    // The maximum is the full id count, since the position also advances for skipped ids.
    emit MaximoProgreso(static_cast<int>(trabajo.Ids.size()));
    trabajo_.Iniciar([this, trabajo] { Procesar(trabajo); }, [this] { FinTrabajo(); });
    return true;
}

void TQorMultiImpreso::Procesar(const Trabajo &trabajo)
{
    std::unique_ptr<TQorConnection> conexion;
    try {
        // Failures in cloning, opening or copying the context reach the outer catch and end the
        // whole job with one error.
        conexion.reset(motor_.Parametro->Conexion->Clonar());
        conexion->Open();
        const std::unique_ptr<TQorParametros> contexto = motor_.Parametro->CopiaParaOtraConexion(conexion.get());
        TQorImpresos motor(nullptr, contexto.get());
        motor.TTipoImpreso = trabajo.Tipo;
        // Separate e-mails export each document for its own message.
        motor.TAccion = trabajo.Accion;
        motor.TFormatoFichero = trabajo.Formato;
        motor.SRutaDestinoFicheros = trabajo.Carpeta;
        motor.SImpresora = trabajo.Impresora;
        motor.INumeroCopias = trabajo.Copias;
        motor.Ref_Impresora_Tickets = trabajo.RefImpresoraTickets;
        // The worker engine is always in multi-document mode. BAgruparEnUnCorreo mirrors the
        // chosen mode.
        motor.BMultimpreso = true;
        motor.BAgruparEnUnCorreo = !trabajo.PorSeparado;

        QTextDocument documento;   // the bodies, on this thread
        std::unique_ptr<TQorGEMail> correo;
        // Only per-document mode creates an e-mail object; in grouped mode correo stays null.
        if (trabajo.PorSeparado) {
            correo = std::make_unique<TQorGEMail>(nullptr, contexto.get());
            correo->AsignarRichEditor(&documento);
        }
        int posicion = 0;
        for (const int id : trabajo.Ids) {
            // Checked only between documents, so the one in hand finishes.
            if (cancelado_)
                break;
            // Raised before the kind check. With 3 ids the positions are 1, 2 and 3 even when all
            // are skipped.
            emit PosicionProgreso(++posicion);
            if (!EsDocumentoImprimible(trabajo.Tipo))
                continue;
            // Cleared for each document so that Anyadir receives only this document's texts.
            motor.Errores.clear();
            motor.Mensajes.clear();
            bool preparado = false;
            try {
                // An exception from one document becomes its error, and the loop continues with
                // the next id.
                preparado = motor.SalidaDocumento(id);
            } catch (const std::exception &e) {
                motor.Errores << MensajeDeExcepcion(e);
            }
            QStringList ficheros;
            for (const TFicheroGenerado &f : motor.ListaFicherosGenerados)
                ficheros << f.RutaFichero;
            // Per-document files are deleted whether or not the e-mail was queued, so none reach
            // ficheros_. Grouped files go on to the engine for the composer to attach.
            if (trabajo.PorSeparado) {
                if (preparado) {
                    try {
                        GenerarCorreo(trabajo, motor, *correo, documento);
                    } catch (const std::exception &e) {
                        motor.Errores << MensajeDeExcepcion(e);
                    }
                }
                // The queued e-mail keeps its own copies.
                BorrarFicheros(ficheros);
                ficheros.clear();
            }
            Anyadir(motor.Errores, motor.Mensajes, ficheros);
        }
        // Detached before documento, declared in this try block, goes out of scope.
        if (correo)
            correo->AsignarRichEditor(nullptr);
        motor.Liberar();
    } catch (const std::exception &e) {
        Anyadir({MensajeDeExcepcion(e)}, {});
    }
    // Closed after failures too, as long as the clone succeeded.
    if (conexion)
        conexion->Close();
}

void TQorMultiImpreso::GenerarCorreo(const Trabajo &trabajo, TQorImpresos &motor, TQorGEMail &correo,
                                     QTextDocument &documento)
{
    const QString codigo = motor.DatosEMail.Numero_Documento;
    const int cliente = motor.DatosEMail.Ref_Cliente;
    // One TQorGEMail serves every document, so it is reset and its errors cleared each time.
    correo.InicializaDatos(true);
    correo.Errores.clear();
    correo.AsignarRichEditor(&documento);
    correo.IRef_Cuenta_Correo.IValor = trabajo.Cuenta;
    correo.IRef_Cliente.IValor = qMax(cliente, 0);
    // The body is reloaded from the file for every document, since the previous merge filled in
    // its fields.
    CargarCuerpoRte(documento, trabajo.RutaPlantilla);
    const QStringList combinacion = motor.CamposCombinacionEmail();
    correo.SAsunto.SValor = CombinarCamposTexto(trabajo.Asunto, combinacion);
    CombinarCamposCuerpo(documento, combinacion);
    // Attachment failures are held apart so the recipient check still runs. When there is no
    // address, these failures are not reported.
    QStringList problemas;
    for (const TFicheroGenerado &f : motor.ListaFicherosGenerados)
        if (!correo.InsertarAdjunto(f.RutaFichero, QString()))
            problemas << correo.Errores;

    QString nombre, direccion;
    // The result is ignored. A missing customer leaves direccion empty, which the next test
    // catches.
    TQorImpresosEmail::DatosCliente(motor.Parametro->Conexion, cliente, &nombre, &direccion);
    if (direccion.isEmpty()) {
        motor.Errores << QStringLiteral("No se ha podido enviar el correo con numero de documento: ") + codigo;
        return;
    }
    correo.InsertarDireccionEnvio(kDestinoPara, nombre, direccion);
    // The e-mail is queued only when every attachment went in and GuardarRegistro succeeded.
    if (problemas.isEmpty() && correo.GuardarRegistro())
        return;
    motor.Errores << QStringLiteral("No se ha podido generar el correo de envio con numero de documento: ") + codigo
                  << problemas << correo.Errores;
}

void TQorMultiImpreso::Anyadir(const QStringList &errores, const QStringList &mensajes, const QStringList &ficheros)
{
    // Called from the worker; the mutex pairs with the one taken in FinTrabajo.
    QMutexLocker bloqueo(&mutex_);
    // Blank texts are dropped, so they neither reach the engine nor count as failures in
    // EjecutarMultiImpreso.
    for (const QString &e : errores)
        if (!e.trimmed().isEmpty())
            errores_ << e;
    for (const QString &m : mensajes)
        if (!m.trimmed().isEmpty())
            mensajes_ << m;
    ficheros_ << ficheros;
}

void TQorMultiImpreso::FinTrabajo()
{
    // Cleared first, so Trabajando() is already false when Terminado is emitted.
    trabajando_ = false;
    {
        QMutexLocker bloqueo(&mutex_);
        motor_.Errores << errores_;
        motor_.Mensajes << mensajes_;
        for (const QString &f : ficheros_)
            motor_.ListaFicherosGenerados.append(TFicheroGenerado{f});
        // Emptied after the move, so a later run cannot repeat them.
        errores_.clear();
        mensajes_.clear();
        ficheros_.clear();
    }
    // Sending starts only in per-document mode, once the worker has queued every e-mail.
    if (PorSeparado())
        IniciarEnvioCorreos(motor_.Parametro);
    emit Terminado();
}

void TQorMultiImpreso::Cancelar()
{
    // The atomic stops the worker, while BCancelado is what EjecutarMultiImpreso reads afterwards.
    cancelado_ = true;
    motor_.BCancelado = true;
    trabajo_.Terminar();
}

bool TQorMultiImpreso::EsperarFin(int maximoMs) { return trabajo_.EsperarFin(maximoMs); }

namespace {

// The composer, with its failure in the engine's words.
bool Componer(TQorImpresos &motor)
{
    try {
        // A missing composer is thrown into the same catch, so the caller gets the generic line
        // plus this reason.
        if (!ServiciosImpresos().ComponerEMail)
            throw EQorExcepcion(QStringLiteral("El envío de impresos por correo electrónico no está disponible todavía"));
        return ServiciosImpresos().ComponerEMail(motor);
    } catch (const std::exception &e) {
        motor.Errores << QStringLiteral("Se ha producido un error al definir el email de envio") << MensajeDeExcepcion(e);
        return false;
    }
}

} // namespace

bool EjecutarMultiImpreso(TQorImpresos &motor)
{
    const bool esCorreo = motor.TAccion == TQorAccionImpreso::wvAI_EMail;
    // Texts of failed documents are shown by the caller only when the job fails.
    const qsizetype textosPrevios = motor.Errores.size() + motor.Mensajes.size();
    // Per-document e-mail asks the composer first; if it refuses or fails, the job is cancelled
    // before any document.
    if (esCorreo && !motor.BAgruparEnUnCorreo && !Componer(motor)) {
        motor.BCancelado = true;
        return false;
    }
    {
        TQorMultiImpreso trabajo(motor);
        // A registered screen drives the job itself. Without one, the job waits up to 24 hours
        // (86,400,000 ms).
        if (PantallaProgreso())
            PantallaProgreso()(trabajo);
        else if (trabajo.InicializaHiloMultiImpreso())
            trabajo.EsperarFin(24 * 3600 * 1000);
        // Whatever still runs after the screen returns or the wait times out is cancelled, and the
        // destructor at the end of the block waits for it.
        if (trabajo.Trabajando())
            trabajo.Cancelar();
    }
    const bool unSoloCorreo = esCorreo && motor.BAgruparEnUnCorreo;
    if (motor.BCancelado) {
        // Only grouped mode deletes here; per-document files were already removed by the worker.
        if (unSoloCorreo) {
            for (const TFicheroGenerado &f : motor.ListaFicherosGenerados)
                QFile::remove(f.RutaFichero);
            motor.ListaFicherosGenerados.clear();
        }
        return false;
    }
    // Any new failure text also keeps the grouped composer from opening.
    if (motor.Errores.size() + motor.Mensajes.size() > textosPrevios)
        return false;
    if (unSoloCorreo)
        return Componer(motor);
    return true;
}

void RegistrarMultiImpreso() { ServiciosImpresos().EjecutarMultimpreso = &EjecutarMultiImpreso; }
