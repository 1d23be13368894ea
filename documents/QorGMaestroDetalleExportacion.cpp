// Filling a new document from the data of a conversion, the wording of the
// conversion state and the numbering of the lines.

#include "QorCalculoMaestroDetalle.h"
#include "QorClasesBase.h"
#include "QorDatosExportacion.h"
#include "QorGMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"

namespace {

// Header table of an origin whose series, discount and withholding a
// single-origin document takes over.
QString TablaCabeceraOrigen(int codigo)
{
    // Codes 2, 3 and 4 are the only origins that name a header table here; any other code gives an
    // empty name, and AsignarDatosExportacion then skips reading the origin's header and keeps the
    // conversion's own series, discount and withholding.
    switch (codigo) {
    case 2: return QStringLiteral("presupuestos");
    case 3: return QStringLiteral("albaranes");
    case 4: return QStringLiteral("facturas_periodicas");
    default: return QString();
    }
}

// The origin's kind as the concept of an imported receipt names it.
QString NombreOrigenCobro(int codigo)
{
    // Codes not listed here, including the -1 that origenCandidato keeps when the conversion
    // brings no lines, fall to the generic word, so the receipt concept always names something.
    switch (codigo) {
    case 1: return QStringLiteral("Parte de Trabajo");
    case 2: return QStringLiteral("Presupuesto");
    case 3: return QStringLiteral("Albarán");
    case 4: return QStringLiteral("Factura Periódica");
    case 5: return QStringLiteral("Factura");
    case 7: return QStringLiteral("Albarán Gasto");
    case 8: return QStringLiteral("Factura Gasto");
    case 9: return QStringLiteral("Gasto Periódico");
    default: return QStringLiteral("Documento");
    }
}

}  // namespace

void TQorGMaestroDetalle::RenumerarLineas()
{
    // With no lines there is nothing to number, and the controls are never disabled.
    if (Lineas->IsEmpty())
        return;
    TQorControlesDesactivados desactivados(Lineas, TQorControlesDesactivados::ConservarFila);
    // All rows are bookmarked in one walk and edited in a second, so the new numbers follow the
    // order in which the first walk met the rows.
    QVector<TQorBookmark> marcas;
    for (Lineas->First(); !Lineas->Eof(); Lineas->Next())
        marcas << Lineas->GetBookmark();
    int numero = 0;
    for (const TQorBookmark &marca : marcas) {
        // A bookmark that no longer leads to a row is skipped without using a number, so the
        // numbers stay consecutive: three bookmarks with the middle one lost give 1 and 2.
        if (!Lineas->GotoBookmark(marca))
            continue;
        Lineas->Edit();
        Lineas->FieldByName(QStringLiteral("numero_linea")).SetAsInteger(++numero);
        Lineas->Post();
    }
}

// Writes into the current row of Lineas, so the caller must have it in Append or Edit and must
// Post it afterwards, as AsignarDatosExportacion does.
void TQorGMaestroDetalle::AsignarLineaDeOrigen(const TQorDatosLineasExportacion &l)
{
    TQorMemTable &t = *Lineas;
    const auto entero = [&t](const char *columna, int valor) { t.FieldByName(QLatin1String(columna)).SetAsInteger(valor); };
    const auto texto = [&t](const char *columna, const QString &valor) { t.FieldByName(QLatin1String(columna)).SetAsString(valor); };
    entero("origen", l.Origen);
    entero("ref_cabecera_origen", l.Ref_Cabecera_Origen);
    entero("ref_linea_origen", l.Ref_Linea_Origen);
    entero("ref_articulo", l.Ref_Articulo);
    entero("ref_almacen", l.Ref_Almacen);
    entero("ref_talla", l.Ref_Talla);
    entero("ref_color", l.Ref_Color);
    texto("codigo", l.Codigo);
    texto("descripcion", l.Descripcion);
    texto("importe_unidad", l.Precio);
    texto("cantidad", l.Cantidad);
    texto("descuento", l.Porcentaje_Descuento);
    texto("porcentaje_impuesto", l.Porcentaje_IVA);
    // An empty cost leaves the new row's cost as it is instead of writing an empty text over it.
    if (!l.Coste.isEmpty())
        texto("coste", l.Coste);
    // What the source already moved of it, as the picker read it: the line's
    // own movement is the rest (TQorCalculoMaestroDetalle). The save reads
    // the source line again as it is stored then (LeerLineasDeOrigenAlGuardar).
    t.FieldByName(QStringLiteral("cantidad_importada_dec"))
        .SetAsFloat(TQorCalculoMaestroDetalle::CantidadImportadaDeOrigen(l.Origen, l.Cantidad, l.Movimiento_Stock));
}

