#include "QorActualizador.h"

#include "QorCifrado.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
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
    delPrograma = actualizador.get();
    return actualizador;
}

TQorActualizadorApp::~TQorActualizadorApp()
{
    if (delPrograma == this)
        delPrograma = nullptr;
}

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

// ---------------------------------------------------------------------------
// File update

namespace {

bool NombreFicheroValido(const QString &nombre)
{
    static const QRegularExpression patron(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.\\- ]*$"));
    return patron.match(nombre).hasMatch() && !nombre.contains(QLatin1String(".."));
}

bool MismaFechaHora(const QDateTime &a, const QDateTime &b)
{
    // Compared as the dates are shown: to the second.
    return a.isValid() && b.isValid() && a.toSecsSinceEpoch() == b.toSecsSinceEpoch();
}

} // namespace

bool TQorActualizadorApp::UrlPermitida(const QString &url) const
{
    const QUrl direccion(url);
    const QString servicio = QUrl(URLwsQtsoft).host();
    return direccion.isValid() && direccion.scheme() == QLatin1String("https") && !servicio.isEmpty() &&
           direccion.host().compare(servicio, Qt::CaseInsensitive) == 0 && direccion.userInfo().isEmpty();
}

bool TQorActualizadorApp::CargarListaDatosArchivosFTP(Iws_qtsoft &servicio)
{
    const TQorResultadoListaDatosFichero r = servicio.GetListaFicheros(CadenaComprobacion());
    if (!r.Procesado) {
        STLErrores << QString() << QStringLiteral("Se ha producido un error al intentar obtener el listado de ficheros actualizables:")
                   << r.Mensaje;
        return false;
    }
    for (const TQorDatosFichero &f : r.ListaFicheros) {
        TQorDatosArchivosFTP a;
        a.Nombre = f.Nombre;
        a.RutaArchivo = f.Ruta;
        a.Tamanyo = f.Tamanyo;
        a.Fecha = f.Fecha.isValid() ? f.Fecha.toLocalTime() : QDateTime();
        a.Impreso = f.Impreso;
        a.Descargar = !f.Impreso;
        // Only a bare file name, from the service's own host over https.
        if (!NombreFicheroValido(a.Nombre) || !UrlPermitida(a.RutaArchivo + a.Nombre) || a.Tamanyo < 0) {
            STLErrores << QStringLiteral("Se ha rechazado el fichero de actualización \"%1\" de %2").arg(a.Nombre, a.RutaArchivo);
            continue;
        }
        ListaDatosArchivosFTP << a;
    }
    return true;
}

void TQorActualizadorApp::CompararArchivosLocales()
{
    if (RutaArchivosACT.trimmed().isEmpty()) {
        STLErrores << QStringLiteral("No se ha indicado la ruta de los archivos locales de actualización");
        return;
    }
    const QDir carpeta(RutaArchivosACT);
    if (!carpeta.exists()) {
        STLErrores << QStringLiteral("No se ha podido acceder a la ruta de archivos locales:") << RutaArchivosACT;
        return;
    }
    for (const QFileInfo &local : carpeta.entryInfoList(QDir::Files | QDir::Hidden)) {
        for (TQorDatosArchivosFTP &a : ListaDatosArchivosFTP) {
            if (a.Impreso || a.Nombre.toUpper() != local.fileName().toUpper())
                continue;
            if (MismaFechaHora(local.lastModified(), a.Fecha))
                a.Descargar = false;
            break;
        }
    }
}

void TQorActualizadorApp::CompararArchivosImpresos()
{
    if (RutaArchivosImpresos.trimmed().isEmpty()) {
        STLErrores << QStringLiteral("No se ha indicado la ruta de los archivos locales de actualización");
        return;
    }
    const QDir carpeta(RutaArchivosImpresos);
    for (TQorDatosArchivosFTP &a : ListaDatosArchivosFTP) {
        if (!a.Impreso)
            continue;
        a.Descargar = true;
        if (!carpeta.exists()) {
            STLErrores << QStringLiteral("No se ha podido acceder a la ruta de archivos locales:") << RutaArchivosImpresos;
            continue;
        }
        for (const QFileInfo &local : carpeta.entryInfoList(QDir::Files | QDir::Hidden)) {
            if (local.fileName().toUpper() == a.Nombre.toUpper() && MismaFechaHora(local.lastModified(), a.Fecha)) {
                a.Descargar = false;
                break;
            }
        }
    }
}

