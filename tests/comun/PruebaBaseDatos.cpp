/*
 * Gives each PruebaBaseDatos run its database: SetUp opens a SQLite file in the test's temporary
 * folder, or a freshly created MariaDB database when the parameter is "MySQL" and the server check
 * passes. parametros_ keeps the profile that the main connection was opened with, and
 * NuevaConexion reuses it so that other stations reach the same database. TearDown closes the main
 * connection before it drops the MariaDB database. The query helpers all run on the main
 * connection, so they need SetUp to have finished.
 */
#include "PruebaBaseDatos.h"

#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QProcessEnvironment>

#include <thread>
#include <vector>

namespace {
// qEnvironmentVariable gives an empty string for an unset variable, so callers only need to test
// for emptiness.
QString Variable(const char *nombre) { return qEnvironmentVariable(nombre); }
} // namespace

QStringList ParametrosServidorMySQL()
{
    const QString servidor = Variable("CORVENA_PRUEBAS_MYSQL_SERVIDOR");
    // Only the server variable decides; an unset port, user or password still yields entries such
    // as "Port=" with nothing after it.
    if (servidor.isEmpty())
        return {};
    return {QStringLiteral("Server=") + servidor,
            QStringLiteral("Port=") + Variable("CORVENA_PRUEBAS_MYSQL_PUERTO"),
            QStringLiteral("User_Name=") + Variable("CORVENA_PRUEBAS_MYSQL_USUARIO"),
            QStringLiteral("Password=") + Variable("CORVENA_PRUEBAS_MYSQL_PASSWORD"),
            QStringLiteral("DriverID=MySQL")};
}

bool PruebasEnCI() { return Variable("CI") == QLatin1String("true"); }

QString MotivoSinServidorMySQL()
{
    // A function-local static runs the check once per process, so only the first MariaDB test pays
    // for the connection attempt and every later one gets the same cached reason.
    static const QString motivo = [] {
        const QStringList servidor = ParametrosServidorMySQL();
        if (servidor.isEmpty())
            return QStringLiteral("No hay servidor MariaDB de pruebas (CORVENA_PRUEBAS_MYSQL_SERVIDOR sin definir)");
        TQorConnection prueba;
        prueba.Params = servidor;
        try {
            prueba.Open();
        } catch (const EQorExcepcion &e) {
            return QStringLiteral("El servidor MariaDB de pruebas no responde: ") + e.Message();
        }
        // Its deadlocks, each written to its log, tell which test had them
        // (InterbloqueosDePrueba.h).
        const QString registro = Variable("CORVENA_PRUEBAS_MYSQL_REGISTRO");
        // Checks run in order (variables, connection, readable log, deadlock logging), and the
        // first one that fails gives the reason.
        if (registro.isEmpty() || !QFileInfo(registro).isReadable())
            return QStringLiteral("No se puede leer el registro de errores del servidor MariaDB de pruebas "
                                  "(CORVENA_PRUEBAS_MYSQL_REGISTRO): sin él no se ven sus interbloqueos");
        TQorQuery q(&prueba);
        // A query that fails to open counts the same as a setting other than 1.
        if (!q.EjecutaOpen(QStringLiteral("SELECT @@innodb_print_all_deadlocks")) || q.Campo(0).AsInteger() != 1)
            return QStringLiteral("El servidor MariaDB de pruebas no escribe cada interbloqueo en su registro "
                                  "(innodb_print_all_deadlocks)");
        // An empty reason means the server can be used.
        return QString();
    }();
    return motivo;
}

void PruebaBaseDatos::UsarBaseSQLite()
{
    parametros_ = {QStringLiteral("Database=") + carpeta_.filePath(QStringLiteral("prueba.db")),
                   QStringLiteral("DriverID=SQLite")};
    conexion_ = std::make_unique<TQorConnection>();
    conexion_->Params = parametros_;
    conexion_->Open();
}

