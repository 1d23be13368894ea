#pragma once
// The database connection under the program's own name. Its parameters are
// name=value lines (DriverID, Database, Server, User_Name, Password, Port) as
// the connection profiles write them; DriverID "MySQL" uses Qt's QMYSQL driver,
// "SQLite" QSQLITE. Everything that differs between the two is asked of the
// connection's dialect (Dialecto()), never of the driver's name.

#include "QorDialecto.h"

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// What the connections of this process send to the database, counted only
// while Activo (the benchmarks turn it on; off it costs one relaxed load).
// On a server each one is a round trip; a prepared statement run again
// costs no new preparation.
struct TQorContadorSentencias {
    static inline std::atomic<bool> Activo{false};
    static inline std::atomic<qint64> Ejecuciones{0};   // statements run
    static inline std::atomic<qint64> Preparaciones{0}; // statements prepared
    static inline std::atomic<qint64> Transacciones{0}; // BEGIN, COMMIT and ROLLBACK
    static void Contar(std::atomic<qint64> &contador)
    {
        if (Activo.load(std::memory_order_relaxed))
            contador.fetch_add(1, std::memory_order_relaxed);
    }
    // Called with each statement's text while Activo, when set (a benchmark's
    // breakdown; set it before turning Activo on).
    static inline std::function<void(const QString &)> Observador;
    static void Observar(const QString &texto)
    {
        if (Activo.load(std::memory_order_relaxed) && Observador)
            Observador(texto);
    }
    static void Reiniciar()
    {
        Ejecuciones = 0;
        Preparaciones = 0;
        Transacciones = 0;
    }
};

class QSqlQuery;
class TQorComprobacionOrdenBloqueos;
struct TQorSentenciasPreparadas;

// The database layer's log ("corvena.basedatos"): where the user reads a
// plain sentence, the database's own words are written here.
Q_DECLARE_LOGGING_CATEGORY(lcBaseDatos)

class QSqlError;
// The database's own words for an error (the driver's when it gave none).
QString MensajeBaseDatos(const QSqlError &error);

class TQorConnection : public QObject {
    Q_OBJECT
public:
    explicit TQorConnection(QObject *owner = nullptr);
    ~TQorConnection() override;

    // name=value lines, in the order they were added. When a name appears
    // twice the first line counts.
    QStringList Params;
    bool LoginPrompt = false;

    QString Param(const QString &nombre) const;
    void SetParam(const QString &nombre, const QString &valor);
    QString DriverName() const { return Param(QStringLiteral("DriverID")); }
    // The dialect of the DriverID in Params (made again when it changes).
    const TQorDialecto &Dialecto() const;

    bool Connected() const;
    // Throws EQorErrorBaseDatos when it fails, and when the connection is
    // open in another thread (it is that thread's). A server that cannot be
    // reached (or another failure the dialect words plainly) gives the
    // dialect's sentence and the database's words go to the log; any other
    // failure keeps the database's message.
    void Open();
    void Close();
    void SetConnected(bool conectar) { conectar ? Open() : Close(); }

    // Called before opening (may change Params) and after a successful open.
    std::function<void(TQorConnection &)> BeforeConnect;
    std::function<void(TQorConnection &)> AfterConnect;

    // How long a statement waits for what another station holds (a
    // one-writer database's file, a server's row) before it fails as busy
    // (kept when it reopens).
    int EsperaEscritor() const { return esperaEscritorMs_; }
    void AsignarEsperaEscritor(int esperaMs);
    // Before each statement (the query layer's, a BEGIN): the wait the
    // database applies becomes the connection's own, cut to what is left
    // of this thread's deadline while one is in force (QorPlazoEspera.h),
    // in the dialect's steps; told to the database only when it changes.
    void AjustarEsperaAlPlazo();

    // A new, closed connection with the same parameters: for work that must
    // not share this one (another thread, lock rows outside a transaction).
    TQorConnection *Clonar(QObject *owner = nullptr) const;
    // A second connection to the same database, made (closed) on first use
    // and kept with this one, for work whose writes must not wait for this
    // connection's transaction (lock rows). Shared by everything that uses
    // this connection, in this connection's thread.
    TQorConnection *Auxiliar();

