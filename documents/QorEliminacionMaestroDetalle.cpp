#include "QorEliminacionMaestroDetalle.h"

#include "QorBloqueosOrigenes.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorGestorBloqueos.h"
#include "QorParametros.h"
#include "QorPlazoEspera.h"
#include "QorQuery.h"
#include "QorReintentoTransaccion.h"
#include "QorRutinasNegocio.h"

#include <QScopeGuard>
#include <QVector>

#include <algorithm>

namespace {

using TM = TQorTipoMaestroDetalle;

IQorServiciosEliminacionDocumento *gServiciosEliminacion = nullptr;

// A document loaded for editing keeps its lock row until its station lets it
// go; that row never counts as abandoned while it is there (a hundred years,
// in days), so a document open on another station is never deleted.
constexpr double kVigenciaBloqueoEdicionDias = 36500;

bool RecalculaCaja(TM tipo) { return tipo == TM::wvMDFacturaVenta || tipo == TM::wvMDFacturaCompra; }

} // namespace

void AsignarServiciosEliminacionDocumento(IQorServiciosEliminacionDocumento *servicios) { gServiciosEliminacion = servicios; }

IQorServiciosEliminacionDocumento &ServiciosEliminacionDocumento()
{
    return gServiciosEliminacion ? *gServiciosEliminacion : ServiciosEliminacionDelMotor();
}

TQorEliminacionMaestroDetalle::TQorEliminacionMaestroDetalle(TQorConnection *conexion, TQorParametros *paramForm,
                                                             TQorTipoMaestroDetalle tipo)
    : Conexion(conexion), ParamForm(paramForm), Tipo(tipo), STabla(TablaTipoMaestroDetalle(tipo)),
      STablaLineas(STabla + QStringLiteral("_lineas")), STablaRecibos(STabla + QStringLiteral("_recibos")),
      STablaProvisiones(STabla + QStringLiteral("_provisiones"))
{
}

QString TQorEliminacionMaestroDetalle::Eliminar(int id, int empresa)
{
    if (STabla.isEmpty())
        throw EQorExcepcion(QStringLiteral("Este tipo de documento no tiene una lista de documentos"));
    // Everything the deletion waits on (its lock row's write, the origins'
    // edit locks, the rows, the runs) shares one deadline.
    const TQorPlazoEspera plazo(Conexion);
    // The document's lock row, given up at once when another station holds
    // it (the edit lock of a station that has the document open).
    TQorGestorBloqueos bloqueos(nullptr, ParamForm, STabla);
    bloqueos.IRef_Empresa = empresa;
    bloqueos.DTiempoMaximoBloqueo = kVigenciaBloqueoEdicionDias;
    if (!bloqueos.GenerarBloqueo(id, true)) {
        bloqueos.Bloqueado(id, false);
        return QStringLiteral("No puede eliminar el registro esta bloqueado por ") + bloqueos.SUsuarioBloqueo;
    }
    const auto liberar = qScopeGuard([&] {
        try {
            bloqueos.Desbloquear(id);
        } catch (...) {
            // The row is left to be found stale; the deletion's own outcome counts.
        }
    });
    // Each run reads the document again: one the database undid for
    // crossing locks with another station starts over from what is stored.
    QString motivo;
    EjecutarConReintentos(Conexion, [&] {
        motivo = EliminarBloqueado(id);
        return true;
    });
    return motivo;
}

