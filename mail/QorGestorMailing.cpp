/*
 * Builds the mass-mailing job. The ticked customers of a list are copied into an in-memory
 * destination table, where each row carries its own address check. The composed message is saved
 * to a temporary file. A worker thread then turns each valid destination into one stored e-mail,
 * with company and customer data merged in. The destination table and its model stay on the main
 * thread; the worker gets a copied vector, a cloned connection and context, and its own
 * QTextDocument. Warnings and errors are shared through mutex-guarded lists, and progress goes out
 * by signals. Calls go CargarListaDestinosDesdeDataSet, then CargarDatosEMail, then Ejecutar or
 * InicializaHiloGenerarMailing.
 */
#include "QorGestorMailing.h"

#include "QorClasesBase.h"
#include "QorConnection.h"
#include "QorCorreosElectronicos.h"
#include "QorCuerpoCorreo.h"
#include "QorExcepcion.h"
#include "QorGEMail.h"
#include "QorMemTable.h"
#include "QorModeloMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>
#include <QThread>

const QString TQorGestorMailing::kSinDestinos = QStringLiteral("No ha seleccionado ningún destino");
const QString TQorGestorMailing::kSinDireccion = QStringLiteral("El destino no tiene una dirección de correo asignada");
const QString TQorGestorMailing::kDireccionNoValida = QStringLiteral("La dirección de correo no tiene un formato valido");
const QString TQorGestorMailing::kNingunDestinoValido =
    QStringLiteral("Ninguno de los destinos seleccionados tiene una dirección de correo válida: no se ha generado ningún correo");

namespace {

using T = TQorTipoCampo;

// One registration shared by every job in the process. RegistrarPantallaProgreso replaces it, and
// Ejecutar uses it whenever it holds a callable.
TQorGestorMailing::TPantallaProgreso &PantallaProgreso()
{
    static TQorGestorMailing::TPantallaProgreso pantalla;
    return pantalla;
}


// Falls back when the preferred text is empty or only whitespace; otherwise the preferred text is
// returned untrimmed. For example, NoVacio("  ", "Ventas") gives "Ventas".
QString NoVacio(const QString &preferido, const QString &otro)
{
    return preferido.trimmed().isEmpty() ? otro : preferido;
}

} // namespace

// ComprobarDireccionDestino writes the same text to descripcion_error and calc_error. The table is
// opened before the model is built on it. Without a context, company and user stay 0 until
// CargarDatosEMail sets them.
TQorGestorMailing::TQorGestorMailing(QObject *owner, TQorParametros *GParametro)
    : IQorGestorMailing(owner), Parametro(GParametro)
{
    TablaDestinos = new TQorMemTable(this);
    TablaDestinos->AnyadirColumna(QStringLiteral("id"), T::wvInteger, 0, true);
    TablaDestinos->AnyadirColumna(QStringLiteral("nombre"), T::wvString, 200);
    TablaDestinos->AnyadirColumna(QStringLiteral("direccion_destino"), T::wvString, 200);
    TablaDestinos->AnyadirColumna(QStringLiteral("descripcion_error"), T::wvLongText);
    TablaDestinos->AnyadirColumna(QStringLiteral("calc_error"), T::wvLongText);
    TablaDestinos->AnyadirColumna(QStringLiteral("error"), T::wvBoolean, 0, true);
    TablaDestinos->Open();
    dsTablaDestinos = new TQorModeloMemTable(TablaDestinos, this);
    DatosEmail.Ref_Empresa = Parametro ? Parametro->idEmpresa : 0;
    DatosEmail.Ref_Usuario = Parametro ? Parametro->idUsuario : 0;
}

// The flag is set first so the worker's loop stops before its next destination. The wait then
// covers at most the e-mail in progress.
TQorGestorMailing::~TQorGestorMailing()
{
    Cancelado = true;
    trabajo_.Esperar();
}

// Returns a copy taken under the lock, because the worker thread may be appending errors at the
// same time.
QStringList TQorGestorMailing::SAvisos() const
{
    QMutexLocker bloqueo(&mutex_);
    return avisos_;
}

QStringList TQorGestorMailing::SErrores() const
{
    QMutexLocker bloqueo(&mutex_);
    return errores_;
}

void TQorGestorMailing::AnyadirError(const QStringList &lineas)
{
    QMutexLocker bloqueo(&mutex_);
    errores_ << lineas;
}