    // Transactions. Nested requests join the outer one; see TQorTransaccion.
    // On a one-writer database (SQLite) a transaction holds the write lock from its start.
    bool InTransaction() const { return nivelTransaccion_ > 0; }
    bool StartTransaction();
    bool Commit();
    void Rollback();
    // Whether the last outermost Commit that failed lost the connection on
    // the way, so the server may have stored the transaction or not.
    bool ConfirmacionIncierta() const { return confirmacionIncierta_; }
    // What the user reads when the last outermost Commit failed: the
    // dialect's plain sentence for the database's answer (a full disk, a
    // lost connection) or else `general` ("No se han podido confirmar los
    // cambios en la base de datos" when empty). The database's own words
    // went to the log when the COMMIT failed.
    QString MensajeConfirmacionFallida(const QString &general = QString()) const;
    // What the user reads when the last outermost StartTransaction failed.
    // Another station's write lock held past the wait gives the one sentence
    // every write that meets it gives (TQorDialecto::TextoBaseOcupada);
    // any other failure `general` ("No se ha podido iniciar la transacción
    // en la base de datos" when empty) and the reason: the dialect's plain
    // sentence (a lost connection, a full disk) or the database's words.
    QString MensajeComienzoFallido(const QString &general = QString()) const;
    // The last outermost StartTransaction failed because another connection
    // held the database past the wait: beginning again would wait as long.
    bool ComienzoOcupado() const;
    // A statement of the current outermost transaction, or of the last one,
    // was undone by the database for crossing locks (a deadlock, a row lock
    // waited for past the server's limit): rolled back and run again from
    // its start, the whole transaction may go through. The query layer
    // notes it (AnotarFalloSentencia); a new outermost transaction clears it.
    // Such a transaction never commits: Commit rolls it back and fails.
    bool Interbloqueada() const { return interbloqueada_; }
    // The crossing was a lock waited for past the wait (not a deadlock):
    // running the transaction again would wait as long again.
    bool EsperaAgotada() const
    {
        return interbloqueada_ && Dialecto().EsperaAgotada(errorInterbloqueo_, codigoErrorInterbloqueo_);
    }
    void OlvidarInterbloqueo() { interbloqueada_ = false; }
    void AnotarFalloSentencia(const QString &mensaje, const QString &codigo);
    // The test build's check of the order in which a transaction locks rows
    // (QorOrdenBloqueos.h), told each statement before it runs (`lectura`: a
    // SELECT whose rows it locks). Throws when the statement breaks it.
    void AnotarSentencia(const QString &sentencia, const QVariantMap &valores, bool lectura);
    // The id of the row the statement just noted made (an INSERT of one row).
    void AnotarFilaInsertada(qint64 id);

    // The Qt handle; valid while the connection is open, in the thread that opened it.
    QSqlDatabase BaseDatos() const;
    QString NombreConexion() const { return nombre_; }

    // Statements prepared on this connection, kept by their text for the
    // next run of the same text (on a server a preparation is a round trip
    // of its own). TomarSentencia hands the one kept for `texto`, marked in
    // use, with `*preparada` true when it was prepared before; null when it
    // is in use already (a read still walking its rows): the caller then
    // runs a statement of its own. DevolverSentencia ends its result and
    // keeps it, or drops it when `valida` is false (it failed). Closing the
    // connection drops them all.
    QSqlQuery *TomarSentencia(const QString &texto, bool *preparada);
    void DevolverSentencia(const QString &texto, bool valida);

    // Whether the rows of one multi-row INSERT get ids one after another in
    // the order written (the dialect's answer, asked of the database once).
    bool IdsSeguidosEnVariasFilas();

private:
    std::optional<bool> idsSeguidos_;
    void SoltarSentencias();
    std::unique_ptr<TQorSentenciasPreparadas> sentencias_;
    std::unique_ptr<TQorComprobacionOrdenBloqueos> ordenBloqueos_;   // the test build only
    bool Comenzar();   // the BEGIN of an outermost transaction
    TQorConnection *auxiliar_ = nullptr; // child: goes with this one
    QString nombre_;
    mutable std::unique_ptr<TQorDialecto> dialecto_;
    mutable QString driverDialecto_; // the DriverID it was made for
    QPointer<QThread> hilo_; // the thread that holds it open; null while closed
    int nivelTransaccion_ = 0;
    int esperaEscritorMs_ = TQorDialecto::kEsperaEscritorMs;
    int esperaAplicadaMs_ = -1;   // the wait the open connection has now; -1: closed
    // The wait to apply now: the own one, cut to the deadline in force.
    int EsperaVigente() const;
    void AplicarEspera(QSqlDatabase &db);
    bool revertida_ = false;
    bool confirmacionIncierta_ = false;
    bool interbloqueada_ = false;
    QString errorConfirmacion_, codigoErrorConfirmacion_;   // the database's answer to the failed COMMIT
    QString errorComienzo_, codigoErrorComienzo_;           // and to the failed BEGIN
    QString errorInterbloqueo_, codigoErrorInterbloqueo_;   // the statement it undid
};

// Scoped transaction: begins on construction, commits on Confirmar(), rolls
// back when it goes out of scope unconfirmed. Inside another transaction on
// the same connection it joins it: only the outermost one commits, and an
// unconfirmed inner one makes the whole transaction roll back.
class TQorTransaccion {
public:
    explicit TQorTransaccion(TQorConnection *conexion);
    ~TQorTransaccion();
    TQorTransaccion(const TQorTransaccion &) = delete;
    TQorTransaccion &operator=(const TQorTransaccion &) = delete;

    bool Iniciada() const { return iniciada_; }
    // Why it could not begin, for the user: the connection's
    // MensajeComienzoFallido(general).
    QString MotivoNoIniciada(const QString &general = QString()) const;
    // Throws EQorExcepcion with MotivoNoIniciada(general) when the
    // transaction could not begin (nothing may be written then).
    void ExigirIniciada(const QString &general = QString()) const;
    bool Confirmar();

private:
    TQorConnection *conexion_;
    bool iniciada_ = false;
    bool terminada_ = false;
};
