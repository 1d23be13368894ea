#pragma once
// Fixture for tests that need a database: each test runs once on SQLite (a
// file in a temporary folder) and once on MariaDB (a fresh database on the
// server named by CORVENA_PRUEBAS_MYSQL_* variables, which scripts/test.sh
// starts). Without a server (variables unset, or it does not answer) every
// MariaDB run is skipped on a developer's machine and fails under CI
// (CI=true). Either way the fixture's own SetUp steps still run, on a scratch
// SQLite database (EsMySQL() is false then), so a derived SetUp can neither
// crash nor pass for the missing server; the test body never runs.
//
//   class MiPrueba : public PruebaBaseDatos {};
//   TEST_P(MiPrueba, Algo) { CrearEsquema({"logs"}); TQorQuery q(Conexion()); ... }
//   INSTANCIAR_CON_AMBOS_DRIVERS(MiPrueba);

#include "QorConnection.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString &texto, std::ostream *salida) { *salida << '"' << texto.toStdString() << '"'; }

class PruebaBaseDatos : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    // The database this run works on is MariaDB.
    bool EsMySQL() const { return GetParam() == "MySQL" && !sinServidor_; }
    TQorConnection *Conexion() { return conexion_.get(); }
    // Another station on the same database (closed; the caller owns it).
    TQorConnection *NuevaConexion() const;
    // Another station in the middle of a write: a connection of its own
    // with a transaction open, after `sentencia` when one is given. Its
    // locks are held until it goes (an embedded database then refuses
    // every other writer).
    std::unique_ptr<TQorConnection> OtroPuestoEscribiendo(const QString &sentencia = {}) const;
    // Runs `trabajo` on `puestos` stations at once, each a thread of its own
    // with its own open connection to this test's database (0 to n-1 is the
    // station); the texts of the exceptions that ended a station's work.
    QStringList EnVariosPuestos(int puestos, const std::function<void(int puesto, TQorConnection &conexion)> &trabajo) const;
    // Parameters of this test's database, as a connection profile writes them.
    QStringList Parametros() const { return parametros_; }
    // Parameters of a database of this run's kind that cannot be reached: a
    // server on a closed port, or a file in a folder that does not exist.
    QStringList ParametrosInalcanzables() const
    {
        if (EsMySQL())
            return {QStringLiteral("DriverID=MySQL"), QStringLiteral("Server=127.0.0.1"), QStringLiteral("Port=1"),
                    QStringLiteral("Database=nada")};
        return {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + Carpeta() + QStringLiteral("/no/existe/x.db")};
    }
    // A folder that lives as long as the test.
    QString Carpeta() const { return carpeta_.path(); }
    // Creates the schema's tables (all of them when the list is empty;
    // cambios_guardados, which every save writes, with any list).
    void CrearEsquema(const QStringList &tablas = {});
    // MySQL: the server drops this test's main connection, as a KILL from
    // another station (or a server restart) would.
    void MatarConexionPrincipal();
    // Runs one statement on this test's database, its values bound.
    void EjecutarSentencia(const QString &sql, const QVariantMap &valores = {});
    // How many rows "SELECT count(*) FROM <desde>" counts.
    int ContarFilas(const QString &desde);
    // The rows a query reads, each its columns' texts joined as "a|b|c".
    QStringList FilasDeConsulta(const QString &sql, const QVariantMap &valores = {});
    // One tax rate row (tipo_impuestos): its class (ref_tipoporcen: 3
    // general, 2 reduced, 1 super-reduced, 0 none), its percentage as typed,
    // whether it is the default and the days it is valid; its id.
    int InsertarTipoImpuesto(int tipo, const char *cantidad, bool predeterminado = false,
                             const QDate &desde = QDate(2000, 1, 1), const QDate &hasta = QDate(2040, 12, 31));

private:
    void UsarBaseSQLite();

    QTemporaryDir carpeta_;
    bool sinServidor_ = false;
    QStringList parametros_;
    QString baseMySQL_;
    std::unique_ptr<TQorConnection> conexion_;
};

// Parameters of a connection to the MariaDB test server without a database,
// or empty when the variables are not set.
QStringList ParametrosServidorMySQL();
// The value of "nombre=..." among connection parameters, or empty.
inline QString ValorParametro(const QStringList &parametros, const QString &nombre)
{
    for (const QString &l : parametros)
        if (l.startsWith(nombre + QLatin1Char('=')))
            return l.mid(nombre.size() + 1);
    return {};
}
// Empty when the MariaDB test server answers; otherwise why it cannot be used.
QString MotivoSinServidorMySQL();
// Tests run under CI (CI=true): a missing server fails them, never skips them.
bool PruebasEnCI();

// For a test that needs the MariaDB server outside the fixture: skips it
// (outside CI) or fails it (CI) when the server is missing.
#define EXIGIR_SERVIDOR_MYSQL()                                                                     \
    do {                                                                                            \
        const QString motivo_ = MotivoSinServidorMySQL();                                           \
        if (!motivo_.isEmpty()) {                                                                   \
            if (PruebasEnCI())                                                                      \
                FAIL() << motivo_.toStdString();                                                    \
            GTEST_SKIP() << motivo_.toStdString() << "; ejecute scripts/test.sh";                   \
        }                                                                                           \
    } while (false)

#define INSTANCIAR_CON_AMBOS_DRIVERS(Fixture)                                                     \
    INSTANTIATE_TEST_SUITE_P(Drivers, Fixture, ::testing::Values("SQLite", "MySQL"),              \
                             [](const ::testing::TestParamInfo<std::string> &i) { return i.param; })
