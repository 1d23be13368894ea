#pragma once
// Everything that differs between the databases the program runs on, in one
// object per driver. A TQorConnection owns the dialect of its DriverID and
// the rest of the program asks it (Conexion->Dialecto()) instead of asking
// which driver it is: to add a database, add a dialect.
//
// What SQL the program writes by hand stays in the common part of both
// databases (see docs/architecture.md); the dialect gives the pieces that
// have no common form.

#include <QString>
#include <QStringList>

#include <memory>

class QSqlDatabase;
class QSqlQuery;
class TQorLectorNativo;
struct TQorColumnaEsquema;

class TQorDialecto {
public:
    virtual ~TQorDialecto() = default;

    // The DriverID this dialect answers to ("MySQL", "SQLite").
    virtual QString Nombre() const = 0;

    // --- connection -------------------------------------------------------
    // Qt's driver name; empty for an unknown driver (the connection refuses to open).
    virtual QString DriverQt() const = 0;
    // Host, user, port and options from the connection's name=value lines.
    virtual void PrepararConexion(QSqlDatabase &db, const QStringList &params) const = 0;
    // Right after a successful open (SQLite registers its SQL functions).
    virtual void AlAbrir(QSqlDatabase &db) const = 0;
    // How long a statement waits for what another connection holds before it
    // fails as busy: the whole file where one writer holds it (SQLite), a
    // row on a server (its lock wait of this session, in whole seconds). The
    // same ten seconds on every database, and the limit of a transaction's
    // runs (TQorReintentoTransaccion).
    static constexpr int kEsperaEscritorMs = 10000;
    virtual void AsignarEsperaEscritor(QSqlDatabase &db, int esperaMs) const = 0;
    // The wait the database really applies for `esperaMs` (a server's, in
    // whole seconds rounded up).
    virtual int RedondearEspera(int esperaMs) const { return esperaMs < 0 ? 0 : esperaMs; }
    // The rest of a forward read whose first row the driver gave, read
    // straight from the database's own client library; none where the Qt
    // driver is read as it is.
    virtual std::unique_ptr<TQorLectorNativo> LectorNativo(const QSqlQuery &consulta) const = 0;
    // True when a database message means the server dropped the connection
    // (idle timeout, restart, KILL, a network cut or time-out): a statement
    // that can be repeated may reconnect and run again. Only the client's
    // own words for a lost connection count, not any message that happens
    // to hold them. `esperaMs` gets how long to wait first.
    virtual bool ConexionPerdida(const QString &mensaje, int *esperaMs = nullptr) const = 0;
    // A plain sentence for the user when a database message means the
    // connection was lost, the server cannot be reached, the disk is full,
    // another station held the data being written longer than the wait or
    // the database file is damaged (the technical text is for the log);
    // empty for any other message.
    // `codigo` is the database's own error number, when it gave one (a
    // server may word its messages in another language).
    QString MensajeParaUsuario(const QString &mensaje, const QString &codigo = QString()) const;
    // The one sentence that tells the user the disk is full, and the one that
    // tells that another station is writing.
    static QString TextoDiscoLleno();
    static QString TextoBaseOcupada();
    // True when a failure's text (one reason a line, blank lines aside) says
    // only that another station was writing, each line ending in that
    // sentence ("No se ha podido eliminar el artículo: Otro puesto…"): a
    // refusal that asks the user to wait and try again, not a fault.
    static bool EsRechazoBaseOcupada(const QString &texto);
    // The one sentence for a database file that cannot be read whole (cut
    // short, overwritten, not a database): the start then gives the steps
    // that put a copy back (QorPreparacionServidor.h).
    static QString TextoBaseDanada();
    // The database's own words or error number for "no room left"; its
    // words for "server not reachable".
    virtual bool DiscoLleno(const QString &mensaje, const QString &codigo) const = 0;
    virtual bool ServidorInalcanzable(const QString &mensaje) const = 0;
    // The database's words or error number for "another connection holds the
    // lock this statement waited for" (a write lock, a row lock, a deadlock).
    virtual bool BaseOcupada(const QString &mensaje, const QString &codigo) const = 0;
    // The database's words or error number for a file it cannot read as a
    // database; a server has no such file of the station's.
    virtual bool BaseDanada(const QString &mensaje, const QString &codigo) const
    {
        Q_UNUSED(mensaje)
        Q_UNUSED(codigo)
        return false;
    }
    // The database's words or error number for a statement undone because two
    // transactions wanted each other's rows (a deadlock) or a row lock waited
    // for past the server's limit: the whole transaction, rolled back and run
    // again, may well go through. Never where one writer holds the whole file
    // from the start of its transaction (nothing crosses there).
    virtual bool Interbloqueo(const QString &mensaje, const QString &codigo) const = 0;
    // Of those, a lock waited for past the connection's wait (not a
    // deadlock): run again, the transaction would wait as long again.
    virtual bool EsperaAgotada(const QString &mensaje, const QString &codigo) const = 0;
    // True for a database in a local file that the program made itself (no
    // server): old ones of these may still have the layouts of old versions.
    virtual bool BaseIncrustada() const = 0;
    // The file a profile's database name stands for, in the local folder
    // ("<name>.db"); empty when the database lives on a server.
    virtual QString ArchivoDeBaseDatos(const QString &nombre) const = 0;
    // True when one connection's open transaction keeps every other
    // connection from writing until it ends (one writer per file).
    virtual bool UnSoloEscritor() const = 0;

