// Line calculation and document totals (TQorCalculoMaestroDetalle).

#include "QorCalculoMaestroDetalle.h"

#include "QorBaseRegistros.h"
#include "QorClasesBase.h"
#include "QorDatosMaestroDetalle.h"
#include "QorExcepcion.h"
#include "QorImportesEnColumnas.h"
#include "QorNumeroExacto.h"
#include "QorParametros.h"
#include "QorPasosDocumento.h"
#include "QorQuery.h"
#include "QorRutinasNegocio.h"

#include <optional>

namespace {

// Every amount is computed exactly and rounded to the cent only where the
// steps round (see TQorNumeroExacto): a double has no digit left for the cent
// of an unrounded figure of 12 or 13 whole digits.
using N = TQorNumeroExacto;
// Rounds to the cent; the figures stored as amounts pass through here or through Fmt2 before they
// are written.
N R2(const N &valor) { return valor.Redondeado(2); }
// The two-decimal text form held by the header's amount fields.
QString Fmt2(const N &valor) { return valor.Texto(2); }
N Num(const QString &texto) { return N::DeTexto(texto); }
// Reads a header field through its text value, not through a double.
N Num(const TQorCampo &campo) { return N::DeTexto(campo.SValor); }

QString Texto(TQorMemTable &t, const char *columna) { return t.FieldByName(QLatin1String(columna)).AsString(); }
int Entero(TQorMemTable &t, const char *columna) { return t.FieldByName(QLatin1String(columna)).AsInteger(); }
double Real(TQorMemTable &t, const char *columna) { return t.FieldByName(QLatin1String(columna)).AsFloat(); }
// A stored amount (a `_dec` twin) to the cent.
N Importe(TQorMemTable &t, const char *columna) { return N::DeImporte(t.FieldByName(QLatin1String(columna)).AsFloat()); }
// Null or empty string counts as empty, and whitespace counts as filled; EnBlanco trims first, so
// a blank entry is empty there.
bool Vacio(TQorMemTable &t, const char *columna)
{
    const TQorCampoMem campo = t.FieldByName(QLatin1String(columna));
    return campo.IsNull() || campo.AsString().isEmpty();
}
bool EnBlanco(TQorMemTable &t, const char *columna)
{
    return t.FieldByName(QLatin1String(columna)).AsString().trimmed().isEmpty();
}
void Poner(TQorMemTable &t, const char *columna, const QVariant &valor)
{
    t.FieldByName(QLatin1String(columna)).SetValue(valor);
}

// Walks the rows the table shows and comes back to the current one.
template <typename Paso>
void RecorrerVisibles(TQorMemTable &tabla, Paso paso)
{
    // Does nothing on a closed or empty table. The bookmark is restored only while it is still
    // valid; otherwise the cursor stays where the walk ended.
    if (!tabla.Active() || tabla.IsEmpty())
        return;
    const TQorBookmark actual = tabla.GetBookmark();
    for (tabla.First(); !tabla.Eof(); tabla.Next())
        paso();
    if (tabla.BookmarkValid(actual))
        tabla.GotoBookmark(actual);
}

} // namespace

// Two queries on the form's connection, reused across calls. One is kept for the tax rows; the
// other is shared by the warehouse and origin-line lookups, so each lookup reads what it needs
// before the next one reopens that query.
TQorCalculoMaestroDetalle::TQorCalculoMaestroDetalle(TPSBaseRegistros &registro, TQorDatosMaestroDetalle &datos,
                                                     IQorPasosCobro &cobro)
    : Registro(registro), D(datos), Cobro(cobro),
      consultaTipos_(std::make_unique<TQorQuery>(registro.ParamForm->Conexion)),
      QueryAlmacenes(std::make_unique<TQorQuery>(registro.ParamForm->Conexion))
{
}

TQorCalculoMaestroDetalle::~TQorCalculoMaestroDetalle() = default;

// ---- line calculation -------------------------------------------------------

void TQorCalculoMaestroDetalle::LineasBeforePost(TQorMemTable &linea)
{
    // With calculation switched off, the row is posted as typed and no field is derived.
    if (!D.BCalcularBeforePost)
        return;
    const int decCantidad = D.IDecimales_Cantidad.IValor;

    // The state is fixed first: a new row gets id 0 and action I, which the warehouse default and
    // the stock movement test later.
    FijarEstadoLinea(linea);
    RellenarVaciosLinea(linea);

    // The cost comes from the texts as typed, before they are re-formatted,
    // once each is known to fit its column (one far past it cannot be computed).
    const QString costeEscrito = Texto(linea, "coste");
    const QString cantidadEscrita = Texto(linea, "cantidad");
    // The imported quantity is rounded to the quantity decimals on every post.
    Poner(linea, "cantidad_importada_dec", RedondearNumero(decCantidad, false, Real(linea, "cantidad_importada_dec")));

    Poner(linea, "importe_coste", FormatearTextoNumero(Texto(linea, "importe_coste"), 2));
    // Price, quantity and discount written with their decimals, and the cost
    // as it came: each whole in its column, or the line is refused naming
    // the figure as it was written (the memory holds it whole).
    const std::pair<const char *, int> cifras[] = {
        {"importe_unidad", D.IDecimales_Precio.IValor}, {"cantidad", decCantidad}, {"descuento", 2}, {"coste", -1}};
    // A decimals value of -1 marks the cost: it is checked as written and never rewritten.
    for (const auto &[columna, decimales] : cifras) {
        const QString escrito = Texto(linea, columna);
        const QString texto = decimales < 0 ? escrito : FormatearTextoNumero(escrito, decimales);
        if (const QString rechazo = CifraDeLineaQueNoCabe(D.STablaLineas, QLatin1String(columna), texto, escrito);
            !rechazo.isEmpty())
            throw EQorExcepcion(rechazo);
        if (decimales >= 0)
            Poner(linea, columna, texto);
    }
    // Example: a cost of 2,50 times a quantity of 3 gives 7,50, rounded to the cent. It is read
    // from the saved texts, so the re-formatting just done cannot shift it.
    const N coste = R2(Num(costeEscrito) * Num(cantidadEscrita));
    // Every posted line is tied to the current header id, a new header's id included.
    Poner(linea, "ref_cabecera", Registro.IId.IValor);

    BuscarImpuestoLinea(linea);
    BuscarAlmacenLinea(linea);

    // Example: price 10,00, quantity 3 and discount 10 give gross 30,00, discount 3,00 and base
    // 27,00. At 10 % the tax is 2,70, so the net is 29,70; with a cost of 7,50 the profit is
    // 19,50. The tax is kept unrounded until the net is rounded once.
    const N bruto = R2(Num(Texto(linea, "importe_unidad")) * Num(Texto(linea, "cantidad")));
    const N descuento = R2(Num(Texto(linea, "descuento")) / 100 * bruto);
    const N base = bruto - descuento;
    const N iva = Num(Texto(linea, "porcentaje_impuesto")) / 100 * base;
    const N neto = R2(base + iva);
    const N beneficio = base - coste;
    // Computed after the warehouse lookup, because a line without a warehouse moves nothing.
    const double movimiento = MovimientoStockLinea(linea);
    // The stock it moves is its quantity: one its column cannot hold refuses
    // the quantity as it was written.
    if (const QString rechazo = CantidadQueNoMueveStock(D.STablaLineas, movimiento, Texto(linea, "cantidad"), cantidadEscrita);
        !rechazo.isEmpty())
        throw EQorExcepcion(rechazo);

    // A figure its column cannot hold refuses the line before it is taken.
    const std::pair<const char *, N> importes[] = {
        {"importe_bruto", bruto}, {"importe_descuento", descuento}, {"importe_base", base},
        {"importe_iva", R2(iva)}, {"importe_neto", neto},           {"importe_coste", coste},
        {"importe_beneficio", beneficio},
    };
    // All seven twins are checked together before any is written, so a refused line keeps its
    // amount columns as they were.
    QVariantMap valores;   // twin column -> text
    for (const auto &[columna, valor] : importes)
        valores.insert(QLatin1String(columna) + QLatin1String("_dec"), Fmt2(valor));
    if (const QString rechazo = ImporteDeLineaQueNoCabe(D.STablaLineas, valores); !rechazo.isEmpty())
        throw EQorExcepcion(rechazo);
    for (const auto &[columna, valor] : importes) {
        const QString gemelo = QLatin1String(columna) + QLatin1String("_dec");
        Poner(linea, columna, valores.value(gemelo));
        // The text column gets the two-decimal text, and its _dec twin gets the numeric amount of
        // the same value.
        linea.FieldByName(gemelo).SetValue(valor.Importe());
    }
    Poner(linea, "movimiento_stock_dec", movimiento);
    Poner(linea, "calc_descalmacen", QString());
    Poner(linea, "calc_descalmacen_original", QString());
}

