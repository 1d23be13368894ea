/*
 * Wraps a named Qt database connection whose parameters are read from name=value lines, with every
 * driver-specific statement and judgement asked of the dialect chosen by DriverID. Open registers
 * the Qt connection under a process-unique name, applies the writer wait and records the opening
 * thread. Prepared statements are cached per connection by their text and dropped on Close.
 * Transactions nest by a counter: only the outermost level sends BEGIN, COMMIT or ROLLBACK, while
 * flags set inside make the outermost Commit roll back and fail.
 */
#include "QorConnection.h"

#include "QorExcepcion.h"
#include "QorOrdenBloqueos.h"
#include "QorPlazoEspera.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <unordered_map>

// Each entry has its own allocation, so the reference TomarSentencia takes stays valid when other
// entries are erased or the map rehashes.
struct TQorSentenciasPreparadas {
    struct Sentencia {
        std::unique_ptr<QSqlQuery> consulta;
        bool preparada = false;
        bool enUso = false;
        bool caducada = false;   // its connection closed while it was in use
    };
    std::unordered_map<QString, std::unique_ptr<Sentencia>> porTexto;
};

Q_LOGGING_CATEGORY(lcBaseDatos, "corvena.basedatos")

QString MensajeBaseDatos(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

namespace {
// More distinct texts than this (lists with changing filters) and the ones
// not in use are dropped: a server limits the prepared statements it keeps.
constexpr size_t kMaximoSentenciasPreparadas = 128;

// Qt keeps its connections in a process-wide registry keyed by name, so each object needs its own
// name; the atomic counter keeps names distinct across threads.
QString NuevoNombreConexion()
{
    static QAtomicInteger<quint64> contador = 0;
    return QStringLiteral("qor_conexion_%1").arg(++contador);
}
} // namespace

// The lock-order check is created only when it reports itself active at construction; a connection
// made before that never gets one.
TQorConnection::TQorConnection(QObject *owner) : QObject(owner), nombre_(NuevoNombreConexion())
{
    if (TQorComprobacionOrdenBloqueos::Activa())
        ordenBloqueos_ = std::make_unique<TQorComprobacionOrdenBloqueos>();
}

TQorConnection::~TQorConnection()
{
    Close();
    sentencias_.reset();
    if (QSqlDatabase::contains(nombre_))
        QSqlDatabase::removeDatabase(nombre_);
}

QString TQorConnection::Param(const QString &nombre) const
{
    // Names match case-insensitively and only the first matching line counts: with Params
    // {"database=a", "Database=b"}, Param("Database") gives "a", and a missing name gives an empty
    // string.
    const QString prefijo = nombre + QLatin1Char('=');
    for (const QString &linea : Params)
        if (linea.startsWith(prefijo, Qt::CaseInsensitive))
            return linea.mid(prefijo.size());
    return {};
}

void TQorConnection::SetParam(const QString &nombre, const QString &valor)
{
    const QString prefijo = nombre + QLatin1Char('=');
    for (QString &linea : Params)
        if (linea.startsWith(prefijo, Qt::CaseInsensitive)) {
            // The first matching line is rewritten with the name as the caller spelt it, and later
            // duplicates are left untouched; with no match the line is appended.
            linea = prefijo + valor;
            return;
        }
    Params << prefijo + valor;
}

const TQorDialecto &TQorConnection::Dialecto() const
{
    const QString driver = DriverName();
    if (!dialecto_ || driver != driverDialecto_) {
        auto nuevo = TQorDialecto::Crear(driver);
        // "MySQL" and "mysql" are one dialect: the one there is stays, so
        // that a reference taken before remains good.
        if (!dialecto_ || nuevo->Nombre() != dialecto_->Nombre())
            dialecto_ = std::move(nuevo);
        driverDialecto_ = driver;
    }
    return *dialecto_;
}


bool TQorConnection::Connected() const
{
    if (hilo_ && hilo_ != QThread::currentThread())
        return false; // open, but for its own thread only
    return QSqlDatabase::contains(nombre_) && QSqlDatabase::database(nombre_, false).isOpen();
}

QSqlDatabase TQorConnection::BaseDatos() const { return QSqlDatabase::database(nombre_, false); }

void TQorConnection::Open()
{
    if (Connected())
        return;
    if (hilo_ && hilo_ != QThread::currentThread())
        throw EQorErrorBaseDatos(QStringLiteral("La conexión con la base de datos está abierta en otro hilo"));
    if (BeforeConnect)
        BeforeConnect(*this);

    const TQorDialecto &dialecto = Dialecto();
    if (dialecto.DriverQt().isEmpty())
        throw EQorErrorBaseDatos(QStringLiteral("Controlador de base de datos desconocido: '%1'").arg(DriverName()));

    // A registration left under this name by an earlier open is removed, so addDatabase starts
    // from a fresh one.
    if (QSqlDatabase::contains(nombre_))
        QSqlDatabase::removeDatabase(nombre_);
    QSqlDatabase db = QSqlDatabase::addDatabase(dialecto.DriverQt(), nombre_);
    db.setDatabaseName(Param(QStringLiteral("Database")));
    dialecto.PrepararConexion(db, Params);
    if (!db.open()) {
        const QSqlError error = db.lastError();
        const QString mensaje = MensajeBaseDatos(error);
        // The local handle is released before removeDatabase, because Qt warns when a connection
        // is removed while a QSqlDatabase still refers to it.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nombre_);
        // "Can't connect to server on '127.0.0.1' (115)" is no text for the user.
        const QString sencillo = dialecto.MensajeParaUsuario(mensaje, error.nativeErrorCode());
        // An empty sentence means the dialect has no wording for this error, so the database's own
        // words reach the user.
        if (sencillo.isEmpty())
            throw EQorErrorBaseDatos(mensaje);
        qCWarning(lcBaseDatos).noquote() << sencillo << "|" << mensaje;
        throw EQorErrorBaseDatos(sencillo);
    }
    // The wait for another writer in short steps instead of SQLite's growing
    // sleeps, before AlAbrir's first write (the change to the write-ahead log).
    esperaAplicadaMs_ = -1;
    AplicarEspera(db);
    dialecto.AlAbrir(db);
    hilo_ = QThread::currentThread();
    nivelTransaccion_ = 0;
    if (AfterConnect)
        AfterConnect(*this);
}

void TQorConnection::AsignarEsperaEscritor(int esperaMs)
{
    // Negative waits count as zero: AsignarEsperaEscritor(-5) stores 0, and a later call with -5
    // or with 0 returns at once.
    if (qMax(0, esperaMs) == esperaEscritorMs_)
        return;   // an open connection has it already (a server would be asked for nothing)
    esperaEscritorMs_ = qMax(0, esperaMs);
    AjustarEsperaAlPlazo();
}

int TQorConnection::EsperaVigente() const
{
    // The own wait is first cut by TQorPlazoEspera::Acotar to the thread's deadline, then rounded
    // to the dialect's steps.
    return Dialecto().RedondearEspera(TQorPlazoEspera::Acotar(esperaEscritorMs_));
}

void TQorConnection::AplicarEspera(QSqlDatabase &db)
{
    const int espera = EsperaVigente();
    // Open and Close reset esperaAplicadaMs_ to -1, so a freshly opened connection is told its
    // wait rather than assumed to have it.
    if (espera == esperaAplicadaMs_)
        return;
    Dialecto().AsignarEsperaEscritor(db, espera);
    esperaAplicadaMs_ = espera;
    // Example: an own wait of 5000 ms cut to 1200 ms by a deadline no longer matches the rounded
    // own wait, so the connection is noted for TQorPlazoEspera to restore later.
    if (espera != Dialecto().RedondearEspera(esperaEscritorMs_))
        TQorPlazoEspera::AnotarConexion(this);   // its own wait back when the deadline ends
}

void TQorConnection::AjustarEsperaAlPlazo()
{
    if (!Connected())
        return;   // it gets it when it opens
    QSqlDatabase db = BaseDatos();
    AplicarEspera(db);
}

void TQorConnection::Close()
{
    if (!QSqlDatabase::contains(nombre_))
        return;
    if (hilo_ && hilo_ != QThread::currentThread())
        return; // only its own thread may close it
    // Cached queries are bound to this handle, so they are dropped before it closes; any that are
    // still in use are only marked expired.
    SoltarSentencias();
    {
        QSqlDatabase db = QSqlDatabase::database(nombre_, false);
        if (db.isOpen())
            db.close();
    }
    hilo_ = nullptr;
    nivelTransaccion_ = 0;
    esperaAplicadaMs_ = -1;
    idsSeguidos_.reset();   // asked again of the next server
}

bool TQorConnection::IdsSeguidosEnVariasFilas()
{
    if (!Dialecto().IdsDeVariasFilas())
        return false;
    if (!idsSeguidos_) {
        const QString sentencia = Dialecto().SentenciaIdsSeguidos();
        if (sentencia.isEmpty()) {
            idsSeguidos_ = true;
        } else {
            QSqlQuery q(BaseDatos());
            if (!q.exec(sentencia) || !q.next())
                return false;   // not known now: asked again next time
            idsSeguidos_ = q.value(0).toInt() == 1;
        }
    }
    return *idsSeguidos_;
}

QSqlQuery *TQorConnection::TomarSentencia(const QString &texto, bool *preparada)
{
    if (!sentencias_)
        sentencias_ = std::make_unique<TQorSentenciasPreparadas>();
    auto &porTexto = sentencias_->porTexto;
    auto it = porTexto.find(texto);
    if (it == porTexto.end()) {
        // Eviction runs only when a new text arrives and the cache is full, and it removes every
        // entry that is not in use. For example, 128 entries with 3 in use leave 3, and the new
        // entry makes 4.
        if (porTexto.size() >= kMaximoSentenciasPreparadas)
            for (auto i = porTexto.begin(); i != porTexto.end();)
                i = i->second->enUso ? std::next(i) : porTexto.erase(i);
        auto nueva = std::make_unique<TQorSentenciasPreparadas::Sentencia>();
        nueva->consulta = std::make_unique<QSqlQuery>(BaseDatos());
        nueva->consulta->setForwardOnly(true);
        nueva->consulta->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        it = porTexto.emplace(texto, std::move(nueva)).first;
    }
    TQorSentenciasPreparadas::Sentencia &sentencia = *it->second;
    if (sentencia.enUso)
        return nullptr;
    sentencia.enUso = true;
    *preparada = sentencia.preparada;
    // The caller gets the earlier state while the entry is marked prepared now, so a failed
    // preparation must be handed back as invalid to have the entry dropped.
    sentencia.preparada = true;
    return sentencia.consulta.get();
}

void TQorConnection::DevolverSentencia(const QString &texto, bool valida)
{
    if (!sentencias_)
        return;
    auto it = sentencias_->porTexto.find(texto);
    if (it == sentencias_->porTexto.end())
        return;
    // A failed statement, or one whose connection closed while it was in use, is erased instead of
    // being kept.
    if (!valida || it->second->caducada) {
        sentencias_->porTexto.erase(it);
        return;
    }
    it->second->consulta->finish();
    it->second->enUso = false;
}

void TQorConnection::SoltarSentencias()
{
    if (!sentencias_)
        return;
    // One in use belongs to a read still running: it goes when handed back.
    auto &porTexto = sentencias_->porTexto;
    for (auto i = porTexto.begin(); i != porTexto.end();) {
        // Every entry is marked expired, so one still in use is erased when it is handed back,
        // even if it is valid.
        i->second->caducada = true;
        i = i->second->enUso ? std::next(i) : porTexto.erase(i);
    }
}

TQorConnection *TQorConnection::Clonar(QObject *owner) const
{
    // The copy gets its own new name and its own dialect; the writer wait is not carried over, so
    // the copy starts with the dialect's default.
    auto *copia = new TQorConnection(owner);
    copia->Params = Params;
    copia->LoginPrompt = LoginPrompt;
    copia->BeforeConnect = BeforeConnect;
    copia->AfterConnect = AfterConnect;
    return copia;
}

TQorConnection *TQorConnection::Auxiliar()
{
    // The auxiliary connection is rebuilt when Params differ from the copy's, so it follows a
    // switched database. Its parent is this connection, so Qt deletes it together with this one.
    if (!auxiliar_ || auxiliar_->Params != Params) {
        delete auxiliar_;
        auxiliar_ = Clonar(this);
    }
    return auxiliar_;
}

bool TQorConnection::Comenzar()
{
    AjustarEsperaAlPlazo();   // a one-writer database's BEGIN waits for the file
    TQorContadorSentencias::Contar(TQorContadorSentencias::Transacciones);
    // Uses the dialect's BEGIN text when it has one, and otherwise the driver's transaction(). On
    // failure the message and native code are kept for MensajeComienzoFallido and ComienzoOcupado.
    const QString comenzar = Dialecto().SentenciaComenzarTransaccion();
    QSqlError error;
    if (comenzar.isEmpty()) {
        QSqlDatabase db = BaseDatos();
        if (db.transaction())
            return true;
        error = db.lastError();
    } else {
        QSqlQuery q(BaseDatos());
        if (q.exec(comenzar))
            return true;
        error = q.lastError();
    }
    errorComienzo_ = MensajeBaseDatos(error);
    codigoErrorComienzo_ = error.nativeErrorCode();
    qCWarning(lcBaseDatos).noquote() << "BEGIN |" << errorComienzo_ << "|" << codigoErrorComienzo_;
    return false;
}

bool TQorConnection::StartTransaction()
{
    // A nested request only deepens the count: no BEGIN is sent, and the flags of the outer
    // transaction stay as they are.
    if (nivelTransaccion_ > 0) {
        ++nivelTransaccion_;
        return true;
    }
    errorComienzo_.clear();
    codigoErrorComienzo_.clear();
    // An EQorExcepcion from Open becomes a false return, with its message kept as the reason for
    // the failure.
    const auto abrir = [this] {
        try {
            Open();
            return true;
        } catch (const EQorExcepcion &error) {
            errorComienzo_ = error.Message();
            return false;
        }
    };
    if (!Connected() && !abrir())
        return false;
    if (!Comenzar()) {
        // A server that dropped the connection (idle timeout) fails the
        // BEGIN: nothing is lost yet, so reconnect and begin once more.
        if (!Dialecto().ConexionPerdida(errorComienzo_))
            return false;
        // Close drops the dead handle and the cached statements so that the reopen starts fresh;
        // the retry happens only once.
        Close();
        if (!abrir() || !Comenzar())
            return false;
    }
    nivelTransaccion_ = 1;
    if (ordenBloqueos_)
        ordenBloqueos_->Empezar();
    revertida_ = false;
    confirmacionIncierta_ = false;
    interbloqueada_ = false;
    return true;
}

QString TQorConnection::MensajeComienzoFallido(const QString &general) const
{
    if (ComienzoOcupado())
        return TQorDialecto::TextoBaseOcupada();
    QString texto = general.isEmpty() ? QStringLiteral("No se ha podido iniciar la transacción en la base de datos") : general;
    if (errorComienzo_.isEmpty())
        return texto;
    const QString sencillo = Dialecto().MensajeParaUsuario(errorComienzo_, codigoErrorComienzo_);
    // Example: an empty general text and a lost connection give the default text, then ": ", then
    // the dialect's sentence; an error the dialect cannot word appends the database's raw message
    // instead.
    return texto + QStringLiteral(": ") + (sencillo.isEmpty() ? errorComienzo_ : sencillo);
}

bool TQorConnection::ComienzoOcupado() const
{
    return !errorComienzo_.isEmpty() && Dialecto().BaseOcupada(errorComienzo_, codigoErrorComienzo_);
}

void TQorConnection::AnotarFalloSentencia(const QString &mensaje, const QString &codigo)
{
    // Only failures inside a transaction that the dialect judges a lock crossing are recorded; any
    // other failure leaves the flag as it is.
    if (nivelTransaccion_ <= 0 || !Dialecto().Interbloqueo(mensaje, codigo))
        return;
    interbloqueada_ = true;
    errorInterbloqueo_ = mensaje;
    codigoErrorInterbloqueo_ = codigo;
}

void TQorConnection::AnotarSentencia(const QString &sentencia, const QVariantMap &valores, bool lectura)
{
    if (!ordenBloqueos_ || nivelTransaccion_ <= 0)
        return;
    const TQorDialecto &dialecto = Dialecto();
    ordenBloqueos_->Anotar(sentencia, valores, lectura, dialecto.SufijoBloquearFilas(), dialecto.SentenciaReservar());
}

void TQorConnection::AnotarFilaInsertada(qint64 id)
{
    if (ordenBloqueos_ && nivelTransaccion_ > 0)
        ordenBloqueos_->AnotarInsertada(id);
}

bool TQorConnection::Commit()
{
    if (nivelTransaccion_ <= 0)
        return false;
    // An inner commit only lowers the depth and reports whether an inner rollback has already
    // doomed the transaction.
    if (--nivelTransaccion_ > 0)
        return !revertida_;
    QSqlDatabase db = BaseDatos();
    confirmacionIncierta_ = false;
    errorConfirmacion_.clear();
    codigoErrorConfirmacion_.clear();
    TQorContadorSentencias::Contar(TQorContadorSentencias::Transacciones);
    if (revertida_) {
        db.rollback();
        return false;
    }
    if (interbloqueada_) {
        // The database undid the transaction when it found the crossing:
        // whatever ran after that is not the whole of it.
        errorConfirmacion_ = errorInterbloqueo_;
        codigoErrorConfirmacion_ = codigoErrorInterbloqueo_;
        db.rollback();
        return false;
    }
    if (db.commit())
        return true;
    const QSqlError error = db.lastError();
    errorConfirmacion_ = MensajeBaseDatos(error);
    codigoErrorConfirmacion_ = error.nativeErrorCode();
    interbloqueada_ = interbloqueada_ || Dialecto().Interbloqueo(errorConfirmacion_, codigoErrorConfirmacion_);
    qCWarning(lcBaseDatos).noquote() << "COMMIT |" << errorConfirmacion_ << "|" << codigoErrorConfirmacion_;
    // The connection went while the COMMIT was on its way: the server may
    // have stored everything or nothing, and only asking it again tells.
    confirmacionIncierta_ = Dialecto().ConexionPerdida(error.databaseText());
    db.rollback();
    return false;
}

QString TQorConnection::MensajeConfirmacionFallida(const QString &general) const
{
    const QString sencillo = errorConfirmacion_.isEmpty()
                                 ? QString()
                                 : Dialecto().MensajeParaUsuario(errorConfirmacion_, codigoErrorConfirmacion_);
    if (!sencillo.isEmpty())
        return sencillo;
    return general.isEmpty() ? QStringLiteral("No se han podido confirmar los cambios en la base de datos") : general;
}

void TQorConnection::Rollback()
{
    if (nivelTransaccion_ <= 0)
        return;
    // Marks the transaction so that the outermost Commit fails. Example: Start (depth 1), inner
    // Start (2), inner Rollback (1, marked), outer Commit (0) rolls back and returns false.
    revertida_ = true;
    if (--nivelTransaccion_ == 0) {
        TQorContadorSentencias::Contar(TQorContadorSentencias::Transacciones);
        BaseDatos().rollback();
    }
}

TQorTransaccion::TQorTransaccion(TQorConnection *conexion) : conexion_(conexion)
{
    // With a null connection or a failed start it is never started, and then both the destructor
    // and Confirmar do nothing.
    iniciada_ = conexion_ && conexion_->StartTransaction();
}

TQorTransaccion::~TQorTransaccion()
{
    if (iniciada_ && !terminada_)
        conexion_->Rollback();
}

QString TQorTransaccion::MotivoNoIniciada(const QString &general) const
{
    return conexion_ ? conexion_->MensajeComienzoFallido(general) : QStringLiteral("No hay conexión con la base de datos");
}

void TQorTransaccion::ExigirIniciada(const QString &general) const
{
    if (!iniciada_)
        throw EQorExcepcion(MotivoNoIniciada(general));
}

bool TQorTransaccion::Confirmar()
{
    if (!iniciada_ || terminada_)
        return false;
    // It is marked finished before the commit, so the destructor does not roll back again after a
    // failed outermost Commit, which has already rolled back.
    terminada_ = true;
    return conexion_->Commit();
}
