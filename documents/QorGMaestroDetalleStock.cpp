// Steps of a document's save that reach beyond its own rows: the stock its
// lines move, its conversion state, the origin lines it was converted from,
// the next date of the recurring document it came from, and the daily cash
// rows. All of them run inside the save's transaction.

#include "QorGMaestroDetalle.h"

#include "QorClasesBase.h"
#include "QorConnection.h"
#include "QorEliminacionMaestroDetalle.h"
#include "QorExcepcion.h"
#include "QorParametros.h"
#include "QorRutinasNegocio.h"

#include <QSet>

#include <algorithm>
#include <tuple>

namespace {

const QString kAccion = QStringLiteral("calc_accion");

int Entero(TQorMemTable &t, const char *columna) { return t.FieldByName(QLatin1String(columna)).AsInteger(); }
double Real(TQorMemTable &t, const char *columna) { return t.FieldByName(QLatin1String(columna)).AsFloat(); }
QString Texto(TQorMemTable &t, const char *columna) { return t.FieldByName(QLatin1String(columna)).AsString(); }

// Every row of the table, erased ones too, with the table put back afterwards.
template <typename Paso>
void RecorrerTodas(TQorMemTable &tabla, Paso paso)
{
    if (!tabla.Active())
        return;
    // The filter goes first: a table whose rows are all erased looks empty.
    TQorControlesDesactivados recorrido(&tabla, TQorControlesDesactivados::ConservarFila |
                                                    TQorControlesDesactivados::SinFiltro);
    for (tabla.First(); !tabla.Eof(); tabla.Next())
        paso();
}

// The lines table of an origin kind whose lines are marked when converted;
// empty for kinds that have none (orders, recurring documents, stock
// movements, unknown codes).
QString TablaLineasOrigen(TQorTipoMaestroDetalle tipo)
{
    switch (tipo) {
    case TQorTipoMaestroDetalle::wvMDPresupuesto:
    case TQorTipoMaestroDetalle::wvMDAlbaranVenta:
    case TQorTipoMaestroDetalle::wvMDFacturaVenta:
    case TQorTipoMaestroDetalle::wvMDParteTrabajo:
    case TQorTipoMaestroDetalle::wvMDAlbaranCompra:
    case TQorTipoMaestroDetalle::wvMDFacturaCompra:
        return TablaTipoMaestroDetalle(tipo) + QStringLiteral("_lineas");
    default:
        return {};
    }
}

bool EsPeriodico(TQorTipoMaestroDetalle tipo)
{
    return tipo == TQorTipoMaestroDetalle::wvMDFacturaPeriodica || tipo == TQorTipoMaestroDetalle::wvMDGastoPeriodico;
}

void ActualizarLineasOrigenEn(TQorParametros *param, TQorConnection *conexion,
                              const TQorListaDatosActEstadoExportacionLineas &lista)
{
    TQorQuery q(conexion);
    QList<QPair<TQorTipoMaestroDetalle, int>> origenes;
    for (const TQorDatosActEstadoExportacionLineas &e : lista) {
        if (EsPeriodico(e.TipoOrigen))
            continue;
        // Every origin document is saved again below, also of a kind whose
        // lines carry no conversion mark (stock movements, orders).
        const QPair<TQorTipoMaestroDetalle, int> origen{e.TipoOrigen, e.Id_Origen_Cabecera};
        if (e.Id_Origen_Cabecera > 0 && !origenes.contains(origen))
            origenes << origen;
        const QString tabla = TablaLineasOrigen(e.TipoOrigen);
        if (tabla.isEmpty())
            continue;
        QVariantMap valores{{QStringLiteral("origen"), e.Id_Origen_Linea},
                            {QStringLiteral("tipo"), e.Id_Tipo_Destino},
                            {QStringLiteral("nueva"), e.Id_Destino_Linea}};
        if (e.Accion == TQorTipoAccionLineas::wvAL_Insertar) {
            valores.insert(QStringLiteral("cabecera"), e.Id_Destino_Cabecera);
            // Only a line still free is taken: one converted meanwhile by
            // another station is never converted twice.
            q.EjecutarConsulta(QStringLiteral("UPDATE ") + tabla +
                                   QStringLiteral(" SET destino = :tipo, ref_cabecera_destino = :cabecera,"
                                                  " ref_linea_destino = :nueva"
                                                  " WHERE id = :origen AND destino <= 0"),
                               valores);
            if (q.FilasAfectadas() == 0 &&
                q.EjecutaOpen(QStringLiteral("SELECT id FROM ") + tabla + QStringLiteral(" WHERE id = :origen"),
                              {{QStringLiteral("origen"), e.Id_Origen_Linea}}))
                throw EQorExcepcion(QStringLiteral("La línea %1 del documento de origen ya se ha pasado a otro documento "
                                                   "(quizá desde otro puesto). No se ha guardado nada.")
                                        .arg(e.Id_Origen_Linea));
        } else {
            // Freed only while it still points at the line that goes.
            q.EjecutarConsulta(QStringLiteral("UPDATE ") + tabla +
                                   QStringLiteral(" SET destino = -1, ref_cabecera_destino = -1, ref_linea_destino = -1"
                                                  " WHERE id = :origen AND destino = :tipo AND ref_linea_destino = :nueva"),
                               valores);
        }
    }

    // Each origin document is saved again: its totals and exportado follow
    // its lines. Its edit lock is the one this save or deletion took before
    // its transaction (TQorBloqueosOrigenes): the load uses it.
    for (const auto &[tipo, id] : origenes) {
        if (TablaTipoMaestroDetalle(tipo).isEmpty())
            continue;   // a kind kept nowhere cannot be loaded
        TQorGMaestroDetalle origen(nullptr, param, tipo);
        origen.CargarRegistro(id);
        if (origen.IId.IValor != id || id <= 0)
            continue;   // no longer there
        if (origen.Datos().BloqueadoPorOtro)
            throw EQorExcepcion(QStringLiteral("No es posible actualizar el documento de origen %1: lo está modificando "
                                               "el usuario %2 en otro puesto. No se ha guardado nada.")
                                    .arg(origen.Datos().SCodigo.SValor.trimmed(), origen.UsuarioBloqueo()));
        if (!origen.GuardarRegistro())
            throw EQorExcepcion(QStringLiteral("No se ha podido actualizar el documento de origen %1: %2")
                                    .arg(origen.Datos().SCodigo.SValor.trimmed(), origen.Errores.join(QLatin1Char(' ')).trimmed()));
    }
}

} // namespace

