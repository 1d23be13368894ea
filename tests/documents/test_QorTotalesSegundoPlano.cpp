// Totals on their own thread: the answer comes back on the caller's thread,
// requests made while one runs collapse into the latest, a stopped worker
// answers nothing, and a failing statement reports its error.
#include "PruebaBaseDatos.h"
#include "QorQuery.h"
#include "QorTotalesSegundoPlano.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

class TotalesSegundoPlano : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"logs"});
        for (int i = 1; i <= 5; ++i)
            TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("INSERT INTO logs (tabla, id_registro) VALUES ('t', :i)"),
                                                  {{QStringLiteral("i"), i}});
    }

    // Lets the worker answer (or not) within the time given.
    static void Esperar(const std::function<bool()> &hecho, int ms = 10000)
    {
        QElapsedTimer reloj;
        reloj.start();
        while (!hecho() && reloj.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    static QString Suma(int hasta) { return QStringLiteral("SELECT SUM(id_registro) AS s FROM logs WHERE id_registro <= %1").arg(hasta); }
};

} // namespace

TEST_P(TotalesSegundoPlano, Responde_SoloLaUltimaPeticion_EnElHiloQuePregunta)
{
    QList<double> sumas;
    QThread *hiloRespuesta = nullptr;
    TQorTotalesSegundoPlano totales([&](const TQorResultadoTotales &r) {
        hiloRespuesta = QThread::currentThread();
        ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
        ASSERT_EQ(r.Nombres.size(), 1);
        EXPECT_EQ(r.Nombres.first().toLower(), QStringLiteral("s"));
        sumas << r.Filas.first().first().toDouble();
    });
    totales.Pedir(Conexion(), Suma(1), {});
    totales.Pedir(Conexion(), Suma(2), {});   // waits: superseded by the next
    totales.Pedir(Conexion(), Suma(5), {});
    Esperar([&] { return !totales.Ocupado() && !sumas.isEmpty(); });
    QCoreApplication::processEvents();
    // The first may already have run; what ends on screen is the latest.
    ASSERT_FALSE(sumas.isEmpty());
    EXPECT_EQ(sumas.last(), 15.0);
    EXPECT_LE(sumas.size(), 2);
    EXPECT_FALSE(sumas.contains(3.0));
    EXPECT_EQ(hiloRespuesta, QThread::currentThread());
}

TEST_P(TotalesSegundoPlano, DetenidoNoResponde_YUnErrorSeDevuelve)
{
    int respuestas = 0;
    QString error;
    TQorTotalesSegundoPlano totales([&](const TQorResultadoTotales &r) {
        ++respuestas;
        error = r.Error;
    });
    totales.Pedir(Conexion(), Suma(5), {});
    totales.Detener();
    Esperar([] { return false; }, 200);
    EXPECT_EQ(respuestas, 0);

    totales.Pedir(Conexion(), QStringLiteral("SELECT SUM(nada) AS s FROM no_existe"), {});
    Esperar([&] { return respuestas > 0; });
    EXPECT_EQ(respuestas, 1);
    EXPECT_FALSE(error.isEmpty());
}

// Waiting gives the latest request's answer at once, on the caller's thread
// and with no event loop; the answers already on their way are not given again.
TEST_P(TotalesSegundoPlano, EsperarDaEnElActoLaUltimaRespuestaYSoloUnaVez)
{
    QList<double> sumas;
    QThread *hiloRespuesta = nullptr;
    TQorTotalesSegundoPlano totales([&](const TQorResultadoTotales &r) {
        hiloRespuesta = QThread::currentThread();
        ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
        sumas << r.Filas.first().first().toDouble();
    });
    EXPECT_FALSE(totales.Esperar());   // nothing asked: no answer
    EXPECT_TRUE(sumas.isEmpty());

    totales.Pedir(Conexion(), Suma(1), {});
    totales.Pedir(Conexion(), Suma(5), {});   // waits behind the first
    ASSERT_TRUE(totales.Esperar());
    EXPECT_EQ(sumas, QList<double>{15.0});
    EXPECT_EQ(hiloRespuesta, QThread::currentThread());
    EXPECT_FALSE(totales.Ocupado());
    QCoreApplication::processEvents();
    EXPECT_EQ(sumas, QList<double>{15.0});

    // And it goes on answering as before.
    totales.Pedir(Conexion(), Suma(2), {});
    Esperar([&] { return sumas.size() == 2; });
    EXPECT_EQ(sumas, (QList<double>{15.0, 3.0}));
}

INSTANCIAR_CON_AMBOS_DRIVERS(TotalesSegundoPlano);
