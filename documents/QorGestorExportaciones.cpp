/*
 * Converts a selection of origin documents into new documents of one destination kind on a worker
 * thread. IniciarProcesoExportacion checks the request, resets the results and starts a thread
 * running Procesar. Procesar opens a cloned connection, sorts the selection and calls
 * ProcesarRegistro once per row until the end or a cancel. ProcesarRegistro gathers an origin's
 * pending lines into a TQorDatosExportacion and has one reused destination object fill and save
 * the new document. It then records either the document's code or the reason for its refusal, and
 * callers read these results once ProcesoTerminado is emitted.
 */
#include "QorGestorExportaciones.h"

#include "QorClasesBase.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QThread>

namespace {

// Maps the numeric code in tipo_registro to the lines table read for it; any other code gives an
// empty string, which ProcesarRegistro reports as a kind that cannot be exported.
QString TablaLineasOrigen(int codigo)
{
    switch (codigo) {
    case 2: return QStringLiteral("presupuestos_lineas");
    case 3: return QStringLiteral("albaranes_lineas");
    case 4: return QStringLiteral("facturas_periodicas_lineas");
    case 7: return QStringLiteral("albaranes_gastos_lineas");
    case 9: return QStringLiteral("gastos_periodicos_lineas");
    default: return QString();
    }
}


}  // namespace

TQorGestorExportaciones::TQorGestorExportaciones(QObject *owner, TQorParametros *GParametro)
    : QObject(owner), Parametro(GParametro)
{
}

// The thread's function captures this, so the object must outlive it: destruction blocks until the
// job has ended.
TQorGestorExportaciones::~TQorGestorExportaciones() { Esperar(); }

void TQorGestorExportaciones::Esperar()
{
    // Calling this with no thread started, or after a previous wait, does nothing.
    if (hilo_) {
        hilo_->wait();
        hilo_.reset();
    }
}