// ================================================================ stock ====

QVector<TQorCambioStock> TQorGMaestroDetalle::CambiosStockLineas()
{
    if (!TipoMueveStock(TTipoMaestroDetalle))
        return {};
    const bool movimiento = TTipoMaestroDetalle == TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes;
    QVector<TQorCambioStock> cambios;
    const auto anotar = [&](int articulo, int almacen, int talla, int color, int destino, double cambio) {
        if (articulo <= 0 || almacen <= 0 || cambio == 0)
            return;
        cambios.append({articulo, almacen, talla, color, cambio});
        if (movimiento && destino > 0)
            cambios.append({articulo, destino, talla, color, -cambio});
    };
    QStringList &nuevasSinAlmacen = estadoGuardado_.lineasNuevasSinAlmacen;
    QStringList &guardadasSinAlmacen = estadoGuardado_.lineasGuardadasSinAlmacen;
    nuevasSinAlmacen.clear();
    guardadasSinAlmacen.clear();
    RecorrerTodas(*Lineas, [&] {
        const int articulo = Entero(*Lineas, "ref_articulo");
        const int almacen = Entero(*Lineas, "ref_almacen");
        const QString accion = Texto(*Lineas, "calc_accion");
        if (!movimiento && articulo > 0 && almacen <= 0 && accion != QLatin1String("E") &&
            TextoANumero(Texto(*Lineas, "cantidad")) != 0) {
            const QString descripcion = Texto(*Lineas, "descripcion").section(QLatin1Char('\n'), 0, 0).trimmed();
            // Stored with this same article and no warehouse: it never moved
            // stock and is not made to now. A line that only now gets its
            // article counts as new.
            const QString clave = Texto(*Lineas, "calc_stock_original");
            const bool guardadaAsi = accion != QLatin1String("I") &&
                                     (clave.isEmpty() || clave.section(QLatin1Char('|'), 0, 0).toInt() == articulo);
            (guardadaAsi ? guardadasSinAlmacen : nuevasSinAlmacen)
                << QStringLiteral("Línea %1: %2")
                       .arg(Entero(*Lineas, "numero_linea"))
                       .arg(QStringList{Texto(*Lineas, "codigo").trimmed(), descripcion}.join(QLatin1Char(' ')).trimmed());
        }
        const int talla = Entero(*Lineas, "ref_talla");
        const int color = Entero(*Lineas, "ref_color");
        const int destino = Entero(*Lineas, "ref_almacen_destino");
        const double original = Real(*Lineas, "calc_movimiento_stock_dec_original");
        const double actual = Texto(*Lineas, "calc_accion") == QLatin1String("E") ? 0.0 : Real(*Lineas, "movimiento_stock_dec");
        const QStringList antes = Texto(*Lineas, "calc_stock_original").split(QLatin1Char('|'));
        if (original != 0 && antes.size() == 5 && Texto(*Lineas, "calc_stock_original") != TQorCalculoMaestroDetalle::ClaveStockLinea(*Lineas)) {
            // The line now moves another article or warehouse: the old one gets its movement back.
            anotar(antes[0].toInt(), antes[1].toInt(), antes[2].toInt(), antes[3].toInt(), antes[4].toInt(), -original);
            anotar(articulo, almacen, talla, color, destino, actual);
            return;
        }
        anotar(articulo, almacen, talla, color, destino, actual - original);
    });
    // Without stock control nobody expects a warehouse on the lines.
    if ((!nuevasSinAlmacen.isEmpty() || !guardadasSinAlmacen.isEmpty()) &&
        !ParamForm->GetParametro(QStringLiteral("control_de_stock_en_articulos"), Conexion)) {
        nuevasSinAlmacen.clear();
        guardadasSinAlmacen.clear();
    }
    return cambios;
}

