#pragma once
// When a key was pressed, on the program's own clock. The window system
// stamps each key with the moment it was pressed, on a clock of its own: on
// X11 the X server's time; on the offscreen platform (and for keys the
// program makes itself) Qt's event clock. A key that waits in the queue
// behind a paint or a long task is handled well after it was pressed, so a
// rule about when the user pressed it reads the stamp, not the moment the
// key is handled.

#include <QtGlobal>

class QKeyEvent;

namespace RelojTeclas {

// Now, in ms on the program's monotonic clock.
qint64 Ahora();

// The moment `tecla` was pressed, on that clock. The moment it is handled
// when its stamp cannot be read: no stamp (a key sent straight to a
// widget), a platform whose clock is not known here, or a stamp that fits
// no moment of the last minutes (a key made on another clock).
qint64 Pulsada(const QKeyEvent &tecla);

} // namespace RelojTeclas
