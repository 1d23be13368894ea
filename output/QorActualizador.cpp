#include "QorActualizador.h"

#include "QorCifrado.h"
#include "QorExcepcion.h"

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
}

TQorActualizadorApp::~TQorActualizadorApp() = default;

bool TQorActualizadorApp::ConectarBaseDatos()
{
    try {
        if (ConexionBD)
            ConexionBD->Close();
        ConexionBD = std::make_unique<TQorConnection>();
        QStringList parametros;
        for (const QString &linea : CadenaConexion.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString limpia = QString(linea).remove(QLatin1Char('\r'));
            if (!limpia.trimmed().isEmpty())
                parametros << limpia;
        }
        ConexionBD->Params = parametros;
        ConexionBD->Open();
        TipoDriver = ConexionBD->Dialecto().BaseIncrustada() ? TTipoDriver::wv_DRV_SQLite : TTipoDriver::wv_DRV_Mysql;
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
    servicio->EnviarCabecera(TQorDatosApp{NombreApp, VersionApp});
    return servicio;
}

QString TQorActualizadorApp::VersionDescargada() const
{
    if (RutaArchivosACT.trimmed().isEmpty())
        return {};
    QFile archivo(QDir(RutaArchivosACT).filePath(QStringLiteral("version.txt")));
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(archivo.readAll()).trimmed();
}

QString TQorActualizadorApp::CadenaComprobacion() const
{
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

    const TQorResultadoActualizacionDisponible respuesta = ObtenerServicioWeb()->ActualizacionDisponible(CadenaComprobacion());
    if (!respuesta.Procesado) {
        STLErrores << respuesta.Mensaje;
        return false;
    }
    TQorQuery consulta(ConexionBD.get());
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
    if (!ConectarBaseDatos())
        throw EQorExcepcion(STLErrores.join(QLatin1Char('\n')));
    const QString version = GNumeroVersion.trimmed();
    if (version.isEmpty())
        return;
    TQorQuery consulta(ConexionBD.get());
    consulta.EjecutarConsulta(QStringLiteral("INSERT INTO versiones_ignoradas (fecha, version) VALUES (:fecha, :version)"),
                              {{QStringLiteral("fecha"), QDateTime::currentDateTime()}, {QStringLiteral("version"), version}});
}

void TQorActualizadorApp::AsignarPosicionBarraProgreso(IQorProgresoActualizacion::Barra barra, int posicion)
{
    if (progreso_)
        progreso_->AsignarPosicionBarraProgreso(barra, posicion);
}

void TQorActualizadorApp::AsignarTamayoBarraProgreso(IQorProgresoActualizacion::Barra barra, int maximo)
{
    if (progreso_)
        progreso_->AsignarTamayoBarraProgreso(barra, maximo);
}

void TQorActualizadorApp::AsignarTextoALabel(const QString &texto)
{
    if (progreso_)
        progreso_->AsignarTextoALabel(texto);
}

void TQorActualizadorApp::InsertarTextoMemoLogs(const QString &texto)
{
    if (progreso_)
        progreso_->InsertarTextoMemoLogs(texto);
}

void TQorActualizadorApp::LimpiarMemoLogs()
{
    if (progreso_)
        progreso_->LimpiarMemoLogs();
}
