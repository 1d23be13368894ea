/*
 * Tests the record-lock manager, which takes a record of a table by writing a row into the
 * bloqueos table and releases it by deleting that row. Each database test runs on both drivers. A
 * "station" is a separate connection with its own context (user and company), sometimes driven
 * from another thread, so queueing, giving up, aged-out and dead holders, and a caller's open
 * transaction can all be shown. The maximum-age arithmetic is checked first, with no database at
 * all.
 */
#include "PruebaBaseDatos.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorGestorBloqueos.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The table name used by most tests. The bloqueos rows keep it in their "tabla" column.
const QString kFacturas = QStringLiteral("facturas");

// ---- maximum age (no database) ----------------------------------------------

struct CasoTiempo {
    // The three parts passed to the setter, and the whole time they must add up to in seconds.
    int segundos, minutos, horas;
    qint64 totalSegundos;
};

// The parts are added as seconds: s + 60·m + 3600·h. The result is exposed in milliseconds and, in
// DTiempoMaximoBloqueo, in days. For example, 90 s gives 90000 ms and 90/86400 of a day, and 7200
// s + 90 min + 47 h gives 7200 + 5400 + 169200 = 181800 s.
TEST(TiempoMaximoDeBloqueo, AcarreaSegundosYMinutos)
{
    const CasoTiempo casos[] = {
        {0, 0, 0, 0},
        {15, 0, 0, 15},
        {0, 1, 0, 60},
        {90, 0, 0, 90},             // one minute and thirty seconds
        {0, 0, 30, 30 * 3600},      // one day and six hours
        {3600, 0, 0, 3600},         // seconds carry into minutes, those into hours
        {0, 90, 0, 5400},
        {59, 59, 23, 86399},
        {7200, 90, 47, 2 * 3600 + 90 * 60 + 47 * 3600},
    };
    for (const CasoTiempo &c : casos) {
        // No connection and no context: setting the time needs no database.
        TQorGestorBloqueos gestor(nullptr, nullptr, kFacturas);
        gestor.AsignarTiempoMaximoDeBloqueo(c.segundos, c.minutos, c.horas);
        EXPECT_EQ(gestor.TiempoMaximoEnMilisegundos(), c.totalSegundos * 1000)
            << c.segundos << "," << c.minutos << "," << c.horas;
        EXPECT_NEAR(gestor.DTiempoMaximoBloqueo, c.totalSegundos / 86400.0, 1e-12);
    }
}

TEST(TiempoMaximoDeBloqueo, NegativoLoDejaEnCero)
{
    TQorGestorBloqueos gestor(nullptr, nullptr, kFacturas);
    gestor.AsignarTiempoMaximoDeBloqueo(15, 0, 0);
    // A negative total throws EQorExcepcion and leaves the age at zero, not at the 15 s set just
    // before.
    EXPECT_THROW(gestor.AsignarTiempoMaximoDeBloqueo(-5, 0, 0), EQorExcepcion);
    EXPECT_EQ(gestor.DTiempoMaximoBloqueo, 0);
    EXPECT_THROW(gestor.AsignarTiempoMaximoDeBloqueo(0, 0, -24), EQorExcepcion);
    // A negative part that the carries make up for is a valid time.
    gestor.AsignarTiempoMaximoDeBloqueo(120, -1, 0);
    // 120 s − 1 min = 60 s, so only the sum has to be non-negative.
    EXPECT_EQ(gestor.TiempoMaximoEnMilisegundos(), 60 * 1000);
}

// ---- fixture ------------------------------------------------------------------

// A station: its own connection and context on the test database.
struct Puesto {
    // The context points at this connection, so the two are kept together and live as long as each
    // other.
    std::unique_ptr<TQorConnection> conexion;
    std::unique_ptr<TQorParametros> contexto;
};

class PruebaGestorBloqueos : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only the lock table and the users. Users 1 (ANA) and 2 (LUIS) are the names that the
        // lock queries report.
        CrearEsquema({QStringLiteral("bloqueos"), QStringLiteral("usuarios")});
        TQorQuery q(Conexion());
        for (const auto &[id, nombre] : {std::pair{1, "ANA"}, std::pair{2, "LUIS"}})
            q.EjecutarConsulta(QStringLiteral("INSERT INTO usuarios (id, usuario) VALUES (:id, :usuario)"),
                               {{QStringLiteral("id"), id}, {QStringLiteral("usuario"), QString::fromLatin1(nombre)}});
        // The main station: user 1 of company 1 on the fixture's own connection.
        principal_ = Contexto(Conexion(), 1, 1);
    }

    std::unique_ptr<TQorParametros> Contexto(TQorConnection *conexion, int usuario, int empresa) const
    {
        auto contexto = std::make_unique<TQorParametros>();
        contexto->Conexion = conexion;
        contexto->DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
        contexto->idUsuario = usuario;
        contexto->idEmpresa = empresa;
        return contexto;
    }

    // Another station, opened in the calling thread.
    Puesto NuevoPuesto(int usuario, int empresa = 1) const
    {
        Puesto puesto;
        // Each station gets a connection of its own, opened in the thread that will use it.
        puesto.conexion.reset(NuevaConexion());
        puesto.conexion->Open();
        puesto.contexto = Contexto(puesto.conexion.get(), usuario, empresa);
        return puesto;
    }

    TQorParametros *Principal() { return principal_.get(); }

    // A row written by another station, of the given age.
    int FilaAjena(const QString &tabla, int registro, int empresa, int usuario, int segundosDeEdad)
    {
        // Writes a lock row directly, without the manager, as another station would leave it. Its
        // time is the server's time minus the age, and the new id is returned.
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), empresa);
        q.Campos.AddInteger(QStringLiteral("ref_usuario"), usuario);
        q.Campos.AddInteger(QStringLiteral("ref_registro"), registro);
        q.Campos.AddDateTime(QStringLiteral("fecha_hora"), Principal()->GetFechaHoraServer().addSecs(-segundosDeEdad));
        q.Campos.AddString(QStringLiteral("tabla"), tabla);
        return q.EjecutaInsert(QStringLiteral("bloqueos"));
    }

    QList<int> IdsFilas(const QString &condicion = QString())
    {
        TQorQuery q(Conexion());
        // The condition is appended after "WHERE 1 = 1", so it must start with AND. Ids come back
        // in ascending order.
        q.EjecutaOpen(QStringLiteral("SELECT id FROM bloqueos WHERE 1 = 1 ") + condicion + QStringLiteral(" ORDER BY id"));
        QList<int> ids;
        for (q.First(); !q.Eof(); q.Next())
            ids << q.FieldByName(QStringLiteral("id")).AsInteger();
        return ids;
    }

    bool Existe(int id) { return IdsFilas(QStringLiteral(" AND id = %1").arg(id)).size() == 1; }

