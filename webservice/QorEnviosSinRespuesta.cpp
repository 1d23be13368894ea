/*
 * Keeps a small SQLite file of till saves whose COMMIT lost its reply, so that a later save of the
 * same document can hand the stored token to RetomarCambio. Entries are keyed by connection, table
 * and record id, or, for new records, by a SHA-256 print of the document. GuardarNuevoDelTPV looks
 * the key up, resumes any token, saves with retries, and then records or forgets the entry.
 */
#include "QorEnviosSinRespuesta.h"

#include "QorBaseRegistros.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorQuery.h"
#include "QorTiposServicio.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QThread>

namespace {

// How often, and how far apart, a save whose COMMIT lost its reply is tried
// again while the database cannot be asked whether it was stored.
constexpr int kNuevasComprobaciones = 3;
constexpr int kPausaComprobacionMs = 1000;

// One connection to the file for one operation, in the calling thread (the
// calls of a process run on many threads, the processes at once: SQLite's
// file lock orders them, each waiting for the others a few seconds).
std::unique_ptr<TQorConnection> AbrirArchivo(const QString &archivo)
{
    // The table is created on every open if it is missing, so a new, empty file works. Any
    // failure, whether opening or creating, is rethrown naming the file.
    auto conexion = std::make_unique<TQorConnection>();
    conexion->Params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + archivo};
    conexion->AsignarEsperaEscritor(5000);
    try {
        conexion->Open();
        TQorQuery(conexion.get())
            .EjecutarConsulta(QStringLiteral("CREATE TABLE IF NOT EXISTS envios (clave TEXT PRIMARY KEY, huella BLOB, "
                                             "token TEXT, fecha INTEGER)"));
    } catch (const std::exception &error) {
        throw EQorExcepcion(QStringLiteral("No se puede usar el registro de envíos del servicio (%1): %2")
                                .arg(archivo, MensajeDeExcepcion(error)));
    }
    return conexion;
}

} // namespace

TQorEnviosSinRespuesta::TQorEnviosSinRespuesta(QString archivo) : archivo_(std::move(archivo)) {}

// Joins driver, server, port, database, table and id with '|', e.g.
// driver|server|port|db|table|42. A new record (id 0 or less) uses "nuevo:" plus the print's hex
// in place of the id, so the same new document sent to the same database maps to the same entry.
QString TQorEnviosSinRespuesta::Clave(const TQorConnection &conexion, const QString &tabla, int id,
                                      const QByteArray &huella)
{
    return QStringList{conexion.DriverName(), conexion.Param(QStringLiteral("Server")),
                       conexion.Param(QStringLiteral("Port")), conexion.Param(QStringLiteral("Database")), tabla,
                       id > 0 ? QString::number(id) : QStringLiteral("nuevo:") + QString::fromLatin1(huella.toHex())}
        .join(QLatin1Char('|'));
}

// Writes the header fields, the line count, each line's fields, the table count and each table
// reference, in that fixed order, then hashes the bytes with SHA-256. The counts keep lists of
// different lengths from serialising alike, and any changed field changes the print.
QByteArray TQorEnviosSinRespuesta::Huella(const TQorDatosDocumentoServicio &d)
{
    QByteArray datos;
    QDataStream flujo(&datos, QIODevice::WriteOnly);
    flujo << d.Id << d.Tipo_Registro << d.Ref_Empresa << d.Ref_Serie << d.Fecha << d.Ref_Cliente << d.Ref_Tarifa
          << d.Ref_TPV_Caja << d.Ref_Local << d.Comensales << d.Ref_Tipo_Pago << d.Importe_Pagado << d.TipoDescuento
          << d.PorcentajeDescuento << d.ImporteDescuento << d.PorcentajeRetencion << qint32(d.Lineas.size());
    for (const TQorLineaMaestroDetalle &l : d.Lineas)
        flujo << l.Id << l.Ref_Articulo << l.Ref_Almacen << l.Ref_Talla << l.Ref_Color << l.Codigo << l.Descripcion
              << l.Cantidad << l.Importe_Base_Unidad << l.Porcentaje_Impuesto << l.Porcentaje_Descuento;
    flujo << qint32(d.Mesas.size());
    for (const TQorMesaMaestroDetalle &m : d.Mesas)
        flujo << m.Ref_Mesa;
    return QCryptographicHash::hash(datos, QCryptographicHash::Sha256);
}

