/*
 * Drives the program's update: it asks the service whether a newer version exists, records
 * versions the user skips, and runs the schema and file parts in turn. Each operation first clears
 * STLErrores and opens a new local connection from CadenaConexion, so its errors are its own. The
 * parts share that error list and the cancel flag through trabajo_. CrearDelPrograma registers the
 * program's single instance in a file-level pointer, and its destructor clears it.
 * ComenzarActualizacion writes version.txt only after both parts leave no error, and
 * ActualizacionDisponible reads that version back as the current one.
 */
#include "QorActualizador.h"

#include "QorCifrado.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSysInfo>

TQorActualizadorApp::TQorActualizadorApp()
{
    // A digest, not the machine's id itself: the service only needs to tell
    // installations apart.
    IdInstalacion = QString::fromLatin1(
        QCryptographicHash::hash(QSysInfo::machineUniqueId() + "corvena", QCryptographicHash::Sha256).toHex().left(16));
    // The check runs before the login: a service that cannot be reached or
    // keeps silent is given up within seconds (downloads get longer).
    OpcionesTransporte.SegundosConexion = 3;
    OpcionesTransporte.SegundosSinDatos = 4;
    OpcionesTransporte.SegundosMaximos = 60;
}

namespace {
TQorActualizadorApp *delPrograma = nullptr;
}

TQorActualizadorApp *TQorActualizadorApp::DelPrograma() { return delPrograma; }

std::unique_ptr<TQorActualizadorApp> TQorActualizadorApp::CrearDelPrograma()
{
    auto actualizador = std::make_unique<TQorActualizadorApp>();
    // Only a raw pointer is kept; the caller owns the instance, and a second call points
    // DelPrograma at the newer one.
    delPrograma = actualizador.get();
    return actualizador;
}

TQorActualizadorApp::~TQorActualizadorApp()
{
    // Only the registered instance clears the pointer, so an older instance going away leaves a
    // newer registration in place.
    if (delPrograma == this)
        delPrograma = nullptr;
}

bool TQorActualizadorApp::ConectarBaseDatos()
{
    try {
        // Any earlier connection is closed before it is replaced, so repeated operations never
        // leave two open.
        if (ConexionBD)
            ConexionBD->Close();
        ConexionBD = std::make_unique<TQorConnection>();
        QStringList parametros;
        // The text holds one parameter per line: "\r" is stripped and blank lines dropped, so
        // "A=1\r\n\r\nB=2" gives the two parameters A=1 and B=2.
        for (const QString &linea : CadenaConexion.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString limpia = QString(linea).remove(QLatin1Char('\r'));
            if (!limpia.trimmed().isEmpty())
                parametros << limpia;
        }
        ConexionBD->Params = parametros;
        ConexionBD->Open();
        return true;
    } catch (const std::exception &e) {
        STLErrores << QStringLiteral("Se ha producido un error al conectar con la base de datos local:")
                   << MensajeDeExcepcion(e);
        return false;
    }
}

std::unique_ptr<Iws_qtsoft> TQorActualizadorApp::ObtenerServicioWeb()
{
    auto rio = std::make_unique<TQorClienteSoapHttp>();
    rio->Opciones = OpcionesTransporte;
    std::unique_ptr<Iws_qtsoft> servicio = GetIws_qtsoft(true, URLwsQtsoft, std::move(rio));
    // The app's name and version go with every call made on this client.
    servicio->EnviarCabecera(TQorDatosApp{NombreApp, VersionApp});
    return servicio;
}

QString TQorActualizadorApp::VersionDescargada() const
{
    if (RutaArchivosACT.trimmed().isEmpty())
        return {};
    QFile archivo(QDir(RutaArchivosACT).filePath(QStringLiteral("version.txt")));
    // A missing or unreadable file counts as no downloaded version.
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(archivo.readAll()).trimmed();
}

QString TQorActualizadorApp::CadenaComprobacion() const
{
    // Each field ends in ';', e.g. "id;App;1.2;" before it is enciphered.
    const QString texto = IdInstalacion + QLatin1Char(';') + NombreApp + QLatin1Char(';') + VersionApp + QLatin1Char(';');
    return CifrarTexto(texto, kClaveCifradoServicio);
}