private:
    std::unique_ptr<TQorParametros> principal_;
};

// ---- without a table name ---------------------------------------------------------

TEST_P(PruebaGestorBloqueos, SinTablaNadaSeEscribe)
{
    // Another station's row (user 2 on record 7) that none of the operations may touch.
    const int ajena = FilaAjena(kFacturas, 7, 1, 2, 0);
    const std::vector<std::function<bool(TQorGestorBloqueos &)>> operaciones = {
        [](TQorGestorBloqueos &g) { return g.GenerarBloqueo(7, false); },
        [](TQorGestorBloqueos &g) { return g.GenerarBloqueo(7, true); },
        [](TQorGestorBloqueos &g) { return g.Bloqueado(7, false); },
        [](TQorGestorBloqueos &g) { return g.Desbloquear(7); },
        [](TQorGestorBloqueos &g) { return g.ObtenerFechaHoraBloqueo(7).isValid(); },
        [](TQorGestorBloqueos &g) { return g.PonerEstadoInsert(); }, // must not wait forever
        [](TQorGestorBloqueos &g) { return g.QuitarEstadoInsert(); },
    };
    for (size_t i = 0; i < operaciones.size(); ++i) {
        // An empty table name makes every operation refuse at once with the same message.
        TQorGestorBloqueos gestor(nullptr, Principal(), QString());
        EXPECT_FALSE(operaciones[i](gestor)) << "operación " << i;
        EXPECT_EQ(gestor.SMensaje, QStringLiteral("No ha indicado una tabla")) << "operación " << i;
        // Only the other station's row remains, so nothing was written or deleted.
        EXPECT_EQ(IdsFilas(), QList<int>{ajena}) << "operación " << i;
    }
}

// ---- taking a lock ---------------------------------------------------------------

TEST_P(PruebaGestorBloqueos, SinOtraFilaSeObtieneEnAmbosModos)
{
    // Both modes: true gives up when the record is held, false waits for it.
    for (const bool rendirse : {false, true}) {
        TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
        const QDateTime antes = Principal()->GetFechaHoraServer();
        ASSERT_TRUE(gestor.GenerarBloqueo(7, rendirse));
        // IdRegistroCola is the id of the manager's own row in bloqueos.
        ASSERT_GT(gestor.IdRegistroCola, 0);
        EXPECT_EQ(IdsFilas(), QList<int>{gestor.IdRegistroCola});

        TQorQuery q(Conexion());
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT * FROM bloqueos")));
        EXPECT_EQ(q.FieldByName(QStringLiteral("ref_empresa")).AsInteger(), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("ref_usuario")).AsInteger(), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("ref_registro")).AsInteger(), 7);
        EXPECT_EQ(q.FieldByName(QStringLiteral("tabla")).AsString(), kFacturas);
        // The row's time is the server's time when the lock was taken, within 2 s.
        EXPECT_LE(std::abs(q.FieldByName(QStringLiteral("fecha_hora")).AsDateTime().secsTo(antes)), 2);

        EXPECT_TRUE(gestor.Desbloquear(7));
        // After the release the manager holds no row, which it marks with -1.
        EXPECT_EQ(gestor.IdRegistroCola, -1);
        EXPECT_TRUE(IdsFilas().isEmpty());
    }
}

struct CasoFilaAnterior {
    const char *nombre;
    bool rendirse;
    int segundosDeEdad; // of the other station's row; the maximum age is 60 s
    bool obtenido;
    bool filaAjenaQueda;
};

