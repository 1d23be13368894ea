#pragma once
// The ways a save's COMMIT loses its reply, for the tests of a save that then
// finds out whether it was stored (MariaDB through ProxyCorte), and a user
// who presses "Aceptar" until it says saved. Whatever the way, the change
// ends stored exactly once.

#include "ProxyCorte.h"
#include "QorConnection.h"

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

struct TModoCorte {
    const char *Nombre;
    ProxyCorte::Accion Accion;   // Cortar: the server commits; Descartar: the COMMIT never reaches it
    bool Rechazar;               // the database out of reach right after the cut, until the next press
    int ApagonMs;                // every connection closed and none taken for this long after the cut

    bool Guardado() const { return Accion == ProxyCorte::Accion::Cortar; }
    // The save can ask at once whether it was stored.
    bool SabidoAlConfirmar() const { return !Rechazar && ApagonMs == 0; }
    bool PrimeraGuardada() const { return Guardado() && SabidoAlConfirmar(); }
    // A piece of what the first press says.
    QString TextoPrimera() const
    {
        if (!SabidoAlConfirmar())
            return QStringLiteral("no se ha podido comprobar si se guardó");
        return Guardado() ? QStringLiteral("se ha comprobado después que quedó guardado")
                          : QStringLiteral("se perdió la conexión con la base de datos al confirmarlo");
    }
};

// A press while the database is still away: nothing is written.
inline const QString kTextoAunSinConexion = QStringLiteral("Aún no se puede comprobar si");
// The press that finds an earlier press stored.
inline const QString kTextoYaGuardado = QStringLiteral("ya se había guardado en el intento anterior");

// How long an outage lasts in these tests: long enough for a press inside it.
constexpr int kApagonPruebaMs = 2500;

inline const TModoCorte kModosCorte[] = {
    {"guardado", ProxyCorte::Accion::Cortar, false, 0},
    {"sin poder comprobarlo", ProxyCorte::Accion::Cortar, true, 0},
    {"no guardado", ProxyCorte::Accion::Descartar, false, 0},
    // A server or network away for some seconds: every connection closed,
    // the edit lock's and the lookup's included.
    {"guardado y un apagón", ProxyCorte::Accion::Cortar, false, kApagonPruebaMs},
    {"no guardado y un apagón", ProxyCorte::Accion::Descartar, false, kApagonPruebaMs},
};

// The reply to the next COMMIT that goes through the proxy is lost as the mode says.
inline void ArmarCorte(ProxyCorte &proxy, const TModoCorte &modo)
{
    proxy.RechazarConexiones(false);
    if (modo.ApagonMs > 0)
        proxy.ArmarApagon(modo.Accion, QByteArray("\x03" "COMMIT"), modo.ApagonMs);
    else
        proxy.Armar(modo.Accion, QByteArray("\x03" "COMMIT"), modo.Rechazar);
}

// What one press of "Aceptar" gave: done, and what the user reads.
struct TPulsacion {
    bool Hecho = false;
    QString Texto;
};

// A user who is not sure presses "Aceptar" (`pulsar`) after the reply to its
// COMMIT is lost as `modo` says: once at the cut, once more while the
// database is away (an outage), then, once it is back, until it says saved
// (a few presses at most). Each sentence is checked when `conTextos`.
// True when it ended saved.
inline bool PulsarHastaGuardado(ProxyCorte &proxy, const TModoCorte &modo, const std::function<TPulsacion()> &pulsar,
                                bool conTextos = true)
{
    const int cortes = proxy.Aplicadas();
    ArmarCorte(proxy, modo);
    const TPulsacion primera = pulsar();
    EXPECT_EQ(proxy.Aplicadas(), cortes + 1);
    EXPECT_EQ(primera.Hecho, modo.PrimeraGuardada()) << primera.Texto.toStdString();
    if (conTextos) {
        EXPECT_TRUE(primera.Texto.contains(modo.TextoPrimera())) << primera.Texto.toStdString();
    }
    if (primera.Hecho)
        return true;
    if (modo.ApagonMs > 0 && proxy.EnApagon()) {
        const TPulsacion duranteApagon = pulsar();
        EXPECT_FALSE(duranteApagon.Hecho) << duranteApagon.Texto.toStdString();
        if (conTextos) {
            EXPECT_TRUE(duranteApagon.Texto.contains(kTextoAunSinConexion)) << duranteApagon.Texto.toStdString();
        }
    }
    proxy.EsperarFinApagon();
    proxy.RechazarConexiones(false);
    TPulsacion otra;
    for (int i = 0; i < 3 && !otra.Hecho; ++i)
        otra = pulsar();
    EXPECT_TRUE(otra.Hecho) << otra.Texto.toStdString();
    if (conTextos && modo.Guardado()) {
        EXPECT_TRUE(otra.Texto.contains(kTextoYaGuardado)) << otra.Texto.toStdString();
    }
    return otra.Hecho;
}

// A connection with `parametros` (a MariaDB test database) that goes through the proxy.
inline std::unique_ptr<TQorConnection> ConexionPorElProxy(const QStringList &parametros, const ProxyCorte &proxy)
{
    auto conexion = std::make_unique<TQorConnection>();
    conexion->Params = parametros;
    conexion->SetParam(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    conexion->SetParam(QStringLiteral("Port"), QString::number(proxy.Puerto()));
    return conexion;
}