bool TQorActualizadorApp::ActualizacionDisponible()
{
    STLErrores.clear();
    if (!ConectarBaseDatos())
        return false;
    // After a downloaded update the check compares against that version.
    const QString descargada = VersionDescargada();
    if (!descargada.isEmpty())
        VersionApp = descargada;

    // A new client for each check, with the short time limits set in the constructor.
    const TQorResultadoActualizacionDisponible respuesta = ObtenerServicioWeb()->ActualizacionDisponible(CadenaComprobacion());
    if (!respuesta.Procesado) {
        STLErrores << respuesta.Mensaje;
        return false;
    }
    TQorQuery consulta(ConexionBD.get());
    // The skipped-version test comes before InfoNuevaVersion and NuevaVersion are set, so a
    // skipped version leaves the previous check's values untouched.
    if (consulta.EjecutaOpen(QStringLiteral("SELECT id FROM versiones_ignoradas WHERE version = :version"),
                             {{QStringLiteral("version"), respuesta.Version}}))
        return false; // skipped once, never offered again
    // Only this check's changes: a second check must not show them twice.
    InfoNuevaVersion.clear();
    for (const QString &linea : respuesta.Novedades)
        InfoNuevaVersion << linea;
    NuevaVersion = respuesta.Version;
    return respuesta.Actualizar;
}

void TQorActualizadorApp::IgnorarVersion(const QString &GNumeroVersion)
{
    STLErrores.clear();
    // Unlike the other operations, a connection failure is thrown here, with the collected errors
    // as its message.
    if (!ConectarBaseDatos())
        throw EQorExcepcion(STLErrores.join(QLatin1Char('\n')));
    const QString version = GNumeroVersion.trimmed();
    // A blank version inserts nothing, but only after the connection has been opened.
    if (version.isEmpty())
        return;
    TQorQuery consulta(ConexionBD.get());
    consulta.EjecutarConsulta(QStringLiteral("INSERT INTO versiones_ignoradas (fecha, version) VALUES (:fecha, :version)"),
                              {{QStringLiteral("fecha"), QDateTime::currentDateTime()}, {QStringLiteral("version"), version}});
}

bool TQorActualizadorApp::ComenzarActualizacion()
{
    // Both flags are reset first, so a cancel left from an earlier run cannot stop this one.
    CancelarActualizacion = false;
    Actualizando = true;
    STLErrores.clear();
    if (!ConectarBaseDatos()) {
        Actualizando = false;
        return false;
    }
    trabajo_.LimpiarMemoLogs();
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 0);
    trabajo_.AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 6);
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 0);
    std::unique_ptr<Iws_qtsoft> servicio = ObtenerServicioWeb();
    // Each part has its own catch: a schema failure still lets the file part run, unless the user
    // cancelled.
    try {
        if (ActualizarBD)
            Esquema.Actualizar(*servicio, *ConexionBD);
    } catch (const std::exception &e) {
        STLErrores << MensajeDeExcepcion(e);
    }
    if (ActualizarFicheros && !CancelarActualizacion) {
        try {
            Archivos.ActualizarArchivos(*servicio, CadenaComprobacion());
        } catch (const std::exception &e) {
            STLErrores << MensajeDeExcepcion(e);
        }
    }
    if (CancelarActualizacion)
        STLErrores << QStringLiteral("SE HA CANCELADO EL PROCESO DE ACTUALIZACIÓN");
    Actualizando = false;
    if (!STLErrores.isEmpty()) {
        trabajo_.InsertarTextoMemoLogs(QString());
        trabajo_.InsertarTextoMemoLogs(QString(64, QLatin1Char('/')));
        // The errors go to the log in reverse order, after a blank line and a line of 64 slashes.
        for (auto it = STLErrores.crbegin(); it != STLErrores.crend(); ++it)
            trabajo_.InsertarTextoMemoLogs(*it);
        return false;
    }
    // The folder holds this version's files only after a file part without errors.
    if (ActualizarFicheros) {
        QFile version(QDir(RutaArchivosACT).filePath(QStringLiteral("version.txt")));
        // Truncate replaces any earlier version; a failed open or write records the folder and
        // returns false.
        if (!version.open(QIODevice::WriteOnly | QIODevice::Truncate) || version.write(NuevaVersion.toUtf8() + "\r\n") < 0) {
            STLErrores << QStringLiteral("No se ha podido escribir version.txt en ") + RutaArchivosACT;
            return false;
        }
    }
    return STLErrores.join(QString()).trimmed().isEmpty();
}

bool TQorActualizadorApp::ComenzarActualizacionLocal()
{
    // Delegates to the local-copy part, which reports through the same trabajo_ and STLErrores.
    return CopiaLocal.ComenzarActualizacionLocal();
}