QString TQorCalculoMaestroDetalle::ClaveStockLinea(TQorMemTable &linea)
{
    // Article, warehouse, size, colour and destination warehouse are joined with | exactly as
    // stored, with no normalising of size or colour (unlike ClaveDeStock). The key is recorded
    // once, as calc_stock_original.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(Entero(linea, "ref_articulo"))
        .arg(Entero(linea, "ref_almacen"))
        .arg(Entero(linea, "ref_talla"))
        .arg(Entero(linea, "ref_color"))
        .arg(Entero(linea, "ref_almacen_destino"));
}

void TQorCalculoMaestroDetalle::FijarEstadoLinea(TQorMemTable &linea)
{
    // A null or empty id marks a row never posted. It gets id 0 and action I, facturar 1 unless
    // already set, and -1 as the previous tax reference.
    if (Vacio(linea, "id")) {
        Poner(linea, "id", 0);
        Poner(linea, "calc_accion", QStringLiteral("I"));
        if (Vacio(linea, "facturar"))
            Poner(linea, "facturar", 1);
        if (Vacio(linea, "calc_ref_impuesto_ant"))
            Poner(linea, "calc_ref_impuesto_ant", -1);
        return;
    }
    // Only rows marked C turn into A; a row with any other action keeps it.
    if (Texto(linea, "calc_accion") != QLatin1String("C"))
        return;
    // A loaded row stays clean while the document is being loaded.
    if (!Registro.CargandoRegistro)
        Poner(linea, "calc_accion", QStringLiteral("A"));
    // The calc_*_original columns are filled only while empty, so they keep the values of the
    // first post after loading, not those of later edits.
    if (Vacio(linea, "calc_cantidad_original"))
        Poner(linea, "calc_cantidad_original",
              FormatearTextoNumero(Texto(linea, "cantidad"), D.IDecimales_Cantidad.IValor));
    if (Vacio(linea, "calc_movimiento_stock_dec_original"))
        Poner(linea, "calc_movimiento_stock_dec_original", Real(linea, "movimiento_stock_dec"));
    if (Vacio(linea, "calc_stock_original"))
        Poner(linea, "calc_stock_original", ClaveStockLinea(linea));
    if (Vacio(linea, "calc_porcentaje_impuesto_ant"))
        Poner(linea, "calc_porcentaje_impuesto_ant", Texto(linea, "porcentaje_impuesto"));
    if (Vacio(linea, "calc_ref_impuesto_ant"))
        Poner(linea, "calc_ref_impuesto_ant", Entero(linea, "ref_impuesto"));
}

void TQorCalculoMaestroDetalle::RellenarVaciosLinea(TQorMemTable &linea)
{
    // For loaded rows; a new row already got facturar 1 in FijarEstadoLinea.
    if (Vacio(linea, "facturar"))
        Poner(linea, "facturar", 0);
    // Every reference left empty becomes -1, the value the rest of the code tests as "none".
    for (const char *columna : {"destino", "ref_cabecera_destino", "ref_linea_destino", "origen", "ref_cabecera_origen",
                                "ref_linea_origen", "ref_talla", "ref_color"})
        if (Vacio(linea, columna))
            Poner(linea, columna, -1);
    if (EnBlanco(linea, "numero_linea"))
        Poner(linea, "numero_linea", 0);
    for (const char *columna : {"codigo", "descripcion"})
        if (linea.FieldByName(QLatin1String(columna)).IsNull())
            Poner(linea, columna, QString());
    if (linea.FieldByName(QStringLiteral("fecha")).IsNull())
        Poner(linea, "fecha", QDate::currentDate());
    for (const char *columna : {"ref_articulo", "ref_almacen"})
        if (EnBlanco(linea, columna))
            Poner(linea, columna, -1);
}

