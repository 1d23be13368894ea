#include "QorReintentoTransaccion.h"

#include "QorConnection.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

namespace {

// A random pause that grows with each run: two stations that crossed go on
// at different moments.
void PausaAntesDeRepetir(int ejecucion)
{
    QThread::msleep(quint32(QRandomGenerator::global()->bounded(10, 60) * ejecucion));
}

} // namespace

bool EjecutarConReintentos(TQorConnection *conexion, const std::function<bool()> &transaccion)
{
    if (!conexion || conexion->InTransaction())
        return transaccion();
    QElapsedTimer reloj;
    reloj.start();
    for (int ejecucion = 1;; ++ejecucion) {
        const bool otraMas = ejecucion < TQorReintentoTransaccion::kEjecuciones;
        conexion->OlvidarInterbloqueo();
        try {
            const bool hecho = transaccion();
            if (hecho || !conexion->Interbloqueada() || !otraMas || reloj.elapsed() >= TQorReintentoTransaccion::kPlazoMs)
                return hecho;
        } catch (...) {
            if (!conexion->Interbloqueada() || !otraMas || reloj.elapsed() >= TQorReintentoTransaccion::kPlazoMs)
                throw;
        }
        ++TQorReintentoTransaccion::Repetidas;
        PausaAntesDeRepetir(ejecucion);
    }
}