    // --- statements -------------------------------------------------------
    // SELECT giving the id of the row this connection inserted last, as "id".
    virtual QString SentenciaUltimoId() const = 0;
    // Several rows in one INSERT: whether their ids can be known (false:
    // write them one by one), a statement asked once per connection whose
    // "seguidos" is 1 when the rows of one statement get ids one after
    // another in the order written (empty: they always do), and whether the
    // id the database reports after it is the first row's (else the last's).
    virtual bool IdsDeVariasFilas() const = 0;
    virtual QString SentenciaIdsSeguidos() const = 0;
    virtual bool UltimoIdEsElPrimero() const = 0;
    // The database's clock as an expression (date and time, local).
    virtual QString ExpresionFechaHoraActual() const = 0;
    // True when the clock above is another machine's (a server), so it must
    // be read from the database; false when it is this machine's own.
    virtual bool RelojEnServidor() const = 0;
    // `expresion` or, when it is NULL, `alternativa`.
    virtual QString SiNulo(const QString &expresion, const QString &alternativa) const = 0;
    // The texts joined (a NULL part gives NULL, on every database).
    virtual QString Concatenar(const QStringList &partes) const = 0;
    // What follows an INSERT so that, when a row with the same unique `clave`
    // exists, the database adds the inserted `columna` to that row's instead
    // (one statement: two stations adding at once never lose a change).
    virtual QString SufijoInsertarOSumar(const QStringList &clave, const QString &columna) const = 0;
    // What begins a transaction when Qt's own BEGIN is not enough (empty:
    // Qt's). A one-writer database takes its write lock at the start, so
    // that two transactions that read and then write queue instead of one
    // failing at once.
    virtual QString SentenciaComenzarTransaccion() const = 0;
    // Run before the next transaction begins so that each of its statements
    // sees what other connections committed before it (empty when every
    // transaction already reads so, or cannot interleave with another).
    virtual QString SentenciaLeerConfirmado() const = 0;
    // A named lock of the server held by this connection until released
    // (binds :clave and :espera in seconds; one row, "obtenido" 1 when held),
    // and its release (binds :clave). Empty when transactions never
    // interleave (one writer per file): nothing to hold.
    // The lock rows' holder (core/context/QorGestorBloqueos.h). The first
    // gives this connection's session as "sesion" and ties a named lock to
    // it, which the server frees when the session ends however it ends; the
    // second asks, with :sesion, whether that session still holds it ("viva"
    // not null). Empty where there is no server session (SQLite: the holder
    // is the process and its machine).
    virtual QString SentenciaSesionBloqueos() const = 0;
    virtual QString SentenciaSesionViva() const = 0;
    // Written after a SELECT inside a transaction: the rows read stay locked
    // until it ends, and a row another transaction changed is read once that
    // one ends (" FOR UPDATE"). Empty where the transaction already keeps
    // every other writer out (one writer per file).
    virtual QString SufijoBloquearFilas() const = 0;
    virtual QString SentenciaReservar() const = 0;
    virtual QString SentenciaLiberarReserva() const = 0;
    // Lower and upper case over the whole of Unicode (SQLite connections get
    // their own lower() and upper() for it).
    QString Minusculas(const QString &expresion) const { return QStringLiteral("lower(") + expresion + QLatin1Char(')'); }
    QString Mayusculas(const QString &expresion) const { return QStringLiteral("upper(") + expresion + QLatin1Char(')'); }
    // Paging: `filas` rows from row `desde` (0 based).
    QString Paginacion(qint64 desde, int filas) const;