void TQorCalculoMaestroDetalle::BuscarImpuestoLinea(TQorMemTable &linea)
{
    const QString porcentaje = Texto(linea, "porcentaje_impuesto");
    // Skipped while the percentage equals the one last looked up, so a post neither re-queries nor
    // overrides the tax already assigned.
    if (!porcentaje.isEmpty() && porcentaje == Texto(linea, "calc_porcentaje_impuesto_ant"))
        return;

    // Lookup order: first an exact rate valid on the document date; then the currently valid rate
    // of the class that percentage last belonged to; then the default tax; and finally zero with
    // references 0.
    const QVector<TipoImpuesto> &tipos = TiposValidos();
    const auto asignar = [&linea](const TipoImpuesto &t) {
        Poner(linea, "porcentaje_impuesto", t.cantidad);
        Poner(linea, "ref_tipoporcen", t.tipoPorcen);
        Poner(linea, "ref_impuesto", t.id);
        Poner(linea, "calc_porcentaje_impuesto_ant", t.cantidad);
    };
    if (!porcentaje.isEmpty()) {
        const QString formateado = FormatearTextoNumero(porcentaje, 2);
        Poner(linea, "porcentaje_impuesto", formateado);
        for (const TipoImpuesto &t : tipos) {
            // The comparison is on text, which is why the typed percentage is formatted with two
            // decimals first.
            if (t.cantidad == formateado) {
                asignar(t);
                return;
            }
        }
        // A rate of another period (21 % on a date of 22 %): the rate its
        // class has on the document's date.
        if (const TipoImpuesto *t = VigenteDeLaClase(tipos, ClaseDelPorcentaje(formateado))) {
            asignar(*t);
            return;
        }
    }

    // No percentage, or none of a class valid on the date: the default tax.
    if (const TipoImpuesto *t = Predeterminado(tipos)) {
        asignar(*t);
        return;
    }
    Poner(linea, "porcentaje_impuesto", QStringLiteral("0,00"));
    Poner(linea, "ref_tipoporcen", 0);
    Poner(linea, "ref_impuesto", 0);
    Poner(linea, "calc_porcentaje_impuesto_ant", QStringLiteral("0,00"));
}

const TQorCalculoMaestroDetalle::TipoImpuesto *
TQorCalculoMaestroDetalle::VigenteDeLaClase(const QVector<TipoImpuesto> &validos, int clase)
{
    // Returns the first active row of the class in id order. An inactive row is returned only when
    // the class has no active row, and null when the class is absent.
    const TipoImpuesto *inactivo = nullptr;
    for (const TipoImpuesto &t : validos) {
        if (t.tipoPorcen != clase)
            continue;
        if (!t.inactivo)
            return &t;
        if (!inactivo)
            inactivo = &t;
    }
    return inactivo;
}

const TQorCalculoMaestroDetalle::TipoImpuesto *
TQorCalculoMaestroDetalle::Predeterminado(const QVector<TipoImpuesto> &validos)
{
    for (const TipoImpuesto &t : validos)
        if (t.predeterminado && !t.inactivo)
            return &t;
    // The default class is marked on every rate of it; rows stored when one
    // rate alone carried the mark name it by the latest marked rate.
    const TipoImpuesto *marcado = nullptr;
    // Among the marked rows of every date, only a strictly later end date replaces the candidate,
    // so a tie keeps the lower id.
    for (const TipoImpuesto &t : TodosLosTipos())
        if (t.predeterminado && (!marcado || marcado->hasta < t.hasta))
            marcado = &t;
    if (!marcado)
        return nullptr;
    // A class whose valid rows are all inactive gives no default.
    for (const TipoImpuesto &t : validos)
        if (t.tipoPorcen == marcado->tipoPorcen && !t.inactivo)
            return &t;
    return nullptr;
}

int TQorCalculoMaestroDetalle::ClaseDelPorcentaje(const QString &porcentaje)
{
    // Searches all rows regardless of date; the row with the latest end date wins, and -1 comes
    // back when no row has that text, which no class matches in VigenteDeLaClase.
    const TipoImpuesto *ultimo = nullptr;
    for (const TipoImpuesto &t : TodosLosTipos())
        if (t.cantidad == porcentaje && (!ultimo || ultimo->hasta < t.hasta))
            ultimo = &t;
    return ultimo ? ultimo->tipoPorcen : -1;
}

void TQorCalculoMaestroDetalle::BuscarAlmacenLinea(TQorMemTable &linea)
{
    // A line without an article holds no warehouse.
    if (Entero(linea, "ref_articulo") < 1) {
        Poner(linea, "almacen_descripcion", QString());
        Poner(linea, "ref_almacen", -1);
        return;
    }
    TQorQuery &q = *QueryAlmacenes;
    const QString descripcion = Texto(linea, "almacen_descripcion").trimmed();
    if (!descripcion.isEmpty()) {
        // Descriptions match regardless of case through the upper-case key. An unknown description
        // caches and stores -1, so a mistyped name clears the warehouse.
        const QString clave = descripcion.toUpper();
        auto it = consultas_.almacenPorDescripcion.constFind(clave);
        if (it == consultas_.almacenPorDescripcion.cend()) {
            q.EjecutaOpen(QStringLiteral(" SELECT id FROM almacenes   WHERE UPPER(descripcion) = :descripcion "),
                          {{QStringLiteral("descripcion"), clave}});
            // Each description is queried once while it stays cached; later lines reuse the id.
            it = consultas_.almacenPorDescripcion.insert(clave, q.IsEmpty() ? -1 : q.FieldByName(QStringLiteral("id")).AsInteger());
        }
        Poner(linea, "ref_almacen", it.value());
        return;
    }
    // A new line that moves stock and names no warehouse (its article has no
    // stock row yet) takes the only warehouse there is.
    if (Entero(linea, "ref_almacen") <= 0 && Texto(linea, "calc_accion") == QLatin1String("I"))
        if (const int predeterminado = AlmacenPredeterminadoLineas(); predeterminado > 0)
            Poner(linea, "ref_almacen", predeterminado);
    // The description is shown from a cache of warehouse ids, queried once per id.
    if (const int almacen = Entero(linea, "ref_almacen"); almacen > 0) {
        auto it = consultas_.descripcionAlmacen.constFind(almacen);
        if (it == consultas_.descripcionAlmacen.cend()) {
            q.EjecutaOpen(QStringLiteral(" SELECT descripcion FROM almacenes   WHERE id = :id "), {{QStringLiteral("id"), almacen}});
            it = consultas_.descripcionAlmacen.insert(
                almacen, q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("descripcion")).AsString());
        }
        // An id that is not found caches a null string and leaves the line's description as it
        // was.
        if (!it.value().isNull())
            Poner(linea, "almacen_descripcion", it.value());
    }
}

