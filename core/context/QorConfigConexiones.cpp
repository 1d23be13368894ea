/*
 * Keeps the connection profiles in a SQLite file config.db inside the local folder and turns a
 * profile into the parameter lines of a connection. PrepararConexionConfig only sets parameters
 * and hooks. The hooks run on each connect: they create the file with owner-only permissions when
 * it is missing, and they create the table conexiones when it is missing. AbrirConexionConfig does
 * the opening and falls back to a read-only open when the folder's disk is full.
 * ConexionConfigSoloLectura reads back which open happened from the parameter that fallback leaves
 * set.
 */
#include "QorConfigConexiones.h"

#include "QorConnection.h"
#include "QorDialecto.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

const QString kSentenciaCrearTablaConexiones = QStringLiteral(
    " CREATE TABLE [conexiones] (     [id] char (100),         [server] char (100),     [puerto] int,          "
    "  [db] char (100),         [driver] char (100),     [usuario] CHAR(100),     [password] CHAR(100)); ");

const QString kMensajePasswordConexionNoRepresentable =
    QStringLiteral("La contraseña contiene caracteres que no se pueden guardar en el perfil de conexión. "
                   "Utilice solo letras, números y signos del alfabeto latino.");

namespace {

const QFileDevice::Permissions kSoloPropietario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The connection line that has the dialect open a file read-only, as it
// stands (TQorDialecto::PrepararConexion).
const QString kParamInmutable = QStringLiteral("Inmutable");
// One mebibyte (1,048,576 bytes): a disk with 1,048,575 bytes free already counts as full for
// CarpetaSinEspacio.
constexpr qint64 kBytesMinimosLibres = 1024 * 1024;

// Example: "/datos/empresa" gives "/datos/empresa/" and "/datos/empresa/" is returned as is. An
// empty path stays empty, so config.db is then named relative to the current folder.
QString ConBarraFinal(const QString &ruta)
{
    if (ruta.isEmpty() || ruta.endsWith(QLatin1Char('/')))
        return ruta;
    return ruta + QLatin1Char('/');
}

// Creates an empty config.db (a valid, empty SQLite database) with mode 0600
// before SQLite would create it with the process's default mode.
void CrearArchivoPrivado(const QString &ruta)
{
    if (ruta.isEmpty() || QFile::exists(ruta))
        return;
    QFile archivo(ruta);
    // NewOnly makes the open fail instead of truncating when the file appears between the check
    // and the open. A failed open is ignored and the connect goes on.
    if (archivo.open(QIODevice::WriteOnly | QIODevice::NewOnly, kSoloPropietario))
        archivo.close();
}

} // namespace

// Each character advances a 32-bit state derived from the seed and is XORed with the state's top
// byte, so the key stream depends only on seed and position. Applying the scramble twice to codes
// 0..255 gives the input back; a higher code loses its high byte on the first pass.
QString CifrarPasswordConexion(const QString &texto, quint32 semilla)
{
    quint32 estado = semilla;
    QString salida;
    salida.reserve(texto.size());
    for (const QChar c : texto) {
        estado = estado * 134775813u + 1u; // modulo 2^32 by unsigned overflow
        const quint8 clave = static_cast<quint8>(estado >> 24);
        salida.append(QChar(static_cast<char16_t>(clave ^ (c.unicode() & 0xFF))));
    }
    return salida;
}

QString DescifrarPasswordConexion(const QString &texto, quint32 semilla)
{
    return CifrarPasswordConexion(texto, semilla);
}

bool PasswordConexionRepresentable(const QString &password)
{
    for (const QChar c : password)
        if (c.unicode() > 255)
            return false;
    return true;
}

QStringList ParametrosConexionDePerfil(const QString &driver, const QString &db, const QString &server,
                                       const QString &usuario, const QString &passwordPlano, const QString &puerto)
{
    QStringList lineas;
    const QString archivo = TQorDialecto::DeDriver(driver).ArchivoDeBaseDatos(db);
    // A dialect that names a file yields four lines when the password is empty (Database,
    // User_Name, Port, DriverID); a server dialect with a password yields six.
    if (!archivo.isEmpty()) {
        lineas << QStringLiteral("Database=./") + archivo;
    } else {
        lineas << QStringLiteral("Database=") + db;
        lineas << QStringLiteral("Server=") + server;
    }
    lineas << QStringLiteral("User_Name=") + usuario;
    if (!passwordPlano.isEmpty())
        lineas << QStringLiteral("Password=") + passwordPlano;
    lineas << QStringLiteral("Port=") + puerto;
    lineas << QStringLiteral("DriverID=") + driver;
    return lineas;
}

void PrepararConexionConfig(TQorConnection &config, const QString &rutaLocal)
{
    const QString archivo = ConBarraFinal(rutaLocal) + QStringLiteral("config.db");
    config.SetParam(QStringLiteral("DriverID"), QStringLiteral("SQLite"));
    config.SetParam(QStringLiteral("Database"), archivo);

    config.BeforeConnect = [archivo](TQorConnection &conexion) {
        conexion.SetParam(QStringLiteral("Database"), archivo);
        CrearArchivoPrivado(archivo);
    };
    config.AfterConnect = [archivo](TQorConnection &conexion) {
        // The mode is tightened on every connect, covering a file that was created earlier with
        // wider permissions.
        QFile::setPermissions(archivo, kSoloPropietario);
        TQorQuery q(&conexion);
        const bool existe = q.EjecutaOpen(QStringLiteral(
            " SELECT name                   FROM sqlite_master         WHERE type = \"table\"          AND name = "
            "\"conexiones\" "));
        if (!existe)
            q.EjecutarConsulta(kSentenciaCrearTablaConexiones);
    };
}

bool CarpetaSinEspacio(const QString &carpeta)
{
    const QStorageInfo disco(carpeta);
    // An invalid, not-ready or read-only volume is never reported as full, so AbrirConexionConfig
    // rethrows the original error for it.
    return disco.isValid() && disco.isReady() && !disco.isReadOnly() && disco.bytesAvailable() < kBytesMinimosLibres;
}

QString TextoCarpetaLocalLlena(const QString &carpeta)
{
    return QStringLiteral("El disco de la carpeta local está lleno: %1\n"
                          "No se pueden leer ni guardar los datos que hay en ella hasta que libere espacio en ese disco. "
                          "Después vuelva a iniciar el programa.")
        .arg(QDir::toNativeSeparators(carpeta));
}

bool AbrirConexionConfig(TQorConnection &config)
{
    if (config.Connected())
        return ConexionConfigSoloLectura(config);
    try {
        config.Open();
        return false;
    } catch (const EQorExcepcion &) {
        config.Close(); // an open that failed half-way is no open connection
        // Only a full disk under config.db's folder leads to the read-only retry; any other
        // failure propagates unchanged.
        if (!CarpetaSinEspacio(QFileInfo(config.Param(QStringLiteral("Database"))).absolutePath()))
            throw;
    }
    // The parameter stays set on the connection, and ConexionConfigSoloLectura checks it later. If
    // this second open fails, it throws to the caller.
    config.SetParam(kParamInmutable, QStringLiteral("1"));
    config.Open();
    return true;
}

bool ConexionConfigSoloLectura(const TQorConnection &config)
{
    return config.Param(kParamInmutable) == QLatin1String("1");
}