// ==================================================== conversion state ====

void TQorGMaestroDetalle::CalcularEstadoExportacion()
{
    if (Lineas->IsEmpty()) {
        IExportado.IValor = -1;
        AsignaDescripcionExportacion();
        return;
    }
    bool convertible = false, convertida = false, pendiente = false;
    {
        TQorControlesDesactivados recorrido(Lineas, TQorControlesDesactivados::ConservarFila);
        for (Lineas->First(); !Lineas->Eof(); Lineas->Next()) {
            const bool facturar = Entero(*Lineas, "facturar") == 1;
            const int destino = Entero(*Lineas, "destino");
            convertible = convertible || facturar;
            if (destino > 0)
                convertida = true;
            else if (facturar)
                pendiente = true;
        }
    }
    if (!convertible)
        IExportado.IValor = -1;
    else if (pendiente && !convertida)
        IExportado.IValor = 0;
    else if (pendiente)
        IExportado.IValor = 1;
    else if (convertida)
        IExportado.IValor = 2;
    else
        IExportado.IValor = -1;
    AsignaDescripcionExportacion();
}

// ========================================================= origin lines ====

void TQorGMaestroDetalle::GenerarListaActualizacionLineasOrigen()
{
    ListaDatosActEstadoExportacionLineas.clear();
    const int codigo = CodigoGuardadoTipoMaestroDetalle(TTipoMaestroDetalle);
    RecorrerTodas(*Lineas, [&] {
        const QString accion = Texto(*Lineas, "calc_accion");
        const int origen = Entero(*Lineas, "origen");
        if (origen <= 0 || (accion != QLatin1String("I") && accion != QLatin1String("E")))
            return;
        TQorDatosActEstadoExportacionLineas e;
        e.Accion = accion == QLatin1String("I") ? TQorTipoAccionLineas::wvAL_Insertar : TQorTipoAccionLineas::wvAL_Eliminar;
        e.TipoDestino = TTipoMaestroDetalle;
        e.Id_Tipo_Destino = codigo;
        e.Id_Destino_Linea = Entero(*Lineas, "id");
        e.Id_Destino_Cabecera = Entero(*Lineas, "ref_cabecera");
        e.TipoOrigen = TipoOrigenDeCodigoGuardado(origen);
        e.Id_Tipo_Origen = origen;
        e.Id_Origen_Linea = Entero(*Lineas, "ref_linea_origen");
        e.Id_Origen_Cabecera = Entero(*Lineas, "ref_cabecera_origen");
        ListaDatosActEstadoExportacionLineas.append(e);
    });
}

