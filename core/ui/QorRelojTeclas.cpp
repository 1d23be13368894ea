#include "QorRelojTeclas.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <optional>

namespace {

const QElapsedTimer &Reloj()
{
    static const QElapsedTimer reloj = [] {
        QElapsedTimer r;
        r.start();
        return r;
    }();
    return reloj;
}

// The window system's clock now, where it is known. Its stamps are 32-bit
// ms on X11 (they wrap after 49 days); the others are taken the same way.
std::optional<quint32> AhoraEnVentanas()
{
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma == QLatin1String("xcb")) {
        // A round trip to the X server, which answers with its time.
        QPlatformNativeInterface *nativo = QGuiApplication::platformNativeInterface();
        QScreen *pantalla = QGuiApplication::primaryScreen();
        if (!nativo || !pantalla)
            return std::nullopt;
        const auto ahora = quint32(quintptr(nativo->nativeResourceForScreen(QByteArrayLiteral("gettimestamp"), pantalla)));
        return ahora ? std::optional<quint32>(ahora) : std::nullopt;   // 0: the connection is gone
    }
    // These platforms give no stamp of their own: Qt stamps the keys.
    if ((plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal")) &&
        QWindowSystemInterfacePrivate::eventTime.isValid())
        return quint32(QWindowSystemInterfacePrivate::eventTime.elapsed());
    return std::nullopt;
}

// One moment read on both clocks: the window system's, and the program's
// just before it was asked for. The window system read it a little later
// (the way there), so a stamp turned into the program's clock with this
// pair is never later than the moment it names.
struct Referencia {
    qint64 programa;
    quint32 ventanas;
};

std::optional<Referencia> Leer()
{
    const qint64 antes = Reloj().elapsed();
    const std::optional<quint32> ventanas = AhoraEnVentanas();
    if (!ventanas)
        return std::nullopt;
    return Referencia{antes, *ventanas};
}

// `b` pairs the clocks more closely than `a`: its way there was shorter.
bool MasCenyida(const Referencia &b, const Referencia &a)
{
    return (b.programa - a.programa) - qint64(qint32(b.ventanas - a.ventanas)) > 0;
}

// The pair in use, and when it was first read.
struct Pareja {
    std::optional<Referencia> referencia;
    qint64 leidaEn = 0;
    bool desconocido = false;   // a platform that gives no clock of its own
};

Pareja &ParejaActual()
{
    static Pareja pareja;
    return pareja;
}

// Started again each minute (a remote X server's clock may drift from this
// machine's); within it, the closest reading is kept.
void Anotar(const Referencia &lectura)
{
    Pareja &pareja = ParejaActual();
    if (!pareja.referencia || lectura.programa - pareja.leidaEn > 60000) {
        pareja.referencia = lectura;
        pareja.leidaEn = lectura.programa;
    } else if (MasCenyida(lectura, *pareja.referencia)) {
        pareja.referencia = lectura;
    }
}

// A way there longer than this (the program's thread held up before the
// question left, the server busy) is read again, a few times at most.
constexpr qint64 kIdaHolgada = 2;

std::optional<Referencia> ReferenciaActual()
{
    Pareja &pareja = ParejaActual();
    if (pareja.desconocido)
        return std::nullopt;
    if (!pareja.referencia || Reloj().elapsed() - pareja.leidaEn > 60000) {
        for (int intento = 0; intento < 3; ++intento) {
            const std::optional<Referencia> lectura = Leer();
            if (!lectura) {
                pareja.desconocido = QGuiApplication::platformName() != QLatin1String("xcb");
                break;
            }
            Anotar(*lectura);
            if (Reloj().elapsed() - lectura->programa <= kIdaHolgada)
                break;
        }
    }
    return pareja.referencia;
}

// Further back than this a stamp is taken for another clock's.
constexpr qint64 kMaximoEnCola = 10 * 60 * 1000;

} // namespace

namespace RelojTeclas {

qint64 Ahora() { return Reloj().elapsed(); }

qint64 Pulsada(const QKeyEvent &tecla)
{
    const qint64 ahora = Ahora();
    if (tecla.timestamp() == 0)
        return ahora;
    const std::optional<Referencia> referencia = ReferenciaActual();
    if (!referencia)
        return ahora;
    const qint64 pulsada = referencia->programa + qint32(quint32(tecla.timestamp()) - referencia->ventanas);
    if (pulsada < ahora - kMaximoEnCola || pulsada > ahora + 1000)
        return ahora;
    // Never after it is handled.
    return std::min(pulsada, ahora);
}

std::optional<qint64> EnPantalla()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    // The server's answer to a question sent after the drawing: read once
    // it came. The reading pairs the clocks as well.
    if (const std::optional<Referencia> lectura = Leer())
        Anotar(*lectura);
    return Ahora();
}

} // namespace RelojTeclas
