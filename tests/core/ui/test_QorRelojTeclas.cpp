// The pairing of the program's clock with the window system's that times
// the keys (RelojTeclas::Pareja), on simulated clocks: round trips of every
// shape, and a key pressed after them whose stamp must never come out later
// than the moment it was pressed, and as close to it as the best reading
// allows.
#include "QorRelojTeclas.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A round trip to the window system, in ms: the way there, the way back,
// and the program's thread held up after the answer came.
struct Viaje {
    qint64 ida = 0, vuelta = 0, retenido = 0;
};

// A machine's two clocks: the window system's runs `desfase` ms ahead of
// the program's, on 32 bits (it wraps); each round trip asked takes the
// next shape given, and a fast one once they run out.
class Relojes {
public:
    Relojes(quint32 desfase, std::vector<Viaje> viajes) : desfase_(desfase), viajes_(std::move(viajes)) {}

    RelojTeclas::Pareja Pareja()
    {
        return RelojTeclas::Pareja([this] { return ahora_; }, [this] { return Ventanas(); });
    }
    // The window system's stamp on a key pressed `tras` ms from now, and
    // that moment on the program's clock.
    std::pair<quint32, qint64> Tecla(qint64 tras) const { return {quint32(ahora_ + tras) + desfase_, ahora_ + tras}; }

    void Avanzar(qint64 ms) { ahora_ += ms; }
    void Derivar(qint32 ms) { desfase_ += quint32(ms); }
    void Viajes(std::vector<Viaje> viajes)
    {
        viajes_ = std::move(viajes);
        hechos_ = 0;
    }
    int Hechos() const { return hechos_; }

private:
    std::optional<quint32> Ventanas()
    {
        const Viaje viaje = hechos_ < int(viajes_.size()) ? viajes_[size_t(hechos_)] : Viaje{};
        ++hechos_;
        ahora_ += viaje.ida;
        const quint32 leido = quint32(ahora_) + desfase_;
        ahora_ += viaje.vuelta + viaje.retenido;
        return leido;
    }

    qint64 ahora_ = 1000;
    quint32 desfase_;
    std::vector<Viaje> viajes_;
    int hechos_ = 0;
};

// How early a key pressed after the pairing counts (negative: later than
// it was pressed).
qint64 Adelanto(const RelojTeclas::Pareja &pareja, const Relojes &relojes)
{
    const auto [sello, pulsada] = relojes.Tecla(50);
    const std::optional<qint64> enPrograma = pareja.EnPrograma(sello);
    return enPrograma ? pulsada - *enPrograma : -1000000;
}

struct CasoPareja {
    const char *nombre;
    quint32 desfase;
    std::vector<Viaje> viajes;
    int lecturas;      // round trips asked before the first key is timed
    qint64 adelanto;   // the shortest way there among them
};

void PrintTo(const CasoPareja &caso, std::ostream *salida) { *salida << caso.nombre; }

class ParejaDeRelojes : public ::testing::TestWithParam<CasoPareja> {};

// The first key pairs the clocks: a slow reading is read again (three at
// most), the closest is kept, and whatever the shape of the round trips the
// key counts no later than it was pressed, early only by that reading's way
// there.
TEST_P(ParejaDeRelojes, UnaTeclaNuncaCuentaDespuesDeSuPulsacionYLaLecturaMasCenyidaManda)
{
    const CasoPareja &caso = GetParam();
    Relojes relojes(caso.desfase, caso.viajes);
    RelojTeclas::Pareja pareja = relojes.Pareja();
    ASSERT_TRUE(pareja.Renovar());
    EXPECT_EQ(relojes.Hechos(), caso.lecturas);
    const qint64 adelanto = Adelanto(pareja, relojes);
    EXPECT_GE(adelanto, 0) << "la tecla cuenta " << -adelanto << " ms después de pulsarse";
    EXPECT_EQ(adelanto, caso.adelanto);
}

