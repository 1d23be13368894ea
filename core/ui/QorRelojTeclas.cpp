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

// Of a minute's readings the closest is kept; after it the pair starts
// again (a remote X server's clock may drift from this machine's).
constexpr qint64 kVidaPareja = 60000;

// A reading whose round trip took longer than this (the program's thread
// held up before the question left, the server busy) is read again, a few
// times at most.
constexpr qint64 kIdaHolgada = 2;

RelojTeclas::Pareja &ParejaActual()
{
    static RelojTeclas::Pareja pareja([] { return Reloj().elapsed(); }, AhoraEnVentanas);
    return pareja;
}

// The stamp `sello` on the program's clock, the pair renewed first if due.
std::optional<qint64> EnElPrograma(quint32 sello)
{
    static bool desconocido = false;   // a platform that gives no clock of its own
    if (desconocido)
        return std::nullopt;
    if (!ParejaActual().Renovar())
        desconocido = QGuiApplication::platformName() != QLatin1String("xcb");
    return ParejaActual().EnPrograma(sello);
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
    const std::optional<qint64> enPrograma = EnElPrograma(quint32(tecla.timestamp()));
    if (!enPrograma)
        return ahora;
    const qint64 pulsada = *enPrograma;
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
    // it came. The reading may bring the clocks closer as well.
    ParejaActual().Afinar();
    return Ahora();
}

Pareja::Pareja(std::function<qint64()> programa, std::function<std::optional<quint32>()> ventanas)
    : programa_(std::move(programa)), ventanas_(std::move(ventanas))
{
}

std::optional<Pareja::Referencia> Pareja::Leer()
{
    // The window system reads its clock a little after this (the way
    // there): paired with it, a stamp comes out early, never late.
    const qint64 antes = programa_();
    const std::optional<quint32> ventanas = ventanas_();
    if (!ventanas)
        return std::nullopt;
    return Referencia{antes, *ventanas};
}

bool Pareja::Vigente(qint64 ahora) const { return referencia_ && ahora - leidaEn_ <= kVidaPareja; }

// Closer: of the same time apart on the program's clock, less passed on
// the window system's (a shorter way there).
void Pareja::Anotar(const Referencia &lectura)
{
    const qint64 ida = (lectura.programa - referencia_->programa) - qint64(qint32(lectura.ventanas - referencia_->ventanas));
    if (ida > 0)
        referencia_ = lectura;
}

bool Pareja::Renovar()
{
    if (Vigente(programa_()))
        return true;
    for (int intento = 0; intento < 3; ++intento) {
        const std::optional<Referencia> lectura = Leer();
        if (!lectura)
            return false;
        if (intento == 0) {
            referencia_ = lectura;
            leidaEn_ = lectura->programa;
        } else {
            Anotar(*lectura);
        }
        if (programa_() - lectura->programa <= kIdaHolgada)
            break;
    }
    return true;
}

void Pareja::Afinar()
{
    const std::optional<Referencia> lectura = Leer();
    if (lectura && Vigente(lectura->programa))
        Anotar(*lectura);
}

std::optional<qint64> Pareja::EnPrograma(quint32 sello) const
{
    if (!referencia_)
        return std::nullopt;
    return referencia_->programa + qint32(sello - referencia_->ventanas);
}

} // namespace RelojTeclas
