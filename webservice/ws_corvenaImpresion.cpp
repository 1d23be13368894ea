// The till's printing operations, on the server's printers: a document on
// the printer of the user's till (PDF) or as a ticket, a cash-day ticket,
// and the kitchen orders of a restaurant document, one per kitchen printer.
// A call that prints nothing says why.
#include "ws_corvenaImpl.h"
#include "QorAyudasServicio.h"

#include "QorExcepcion.h"
#include "QorImpresos.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QLocale>

using namespace ayudas_servicio;

namespace {

const QString kErrorSinImpreso = QStringLiteral("No existe impreso para el tipo de maestro detalle indicado");
const QString kErrorUsuarioSinCaja = QStringLiteral("El usuario seleccionado no tiene ninguna caja asignada");
const QString kErrorCajaSinImpresora = QStringLiteral("El TPV del usuario no tiene ninguna impresora asignada");
const QString kErrorSinTicketera = QStringLiteral("El TPV no tiene ninguna ticketera asignada");
const QString kErrorCajaSoloTicket =
    QStringLiteral("La impresión de caja diaria solo permite la acción de imprimir ticket");
const QString kErrorComanda = QStringLiteral("No se ha podido imprimir la comanda de la ticketera ");

// Appends the text and trims both ends, so the first append into an empty errores leaves no
// leading space: "" + " Se han…" becomes "Se han…".
void Anyadir(QString &errores, const QString &texto) { errores = (errores + texto).trimmed(); }

} // namespace

// Looks up the till assigned to the user, then that till's printer name. SErrores is set only when
// the user has no till. When the till row is missing or its printer is blank, it returns an empty
// string and leaves SErrores untouched, so callers tell the two cases apart by SErrores.
QString Tws_corvena::ObtenerImpresoraUsuario()
{
    TQorQuery q(Parametros->Conexion);
    int caja = 0;
    // With no matching user row, caja stays 0 and the user is treated as having no till.
    if (q.EjecutaOpen(QStringLiteral("SELECT ref_tpv_caja FROM usuarios WHERE id = :id"),
                      {{QStringLiteral("id"), Parametros->idUsuario}}))
        caja = q.FieldByName(QStringLiteral("ref_tpv_caja")).AsInteger();
    if (caja < 1) {
        SErrores = kErrorUsuarioSinCaja;
        return QString();
    }
    // The name is trimmed, so a printer field holding only spaces comes back empty.
    if (q.EjecutaOpen(QStringLiteral("SELECT impresora FROM tpv_cajas WHERE id = :id"), {{QStringLiteral("id"), caja}}))
        return q.FieldByName(QStringLiteral("impresora")).AsString().trimmed();
    return QString();
}

// Returns the ticket printer of the lowest-id row for the local and category, or -1 when there is
// no such row. PrintComanda passes category -1 to get the local's general printer.
int Tws_corvena::ObtenerImpresoraComanda(int refLocal, int refCategoria)
{
    TQorQuery q(Parametros->Conexion);
    if (q.EjecutaOpen(QStringLiteral("SELECT ref_impresora_tickets FROM impresoras_comandas "
                                     " WHERE ref_local = :local AND ref_categoria = :categoria ORDER BY id"),
                      {{QStringLiteral("local"), refLocal}, {QStringLiteral("categoria"), refCategoria}}))
        return q.FieldByName(QStringLiteral("ref_impresora_tickets")).AsInteger();
    return -1;
}

// Returns the till's ticket printer reference, or 0 when there is no row or the query throws. An
// exception is not propagated; its message is appended to SErrores instead.
int Tws_corvena::TicketeraDeCaja(int idCaja)
{
    try {
        TQorQuery q(Parametros->Conexion);
        if (q.EjecutaOpen(QStringLiteral("SELECT ref_impresoras_tickets FROM tpv_cajas WHERE id = :id"),
                          {{QStringLiteral("id"), idCaja}}))
            return q.FieldByName(QStringLiteral("ref_impresoras_tickets")).AsInteger();
    } catch (const std::exception &e) {
        Anyadir(SErrores, QStringLiteral(" Se han producido un error: ") + MensajeDeExcepcion(e));
    }
    return 0;
}