bool TQorActualizadorApp::DescargarFichero(const QString &url, const QString &archivo, qint64 tamanyo)
{
    if (url.isEmpty())
        return false;
    TQorOpcionesTransporteHttp opciones = OpcionesTransporte;
    opciones.TamanoMaximoRespuesta = qMax(opciones.TamanoMaximoRespuesta, tamanyo + 1);
    opciones.SegundosSinDatos = qMax(opciones.SegundosSinDatos, 30);
    opciones.SegundosMaximos = qMax(opciones.SegundosMaximos, 1800);
    const TQorRespuestaHttp respuesta = PeticionHttp(QUrl(url), nullptr, {}, opciones);
    if (respuesta.Estado != 200)
        throw EQorExcepcion(QStringLiteral("El servidor ha respondido %1").arg(respuesta.Estado));
    if (respuesta.Cuerpo.size() != tamanyo)
        throw EQorExcepcion(QStringLiteral("Se han recibido %1 bytes de %2").arg(respuesta.Cuerpo.size()).arg(tamanyo));
    // The old file stays until the new one is whole on disk.
    const QString parcial = archivo + QStringLiteral(".part");
    QFile::remove(parcial);
    {
        QFile salida(parcial);
        if (!salida.open(QIODevice::WriteOnly) || salida.write(respuesta.Cuerpo) != respuesta.Cuerpo.size() || !salida.flush()) {
            const QString error = salida.errorString();
            salida.close();
            QFile::remove(parcial);
            throw EQorExcepcion(error);
        }
    }
    QFile::remove(archivo);
    if (!QFile::rename(parcial, archivo)) {
        QFile::remove(parcial);
        throw EQorExcepcion(QStringLiteral("No se ha podido escribir ") + archivo);
    }
    return true;
}

void TQorActualizadorApp::ActualizarArchivos(Iws_qtsoft &servicio)
{
    ListaDatosArchivosFTP.clear();
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 5);
    trabajo_.InsertarTextoMemoLogs(QString());
    trabajo_.InsertarTextoMemoLogs(QStringLiteral("COMPARANDO CAMBIOS EN LOS FICHEROS"));
    trabajo_.AsignarTextoALabel(QStringLiteral("COMPARANDO CAMBIOS EN LOS FICHEROS"));
    trabajo_.AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 3);
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 1);
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 2);
    if (!CargarListaDatosArchivosFTP(servicio))
        return;
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 3);
    if (!ListaDatosArchivosFTP.isEmpty()) {
        CompararArchivosLocales();
        CompararArchivosImpresos();
    }
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 4);
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 6);
    trabajo_.InsertarTextoMemoLogs(QString());
    const int aDescargar = int(std::count_if(ListaDatosArchivosFTP.cbegin(), ListaDatosArchivosFTP.cend(),
                                             [](const TQorDatosArchivosFTP &a) { return a.Descargar; }));
    if (aDescargar == 0) {
        trabajo_.InsertarTextoMemoLogs(QStringLiteral("NO SE HAN ENCONTRADO FICHEROS A ACTUALIZAR"));
        trabajo_.AsignarTextoALabel(QStringLiteral("NO SE HAN ENCONTRADO FICHEROS A ACTUALIZAR"));
        trabajo_.AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 1);
        trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 1);
        return;
    }
    trabajo_.InsertarTextoMemoLogs(QStringLiteral("OBTENIENDO NUEVAS VERSIONES DE LOS FICHEROS"));
    trabajo_.AsignarTextoALabel(QStringLiteral("OBTENIENDO NUEVAS VERSIONES DE LOS FICHEROS"));
    trabajo_.AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, ListaDatosArchivosFTP.size());
    int n = 0;
    for (const TQorDatosArchivosFTP &a : ListaDatosArchivosFTP) {
        if (CancelarActualizacion)
            return;
        trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, ++n);
        if (!a.Descargar)
            continue;
        trabajo_.InsertarTextoMemoLogs(QStringLiteral("Descargando: ") + a.Nombre + QStringLiteral(" Tamaño: ") + QString::number(a.Tamanyo) +
                              QStringLiteral(" Fecha:") + a.Fecha.toString(QStringLiteral("dd/MM/yyyy H:mm:ss")));
        const QString destino = QDir(a.Impreso ? RutaArchivosImpresos : RutaArchivosACT).filePath(a.Nombre);
        bool descargado = false;
        QString motivo;
        try {
            descargado = DescargarFichero(a.RutaArchivo + a.Nombre, destino, a.Tamanyo);
        } catch (const std::exception &e) {
            motivo = MensajeDeExcepcion(e);
        }
        if (!descargado) {
            STLErrores << QStringLiteral("Se ha producido un error al intentar descargar el archivo ") + a.Nombre;
            if (!motivo.isEmpty())
                STLErrores << motivo;
            continue;
        }
        if (a.Fecha.isValid()) {
            QFile hecho(destino);
            if (hecho.open(QIODevice::ReadWrite))
                hecho.setFileTime(QDateTime::fromSecsSinceEpoch(a.Fecha.toSecsSinceEpoch()), QFileDevice::FileModificationTime);
        }
    }
}