TEST_P(PruebaGestorBloqueos, FilaAnteriorVivaOAbandonada)
{
    // With a maximum age of 60 s, a row 0 s old is live and one 120 s old is abandoned. An
    // abandoned row is deleted in either mode, and a live one makes give-up mode fail.
    const CasoFilaAnterior casos[] = {
        {"rendirse ante una fila viva", true, 0, false, true},
        {"rendirse: la fila abandonada se borra", true, 120, true, false},
        {"esperar: la fila abandonada se borra", false, 120, true, false},
    };
    for (const CasoFilaAnterior &c : casos) {
        SCOPED_TRACE(c.nombre);
        const int ajena = FilaAjena(kFacturas, 7, 1, 2, c.segundosDeEdad);
        TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
        // 0 s + 1 min + 0 h = 60 s.
        gestor.AsignarTiempoMaximoDeBloqueo(0, 1, 0);
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_EQ(gestor.GenerarBloqueo(7, c.rendirse), c.obtenido);
        // None of these cases may wait: give-up mode returns at once, and an abandoned row frees
        // the record at once.
        EXPECT_LT(reloj.elapsed(), 1000); // never waits in these cases
        EXPECT_EQ(Existe(ajena), c.filaAjenaQueda);
        if (c.obtenido) {
            // The own row is written after the other station's, so its id is greater.
            EXPECT_GT(gestor.IdRegistroCola, ajena);
            EXPECT_TRUE(Existe(gestor.IdRegistroCola));
        } else {
            EXPECT_EQ(gestor.IdRegistroCola, -1);
            EXPECT_EQ(IdsFilas(), QList<int>{ajena}); // the own row is gone
        }
        // An empty condition deletes every row, so each case starts on an empty table.
        TQorQuery(Conexion()).EjecutaDelete(QStringLiteral("bloqueos"), QString());
    }
}

TEST_P(PruebaGestorBloqueos, ConTiempoMaximoCeroLaFilaDeUnSegundoAnteriorEstaAbandonada)
{
    // The default maximum age is zero, so even a row 2 s old counts as abandoned.
    const int ajena = FilaAjena(kFacturas, 7, 1, 2, 2);
    TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
    EXPECT_TRUE(gestor.GenerarBloqueo(7, true));
    EXPECT_FALSE(Existe(ajena));
}

// Which locks block each other: the second station tries in give-up mode
// while the first holds a fresh row.
struct CasoAislamiento {
    const char *nombre;
    QString tabla;
    int registro, empresa;
    bool global;
    bool bloquea;
};

TEST_P(PruebaGestorBloqueos, QueBloqueosSeExcluyen)
{
    // A lock covers one table, one record and one company. Changing any of them lets the second
    // station in, while a global lock blocks across companies.
    const CasoAislamiento casos[] = {
        {"mismo registro, tabla y empresa", kFacturas, 7, 1, false, true},
        {"otra tabla", QStringLiteral("albaranes"), 7, 1, false, false},
        {"otro registro", kFacturas, 8, 1, false, false},
        {"otra empresa", kFacturas, 7, 2, false, false},
        {"global desde otra empresa", kFacturas, 7, 2, true, true},
    };
    for (const CasoAislamiento &c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new holder station (user 2 of company 1) for each case.
        Puesto otro = NuevoPuesto(2, 1);
        TQorGestorBloqueos primero(nullptr, otro.contexto.get(), kFacturas);
        primero.BBloqueoGlobal = c.global;
        ASSERT_TRUE(primero.GenerarBloqueo(7, true));

        TQorGestorBloqueos segundo(nullptr, Principal(), c.tabla);
        segundo.IRef_Empresa = c.empresa;
        segundo.BBloqueoGlobal = c.global;
        segundo.AsignarTiempoMaximoDeBloqueo(0, 1, 0);
        // The lock is obtained exactly when the two locks do not exclude each other.
        EXPECT_EQ(segundo.GenerarBloqueo(c.registro, true), !c.bloquea);
        // The holder's row survives the second station's attempt.
        EXPECT_TRUE(Existe(primero.IdRegistroCola));
        if (c.global) {
            // Global rows are stored with ref_empresa -1. When the second station gives up, its
            // own row is gone and only the holder's remains.
            EXPECT_EQ(IdsFilas(QStringLiteral(" AND ref_empresa = -1")).size(), c.bloquea ? 1 : 2);
        }
    }
}

// ---- releasing ---------------------------------------------------------------------

TEST_P(PruebaGestorBloqueos, DesbloquearBorraSoloLaFilaPropia)
{
    TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
    gestor.AsignarTiempoMaximoDeBloqueo(0, 1, 0);
    // The own lock, and then another station queued behind it on the same record.
    ASSERT_TRUE(gestor.GenerarBloqueo(7, false));
    const int propia = gestor.IdRegistroCola;
    const int enCola = FilaAjena(kFacturas, 7, 1, 2, 0); // another station queued behind
    // With its own row known, Desbloquear deletes only that row, and the queued one stays.
    EXPECT_TRUE(gestor.Desbloquear(7));
    EXPECT_FALSE(Existe(propia));
    EXPECT_TRUE(Existe(enCola));
}

TEST_P(PruebaGestorBloqueos, DesbloquearSinFilaPropiaBorraTodasLasDelRegistro)
{
    const int a = FilaAjena(kFacturas, 7, 1, 2, 0);
    const int b = FilaAjena(kFacturas, 7, 1, 1, 0);
    const int otroRegistro = FilaAjena(kFacturas, 8, 1, 2, 0);
    const int otraTabla = FilaAjena(QStringLiteral("albaranes"), 7, 1, 2, 0);
    const int otraEmpresa = FilaAjena(kFacturas, 7, 2, 2, 0);
    TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
    // With no own row, Desbloquear deletes every row of that table, record and company, whoever
    // wrote it. Other records, tables and companies are left.
    EXPECT_TRUE(gestor.Desbloquear(7));
    EXPECT_FALSE(Existe(a));
    EXPECT_FALSE(Existe(b));
    EXPECT_EQ(IdsFilas(), (QList<int>{otroRegistro, otraTabla, otraEmpresa}));
}

