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

} // namespace RelojTeclas
