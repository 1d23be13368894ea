// Beside the lock order, a deadlock the server finds in a test's database
// fails that test (InterbloqueosDePrueba.h), unless the test crossed locks
// on purpose, and never fails another test running beside it. Each case
// runs its deadlock in a process of its own: this test then runs beside it.
#include "InterbloqueosDePrueba.h"
#include "PruebaBaseDatos.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <future>
#include <thread>

namespace {

// The helper run with `filtro` in another process: its output, and whether it passed.
std::pair<bool, QString> EjecutarAparte(const QString &filtro)
{
    QProcess otra;
    otra.setProcessChannelMode(QProcess::MergedChannels);
    otra.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + filtro});
    if (!otra.waitForFinished(60000))
        return {false, QStringLiteral("no terminó")};
    return {otra.exitCode() == 0, QString::fromUtf8(otra.readAll())};
}

class InterbloqueosEnPruebas : public PruebaBaseDatos {
protected:
    // Two sessions of this test's database that lock rows 1 and 2 crosswise:
    // the server undoes one of them. `buscado`: the test says so of the
    // second session first. Straight through the driver: the query layer of
    // the test build refuses the crossing.
    void Cruzar(bool buscado)
    {
        EjecutarSentencia(QStringLiteral("CREATE TABLE cruce (id INT PRIMARY KEY, v INT) ENGINE=InnoDB"));
        EjecutarSentencia(QStringLiteral("INSERT INTO cruce VALUES (1, 0), (2, 0)"));
        std::unique_ptr<TQorConnection> a(NuevaConexion()), b(NuevaConexion());
        a->Open();
        b->Open();
        QSqlQuery qa(a->BaseDatos()), qb(b->BaseDatos());
        if (buscado) {
            ASSERT_TRUE(qb.exec(QStringLiteral("SELECT CONNECTION_ID()")) && qb.next());
            InterbloqueoBuscado(qb.value(0).toLongLong());
        }
        ASSERT_TRUE(qa.exec(QStringLiteral("START TRANSACTION")) && qb.exec(QStringLiteral("START TRANSACTION")));
        ASSERT_TRUE(qa.exec(QStringLiteral("UPDATE cruce SET v = 1 WHERE id = 1")));
        ASSERT_TRUE(qb.exec(QStringLiteral("UPDATE cruce SET v = 2 WHERE id = 2")));
        // a waits for 2 in a thread of its own; b asks for 1: a cycle.
        auto espera = std::async(std::launch::async, [&qa] { return qa.exec(QStringLiteral("UPDATE cruce SET v = 1 WHERE id = 2")); });
        QThread::msleep(300);
        const bool okB = qb.exec(QStringLiteral("UPDATE cruce SET v = 2 WHERE id = 1"));
        const bool okA = espera.get();
        EXPECT_NE(okA, okB) << "uno de los dos tenía que deshacerse";
        qa.exec(QStringLiteral("ROLLBACK"));
        qb.exec(QStringLiteral("ROLLBACK"));
    }
};

TEST_P(InterbloqueosEnPruebas, UnoSinBuscarHaceFallarSoloASuPrueba)
{
    // The helper's deadlock is in its database, not this one's: this test,
    // running beside it, passes.
    const auto [paso, salida] = EjecutarAparte(QStringLiteral("MySQL/InterbloqueosEnPruebas.DISABLED_SinBuscar/MySQL"));
    EXPECT_FALSE(paso) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("[  FAILED  ] MySQL/InterbloqueosEnPruebas.DISABLED_SinBuscar/MySQL")))
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("encontró un interbloqueo en la base de datos de esta prueba")))
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("UPDATE cruce SET v = 2 WHERE id = 1"))) << salida.toStdString();
}

TEST_P(InterbloqueosEnPruebas, UnoBuscadoNoHaceFallarLaPrueba)
{
    const auto [paso, salida] = EjecutarAparte(QStringLiteral("MySQL/InterbloqueosEnPruebas.DISABLED_Buscado/MySQL"));
    EXPECT_TRUE(paso) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("[       OK ] MySQL/InterbloqueosEnPruebas.DISABLED_Buscado/MySQL")))
        << salida.toStdString();
}

// The helpers.
TEST_P(InterbloqueosEnPruebas, DISABLED_SinBuscar) { Cruzar(false); }
TEST_P(InterbloqueosEnPruebas, DISABLED_Buscado) { Cruzar(true); }

INSTANTIATE_TEST_SUITE_P(MySQL, InterbloqueosEnPruebas, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