TEST_P(PruebaGestorBloqueos, EstadoInsertEsElBloqueoDelRegistroMenosUno)
{
    TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
    gestor.AsignarTiempoMaximoDeBloqueo(15, 0, 0);
    // PonerEstadoInsert takes the lock on record -1 of the table, and QuitarEstadoInsert releases
    // it.
    ASSERT_TRUE(gestor.PonerEstadoInsert());
    EXPECT_EQ(IdsFilas(QStringLiteral(" AND ref_registro = -1")), QList<int>{gestor.IdRegistroCola});
    EXPECT_TRUE(gestor.QuitarEstadoInsert());
    EXPECT_TRUE(IdsFilas().isEmpty());
}

TEST_P(PruebaGestorBloqueos, LiberarBorraLaFilaPropiaYNadaMas)
{
    // Liberar deletes the own row and no other. On a manager without a row it deletes nothing, and
    // destroying either manager leaves the other station's row in place.
    const int ajena = FilaAjena(kFacturas, 9, 1, 2, 0);
    auto conFila = std::make_unique<TQorGestorBloqueos>(nullptr, Principal(), kFacturas);
    ASSERT_TRUE(conFila->GenerarBloqueo(7, false));
    const int propia = conFila->IdRegistroCola;
    conFila->Liberar();
    EXPECT_FALSE(Existe(propia));
    conFila.reset();

    auto sinFila = std::make_unique<TQorGestorBloqueos>(nullptr, Principal(), kFacturas);
    sinFila->Liberar();
    sinFila.reset();
    EXPECT_EQ(IdsFilas(), QList<int>{ajena});
}

TEST_P(PruebaGestorBloqueos, ReasignarConexionConservaLaFilaPropia)
{
    Puesto otro = NuevoPuesto(1);
    TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
    ASSERT_TRUE(gestor.GenerarBloqueo(7, false));
    // The manager moves to another connection but keeps the id of its row.
    gestor.ReasignarConexion(otro.conexion.get());
    EXPECT_EQ(gestor.Conexion, otro.conexion.get());
    const int ajena = FilaAjena(kFacturas, 7, 1, 2, 0);
    EXPECT_TRUE(gestor.Desbloquear(7));
    // So Desbloquear deletes the row by its id, instead of all rows of the record.
    EXPECT_EQ(IdsFilas(), QList<int>{ajena}); // the own row went, the other station's stays
}

// ---- queries ------------------------------------------------------------------------

TEST_P(PruebaGestorBloqueos, BloqueadoDistingueAlUsuario)
{
    TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
    // A row of LUIS on record 7, an hour old. The age does not matter to Bloqueado.
    FilaAjena(kFacturas, 7, 1, 2, 3600); // age is not considered

    // With true, only rows of the context's own user count, so LUIS's row is not seen and nothing
    // is named.
    EXPECT_FALSE(gestor.Bloqueado(7, true));
    EXPECT_TRUE(gestor.SUsuarioBloqueo.isEmpty());
    EXPECT_TRUE(gestor.SMensaje.isEmpty());

    EXPECT_TRUE(gestor.Bloqueado(7, false));
    EXPECT_EQ(gestor.SUsuarioBloqueo, QStringLiteral("LUIS"));
    // The message has this exact form, including the "+" after the record number.
    EXPECT_EQ(gestor.SMensaje, QStringLiteral("El registro: 7+ de la tabla: facturas esta bloqueado por: LUIS"));

    EXPECT_FALSE(gestor.Bloqueado(8, false));
    EXPECT_TRUE(gestor.SUsuarioBloqueo.isEmpty());
    EXPECT_TRUE(gestor.SMensaje.isEmpty());

    // Once ANA holds record 8 herself, the own-user query sees it and names her.
    ASSERT_TRUE(gestor.GenerarBloqueo(8, false));
    EXPECT_TRUE(gestor.Bloqueado(8, true));
    EXPECT_EQ(gestor.SUsuarioBloqueo, QStringLiteral("ANA"));

    FilaAjena(kFacturas, 9, 1, 99, 0); // a user that does not exist is not seen
    // A row whose user is not in usuarios does not count as a lock for Bloqueado.
    EXPECT_FALSE(gestor.Bloqueado(9, false));
}

TEST_P(PruebaGestorBloqueos, FechaHoraDelBloqueo)
{
    TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
    // With no row, the time is invalid and the message says the record is not locked.
    EXPECT_FALSE(gestor.ObtenerFechaHoraBloqueo(7).isValid());
    EXPECT_EQ(gestor.SMensaje, QStringLiteral("Registro no bloqueado"));

    FilaAjena(kFacturas, 7, 1, 2, 3600);
    const QDateTime esperada = Principal()->GetFechaHoraServer().addSecs(-3600);
    // With a row, its stored time is returned, within 2 s of the expected one.
    EXPECT_LE(std::abs(gestor.ObtenerFechaHoraBloqueo(7).secsTo(esperada)), 2);
}

// ---- failures ---------------------------------------------------------------------

TEST_P(PruebaGestorBloqueos, SinTablaBloqueosElInsertLanzaLaExcepcion)
{
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP TABLE bloqueos"));
    TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
    // When the row cannot be written, EQorExcepcion reaches the caller and no own row is recorded.
    EXPECT_THROW(gestor.GenerarBloqueo(7, false), EQorExcepcion);
    EXPECT_EQ(gestor.IdRegistroCola, -1);
}