void TQorGMaestroDetalle::ActualizarLineasOrigen()
{
    ActualizarLineasOrigenEn(ParamForm, Conexion, ListaDatosActEstadoExportacionLineas);
}

void TQorGMaestroDetalle::ActualizarLineasOrigen(TQorParametros *GParamForm,
                                                 const TQorListaDatosActEstadoExportacionLineas &GLista)
{
    ActualizarLineasOrigenEn(GParamForm, GParamForm->Conexion, GLista);
}

// ===================================================== recurring dates ====

void TQorGMaestroDetalle::ActualizarFechasPeriodicas()
{
    QList<QPair<TQorTipoMaestroDetalle, int>> periodicos;
    for (const TQorDatosActEstadoExportacionLineas &e : std::as_const(ListaDatosActEstadoExportacionLineas)) {
        const QPair<TQorTipoMaestroDetalle, int> par{e.TipoOrigen, e.Id_Origen_Cabecera};
        if (EsPeriodico(e.TipoOrigen) && !periodicos.contains(par))
            periodicos << par;
    }
    TQorQuery q(Conexion);
    for (const auto &[tipo, id] : periodicos) {
        const QString tabla = TablaTipoMaestroDetalle(tipo);
        const QVariantMap clave{{QStringLiteral("id"), id}};
        // The date moves from the value read; a station that moved it
        // meanwhile makes the UPDATE find no row, and it is read again.
        for (int intento = 0;; ++intento) {
            if (!q.EjecutaOpen(QStringLiteral("SELECT fecha, periodicidad, dia_remesa FROM ") + tabla +
                                   QStringLiteral(" WHERE id = :id"),
                               clave))
                break;
            const QDate fecha = q.FieldByName(QStringLiteral("fecha")).AsDate();
            const int periodicidad = q.FieldByName(QStringLiteral("periodicidad")).AsInteger();
            const int diaRemesa = q.FieldByName(QStringLiteral("dia_remesa")).AsInteger();
            if (periodicidad <= 0 ||
                !q.EjecutaOpen(QStringLiteral("SELECT cantidad, tipo FROM periodicidades WHERE id = :id"),
                               {{QStringLiteral("id"), periodicidad}}))
                break;
            const int cantidad = q.FieldByName(QStringLiteral("cantidad")).AsInteger();
            const int unidad = q.FieldByName(QStringLiteral("tipo")).AsInteger();
            if (unidad != 1 && unidad != 2)
                break;   // no unit: the date stays
            const QDate nueva = IncrementarFecha(cantidad, unidad == 1 ? 0 : 1, diaRemesa, fecha);
            q.EjecutarConsulta(QStringLiteral("UPDATE ") + tabla +
                                   QStringLiteral(" SET fecha = :nueva WHERE id = :id AND fecha = :anterior"),
                               {{QStringLiteral("nueva"), nueva}, {QStringLiteral("id"), id}, {QStringLiteral("anterior"), fecha}});
            if (q.FilasAfectadas() > 0 || nueva == fecha)
                break;
            if (intento >= 10)
                throw EQorExcepcion(QStringLiteral("No se ha podido actualizar la próxima fecha del documento periódico %1")
                                        .arg(id));
        }
    }
}

// ============================================ services of the document list ====

namespace {

class TQorServiciosEliminacionMotor final : public IQorServiciosEliminacionDocumento {
public:
    void ActualizarLineasOrigen(TQorParametros *paramForm, const TQorListaDatosActEstadoExportacionLineas &lineas) override
    {
        TQorGMaestroDetalle::ActualizarLineasOrigen(paramForm, lineas);
    }
    void RecalcularCajaDiaria(TQorParametros *paramForm, int idEmpresa, const QDate &fecha) override
    {
        TQorGMaestroDetalle::RecalcularCajaDiaria(idEmpresa, paramForm, fecha);
    }
};

} // namespace

IQorServiciosEliminacionDocumento &ServiciosEliminacionDelMotor()
{
    static TQorServiciosEliminacionMotor servicios;
    return servicios;
}
