/*
 * Serializes work on a record of a table through rows of the table bloqueos. GenerarBloqueo
 * inserts this object's own row and keeps its id in IdRegistroCola. ComprobarCola then waits until
 * there is no earlier row (lower id) for the same company, table and record that is both recent
 * enough and held by a live session, and it deletes the earlier rows that fail either test.
 * QueryBloqueo reads and inserts, QueryEliminaBloqueo deletes, and PrepararConexion points both at
 * the connection before each operation. Desbloquear, Liberar or the destructor remove the own row.
 */
#include "QorGestorBloqueos.h"

#include "QorExcepcion.h"
#include "QorParametros.h"
#include "QorPlazoEspera.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <signal.h>
#include <sys/types.h>

const QString TQorGestorBloqueos::kMensajeSinTabla = QStringLiteral("No ha indicado una tabla");
const QString TQorGestorBloqueos::kMensajeNoBloqueado = QStringLiteral("Registro no bloqueado");

namespace {

const QString kTablaBloqueos = QStringLiteral("bloqueos");

// Between passes of the waiting loop: short enough not to be noticed, long
// enough not to keep the server busy with a query per pass.
constexpr unsigned long kPausaEsperaMs = 25;
constexpr unsigned long kPausaEstadoInsertMs = 100;

constexpr qint64 kMilisegundosDia = 24LL * 60 * 60 * 1000;

// Whether a process of this machine is still running (a pid of 0 or less:
// unknown, so alive).
bool ProcesoVivo(qint64 pid)
{
    // The own pid is alive by definition. TitularVivo only calls this for rows whose host name
    // matches this machine's.
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
        return true;
    // Signal 0 sends nothing and only checks existence; EPERM means the process exists but belongs
    // to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString TQorGestorBloqueos::EquipoLocal()
{
    // Truncated to 100 characters. The same truncated value is stored in each row and compared in
    // TitularVivo, so both sides match.
    return QSysInfo::machineHostName().left(100);
}

TQorGestorBloqueos::TQorGestorBloqueos(QObject *owner, TQorParametros *paramForm, const QString &tabla)
    : QObject(owner), STabla(tabla), ParamForm(paramForm)
{
    // Without ParamForm the company and connection keep their defaults, and a null connection
    // makes PrepararConexion throw.
    if (ParamForm) {
        IRef_Empresa = ParamForm->idEmpresa;
        Conexion = ParamForm->Conexion;
    }
    QueryEliminaBloqueo = std::make_unique<TQorQuery>(Conexion);
    QueryBloqueo = std::make_unique<TQorQuery>(Conexion);
}

TQorGestorBloqueos::~TQorGestorBloqueos() { Liberar(); }

void TQorGestorBloqueos::Liberar()
{
    // Only a row this object inserted and still tracks is removed. Failures are swallowed because
    // this runs from the destructor.
    if (IdRegistroCola > 0) {
        try {
            PrepararConexion();
            EliminarFilaPropia();
        } catch (const std::exception &) {
            // Left behind: other stations drop it once it is older than their maximum age.
        }
    }
}

// ------------------------------------------------------------ maximum age ---

void TQorGestorBloqueos::AsignarTiempoMaximoDeBloqueo(int segundos, int minutos, int horas)
{
    // Cleared first, so a rejected request leaves a maximum age of zero rather than the previous
    // one.
    DTiempoMaximoBloqueo = 0;
    const QString pedido = QStringLiteral("%1 segundos, %2 minutos, %3 horas").arg(segundos).arg(minutos).arg(horas);
    // Example: 90 s, 0 min, 30 h gives minutes 1, then s 30, m 1, h 6, days 1, so 1 + (6*3600 + 60
    // + 30)/86400 days. Any negative part throws.
    if (segundos >= 60)
        minutos += segundos / 60;
    if (minutos >= 60)
        horas += minutos / 60;
    const int s = segundos % 60, m = minutos % 60, h = horas % 24, dias = horas / 24;
    if (s < 0 || m < 0 || h < 0 || dias < 0)
        throw EQorExcepcion(QStringLiteral("Tiempo máximo de bloqueo no válido: ") + pedido);
    DTiempoMaximoBloqueo = dias + (h * 3600.0 + m * 60.0 + s) / 86400.0;
}

qint64 TQorGestorBloqueos::TiempoMaximoEnMilisegundos() const
{
    // A maximum age of 1.25 days gives 108,000,000 ms. With a maximum age of 0, a row dated a
    // single millisecond before now counts as abandoned.
    return qRound64(DTiempoMaximoBloqueo * kMilisegundosDia);
}

// ----------------------------------------------------------- connections ---

void TQorGestorBloqueos::ReasignarConexion(TQorConnection *conexion)
{
    Conexion = conexion;
    QueryEliminaBloqueo->Connection = Conexion;
    QueryBloqueo->Connection = Conexion;
}

TQorConnection *TQorGestorBloqueos::PrepararConexion()
{
    if (!Conexion)
        throw EQorExcepcion(QStringLiteral("No hay conexión con la base de datos para los bloqueos"));
    TQorConnection *destino;
    if (Conexion->Dialecto().UnSoloEscritor() && Conexion->InTransaction()) {
        // The open transaction holds the database: a second connection could
        // not write before it ends, and the caller waits on us.
        destino = Conexion;
    } else {
        destino = Conexion->Auxiliar();
    }
    if (!destino->Connected())
        destino->Open(); // throws with the database's message
    // Both queries are redirected on every call, so the connection set by ReasignarConexion only
    // decides whose dialect and auxiliary connection are used.
    QueryEliminaBloqueo->Connection = destino;
    QueryBloqueo->Connection = destino;
    return destino;
}

// ------------------------------------------------------------------ helpers ---

bool TQorGestorBloqueos::SinTabla()
{
    if (!STabla.isEmpty())
        return false;
    SMensaje = kMensajeSinTabla;
    return true;
}

QDateTime TQorGestorBloqueos::AhoraServidor()
{
    // Server time, so ages compare with fecha_hora values written by other stations; without
    // ParamForm the local clock is used.
    const QDateTime ahora = ParamForm ? ParamForm->GetFechaHoraServer() : QDateTime::currentDateTime();
    if (!ahora.isValid())
        throw EQorExcepcion(QStringLiteral("No se ha podido obtener la fecha y hora del servidor"));
    return ahora;
}

bool TQorGestorBloqueos::EsAbandonada(const QDateTime &fechaHora)
{
    const QDateTime ahora = AhoraServidor();
    if (!fechaHora.isValid())
        return true; // a row without a date is as old as it gets
    return fechaHora.msecsTo(ahora) > TiempoMaximoEnMilisegundos();
}

void TQorGestorBloqueos::EliminarFila(TQorQuery &query, int id)
{
    if (!query.EjecutaDelete(kTablaBloqueos, QStringLiteral(" AND id = :id"), {{QStringLiteral("id"), id}}))
        throw EQorExcepcion(QStringLiteral("No se ha podido eliminar el bloqueo %1: sin conexión con la base de datos").arg(id));
}

void TQorGestorBloqueos::EliminarFilaPropia()
{
    // The id is cleared before the delete, so a delete that throws is not retried by Liberar or
    // the destructor.
    const int id = IdRegistroCola;
    IdRegistroCola = -1;
    if (id > 0)
        EliminarFila(*QueryEliminaBloqueo, id);
}

void TQorGestorBloqueos::AbrirFilasAnteriores(int idRegistro)
{
    ++LecturasCola;
    // Only rows with a lower id than the own one are earlier arrivals; ascending order puts the
    // oldest holder first.
    QueryBloqueo->EjecutaOpen(QStringLiteral("SELECT *              FROM bloqueos        WHERE ref_empresa = :empresa"
                                             "   AND ref_registro = :registro"
                                             "   AND tabla = :tabla "
                                             "   AND id < :id"
                                             "   ORDER BY id ASC"),
                              {{QStringLiteral("empresa"), EmpresaBloqueo()},
                               {QStringLiteral("registro"), idRegistro},
                               {QStringLiteral("tabla"), STabla},
                               {QStringLiteral("id"), IdRegistroCola}});
    // A query that could not run (connection gone) must not read as "no earlier row".
    if (!QueryBloqueo->Active())
        throw EQorExcepcion(QStringLiteral("No se ha podido comprobar el bloqueo: sin conexión con la base de datos"));
}

// ----------------------------------------------------------------- locking ---

qint64 TQorGestorBloqueos::SesionPropia()
{
    // A dialect without a session statement identifies the holder by this process's pid, which is
    // later checked with ProcesoVivo on this machine only.
    const QString sentencia = QueryBloqueo->Connection->Dialecto().SentenciaSesionBloqueos();
    if (sentencia.isEmpty())
        return QCoreApplication::applicationPid();
    if (!QueryBloqueo->EjecutaOpen(sentencia))
        throw EQorExcepcion(QStringLiteral("No se ha podido comprobar el bloqueo: sin conexión con la base de datos"));
    return QueryBloqueo->FieldByName(QStringLiteral("sesion")).AsLargeInt();
}

bool TQorGestorBloqueos::TitularVivo(qint64 sesion, const QString &equipo)
{
    if (sesion <= 0)
        return true;   // a row of an older version: only its age counts
    // The deleting query's connection is the same one PrepararConexion gave QueryBloqueo.
    TQorConnection *conexion = QueryEliminaBloqueo->Connection;
    const QString sentencia = conexion->Dialecto().SentenciaSesionViva();
    if (sentencia.isEmpty())   // a process: only this machine's can be asked
        return equipo != EquipoLocal() || ProcesoVivo(sesion);
    // The dialect's statement takes the session as :sesion; a non-null viva column means the
    // session still exists.
    TQorQuery q(conexion);
    if (!q.EjecutaOpen(sentencia, {{QStringLiteral("sesion"), sesion}}))
        throw EQorExcepcion(QStringLiteral("No se ha podido comprobar el bloqueo: sin conexión con la base de datos"));
    return !q.FieldByName(QStringLiteral("viva")).IsNull();
}

int TQorGestorBloqueos::EliminarFilasAbandonadas()
{
    PrepararConexion();
    TQorQuery filas(QueryBloqueo->Connection);
    // Every row of every company and table is scanned, and only the holder's session is judged
    // here, not the row's age.
    filas.EjecutaOpen(QStringLiteral("SELECT id, sesion, equipo FROM bloqueos ORDER BY id"));
    if (!filas.Active())
        throw EQorExcepcion(QStringLiteral("No se ha podido comprobar el bloqueo: sin conexión con la base de datos"));
    int eliminadas = 0;
    for (filas.First(); !filas.Eof(); filas.Next()) {
        if (TitularVivo(filas.FieldByName(QStringLiteral("sesion")).AsLargeInt(),
                        filas.FieldByName(QStringLiteral("equipo")).AsString()))
            continue;
        EliminarFila(*QueryEliminaBloqueo, filas.FieldByName(QStringLiteral("id")).AsInteger());
        ++eliminadas;
    }
    return eliminadas;
}

bool TQorGestorBloqueos::GenerarBloqueo(int idRegistro, bool noEjecutarSiBloqueado)
{
    if (SinTabla())
        return false;
    PrepararConexion();
    const QDateTime ahora = AhoraServidor();
    const qint64 sesion = SesionPropia();

    TQorLisParametros &campos = QueryBloqueo->Campos;
    campos.Vaciar();
    campos.AddInteger(QStringLiteral("ref_empresa"), EmpresaBloqueo());
    campos.AddInteger(QStringLiteral("ref_usuario"), ParamForm ? ParamForm->idUsuario : 0);
    campos.AddInteger(QStringLiteral("ref_registro"), idRegistro);
    campos.AddDateTime(QStringLiteral("fecha_hora"), ahora);
    campos.AddString(QStringLiteral("tabla"), STabla);
    // Stored as text; TitularVivo reads it back with AsLargeInt.
    campos.AddString(QStringLiteral("sesion"), QString::number(sesion));
    campos.AddString(QStringLiteral("equipo"), EquipoLocal());
    // The row goes in before the queue is checked. When two stations arrive together, each sees
    // the other's row, and only the one with the higher id waits.
    const int id = QueryBloqueo->EjecutaInsert(kTablaBloqueos);
    campos.Vaciar();
    if (id <= 0)
        throw EQorExcepcion(QStringLiteral("No se ha podido guardar el bloqueo de la tabla: %1").arg(STabla));
    IdRegistroCola = id;

    try {
        return ComprobarCola(idRegistro, noEjecutarSiBloqueado);
    } catch (const std::exception &error) {
        // The caller takes true as "held": never leave a row it does not know it holds.
        SMensaje = MensajeDeExcepcion(error);
        try {
            EliminarFilaPropia();
        } catch (const std::exception &) {
            // The row stays until it is older than the other stations' maximum age.
        }
        IdRegistroCola = -1;
        return false;
    }
}

QString TQorGestorBloqueos::NombreDeUsuario(int idUsuario)
{
    TQorQuery q(QueryBloqueo->Connection);
    if (q.EjecutaOpen(QStringLiteral("SELECT usuario FROM usuarios WHERE id = :id"), {{QStringLiteral("id"), idUsuario}})) {
        const QString nombre = q.FieldByName(QStringLiteral("usuario")).AsString().trimmed();
        if (!nombre.isEmpty())
            return nombre;
    }
    // Reached only when no non-blank name was found, for example when the user row is missing.
    if (idUsuario == kIdSuperUsuario)
        return QStringLiteral("admin");
    return QStringLiteral("con el número %1").arg(idUsuario);
}

bool TQorGestorBloqueos::ComprobarCola(int idRegistro, bool noEjecutarSiBloqueado)
{
    // An EsperaMaximaMs below zero waits with no limit. With 3000 ms and 25 ms pauses, at most
    // about 120 passes run before giving up.
    QElapsedTimer espera;
    espera.start();
    for (;;) {
        AbrirFilasAnteriores(idRegistro);
        bool quedanVivas = false;
        int usuarioTitular = 0;
        for (QueryBloqueo->First(); !QueryBloqueo->Eof(); QueryBloqueo->Next()) {
            // An earlier row that is too old, or whose holder is gone, is deleted and skipped, so
            // it no longer blocks.
            if (EsAbandonada(QueryBloqueo->FieldByName(QStringLiteral("fecha_hora")).AsDateTime()) ||
                !TitularVivo(QueryBloqueo->FieldByName(QStringLiteral("sesion")).AsLargeInt(),
                             QueryBloqueo->FieldByName(QStringLiteral("equipo")).AsString())) {
                EliminarFila(*QueryEliminaBloqueo, QueryBloqueo->FieldByName(QStringLiteral("id")).AsInteger());
                continue;
            }
            // In the no-wait mode the first live earlier row ends the attempt and withdraws the
            // own row.
            if (noEjecutarSiBloqueado) {
                EliminarFilaPropia();
                return false;
            }
            // Keeps the user of the first live row, the oldest holder, for the message.
            if (!quedanVivas)
                usuarioTitular = QueryBloqueo->FieldByName(QStringLiteral("ref_usuario")).AsInteger();
            quedanVivas = true;
        }
        // In the no-wait mode, reaching here means no live earlier row remains, so the own row is
        // kept and the lock is held. Otherwise only an empty result succeeds, so a pass that
        // merely deleted abandoned rows runs again at once without pausing.
        if (noEjecutarSiBloqueado || QueryBloqueo->IsEmpty())
            return true;
        // A wait that may give up gives up too when the deadline of the
        // operation under way has passed (QorPlazoEspera.h: the row's own
        // write may have waited already).
        if (quedanVivas && EsperaMaximaMs >= 0 &&
            (espera.elapsed() >= EsperaMaximaMs || TQorPlazoEspera::RestanteMs() == 0)) {
            // Named now, from the row that kept it: it may be gone a moment later.
            SUsuarioBloqueo = NombreDeUsuario(usuarioTitular);
            SMensaje = QStringLiteral("El registro: ") + QString::number(idRegistro) + QStringLiteral("+ de la tabla: ") +
                       STabla + QStringLiteral(" esta bloqueado por: ") + SUsuarioBloqueo;
            EliminarFilaPropia();
            return false;
        }
        if (quedanVivas)
            QThread::msleep(kPausaEsperaMs);
    }
}

bool TQorGestorBloqueos::PonerEstadoInsert()
{
    if (SinTabla())
        return false;
    // Record -1 with waiting. A false result from a timeout or an error is retried every 100 ms
    // with no limit.
    while (!GenerarBloqueo(-1, false))
        QThread::msleep(kPausaEstadoInsertMs);
    return true;
}

bool TQorGestorBloqueos::Bloqueado(int idRegistro, bool comprobarUsuario)
{
    if (SinTabla())
        return false;
    PrepararConexion();
    // The inner join with usuarios skips a row whose ref_usuario has no user row, such as 0 from
    // an object without ParamForm. Age and liveness are not checked, and this object's own row
    // counts too.
    QString consulta = QStringLiteral(" SELECT bloqueos.*, usuarios.usuario usuario    FROM bloqueos, usuarios"
                                      "    WHERE bloqueos.tabla = :tabla "
                                      "    AND bloqueos.ref_registro = :registro"
                                      "    AND bloqueos.ref_empresa = :empresa"
                                      "    AND usuarios.id = bloqueos.ref_usuario");
    QVariantMap valores{{QStringLiteral("tabla"), STabla},
                        {QStringLiteral("registro"), idRegistro},
                        {QStringLiteral("empresa"), EmpresaBloqueo()}};
    if (comprobarUsuario) {
        consulta += QStringLiteral(" AND bloqueos.ref_usuario = :usuario");
        valores.insert(QStringLiteral("usuario"), ParamForm ? ParamForm->idUsuario : 0);
    }
    if (QueryBloqueo->EjecutaOpen(consulta, valores)) {
        SUsuarioBloqueo = QueryBloqueo->FieldByName(QStringLiteral("usuario")).AsString();
        SMensaje = QStringLiteral("El registro: ") + QString::number(idRegistro) + QStringLiteral("+ de la tabla: ") +
                   STabla + QStringLiteral(" esta bloqueado por: ") + SUsuarioBloqueo;
        return true;
    }
    if (!QueryBloqueo->Active())
        throw EQorExcepcion(QStringLiteral("No se ha podido comprobar el bloqueo: sin conexión con la base de datos"));
    SUsuarioBloqueo.clear();
    SMensaje.clear();
    return false;
}

bool TQorGestorBloqueos::Desbloquear(int idRegistro)
{
    if (SinTabla())
        return false;
    PrepararConexion();
    QString condicion = QStringLiteral(" AND tabla = :tabla  AND ref_registro = :registro AND ref_empresa = :empresa");
    QVariantMap valores{{QStringLiteral("tabla"), STabla},
                        {QStringLiteral("registro"), idRegistro},
                        {QStringLiteral("empresa"), EmpresaBloqueo()}};
    // With an own row, only that row is deleted. Without one, every row for the record in this
    // company and table is deleted, whoever inserted it.
    if (IdRegistroCola > 0) {
        condicion += QStringLiteral(" AND id = :id");
        valores.insert(QStringLiteral("id"), IdRegistroCola);
    }
    const bool eliminado = QueryBloqueo->EjecutaDelete(kTablaBloqueos, condicion, valores);
    // Cleared whatever the result, so Liberar does not try again.
    IdRegistroCola = -1;
    return eliminado;
}

bool TQorGestorBloqueos::MantieneBloqueo()
{
    // Asks whether the own row still exists, since another station may have deleted it as
    // abandoned.
    if (IdRegistroCola <= 0)
        return false;
    PrepararConexion();
    if (QueryBloqueo->EjecutaOpen(QStringLiteral(" SELECT id FROM bloqueos WHERE id = :id"),
                                  {{QStringLiteral("id"), IdRegistroCola}}))
        return true;
    if (!QueryBloqueo->Active())
        throw EQorExcepcion(QStringLiteral("No se ha podido comprobar el bloqueo: sin conexión con la base de datos"));
    return false;
}

QDateTime TQorGestorBloqueos::ObtenerFechaHoraBloqueo(int idRegistro)
{
    if (SinTabla())
        return {};
    PrepararConexion();
    const bool hay = QueryBloqueo->EjecutaOpen(QStringLiteral(" SELECT bloqueos.*    FROM bloqueos "
                                                              "    WHERE tabla = :tabla "
                                                              "    AND ref_registro = :registro"
                                                              "    AND ref_empresa = :empresa"
                                                              "    ORDER BY id"),
                                               {{QStringLiteral("tabla"), STabla},
                                                {QStringLiteral("registro"), idRegistro},
                                                {QStringLiteral("empresa"), EmpresaBloqueo()}});
    if (!hay) {
        SMensaje = kMensajeNoBloqueado;
        return {};
    }
    // The date of the earliest row by id. When there is none, the result is an invalid QDateTime
    // and the message is kMensajeNoBloqueado.
    return QueryBloqueo->FieldByName(QStringLiteral("fecha_hora")).AsDateTime();
}