bool TQorGestorMailing::EsDireccionCorreoValida(const QString &direccion)
{
    // A line break would let the text add headers of its own.
    if (direccion.contains(QLatin1Char('\r')) || direccion.contains(QLatin1Char('\n')))
        return false;
    // A function-local static, so the pattern is compiled once and then reused by every call.
    static const QRegularExpression regla(
        QStringLiteral("\\A[_a-z0-9-]+(\\.[_a-z0-9-]+)*@[a-z0-9-]+(\\.[a-z0-9-]+)*(\\.[a-z]{2,3})\\z"),
        QRegularExpression::CaseInsensitiveOption);
    return regla.match(direccion).hasMatch();
}

void TQorGestorMailing::RegistrarPantallaProgreso(TPantallaProgreso pantalla) { PantallaProgreso() = std::move(pantalla); }

// Works on the current row; callers run it between Append or Edit and Post. An empty error text
// marks the row valid, and any message sets error to true.
void TQorGestorMailing::ComprobarDireccionDestino()
{
    const QString direccion = TablaDestinos->FieldByName(QStringLiteral("direccion_destino")).AsString();
    QString error;
    if (direccion.isEmpty())
        error = kSinDireccion;
    else if (!EsDireccionCorreoValida(direccion))
        error = kDireccionNoValida;
    TablaDestinos->FieldByName(QStringLiteral("error")).SetAsBoolean(!error.isEmpty());
    TablaDestinos->FieldByName(QStringLiteral("descripcion_error")).SetAsString(error);
    TablaDestinos->FieldByName(QStringLiteral("calc_error")).SetAsString(error);
}

// Rebuilds the list from scratch and copies only rows whose selection field equals 1. It returns
// false with kSinDestinos when the source is missing, closed, empty or has no ticked row. If a
// failure stops the copy halfway, the rows already posted stay and an error is recorded.
bool TQorGestorMailing::CargarListaDestinosDesdeDataSet(TQorMemTable *GTabla, const QString &GCampoId,
                                                        const QString &GCampoSeleccion, const QString &GCampoNombre,
                                                        const QString &GCampoDireccionCorreo)
{
    {
        // Clears both lists under the lock, since SErrores and SAvisos may be read from another
        // thread.
        QMutexLocker bloqueo(&mutex_);
        avisos_.clear();
        errores_.clear();
    }
    TablaDestinos->EmptyDataSet();
    if (!GTabla || !GTabla->Active() || GTabla->IsEmpty()) {
        QMutexLocker bloqueo(&mutex_);
        avisos_ << kSinDestinos;
        return false;
    }
    // The rows the list shows (its filter stays) that are ticked; its
    // current row and views are as before afterwards.
    TQorControlesDesactivados recorrido(GTabla, TQorControlesDesactivados::ConservarFila);
    TQorControlesDesactivados destinos(TablaDestinos);
    try {
        for (GTabla->First(); !GTabla->Eof(); GTabla->Next()) {
            if (GTabla->FieldByName(GCampoSeleccion).AsInteger() != 1)
                continue;
            TablaDestinos->Append();
            TablaDestinos->FieldByName(QStringLiteral("id")).SetAsInteger(GTabla->FieldByName(GCampoId).AsInteger());
            TablaDestinos->FieldByName(QStringLiteral("nombre")).SetAsString(GTabla->FieldByName(GCampoNombre).AsString());
            TablaDestinos->FieldByName(QStringLiteral("direccion_destino"))
                .SetAsString(GTabla->FieldByName(GCampoDireccionCorreo).AsString());
            ComprobarDireccionDestino();
            TablaDestinos->Post();
        }
    } catch (const std::exception &e) {
        // Cancels an Append left open by the failure, so the table is back to browsing before it
        // is read again.
        if (TablaDestinos->State() != TQorEstadoMemTable::Navegacion)
            TablaDestinos->Cancel();
        AnyadirError({QStringLiteral("Se ha producido un error al cargar la tabla de destinos"), MensajeDeExcepcion(e)});
    }
    if (TablaDestinos->IsEmpty()) {
        // When the copy failed, the no-destinations warning is skipped so that the recorded error
        // alone explains the empty list.
        if (SErrores().isEmpty()) {
            QMutexLocker bloqueo(&mutex_);
            avisos_ << kSinDestinos;
        }
        return false;
    }
    // Leaves the first destination current for the send page's grid.
    TablaDestinos->First();
    return true;
}