TEST_P(PruebaGestorBloqueos, UnErrorAlComprobarQuitaLaFilaPropiaYDevuelveFalso)
{
    // The abandoned row of user 99 cannot be deleted: the check fails after
    // the own row was written.
    TQorQuery q(Conexion());
    // A trigger that refuses to delete rows of user 99, written in each database's syntax.
    if (EsMySQL())
        q.EjecutarConsulta(QStringLiteral(
            "CREATE TRIGGER impide_borrado BEFORE DELETE ON bloqueos FOR EACH ROW BEGIN "
            "IF OLD.ref_usuario = 99 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'borrado impedido'; END IF; END"));
    else
        q.EjecutarConsulta(QStringLiteral("CREATE TRIGGER impide_borrado BEFORE DELETE ON bloqueos "
                                          "WHEN OLD.ref_usuario = 99 BEGIN SELECT RAISE(ABORT, 'borrado impedido'); END"));
    // An hour old, so with the default maximum age it is abandoned and the manager tries to delete
    // it.
    const int ajena = FilaAjena(kFacturas, 7, 1, 99, 3600);
    TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
    for (const bool rendirse : {false, true}) {
        // The failed deletion is caught. The own row is removed, false is returned and the
        // database's message is kept in SMensaje, in both modes.
        EXPECT_FALSE(gestor.GenerarBloqueo(7, rendirse));
        EXPECT_EQ(gestor.IdRegistroCola, -1);
        EXPECT_TRUE(gestor.SMensaje.contains(QStringLiteral("borrado impedido"))) << gestor.SMensaje.toStdString();
        EXPECT_EQ(IdsFilas(), QList<int>{ajena});
    }
}

// ---- the caller's transaction ------------------------------------------------------

TEST_P(PruebaGestorBloqueos, DentroDeUnaTransaccionDelLlamadorNoSeEspera)
{
    TQorQuery q(Conexion());
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE trabajo (id INTEGER PRIMARY KEY, valor INTEGER)"));
    Puesto otro = NuevoPuesto(2);
    TQorQuery desdeOtro(otro.conexion.get());
    // Reads through another connection, which sees only what is committed outside the main
    // connection's transaction.
    const auto otroLaVe = [&](int id) {
        return desdeOtro.EjecutaOpen(QStringLiteral("SELECT id FROM bloqueos WHERE id = :id"), {{QStringLiteral("id"), id}});
    };

    ASSERT_TRUE(Conexion()->StartTransaction());
    q.EjecutarConsulta(QStringLiteral("INSERT INTO trabajo (id, valor) VALUES (1, 1)")); // holds SQLite's write lock

    TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
    gestor.AsignarTiempoMaximoDeBloqueo(15, 0, 0);
    QElapsedTimer reloj;
    reloj.start();
    // The lock is taken while the caller's own connection holds an open write transaction, and it
    // must come back without running into the busy timeout.
    ASSERT_TRUE(gestor.GenerarBloqueo(7, false));
    EXPECT_LT(reloj.elapsed(), 2000); // not the busy timeout
    const int propia = gestor.IdRegistroCola;

    // On MySQL the row is visible to the other station at once and survives the caller's rollback.
    // On SQLite it becomes visible only when the caller commits.
    if (EsMySQL()) {
        // Outside the transaction: the other station sees the row at once,
        // and it outlives a rollback.
        EXPECT_TRUE(otroLaVe(propia));
        Conexion()->Rollback();
        EXPECT_TRUE(Existe(propia));
        EXPECT_TRUE(gestor.Desbloquear(7));
        EXPECT_FALSE(otroLaVe(propia));
    } else {
        // SQLite: the row takes effect with the transaction that holds the file.
        ASSERT_TRUE(Conexion()->Commit());
        EXPECT_TRUE(otroLaVe(propia));
        EXPECT_TRUE(gestor.Desbloquear(7));
        EXPECT_FALSE(otroLaVe(propia));
    }
}

// One station holds the lock and a write transaction; another waits for the
// lock. The holder releases inside its transaction and commits; the waiter
// then gets the lock (SQLite: its insert waits for the file meanwhile).
TEST_P(PruebaGestorBloqueos, EsperaMientrasOtroPuestoTieneTransaccionAbierta)
{
    TQorQuery q(Conexion());
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE trabajo (id INTEGER PRIMARY KEY, valor INTEGER)"));
    TQorGestorBloqueos titular(nullptr, Principal(), kFacturas);
    titular.AsignarTiempoMaximoDeBloqueo(0, 1, 0);
    // The holder takes the record -1 lock with a maximum age of 60 s, then opens a write
    // transaction on the same connection.
    ASSERT_TRUE(titular.GenerarBloqueo(-1, false));

    TQorTransaccion transaccion(Conexion());
    ASSERT_TRUE(transaccion.Iniciada());
    q.EjecutarConsulta(QStringLiteral("INSERT INTO trabajo (id, valor) VALUES (1, 1)"));

    std::atomic<bool> obtenido{false}, terminado{false};
    QString error;
    // The waiter opens its own station inside the thread. A thrown EQorExcepcion is kept and
    // printed only if the lock was not obtained.
    std::thread espera([&] {
        try {
            Puesto otro = NuevoPuesto(2);
            TQorGestorBloqueos gestor(nullptr, otro.contexto.get(), kFacturas);
            gestor.AsignarTiempoMaximoDeBloqueo(0, 1, 0);
            obtenido = gestor.GenerarBloqueo(-1, false);
            gestor.Desbloquear(-1);
        } catch (const EQorExcepcion &e) {
            error = e.Message();
        }
        terminado = true;
    });
    // After 300 ms the waiter must still be blocked.
    QThread::msleep(300);
    EXPECT_FALSE(terminado.load()); // it waits while the lock is held
    // The holder releases inside its transaction and then commits. The waiter must then finish
    // within 3 s.
    EXPECT_TRUE(titular.Desbloquear(-1));
    EXPECT_TRUE(transaccion.Confirmar());
    QElapsedTimer reloj;
    reloj.start();
    espera.join();
    EXPECT_LT(reloj.elapsed(), 3000);
    EXPECT_TRUE(obtenido.load()) << error.toStdString();
    // The waiter released its lock too, so the table ends empty.
    EXPECT_TRUE(IdsFilas().isEmpty());
}