    // --- schema -----------------------------------------------------------
    // SELECT giving the name of each table of the connection's database, as
    // "nombre" (read like any statement, so a dropped connection is opened
    // again rather than read as a database without tables).
    virtual QString SentenciaTablas() const = 0;
    // The column type of a schema column (no default, no key).
    virtual QString TipoColumna(const TQorColumnaEsquema &columna) const = 0;
    // The table's autoincrement key column, after its name.
    virtual QString ColumnaAutoincremento() const = 0;
    // Type and default of a column the database keeps at the time of the
    // row's last change, after its name. `enAlter`: added to an existing table.
    virtual QString ColumnaMarcaActualizacion(bool enAlter) const = 0;
    // Definitions after the columns (the key's own clause) and the text after
    // the closing parenthesis of CREATE TABLE.
    virtual QStringList DefinicionesFinalesTabla(const QString &clave) const = 0;
    virtual QString SufijoCrearTabla() const = 0;
    // True when an index can cover only the rows that meet a condition
    // (CREATE INDEX ... WHERE).
    virtual bool IndicesParciales() const = 0;
    // SELECT with a row when the index exists (binds :tabla and :indice).
    virtual QString SentenciaExisteIndice() const = 0;
    // What keeps a marca_actualizacion column current, when the column's own
    // definition cannot: the statements that make it, and a SELECT with a row
    // when it is there already (binds :tabla and :columna). Empty when not needed.
    virtual QStringList SentenciasMarcaActualizacion(const QString &tabla, const QString &columna) const = 0;
    virtual QString SentenciaExisteMarcaActualizacion() const = 0;
    // comofloat(text): the stored function the schema needs, and a SELECT with
    // a row when it is there. Empty when the connection registers it itself.
    virtual QString SentenciaCrearComoFloat() const = 0;
    virtual QString SentenciaExisteComoFloat() const = 0;

    // --- schema changes that the update service sends -----------------------
    // A table or column name (the caller checks it is made of letters, digits
    // and "_") quoted, so that a reserved word works as a name.
    virtual QString CitarNombre(const QString &nombre) const = 0;
    // True when a backslash inside a quoted text escapes the next character.
    virtual bool BarraInvertidaEscapa() const = 0;
    // The word after a column's type that makes it count by itself.
    virtual QString SufijoAutoincremento() const = 0;
    // True when a change of the schema runs inside a transaction: a column is
    // changed by rebuilding its table, whole or not at all. False when each
    // statement commits on its own and a column is changed in place
    // (ALTER TABLE ... MODIFY COLUMN).
    virtual bool EsquemaEnTransaccion() const = 0;
    // The statement that lists a table's columns (the name already quoted)
    // and the names of its result columns for the column's name, its
    // declared type and its default (empty: not read).
    struct TConsultaColumnas {
        QString Sentencia, Nombre, Tipo, Defecto;
    };
    virtual TConsultaColumnas ConsultaColumnas(const QString &tablaCitada) const = 0;

    // The dialect of a DriverID (case does not matter; "MySQL" also answers
    // to anything containing MYSQL, "SQLite" to SQLITE). For any other a
    // dialect whose DriverQt() is empty.
    static std::unique_ptr<TQorDialecto> Crear(const QString &driverId);
    // The same, for where there is no connection yet (a profile being
    // written or checked): one shared object per dialect, never freed.
    static const TQorDialecto &DeDriver(const QString &driverId);
};
