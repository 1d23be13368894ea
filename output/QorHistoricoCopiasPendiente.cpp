/*
 * Keeps backup history rows that could not be written to the business database in a table of the
 * local config.db, and later moves them over. Guardar creates the local table when missing and
 * inserts the row tagged with the business database's identity, worked out once in the
 * constructor; Filas and Escribir read only rows with that tag, in id order. Escribir moves each
 * row in its own local transaction: it reads the row, inserts it into backups_historico unless an
 * equal row is already there, deletes it locally, then commits.
 */
#include "QorHistoricoCopiasPendiente.h"

#include "QorConnection.h"
#include "QorDialecto.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kTabla = QStringLiteral("historico_copias_pendiente");

// config.db is always SQLite.
const QString kCrearTabla = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS historico_copias_pendiente (id INTEGER PRIMARY KEY, base TEXT NOT NULL, "
    "fecha TEXT NOT NULL, equipo TEXT, usuario TEXT, ruta_destino TEXT, fichero TEXT, procesada INTEGER NOT NULL, "
    "errores TEXT)");

// Reads the current row of a query over either table, as both use the same column names for these
// fields.
TQorFilaHistoricoCopia FilaDe(TQorQuery &q)
{
    TQorFilaHistoricoCopia fila;
    fila.Fecha = q.FieldByName(QStringLiteral("fecha")).AsDateTime();
    fila.Equipo = q.FieldByName(QStringLiteral("equipo")).AsString();
    fila.Usuario = q.FieldByName(QStringLiteral("usuario")).AsString();
    fila.Ruta = q.FieldByName(QStringLiteral("ruta_destino")).AsString();
    fila.Fichero = q.FieldByName(QStringLiteral("fichero")).AsString();
    fila.Procesada = q.FieldByName(QStringLiteral("procesada")).AsInteger() != 0;
    fila.Errores = q.FieldByName(QStringLiteral("errores")).AsString();
    return fila;
}

// Keys match the statements' parameter names: ruta feeds column ruta_destino, and procesada is
// stored as 1 or 0.
QVariantMap ValoresDe(const TQorFilaHistoricoCopia &fila)
{
    return {{QStringLiteral("fecha"), fila.Fecha},
            {QStringLiteral("equipo"), fila.Equipo},
            {QStringLiteral("usuario"), fila.Usuario},
            {QStringLiteral("ruta"), fila.Ruta},
            {QStringLiteral("fichero"), fila.Fichero},
            {QStringLiteral("procesada"), fila.Procesada ? 1 : 0},
            {QStringLiteral("errores"), fila.Errores}};
}

} // namespace

void InsertarFilaHistoricoCopia(TQorConnection *conexion, const TQorFilaHistoricoCopia &fila)
{
    TQorQuery(conexion).EjecutarConsulta(
        QStringLiteral("INSERT INTO backups_historico (fecha, equipo, usuario, ruta_destino, fichero, procesada, errores) "
                       "VALUES (:fecha, :equipo, :usuario, :ruta, :fichero, :procesada, :errores)"),
        ValoresDe(fila));
}

// Without a business connection the identity stays empty; then Guardar throws, while Filas and
// Escribir do nothing.
TQorHistoricoCopiasPendiente::TQorHistoricoCopiasPendiente(TQorConnection *local, TQorConnection *conexion)
    : local_(local), conexion_(conexion), base_(conexion ? IdentidadBaseDatos(*conexion) : QString())
{
}

QString TQorHistoricoCopiasPendiente::IdentidadBaseDatos(const TQorConnection &conexion)
{
    // A connection without a driver name also gives an empty identity, with the same effect.
    if (conexion.DriverName().isEmpty())
        return {};
    const TQorDialecto &dialecto = conexion.Dialecto();
    const QString base = conexion.Param(QStringLiteral("Database"));
    if (dialecto.BaseIncrustada())
        return dialecto.Nombre() + QLatin1Char('|') + QDir::cleanPath(QFileInfo(base).absoluteFilePath());
    // A server database is told apart by dialect, server, port and database name joined by bars;
    // an empty part still keeps its place between two bars.
    return QStringList{dialecto.Nombre(), conexion.Param(QStringLiteral("Server")), conexion.Param(QStringLiteral("Port")),
                       base}
        .join(QLatin1Char('|'));
}

bool TQorHistoricoCopiasPendiente::HayTabla()
{
    if (!local_)
        return false;
    if (!local_->Connected())
        local_->Open();
    // Checked before any read, since the table exists only after the first Guardar.
    return local_->BaseDatos().tables().contains(kTabla);
}