// A station waiting for a lock pauses between its reads of the lock table:
// over a fixed wait the reads stay few, whatever the machine's speed.
TEST_P(PruebaGestorBloqueos, QuienEsperaNoLeeLaTablaSinPausa)
{
    TQorGestorBloqueos titular(nullptr, Principal(), kFacturas);
    titular.AsignarTiempoMaximoDeBloqueo(0, 1, 0);
    // The record is held for about 500 ms while a second station waits on it.
    ASSERT_TRUE(titular.GenerarBloqueo(7, false));
    std::atomic<int> lecturas{-1};
    std::atomic<bool> obtenido{false};
    std::thread espera([&] {
        Puesto otro = NuevoPuesto(2);
        TQorGestorBloqueos gestor(nullptr, otro.contexto.get(), kFacturas);
        gestor.AsignarTiempoMaximoDeBloqueo(0, 1, 0);
        obtenido = gestor.GenerarBloqueo(7, false);
        // LecturasCola counts the waiter's reads of the lock table.
        lecturas = gestor.LecturasCola;
        gestor.Desbloquear(7);
    });
    constexpr int kEsperaMs = 500;
    QThread::msleep(kEsperaMs);
    EXPECT_TRUE(titular.Desbloquear(7));
    espera.join();
    EXPECT_TRUE(obtenido.load());
    // One read every pause of 25 ms at most, and some slack for the release.
    EXPECT_GE(lecturas.load(), 2);
    // At most 500 / 25 + 10 = 30 reads, and at least 2 (the first read, and the one that finds the
    // record free).
    EXPECT_LE(lecturas.load(), kEsperaMs / 25 + 10);
}

// ---- real concurrency ------------------------------------------------------------

TEST_P(PruebaGestorBloqueos, VariosPuestosSeTurnanAlrededorDeUnContador)
{
    // Three stations take turns twelve times each around an unguarded read-modify-write. Any
    // overlap would show in solapes, or as a lost update in the final count.
    constexpr int kPuestos = 3;
    constexpr int kVueltas = 12;
    TQorQuery q(Conexion());
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE contador (id INTEGER PRIMARY KEY, valor INTEGER)"));
    q.EjecutarConsulta(QStringLiteral("INSERT INTO contador (id, valor) VALUES (1, 0)"));

    std::atomic<int> titulares{0}, solapes{0};
    QMutex mutexErrores;
    QStringList errores;
    std::vector<std::thread> hilos;
    for (int p = 0; p < kPuestos; ++p) {
        hilos.emplace_back([&, p] {
            try {
                // Users go 2, 1, 2, so two stations share a user and the lock must still keep them
                // apart.
                Puesto puesto = NuevoPuesto(p % 2 + 1);
                TQorGestorBloqueos gestor(nullptr, puesto.contexto.get(), QStringLiteral("contador"));
                gestor.AsignarTiempoMaximoDeBloqueo(0, 1, 0);
                TQorQuery consulta(puesto.conexion.get());
                for (int v = 0; v < kVueltas; ++v) {
                    if (!gestor.GenerarBloqueo(1, false))
                        throw EQorExcepcion(QStringLiteral("no obtenido: ") + gestor.SMensaje);
                    // fetch_add returns the holders before this one; any value other than zero
                    // means two stations were inside at once.
                    if (titulares.fetch_add(1) != 0)
                        ++solapes;
                    consulta.EjecutaOpen(QStringLiteral("SELECT valor FROM contador WHERE id = 1"));
                    const int valor = consulta.FieldByName(QStringLiteral("valor")).AsInteger();
                    QThread::msleep(2); // widen the read-modify-write window
                    consulta.EjecutarConsulta(QStringLiteral("UPDATE contador SET valor = :valor WHERE id = 1"),
                                              {{QStringLiteral("valor"), valor + 1}});
                    // The holder count drops before the release, so the next station never sees
                    // the last one as still inside.
                    titulares.fetch_sub(1);
                    gestor.Desbloquear(1);
                }
            } catch (const std::exception &e) {
                // Errors from the threads are collected under a mutex and reported after every
                // thread has joined.
                QMutexLocker cerrojo(&mutexErrores);
                errores << QString::fromUtf8(e.what());
            }
        });
    }
    for (std::thread &h : hilos)
        h.join();

    ASSERT_TRUE(errores.isEmpty()) << errores.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(solapes.load(), 0);
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT valor FROM contador WHERE id = 1")));
    // 3 stations × 12 rounds = 36 increments, none lost.
    EXPECT_EQ(q.FieldByName(QStringLiteral("valor")).AsInteger(), kPuestos * kVueltas);
    EXPECT_TRUE(IdsFilas().isEmpty());
}

