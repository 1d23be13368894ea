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

// One moment read on both clocks.
struct Referencia {
    qint64 programa;
    quint32 ventanas;
};

// Read again each minute: a remote X server's clock may drift from this
// machine's.
std::optional<Referencia> ReferenciaActual()
{
    static std::optional<Referencia> referencia;
    static bool desconocido = false;
    if (desconocido)
        return std::nullopt;
    if (!referencia || Reloj().elapsed() - referencia->programa > 60000) {
        const qint64 antes = Reloj().elapsed();
        const std::optional<quint32> ventanas = AhoraEnVentanas();
        if (!ventanas) {
            desconocido = QGuiApplication::platformName() != QLatin1String("xcb");
            return std::nullopt;
        }
        referencia = Referencia{(antes + Reloj().elapsed()) / 2, *ventanas};
    }
    return referencia;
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
    // Never after it is handled: the two readings of the reference are a
    // round trip apart.
    return std::min(pulsada, ahora);
}

} // namespace RelojTeclas
