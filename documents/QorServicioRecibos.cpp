/*
 * Keeps the receipts service's maker in one process-wide slot guarded by a mutex, and sends each
 * receipt call to a fresh service made from it. With no maker set, or with a maker that returns
 * null, a call adds the not-available message to the document's Mensajes and returns false.
 */
#include "QorServicioRecibos.h"

#include "QorGMaestroDetalle.h"

#include <QMutex>

namespace {
QMutex mutexFabrica;
TFabricaServicioRecibos &Fabrica()
{
    // As a function-local static it is built on first use, so no order of static initialisation
    // matters.
    static TFabricaServicioRecibos fabrica;
    return fabrica;
}
std::unique_ptr<IQorServicioRecibos> CrearServicio()
{
    QMutexLocker bloqueo(&mutexFabrica);
    // An empty maker gives nullptr instead of throwing; the maker itself runs under the lock.
    return Fabrica() ? Fabrica()() : nullptr;
}
}  // namespace

const QString kMensajeServicioRecibosNoDisponible =
    QStringLiteral("El servicio de recibos no está disponible todavía: no se ha podido registrar el recibo.");

void AsignarFabricaServicioRecibos(TFabricaServicioRecibos fabrica)
{
    QMutexLocker bloqueo(&mutexFabrica);
    Fabrica() = std::move(fabrica);
}

bool InsertaModificaRecibo(TQorGMaestroDetalle &documento, const TQorDatosRecibo &recibo)
{
    const auto servicio = CrearServicio();
    if (!servicio) {
        documento.Mensajes << kMensajeServicioRecibosNoDisponible;
        return false;
    }
    return servicio->InsertaModificaRecibo(documento, recibo);
}

bool EliminarRecibo(TQorGMaestroDetalle &documento, int idRecibo)
{
    const auto servicio = CrearServicio();
    if (!servicio) {
        documento.Mensajes << kMensajeServicioRecibosNoDisponible;
        return false;
    }
    return servicio->EliminarRecibo(documento, idRecibo);
}