// The engine's lists are cleared first, so only this run's output is reported. On failure, empty
// entries are dropped and both lists are appended to SErrores, each with its lead-in even when the
// list is empty. The return value is the engine's own result.
bool Tws_corvena::EjecutarImpresion(TQorImpresos &motor, TQorAccionImpreso accion)
{
    motor.Mensajes.clear();
    motor.Errores.clear();
    if (motor.Ejecutar(accion))
        return true;
    QStringList mensajes = motor.Mensajes, errores = motor.Errores;
    mensajes.removeAll(QString());
    errores.removeAll(QString());
    Anyadir(SErrores, QStringLiteral(" Se han producido los siguientes mensajes: ") + mensajes.join(QLatin1Char(' ')));
    Anyadir(SErrores, QStringLiteral(" Se han producido los siguientes Errores: ") + errores.join(QLatin1Char(' ')));
    return false;
}

// The report is chosen from the document type plus InformeAImprimir. "PAGOS" switches delivery
// notes and invoices to their payments report; other types ignore it. Checks run in order:
// company, user's printer, then ticket printer.
TQorResultado Tws_corvena::PrintMaestroDetalle(const TQorDatosImpresion &GDatosImpresion)
{
    TQorTipoMaestroDetalle tipo;
    if (!TipoDeCodigo(GDatosImpresion.TipoImpreso, tipo))
        return Rechazado<TQorResultado>(kErrorTipoNoValido);
    return Marco<TQorResultado>([&](TQorResultado &) {
        TQorImpresos motor(nullptr, Parametros);
        Liberador<TQorImpresos> liberar{motor};
        const bool pagos = GDatosImpresion.InformeAImprimir == QLatin1String("PAGOS");
        switch (tipo) {
        case TQorTipoMaestroDetalle::wvMDPresupuesto: motor.TTipoImpreso = TQorTipoImpreso::wvTI_Presupuesto; break;
        case TQorTipoMaestroDetalle::wvMDAlbaranVenta:
            motor.TTipoImpreso = pagos ? TQorTipoImpreso::wvTI_Pagos_AlbaranVenta : TQorTipoImpreso::wvTI_AlbaranVenta;
            break;
        case TQorTipoMaestroDetalle::wvMDFacturaVenta:
            motor.TTipoImpreso = pagos ? TQorTipoImpreso::wvTI_Pagos_FacturaVenta : TQorTipoImpreso::wvTI_FacturaVenta;
            break;
        case TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes:
            motor.TTipoImpreso = TQorTipoImpreso::wvTI_Movimiento_Almacenes;
            break;
        // Document types with no report set SErrores and print nothing.
        default: SErrores = kErrorSinImpreso; return;
        }
        // Only documents of the user's companies.
        if (!EmpresaDelUsuario(EmpresaDeFila(TablaTipoMaestroDetalle(tipo), GDatosImpresion.IdRegistro)))
            return;

        const QString impresora = ObtenerImpresoraUsuario();
        // ObtenerImpresoraUsuario reports a user without a till only through SErrores. Stopping
        // here keeps kErrorCajaSinImpresora below for a till that has no printer.
        if (!SErrores.trimmed().isEmpty())
            return;
        // Nothing is printed without the till's printer; the call says so.
        if (impresora.isEmpty()) {
            SErrores = kErrorCajaSinImpresora;
            return;
        }
        // The user's printer is set even when a ticket is requested; the ticket action is given
        // its printer separately through Ref_Impresora_Tickets.
        motor.SImpresora = impresora;
        motor.AddIdRegistro(GDatosImpresion.IdRegistro);
        TQorAccionImpreso accion = TQorAccionImpreso::wvAI_Imprimir;
        if (GDatosImpresion.ImprimirTicket) {
            // The ticket printer comes from the request's IdTPV, not from the user's till looked
            // up above. A query exception recorded in SErrores ends the call here.
            const int ticketera = TicketeraDeCaja(GDatosImpresion.IdTPV);
            if (!SErrores.trimmed().isEmpty())
                return;
            if (ticketera < 1) {
                SErrores = kErrorSinTicketera;
                return;
            }
            motor.Ref_Impresora_Tickets = ticketera;
            accion = TQorAccionImpreso::wvAI_Imprimir_Ticket;
        }
        EjecutarImpresion(motor, accion);
    });
}

