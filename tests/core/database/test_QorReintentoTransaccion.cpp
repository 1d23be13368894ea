// A transaction the database undid for crossing locks is run again whole; a
// lock waited for past the wait is not waited for again; a run inside
// another on the same connection is run once, by the outer one's owner.
// One deadline covers all the runs and every wait of each: a wait gets only
// what is left of it, no run starts past it, and once it ends the
// connection waits its whole wait again.
#include "CruceDeBloqueos.h"
#include "PruebaBaseDatos.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorPlazoEspera.h"
#include "QorQuery.h"
#include "QorReintentoTransaccion.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class ReintentoTransaccion : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("CREATE TABLE cuentas (id INTEGER PRIMARY KEY, saldo INTEGER)"));
        q.EjecutarConsulta(QStringLiteral("INSERT INTO cuentas VALUES (1, 100), (2, 100)"));
    }

    // One run: moves `importe` from account 1 to account 2, locking 1 first.
    bool Traspaso(int importe)
    {
        TQorTransaccion transaccion(Conexion());
        transaccion.ExigirIniciada();
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("UPDATE cuentas SET saldo = saldo - :i WHERE id = 1"), {{QStringLiteral("i"), importe}});
        q.EjecutarConsulta(QStringLiteral("UPDATE cuentas SET saldo = saldo + :i WHERE id = 2"), {{QStringLiteral("i"), importe}});
        return transaccion.Confirmar();
    }
    QStringList Saldos() { return FilasDeConsulta(QStringLiteral("SELECT id, saldo FROM cuentas ORDER BY id")); }
};

// Another station holds what the transaction needs past the wait: the
// sentence comes after one wait, not after one wait per run.
TEST_P(ReintentoTransaccion, UnaEsperaAgotadaNoSeEsperaOtraVez)
{
    const auto otra = OtroPuestoEscribiendo(EsMySQL() ? QStringLiteral("UPDATE cuentas SET saldo = saldo WHERE id = 1")
                                                      : QStringLiteral("UPDATE cuentas SET saldo = 0 WHERE id = 2"));
    Conexion()->AsignarEsperaEscritor(1000);
    int ejecuciones = 0;
    QElapsedTimer reloj;
    reloj.start();
    try {
        EjecutarConReintentos(Conexion(), [&] {
            ++ejecuciones;
            return Traspaso(10);
        });
        ADD_FAILURE() << "se guardó con otro puesto reteniendo la fila";
    } catch (const EQorExcepcion &e) {
        EXPECT_EQ(e.Message(), TQorDialecto::TextoBaseOcupada());
    }
    EXPECT_EQ(ejecuciones, 1);
    EXPECT_GE(reloj.elapsed(), 995);
    EXPECT_LT(reloj.elapsed(), 2500);
    otra->Rollback();
    EXPECT_EQ(Saldos(), (QStringList{QStringLiteral("1|100"), QStringLiteral("2|100")}));
}

// A real deadlock (another session holds account 2, then asks for account
// 1, which the transaction holds): the server undoes the transaction, which
// is run again whole and stored once.
TEST_P(ReintentoTransaccion, UnInterbloqueoRealSeRepiteEnteroYQuedaUnaVez)
{
    if (!EsMySQL())
        GTEST_SKIP() << "una base de un solo escritor no cruza bloqueos: la transacción tiene el fichero entero";
    int ejecuciones = 0;
    TCruceDeBloqueos cruce(Parametros(), QStringLiteral("UPDATE cuentas SET saldo = saldo WHERE id = 2"),
                           QStringLiteral("UPDATE cuentas SET saldo = saldo WHERE id = 1"));
    EXPECT_TRUE(EjecutarConReintentos(Conexion(), [&] {
        ++ejecuciones;
        return Traspaso(30);
    }));
    EXPECT_EQ(cruce.Terminar(), QString());
    EXPECT_EQ(ejecuciones, 2);
    EXPECT_EQ(Saldos(), (QStringList{QStringLiteral("1|70"), QStringLiteral("2|130")}));
}

// A unit that runs under the retry inside another one's run on the same
// connection (a record's save inside a document's) runs once each time the
// outer one runs: the outer one runs the whole again, and the whole runs
// at most kEjecuciones times.
TEST_P(ReintentoTransaccion, UnaEjecucionDentroDeOtraSobreLaMismaConexionSeHaceUnaVez)
{
    if (!EsMySQL())
        GTEST_SKIP() << "una base de un solo escritor no cruza bloqueos: nada se repite";
    int exteriores = 0, interiores = 0;
    const bool hecho = EjecutarConReintentos(Conexion(), [&] {
        ++exteriores;
        return EjecutarConReintentos(Conexion(), [&] {
            ++interiores;
            TQorTransaccion transaccion(Conexion());
            transaccion.ExigirIniciada();
            // As the query layer notes a statement the server undid for crossing locks.
            Conexion()->AnotarFalloSentencia(QStringLiteral("Deadlock found when trying to get lock"), QStringLiteral("1213"));
            return transaccion.Confirmar();
        });
    });
    EXPECT_FALSE(hecho);
    EXPECT_EQ(exteriores, TQorReintentoTransaccion::kEjecuciones);
    EXPECT_EQ(interiores, exteriores);
}

// ---- one deadline ------------------------------------------------------------------

// The wait of the connection is the deadline's length: three seconds here
// (the program's ten are timed by the documents' tests).
constexpr int kPlazoPrueba = 3000;
// A server waits in whole seconds: what is left is rounded up.
constexpr int kHolgura = 800;

