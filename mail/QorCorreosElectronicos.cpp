/*
 * Runs the background sender: EnviarRecibirCorreosElectronicos starts Ejecutar on a new thread,
 * which clones the database connection, walks the active accounts, locks each one, connects once
 * with TQorClienteSMTP and sends that account's queued e-mails through EnviarCorreo. Each e-mail's
 * outcome is written to its own row, and every problem is appended to errores_ under mutex_, which
 * SErrores reads from the main thread. trabajando_ keeps a second run from starting. At the end of
 * a run, a query on the accounts seen decides whether a follow-up run is posted back to the
 * object's own thread; seguimientoPendiente_ marks that it is waiting.
 */
#include "QorCorreosElectronicos.h"

#include "QorClienteSMTP.h"
#include "QorConnection.h"
#include "QorCuerpoCorreo.h"
#include "QorExcepcion.h"
#include "QorGEMail.h"
#include "QorGRegistrosBasicos.h"
#include "QorGestorBloqueos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

namespace {

// Name of the lock taken on each account id in Ejecutar; the one-station-per-account rule rests on
// every station using this same name.
const QString kBloqueo = QStringLiteral("procesando_emails");


// Reads the current row, which the caller must have positioned. Text fields are trimmed, the
// password is taken untrimmed from calc_password, and the CA file comes from config.ini rather
// than the row.
TQorCuentaSMTP CuentaDeFila(TQorMemTable &fila, const QString &certificadosCA)
{
    TQorCuentaSMTP cuenta;
    cuenta.Id = fila.FieldByName(QStringLiteral("id")).AsInteger();
    cuenta.Direccion = fila.FieldByName(QStringLiteral("direccion")).AsString().trimmed();
    cuenta.Descripcion = fila.FieldByName(QStringLiteral("descripcion")).AsString().trimmed();
    cuenta.Seguridad = fila.FieldByName(QStringLiteral("seguridad")).AsInteger();
    cuenta.Servidor = fila.FieldByName(QStringLiteral("servidor_smtp")).AsString().trimmed();
    cuenta.Puerto = fila.FieldByName(QStringLiteral("puerto_smtp")).AsInteger();
    cuenta.Usuario = fila.FieldByName(QStringLiteral("usuario")).AsString().trimmed();
    cuenta.Password = fila.FieldByName(QStringLiteral("calc_password")).AsString();
    cuenta.CertificadosCA = certificadosCA;
    return cuenta;
}

// Identifies the account in error lines by user, server and port; the password is left out.
QString LineaCuenta(const TQorCuentaSMTP &cuenta)
{
    return QStringLiteral("Uusario: ") + cuenta.Usuario + QStringLiteral(" Servidor:") + cuenta.Servidor +
           QLatin1Char(':') + QString::number(cuenta.Puerto);
}

} // namespace

TQorGestorCorreosElectronicos::TQorGestorCorreosElectronicos(QObject *owner, TQorParametros *GParametro)
    : QObject(owner), Parametro(GParametro)
{
    // Done on construction so that it comes before the first run's thread uses curl.
    IniciarCurlGlobal();
}

TQorGestorCorreosElectronicos::~TQorGestorCorreosElectronicos()
{
    // The thread's lambda captures this, so a running Ejecutar must return before the object goes
    // away.
    if (hilo_)
        hilo_->wait();
}

QStringList TQorGestorCorreosElectronicos::SErrores() const
{
    // Returns a copy under the mutex, because the worker appends while the main thread reads.
    QMutexLocker bloqueo(&mutex_);
    return errores_;
}

void TQorGestorCorreosElectronicos::AnyadirErrores(const QStringList &lineas)
{
    QMutexLocker bloqueo(&mutex_);
    errores_ << lineas;
}

