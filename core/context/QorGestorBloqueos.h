#pragma once
// Record locks between stations, held as rows of table "bloqueos".
//
// A lock names a table or job (STabla), a record id (-1: the whole table or
// job) and a company (-1: the whole database). Rows queue by their
// auto-increment id: a manager holds the lock once no earlier row for the
// same company, table and record is left. A row older than the manager's
// maximum age counts as abandoned and whoever finds it deletes it; with the
// default maximum of 0 any earlier row dated before the server's current time
// is abandoned, so callers that want a real wait set a maximum first.
//
// Where the rows are written: the manager works on the borrowed
// connection's auxiliary connection (TQorConnection::Auxiliar, one per
// connection, shared by its managers), outside any transaction the caller
// holds on the main connection, so other stations see a row the moment it is
// written. SQLite is the exception: while the main connection is inside a
// transaction it holds the file's lock, and no other connection could write
// until it ends, so the manager then works on the main connection itself and
// its rows take effect with that transaction. Take locks before opening a
// transaction: inside one on SQLite, another station's lock row cannot be
// released until the transaction ends, so waiting for it lasts until the row
// is older than the maximum age.
//
// Who holds a row: each row records its holder's session (`sesion`) and
// machine (`equipo`). On a server database the session is the lock
// connection's, tied to a named lock the server frees when the session ends
// (a station killed, its network gone); on SQLite it is the process id on
// that machine. A row whose holder is gone counts as abandoned at once,
// whatever the maximum age; a live holder's row is never taken. A process on
// another machine cannot be asked: its row keeps the age rule.
//
// One thread uses a manager at a time; the auxiliary connection opens in the
// thread that first needs it.

#include "QorConnection.h"
#include "QorQuery.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class TQorParametros;

class TQorGestorBloqueos : public QObject {
    Q_OBJECT
public:
    // Table name, the context's company and main connection, maximum age 0.
    TQorGestorBloqueos(QObject *owner, TQorParametros *paramForm, const QString &tabla);
    // Deletes the own row, if any; never throws.
    ~TQorGestorBloqueos() override;

    TQorConnection *Conexion = nullptr;       // borrowed; see the note above
    double DTiempoMaximoBloqueo = 0;          // maximum age of another row, as a fraction of a day
    std::unique_ptr<TQorQuery> QueryEliminaBloqueo; // stale rows and the own row
    std::unique_ptr<TQorQuery> QueryBloqueo;        // inserts, queries and releases
    QString SMensaje;                         // text of the last refusal or failure
    QString STabla;
    QString SUsuarioBloqueo;                  // holder found by Bloqueado, empty when none
    bool BBloqueoGlobal = false;              // every statement uses company -1
    int IdRegistroCola = -1;                  // id of the own row, -1 when there is none
    int IRef_Empresa = -1;
    TQorParametros *ParamForm = nullptr;      // borrowed
    int LecturasCola = 0;                     // times the queue of earlier rows was read (a waiting station pauses between reads)
    // Waiting mode gives up once a live holder has kept the lock this long
    // (milliseconds, -1: never), or, when it may give up, once the deadline
    // of the operation under way has passed (QorPlazoEspera.h): false, the
    // own row deleted, the holder in SUsuarioBloqueo.
    qint64 EsperaMaximaMs = -1;

    void AsignarTabla(const QString &tabla) { STabla = tabla; }
    // Seconds carry into minutes and minutes into hours; the result is their
    // total as a fraction of a day. Throws EQorExcepcion (leaving 0) when a
    // part stays negative after the carries.
    void AsignarTiempoMaximoDeBloqueo(int segundos, int minutos, int horas);

    // Takes the lock of a record; true once it is held. Waiting mode
    // (noEjecutarSiBloqueado false) keeps checking until the earlier rows are
    // gone or abandoned, or EsperaMaximaMs has passed; give-up mode returns
    // false at the first live one.
    // A failing insert of the own row throws; a failure while checking
    // removes the own row, leaves its text in SMensaje and returns false.
    // Only the latest own row is remembered: a second call before a release
    // replaces IdRegistroCola.
    bool GenerarBloqueo(int idRegistro, bool noEjecutarSiBloqueado);
    // Whether a row for the record exists (the current user's, when asked).
    bool Bloqueado(int idRegistro, bool comprobarUsuario);
    // Deletes the own row for the record, or every row for it when the
    // manager has none.
    bool Desbloquear(int idRegistro);
    // Whether the own row is still there (another station may have forced
    // the lock away); false when the manager holds none.
    bool MantieneBloqueo();
    // Time of the record's first lock row; an invalid QDateTime (the "0" of
    // the program's dates) when there is none or no table is set.
    QDateTime ObtenerFechaHoraBloqueo(int idRegistro);
    // The insertion lock of the table (record -1), retried every 100 ms
    // until held. False only without a table name.
    bool PonerEstadoInsert();
    bool QuitarEstadoInsert() { return Desbloquear(-1); }
    void ReasignarConexion(TQorConnection *conexion);
    // Deletes the own row (the destructor does too); the manager goes with its owner.
    void Liberar();
    // Deletes every row whose holder is gone (a station that ended without
    // releasing them: at login, its own rows of before); returns how many.
    int EliminarFilasAbandonadas();
    // This machine's name as the rows record it.
    static QString EquipoLocal();

    // The maximum age in milliseconds, as it is compared with row ages.
    qint64 TiempoMaximoEnMilisegundos() const;

    static const QString kMensajeSinTabla;      // "No ha indicado una tabla"
    static const QString kMensajeNoBloqueado;   // "Registro no bloqueado"

private:
    int EmpresaBloqueo() const { return BBloqueoGlobal ? -1 : IRef_Empresa; }
    bool SinTabla();
    // The connection the next statements run on, opened (throws when it
    // cannot be opened); both queries are pointed at it.
    TQorConnection *PrepararConexion();
    QDateTime AhoraServidor();
    bool EsAbandonada(const QDateTime &fechaHora);
    // The holder recorded in the rows this manager writes (see above).
    qint64 SesionPropia();
    bool TitularVivo(qint64 sesion, const QString &equipo);
    // The rows queued before the own one, in id order; throws when the query
    // did not run.
    void AbrirFilasAnteriores(int idRegistro);
    void EliminarFila(TQorQuery &query, int id);
    void EliminarFilaPropia();
    bool ComprobarCola(int idRegistro, bool noEjecutarSiBloqueado);
    // The name of a lock row's user, never empty: the built-in super user's
    // and a user no longer in the table are named too.
    QString NombreDeUsuario(int idUsuario);
};