// Does nothing unless the table is open and non-empty, has a current row, and a context exists.
// When the customer is not found, the row keeps its old data. Otherwise name and address are
// replaced and the address is checked again.
void TQorGestorMailing::ActualizarRegistroDestino()
{
    if (!TablaDestinos->Active() || TablaDestinos->IsEmpty() || TablaDestinos->RecNo() < 1 || !Parametro)
        return;
    try {
        TQorQuery consulta(Parametro->Conexion);
        if (!consulta.EjecutaOpen(QStringLiteral(" SELECT nombre, email FROM clientes WHERE id = :id "),
                                  {{QStringLiteral("id"), TablaDestinos->FieldByName(QStringLiteral("id")).AsInteger()}}))
            return;
        TablaDestinos->Edit();
        TablaDestinos->FieldByName(QStringLiteral("nombre")).SetAsString(consulta.FieldByName(QStringLiteral("nombre")).AsString());
        TablaDestinos->FieldByName(QStringLiteral("direccion_destino"))
            .SetAsString(consulta.FieldByName(QStringLiteral("email")).AsString());
        ComprobarDireccionDestino();
        TablaDestinos->Post();
    } catch (const std::exception &e) {
        if (TablaDestinos->State() != TQorEstadoMemTable::Navegacion)
            TablaDestinos->Cancel();
        // The failing row is cancelled first, so its old values remain.
        AnyadirError({MensajeDeExcepcion(e)});
    }
}

// The company is taken from the context, not from the e-mail. Each call writes the body to the
// same fixed file name in the temporary folder, which the worker later reloads for every
// destination.
void TQorGestorMailing::CargarDatosEMail(TQorGEMail &GEmail)
{
    DatosEmail.Ref_Usuario = GEmail.IRef_Usuario.IValor;
    DatosEmail.Ref_Empresa = Parametro ? Parametro->idEmpresa : 0;
    DatosEmail.ref_cuenta_envio = GEmail.IRef_Cuenta_Correo.IValor;
    DatosEmail.Asunto = GEmail.SAsunto.SValor;
    DatosEmail.RutaPlantilla =
        (Parametro ? CarpetaDesdeTextoGuardado(Parametro->Rutas.TMP) : QString()) + QStringLiteral("fichero_plantilla_mailing.dat");
    // The folder is created before the body is saved into it. With no TMP path, the file name
    // stands alone as a relative path.
    if (Parametro && !Parametro->Rutas.TMP.isEmpty())
        QDir().mkpath(CarpetaDesdeTextoGuardado(Parametro->Rutas.TMP));
    GEmail.GuardarTextoRichEditor(DatosEmail.RutaPlantilla);
    FicherosAdjuntos.clear();
    TQorMemTable *adjuntos = GEmail.Adjuntos;
    // RutaAdjuntoActual reads the attachment table's current row, so the loop moves that row.
    // ConservarFila puts it back afterwards.
    TQorControlesDesactivados recorrido(adjuntos, TQorControlesDesactivados::ConservarFila);
    for (adjuntos->First(); !adjuntos->Eof(); adjuntos->Next())
        FicherosAdjuntos << GEmail.RutaAdjuntoActual();
}

// Counts the rows whose check passed. The current row is kept, so the grid does not move.
int TQorGestorMailing::NumeroDestinosValidos() const
{
    int validos = 0;
    TQorControlesDesactivados recorrido(TablaDestinos, TQorControlesDesactivados::ConservarFila);
    for (TablaDestinos->First(); !TablaDestinos->Eof(); TablaDestinos->Next())
        if (!TablaDestinos->FieldByName(QStringLiteral("error")).AsBoolean())
            ++validos;
    return validos;
}

// Refuses to start while a worker is running. A registered progress screen drives the whole job;
// otherwise the worker is started and this call waits up to 24 * 3600 * 1000 = 86,400,000 ms. The
// result depends only on the collected errors, so a failed start also returns false.
bool TQorGestorMailing::Ejecutar()
{
    if (trabajando_)
        return false;
    if (PantallaProgreso()) {
        PantallaProgreso()(*this);
    } else if (InicializaHiloGenerarMailing()) {
        EsperarFin(24 * 3600 * 1000);
    }
    return SErrores().join(QString()).trimmed().isEmpty();
}