void TQorGestorCorreosElectronicos::EnviarRecibirCorreosElectronicos()
{
    // Any call consumes a pending follow-up, so EsperarInactivo stops waiting for it; while a run
    // is going on the request is simply dropped.
    seguimientoPendiente_ = false;
    if (trabajando_)
        return;
    // Destroying a QThread that still runs aborts the program, so the old thread is joined before
    // it is replaced.
    if (hilo_) {
        hilo_->wait(); // the previous run is past its last step
        hilo_.reset();
    }
    // Set before the thread starts, so a call arriving right after this one sees the run and
    // returns.
    trabajando_ = true;
    {
        QMutexLocker bloqueo(&mutex_);
        // Cleared here rather than on the thread, so SErrores never shows the previous run's
        // problems once a new run has been started.
        errores_.clear();
    }
    hilo_.reset(QThread::create([this] { Ejecutar(); }));
    hilo_->start();
}

bool TQorGestorCorreosElectronicos::EsperarInactivo(int maximoMs)
{
    QDeadlineTimer limite(maximoMs);
    // Events are pumped because the follow-up run arrives as a queued call, and possibly a timer,
    // on this thread; without processing them seguimientoPendiente_ would never clear.
    while (trabajando_ || seguimientoPendiente_) {
        if (limite.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    // trabajando_ drops just before the thread's last signal, so the thread is joined to be sure
    // Ejecutar has returned.
    if (hilo_)
        hilo_->wait();
    return true;
}

bool TQorGestorCorreosElectronicos::Conectar(TQorClienteSMTP &smtp, const TQorCuentaSMTP &cuenta)
{
    // Any session left from the previous account is closed first; a failure there is only logged.
    Desconectar(smtp, cuenta);
    try {
        smtp.Conectar(cuenta);
        // Success also requires the client to hold a curl handle, not merely the absence of an
        // exception.
        return smtp.Conectado();
    } catch (const std::exception &e) {
        AnyadirErrores({QStringLiteral("Se ha producido un error al intentar conectar al servdor SMTP"), LineaCuenta(cuenta),
                        MensajeDeExcepcion(e)});
        return false;
    }
}

void TQorGestorCorreosElectronicos::Desconectar(TQorClienteSMTP &smtp, const TQorCuentaSMTP &cuenta)
{
    try {
        smtp.Desconectar();
    } catch (const std::exception &e) {
        AnyadirErrores({QStringLiteral("Se ha producido un error al intentar desconectar el servdor SMTP"),
                        LineaCuenta(cuenta), MensajeDeExcepcion(e)});
    }
}

// Runs on the worker thread with its own cloned connection and a parameter copy bound to it.
// pendientes collects one OR condition per account served or found held, each with its own bind
// parameter named after the list size at that moment. An account whose connection fails adds
// nothing, so the next account reuses its name without a clash: held gives cta0, failed computes
// cta1 but drops it, served then takes cta1.
void TQorGestorCorreosElectronicos::Ejecutar()
{
    QStringList pendientes;
    QVariantMap valoresPendientes;
    bool cuentaOcupada = false;
    // Declared outside the try so the closing part can still run the follow-up query and close the
    // connection after an exception.
    std::unique_ptr<TQorConnection> conexion;
    std::unique_ptr<TQorParametros> contexto;
    try {
        if (!Parametro || !Parametro->Conexion)
            throw EQorExcepcion(QStringLiteral("No hay conexión con la base de datos"));
        conexion.reset(Parametro->Conexion->Clonar());
        conexion->Open();
        contexto = Parametro->CopiaParaOtraConexion(conexion.get());
        // Read once per run, so an edit of config.ini takes effect on the next run.
        const QString certificadosCA = QSettings(Parametro->RutaConfigIni(), QSettings::IniFormat)
                                           .value(kSeccionConfigIni + QLatin1Char('/') + kClaveCertificadosCASMTP)
                                           .toString()
                                           .trimmed();

        TQorGestorBloqueos bloqueos(nullptr, contexto.get(), kBloqueo);
        bloqueos.AsignarTiempoMaximoDeBloqueo(0, 1, 0);
        bloqueos.IRef_Empresa = -1;
        bloqueos.BBloqueoGlobal = true;
        TQorGRegistrosBasicos cuentas(nullptr, contexto.get(), TQorTipoRegistroBasico::wvRB_Cuentas_Correo);
        cuentas.CargarRegistros();
        TQorMemTable &filas = *cuentas.Registros;

        QTextDocument documento; // the bodies, on this thread
        TQorClienteSMTP smtp;
        TQorQuery consulta(conexion.get());
        QVector<TQorBookmark> marcas;
        for (filas.First(); !filas.Eof(); filas.Next())
            marcas << filas.GetBookmark();
        for (const TQorBookmark &marca : marcas) {
            filas.GotoBookmark(marca);
            // Only activa equal to 1 counts; any other value skips the account without locking it
            // or recording it as pending.
            if (filas.FieldByName(QStringLiteral("activa")).AsInteger() != 1)
                continue;
            const TQorCuentaSMTP cuenta = CuentaDeFila(filas, certificadosCA);
            const QString parametro = QStringLiteral("cta") + QString::number(pendientes.size());
            const QString condicion = QStringLiteral(" ref_cuenta_correo = :") + parametro;
            if (!bloqueos.GenerarBloqueo(cuenta.Id, true)) {
                // Another station serves it now: a later run looks again.
                pendientes << condicion;
                valoresPendientes.insert(parametro, cuenta.Id);
                // Makes the follow-up wait PausaCuentaOcupadaMs before starting; with the default
                // 5000, a run that found any account held is followed five seconds later, not at
                // once.
                cuentaOcupada = true;
                continue;
            }
            // Releases the lock whenever this iteration ends, including the continue after a
            // failed connection and an exception leaving the loop.
            const auto liberar = qScopeGuard([&] { bloqueos.Desbloquear(cuenta.Id); });
            emit MostrarAvisoErrores(false);
            emit TextoAccion(QStringLiteral("Enviando ") + cuenta.Direccion);
            emit PosicionProgreso(0);
            emit MostrarPanelCorreos(true);
            // Conectar has already logged the failure; the account is not added to pendientes, so
            // its e-mails alone cannot trigger a follow-up.
            if (!Conectar(smtp, cuenta))
                continue;
            pendientes << condicion;
            valoresPendientes.insert(parametro, cuenta.Id);
            QList<int> ids;
            // The ids are read up front in id order, which frees the query object for the next
            // account; e-mails queued during the run wait for a later run.
            consulta.EjecutaOpen(QStringLiteral("SELECT id FROM emails WHERE ref_cuenta_correo = :cuenta "
                                                "AND enviado = 0 AND eliminado = 0 ORDER BY id"),
                                 {{QStringLiteral("cuenta"), cuenta.Id}});
            for (; !consulta.Eof(); consulta.Next())
                ids << consulta.FieldByName(QStringLiteral("id")).AsInteger();
            if (!ids.isEmpty()) {
                emit MaximoProgreso(static_cast<int>(ids.size()));
                int contador = 0;
                for (int id : ids) {
                    emit PosicionProgreso(++contador);
                    // The result is not needed here: each outcome is already in the row, and any
                    // failure is in errores_.
                    EnviarCorreo(id, cuenta, smtp, documento, *contexto);
                    // Sleeps after every e-mail, the last one included; with the default 1000 ms,
                    // 30 e-mails hold the account for at least 30 seconds.
                    QThread::msleep(static_cast<unsigned long>(PausaEntreCorreosMs));
                }
            }
            // Ends this account's session before the next account's lock is taken.
            Desconectar(smtp, cuenta);
        }
    } catch (const std::exception &e) {
        // An exception here ends the whole run; the accounts not yet reached wait for a later run.
        AnyadirErrores({MensajeDeExcepcion(e)});
    }

    bool hayErrores = false;
    // Blank lines do not count, because EnviarCorreo inserts an empty line as a separator; only
    // lines with text mark the run as failed.
    for (const QString &linea : SErrores())
        hayErrores = hayErrores || !linea.trimmed().isEmpty();
    if (hayErrores) {
        emit TextoAccion(QStringLiteral("Se han producido errores"));
        emit MostrarAvisoErrores(true);
        emit MostrarPanelCorreos(true);
    } else {
        emit MostrarPanelCorreos(false);
    }

    // Another run while error-free e-mails wait for the accounts seen.
    bool seguir = false;
    // Only the accounts served or held are checked, and e-mails with error 1 are excluded, so a
    // failing e-mail cannot make runs follow one another without end.
    if (!pendientes.isEmpty() && conexion && conexion->Connected()) {
        try {
            TQorQuery consulta(conexion.get());
            seguir = consulta.EjecutaOpen(QStringLiteral("SELECT id FROM emails WHERE enviado = 0 AND error = 0 "
                                                         "AND eliminado = 0 AND (") +
                                              pendientes.join(QStringLiteral(" OR ")) + QStringLiteral(") "),
                                          valoresPendientes);
        } catch (const std::exception &e) {
            AnyadirErrores({MensajeDeExcepcion(e)});
        }
    }
    // The context copy refers to the cloned connection, so it is released first; the connection is
    // then closed and freed on the thread that opened it.
    contexto.reset();
    if (conexion)
        conexion->Close();
    conexion.reset();
    // The new run must start from the object's thread, because EnviarRecibirCorreosElectronicos
    // joins hilo_, which is the current thread here; hence the queued call.
    if (seguir) {
        // Set before trabajando_ drops, so EsperarInactivo never sees both flags false in between.
        seguimientoPendiente_ = true;
        const int pausa = cuentaOcupada ? PausaCuentaOcupadaMs : 0;
        QMetaObject::invokeMethod(
            this,
            [this, pausa] {
                if (pausa > 0)
                    QTimer::singleShot(pausa, this, [this] { EnviarRecibirCorreosElectronicos(); });
                else
                    EnviarRecibirCorreosElectronicos();
            },
            Qt::QueuedConnection);
    }
    // Cleared only after every use of the connection; from here a new call can start a run.
    trabajando_ = false;
    emit EjecucionTerminada();
}

// Builds the SMTP message for e-mail id, sends it on the already connected client and writes the
// outcome to the row. Returns true only when no problem at all was found; a missing attachment or
// errors from loading the record stop the send.
bool TQorGestorCorreosElectronicos::EnviarCorreo(int id, const TQorCuentaSMTP &cuenta, TQorClienteSMTP &smtp,
                                                 QTextDocument &documento, TQorParametros &contexto)
{
    TQorGEMail correo(nullptr, &contexto);
    correo.AsignarRichEditor(&documento);
    correo.CargarRegistro(id);
    // Gone, withdrawn or already delivered meanwhile: nothing to do.
    if (correo.IId.IValor <= 0 || correo.IEnviado.IValor == 1 || correo.IEliminado.IValor == 1)
        return false;

    TQorMensajeSMTP mensaje;
    mensaje.DeDireccion = cuenta.Direccion;
    mensaje.DeNombre = cuenta.Descripcion;
    // Replies go to the account's own address.
    mensaje.ResponderA = cuenta.Direccion;
    mensaje.Asunto = correo.SAsunto.SValor;
    {
        TQorMemTable &d = *correo.DireccionesEnvio;
        for (d.First(); !d.Eof(); d.Next()) {
            const TQorDestinatarioSMTP destinatario{d.FieldByName(QStringLiteral("descripcion")).AsString(),
                                                    d.FieldByName(QStringLiteral("direccion")).AsString()};
            // Rows with any other destination type are left out of the message.
            switch (d.FieldByName(QStringLiteral("ref_tipo_destino")).AsInteger()) {
            case kDestinoPara: mensaje.Para << destinatario; break;
            case kDestinoCC: mensaje.CC << destinatario; break;
            case kDestinoCCO: mensaje.CCO << destinatario; break;
            default: break;
            }
        }
    }
    // Both bodies become Latin-1 bytes that match the charset in TipoCuerpo, with a numeric
    // reference for any other character ("€" becomes "&#8364;"); the HTML body also gets its meta
    // charset rewritten.
    if (correo.ITexto_Plano.IValor == 1) {
        mensaje.TipoCuerpo = QStringLiteral("text/plain; charset=iso-8859-1");
        mensaje.Cuerpo = TextoLatin1ConReferencias(
            correo.ObtenerTextoCorreo(TQorFormatoTexto::wvFormatoPlano).join(QStringLiteral("\r\n")));
    } else {
        mensaje.TipoCuerpo = QStringLiteral("text/html; charset=iso-8859-1");
        mensaje.Cuerpo = TextoLatin1ConReferencias(
            HtmlParaLatin1(correo.ObtenerTextoCorreo(TQorFormatoTexto::wvFormatoHTML).join(QStringLiteral("\r\n"))));
    }

    QStringList problemas;
    {
        TQorMemTable &a = *correo.Adjuntos;
        for (a.First(); !a.Eof(); a.Next()) {
            const QString archivo = a.FieldByName(QStringLiteral("archivo")).AsString();
            const QString ruta = correo.SRutaAdjuntos + archivo;
            // A name with a path part is treated like a missing file, so the path stays inside
            // SRutaAdjuntos.
            if (!EsNombreFicheroSimple(archivo) || !QFile::exists(ruta)) {
                problemas << QStringLiteral("No se ha encontrado el fichero adjunto") + ruta;
                continue;
            }
            mensaje.Adjuntos << TQorAdjuntoSMTP{ruta, archivo, a.FieldByName(QStringLiteral("content_id")).AsString()};
        }
    }
    // Errors left by loading the record also block the send; the empty entry sets them apart from
    // the attachment lines.
    if (!correo.Errores.join(QString()).trimmed().isEmpty())
        problemas << QString() << correo.Errores;

    // Nothing is sent while any problem is known, so a message never goes out without one of its
    // attachments.
    if (problemas.join(QString()).trimmed().isEmpty()) {
        try {
            smtp.Enviar(mensaje);
        } catch (const std::exception &e) {
            problemas << QStringLiteral("Se ha producido un error al enviar el email: ") + MensajeDeExcepcion(e);
        }
    }
    // Judged on the joined text, so a list holding only blank lines still counts as success.
    const bool enviado = problemas.join(QString()).trimmed().isEmpty();
    if (enviado) {
        correo.IError.IValor = 0;
        correo.SDescripcion_Error.SValor.clear();
        correo.IEnviado.IValor = 1;
    } else {
        correo.IError.IValor = 1;
        correo.SDescripcion_Error.SValor = problemas.join(QLatin1Char('\n'));
        AnyadirErrores(QStringList{QStringLiteral("Se ha producido un error al intentar enviar el correo: "),
                                   correo.SAsunto.SValor}
                       << problemas);
    }
    // When the save fails after a failed send, nothing more is tried: the row keeps its earlier
    // state and the error shows only in SErrores.
    if (!correo.GuardarRegistro()) {
        AnyadirErrores(correo.Errores);
        if (enviado) {
            // Delivered: the row must say so, or the next run sends it again.
            try {
                TQorQuery marcar(contexto.Conexion);
                marcar.EjecutarConsulta(QStringLiteral("UPDATE emails SET enviado = 1, error = 0, descripcion_error = '' "
                                                       "WHERE id = :id"),
                                        {{QStringLiteral("id"), id}});
            } catch (const std::exception &e) {
                AnyadirErrores({MensajeDeExcepcion(e)});
            }
        }
    }
    return enviado;
}