TEST_P(PruebaGestorBloqueos, RendirseAnteOtroPuestoEsInmediato)
{
    Puesto otro = NuevoPuesto(2);
    TQorGestorBloqueos titular(nullptr, otro.contexto.get(), QStringLiteral("procesando_emails"));
    // Both use company -1 on their own lock table name, so record 3 is shared across companies.
    titular.IRef_Empresa = -1;
    titular.AsignarTiempoMaximoDeBloqueo(0, 1, 0);
    ASSERT_TRUE(titular.GenerarBloqueo(3, true));

    TQorGestorBloqueos gestor(nullptr, Principal(), QStringLiteral("procesando_emails"));
    gestor.IRef_Empresa = -1;
    gestor.AsignarTiempoMaximoDeBloqueo(0, 1, 0);
    QElapsedTimer reloj;
    reloj.start();
    // Giving up on a record held by another station returns at once.
    EXPECT_FALSE(gestor.GenerarBloqueo(3, true));
    EXPECT_LT(reloj.elapsed(), 1000);
    // A different record is free, so two rows end up in the table.
    EXPECT_TRUE(gestor.GenerarBloqueo(4, true)); // another account is free
    EXPECT_EQ(IdsFilas().size(), 2);
}

// Waiting with a limit: a live holder that keeps the lock past it is given
// up on, the own row deleted, and named from the row that kept it, whoever
// it is; one that lets go within the limit is waited for.
TEST_P(PruebaGestorBloqueos, EsperarConLimiteSeRindeYNombraAlTitular)
{
    // How the holder is named: by the user's name, as "admin" for kIdSuperUsuario (which is not in
    // usuarios), or by number when the user is unknown.
    const struct {
        int usuario;
        QString nombrado;
    } casos[] = {{2, QStringLiteral("LUIS")}, {kIdSuperUsuario, QStringLiteral("admin")},
                 {77, QStringLiteral("con el número 77")}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.usuario);
        const int ajena = FilaAjena(kFacturas, 7, 1, c.usuario, 0);
        TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
        // 36500 days, so the row never ages out. EsperaMaximaMs alone bounds the wait, here to 300
        // ms.
        gestor.DTiempoMaximoBloqueo = 36500;
        gestor.EsperaMaximaMs = 300;
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_FALSE(gestor.GenerarBloqueo(7, false));
        EXPECT_GE(reloj.elapsed(), 300);
        EXPECT_LT(reloj.elapsed(), 2000);
        EXPECT_EQ(gestor.SUsuarioBloqueo, c.nombrado);
        EXPECT_EQ(gestor.IdRegistroCola, -1);
        // After giving up, the own row is gone and the holder's row stays.
        EXPECT_EQ(IdsFilas(), QList<int>{ajena});
        TQorQuery(Conexion()).EjecutaDelete(QStringLiteral("bloqueos"), QString());
    }

    const int ajena = FilaAjena(kFacturas, 7, 1, 2, 0);
    // This time the holder's row is deleted from another connection after 300 ms, well inside a 5
    // s limit.
    std::thread suelta([&] {
        Puesto otro = NuevoPuesto(2);
        QThread::msleep(300);
        TQorQuery(otro.conexion.get()).EjecutaDelete(QStringLiteral("bloqueos"), QStringLiteral(" AND id = :id"),
                                                     {{QStringLiteral("id"), ajena}});
    });
    TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
    gestor.DTiempoMaximoBloqueo = 36500;
    gestor.EsperaMaximaMs = 5000;
    QElapsedTimer reloj;
    reloj.start();
    // The waiter gets the lock once the row is gone, after about 300 ms and before the limit.
    EXPECT_TRUE(gestor.GenerarBloqueo(7, false));
    suelta.join();
    EXPECT_GE(reloj.elapsed(), 250);
    EXPECT_LT(reloj.elapsed(), 5000);
    EXPECT_EQ(IdsFilas(), QList<int>{gestor.IdRegistroCola});
}

// ---- the holder of a row: gone or alive ------------------------------------------

// A station holds an edit lock (no maximum age) and dies: on a server its lock
// connection's session ends (killed here, as a kill -9 or a cut cable ends
// it); on SQLite its process ends. Returns the row's id.
class TitularDeBloqueo : public PruebaGestorBloqueos {
protected:
    int FilaDeTitularMuerto(int registro)
    {
        // On MySQL, a second station takes the lock and its server session id is read from the
        // row. That session is then killed, and the server's process list is polled up to 100 × 50
        // ms until the session is gone.
        if (EsMySQL()) {
            muerto_ = NuevoPuesto(2);
            TQorGestorBloqueos titular(nullptr, muerto_.contexto.get(), kFacturas);
            titular.DTiempoMaximoBloqueo = 36500;
            EXPECT_TRUE(titular.GenerarBloqueo(registro, true));
            const int id = titular.IdRegistroCola;
            // With its id cleared, the manager no longer refers to the row, which stays as a dead
            // station's would.
            titular.IdRegistroCola = -1;   // it dies holding it
            TQorQuery q(Conexion());
            q.EjecutaOpen(QStringLiteral("SELECT sesion FROM bloqueos WHERE id = :id"), {{QStringLiteral("id"), id}});
            const qint64 sesion = q.FieldByName(QStringLiteral("sesion")).AsLargeInt();
            EXPECT_GT(sesion, 0);
            q.EjecutarConsulta(QStringLiteral("KILL %1").arg(sesion));
            for (int i = 0; i < 100; ++i) {   // the server ends the session a moment later
                q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = :s"),
                              {{QStringLiteral("s"), sesion}});
                if (q.Campo(0).AsInteger() == 0)
                    break;
                QThread::msleep(50);
            }
            return id;
        }
        // On SQLite, a process that has already ended provides a pid. It is stored as the row's
        // sesion, with this machine as equipo.
        QProcess proceso;
        proceso.start(QStringLiteral("true"), {});
        EXPECT_TRUE(proceso.waitForStarted());
        const qint64 pid = proceso.processId();
        EXPECT_TRUE(proceso.waitForFinished());
        return Fila(registro, pid, TQorGestorBloqueos::EquipoLocal());
    }

    // A row of another station alive now: a second connection (server) or a
    // running process of this machine (SQLite).
    int FilaDeTitularVivo(int registro)
    {
        if (EsMySQL()) {
            vivo_ = NuevoPuesto(2);
            titularVivo_ = std::make_unique<TQorGestorBloqueos>(nullptr, vivo_.contexto.get(), kFacturas);
            titularVivo_->DTiempoMaximoBloqueo = 36500;
            EXPECT_TRUE(titularVivo_->GenerarBloqueo(registro, true));
            return titularVivo_->IdRegistroCola;
        }
        // A process that stays alive for 30 s provides a live pid. TearDown kills it.
        proceso_.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        EXPECT_TRUE(proceso_.waitForStarted());
        return Fila(registro, proceso_.processId(), TQorGestorBloqueos::EquipoLocal());
    }

    // A row of user 2 in company 1 whose sesion and equipo are then set to the given holder.
    int Fila(int registro, qint64 sesion, const QString &equipo)
    {
        const int id = FilaAjena(kFacturas, registro, 1, 2, 0);
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE bloqueos SET sesion = :s, equipo = :e WHERE id = :id"),
                                               {{QStringLiteral("s"), sesion}, {QStringLiteral("e"), equipo}, {QStringLiteral("id"), id}});
        return id;
    }

    void TearDown() override
    {
        // Ends the sleeping process if a test started it, and drops the live holder before the
        // base fixture's teardown.
        if (proceso_.state() != QProcess::NotRunning) {
            proceso_.kill();
            proceso_.waitForFinished();
        }
        titularVivo_.reset();
        PruebaGestorBloqueos::TearDown();
    }

    Puesto muerto_, vivo_;
    std::unique_ptr<TQorGestorBloqueos> titularVivo_;
    QProcess proceso_;
};