void PruebaBaseDatos::SetUp()
{
    ASSERT_TRUE(carpeta_.isValid());
    if (GetParam() == "MySQL") {
        const QString motivo = MotivoSinServidorMySQL();
        if (!motivo.isEmpty()) {
            sinServidor_ = true;
            UsarBaseSQLite(); // the derived SetUp steps run harmlessly; the body never does
            // FAIL() returns from SetUp, so the skip is reached only outside CI.
            if (PruebasEnCI())
                FAIL() << motivo.toStdString();
            GTEST_SKIP() << motivo.toStdString() << "; ejecute scripts/test.sh";
        }
        const QStringList servidor = ParametrosServidorMySQL();
        // The static counter gives each test in the process its own name, e.g. pid 4321 on its
        // third test gives corvena_prueba_4321_3; the DROP first clears one left behind by an
        // earlier process with the same pid.
        static int contador = 0;
        baseMySQL_ = QStringLiteral("corvena_prueba_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
        TQorConnection administracion;
        administracion.Params = servidor;
        administracion.Open();
        TQorQuery q(&administracion);
        q.EjecutarConsulta(QStringLiteral("DROP DATABASE IF EXISTS ") + baseMySQL_);
        q.EjecutarConsulta(QStringLiteral("CREATE DATABASE ") + baseMySQL_ + QStringLiteral(" CHARACTER SET utf8mb4"));
        // The profile is the server's parameters with "Database=" put in front of them.
        parametros_ = QStringList{QStringLiteral("Database=") + baseMySQL_} + servidor;
        conexion_ = std::make_unique<TQorConnection>();
        conexion_->Params = parametros_;
        conexion_->Open();
    } else {
        UsarBaseSQLite();
    }
}

void PruebaBaseDatos::TearDown()
{
    // The main connection is closed first, so none of this test's connections stays on the
    // database being dropped.
    conexion_.reset();
    if (!baseMySQL_.isEmpty()) {
        TQorConnection administracion;
        administracion.Params = ParametrosServidorMySQL();
        // A failed drop is ignored, so cleanup never fails the test; baseMySQL_ is empty for
        // SQLite and for skipped runs, which need no cleanup.
        try {
            administracion.Open();
            TQorQuery(&administracion).EjecutarConsulta(QStringLiteral("DROP DATABASE IF EXISTS ") + baseMySQL_);
        } catch (const EQorExcepcion &) {
        }
    }
}

TQorConnection *PruebaBaseDatos::NuevaConexion() const
{
    auto *conexion = new TQorConnection();
    conexion->Params = parametros_;
    return conexion;
}

QStringList PruebaBaseDatos::EnVariosPuestos(int puestos,
                                             const std::function<void(int puesto, TQorConnection &conexion)> &trabajo) const
{
    QMutex mutex;
    QStringList errores;
    std::vector<std::thread> hilos;
    for (int p = 0; p < puestos; ++p) {
        // Only p is captured by copy; mutex, errores and trabajo are shared by reference, and the
        // mutex serialises appends to errores.
        hilos.emplace_back([&, p] {
            try {
                std::unique_ptr<TQorConnection> conexion(NuevaConexion());
                conexion->Open();
                trabajo(p, *conexion);
            } catch (const std::exception &e) {
                QMutexLocker cerrojo(&mutex);
                errores << MensajeDeExcepcion(e);
            }
        });
    }
    // Every thread is joined before returning, which keeps the captured locals alive for as long
    // as any thread uses them.
    for (std::thread &h : hilos)
        h.join();
    return errores;
}

std::unique_ptr<TQorConnection> PruebaBaseDatos::OtroPuestoEscribiendo(const QString &sentencia) const
{
    std::unique_ptr<TQorConnection> otra(NuevaConexion());
    otra->Open();
    // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions returning
    // void.
    EXPECT_TRUE(otra->StartTransaction());
    if (!sentencia.isEmpty())
        TQorQuery(otra.get()).EjecutarConsulta(sentencia);
    return otra;
}

void PruebaBaseDatos::CrearEsquema(const QStringList &tablas)
{
    // Every save writes its change's token into cambios_guardados: a test
    // database with some of the program's tables has it too.
    QStringList conCambios = tablas;
    // An empty list already means every table, so nothing is added then; an existing entry is not
    // added twice.
    if (!conCambios.isEmpty() && !conCambios.contains(QStringLiteral("cambios_guardados")))
        conCambios << QStringLiteral("cambios_guardados");
    try {
        CrearTablasQueFaltan(conexion_.get(), conCambios);
    } catch (const EQorExcepcion &e) {
        // This FAIL() leaves only CrearEsquema; the test body goes on after it.
        FAIL() << e.what();
    }
}

void PruebaBaseDatos::MatarConexionPrincipal()
{
    TQorQuery propia(Conexion());
    ASSERT_TRUE(propia.EjecutaOpen(QStringLiteral("SELECT CONNECTION_ID() AS id")));
    // CONNECTION_ID() is the server's id for the main connection, which a second connection then
    // kills; the function waits 100 ms before returning.
    const int id = propia.FieldByName(QStringLiteral("id")).AsInteger();
    std::unique_ptr<TQorConnection> otra(NuevaConexion());
    otra->Open();
    TQorQuery(otra.get()).EjecutarConsulta(QStringLiteral("KILL %1").arg(id));
    QThread::msleep(100);
}

void PruebaBaseDatos::EjecutarSentencia(const QString &sql, const QVariantMap &valores)
{
    TQorQuery q(Conexion());
    q.EjecutarConsulta(sql, valores);
}

int PruebaBaseDatos::InsertarTipoImpuesto(int tipo, const char *cantidad, bool predeterminado, const QDate &desde,
                                          const QDate &hasta)
{
    TQorQuery q(Conexion());
    q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), tipo);
    q.Campos.AddString(QStringLiteral("cantidad"), QString::fromLatin1(cantidad));
    q.Campos.AddDate(QStringLiteral("desdefecha"), desde);
    q.Campos.AddDate(QStringLiteral("hastafecha"), hasta);
    q.Campos.AddInteger(QStringLiteral("predeterminado"), predeterminado ? 1 : 0);
    // The result is whatever EjecutaInsert returns for the new row.
    return q.EjecutaInsert(QStringLiteral("tipo_impuestos"));
}

int PruebaBaseDatos::ContarFilas(const QString &desde)
{
    TQorQuery q(Conexion());
    // desde is pasted into the SQL as is, so it can carry a condition, e.g. "logs WHERE nivel =
    // 2".
    q.EjecutaOpen(QStringLiteral("SELECT count(*) AS n FROM ") + desde);
    return q.FieldByName(QStringLiteral("n")).AsInteger();
}

QStringList PruebaBaseDatos::FilasDeConsulta(const QString &sql, const QVariantMap &valores)
{
    TQorQuery q(Conexion());
    q.EjecutaOpen(sql, valores);
    QStringList filas;
    // Each row becomes its columns' texts joined with '|', e.g. 7 and "abc" give "7|abc".
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList campos;
        for (int i = 0; i < q.NombresCampos().size(); ++i)
            campos << q.Campo(i).AsString();
        filas << campos.join(QLatin1Char('|'));
    }
    return filas;
}