// Collects every start problem instead of stopping at the first, then replaces the error list with
// them, so a good start clears old errors. The no-valid-destination message is added only when
// nothing else failed.
bool TQorGestorMailing::InicializaHiloGenerarMailing()
{
    if (trabajando_)
        return false;
    QStringList fallos;
    if (DatosEmail.RutaPlantilla.trimmed().isEmpty())
        fallos << QStringLiteral("No se ha indicado la ruta de la plantilla") << QStringLiteral("para la carga de los textos del EMail");
    else if (!QFile::exists(DatosEmail.RutaPlantilla))
        fallos << QStringLiteral("No se ha encontrado el fichero de la plantilla")
               << QStringLiteral("para la carga de los textos del EMail") << DatosEmail.RutaPlantilla;
    if (DatosEmail.ref_cuenta_envio <= 0)
        fallos << QStringLiteral("No se ha indicado una cuenta de correo") << QStringLiteral("de envio para los EMails");
    if (!Parametro || !Parametro->Conexion)
        fallos << QStringLiteral("No hay conexión con la base de datos");

    // Only destinations with a valid address; the worker gets a copy.
    QVector<Destino> destinos;
    {
        TQorControlesDesactivados recorrido(TablaDestinos, TQorControlesDesactivados::ConservarFila);
        for (TablaDestinos->First(); !TablaDestinos->Eof(); TablaDestinos->Next())
            if (!TablaDestinos->FieldByName(QStringLiteral("error")).AsBoolean())
                destinos.append({TablaDestinos->FieldByName(QStringLiteral("id")).AsInteger(),
                                 TablaDestinos->FieldByName(QStringLiteral("nombre")).AsString(),
                                 TablaDestinos->FieldByName(QStringLiteral("direccion_destino")).AsString()});
    }
    if (fallos.isEmpty() && destinos.isEmpty())
        fallos << kNingunDestinoValido;
    {
        QMutexLocker bloqueo(&mutex_);
        errores_ = fallos;
    }
    if (!fallos.isEmpty())
        return false;

    // Waits for any previous run before reusing trabajo_. The flag and counter are reset before
    // trabajando_ is set and the maximum is announced.
    trabajo_.Esperar();
    Cancelado = false;
    generados_ = 0;
    trabajando_ = true;
    emit MaximoProgreso(static_cast<int>(destinos.size()));
    // The destinations are captured by value, so the worker never touches the table. FinTrabajo
    // runs once GenerarCorreos has returned.
    trabajo_.Iniciar([this, destinos] { GenerarCorreos(destinos); }, [this] { FinTrabajo(); });
    return true;
}

// Runs on the worker thread. It clones and opens a connection and copies the context for it. The
// company name is looked up once: fiscal name first, else trade name. A failure on one destination
// is recorded and the loop goes on. A failure during setup ends the run with a single error.
void TQorGestorMailing::GenerarCorreos(const QVector<Destino> &destinos)
{
    std::unique_ptr<TQorConnection> conexion;
    try {
        conexion.reset(Parametro->Conexion->Clonar());
        conexion->Open();
        const std::unique_ptr<TQorParametros> contexto = Parametro->CopiaParaOtraConexion(conexion.get());
        TQorQuery consulta(conexion.get());
        QString nombreEmpresa;
        bool hayEmpresa = false;
        if (DatosEmail.Ref_Empresa > 0 &&
            consulta.EjecutaOpen(QStringLiteral("SELECT nombre, nombrefiscal FROM empresas WHERE id = :id"),
                                 {{QStringLiteral("id"), DatosEmail.Ref_Empresa}})) {
            hayEmpresa = true;
            nombreEmpresa = NoVacio(consulta.FieldByName(QStringLiteral("nombrefiscal")).AsString(),
                                    consulta.FieldByName(QStringLiteral("nombre")).AsString());
        }
        QTextDocument documento; // the bodies, on this thread
        TQorGEMail correo(nullptr, contexto.get());
        correo.AsignarRichEditor(&documento);
        int posicion = 0;
        for (const Destino &destino : destinos) {
            if (Cancelado)
                break;
            // Counts destinations started, from 1, so an uncancelled run ends on the number sent
            // by MaximoProgreso.
            emit PosicionProgreso(++posicion);
            try {
                if (GenerarCorreo(destino, correo, documento, consulta, hayEmpresa ? nombreEmpresa : QString()) )
                    ++generados_;
            } catch (const std::exception &e) {
                AnyadirError({QStringLiteral("No se ha podido generar el correo al destinatario: ") + destino.Nombre +
                                  QStringLiteral(" [") + destino.Direccion + QLatin1Char(']'),
                              MensajeDeExcepcion(e)});
            }
        }
        // Detaches the local document from the e-mail object before both go out of scope.
        correo.AsignarRichEditor(nullptr);
    } catch (const std::exception &e) {
        AnyadirError({MensajeDeExcepcion(e)});
    }
    // Closes the clone even when an exception ended the run.
    if (conexion)
        conexion->Close();
}

