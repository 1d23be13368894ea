/*
 * Turns the program's database needs into SQL text, connection options and error classifications
 * for MySQL and SQLite, all behind the one TQorDialecto interface. DeDriver hands out a shared
 * static dialect and Crear a new owned one, both chosen by finding "MYSQL" or "SQLITE" anywhere in
 * the driver ID, case aside. Any other ID gets a dialect whose answers are empty strings and
 * false. PrepararConexion only sets QSqlDatabase properties and options, while AlAbrir runs
 * statements and so needs the connection open. Driver error texts go through MensajeParaUsuario,
 * which tries its classifiers in a fixed order and returns a message for the user or an empty
 * string.
 */
#include "QorDialecto.h"

#include "QorEsquema.h"
#include "QorFuncionesSQLite.h"
#include "QorLecturaMySQL.h"
#include "QorLecturaSQLite.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QSqlDatabase>
#include <QSqlQuery>

// Returned by MensajeParaUsuario whenever DiscoLleno matches, so every dialect shows the same
// words.
QString TQorDialecto::TextoDiscoLleno()
{
    return QStringLiteral("El disco donde se guarda la base de datos está lleno. "
                          "Libere espacio y vuelva a intentarlo.");
}

// The same text is what EsRechazoBaseOcupada looks for, so any change here changes both the
// message and its recognition.
QString TQorDialecto::TextoBaseOcupada()
{
    return QStringLiteral("Otro puesto está guardando datos en la base de datos y no se ha podido esperar a que "
                          "termine. Espere unos momentos y vuelva a intentarlo.");
}

// True only when texto has at least one non-blank line and every such line ends with
// TextoBaseOcupada(). For example "Pedidos: <frase>\r\n<frase>" is true, while an empty text or
// one line with another reason is false.
bool TQorDialecto::EsRechazoBaseOcupada(const QString &texto)
{
    const QString frase = TextoBaseOcupada();
    bool alguna = false;
    // Splitting on CR or LF alone turns "\r\n" into an extra empty piece, which the isEmpty test
    // below skips.
    for (const QString &linea : texto.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
        const QString motivo = linea.trimmed();
        if (motivo.isEmpty())
            continue;
        // endsWith, not equality, so a line may carry a prefix before the phrase, such as a table
        // name.
        if (!motivo.endsWith(frase))
            return false;
        alguna = true;
    }
    // Stays false for an empty or whitespace-only text, so "nothing" never counts as a busy
    // rejection.
    return alguna;
}

QString TQorDialecto::TextoBaseDanada()
{
    return QStringLiteral("El archivo de la base de datos está dañado y no se puede leer entero. Cierre el programa "
                          "en todos los puestos: al iniciarlo de nuevo le dirá cómo volver a una copia de seguridad.");
}

// The first classifier that matches wins, in this order: lost connection, unreachable server, full
// disk, busy database, damaged file. An empty result means no known case. Example with MySQL:
// "Lock wait timeout exceeded…" with code "1205" fails the first three tests, then BaseOcupada
// (through Interbloqueo) matches, giving TextoBaseOcupada().
QString TQorDialecto::MensajeParaUsuario(const QString &mensaje, const QString &codigo) const
{
    if (ConexionPerdida(mensaje))
        return QStringLiteral("Se ha perdido la conexión con el servidor de la base de datos. "
                              "Compruebe la red y vuelva a intentarlo.");
    if (ServidorInalcanzable(mensaje))
        return QStringLiteral("No se puede contactar con el servidor de la base de datos. "
                              "Compruebe que está en marcha y que la red funciona.");
    if (DiscoLleno(mensaje, codigo))
        return TextoDiscoLleno();
    if (BaseOcupada(mensaje, codigo))
        return TextoBaseOcupada();
    if (BaseDanada(mensaje, codigo))
        return TextoBaseDanada();
    return {};
}

