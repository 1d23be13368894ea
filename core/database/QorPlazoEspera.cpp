/*
 * Keeps one deadline per thread in a thread_local record. The first TQorPlazoEspera built while
 * none is in force opens it from the connection's writer wait and notes that it opened it; ones
 * built inside it change nothing. AnotarConexion lists the connections whose wait was cut. The
 * opener's destructor ends the deadline and tells each listed connection that still exists and is
 * connected to set its wait again.
 */
#include "QorPlazoEspera.h"

#include "QorConnection.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QVector>

#include <algorithm>

namespace {

struct TPlazoHilo {
    bool vigente = false;
    QDeadlineTimer fin;
    QVector<QPointer<TQorConnection>> acortadas;   // the connections whose wait was cut
};

thread_local TPlazoHilo tPlazo;

} // namespace

TQorPlazoEspera::TQorPlazoEspera(const TQorConnection *conexion)
{
    if (tPlazo.vigente)
        return;
    const int plazoMs = conexion ? conexion->EsperaEscritor() : TQorDialecto::kEsperaEscritorMs;
    tPlazo.vigente = true;
    tPlazo.fin = QDeadlineTimer(plazoMs, Qt::PreciseTimer);
    tPlazo.acortadas.clear();
    abierto_ = true;
}

TQorPlazoEspera::~TQorPlazoEspera()
{
    if (!abierto_)
        return;
    tPlazo.vigente = false;
    // The list is emptied and vigente is already false before the calls, so the AnotarConexion
    // that AjustarEsperaAlPlazo makes returns at once and adds nothing back.
    const QVector<QPointer<TQorConnection>> acortadas = std::exchange(tPlazo.acortadas, {});
    for (const QPointer<TQorConnection> &conexion : acortadas) {
        if (!conexion || !conexion->Connected())
            continue;   // gone, or closed: it opens again with its own wait
        try {
            conexion->AjustarEsperaAlPlazo();
        } catch (...) {
            // A connection that cannot be told now is told before its next statement.
        }
    }
}

bool TQorPlazoEspera::Vigente() { return tPlazo.vigente; }

qint64 TQorPlazoEspera::RestanteMs()
{
    if (!tPlazo.vigente)
        return -1;
    return std::max<qint64>(0, tPlazo.fin.remainingTime());
}

int TQorPlazoEspera::Acotar(int esperaMs)
{
    const qint64 restante = RestanteMs();
    // For example, Acotar(10000) gives 3200 with 3200 ms left, 0 once the deadline has passed, and
    // 10000 with no deadline in force.
    return restante < 0 ? esperaMs : int(std::min<qint64>(esperaMs, restante));
}

void TQorPlazoEspera::AnotarConexion(TQorConnection *conexion)
{
    if (!tPlazo.vigente || !conexion)
        return;
    for (const QPointer<TQorConnection> &c : std::as_const(tPlazo.acortadas))
        if (c == conexion)
            return;
    tPlazo.acortadas.append(conexion);
}