int TQorCalculoMaestroDetalle::AlmacenPredeterminadoLineas()
{
    // Worked out once and kept in the optional: -1 when the document kind moves no stock, is a
    // warehouse movement, or stock control in articles is off.
    if (!consultas_.almacenPredeterminado) {
        const bool mueveStock = TipoMueveStock(D.TTipoMaestroDetalle) &&
                                D.TTipoMaestroDetalle != TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes;
        consultas_.almacenPredeterminado =
            mueveStock && Registro.ParamForm->GetParametro(QStringLiteral("control_de_stock_en_articulos"), Registro.Conexion)
                ? AlmacenPredeterminado(Registro.Conexion)
                : -1;
    }
    return *consultas_.almacenPredeterminado;
}

double TQorCalculoMaestroDetalle::MovimientoStockLinea(TQorMemTable &linea)
{
    // A stored line being loaded keeps what it stored: loading writes nothing.
    if (Registro.CargandoRegistro)
        return Real(linea, "movimiento_stock_dec");
    const TQorSentidoStock sentido = DatosTipoMaestroDetalle(D.TTipoMaestroDetalle).SentidoStock;
    // A kind without stock direction, or a line without article or warehouse, moves nothing.
    if (sentido == TQorSentidoStock::SinCambio || Entero(linea, "ref_articulo") <= 0 || Entero(linea, "ref_almacen") <= 0)
        return 0.0;
    // Worked out afresh at every post from what the line is now: the stored
    // row and the stock (which moves by the difference) stay in step.
    const double cantidad =
        (N::DeTexto(Texto(linea, "cantidad")) - N::DeDouble(CantidadMovidaPorElOrigen(linea))).Double();
    // An outgoing kind moves minus the quantity. Example: a line of 7 whose outgoing source
    // already moved 5 gives 2, stored as -2.
    return sentido == TQorSentidoStock::Salida ? -cantidad : cantidad;
}

double TQorCalculoMaestroDetalle::CantidadMovidaPorElOrigen(TQorMemTable &linea)
{
    // A delivery note's line moved its own quantity, the one recorded when the
    // line was taken from it; a kind that never moves stock (a quote, an
    // expense delivery note, a recurring document) moved nothing, whatever its
    // lines recorded, and so did a stock movement (between warehouses) or a
    // source that moved it the other way, as far as this line goes. A line
    // with no source (a copy among them) moves all of it.
    const int origen = Entero(linea, "origen");
    // A line with no source moves all of its quantity.
    if (origen <= 0)
        return 0.0;
    const TQorTipoMaestroDetalle tipo = TipoMaestroDetalleDeCodigoGuardado(origen);
    // Only a source kind that moves stock in this document's own direction counts.
    if (!TipoMueveStock(tipo) || tipo == TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes ||
        DatosTipoMaestroDetalle(tipo).SentidoStock != DatosTipoMaestroDetalle(D.TTipoMaestroDetalle).SentidoStock)
        return 0.0;
    const double importada = Real(linea, "cantidad_importada_dec");
    // The source took it out of its own article, warehouse, size and colour:
    // a line moved to another one (its code typed over, another warehouse)
    // moves all of it there, and the source's stays where the source put it.
    if (importada == 0 || ClaveDeStock(linea) != ClaveStockDeLineaOrigen(origen, Entero(linea, "ref_cabecera_origen"),
                                                                         Entero(linea, "ref_linea_origen")))
        return 0.0;
    return importada;
}

QString TQorCalculoMaestroDetalle::ClaveDeStock(int articulo, int almacen, int talla, int color)
{
    // No size or colour is -1, whichever way a row wrote it.
    return QStringLiteral("%1|%2|%3|%4").arg(articulo).arg(almacen).arg(talla > 0 ? talla : -1).arg(color > 0 ? color : -1);
}

QString TQorCalculoMaestroDetalle::ClaveDeStock(TQorMemTable &linea)
{
    return ClaveDeStock(Entero(linea, "ref_articulo"), Entero(linea, "ref_almacen"), Entero(linea, "ref_talla"),
                        Entero(linea, "ref_color"));
}

const TQorCalculoMaestroDetalle::LineaOrigen *TQorCalculoMaestroDetalle::LineaDeOrigen(int origen, int cabecera, int linea)
{
    // The lines of one source document are read together, once per save: an
    // invoice of forty delivery-note lines reads that note's lines once.
    // A kind kept nowhere, or a stock movement (never the source of what a
    // line moves), has no line to read.
    const QString tabla = TablaTipoMaestroDetalle(TipoMaestroDetalleDeCodigoGuardado(origen));
    // A kind with no table gives null, and the caller treats that like a missing line.
    if (tabla.isEmpty())
        return nullptr;
    const QString documento = QStringLiteral("%1|%2").arg(origen).arg(cabecera);
    // A document is read once: the code|header key records the read, and each line is cached under
    // code|line id until LeerLineasDeOrigenAlGuardar clears both caches.
    if (!consultas_.origenesLeidos.contains(documento)) {
        consultas_.origenesLeidos.insert(documento);
        TQorQuery &q = *QueryAlmacenes;
        // The table name comes from the kind and gets _lineas added; only the header id is bound
        // as a parameter.
        q.EjecutaOpen(QStringLiteral("SELECT id, ref_articulo, ref_almacen, ref_talla, ref_color, cantidad, "
                                     "movimiento_stock_dec FROM ") +
                          tabla + QStringLiteral("_lineas WHERE ref_cabecera = :cabecera"),
                      {{QStringLiteral("cabecera"), cabecera}});
        for (q.First(); !q.Eof(); q.Next())
            consultas_.lineaOrigen.insert(
                QStringLiteral("%1|%2").arg(origen).arg(q.FieldByName(QStringLiteral("id")).AsInteger()),
                LineaOrigen{ClaveDeStock(q.FieldByName(QStringLiteral("ref_articulo")).AsInteger(),
                                         q.FieldByName(QStringLiteral("ref_almacen")).AsInteger(),
                                         q.FieldByName(QStringLiteral("ref_talla")).AsInteger(),
                                         q.FieldByName(QStringLiteral("ref_color")).AsInteger()),
                            q.FieldByName(QStringLiteral("cantidad")).AsString(),
                            q.FieldByName(QStringLiteral("movimiento_stock_dec")).AsFloat()});
        q.Close();
    }
    const auto it = consultas_.lineaOrigen.constFind(QStringLiteral("%1|%2").arg(origen).arg(linea));
    // Null when the line id is not among the lines read for that source.
    return it == consultas_.lineaOrigen.cend() ? nullptr : &it.value();
}