TEST_P(TitularDeBloqueo, LaFilaDeUnTitularMuertoSeTomaAlMomentoYLaDeUnoVivoNunca)
{
    // Record 7 is held by a dead holder, record 8 by a live one. Neither row would ever age out.
    const int muerta = FilaDeTitularMuerto(7);
    const int viva = FilaDeTitularVivo(8);
    for (const bool rendirse : {true, false}) {
        SCOPED_TRACE(rendirse);
        TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
        gestor.DTiempoMaximoBloqueo = 36500;   // an edit lock: age never frees it
        QElapsedTimer reloj;
        reloj.start();
        // A dead holder's row is taken over at once, in both modes.
        ASSERT_TRUE(gestor.GenerarBloqueo(7, rendirse));
        EXPECT_LT(reloj.elapsed(), 2000);
        EXPECT_FALSE(Existe(muerta));
        EXPECT_TRUE(gestor.Desbloquear(7));
    }
    TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
    gestor.DTiempoMaximoBloqueo = 36500;
    // A live holder's row makes give-up mode fail, and Bloqueado reports LUIS.
    EXPECT_FALSE(gestor.GenerarBloqueo(8, true));
    EXPECT_TRUE(Existe(viva));
    EXPECT_TRUE(gestor.Bloqueado(8, false));
    EXPECT_EQ(gestor.SUsuarioBloqueo, QStringLiteral("LUIS"));
}

// The numbering lock ages out after 15 s; a dead holder's is taken at once.
TEST_P(TitularDeBloqueo, ElBloqueoDeNumeracionDeUnTitularMuertoNoSeEspera)
{
    // The dead holder held the numbering lock, record -1.
    const int muerta = FilaDeTitularMuerto(-1);
    TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
    gestor.AsignarTiempoMaximoDeBloqueo(15, 0, 0);
    QElapsedTimer reloj;
    reloj.start();
    // The 15 s age limit is not waited for: the dead holder's row is taken at once.
    EXPECT_TRUE(gestor.PonerEstadoInsert());
    EXPECT_LT(reloj.elapsed(), 2000);
    EXPECT_FALSE(Existe(muerta));
}

// At login the rows of holders that are gone go; those of live ones, of
// older versions (no holder) and of processes of other machines stay.
TEST_P(TitularDeBloqueo, AlEntrarSeBorranLasFilasDeTitularesMuertos)
{
    const int muerta = FilaDeTitularMuerto(7);
    const int viva = FilaDeTitularVivo(8);
    // A row written with no holder (sesion and equipo never set), very old, which must still
    // survive.
    const int antigua = FilaAjena(kFacturas, 9, 1, 2, 100000);
    // Only SQLite rows record a process of another machine. -1 marks the case as absent on MySQL.
    const int otraMaquina = EsMySQL() ? -1 : Fila(10, 999999, QStringLiteral("otra-maquina"));
    TQorGestorBloqueos gestor(nullptr, Principal(), kFacturas);
    // EliminarFilasAbandonadas returns how many rows it deleted: only the dead holder's.
    EXPECT_EQ(gestor.EliminarFilasAbandonadas(), 1);
    EXPECT_FALSE(Existe(muerta));
    EXPECT_TRUE(Existe(viva));
    EXPECT_TRUE(Existe(antigua));
    if (otraMaquina > 0)
        EXPECT_TRUE(Existe(otraMaquina));
}

// The dead and live holder tests run on both drivers.
INSTANCIAR_CON_AMBOS_DRIVERS(TitularDeBloqueo);

} // namespace

// Every test of the main fixture runs on both drivers.
INSTANCIAR_CON_AMBOS_DRIVERS(PruebaGestorBloqueos);