namespace {

// Returns the text after "nombre=" on the first line starting with it, ignoring case. If no line
// matches, the result is empty, which toInt turns into 0. Example: {"server=db1","Port=3307"}
// gives "db1" for "Server". The '=' in the prefix keeps "ServerX=" from matching, and the value is
// not trimmed.
QString Param(const QStringList &params, const QString &nombre)
{
    const QString prefijo = nombre + QLatin1Char('=');
    for (const QString &linea : params)
        if (linea.startsWith(prefijo, Qt::CaseInsensitive))
            return linea.mid(prefijo.size());
    return {};
}

// The type names both databases share.
QString TipoComun(const TQorColumnaEsquema &c)
{
    const QString &t = c.Tipo;
    // Unknown type names fall through to an empty string. "texto" takes its length from Tamanyo,
    // so Tamanyo 40 gives VARCHAR(40).
    if (t == QLatin1String("texto"))
        return QStringLiteral("VARCHAR(%1)").arg(c.Tamanyo);
    if (t == QLatin1String("fecha"))
        return QStringLiteral("DATE");
    if (t == QLatin1String("fechahora"))
        return QStringLiteral("DATETIME");
    if (t == QLatin1String("hora"))
        return QStringLiteral("TIME");
    if (t == QLatin1String("doble"))
        return QStringLiteral("DOUBLE");
    return {};
}

// MySQL/MariaDB server dialect: named locks, row locks and session timeouts are all done by the
// server.
class TQorDialectoMySQL final : public TQorDialecto {
public:
    QString Nombre() const override { return QStringLiteral("MySQL"); }
    QString DriverQt() const override { return QStringLiteral("QMYSQL"); }
    std::unique_ptr<TQorLectorNativo> LectorNativo(const QSqlQuery &consulta) const override
    {
        return LectorMySQL(consulta);
    }
    // Reads Server, User_Name, Password, Port, ReadTimeout and WriteTimeout from the key=value
    // lines. The database name is not set here.
    void PrepararConexion(QSqlDatabase &db, const QStringList &params) const override
    {
        db.setHostName(Param(params, QStringLiteral("Server")));
        db.setUserName(Param(params, QStringLiteral("User_Name")));
        db.setPassword(Param(params, QStringLiteral("Password")));
        // A missing or non-numeric Port gives 0, which leaves the driver's default port in place.
        const int puerto = Param(params, QStringLiteral("Port")).toInt();
        if (puerto > 0)
            db.setPort(puerto);
        // A silent network drop must not hang a statement for ever: reads
        // and writes give up after a while (the client library tries a read
        // up to three times), and the connection counts as lost. An UPDATE
        // counts the rows it finds, also those it leaves as they were, so a
        // save can tell "no such row" from "nothing changed".
        const int lectura = Param(params, QStringLiteral("ReadTimeout")).toInt();
        const int escritura = Param(params, QStringLiteral("WriteTimeout")).toInt();
        // Example: no ReadTimeout and WriteTimeout=30 give
        // "MYSQL_OPT_CONNECT_TIMEOUT=10;MYSQL_OPT_READ_TIMEOUT=120;MYSQL_OPT_WRITE_TIMEOUT=30;CLIENT_FOUND_ROWS".
        // The connect timeout is always 10 seconds.
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10;MYSQL_OPT_READ_TIMEOUT=%1;"
                                            "MYSQL_OPT_WRITE_TIMEOUT=%2;CLIENT_FOUND_ROWS")
                                 .arg(lectura > 0 ? lectura : 120)
                                 .arg(escritura > 0 ? escritura : 60));
    }
    void AlAbrir(QSqlDatabase &) const override {}
    void AsignarEsperaEscritor(QSqlDatabase &db, int esperaMs) const override
    {
        // The server's own wait for a row another session holds (50 s unless
        // set) becomes this session's: whole seconds, 0 never waits.
        QSqlQuery q(db);
        // The exec result is not checked, so if the statement fails the session keeps its earlier
        // timeout. Example: 1500 ms rounds to 2000, which sets 2 seconds.
        q.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(RedondearEspera(esperaMs) / 1000));
    }
    // Rounds up to whole seconds in milliseconds: 1 → 1000, 1000 → 1000, 1001 → 2000, and any
    // negative value → 0.
    int RedondearEspera(int esperaMs) const override { return (qMax(0, esperaMs) + 999) / 1000 * 1000; }
    bool ConexionPerdida(const QString &mensaje, int *esperaMs) const override
    {
        // "MySQL server has gone away" / "Server has gone away" (idle
        // timeout, KILL) and "Lost connection to MySQL server..." (restart,
        // network, a read time-out); the latter gets a moment for the server
        // to come back. The client library's message starts with them; a
        // server's error that only quotes such words (a value, a name) does not.
        static const QRegularExpression ida(QStringLiteral("^\\s*(MySQL |MariaDB )?server has gone away"),
                                            QRegularExpression::CaseInsensitiveOption);
        // Unlike ida, this one is matched case-sensitively. *esperaMs is set on every call, to 500
        // only for this case and to 0 otherwise, even when the result is false.
        static const QRegularExpression perdidaTexto(QStringLiteral("^\\s*Lost connection to (MySQL |MariaDB )?server"));
        const bool perdida = perdidaTexto.match(mensaje).hasMatch();
        if (esperaMs)
            *esperaMs = perdida ? 500 : 0;
        return perdida || ida.match(mensaje).hasMatch() ||
               mensaje.startsWith(QLatin1String("The client was disconnected by the server because of inactivity"));
    }
    bool DiscoLleno(const QString &mensaje, const QString &codigo) const override
    {
        // ER_DISK_FULL (1021) and ER_RECORD_FILE_FULL (1114) in any language;
        // "Disk full (…); waiting for someone to free some space", "The table
        // 'x' is full", and an OS error 28 (ENOSPC) quoted by the server.
        if (codigo == QLatin1String("1021") || codigo == QLatin1String("1114"))
            return true;
        // The ^ anchor applies only to the first group. "No space left on device" and "Errcode:
        // 28"/"errno: 28" match anywhere in the message, and \b keeps 280 from counting as 28.
        static const QRegularExpression lleno(
            QStringLiteral("^\\s*(Disk full|The table .* is full)|No space left on device|(Errcode|errno): 28\\b"),
            QRegularExpression::CaseInsensitiveOption);
        return lleno.match(mensaje).hasMatch();
    }
    bool BaseOcupada(const QString &mensaje, const QString &codigo) const override
    {
        // A row another transaction holds: the same words for the user.
        return Interbloqueo(mensaje, codigo);
    }
    bool Interbloqueo(const QString &mensaje, const QString &codigo) const override
    {
        // ER_LOCK_WAIT_TIMEOUT (1205) and ER_LOCK_DEADLOCK (1213).
        return codigo == QLatin1String("1205") || codigo == QLatin1String("1213") ||
               mensaje.contains(QLatin1String("Lock wait timeout exceeded")) ||
               mensaje.contains(QLatin1String("Deadlock found when trying to get lock"));
    }
    // Only the lock-wait timeout counts, not deadlock (1213), so a caller can tell a wait that ran
    // out from a deadlock the server broke. Interbloqueo accepts both.
    bool EsperaAgotada(const QString &mensaje, const QString &codigo) const override
    {
        return codigo == QLatin1String("1205") || mensaje.contains(QLatin1String("Lock wait timeout exceeded"));
    }
    bool ServidorInalcanzable(const QString &mensaje) const override
    {
        // Anchored at the start and case-insensitive. "Can't connect to local MySQL server through
        // socket …" and "Unknown MySQL server host 'x'" both match.
        static const QRegularExpression inalcanzable(
            QStringLiteral("^\\s*(Can't connect to (local )?(MySQL |MariaDB )?server|Unknown (MySQL |MariaDB )?server host)"),
            QRegularExpression::CaseInsensitiveOption);
        return inalcanzable.match(mensaje).hasMatch();
    }
    // A server database: there is no local file to name, and many sessions may write at once.
    bool BaseIncrustada() const override { return false; }
    QString ArchivoDeBaseDatos(const QString &) const override { return {}; }
    bool UnSoloEscritor() const override { return false; }

    // LAST_INSERT_ID() is kept per connection, so other stations' inserts do not change it.
    QString SentenciaUltimoId() const override { return QStringLiteral("SELECT LAST_INSERT_ID() as id"); }
    // InnoDB gives a multi-row INSERT consecutive ids unless its counter
    // lock mode is "interleaved" (2: a server replicating by rows may run so).
    bool IdsDeVariasFilas() const override { return true; }
    // Returns 1 when innodb_autoinc_lock_mode is 0 or 1, the modes in which one INSERT's rows take
    // consecutive ids.
    QString SentenciaIdsSeguidos() const override
    {
        return QStringLiteral("SELECT CASE WHEN @@innodb_autoinc_lock_mode < 2 THEN 1 ELSE 0 END AS seguidos");
    }
    // After a multi-row INSERT, MySQL's LAST_INSERT_ID() is the first new id. Example: rows given
    // 10, 11, 12 report 10.
    bool UltimoIdEsElPrimero() const override { return true; }
    // NOW() reads the server's clock, which is why RelojEnServidor is true.
    QString ExpresionFechaHoraActual() const override { return QStringLiteral("NOW()"); }
    bool RelojEnServidor() const override { return true; }
    QString SiNulo(const QString &expresion, const QString &alternativa) const override
    {
        return QStringLiteral("IFNULL(%1,%2)").arg(expresion, alternativa);
    }
    QString Concatenar(const QStringList &partes) const override
    {
        // Example: {"a","'-'","b"} gives CONCAT(a,'-',b). In MySQL a NULL part makes the whole
        // result NULL, so wrap parts in SiNulo where needed.
        return QStringLiteral("CONCAT(") + partes.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    QString SufijoInsertarOSumar(const QStringList &, const QString &columna) const override
    {
        // clave is ignored: ON DUPLICATE KEY fires on any unique key. Example: "uds" gives " ON
        // DUPLICATE KEY UPDATE uds = uds + VALUES(uds)". The column goes in as given, with no
        // quoting.
        return QStringLiteral(" ON DUPLICATE KEY UPDATE %1 = %1 + VALUES(%1)").arg(columna);
    }
    // Empty: MySQL has no dialect-specific begin statement.
    QString SentenciaComenzarTransaccion() const override { return {}; }
    bool IndicesParciales() const override { return false; }
    QString SentenciaLeerConfirmado() const override
    {
        // Without SESSION or GLOBAL, MySQL applies this level to the next transaction only, so it
        // must run before each one.
        return QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    }
    QString SufijoBloquearFilas() const override { return QStringLiteral(" FOR UPDATE"); }
    QString SentenciaSesionBloqueos() const override
    {
        // Returns this connection's id and tries, without waiting (timeout 0), to take a named
        // lock built from the database name and that id. While the connection lives it holds the
        // lock; SHA1 keeps the name within MySQL's length limit for lock names.
        return QStringLiteral("SELECT CONNECTION_ID() AS sesion,"
                              " GET_LOCK(SHA1(CONCAT(DATABASE(), ':bloqueos:', CONNECTION_ID())), 0) AS obtenido");
    }
    QString SentenciaSesionViva() const override
    {
        // IS_USED_LOCK gives the holder's connection id, or NULL once no session holds it, so a
        // non-NULL "viva" means the session bound to :sesion is still connected.
        return QStringLiteral("SELECT IS_USED_LOCK(SHA1(CONCAT(DATABASE(), ':bloqueos:', :sesion))) AS viva");
    }
    // Named locks are per server: the database's name keeps two databases apart.
    QString SentenciaReservar() const override
    {
        // The caller binds :clave and :espera (seconds). "obtenido" is 1 when taken, 0 when the
        // wait ran out, NULL on error.
        return QStringLiteral("SELECT GET_LOCK(SHA1(CONCAT(DATABASE(), ':', :clave)), :espera) obtenido");
    }
    QString SentenciaLiberarReserva() const override
    {
        // "liberado" is 1 when released, 0 when another session holds the lock, NULL when no such
        // lock exists.
        return QStringLiteral("SELECT RELEASE_LOCK(SHA1(CONCAT(DATABASE(), ':', :clave))) liberado");
    }

    QString TipoColumna(const TQorColumnaEsquema &c) const override
    {
        const QString &t = c.Tipo;
        if (t == QLatin1String("entero"))
            return QStringLiteral("INT");
        if (t == QLatin1String("entero_grande"))
            return QStringLiteral("BIGINT");
        if (t == QLatin1String("memo"))
            return QStringLiteral("LONGTEXT");
        // Example: Tamanyo 12 and Escala 2 give DECIMAL(12,2).
        if (t == QLatin1String("decimal"))
            return QStringLiteral("DECIMAL(%1,%2)").arg(c.Tamanyo).arg(c.Escala);
        if (t == QLatin1String("real"))
            return QStringLiteral("DOUBLE");
        if (t == QLatin1String("binario"))
            return QStringLiteral("LONGBLOB");
        if (t == QLatin1String("logico"))
            return QStringLiteral("TINYINT(1)");
        if (t == QLatin1String("marca_actualizacion"))
            return QStringLiteral("TIMESTAMP");
        return TipoComun(c);
    }
    QString ColumnaAutoincremento() const override { return QStringLiteral("INT NOT NULL AUTO_INCREMENT"); }
    // The flag is ignored: the same definition serves CREATE and ALTER, and the server stamps the
    // row on every update. That is why SentenciasMarcaActualizacion returns nothing for MySQL.
    QString ColumnaMarcaActualizacion(bool) const override
    {
        return QStringLiteral("TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP");
    }
    QStringList DefinicionesFinalesTabla(const QString &clave) const override
    {
        // clave is a ready column list, e.g. "emp, num" gives PRIMARY KEY (emp, num). An empty
        // clave adds no key clause.
        if (clave.isEmpty())
            return {};
        return {QStringLiteral("PRIMARY KEY (%1)").arg(clave)};
    }
    QString SufijoCrearTabla() const override { return QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"); }
    QString SentenciaTablas() const override
    {
        // Lists only base tables (not views) of the current database, in a column named "nombre".
        return QStringLiteral("SELECT table_name AS nombre FROM information_schema.tables WHERE table_schema = "
                              "DATABASE() AND table_type = 'BASE TABLE'");
    }
    QString SentenciaExisteIndice() const override
    {
        // The caller binds :tabla and :indice. Any returned row means the index exists.
        return QStringLiteral("SELECT 1 FROM information_schema.statistics WHERE table_schema = "
                              "DATABASE() AND table_name = :tabla AND index_name = :indice");
    }
    // Empty: ON UPDATE CURRENT_TIMESTAMP already does what SQLite needs a trigger for.
    QStringList SentenciasMarcaActualizacion(const QString &, const QString &) const override { return {}; }
    QString SentenciaExisteMarcaActualizacion() const override { return {}; }
    QString SentenciaCrearComoFloat() const override
    {
        // Reads text in a comma-decimal format: first every '.' is removed, then ',' becomes '.'.
        // Example: "1.234,5" → "1234.5" → 1234.500000, and NULL or blank → 0. Text that uses '.'
        // as its decimal point loses that point, so "3.5" reads as 35.
        return QStringLiteral("CREATE FUNCTION comofloat(texto LONGTEXT) RETURNS DECIMAL(30,6) DETERMINISTIC "
                              "RETURN CAST(REPLACE(REPLACE(IF(TRIM(IFNULL(texto,'')) = '', '0', TRIM(texto)), '.', ''), "
                              "',', '.') AS DECIMAL(30,6))");
    }
    QString SentenciaExisteComoFloat() const override
    {
        // Lets creation be skipped when comofloat already exists in the current database.
        return QStringLiteral("SELECT 1 FROM information_schema.routines WHERE routine_schema = "
                              "DATABASE() AND routine_name = 'comofloat'");
    }
    QString CitarNombre(const QString &nombre) const override { return QLatin1Char('`') + nombre + QLatin1Char('`'); }
    QString SufijoAutoincremento() const override { return QStringLiteral("AUTO_INCREMENT"); }
    // MySQL reads a backslash in a string literal as an escape by default, so literals built for
    // it must double backslashes.
    bool BarraInvertidaEscapa() const override { return true; }
    // MySQL commits implicitly around DDL, so schema changes cannot be rolled back inside a
    // transaction.
    bool EsquemaEnTransaccion() const override { return false; }
    TConsultaColumnas ConsultaColumnas(const QString &tablaCitada) const override
    {
        // SHOW COLUMNS gives the name in "Field" and the type in "Type". No default-value column
        // is named here.
        return {QStringLiteral("SHOW COLUMNS FROM ") + tablaCitada, QStringLiteral("Field"), QStringLiteral("Type"), {}};
    }
};

class TQorDialectoSQLite final : public TQorDialecto {
public:
    QString Nombre() const override { return QStringLiteral("SQLite"); }
    QString DriverQt() const override { return QStringLiteral("QSQLITE"); }
    std::unique_ptr<TQorLectorNativo> LectorNativo(const QSqlQuery &consulta) const override
    {
        return LectorSQLite(consulta);
    }
    void PrepararConexion(QSqlDatabase &db, const QStringList &params) const override
    {
        // Several stations (and threads) may share one SQLite file: wait for
        // a writer instead of failing at once.
        QString opciones = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kEsperaEscritorMs);
        // "Inmutable=1": the file read as it stands, read-only, without the
        // locks and the -shm file SQLite would make beside it (which a full
        // disk has no room for).
        if (Param(params, QStringLiteral("Inmutable")) == QLatin1String("1")) {
            // QSQLITE_OPEN_URI is needed so SQLite parses the "?immutable=1" query below instead
            // of treating it as part of the file name.
            opciones += QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
            db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(db.databaseName()).absoluteFilePath())
                                   .toString(QUrl::FullyEncoded) +
                               QStringLiteral("?immutable=1"));
        }
        db.setConnectOptions(opciones);
    }
    void AsignarEsperaEscritor(QSqlDatabase &db, int esperaMs) const override
    {
        AsignarEsperaEscritorSQLite(db, esperaMs);
    }
    void AlAbrir(QSqlDatabase &db) const override
    {
        RegistrarFuncionesSQLite(db);
        // Write-ahead log: a commit is one sync of the log instead of the
        // rollback journal's several, and readers never wait for the writer.
        // synchronous=FULL syncs the log at every commit, so a committed
        // save survives a power cut. The mode is kept in the file: an old
        // database converts on its first open here. A file that cannot
        // change (read-only, in memory) keeps its mode.
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }
    bool ConexionPerdida(const QString &, int *esperaMs) const override
    {
        if (esperaMs)
            *esperaMs = 0;
        return false; // a file: there is no server to lose
    }
    bool DiscoLleno(const QString &mensaje, const QString &codigo) const override
    {
        // SQLITE_FULL (13): the disk, or the file's own size limit.
        return codigo == QLatin1String("13") || mensaje.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive);
    }
    bool ServidorInalcanzable(const QString &) const override { return false; }
    bool BaseOcupada(const QString &mensaje, const QString &codigo) const override
    {
        // SQLITE_BUSY (5) and SQLITE_LOCKED (6): another connection's write
        // lock outlasted the wait.
        return codigo == QLatin1String("5") || codigo == QLatin1String("6") ||
               mensaje.contains(QLatin1String("database is locked"), Qt::CaseInsensitive) ||
               mensaje.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive);
    }
    bool BaseDanada(const QString &mensaje, const QString &codigo) const override
    {
        // SQLITE_CORRUPT (11) and SQLITE_NOTADB (26): a file cut short or
        // overwritten, or one that is no database at all.
        return codigo == QLatin1String("11") || codigo == QLatin1String("26") ||
               mensaje.contains(QLatin1String("database disk image is malformed"), Qt::CaseInsensitive) ||
               mensaje.contains(QLatin1String("file is not a database"), Qt::CaseInsensitive);
    }
    // SQLite has no row locks: a conflicting writer shows up as SQLITE_BUSY, which BaseOcupada
    // handles.
    bool Interbloqueo(const QString &, const QString &) const override { return false; }
    bool EsperaAgotada(const QString &, const QString &) const override { return false; }
    bool BaseIncrustada() const override { return true; }
    // Example: "empresa" → "empresa.db".
    QString ArchivoDeBaseDatos(const QString &nombre) const override { return nombre + QStringLiteral(".db"); }
    bool UnSoloEscritor() const override { return true; }

    // last_insert_rowid() gives the last row of the INSERT. Example: rows given 10, 11, 12 report
    // 12, hence UltimoIdEsElPrimero false.
    QString SentenciaUltimoId() const override { return QStringLiteral("select last_insert_rowid() as id"); }
    // One writer at a time: the rows of one INSERT take the next ids in turn.
    bool IdsDeVariasFilas() const override { return true; }
    // Empty: with one writer there is no mode to check, since ids are always consecutive.
    QString SentenciaIdsSeguidos() const override { return {}; }
    bool UltimoIdEsElPrimero() const override { return false; }
    // The time comes from the local clock, in local time, not from a server, so RelojEnServidor is
    // false.
    QString ExpresionFechaHoraActual() const override { return QStringLiteral("datetime('now','localtime')"); }
    bool RelojEnServidor() const override { return false; }
    QString SiNulo(const QString &expresion, const QString &alternativa) const override
    {
        return QStringLiteral("IFNULL(%1,%2)").arg(expresion, alternativa);
    }
    QString Concatenar(const QStringList &partes) const override
    {
        // Example: {"a","'-'","b"} gives (a||'-'||b). A NULL part makes the result NULL here too.
        return QLatin1Char('(') + partes.join(QStringLiteral("||")) + QLatin1Char(')');
    }
    QString SufijoInsertarOSumar(const QStringList &clave, const QString &columna) const override
    {
        // clave must name the columns of a unique index or key, and excluded is the row that
        // failed to insert. Example: {"art","alm"} with "uds" gives " ON CONFLICT (art, alm) DO
        // UPDATE SET uds = uds + excluded.uds".
        return QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2 = %2 + excluded.%2").arg(clave.join(QStringLiteral(", ")), columna);
    }
    // IMMEDIATE takes the write lock at BEGIN, so a busy database is reported before any work. A
    // deferred transaction could instead fail while upgrading from read to write.
    QString SentenciaComenzarTransaccion() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    bool IndicesParciales() const override { return true; }
    // Empty: SQLite needs no isolation statement, row-lock suffix or named locks, because its
    // single-writer lock serves instead.
    QString SentenciaLeerConfirmado() const override { return {}; }
    QString SufijoBloquearFilas() const override { return {}; }
    QString SentenciaSesionBloqueos() const override { return {}; }
    QString SentenciaSesionViva() const override { return {}; }
    QString SentenciaReservar() const override { return {}; }
    QString SentenciaLiberarReserva() const override { return {}; }

    // Both integer kinds map to INTEGER, and "decimal" maps to REAL, so decimals are stored as
    // binary floating point.
    QString TipoColumna(const TQorColumnaEsquema &c) const override
    {
        const QString &t = c.Tipo;
        if (t == QLatin1String("entero") || t == QLatin1String("entero_grande"))
            return QStringLiteral("INTEGER");
        if (t == QLatin1String("memo"))
            return QStringLiteral("TEXT");
        if (t == QLatin1String("decimal") || t == QLatin1String("real"))
            return QStringLiteral("REAL");
        if (t == QLatin1String("binario"))
            return QStringLiteral("BLOB");
        if (t == QLatin1String("logico"))
            return QStringLiteral("BOOLEAN");
        if (t == QLatin1String("marca_actualizacion"))
            return QStringLiteral("DATETIME");
        return TipoComun(c);
    }
    // As INTEGER PRIMARY KEY the column is the rowid, and AUTOINCREMENT keeps deleted ids from
    // being reused.
    QString ColumnaAutoincremento() const override { return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"); }
    QString ColumnaMarcaActualizacion(bool enAlter) const override
    {
        // SQLite refuses a non-constant default on ALTER TABLE ADD COLUMN; the
        // update trigger fills the column from the first change on.
        return enAlter ? QStringLiteral("DATETIME") : QStringLiteral("DATETIME DEFAULT (datetime('now','localtime'))");
    }
    // No table-level clauses are added for SQLite.
    QStringList DefinicionesFinalesTabla(const QString &) const override { return {}; }
    QString SufijoCrearTabla() const override { return {}; }
    QString SentenciaTablas() const override
    {
        // sqlite_master also lists internal tables such as sqlite_sequence, which AUTOINCREMENT
        // creates.
        return QStringLiteral("SELECT name AS nombre FROM sqlite_master WHERE type = 'table'");
    }
    QString SentenciaExisteIndice() const override
    {
        // Only :indice is looked up, since an index name is unique across the whole SQLite file.
        return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = :indice");
    }
    QStringList SentenciasMarcaActualizacion(const QString &tabla, const QString &columna) const override
    {
        // Recursive triggers are off in SQLite, so the inner UPDATE does not fire it again.
        return {QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_%1_%2 AFTER UPDATE ON %1 FOR EACH ROW WHEN NEW.%2 IS "
                               "OLD.%2 BEGIN UPDATE %1 SET %2 = datetime('now','localtime') WHERE rowid = NEW.rowid; END")
                    .arg(tabla, columna)};
    }
    QString SentenciaExisteMarcaActualizacion() const override
    {
        // Builds the same trg_<tabla>_<columna> name the creating statement uses, from the bound
        // :tabla and :columna.
        return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = 'trg_' || :tabla || '_' || :columna");
    }
    QString SentenciaCrearComoFloat() const override { return {}; } // registered on every connection
    QString SentenciaExisteComoFloat() const override { return {}; }
    QString CitarNombre(const QString &nombre) const override { return QLatin1Char('"') + nombre + QLatin1Char('"'); }
    QString SufijoAutoincremento() const override { return QStringLiteral("AUTOINCREMENT"); }
    // In SQLite a backslash is an ordinary character in string literals.
    bool BarraInvertidaEscapa() const override { return false; }
    // SQLite DDL runs inside transactions and is rolled back with them.
    bool EsquemaEnTransaccion() const override { return true; }
    TConsultaColumnas ConsultaColumnas(const QString &tablaCitada) const override
    {
        return {QStringLiteral("PRAGMA table_info(") + tablaCitada + QLatin1Char(')'), QStringLiteral("name"), QStringLiteral("type"),
                QStringLiteral("dflt_value")};
    }
};