QString TQorCalculoMaestroDetalle::ClaveStockDeLineaOrigen(int origen, int cabecera, int linea)
{
    // A source line no longer stored gave its stock back with it.
    const LineaOrigen *fuente = LineaDeOrigen(origen, cabecera, linea);
    return fuente ? fuente->clave : QString();
}

double TQorCalculoMaestroDetalle::CantidadImportadaDeOrigen(int origen, const QString &cantidad, double movimiento)
{
    const TQorTipoMaestroDetalle tipo = TipoMaestroDetalleDeCodigoGuardado(origen);
    // A source that moves no stock gives its typed quantity; otherwise its stored movement is
    // used, with the sign turned for outgoing kinds, so an outgoing line that moved -5 gives 5.
    if (!TipoMueveStock(tipo))
        return TextoANumero(cantidad);
    return DatosTipoMaestroDetalle(tipo).SentidoStock == TQorSentidoStock::Salida ? -movimiento : movimiento;
}

void TQorCalculoMaestroDetalle::LeerLineasDeOrigenAlGuardar()
{
    // Read again now, not as they were read while the lines were typed: a
    // source line changed meanwhile (another tab, another station) counts
    // as it is stored, as if it had been changed before it was taken.
    consultas_.origenesLeidos.clear();
    consultas_.lineaOrigen.clear();
    TQorMemTable &lineas = *D.Lineas;
    // Clearing happens before this test, so an empty document still drops the previous save's
    // cache.
    if (!lineas.Active() || lineas.IsEmpty())
        return;
    const TQorEventosDesactivados sinEventos(&lineas);   // only these two columns change
    const TQorControlesDesactivados recorrido(&lineas, TQorControlesDesactivados::ConservarFila);
    for (lineas.First(); !lineas.Eof(); lineas.Next()) {
        const int origen = Entero(lineas, "origen");
        if (origen <= 0 || Texto(lineas, "calc_accion") != QLatin1String("I"))
            continue;   // a stored line keeps what it recorded when it was taken
        const LineaOrigen *fuente = LineaDeOrigen(origen, Entero(lineas, "ref_cabecera_origen"), Entero(lineas, "ref_linea_origen"));
        // On a refusal, the row's edit is cancelled before throwing, so no half-edited row stays
        // open, and the rows after it are not visited.
        lineas.Edit();
        // A source line no longer stored gave its stock back with it: the
        // line moves all of it (MovimientoStockLinea).
        if (fuente)
            Poner(lineas, "cantidad_importada_dec",
                  RedondearNumero(D.IDecimales_Cantidad.IValor, false,
                                  CantidadImportadaDeOrigen(origen, fuente->cantidad, fuente->movimiento)));
        // Worked out after the imported quantity is refreshed, because MovimientoStockLinea
        // subtracts it.
        const double movimiento = MovimientoStockLinea(lineas);
        const QString cantidad = Texto(lineas, "cantidad");
        if (const QString rechazo = CantidadQueNoMueveStock(D.STablaLineas, movimiento, cantidad, cantidad); !rechazo.isEmpty()) {
            lineas.Cancel();
            throw EQorExcepcion(rechazo);
        }
        Poner(lineas, "movimiento_stock_dec", movimiento);
        lineas.Post();
    }
}

void TQorCalculoMaestroDetalle::LineasAfterPost(TQorMemTable &)
{
    // Totals follow each posted line only while BRecalcularTotales is set.
    if (D.BRecalcularTotales)
        CalcularTotales();
}

// ---- header tax rows ----------------------------------------------------------

const QVector<TQorCalculoMaestroDetalle::TipoImpuesto> &TQorCalculoMaestroDetalle::TiposValidos()
{
    // Re-read only when the document date differs from the cached date; otherwise every line
    // reuses the same list.
    if (!consultas_.tiposLeidos || consultas_.fechaTipos != D.DFecha.DValor) {
        TQorQuery &q = *consultaTipos_;
        q.EjecutaOpen(QStringLiteral(" SELECT id, ref_tipoporcen, cantidad, predeterminado, inactivo FROM tipo_impuestos "
                                     "    WHERE desdefecha <= :fecha     AND hastafecha >= :fecha  ORDER BY id"),
                      {{QStringLiteral("fecha"), D.DFecha.DValor}});
        consultas_.tipos = LeerTipos(q);
        consultas_.fechaTipos = D.DFecha.DValor;
        consultas_.tiposLeidos = true;
    }
    return consultas_.tipos;
}

const QVector<TQorCalculoMaestroDetalle::TipoImpuesto> &TQorCalculoMaestroDetalle::TodosLosTipos()
{
    // Read once, and never re-read for the life of this object.
    if (!consultas_.todosLeidos) {
        TQorQuery &q = *consultaTipos_;
        q.EjecutaOpen(QStringLiteral(" SELECT id, ref_tipoporcen, cantidad, predeterminado, inactivo, desdefecha, hastafecha "
                                     "   FROM tipo_impuestos ORDER BY id"));
        consultas_.todos = LeerTipos(q);
        consultas_.todosLeidos = true;
    }
    return consultas_.todos;
}

QVector<TQorCalculoMaestroDetalle::TipoImpuesto> TQorCalculoMaestroDetalle::LeerTipos(TQorQuery &q)
{
    QVector<TipoImpuesto> tipos;
    // The marks are read only when the query has both columns; otherwise each row keeps the
    // struct's default marks.
    const bool conMarcas = q.HayCampo(QStringLiteral("predeterminado")) && q.HayCampo(QStringLiteral("inactivo"));
    for (q.First(); !q.Eof(); q.Next()) {
        TipoImpuesto t;
        t.id = q.FieldByName(QStringLiteral("id")).AsInteger();
        t.tipoPorcen = q.FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger();
        t.cantidad = q.FieldByName(QStringLiteral("cantidad")).AsString();
        if (conMarcas) {
            t.predeterminado = q.FieldByName(QStringLiteral("predeterminado")).AsInteger() == 1;   // NULL is not 1
            const TQorValor inactivo = q.FieldByName(QStringLiteral("inactivo"));
            // A null inactive flag counts as inactive, while a null default flag counts as not
            // default.
            t.inactivo = inactivo.IsNull() || inactivo.AsInteger() != 0;
        }
        // Only the all-rows query selects the dates, so rows from TiposValidos carry no validity
        // range.
        if (q.HayCampo(QStringLiteral("desdefecha"))) {
            t.desde = q.FieldByName(QStringLiteral("desdefecha")).AsDate();
            t.hasta = q.FieldByName(QStringLiteral("hastafecha")).AsDate();
        }
        tipos.append(t);
    }
    return tipos;
}

