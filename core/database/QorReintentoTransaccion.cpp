#include "QorReintentoTransaccion.h"

#include "QorConnection.h"
#include "QorPlazoEspera.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>
#include <QVector>

namespace {

// The connections whose transactions this thread runs under a retry now
// (a connection belongs to its thread): a unit inside another runs once.
thread_local QVector<const TQorConnection *> conReintentos;

// A random pause that grows with each run: two stations that crossed go on
// at different moments.
void PausaAntesDeRepetir(int ejecucion)
{
    QThread::msleep(quint32(QRandomGenerator::global()->bounded(10, 60) * ejecucion));
}

// Whether a failed run may be followed by another: never once the deadline
// has passed (a run then could not wait for anything).
bool OtraEjecucion(const TQorConnection *conexion, int ejecucion)
{
    return conexion->Interbloqueada() && !conexion->EsperaAgotada() &&
           ejecucion < TQorReintentoTransaccion::kEjecuciones && TQorPlazoEspera::RestanteMs() > 0;
}

} // namespace

bool EjecutarConReintentos(TQorConnection *conexion, const std::function<bool()> &transaccion)
{
    if (!conexion || conexion->InTransaction() || conReintentos.contains(conexion))
        return transaccion();
    conReintentos.append(conexion);
    const auto fuera = qScopeGuard([conexion] { conReintentos.removeOne(conexion); });
    // One deadline for every run and all each one waits on (the operation's
    // own when it opened one before, as a document's deletion does).
    const TQorPlazoEspera plazo(conexion);
    for (int ejecucion = 1;; ++ejecucion) {
        conexion->OlvidarInterbloqueo();
        try {
            const bool hecho = transaccion();
            if (hecho || !OtraEjecucion(conexion, ejecucion))
                return hecho;
        } catch (...) {
            if (!OtraEjecucion(conexion, ejecucion))
                throw;
        }
        ++TQorReintentoTransaccion::Repetidas;
        PausaAntesDeRepetir(ejecucion);
    }
}