bool TQorActualizadorApp::ComenzarActualizacion()
{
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
    try {
        if (ActualizarBD)
            Esquema.Actualizar(*servicio, *ConexionBD);
    } catch (const std::exception &e) {
        STLErrores << MensajeDeExcepcion(e);
    }
    if (ActualizarFicheros && !CancelarActualizacion) {
        try {
            ActualizarArchivos(*servicio);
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
        for (auto it = STLErrores.crbegin(); it != STLErrores.crend(); ++it)
            trabajo_.InsertarTextoMemoLogs(*it);
        return false;
    }
    // The folder holds this version's files only after a file part without errors.
    if (ActualizarFicheros) {
        QFile version(QDir(RutaArchivosACT).filePath(QStringLiteral("version.txt")));
        if (!version.open(QIODevice::WriteOnly | QIODevice::Truncate) || version.write(NuevaVersion.toUtf8() + "\r\n") < 0) {
            STLErrores << QStringLiteral("No se ha podido escribir version.txt en ") + RutaArchivosACT;
            return false;
        }
    }
    return STLErrores.join(QString()).trimmed().isEmpty();
}

// ---------------------------------------------------------------------------
// Local copy

bool TQorActualizadorApp::EsModuloServicioWeb(const QString &nombre)
{
    // Loaded by the web server, not by this program.
    const QString mayusculas = nombre.toUpper();
    return mayusculas == QLatin1String("WS_CORVENA.SO") || mayusculas == QLatin1String("WS_CORVENA.DLL");
}

bool TQorActualizadorApp::CompararArchivosActualizacionLocal(QStringList &archivos)
{
    archivos.clear();
    bool correcto = true;
    if (RutaArchivosACT.trimmed().isEmpty()) {
        STLErrores << QStringLiteral("No se ha indicado la ruta de los archivos actualizados");
        correcto = false;
    }
    if (RutaLocal.trimmed().isEmpty()) {
        STLErrores << QStringLiteral("No se ha indicado la ruta de los archivos locales");
        correcto = false;
    }
    if (!correcto)
        return false;
    if (!QDir(RutaArchivosACT).exists()) {
        STLErrores << QStringLiteral("No se ha podido acceder a la ruta de archivos actualizados") << RutaArchivosACT;
        correcto = false;
    }
    if (!QDir(RutaLocal).exists()) {
        STLErrores << QStringLiteral("No se ha podido acceder a la ruta de archivos locales") << RutaLocal;
        correcto = false;
    }
    if (!correcto)
        return false;
    const QDir local(RutaLocal);
    for (const QFileInfo &nuevo : QDir(RutaArchivosACT).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (nuevo.fileName().endsWith(QLatin1String(".part")))
            continue; // a download that never finished
        const QFileInfo actual(local.filePath(nuevo.fileName()));
        if (!actual.isFile() || !MismaFechaHora(actual.lastModified(), nuevo.lastModified()) || actual.size() != nuevo.size())
            archivos << nuevo.fileName();
    }
    return true;
}

bool TQorActualizadorApp::ComenzarActualizacionLocal()
{
    STLErrores.clear();
    ArchivosCopiados = 0;
    QStringList archivos;
    if (!CompararArchivosActualizacionLocal(archivos) || archivos.isEmpty())
        return STLErrores.join(QString()).trimmed().isEmpty();
    trabajo_.AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraProgreso, archivos.size() * 2);
    const QDir local(RutaLocal);
    const QString rutaBackUp = QDir(RutaLocal).filePath(QStringLiteral("backups/") + VersionApp.trimmed()) + QLatin1Char('/');
    if (!QDir().mkpath(rutaBackUp)) {
        STLErrores << QStringLiteral("No se ha podido crear el directorio de BackUp") << rutaBackUp;
        return false;
    }

    // Every file that is replaced is saved first: nothing is touched
    // unless all of them could be.
    int paso = 0;
    for (const QString &nombre : archivos) {
        const QString actual = local.filePath(nombre);
        if (QFileInfo(actual).isFile()) {
            QFile::remove(rutaBackUp + nombre);
            if (!QFile::copy(actual, rutaBackUp + nombre))
                STLErrores << QStringLiteral("No se ha podido realizar backup del fichero: ") + actual;
        }
        trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, ++paso);
    }
    if (!STLErrores.isEmpty())
        return false;

    struct THecho {
        QString nombre;
        bool habia; // the program folder had the file (now "OLD_" + name)
    };
    QList<THecho> hechos;
    const auto deshacer = [&] {
        for (auto it = hechos.crbegin(); it != hechos.crend(); ++it) {
            const QString destino = local.filePath(it->nombre);
            QFile::remove(destino);
            if (it->habia && !QFile::rename(local.filePath(QStringLiteral("OLD_") + it->nombre), destino))
                QFile::copy(rutaBackUp + it->nombre, destino);
        }
        ArchivosCopiados = 0;
    };
    for (const QString &nombre : archivos) {
        trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, ++paso);
        if (EsModuloServicioWeb(nombre))
            continue;
        const QString destino = local.filePath(nombre);
        const QString antiguo = local.filePath(QStringLiteral("OLD_") + nombre);
        const bool habia = QFileInfo(destino).isFile();
        QFileDevice::Permissions permisos = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther;
        if (habia) {
            permisos = QFile::permissions(destino);
            QFile::remove(antiguo);
            if (!QFile::rename(destino, antiguo)) {
                STLErrores << QStringLiteral("No se ha podido renombrar el fichero:") << destino;
                deshacer();
                return false;
            }
        }
        hechos << THecho{nombre, habia};
        // Into place through a part file, keeping the replaced file's
        // permissions (a program stays executable).
        const QString parcial = destino + QStringLiteral(".part");
        QFile::remove(parcial);
        if (!QFile::copy(QDir(RutaArchivosACT).filePath(nombre), parcial) ||
            !QFile::setPermissions(parcial, permisos) || !QFile::rename(parcial, destino)) {
            QFile::remove(parcial);
            STLErrores << QStringLiteral("No se ha podido realizar backup del fichero: ") << destino;
            deshacer();
            return false;
        }
        // The copy keeps the release's date, so the next comparison finds it equal.
        QFile hecho(destino);
        if (hecho.open(QIODevice::ReadWrite))
            hecho.setFileTime(QFileInfo(QDir(RutaArchivosACT).filePath(nombre)).lastModified(), QFileDevice::FileModificationTime);
        ++ArchivosCopiados;
    }
    return STLErrores.join(QString()).trimmed().isEmpty();
}