void TQorCalculoMaestroDetalle::AsignarImpuestosCabecera() { AsignarImpuestosCabecera(TiposValidos()); }

void TQorCalculoMaestroDetalle::AsignarImpuestosCabecera(TQorQuery &tipos) { AsignarImpuestosCabecera(LeerTipos(tipos)); }

void TQorCalculoMaestroDetalle::AsignarImpuestosCabecera(const QVector<TipoImpuesto> &tipos)
{
    // Every slot starts at -1, and every out-of-range and mixed flag of slots 1 to 3 starts at
    // false before the recount.
    for (int k = 0; k < 4; ++k)
        D.RefImpuestoSlot(k).IValor = -1;
    std::array<bool *, 4> fuera{nullptr, &D.BRefImpuesto1FueraDeIntervalo, &D.BRefImpuesto2FueraDeIntervalo,
                                &D.BRefImpuesto3FueraDeIntervalo};
    std::array<bool *, 4> mezclados{nullptr, &D.BRefImpuesto1Mezclados, &D.BRefImpuesto2Mezclados,
                                    &D.BRefImpuesto3Mezclados};
    for (int k = 1; k < 4; ++k)
        *fuera[k] = *mezclados[k] = false;

    std::array<int, 4> valido{-1, -1, -1, -1};
    // Slot k is the tax class (ref_tipoporcen 0 to 3). When several valid rows share a class, the
    // last one in id order fills the slot.
    for (const TipoImpuesto &t : tipos) {
        const int k = t.tipoPorcen;
        if (k < 0 || k > 3)
            continue;
        D.RefImpuestoSlot(k).IValor = t.id;
        valido[k] = t.id;
    }

    // The first line's row of each slot; any row, -1 included, can come first.
    std::array<std::optional<int>, 4> primero;
    bool impuestoCambiado = false;
    // The lines then override the slots: each line of class 1 to 3 writes its own reference, so
    // the last visible line decides. "Out of range" means a line's reference differs from the
    // valid row; "mixed" means two lines of one slot differ.
    RecorrerVisibles(*D.Lineas, [&] {
        const int k = Entero(*D.Lineas, "ref_tipoporcen");
        if (k < 1 || k > 3)
            return;
        const int ref = Entero(*D.Lineas, "ref_impuesto");
        D.RefImpuestoSlot(k).IValor = ref;
        if (ref != valido[k])
            *fuera[k] = true;
        if (!primero[k])
            primero[k] = ref;
        else if (primero[k] != ref)
            *mezclados[k] = true;
        if (Entero(*D.Lineas, "calc_ref_impuesto_ant") != ref)
            impuestoCambiado = true;
    });
    // The out-of-range flags survive only if some line's tax reference differs from its previous
    // one; otherwise all three are cleared.
    if (!impuestoCambiado)
        for (int k = 1; k < 4; ++k)
            *fuera[k] = false;
}

// ---- totals -------------------------------------------------------------------

void TQorCalculoMaestroDetalle::Sumas::Reducir(const N &porcentaje)
{
    // Example: 10 % off a base of 200,00 leaves 180,00 and takes 20,00 off the profit. Nothing is
    // rounded here; the figures are rounded when written.
    const N parte = porcentaje / 100;
    const auto reducir = [&parte](N &s) { s = s - parte * s; };
    // The profit loses what the base loses: the cost is not discounted.
    beneficio -= parte * baseTotal;
    reducir(baseTotal);
    for (int k = 0; k < 4; ++k) {
        reducir(base[k]);
        reducir(aConvertir[k]);
        reducir(convertido[k]);
    }
    reducir(convertidoTotal);
}

TQorCalculoMaestroDetalle::Sumas TQorCalculoMaestroDetalle::SumarLineas()
{
    Sumas s;
    RecorrerVisibles(*D.Lineas, [&] {
        // Lines marked E are left out of every sum.
        if (Texto(*D.Lineas, "calc_accion") == QLatin1String("E"))
            return;
        const N b = Importe(*D.Lineas, "importe_base_dec");
        const int k = Entero(*D.Lineas, "ref_tipoporcen");
        const bool facturar = Entero(*D.Lineas, "facturar") == 1;
        // A line counts as converted when it is to be billed and has a destination.
        const bool convertida = facturar && Entero(*D.Lineas, "destino") > 0;
        if (k >= 0 && k < 4) {
            s.base[k] += b;
            if (facturar)
                s.aConvertir[k] += b;
            if (convertida)
                s.convertido[k] += b;
            // Each slot keeps the percentage text of its first line, which is used when the slot's
            // tax row is not among the valid ones.
            if (s.porcentajeLineas[k].isEmpty())
                s.porcentajeLineas[k] = Texto(*D.Lineas, "porcentaje_impuesto");
        }
        s.baseTotal += b;
        s.coste += Importe(*D.Lineas, "importe_coste_dec");
        if (convertida)
            s.convertidoTotal += b;
        s.beneficio += Importe(*D.Lineas, "importe_beneficio_dec");
    });
    return s;
}

void TQorCalculoMaestroDetalle::AsignarBases(const Sumas &s)
{
    // The gross is the sum of the line bases, after any before-tax discount has already reduced
    // the sums.
    D.SImporte_Bruto.SValor = Fmt2(s.baseTotal);
    for (int k = 0; k < 4; ++k)
        D.ImporteBrutoSlot(k).SValor = Fmt2(s.base[k]);
}

