#include "QorReintentoTransaccion.h"

#include "QorConnection.h"

#include <QElapsedTimer>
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

// Whether a failed run may be followed by another.
bool OtraEjecucion(const TQorConnection *conexion, int ejecucion, const QElapsedTimer &reloj)
{
    return conexion->Interbloqueada() && !conexion->EsperaAgotada() &&
           ejecucion < TQorReintentoTransaccion::kEjecuciones && reloj.elapsed() < TQorReintentoTransaccion::kPlazoMs;
}

} // namespace

bool EjecutarConReintentos(TQorConnection *conexion, const std::function<bool()> &transaccion)
{
    if (!conexion || conexion->InTransaction() || conReintentos.contains(conexion))
        return transaccion();
    conReintentos.append(conexion);
    const auto fuera = qScopeGuard([conexion] { conReintentos.removeOne(conexion); });
    QElapsedTimer reloj;
    reloj.start();
    for (int ejecucion = 1;; ++ejecucion) {
        conexion->OlvidarInterbloqueo();
        try {
            const bool hecho = transaccion();
            if (hecho || !OtraEjecucion(conexion, ejecucion, reloj))
                return hecho;
        } catch (...) {
            if (!OtraEjecucion(conexion, ejecucion, reloj))
                throw;
        }
        ++TQorReintentoTransaccion::Repetidas;
        PausaAntesDeRepetir(ejecucion);
    }
}