QString TQorEliminacionMaestroDetalle::EliminarBloqueado(int id)
{
    const QVariantMap clave{{QStringLiteral("id"), id}};
    TQorQuery q(Conexion);

    // What decides the deletion is read again under the lock, never taken
    // from the row in memory, which may be older than the database.
    if (!q.EjecutaOpen(QStringLiteral(" SELECT codigo, fecha, ref_empresa, exportado, cobrado FROM ") + STabla +
                           QStringLiteral(" WHERE id = :id"),
                       clave)) {
        if (!q.Active())
            throw EQorExcepcion(QStringLiteral("No se ha podido leer el documento: sin conexión con la base de datos"));
        return QString();   // another station deleted it already
    }
    const QString codigo = q.FieldByName(QStringLiteral("codigo")).AsString();
    const QDate fecha = q.FieldByName(QStringLiteral("fecha")).AsDate();
    const int empresa = q.FieldByName(QStringLiteral("ref_empresa")).AsInteger();
    // A converted or collected document stays: why, from the row just read.
    const auto rechazo = [&q, &codigo]() -> QString {
        if (q.FieldByName(QStringLiteral("exportado")).AsInteger() > 0)
            return QStringLiteral("No puede eliminar el registro ") + codigo + QStringLiteral(" ya que esta exportado");
        if (q.FieldByName(QStringLiteral("cobrado")).AsInteger() > 0)
            return QStringLiteral("No puede eliminar el registro ") + codigo + QStringLiteral(" ya que esta cobrado");
        return QString();
    };
    if (const QString motivo = rechazo(); !motivo.isEmpty())
        return motivo;

    // The lines: stock to give back and origin lines to free.
    QVector<TQorCambioStock> cambios;
    TQorListaDatosActEstadoExportacionLineas origenes;
    q.EjecutaOpen(QStringLiteral(" SELECT id, ref_cabecera, ref_articulo, ref_almacen, ref_talla, ref_color, "
                                 "movimiento_stock_dec, origen, ref_linea_origen, ref_cabecera_origen, ref_almacen_destino FROM ") +
                      STablaLineas + QStringLiteral(" WHERE ref_cabecera = :id ORDER BY id"),
                  clave);
    for (q.First(); !q.Eof(); q.Next()) {
        const int articulo = q.FieldByName(QStringLiteral("ref_articulo")).AsInteger();
        const int almacen = q.FieldByName(QStringLiteral("ref_almacen")).AsInteger();
        const int talla = q.FieldByName(QStringLiteral("ref_talla")).AsInteger();
        const int color = q.FieldByName(QStringLiteral("ref_color")).AsInteger();
        if (TipoMueveStock(Tipo) && articulo > 0 && almacen > 0) {
            const double cantidad = -q.FieldByName(QStringLiteral("movimiento_stock_dec")).AsFloat();
            if (cantidad != 0) {
                cambios.append({articulo, almacen, talla, color, cantidad});
                const int destino = q.FieldByName(QStringLiteral("ref_almacen_destino")).AsInteger();
                if (Tipo == TM::wvMDMovimientoAlmacenes && destino > 0)
                    cambios.append({articulo, destino, talla, color, -cantidad});
            }
        }
        const int origen = q.FieldByName(QStringLiteral("origen")).AsInteger();
        if (origen > 0) {
            TQorDatosActEstadoExportacionLineas a;
            a.Accion = TQorTipoAccionLineas::wvAL_Eliminar;
            a.TipoOrigen = TipoOrigenDeCodigoGuardado(origen);
            a.TipoDestino = Tipo;
            a.Id_Tipo_Destino = CodigoGuardadoTipoMaestroDetalle(Tipo);
            a.Id_Destino_Linea = q.FieldByName(QStringLiteral("id")).AsInteger();
            a.Id_Destino_Cabecera = q.FieldByName(QStringLiteral("ref_cabecera")).AsInteger();
            a.Id_Tipo_Origen = origen;
            a.Id_Origen_Linea = q.FieldByName(QStringLiteral("ref_linea_origen")).AsInteger();
            a.Id_Origen_Cabecera = q.FieldByName(QStringLiteral("ref_cabecera_origen")).AsInteger();
            origenes.append(a);
        }
    }

    // Days whose cash row follows: the document's, then its receipts' other days.
    QVector<QDate> fechas;
    if (RecalculaCaja(Tipo)) {
        fechas.append(fecha);
        q.EjecutaOpen(QStringLiteral(" SELECT fecha FROM ") + STablaRecibos +
                          QStringLiteral(" WHERE ref_cabecera = :id AND fecha <> :fecha ORDER BY fecha"),
                      {{QStringLiteral("id"), id}, {QStringLiteral("fecha"), fecha}});
        for (q.First(); !q.Eof(); q.Next()) {
            const QDate dia = q.FieldByName(QStringLiteral("fecha")).AsDate();
            if (dia.isValid() && !fechas.contains(dia))
                fechas.append(dia);
        }
    }
    q.Close();

    IQorServiciosEliminacionDocumento &servicios = ServiciosEliminacionDocumento();

    // The documents its lines came from, held until the transaction has
    // ended: a station saving or deleting from one of them meanwhile waits.
    TQorBloqueosOrigenes bloqueosOrigen(ParamForm, Conexion);
    QVector<TQorDocumentoOrigen> documentosOrigen;
    for (const TQorDatosActEstadoExportacionLineas &a : std::as_const(origenes))
        if (a.Id_Origen_Cabecera > 0 &&
            std::none_of(documentosOrigen.cbegin(), documentosOrigen.cend(), [&](const TQorDocumentoOrigen &d) {
                return d.Tipo == a.TipoOrigen && d.Id == a.Id_Origen_Cabecera;
            }))
            documentosOrigen.append({a.TipoOrigen, a.Id_Origen_Cabecera});
    if (!bloqueosOrigen.Tomar(documentosOrigen))
        return QStringLiteral("No puede eliminar el registro %1: su documento de origen %2 lo está modificando el usuario "
                              "%3 en otro puesto")
            .arg(codigo.trimmed(), bloqueosOrigen.CodigoOcupado(), bloqueosOrigen.UsuarioOcupado());

    // All of it or nothing: origin lines, receipts, lines, header, stock,
    // change log and cash rows; each statement sees what other stations
    // committed before it (the cash rows above all).
    const QString leerConfirmado = Conexion->Dialecto().SentenciaLeerConfirmado();
    if (!leerConfirmado.isEmpty() && !Conexion->InTransaction())
        q.EjecutarConsulta(leerConfirmado);
    TQorTransaccion transaccion(Conexion);
    transaccion.ExigirIniciada(QStringLiteral("No se ha podido iniciar la transacción para eliminar el registro ") + codigo);
    // The rows in the one order every writer keeps (QorOrdenBloqueos.h), as
    // the save does, so a deletion and a save never wait for each other
    // crosswise: the origins' headers, the document's, the articles, their
    // stock rows, the cash rows.
    bloqueosOrigen.BloquearCabeceras();
    // Read once more, now locking the row: a conversion that already let the
    // document's lock row go may still be committing its new state; this
    // waits for it and sees what it wrote.
    if (!q.EjecutaOpenBloqueando(QStringLiteral(" SELECT exportado, cobrado FROM ") + STabla + QStringLiteral(" WHERE id = :id"),
                                 clave))
        return QString();   // another station deleted it meanwhile
    if (const QString motivo = rechazo(); !motivo.isEmpty())
        return motivo;
    q.Close();
    if (!origenes.isEmpty())
        servicios.ActualizarLineasOrigen(ParamForm, origenes);
    const auto borrar = [&](const QString &tabla, const QString &condicion) {
        if (!q.EjecutaDelete(tabla, condicion, clave))
            throw EQorExcepcion(QStringLiteral("No se ha podido eliminar el registro ") + codigo +
                                QStringLiteral(": sin conexión con la base de datos"));
    };
    if (DatosTipoMaestroDetalle(Tipo).ProvisionesYRecibos) {
        borrar(STablaProvisiones, QStringLiteral(" AND ref_cabecera = :id"));
        borrar(STablaRecibos, QStringLiteral(" AND ref_cabecera = :id"));
    }
    borrar(STablaLineas, QStringLiteral(" AND ref_cabecera = :id"));
    borrar(STabla, QStringLiteral(" AND id = :id"));
    // A stock the give-back would leave past its column keeps the document
    // whole (the transaction rolls back unconfirmed).
    if (const QString rechazo = ActualizarStockEnOrden(Conexion, cambios); !rechazo.isEmpty())
        return QStringLiteral("No se puede eliminar el registro %1: %2.").arg(codigo.trimmed(), rechazo);
    if (ParamForm)
        ParamForm->InsertarLogDetallado(STabla, id, QStringLiteral("Elimina"), QString(), Conexion);
    for (const QDate &dia : std::as_const(fechas))
        servicios.RecalcularCajaDiaria(ParamForm, empresa, dia);
    if (!transaccion.Confirmar()) {
        if (Conexion->ConfirmacionIncierta())
            return ResolverConfirmacionIncierta(id, codigo);
        throw EQorExcepcion(
            Conexion->MensajeConfirmacionFallida(QStringLiteral("No se ha podido confirmar la eliminación del registro ") + codigo));
    }
    return QString();
}