bool TQorGMaestroDetalle::AsignarDatosExportacion(TQorDatosExportacion &d)
{
    using T = TQorTipoMaestroDetalle;
    // Warnings belong to one conversion only; a failed receipt import adds to them further down.
    AvisosExportacion.clear();
    IRef_Cliente.IValor = d.ref_cliente;
    IRef_Proveedor.IValor = d.ref_proveedor;
    IRef_Serie.IValor = d.ref_serie;
    IComensales.IValor = d.comensales;
    IRetencion.IValor = d.Retencion;
    SPorcentaje_Retencion.SValor = d.Porcentaje_Retencion;
    DFecha.DValor = d.Fecha.date();

    // The new document takes its company's decimals and footer for its kind.
    AsignarEmpresaYDecimales(d.ref_empresa);
    // Only customer kinds read the parameter; other kinds keep their current flag.
    if (EsTipoDeCliente(TTipoMaestroDetalle))
        IDescuento_Sobre_Importe_Neto.IValor =
            ParamForm->GetParametro(QStringLiteral("descuento_global_sobre_importe_neto"), Conexion) ? 1 : 0;
    if (d.Descuento == 1) {
        IDescuento.IValor = 1;
        SImporte_Descuento.SValor = d.Importe_Descuento;
        ITipo_Descuento.IValor = 1;
    }
    // These kinds number by hand: AsignarNumeroYCodigo later sets the number to -1 and leaves the
    // code alone.
    if (TTipoMaestroDetalle == T::wvMDAlbaranCompra || TTipoMaestroDetalle == T::wvMDFacturaCompra ||
        TTipoMaestroDetalle == T::wvMDGastoPeriodico)
        INumeracion_Manual.IValor = 1;

    // Totals are not recomputed per appended line; they are computed once after the header values
    // are settled, and the flag is turned back on before returning.
    BRecalcularTotales = false;
    int origenCandidato = -1, cabeceraCandidata = -1;
    bool unOrigen = true;
    int primerOrigenReal = -1;
    for (const TQorDatosLineasExportacion &l : d.ListaDatosLineasExportacion) {
        Lineas->Append();
        AsignarLineaDeOrigen(l);
        Lineas->Post();

        // Keeps the origin of the first line that really has a source header, even after the lines
        // turn out to be mixed; the receipt concept prefers it.
        if (l.Ref_Cabecera_Origen > 0 && primerOrigenReal < 0)
            primerOrigenReal = l.Origen;
        if (!unOrigen)
            continue;
        // A candidate whose header is below 1 is replaced by the next line. For example (origin 1,
        // header 0) followed by (3, 10) and (3, 10) leaves one origin, 3 with header 10, while a
        // later (3, 11) clears unOrigen.
        if (cabeceraCandidata < 1) {
            origenCandidato = l.Origen;
            cabeceraCandidata = l.Ref_Cabecera_Origen;
        } else if (l.Origen != origenCandidato || l.Ref_Cabecera_Origen != cabeceraCandidata) {
            unOrigen = false;
        }
    }

    for (const TQorDatosMesa &mesa : d.ListaDatosMesas)
        InsertarMesa(mesa.Ref_Mesa);

    // Only a document whose every compared line points to the same real header takes that header's
    // series, discount and withholding, overwriting what the conversion data set above.
    if (unOrigen && cabeceraCandidata > 0) {
        const QString tabla = TablaCabeceraOrigen(origenCandidato);
        if (!tabla.isEmpty() &&
            QueryTempBase->EjecutaOpen(QStringLiteral("SELECT ref_serie, descuento, tipo_descuento, porcentaje_descuento, "
                                                      "importe_descuento, retencion, porcentaje_retencion FROM ") +
                                           tabla + QStringLiteral(" WHERE id = :id"),
                                       {{QStringLiteral("id"), cabeceraCandidata}})) {
            const auto campo = [this](const char *nombre) { return QueryTempBase->FieldByName(QLatin1String(nombre)); };
            IRef_Serie.IValor = campo("ref_serie").AsInteger();
            IDescuento.IValor = campo("descuento").AsInteger();
            ITipo_Descuento.IValor = campo("tipo_descuento").AsInteger();
            SPorcentaje_Descuento.SValor = campo("porcentaje_descuento").AsString();
            SImporte_Descuento.SValor = campo("importe_descuento").AsString();
            IRetencion.IValor = campo("retencion").AsInteger();
            SPorcentaje_Retencion.SValor = campo("porcentaje_retencion").AsString();
        }
    }

    // This can take the payment method from a changed customer or supplier; assigning
    // d.ref_forma_pago afterwards makes the conversion's choice the one that stays.
    CargarDatosCalculados();
    CalcularTotales();
    IRef_Forma_Pago.IValor = d.ref_forma_pago;
    if (IRef_Forma_Pago.IValor > 0)
        GenerarProvisiones();

    // A collected amount of zero creates no receipt.
    if (TextoANumero(d.Importe_Cobrado) != 0) {
        TQorDatosRecibo recibo;
        // An id below 1 makes InsertaModificaRecibo append a new receipt.
        recibo.IdRecibo = -1;
        // The receipt is dated at the start of the document's own day, so the check that refuses a
        // receipt dated earlier than the document passes.
        recibo.Fecha = QDateTime(DFecha.DValor, QTime(0, 0));
        recibo.Ref_Usuario = ParamForm->idUsuario;
        recibo.Ref_Tipo_Pago = IRef_Forma_Pago.IValor;
        recibo.Importe = FormatearTextoNumero(d.Importe_Cobrado, 2);
        recibo.Concepto = QStringLiteral("Cobro Importado desde ") +
                          NombreOrigenCobro(primerOrigenReal > 0 ? primerOrigenReal : origenCandidato);
        recibo.Cobrado = 1;
        // A refused receipt, such as one larger than the amount pending, does not stop the
        // conversion; the refusal goes into the warnings with the reasons InsertaModificaRecibo
        // left in Mensajes.
        if (!InsertaModificaRecibo(recibo))
            AvisosExportacion << QStringLiteral("No se ha podido importar el cobro de ") + recibo.Importe +
                                     QStringLiteral(": ") + Mensajes.join(QStringLiteral(" "));
    }
    BRecalcularTotales = true;
    // The conversion always reports success; problems only show up in AvisosExportacion.
    return true;
}