void TQorHistoricoCopiasPendiente::Guardar(const TQorFilaHistoricoCopia &fila)
{
    if (!local_)
        throw EQorExcepcion(QStringLiteral("no hay carpeta local donde guardarlo"));
    if (base_.isEmpty())
        throw EQorExcepcion(QStringLiteral("no se sabe de qué base de datos es"));
    if (!local_->Connected())
        local_->Open();
    TQorQuery q(local_);
    // IF NOT EXISTS leaves an existing table and its rows untouched.
    q.EjecutarConsulta(kCrearTabla);
    QVariantMap valores = ValoresDe(fila);
    valores.insert(QStringLiteral("base"), base_);
    q.EjecutarConsulta(QStringLiteral("INSERT INTO historico_copias_pendiente (base, fecha, equipo, usuario, ruta_destino, "
                                      "fichero, procesada, errores) VALUES (:base, :fecha, :equipo, :usuario, :ruta, "
                                      ":fichero, :procesada, :errores)"),
                       valores);
}

QList<TQorFilaHistoricoCopia> TQorHistoricoCopiasPendiente::Filas()
{
    QList<TQorFilaHistoricoCopia> filas;
    // An empty identity or a missing table gives an empty list, not an error.
    if (base_.isEmpty() || !HayTabla())
        return filas;
    TQorQuery q(local_);
    if (q.EjecutaOpen(QStringLiteral("SELECT * FROM historico_copias_pendiente WHERE base = :base ORDER BY id"),
                      {{QStringLiteral("base"), base_}}))
        for (q.First(); !q.Eof(); q.Next())
            filas << FilaDe(q);
    return filas;
}

bool TQorHistoricoCopiasPendiente::YaEscrita(const TQorFilaHistoricoCopia &fila)
{
    TQorQuery q(conexion_);
    // Only rows with the same fecha are read; the other fields are compared in the loop below.
    if (!q.EjecutaOpen(QStringLiteral("SELECT * FROM backups_historico WHERE fecha = :fecha"),
                       {{QStringLiteral("fecha"), fila.Fecha}}))
        return false;
    for (q.First(); !q.Eof(); q.Next()) {
        const TQorFilaHistoricoCopia escrita = FilaDe(q);
        // Every field must match; a row that differs in any, its errors text for example, counts
        // as not written and is inserted again.
        if (escrita.Equipo == fila.Equipo && escrita.Usuario == fila.Usuario && escrita.Ruta == fila.Ruta &&
            escrita.Fichero == fila.Fichero && escrita.Procesada == fila.Procesada && escrita.Errores == fila.Errores)
            return true;
    }
    return false;
}

void TQorHistoricoCopiasPendiente::Escribir(int *escritas)
{
    if (base_.isEmpty() || !HayTabla())
        return;
    // Ids are gathered first, so each row is read afresh inside its own transaction below.
    QList<qint64> ids;
    TQorQuery q(local_);
    if (q.EjecutaOpen(QStringLiteral("SELECT id FROM historico_copias_pendiente WHERE base = :base ORDER BY id"),
                      {{QStringLiteral("base"), base_}}))
        for (q.First(); !q.Eof(); q.Next())
            ids << q.FieldByName(QStringLiteral("id")).AsLargeInt();
    for (const qint64 id : std::as_const(ids)) {
        // config.db's write lock, held while the row goes: another program
        // of this folder writing the same rows waits, then finds it gone.
        TQorTransaccion transaccion(local_);
        // A transaction that cannot start stops the run, leaving this row and all later ones in
        // config.db.
        if (!transaccion.Iniciada())
            throw EQorExcepcion(QStringLiteral("No se ha podido leer config.db de la carpeta local"));
        const QVariantMap clave{{QStringLiteral("id"), id}};
        // An id that no longer yields a row is skipped without touching either database.
        if (!q.EjecutaOpen(QStringLiteral("SELECT * FROM historico_copias_pendiente WHERE id = :id"), clave))
            continue;
        const TQorFilaHistoricoCopia fila = FilaDe(q);
        // A failing insert or delete throws before the commit, so the row stays in config.db for a
        // later run; YaEscrita then keeps a row that did reach the database from going twice.
        if (!YaEscrita(fila))
            InsertarFilaHistoricoCopia(conexion_, fila);
        q.EjecutarConsulta(QStringLiteral("DELETE FROM historico_copias_pendiente WHERE id = :id"), clave);
        // When only this commit fails, the row is already in backups_historico; the next run finds
        // it through YaEscrita and just deletes the local copy.
        if (!transaccion.Confirmar())
            throw EQorExcepcion(local_->MensajeConfirmacionFallida(
                QStringLiteral("No se ha podido quitar de config.db un intento ya anotado en el histórico de copias")));
        // Counted only after the local commit, so the count is of rows taken out of config.db.
        if (escritas)
            ++*escritas;
    }
}
