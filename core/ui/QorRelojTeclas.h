#pragma once
// When a key was pressed, on the program's own clock. The window system
// stamps each key with the moment it was pressed, on a clock of its own: on
// X11 the X server's time; on the offscreen platform (and for keys the
// program makes itself) Qt's event clock. A key that waits in the queue
// behind a paint or a long task is handled well after it was pressed, so a
// rule about when the user pressed it reads the stamp, not the moment the
// key is handled.
//
// Both moments a guard compares err only towards a longer guard: a key is
// never taken as pressed later than it was (the pairing of the two clocks
// takes the program's moment before the window system's answer was asked
// for), and what the program drew is never taken as on the screen sooner
// than it was (EnPantalla waits for the window system's answer).

#include <QtGlobal>

#include <functional>
#include <optional>

class QKeyEvent;

namespace RelojTeclas {

// Now, in ms on the program's monotonic clock.
qint64 Ahora();

// The moment `tecla` was pressed, on that clock. The moment it is handled
// when its stamp cannot be read: no stamp (a key sent straight to a
// widget), a platform whose clock is not known here, or a stamp that fits
// no moment of the last minutes (a key made on another clock).
qint64 Pulsada(const QKeyEvent &tecla);

// The moment, on the program's clock, by which everything the program has
// drawn so far is on the screen. On X11 a round trip to the server: it
// handles the program's requests in order, so its answer comes once the
// windows mapped and the pictures sent before are drawn (a key pressed
// before that answer was not pressed on what the user saw). Elsewhere
// (offscreen, or an unknown platform) nothing: the drawing is done when
// the paint is.
std::optional<qint64> EnPantalla();

// The pairing of the program's clock with the window system's behind
// Pulsada and EnPantalla, on the two clocks it is given: `programa` (ms)
// and `ventanas`, a round trip to the window system that returns its clock
// then (nothing: it gives none). A reading takes the program's moment
// before the question leaves, so a stamp is never turned into a moment
// later than the one it names; of the readings of the last minute it keeps
// the closest (the shortest way there).
class Pareja {
public:
    Pareja(std::function<qint64()> programa, std::function<std::optional<quint32>()> ventanas);

    // Without a pair, or with one a minute old: a new pair, read until a
    // reading comes back fast (a few times at most). False: a reading
    // failed (the pair in use, if any, is kept).
    bool Renovar();
    // One reading that takes over the pair in use if it is closer. It
    // never starts a pair: a round trip made for another end (EnPantalla's
    // waits for the drawing) may be slow, and a pair read once from it
    // would time every key early by the wait.
    void Afinar();
    // The window system's stamp `sello` on the program's clock; nothing
    // before the first pair.
    std::optional<qint64> EnPrograma(quint32 sello) const;

private:
    struct Referencia {
        qint64 programa;
        quint32 ventanas;
    };
    std::optional<Referencia> Leer();
    bool Vigente(qint64 ahora) const;
    void Anotar(const Referencia &lectura);

    std::function<qint64()> programa_;
    std::function<std::optional<quint32>()> ventanas_;
    std::optional<Referencia> referencia_;
    qint64 leidaEn_ = 0;   // when the pair in use was first read
};

} // namespace RelojTeclas