QString TQorEliminacionMaestroDetalle::ResolverConfirmacionIncierta(int id, const QString &codigo)
{
    // The deletion was stored exactly when the header is gone: a deletion
    // tried again after this finds it gone and does nothing more.
    bool sigue = false;
    try {
        TQorQuery q(Conexion);   // a read: it reconnects on its own
        sigue = q.EjecutaOpen(QStringLiteral("SELECT id FROM ") + STabla + QStringLiteral(" WHERE id = :id"),
                              {{QStringLiteral("id"), id}});
        if (!sigue && !q.Active())
            throw EQorExcepcion(QStringLiteral("sin conexión con la base de datos"));
    } catch (const std::exception &error) {
        throw EQorExcepcion(QStringLiteral("Se perdió la conexión con la base de datos al confirmar la eliminación del "
                                           "registro %1 y no se ha podido comprobar si se eliminó (%2). Vuelva a "
                                           "eliminarlo cuando haya conexión: si ya se eliminó, no se hará nada más.")
                                .arg(codigo.trimmed(), MensajeDeExcepcion(error)));
    }
    if (sigue)
        throw EQorExcepcion(QStringLiteral("No se ha eliminado el registro %1: se perdió la conexión con la base de datos "
                                           "al confirmarlo. Vuelva a eliminarlo.")
                                .arg(codigo.trimmed()));
    return QString();
}