// Another station holds what the transfer needs (MariaDB: account 1's row;
// SQLite: the file). A second into an operation's deadline a transfer
// waits only the two seconds left; once the deadline is over the
// connection waits its whole wait again.
TEST_P(ReintentoTransaccion, UnaEsperaDentroDelPlazoSoloTieneLoQueQueda)
{
    const auto otra = OtroPuestoEscribiendo(EsMySQL() ? QStringLiteral("UPDATE cuentas SET saldo = saldo WHERE id = 1")
                                                      : QStringLiteral("UPDATE cuentas SET saldo = 0 WHERE id = 2"));
    Conexion()->AsignarEsperaEscritor(kPlazoPrueba);
    const auto cronometrarTraspaso = [&] {
        QElapsedTimer reloj;
        reloj.start();
        try {
            Traspaso(10);
            ADD_FAILURE() << "se guardó con otro puesto reteniendo la fila";
        } catch (const EQorExcepcion &e) {
            EXPECT_EQ(e.Message(), TQorDialecto::TextoBaseOcupada());
        }
        return reloj.elapsed();
    };
    QElapsedTimer reloj;
    reloj.start();
    {
        const TQorPlazoEspera plazo(Conexion());
        QThread::msleep(1000);   // what the operation waited for before
        cronometrarTraspaso();
        EXPECT_GE(reloj.elapsed(), kPlazoPrueba - 5);
        EXPECT_LT(reloj.elapsed(), kPlazoPrueba + kHolgura);
    }
    const qint64 despues = cronometrarTraspaso();
    EXPECT_GE(despues, kPlazoPrueba - 5);
    EXPECT_LT(despues, kPlazoPrueba + kHolgura);
    if (EsMySQL())
        EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout")), QStringList{QStringLiteral("3")});
    otra->Rollback();
    EXPECT_EQ(Saldos(), (QStringList{QStringLiteral("1|100"), QStringLiteral("2|100")}));
}

// A run the server undid for crossing locks a second into the deadline is
// run again, and the run again waits for a held row only the two seconds
// left, not a whole wait of its own.
TEST_P(ReintentoTransaccion, LaRepeticionTrasUnInterbloqueoSoloEsperaLoQueQueda)
{
    if (!EsMySQL())
        GTEST_SKIP() << "una base de un solo escritor no cruza bloqueos: nada se repite";
    const auto otra = OtroPuestoEscribiendo(QStringLiteral("UPDATE cuentas SET saldo = saldo WHERE id = 1"));
    Conexion()->AsignarEsperaEscritor(kPlazoPrueba);
    int ejecuciones = 0;
    QElapsedTimer reloj;
    reloj.start();
    try {
        EjecutarConReintentos(Conexion(), [&] {
            if (++ejecuciones > 1)
                return Traspaso(10);
            TQorTransaccion transaccion(Conexion());
            transaccion.ExigirIniciada();
            QThread::msleep(1000);
            Conexion()->AnotarFalloSentencia(QStringLiteral("Deadlock found when trying to get lock"), QStringLiteral("1213"));
            return transaccion.Confirmar();
        });
        ADD_FAILURE() << "se guardó con otro puesto reteniendo la fila";
    } catch (const EQorExcepcion &e) {
        EXPECT_EQ(e.Message(), TQorDialecto::TextoBaseOcupada());
    }
    EXPECT_EQ(ejecuciones, 2);
    EXPECT_GE(reloj.elapsed(), kPlazoPrueba - 5);
    EXPECT_LT(reloj.elapsed(), kPlazoPrueba + kHolgura);
    otra->Rollback();
    EXPECT_EQ(Saldos(), (QStringList{QStringLiteral("1|100"), QStringLiteral("2|100")}));
}

// Runs undone for crossing locks are repeated while the deadline lasts: a
// run ending past it is the last, however few runs were made.
TEST_P(ReintentoTransaccion, NingunaRepeticionEmpiezaPasadoElPlazo)
{
    if (!EsMySQL())
        GTEST_SKIP() << "una base de un solo escritor no cruza bloqueos: nada se repite";
    Conexion()->AsignarEsperaEscritor(1000);
    int ejecuciones = 0;
    EXPECT_FALSE(EjecutarConReintentos(Conexion(), [&] {
        ++ejecuciones;
        TQorTransaccion transaccion(Conexion());
        transaccion.ExigirIniciada();
        QThread::msleep(600);
        Conexion()->AnotarFalloSentencia(QStringLiteral("Deadlock found when trying to get lock"), QStringLiteral("1213"));
        return transaccion.Confirmar();
    }));
    EXPECT_EQ(ejecuciones, 2);
}

INSTANCIAR_CON_AMBOS_DRIVERS(ReintentoTransaccion);

// The failures that only ask the user to wait and try again: the busy
// sentence alone, or each reason ending in it; any other reason with it is
// a fault of its own.
TEST(RechazoBaseOcupada, SoloLaFraseDeOtroPuestoEscribiendo)
{
    const QString ocupada = TQorDialecto::TextoBaseOcupada();
    const struct {
        QString texto;
        bool rechazo;
    } casos[] = {
        {ocupada, true},
        {ocupada + QStringLiteral("\n\n"), true},   // Errores: each reason and an empty line
        {QStringLiteral("No se ha podido eliminar el artículo: ") + ocupada, true},
        {ocupada + QStringLiteral("\n\n") + ocupada + QStringLiteral("\n"), true},
        {ocupada + QStringLiteral("\nError al ejecutar la consulta: no such table"), false},
        {QStringLiteral("Error al ejecutar la consulta: ") + ocupada + QStringLiteral(" (x)"), false},
        {QString(), false},
        {QStringLiteral("  \n "), false},
        {QStringLiteral("Se ha perdido la conexión con el servidor de la base de datos."), false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(TQorDialecto::EsRechazoBaseOcupada(c.texto), c.rechazo);
    }
}

} // namespace
