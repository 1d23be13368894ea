#pragma once
// A whole transaction run again when the database undid it for crossing
// locks. Two stations that lock the same rows in opposite orders (a server
// deadlock) make the database undo one of them; rolled back and run again a
// moment later, from its very start, it nearly always goes through. Only
// what a station cannot help is retried: a refusal, any other failure, a
// lock waited for past the wait (a server's row, a one-writer database's
// busy file: the wait was the limit) are answered at once.

#include "QorDialecto.h"

#include <QString>

#include <atomic>
#include <functional>

class TQorConnection;

struct TQorReintentoTransaccion {
    // Runs in all, the first included, and the time after which no new run
    // starts: the ten seconds a statement waits for another station (the
    // connection's own wait, when changed: it is the deadline's length,
    // QorPlazoEspera.h).
    static constexpr int kEjecuciones = 5;
    static constexpr int kPlazoMs = TQorDialecto::kEsperaEscritorMs;
    // Runs repeated so far in this process (the tests read it).
    static inline std::atomic<int> Repetidas{0};
};

// Runs `transaccion` (true: done), a unit that begins, ends and undoes on
// failure its own transaction on `conexion`, and runs it again while it
// failed (false, or an exception) because the database undid it for
// crossing locks (TQorConnection::Interbloqueada) and not for a lock waited
// for past the wait (TQorConnection::EsperaAgotada), after a short random
// pause, up to kEjecuciones runs and while the deadline of this thread has
// not passed: the runs and everything each waits on share one deadline
// (TQorPlazoEspera, opened here unless the caller opened one). The
// unit must start from the same state each time: whatever a failed run
// changed in memory, it puts back. The last run's outcome is the answer: its
// false, or its exception passed on. Inside another transaction, or inside
// another such run on the same connection, the unit runs once: the outer
// one's owner decides.
bool EjecutarConReintentos(TQorConnection *conexion, const std::function<bool()> &transaccion);
