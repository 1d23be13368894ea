#pragma once
// One deadline for everything a writer's operation waits on: the edit locks
// of other documents it needs, another station's write lock on the file
// (SQLite), the rows another session holds (a server), a series' numbering
// and the runs a crossing of locks makes it repeat. Each of those waits
// alone lasts up to the connection's wait for another writer (ten seconds);
// one after another they would add up. Under a deadline each wait gets only
// what is left of it, so the user hears that another station is busy after
// about ten seconds in all, whatever the operation waited on.
//
// A deadline belongs to the thread that opens it (a connection belongs to
// its thread): the first TQorPlazoEspera of a thread opens it, the ones made
// while it is in force (a save inside a save) join it, and it ends with the
// first one. Every statement run meanwhile on a connection of this thread
// waits at most what is left (TQorConnection::AjustarEsperaAlPlazo: a
// server's session lock wait set to the seconds left, rounded up; SQLite's
// busy wait to the milliseconds left); when the deadline ends, those
// connections get their own wait back.

#include <QtGlobal>

class TQorConnection;

class TQorPlazoEspera {
public:
    // The deadline of the connection's own wait for another writer
    // (TQorConnection::EsperaEscritor; ten seconds without one), unless
    // this thread has one in force.
    explicit TQorPlazoEspera(const TQorConnection *conexion);
    ~TQorPlazoEspera();
    TQorPlazoEspera(const TQorPlazoEspera &) = delete;
    TQorPlazoEspera &operator=(const TQorPlazoEspera &) = delete;

    // Whether this thread has a deadline in force.
    static bool Vigente();
    // Milliseconds left of it (0 once it has passed); -1 with none in force.
    static qint64 RestanteMs();
    // `esperaMs` cut to what is left, when a deadline is in force.
    static int Acotar(int esperaMs);
    // A connection whose wait was cut for the deadline: it gets its own
    // back when the deadline ends (AjustarEsperaAlPlazo calls it).
    static void AnotarConexion(TQorConnection *conexion);

private:
    bool abierto_ = false;   // this one opened the deadline
};