// Only the ticket action is allowed. The company check runs before the ticket flag, so a cash day
// of another company is refused first. Errors are appended with Anyadir rather than replacing
// SErrores.
TQorResultado Tws_corvena::PrintCajaDiaria(const TQorDatosImpresion &GDatosImpresion)
{
    return Marco<TQorResultado>([&](TQorResultado &) {
        TQorImpresos motor(nullptr, Parametros);
        Liberador<TQorImpresos> liberar{motor};
        motor.TTipoImpreso = TQorTipoImpreso::wvTI_Caja_Diaria;
        motor.AddIdRegistro(GDatosImpresion.IdRegistro);
        if (!EmpresaDelUsuario(EmpresaDeFila(QStringLiteral("cajas_diarias"), GDatosImpresion.IdRegistro)))
            return;
        if (!GDatosImpresion.ImprimirTicket) {
            Anyadir(SErrores, kErrorCajaSoloTicket);
            return;
        }
        const int ticketera = TicketeraDeCaja(GDatosImpresion.IdTPV);
        // When TicketeraDeCaja caught an exception it returns 0, so both its message and
        // kErrorSinTicketera end up in SErrores.
        if (ticketera < 1) {
            Anyadir(SErrores, kErrorSinTicketera);
            return;
        }
        motor.Ref_Impresora_Tickets = ticketera;
        EjecutarImpresion(motor, TQorAccionImpreso::wvAI_Imprimir_Ticket);
    });
}