INSTANTIATE_TEST_SUITE_P(
    Viajes, ParejaDeRelojes,
    ::testing::Values(
        CasoPareja{"Rapido", 5000, {{0, 1, 0}}, 1, 0},
        CasoPareja{"RespuestaLenta", 5000, {{1, 30, 0}, {1, 30, 0}, {1, 30, 0}}, 3, 1},
        CasoPareja{"HiloRetenidoTrasLaRespuesta", 5000, {{0, 0, 40}, {0, 0, 40}, {0, 0, 40}}, 3, 0},
        CasoPareja{"HiloRetenidoAntesDePreguntar", 5000, {{25, 0, 0}, {25, 0, 0}, {25, 0, 0}}, 3, 25},
        CasoPareja{"PrimeraLentaLuegoRapida", 5000, {{25, 0, 0}, {0, 1, 0}}, 2, 0},
        CasoPareja{"LaMasCenyidaEnMedio", 5000, {{6, 0, 0}, {1, 2, 0}, {4, 0, 0}}, 3, 1},
        // The window system's clock wraps after the closest reading, before
        // the next and the key.
        CasoPareja{"RelojDeVentanasDandoLaVuelta", 0xfffffffcu - 1001, {{1, 5, 0}, {3, 0, 0}, {3, 0, 0}}, 3, 1}),
    [](const ::testing::TestParamInfo<CasoPareja> &info) { return std::string(info.param.nombre); });

// The screen's round trips (EnPantalla) read the clocks again: a closer
// reading takes over, a looser one changes nothing.
TEST(ParejaDeRelojesLeida, UnaLecturaPosteriorSoloCambiaLaParejaSiEsMasCenyida)
{
    Relojes relojes(5000, {{5, 0, 0}, {5, 0, 0}, {5, 0, 0}});
    RelojTeclas::Pareja pareja = relojes.Pareja();
    ASSERT_TRUE(pareja.Renovar());
    EXPECT_EQ(Adelanto(pareja, relojes), 5);
    struct Paso {
        Viaje viaje;
        qint64 adelanto;
    };
    for (const Paso &paso : {Paso{{2, 10, 0}, 2}, Paso{{3, 0, 0}, 2}, Paso{{0, 0, 30}, 0}, Paso{{4, 1, 1}, 0}}) {
        relojes.Avanzar(1000);
        relojes.Viajes({paso.viaje});
        pareja.Afinar();
        EXPECT_EQ(Adelanto(pareja, relojes), paso.adelanto)
            << "tras un viaje de ida " << paso.viaje.ida << ", vuelta " << paso.viaje.vuelta;
    }
}

// The screen's round trip waits for the drawing: 300 ms on a busy server.
// Whether there is no pair yet (the program's first dialog) or the one in
// use is a minute old, that slow reading never becomes the pair: the next
// key pairs the clocks afresh and counts from the moment it was pressed.
TEST(ParejaDeRelojesLeida, UnaLecturaLentaDeLaPantallaNoEmpiezaLaPareja)
{
    for (const qint64 tras : {qint64(-1), qint64(61000)}) {
        Relojes relojes(5000, {});
        RelojTeclas::Pareja pareja = relojes.Pareja();
        if (tras >= 0) {
            ASSERT_TRUE(pareja.Renovar());
            relojes.Avanzar(tras);
        }
        relojes.Viajes({{300, 0, 0}});
        pareja.Afinar();
        relojes.Viajes({{0, 1, 0}});
        ASSERT_TRUE(pareja.Renovar());
        EXPECT_EQ(Adelanto(pareja, relojes), 0) << (tras < 0 ? "sin pareja" : "con una pareja de hace un minuto");
    }
}

// A window system whose clock runs apart from the program's (a remote X
// server): after a minute the pair starts again from new readings, even
// looser ones, so that the drift never makes a key count later.
TEST(ParejaDeRelojesLeida, PasadoUnMinutoLaParejaEmpiezaDeNuevo)
{
    Relojes relojes(5000, {{0, 1, 0}});
    RelojTeclas::Pareja pareja = relojes.Pareja();
    ASSERT_TRUE(pareja.Renovar());
    relojes.Avanzar(30000);
    relojes.Derivar(30);
    relojes.Viajes({{3, 0, 0}});
    ASSERT_TRUE(pareja.Renovar());
    EXPECT_EQ(relojes.Hechos(), 0) << "una pareja de hace medio minuto se vuelve a leer";
    relojes.Avanzar(31000);
    relojes.Viajes({{3, 0, 0}, {3, 0, 0}, {3, 0, 0}});
    ASSERT_TRUE(pareja.Renovar());
    EXPECT_EQ(relojes.Hechos(), 3);
    EXPECT_EQ(Adelanto(pareja, relojes), 3);
}

// A window system that gives no clock: no pair, and the caller times the
// key by when it is handled.
TEST(ParejaDeRelojesLeida, SinRelojDeVentanasNoHayPareja)
{
    RelojTeclas::Pareja pareja([] { return qint64(1000); }, [] { return std::optional<quint32>(); });
    EXPECT_FALSE(pareja.Renovar());
    EXPECT_FALSE(pareja.EnPrograma(1234).has_value());
}

} // namespace