QString TQorGestorExportaciones::DescripcionLineaInformacion(const QString &descTipo, const QString &codigo,
                                                             const QDate &fecha)
{
    // Built as "<descTipo>: <codigo> - Fecha: <day/month/four-digit year>", with day and month
    // padded to two digits.
    return descTipo + QStringLiteral(": ") + codigo + QStringLiteral(" - ") + QStringLiteral("Fecha: ") +
           fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

bool TQorGestorExportaciones::IniciarProcesoExportacion(TQorDatosRegistrosAExportar *datos)
{
    SErrores.clear();
    // A running job is refused rather than waited for; only after this check does Esperar join a
    // thread that has already finished.
    if (BProcesando) {
        SErrores = QStringLiteral("Ya hay un proceso de exportación en marcha");
        return false;
    }
    Esperar();
    if (!datos || !Parametro || !Parametro->Conexion) {
        SErrores = QStringLiteral("No se han indicado los registros a exportar");
        return false;
    }
    tipoDestino_ = datos->Destino;
    // The destination needs a stored code and a table of its own, and stock movements are never a
    // destination.
    if (CodigoGuardadoTipoMaestroDetalle(tipoDestino_) <= 0 ||
        tipoDestino_ == TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes ||
        TablaTipoMaestroDetalle(tipoDestino_).isEmpty()) {
        SErrores = QStringLiteral("Debe seleccionar el tipo de registro de destino");
        return false;
    }
    // Set on the calling thread before the thread starts, so a second call made meanwhile is
    // already refused.
    BProcesando = true;
    DatosRegistrosAExportar = datos;
    ErroresDocumentos.clear();
    DocumentosGenerados = 0;
    CodigosGenerados.clear();
    ProcesoCancelado = false;
    emit ProgresoIniciado(datos->NumeroRegistros);
    emit ProgresoTexto(QStringLiteral("Procesando..."), 0);
    hilo_.reset(QThread::create([this] { Procesar(); }));
    hilo_->start();
    return true;
}

void TQorGestorExportaciones::Procesar()
{
    bool correcto = false;
    try {
        // The job never uses the caller's connection: it works on its own clone and on a parameter
        // copy bound to it, both released when the try block ends, on error too.
        std::unique_ptr<TQorConnection> conexion(Parametro->Conexion->Clonar());
        conexion->Open();
        const auto contexto = Parametro->CopiaParaOtraConexion(conexion.get());
        {
            // One destination object serves every document; ProcesarRegistro resets it before each
            // one.
            TQorGMaestroDetalle destino(nullptr, contexto.get(), tipoDestino_);
            TQorDatosExportacion datos;
            TQorMemTable &lista = *DatosRegistrosAExportar->ListaRegistros;
            QString orden = QStringLiteral("fecha;id");
            // With AgruparPorCliente and no fixed series, the index becomes
            // "ref_empresa;ref_serie;ref_cliente;fecha;id"; without grouping it is
            // "ref_empresa;fecha;id".
            if (AgruparPorCliente) {
                orden = QStringLiteral("ref_cliente;") + orden;
                if (Ref_Serie <= 0)
                    orden = QStringLiteral("ref_serie;") + orden;
            }
            lista.SetIndexFieldNames(QStringLiteral("ref_empresa;") + orden);
            lista.First();
            int procesados = 0;
            // The cancel flag is read only between records, so the document being saved when
            // Cancelar is called is still finished.
            while (!lista.Eof() && !ProcesoCancelado) {
                ++procesados;
                emit ProgresoTexto(QStringLiteral("Procesando %1 de %2").arg(procesados).arg(
                                       DatosRegistrosAExportar->NumeroRegistros),
                                   procesados);
                // Processing may move the list's current row; going back to the bookmark makes
                // Next continue from the record just processed.
                const TQorBookmark marca = lista.GetBookmark();
                ProcesarRegistro(*contexto, destino, datos);
                // Cleared so lines, tables and values of one document never carry into the next.
                datos.Inicializar();
                lista.GotoBookmark(marca);
                lista.Next();
                emit ProgresoAvance(procesados);
            }
            destino.Liberar();
        }
        conexion->Close();
        correcto = true;
    } catch (const std::exception &error) {
        SErrores = QStringLiteral("Se ha producido un error en el proceso de exportación: ") + MensajeDeExcepcion(error);
    }
    // Cleared before the signal, so a handler of ProcesoTerminado already sees the job as ended.
    BProcesando = false;
    emit ProcesoTerminado(correcto);
}

bool TQorGestorExportaciones::ProcesarRegistro(TQorParametros &contexto, TQorGMaestroDetalle &destino,
                                               TQorDatosExportacion &datos)
{
    TQorMemTable &r = *DatosRegistrosAExportar->ListaRegistros;
    const auto entero = [&r](const char *c) { return r.FieldByName(QLatin1String(c)).AsInteger(); };
    const int tipo = entero("tipo_registro");
    const int id = entero("id");
    const QString tablaLineas = TablaLineasOrigen(tipo);
    const QString codigo = r.FieldByName(QStringLiteral("codigo")).AsString();
    const QString descTipo = r.FieldByName(QStringLiteral("desc_tipo_registro")).AsString();
    const QDate fecha = r.FieldByName(QStringLiteral("fecha")).AsDate();
    const QString nombre = (descTipo.isEmpty() ? QStringLiteral("Documento") : descTipo) + QStringLiteral(" ") + codigo;
    // Records the reason in ErroresDocumentos, signals it and returns false, so each refusal below
    // is a single return.
    const auto rechazar = [this, &nombre](const QString &motivo) {
        const QString texto = nombre + QStringLiteral(": ") + motivo;
        ErroresDocumentos << texto;
        emit DocumentoNoGenerado(texto);
        return false;
    };
    if (tablaLineas.isEmpty())
        return rechazar(QStringLiteral("este tipo de registro no se puede exportar"));

    datos.ref_empresa = entero("ref_empresa");
    datos.ref_cliente = entero("ref_cliente");
    datos.ref_proveedor = entero("ref_proveedor");
    datos.ref_serie = entero("ref_serie");
    datos.ref_forma_pago = entero("ref_forma_pago");
    datos.comensales = entero("comensales");
    datos.Importe_Cobrado = FormatearNumero(2, r.FieldByName(QStringLiteral("importe_cobrado")).AsFloat());
    // A Tipo_Fecha of 0 keeps the origin's date; any other value uses FechaRegistroDestino. In
    // both cases the time is midnight.
    datos.Fecha = QDateTime(Tipo_Fecha == 0 ? fecha : FechaRegistroDestino, QTime(0, 0));

    // The information line goes first, with the code "###" and all amounts "0,00".
    if (IncluirLineaConDescripcionDeOrigen) {
        TQorDatosLineasExportacion info;
        info.Origen = tipo;
        info.Codigo = QStringLiteral("###");
        info.Descripcion = DescripcionLineaInformacion(descTipo, codigo, fecha);
        info.Precio = info.Cantidad = info.Porcentaje_Descuento = info.Porcentaje_IVA = QStringLiteral("0,00");
        datos.ListaDatosLineasExportacion << info;
    }
    TQorQuery q(contexto.Conexion);
    int lineasOrigen = 0;
    // Only lines still to be invoiced (facturar = 1) and not yet converted (destino = -1) are
    // taken, in line order.
    if (q.EjecutaOpen(QStringLiteral("SELECT * FROM ") + tablaLineas +
                          QStringLiteral(" WHERE ref_cabecera = :id AND facturar = 1 AND destino = -1 ORDER BY numero_linea, id"),
                      {{QStringLiteral("id"), id}})) {
        for (q.First(); !q.Eof(); q.Next()) {
            const auto campo = [&q](const char *c) { return q.FieldByName(QLatin1String(c)); };
            TQorDatosLineasExportacion l;
            l.Origen = tipo;
            l.Ref_Cabecera_Origen = campo("ref_cabecera").AsInteger();
            l.Ref_Linea_Origen = campo("id").AsInteger();
            l.Ref_Articulo = campo("ref_articulo").AsInteger();
            l.Ref_Almacen = campo("ref_almacen").AsInteger();
            l.Ref_Talla = campo("ref_talla").AsInteger();
            l.Ref_Color = campo("ref_color").AsInteger();
            l.Codigo = campo("codigo").AsString();
            l.Descripcion = campo("descripcion").AsString();
            l.Precio = campo("importe_unidad").AsString();
            l.Cantidad = campo("cantidad").AsString();
            l.Porcentaje_Descuento = campo("descuento").AsString();
            l.Porcentaje_IVA = campo("porcentaje_impuesto").AsString();
            l.Coste = campo("coste").AsString();
            l.Movimiento_Stock = campo("movimiento_stock_dec").AsFloat();
            datos.ListaDatosLineasExportacion << l;
            ++lineasOrigen;
        }
    }
    // Only origin lines are counted, so the information line alone never makes a document.
    if (lineasOrigen == 0)
        return rechazar(QStringLiteral("no tiene líneas pendientes de exportar"));
    // Origin code 3 also carries its rows from albaranes_mesas.
    if (tipo == 3 && q.EjecutaOpen(QStringLiteral("SELECT * FROM albaranes_mesas WHERE ref_cabecera = :id"),
                                   {{QStringLiteral("id"), id}})) {
        for (q.First(); !q.Eof(); q.Next()) {
            TQorDatosMesa m;
            m.Origen = tipo;
            m.Ref_Cabecera_Origen = q.FieldByName(QStringLiteral("ref_cabecera")).AsInteger();
            m.Ref_Mesa = q.FieldByName(QStringLiteral("ref_mesa")).AsInteger();
            m.Descripcion = q.FieldByName(QStringLiteral("mesa_descripcion")).AsString();
            datos.ListaDatosMesas << m;
        }
    }

    // Values and errors of the previous document are cleared first, so a refusal reports only this
    // document's errors.
    destino.InicializarValores();
    destino.Errores.clear();
    // A refusal while filling or saving skips this origin only; the job moves on to the next
    // record.
    if (!destino.AsignarDatosExportacion(datos))
        return rechazar(destino.Errores.join(QStringLiteral(" ")).trimmed());
    if (!destino.GuardarRegistro())
        return rechazar(destino.Errores.join(QStringLiteral(" ")).trimmed());
    ++DocumentosGenerados;
    CodigosGenerados << destino.Datos().SCodigo.SValor;
    // Made without the receipt the engine refused: said, never dropped.
    for (const QString &aviso : std::as_const(destino.AvisosExportacion)) {
        // The document is still counted and its code is listed; the warning only joins the
        // refusals so it is reported.
        const QString texto = QStringLiteral("%1: %2 se ha generado sin su cobro. %3").arg(nombre, destino.Datos().SCodigo.SValor, aviso);
        ErroresDocumentos << texto;
        emit DocumentoNoGenerado(texto);
    }
    return true;
}