void TQorCalculoMaestroDetalle::AsignarImpuestos(Sumas &s, const QVector<TipoImpuesto> &tipos)
{
    // Slot 0 gets no tax here, and the header tax adds only slots 1 to 3.
    for (int k = 1; k < 4; ++k) {
        // The rate of the slot's tax row. A row no longer valid on the date
        // still taxes the lines that use it, at the rate those lines carry.
        N tasa = Num(s.porcentajeLineas[k]);
        for (const TipoImpuesto &t : tipos) {
            if (t.id == D.RefImpuestoSlot(k).IValor) {
                tasa = Num(t.cantidad);
                break;
            }
        }
        // The header tax is the slot's base times the rate, and Fmt2 does the only rounding.
        // Example: a base of 180,00 at 10 % gives 18,00.
        D.ImporteIvaSlot(k).SValor = Fmt2(Num(D.ImporteBrutoSlot(k)) * (tasa / 100));
        s.ivaAConvertir[k] = R2((tasa / 100) * s.aConvertir[k]);
        s.ivaConvertido[k] = R2((tasa / 100) * s.convertido[k]);
    }
    D.SImporte_Iva.SValor = Fmt2(Num(D.SImporte_Iva1) + Num(D.SImporte_Iva2) + Num(D.SImporte_Iva3));
    s.aConvertirTotal = s.aConvertir[0] + s.aConvertir[1] + s.aConvertir[2] + s.aConvertir[3];
    s.ivaAConvertirTotal = s.ivaAConvertir[1] + s.ivaAConvertir[2] + s.ivaAConvertir[3];
    s.ivaConvertidoTotal = s.ivaConvertido[1] + s.ivaConvertido[2] + s.ivaConvertido[3];
}

void TQorCalculoMaestroDetalle::CalcularTotales()
{
    Sumas s = SumarLineas();
    // sobreNeto chooses a discount after tax instead of before it. ITipo_Descuento 0 means a
    // percentage and 1 an amount; any other value applies neither.
    const bool sobreNeto = D.IDescuento_Sobre_Importe_Neto.IValor == 1;
    const bool conDescuento = D.IDescuento.IValor == 1;
    const bool enPorcentaje = D.ITipo_Descuento.IValor == 0;
    const bool enImporte = D.ITipo_Descuento.IValor == 1;
    N porcentaje;
    N importe;

    // Global discount before tax.
    if (!sobreNeto) {
        if (conDescuento) {
            if (enPorcentaje) {
                porcentaje = Num(D.SPorcentaje_Descuento);
                if (!porcentaje.EsCero())
                    importe = (porcentaje / 100) * s.baseTotal;
            } else if (enImporte) {
                importe = Num(D.SImporte_Descuento);
                // An amount becomes the equivalent percentage. Example: 20,00 off a base of 200,00
                // is 10 %.
                if (!s.baseTotal.EsCero())
                    porcentaje = importe * 100 / s.baseTotal;
            }
            s.Reducir(porcentaje);
        }
        // Written back in every before-tax case, so the fields show what was applied.
        D.SPorcentaje_Descuento.SValor = Fmt2(porcentaje);
        D.SImporte_Descuento.SValor = Fmt2(importe);
    }

    AsignarBases(s);
    // The tax rows valid on the date (read once in a save).
    const QVector<TipoImpuesto> &tipos = TiposValidos();
    // The header slots are set before the taxes, because AsignarImpuestos picks each rate through
    // RefImpuestoSlot.
    AsignarImpuestosCabecera(tipos);
    AsignarImpuestos(s, tipos);

    // Global discount after tax: bases and taxes fall by the same proportion.
    if (sobreNeto) {
        if (conDescuento) {
            // The nets come first because this discount works on the net; bases and taxes are then
            // reduced and recomputed from the reduced sums.
            for (int k = 0; k < 4; ++k)
                D.ImporteNetoSlot(k).SValor = Fmt2(Num(D.ImporteBrutoSlot(k)) + Num(D.ImporteIvaSlot(k)));
            D.SImporte_Neto.SValor = Fmt2(Num(D.SImporte_Bruto) + Num(D.SImporte_Iva));
            const N neto = Num(D.SImporte_Neto);
            if (enPorcentaje) {
                porcentaje = Num(D.SPorcentaje_Descuento);
                if (!porcentaje.EsCero())
                    importe = neto * (porcentaje / 100);
            } else if (enImporte) {
                importe = Num(D.SImporte_Descuento);
                if (!neto.EsCero())
                    porcentaje = importe * 100 / neto;
            }
            if (!porcentaje.EsCero()) {
                s.Reducir(porcentaje);
                AsignarBases(s);
                AsignarImpuestos(s, tipos);
            }
        }
        D.SPorcentaje_Descuento.SValor = Fmt2(porcentaje);
        D.SImporte_Descuento.SValor = Fmt2(importe);
    }

    AplicarRetencionYNetos(s);

    D.SImporte_Coste.SValor = Fmt2(s.coste);
    D.SImporte_Beneficio.SValor = Fmt2(s.beneficio);
    const N bruto = Num(D.SImporte_Bruto);
    // The profit percentage is taken over the gross: a profit of 19,50 on 27,00 gives 72,22. A
    // zero gross or zero profit shows 0,00.
    D.SPorcentaje_Beneficio.SValor =
        (!bruto.EsCero() && !s.beneficio.EsCero()) ? Fmt2(s.beneficio * 100 / bruto) : QStringLiteral("0,00");

    // Provisions are generated from the new net before the collected and pending amounts are
    // worked out, and the screen is refreshed last.
    Cobro.GenerarProvisiones();
    CalcularImporteCobrado(false);
    AsignarTotales();
}