// A DriverID the program does not know: the connection refuses to open, so
// none of the statements is ever asked for.
class TQorDialectoDesconocido final : public TQorDialecto {
public:
    // Keeps the driver ID as given so Nombre() can report it.
    explicit TQorDialectoDesconocido(QString nombre) : nombre_(std::move(nombre)) {}
    QString Nombre() const override { return nombre_; }
    QString DriverQt() const override { return {}; }
    // No native reader exists for this dialect.
    std::unique_ptr<TQorLectorNativo> LectorNativo(const QSqlQuery &) const override { return nullptr; }
    void PrepararConexion(QSqlDatabase &, const QStringList &) const override {}
    void AlAbrir(QSqlDatabase &) const override {}
    void AsignarEsperaEscritor(QSqlDatabase &, int) const override {}
    bool ConexionPerdida(const QString &, int *esperaMs) const override
    {
        if (esperaMs)
            *esperaMs = 0;
        return false;
    }
    bool DiscoLleno(const QString &, const QString &) const override { return false; }
    bool ServidorInalcanzable(const QString &) const override { return false; }
    bool BaseOcupada(const QString &, const QString &) const override { return false; }
    bool Interbloqueo(const QString &, const QString &) const override { return false; }
    bool EsperaAgotada(const QString &, const QString &) const override { return false; }
    bool BaseIncrustada() const override { return false; }
    QString ArchivoDeBaseDatos(const QString &) const override { return {}; }
    bool UnSoloEscritor() const override { return false; }
    QString SentenciaUltimoId() const override { return {}; }
    bool IdsDeVariasFilas() const override { return false; }
    QString SentenciaIdsSeguidos() const override { return {}; }
    bool UltimoIdEsElPrimero() const override { return false; }
    QString ExpresionFechaHoraActual() const override { return {}; }
    bool RelojEnServidor() const override { return false; }
    // Returns the expression unchanged, with no fallback.
    QString SiNulo(const QString &expresion, const QString &) const override { return expresion; }
    QString Concatenar(const QStringList &partes) const override { return partes.join(QLatin1Char(',')); }
    QString SufijoInsertarOSumar(const QStringList &, const QString &) const override { return {}; }
    QString SentenciaComenzarTransaccion() const override { return {}; }
    bool IndicesParciales() const override { return false; }
    QString SentenciaLeerConfirmado() const override { return {}; }
    QString SufijoBloquearFilas() const override { return {}; }
    QString SentenciaSesionBloqueos() const override { return {}; }
    QString SentenciaSesionViva() const override { return {}; }
    QString SentenciaReservar() const override { return {}; }
    QString SentenciaLiberarReserva() const override { return {}; }
    // Only the types in TipoComun are known; all others map to an empty string.
    QString TipoColumna(const TQorColumnaEsquema &c) const override { return TipoComun(c); }
    QString ColumnaAutoincremento() const override { return {}; }
    QString ColumnaMarcaActualizacion(bool) const override { return {}; }
    QStringList DefinicionesFinalesTabla(const QString &) const override { return {}; }
    QString SufijoCrearTabla() const override { return {}; }
    QString SentenciaTablas() const override { return {}; }
    QString SentenciaExisteIndice() const override { return {}; }
    QStringList SentenciasMarcaActualizacion(const QString &, const QString &) const override { return {}; }
    QString SentenciaExisteMarcaActualizacion() const override { return {}; }
    QString SentenciaCrearComoFloat() const override { return {}; }
    QString SentenciaExisteComoFloat() const override { return {}; }

private:
    QString nombre_;
    QString CitarNombre(const QString &nombre) const override { return nombre; }
    QString SufijoAutoincremento() const override { return {}; }
    bool BarraInvertidaEscapa() const override { return false; }
    bool EsquemaEnTransaccion() const override { return false; }
    TConsultaColumnas ConsultaColumnas(const QString &) const override { return {}; }
};

} // namespace