// Groups the document's lines by kitchen printer and prints one ticket per printer.
TQorResultado Tws_corvena::PrintComanda(const TQorDatosDocumentoServicio &GMaestroDetale, int GTipo)
{
    return Marco<TQorResultado>([&](TQorResultado &) {
        // Only delivery notes (3) and sales invoices (5) have kitchen orders.
        QString tabla;
        if (GTipo == 3)
            tabla = QStringLiteral("albaranes");
        else if (GTipo == 5)
            tabla = QStringLiteral("facturas");
        else {
            SErrores = kErrorTipoNoValido;
            return;
        }
        // The stored code, date and time replace the request's only when Id > 0 and the row
        // exists; otherwise the request's own values are printed.
        TQorDatosDocumentoServicio documento = GMaestroDetale;
        TQorQuery q(Parametros->Conexion);
        if (documento.Id > 0 &&
            q.EjecutaOpen(QStringLiteral("SELECT codigo, fecha, hora FROM ") + tabla + QStringLiteral(" WHERE id = :id"),
                          {{QStringLiteral("id"), documento.Id}})) {
            documento.Codigo = q.FieldByName(QStringLiteral("codigo")).AsString();
            // Only the date is kept, at midnight; the time travels in Hora and is joined into the
            // ticket's Fecha text below.
            documento.Fecha = QDateTime(q.FieldByName(QStringLiteral("fecha")).AsDate(), QTime(0, 0));
            documento.Hora = q.FieldByName(QStringLiteral("hora")).AsString();
        }

        QStringList mesas;
        for (const TQorMesaMaestroDetalle &m : documento.Mesas)
            mesas << m.Mesa_Descripcion;
        // The local's general printer is used for lines whose category has no printer of its own.
        // Example: with general printer 4 and printer 7 for a category, that category's lines go
        // to 7 and all others to 4. With neither printer, the line is skipped.
        const int general = ObtenerImpresoraComanda(documento.Ref_Local, -1);
        QList<TQorDatosImpresoComanda> comandas;
        for (const TQorLineaMaestroDetalle &l : documento.Lineas) {
            // Lines with a negative Id never reach a kitchen order.
            if (l.Id < 0)
                continue;
            int impresora = general;
            QString categoria;
            int orden = -1;
            int refCategoria = 0;
            if (l.Ref_Articulo > 0 &&
                q.EjecutaOpen(QStringLiteral("SELECT ref_categoria FROM articulos WHERE id = :id"),
                              {{QStringLiteral("id"), l.Ref_Articulo}}))
                refCategoria = q.FieldByName(QStringLiteral("ref_categoria")).AsInteger();
            if (refCategoria > 0) {
                if (q.EjecutaOpen(QStringLiteral("SELECT descripcion, codigo FROM categorias WHERE id = :id"),
                                  {{QStringLiteral("id"), refCategoria}})) {
                    categoria = q.FieldByName(QStringLiteral("descripcion")).AsString();
                    bool ok = false;
                    // The category code becomes the sort order only when it is a whole number: "
                    // 12 " gives 12, "A1" gives -1.
                    orden = q.FieldByName(QStringLiteral("codigo")).AsString().trimmed().toInt(&ok);
                    if (!ok)
                        orden = -1;
                }
                // The category's own printer is looked up even when its categorias row was not
                // found.
                const int propia = ObtenerImpresoraComanda(documento.Ref_Local, refCategoria);
                if (propia > 0)
                    impresora = propia;
            }
            if (impresora <= 0)
                continue;
            // Linear search, so each printer gets exactly one kitchen order. Header fields come
            // from the document and are the same in every order.
            auto comanda = std::find_if(comandas.begin(), comandas.end(),
                                        [impresora](const TQorDatosImpresoComanda &c) { return c.ref_Ticketera == impresora; });
            if (comanda == comandas.end()) {
                TQorDatosImpresoComanda nueva;
                nueva.ref_local = documento.Ref_Local;
                nueva.ref_Ticketera = impresora;
                // Texts of the request go to the printer as text only.
                nueva.Mesero = TextoImprimible(documento.Nombre_Usuario);
                nueva.Codigo = TextoImprimible(documento.Codigo);
                nueva.Comensales = QString::number(documento.Comensales);
                nueva.Fecha = TextoImprimible(documento.Fecha.date().toString(QStringLiteral("dd/MM/yyyy")) +
                                              QLatin1Char(' ') + documento.Hora);
                nueva.Mesas = TextoImprimible(mesas.join(QStringLiteral(" - ")));
                comandas.append(nueva);
                // The iterator is taken again after append, since appending may move the list's
                // elements.
                comanda = comandas.end() - 1;
            }
            TQorDatosLineaImpresoComanda linea;
            linea.Ref_Articulo = l.Ref_Articulo;
            linea.Ref_Categoria = refCategoria;
            linea.Cantidad = TextoImprimible(l.Cantidad);
            linea.Descripcion = TextoImprimible(l.Descripcion);
            linea.Categoria_Descripcion = TextoImprimible(categoria);
            linea.Categoria_Orden = orden;
            comanda->LineasComanda.append(linea);
        }

        for (const TQorDatosImpresoComanda &comanda : std::as_const(comandas)) {
            // Each kitchen order gets its own engine, so settings from one printer do not carry
            // into the next.
            TQorImpresos motor(nullptr, Parametros);
            Liberador<TQorImpresos> liberar{motor};
            motor.TTipoImpreso = TQorTipoImpreso::wvTI_Comanda;
            motor.Ref_Impresora_Tickets = comanda.ref_Ticketera;
            motor.DatosComanda = comanda;
            // A kitchen order that did not print is reported; the others still print.
            QString antes = SErrores;
            SErrores.clear();
            if (!EjecutarImpresion(motor, TQorAccionImpreso::wvAI_Imprimir_Ticket))
                antes = (antes + QLatin1Char(' ') + kErrorComanda + QString::number(comanda.ref_Ticketera) +
                         QStringLiteral(": ") + SErrores).trimmed();
            SErrores = antes;
        }
    });
}