// The same e-mail object serves every destination, so each field is reset explicitly and nothing
// from the previous customer carries over. The body is reloaded from the template file each time,
// because the merge rewrites the document.
bool TQorGestorMailing::GenerarCorreo(const Destino &destino, TQorGEMail &correo, QTextDocument &documento,
                                      TQorQuery &consulta, const QString &nombreEmpresa)
{
    correo.InicializaDatos(true);
    correo.Errores.clear();
    correo.IRef_Usuario.IValor = DatosEmail.Ref_Usuario;
    correo.IRef_Cuenta_Correo.IValor = DatosEmail.ref_cuenta_envio;
    correo.IRef_Cliente.IValor = destino.Id;
    correo.IRef_Proveedor.IValor = 0;
    correo.ITexto_Plano.IValor = 0;
    correo.IConfirmar_Lectura.IValor = 0;
    correo.IError.IValor = 0;
    correo.SDescripcion_Error.SValor.clear();
    correo.IEliminado.IValor = 0;
    DatosEmail.Ref_Cliente = destino.Id;
    CargarCuerpoRte(documento, DatosEmail.RutaPlantilla);

    // The merge: values the mailing has; the document's own ones go empty.
    QStringList combinacion;
    // A null text is what GenerarCorreos passes when the company was not found; in that case
    // nombre_empresa stays out of the list. mes_registro and numero_registro always merge as
    // empty, and the customer fields are added only when the customer row is found.
    if (DatosEmail.Ref_Empresa > 0 && !nombreEmpresa.isNull())
        combinacion << QStringLiteral("nombre_empresa=") + nombreEmpresa;
    combinacion << QStringLiteral("mes_actual=") + NombreMes(QDate::currentDate()) << QStringLiteral("mes_registro=")
                << QStringLiteral("numero_registro=");
    if (consulta.EjecutaOpen(QStringLiteral("SELECT nombre, nombre_fiscal, direccion FROM clientes WHERE id = :id"),
                             {{QStringLiteral("id"), destino.Id}})) {
        combinacion << QStringLiteral("nombre_cliente=") +
                           NoVacio(consulta.FieldByName(QStringLiteral("nombre_fiscal")).AsString(),
                                   consulta.FieldByName(QStringLiteral("nombre")).AsString())
                    << QStringLiteral("direccion_cliente=") + consulta.FieldByName(QStringLiteral("direccion")).AsString();
    }
    correo.SAsunto.SValor = CombinarCamposTexto(DatosEmail.Asunto, combinacion);
    CombinarCamposCuerpo(documento, combinacion);

    // Any attachment failure blocks the save. The e-mail object's errors after each failed insert
    // are gathered into the message.
    QStringList problemas;
    for (const QString &ruta : FicherosAdjuntos)
        if (!correo.InsertarAdjunto(ruta, QString()))
            problemas << correo.Errores;
    correo.InsertarDireccionEnvio(kDestinoPara, destino.Nombre, destino.Direccion);
    if (problemas.isEmpty() && correo.GuardarRegistro())
        return true;
    AnyadirError(QStringList{QStringLiteral("No se ha podido generar el correo al destinatario: ") + destino.Nombre +
                             QStringLiteral(" [") + destino.Direccion + QLatin1Char(']')}
                 << problemas << correo.Errores);
    return false;
}

// Clears the flag before starting the sender and emitting Terminado, so a handler of Terminado can
// start a new run.
void TQorGestorMailing::FinTrabajo()
{
    trabajando_ = false;
    IniciarEnvioCorreos(Parametro);
    emit Terminado();
}

// Sets the flag the worker checks before each destination, then hands over to trabajo_.Terminar.
void TQorGestorMailing::Cancelar()
{
    Cancelado = true;
    trabajo_.Terminar();
}

bool TQorGestorMailing::EsperarFin(int maximoMs) { return trabajo_.EsperarFin(maximoMs); }

// The sender may be the stored object itself or one of its direct children. When neither is found,
// nothing is started.
void IniciarEnvioCorreos(TQorParametros *parametros)
{
    if (!parametros || !parametros->GestorCorreosElectronicos)
        return;
    QObject *objeto = parametros->GestorCorreosElectronicos;
    auto *gestor = qobject_cast<TQorGestorCorreosElectronicos *>(objeto);
    if (!gestor)
        gestor = objeto->findChild<TQorGestorCorreosElectronicos *>(QString(), Qt::FindDirectChildrenOnly);
    if (gestor)
        gestor->EnviarRecibirCorreosElectronicos();
}

void RegistrarGestorMailingCorreo()
{
    RegistrarGestorMailing(
        [](TQorParametros *parametros) -> std::unique_ptr<IQorGestorMailing> {
            // The job is made without a Qt owner; the returned unique_ptr holds it.
            return std::make_unique<TQorGestorMailing>(nullptr, parametros);
        });
}