// Example: desde 0 (or negative) with filas 20 gives " LIMIT 20", while desde 40 gives " LIMIT
// 40,20", which skips 40 rows.
QString TQorDialecto::Paginacion(qint64 desde, int filas) const
{
    // Both databases read "LIMIT <from>,<rows>".
    if (desde <= 0)
        return QStringLiteral(" LIMIT %1").arg(filas);
    return QStringLiteral(" LIMIT %1,%2").arg(desde).arg(filas);
}

// Function-local statics are built once, in a thread-safe way, and live for the rest of the
// program, so the returned reference never dangles. "MYSQL" is tested first, so an ID containing
// both names is treated as MySQL. The unknown dialect here has an empty Nombre().
const TQorDialecto &TQorDialecto::DeDriver(const QString &driverId)
{
    static const TQorDialectoMySQL mysql;
    static const TQorDialectoSQLite sqlite;
    const QString nombre = driverId.toUpper();
    if (nombre.contains(QLatin1String("MYSQL")))
        return mysql;
    if (nombre.contains(QLatin1String("SQLITE")))
        return sqlite;
    // Any other name: a server database the program cannot open (no Qt driver).
    static const TQorDialectoDesconocido desconocido{QString()};
    return desconocido;
}

// Uses the same matching as DeDriver, but the caller owns the result, and an unknown dialect keeps
// driverId as its Nombre().
std::unique_ptr<TQorDialecto> TQorDialecto::Crear(const QString &driverId)
{
    const QString nombre = driverId.toUpper();
    if (nombre.contains(QLatin1String("MYSQL")))
        return std::make_unique<TQorDialectoMySQL>();
    if (nombre.contains(QLatin1String("SQLITE")))
        return std::make_unique<TQorDialectoSQLite>();
    return std::make_unique<TQorDialectoDesconocido>(driverId);
}