// Returns nullopt when EjecutaOpen returns false; otherwise, the print and token it read.
std::optional<TQorEnviosSinRespuesta::TEnvio> TQorEnviosSinRespuesta::Buscar(const QString &clave) const
{
    const auto conexion = AbrirArchivo(archivo_);
    TQorQuery q(conexion.get());
    if (!q.EjecutaOpen(QStringLiteral("SELECT huella, token FROM envios WHERE clave = :clave"),
                       {{QStringLiteral("clave"), clave}}))
        return std::nullopt;
    return TEnvio{q.FieldByName(QStringLiteral("huella")).Value().toByteArray(),
                  q.FieldByName(QStringLiteral("token")).AsString()};
}

void TQorEnviosSinRespuesta::Anotar(const QString &clave, const TEnvio &envio) const
{
    const auto conexion = AbrirArchivo(archivo_);
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    TQorQuery q(conexion.get());
    // Every write first purges entries older than kDiasConservados days. INSERT OR REPLACE keeps
    // one row per key, so a repeat overwrites the earlier print, token and date.
    q.EjecutarConsulta(QStringLiteral("DELETE FROM envios WHERE fecha < :limite"),
                       {{QStringLiteral("limite"), ahora - qint64(kDiasConservados) * 24 * 3600}});
    q.EjecutarConsulta(QStringLiteral("INSERT OR REPLACE INTO envios (clave, huella, token, fecha) VALUES (:clave, "
                                      ":huella, :token, :fecha)"),
                       {{QStringLiteral("clave"), clave},
                        {QStringLiteral("huella"), envio.Huella},
                        {QStringLiteral("token"), envio.Token},
                        {QStringLiteral("fecha"), ahora}});
}

void TQorEnviosSinRespuesta::Olvidar(const QString &clave) const
{
    const auto conexion = AbrirArchivo(archivo_);
    TQorQuery(conexion.get())
        .EjecutarConsulta(QStringLiteral("DELETE FROM envios WHERE clave = :clave"), {{QStringLiteral("clave"), clave}});
}

// Tries the save, then, while it fails with the change still pending, tries up to 3 more times one
// second apart: 4 attempts over about 3 s at most. If all fail with the change still pending and
// HalladoGuardado does not find it, the first attempt's errors are restored.
bool GuardarSabiendoSiSeGuardo(TPSBaseRegistros &registro)
{
    bool guardado = registro.GuardarRegistro();
    const QStringList alConfirmar = registro.Errores;
    for (int i = 0; !guardado && registro.Cambio.Pendiente() && i < kNuevasComprobaciones; ++i) {
        QThread::msleep(kPausaComprobacionMs);
        guardado = registro.GuardarRegistro();
    }
    if (!guardado && registro.Cambio.Pendiente() && !registro.HalladoGuardado())
        registro.Errores = alConfirmar;   // still unknown: what happened, as the first run told it
    return guardado;
}

// Only a failure that leaves the change pending is recorded, with the print and the change's text.
// A success, or a failure with nothing pending, removes any earlier entry. An entry whose token is
// empty is found but not resumed.
bool GuardarNuevoDelTPV(TPSBaseRegistros &registro, const TQorEnviosSinRespuesta &envios, const QString &clave,
                        const QByteArray &huella)
{
    const std::optional<TQorEnviosSinRespuesta::TEnvio> anterior = envios.Buscar(clave);
    if (anterior && !anterior->Token.isEmpty())
        registro.RetomarCambio(anterior->Token);
    const bool guardado = GuardarSabiendoSiSeGuardo(registro);
    if (!guardado && registro.Cambio.Pendiente())
        envios.Anotar(clave, {huella, registro.Cambio.Texto()});
    else if (anterior)
        envios.Olvidar(clave);
    return guardado;
}