void TQorCalculoMaestroDetalle::AplicarRetencionYNetos(const Sumas &s)
{
    const N r = Num(D.SPorcentaje_Retencion);
    std::array<N, 4> retenido{};
    N retenidoTotal;
    N exportable = s.aConvertirTotal + s.ivaAConvertirTotal;
    N exportado = s.convertidoTotal + s.ivaConvertidoTotal;
    // Retention applies only when it is enabled with a non-zero percentage, and it comes off the
    // bases, never off the tax. Example: 15 % on a base of 1000,00 with 210,00 of tax leaves
    // 1060,00 exportable.
    if (D.IRetencion.IValor == 1 && !r.EsCero()) {
        exportable = (s.aConvertirTotal - R2((r / 100) * s.aConvertirTotal)) + s.ivaAConvertirTotal;
        exportado = (s.convertidoTotal - R2((r / 100) * s.convertidoTotal)) + s.ivaConvertidoTotal;
        for (int k = 0; k < 4; ++k) {
            // Each slot's retention stays unrounded so that the total rounds once, in the net
            // below.
            retenido[k] = Num(D.ImporteBrutoSlot(k)) * (r / 100);
            retenidoTotal += retenido[k];
        }
    }
    // The percentage text is normalised to two decimals even when no retention applies.
    D.SPorcentaje_Retencion.SValor = FormatearTextoNumero(D.SPorcentaje_Retencion.SValor, 2);
    D.SImporte_Retencion.SValor = Fmt2(retenidoTotal);

    for (int k = 0; k < 4; ++k)
        D.ImporteNetoSlot(k).SValor = Fmt2(Num(D.ImporteBrutoSlot(k)) + Num(D.ImporteIvaSlot(k)) - retenido[k]);
    D.SImporte_Neto.SValor = Fmt2(Num(D.SImporte_Bruto) + Num(D.SImporte_Iva) - R2(retenidoTotal));

    D.FImporte_Exportable_Dec.FValor = exportable.Importe();
    D.SImporte_Exportable.SValor = Fmt2(exportable);
    D.FImporte_Exportado_Dec.FValor = exportado.Importe();
    D.SImporte_Exportado.SValor = Fmt2(exportado);
    // Pending to export is exportable minus exported.
    D.FImporte_Pendiente_Exportar_Dec.FValor = (exportable - exportado).Importe();
    D.SImporte_Pendiente_Exportar.SValor = Fmt2(exportable - exportado);
}

// ---- collected amount, twins, screen ---------------------------------------------

void TQorCalculoMaestroDetalle::CalcularImporteCobrado(bool actualizarFormulario)
{
    N cobrado;
    // The collected amount is the sum of the receipts' amount texts. The pending amount is the net
    // minus that sum, and goes negative when receipts exceed the net.
    RecorrerVisibles(*D.Recibos, [&] { cobrado += Num(Texto(*D.Recibos, "importe")); });
    D.SImporte_Cobrado.SValor = Fmt2(cobrado);
    D.FImporte_Cobrado_Dec.FValor = Num(D.SImporte_Cobrado).Importe();
    D.SImporte_Pendiente_Cobrar.SValor = Fmt2(Num(D.SImporte_Neto) - cobrado);
    D.FImporte_Pendiente_Cobrar_Dec.FValor = Num(D.SImporte_Pendiente_Cobrar).Importe();
    // The collection state and the split over provisions run after the header figures they read
    // have been written.
    Cobro.CalcularEstadoCobro();
    Cobro.RepartirCobradoEnProvisiones();
    if (actualizarFormulario)
        AsignarTotales();
}

void TQorCalculoMaestroDetalle::AsignarImportesDecimales()
{
    const std::pair<TQorCampo *, TQorCampo *> gemelos[] = {
        {&D.FImporte_Bruto_Dec, &D.SImporte_Bruto},
        {&D.FImporte_Bruto0_Dec, &D.SImporte_Bruto0},
        {&D.FImporte_Bruto1_Dec, &D.SImporte_Bruto1},
        {&D.FImporte_Bruto2_Dec, &D.SImporte_Bruto2},
        {&D.FImporte_Bruto3_Dec, &D.SImporte_Bruto3},
        {&D.FImporte_Iva_Dec, &D.SImporte_Iva},
        {&D.FImporte_Iva0_Dec, &D.SImporte_Iva0},
        {&D.FImporte_Iva1_Dec, &D.SImporte_Iva1},
        {&D.FImporte_Iva2_Dec, &D.SImporte_Iva2},
        {&D.FImporte_Iva3_Dec, &D.SImporte_Iva3},
        {&D.FImporte_Retencion_Dec, &D.SImporte_Retencion},
        {&D.FImporte_Beneficio_Dec, &D.SImporte_Beneficio},
        {&D.FImporte_Exportado_Dec, &D.SImporte_Exportado},
        {&D.FImporte_Pendiente_Exportar_Dec, &D.SImporte_Pendiente_Exportar},
        {&D.FImporte_Coste_Dec, &D.SImporte_Coste},
        {&D.FImporte_Cobrado_Dec, &D.SImporte_Cobrado},
        {&D.FImporte_Neto_Dec, &D.SImporte_Neto},
        {&D.FImporte_Neto0_Dec, &D.SImporte_Neto0},
        {&D.FImporte_Neto1_Dec, &D.SImporte_Neto1},
        {&D.FImporte_Neto2_Dec, &D.SImporte_Neto2},
        {&D.FImporte_Neto3_Dec, &D.SImporte_Neto3},
    };
    // Each twin is rewritten from its text, so the numbers match what the text fields show.
    for (const auto &[numero, texto] : gemelos)
        numero->FValor = Num(*texto).Importe();
}

void TQorCalculoMaestroDetalle::AsignarTotales()
{
    // With no frame, the document is handled off screen and no control is touched.
    if (!Registro.Frame)
        return;
    const std::pair<const char *, const TQorCampo *> totales[] = {
        {"EdImporte_Bruto", &D.SImporte_Bruto},
        {"EdImporte_Iva", &D.SImporte_Iva},
        {"EdImporte_Neto", &D.SImporte_Neto},
        {"EdImporte_Cobrado", &D.SImporte_Cobrado},
        {"EdImporte_Pendiente_Cobrar", &D.SImporte_Pendiente_Cobrar},
        {"EdImporte_Coste", &D.SImporte_Coste},
        {"EdImporte_Beneficio", &D.SImporte_Beneficio},
        {"EdPorcentaje_Beneficio", &D.SPorcentaje_Beneficio},
        {"EdImporte_Retencion", &D.SImporte_Retencion},
        {"importe_descuento", &D.SImporte_Descuento},
        {"porcentaje_descuento", &D.SPorcentaje_Descuento},
    };
    for (const auto &[control, campo] : totales)
        Registro.Frame->MostrarValor(QString::fromLatin1(control), TQorTipoCampo::wvString, campo->SValor,
                            TQorOrigenEnlace::Campo);
}

QDate TQorCalculoMaestroDetalle::FechaUltimoRecibo(const QDate &fecha)
{
    // Returns the latest receipt date, or the given date when none is later or the receipts table
    // is empty.
    QDate ultima = fecha;
    RecorrerVisibles(*D.Recibos, [&] {
        const QDate f = D.Recibos->FieldByName(QStringLiteral("fecha")).AsDate();
        if (f > ultima)
            ultima = f;
    });
    return ultima;
}
