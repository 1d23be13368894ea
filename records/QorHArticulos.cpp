/*
 * Describes an article list and runs it: filter and column descriptors for a query over articulos,
 * optionally joined to its supplier, category and stock tables, and the list object that builds
 * and runs the query. The constructor configures the base, creates Campos and Filtros, and calls
 * PrepararColumnas, which rebuilds the row fields, totals and select list for the current shape;
 * ListadoConStock switches the shape and prepares again. EjecutaConsulta writes the statement from
 * the filters and SQLJoins, loads the tariff prices into a hash before opening the rows, and
 * CalcularPrecios then fills each row's calc price columns from that hash.
 * CalcularTotalesArticulos counts articles through EXISTS over the same joins, and the code and
 * reference lookups reuse the select list through AbrirArticuloDeLinea.
 */
#include "QorHArticulos.h"

#include "QorClasesBase.h"
#include "QorCodigoBarras.h"
#include "QorConnection.h"
#include "QorDescriptoresListado.h"
#include "QorExcepcion.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorReintentoTransaccion.h"

#include <QDir>
#include <QSqlRecord>

#include <limits>

namespace {

// Table names handed to the descriptors; kArticulos is also the prefix PrepararColumnas rewrites
// in the totals' field names.
const QString kArticulos = QStringLiteral("articulos");
const QString kStock = QStringLiteral("articulos_stock");
const QString kProveedores = QStringLiteral("articulos_proveedores");
const QString kCategorias = QStringLiteral("articulos_categorias");

// Defines one filter descriptor; componente overrides the control name, as for the second filter
// on ref_categoria, which would otherwise clash with the category filter's control.
void Filtro(TQorCampoFiltros &f, const char *campo, const QString &tabla, TQorTipoCampo tipo, TQorTipoFiltro comparacion,
            bool interno, const char *componente = nullptr)
{
    // Assigning a default descriptor drops whatever an earlier DefinirTipoCampos call left in it,
    // so each definition starts from scratch.
    f = TQorCampoFiltros();
    DefinirFiltroListado(f, campo, tabla, tipo, comparacion, interno);
    if (componente)
        f.SComponente = QString::fromLatin1(componente);
}

// Print layout of a column: printed position, title, width, fixed width and right alignment.
// titulo is only read inside Columna, which copies it with fromUtf8, so it has to live only
// through that call.
struct Impreso {
    int posicion;
    const char *titulo;
    double ancho;
    bool fijo;
    bool derecha;
};

// Defines one column descriptor; without impreso the column keeps the default print settings of a
// fresh TQorCampo.
void Columna(TQorCampo &c, const char *campo, const QString &tabla, TQorTipoCampo tipo, int tamanyo = 0,
             const Impreso *impreso = nullptr)
{
    // Columna resets the whole descriptor, so anything set on a column before this call is lost;
    // aliases and totals are set after it.
    c = TQorCampo();
    DefinirColumnaListado(c, campo, tabla, tipo, tamanyo);
    if (impreso) {
        c.BImprimir = true;
        c.IColumna = impreso->posicion;
        c.SDescCol = QString::fromUtf8(impreso->titulo);
        c.IAnchoCol = impreso->ancho;
        c.BAnchoFijo = impreso->fijo;
        // Prices and percentages pass derecha true and are right-aligned; text columns get
        // automatic alignment.
        c.TAlineado = impreso->derecha ? TQorAlineado::wvDerecha : TQorAlineado::wvAutoAli;
    }
}

// A price or a cost may have four decimals (a company's price decimals):
// its column's total is added at that scale, never rounded to the cent
// article by article. It adds the texts: a price of 16 figures
// (999.999.999.999,9999) is whole only there, never in its number twin.
void Sumatorio(TQorCampo &c, const char *componente)
{
    c.BRealizarSumatorio = true;
    c.IDecimalesSumatorio = 4;
    c.TTipoCampoSumatorio = TQorTipoCampo::wvString;
    c.TTipoCalculo = TQorTipoCalculo::wvSumatorio;
    c.SComponenteVisualizaSumatorio = QString::fromLatin1(componente);
}

} // namespace

// ------------------------------------------------------------- filters ---

void TFiltrosConsultaArticulos::DefinirTipoCampos()
{
    using T = TQorTipoCampo;
    using F = TQorTipoFiltro;
    // Filters passed interno true are applied to the rows in memory unless the result is paged;
    // SQLJoins and EjecutaConsulta decide where each one is written.
    Filtro(SCodigo, "codigo", kArticulos, T::wvString, F::wvLike, true);
    Filtro(SDescripcion, "descripcion", kArticulos, T::wvString, F::wvLike, true);
    // The category and supplier filters are not internal: they compare columns of joined tables,
    // and SQLJoins adds the join whenever one of them is active.
    Filtro(IRef_Categoria, "ref_categoria", kCategorias, T::wvInteger, F::wvIgual, false);
    Filtro(IRef_Unidad, "ref_unidad", kArticulos, T::wvInteger, F::wvIgual, true);
    // Warehouse, size and colour are internal filters on the stock table; EjecutaFiltros switches
    // them off in memory when the list has no stock shape.
    Filtro(IRef_Almacen, "ref_almacen", kStock, T::wvInteger, F::wvIgual, true);
    Filtro(IRef_Proveedor, "ref_proveedor", kProveedores, T::wvInteger, F::wvIgual, false);
    Filtro(IRef_Articulo_Estado, "ref_articulo_estado", kArticulos, T::wvInteger, F::wvIgual, true);
    Filtro(IRef_Firma, "ref_firma", kArticulos, T::wvInteger, F::wvIgual, true);
    Filtro(IReferencia, "referencia", kArticulos, T::wvInteger, F::wvIgual, true);
    Filtro(ISeleccionar, "seleccionar", kArticulos, T::wvInteger, F::wvIgual, true);
    Filtro(IWeb_Sync, "web_sync", kArticulos, T::wvInteger, F::wvIgual, true);
    Filtro(IRef_Articulos_Composicion, "ref_articulos_composicion", kArticulos, T::wvInteger, F::wvIgual, true);
    Filtro(IRef_Talla, "ref_talla", kStock, T::wvInteger, F::wvIgual, true);
    Filtro(IRef_Color, "ref_color", kStock, T::wvInteger, F::wvIgual, true);
    // Same column name as the category filter but on articulos itself, with its own control name;
    // EjecutaConsulta switches to it for "SIN ASIGNAR".
    Filtro(IRef_Categoria_Articulo, "ref_categoria", kArticulos, T::wvInteger, F::wvIgual, true, "ref_categoria_articulo");
    Filtro(IMostrar_En_TPV, "mostrar_en_tpv", kArticulos, T::wvInteger, F::wvIgual, true);
    // Cleared first so a second definition does not list each filter twice.
    ListaFiltros.clear();
    for (TQorCampoFiltros *f : {&SCodigo, &SDescripcion, &IRef_Categoria, &IRef_Unidad, &IRef_Almacen, &IRef_Proveedor,
                                &IRef_Articulo_Estado, &IRef_Firma, &IReferencia, &ISeleccionar, &IWeb_Sync,
                                &IRef_Articulos_Composicion, &IRef_Talla, &IRef_Color, &IRef_Categoria_Articulo,
                                &IMostrar_En_TPV})
        ListaFiltros.append({f});
    CompletarFiltros();
}

// ------------------------------------------------------------- columns ---

void TCamposConsultaArticulos::DefinirTipoCampos()
{
    using T = TQorTipoCampo;
    // Printed order comes from the positions, not from the declarations: code 1, description 2,
    // category 3, status 4, supplier 5, cost 6, base 7, tax amount 8, percentage 9, net 10.
    const QString a = kArticulos;
    // Columns given this empty table name are the ones computed per row (calc_descunidad,
    // descripcion_firma and the three calc prices).
    const QString sinTabla;
    const Impreso pCodigo{1, "Código", 15, true, false};
    const Impreso pCategoria{3, "Categoría", 15, false, false};
    const Impreso pEstado{4, "Estado", 15, false, false};
    const Impreso pDescripcion{2, "Descripción", 50, false, false};
    const Impreso pFirma{5, "Proveedor", 30, false, false};
    const Impreso pCoste{6, "coste", 15, true, true};
    const Impreso pImpuesto{9, "%", 10, true, true};
    const Impreso pBase{7, "Imp. Base", 20, true, true};
    const Impreso pNeto{10, "Imp. Neto", 20, true, true};

    Columna(id, "id", a, T::wvInteger);
    Columna(seleccionar, "seleccionar", a, T::wvInteger);
    Columna(web_sync, "web_sync", a, T::wvInteger);
    Columna(codigo, "codigo", a, T::wvString, 100, &pCodigo);
    Columna(descripcion_categoria, "descripcion_categoria", a, T::wvString, 100, &pCategoria);
    Columna(descripcion_articulo_estado, "descripcion_articulo_estado", a, T::wvString, 100, &pEstado);
    Columna(descripcion, "descripcion", a, T::wvString, 200, &pDescripcion);
    Columna(descripcion_larga, "descripcion_larga", a, T::wvLongText);
    Columna(calc_descunidad, "calc_descunidad", sinTabla, T::wvString, 100);
    Columna(descripcion_firma, "descripcion_firma", sinTabla, T::wvString, 100, &pFirma);
    Columna(cantidad_defecto, "cantidad_defecto", a, T::wvString, 20);
    Columna(ref_categoria, "ref_categoria", a, T::wvInteger);
    Columna(ref_articulo_estado, "ref_articulo_estado", a, T::wvInteger);
    Columna(ref_unidad, "ref_unidad", a, T::wvInteger);
    Columna(ref_impuesto, "ref_impuesto", a, T::wvInteger);
    Columna(ref_tipoporcen, "ref_tipoporcen", a, T::wvInteger);
    Columna(ref_firma, "ref_firma", a, T::wvInteger);
    Columna(ref_articulos_composicion, "ref_articulos_composicion", a, T::wvInteger);
    Columna(referencia, "referencia", a, T::wvInteger);
    Columna(cantidad_stock, "cantidad_stock", a, T::wvFloat);
    // Each price is a 20-character text column carrying a column total; the matching *_dec float
    // columns below carry no total.
    Columna(impcoste, "impcoste", a, T::wvString, 20, &pCoste);
    Sumatorio(impcoste, "edImpCoste");
    Columna(impbruto, "impbruto", a, T::wvString, 20);
    Sumatorio(impbruto, "edImpBruto");
    Columna(impuesto, "impuesto", a, T::wvString, 20, &pImpuesto);
    Columna(impiva, "impiva", a, T::wvString, 20);
    Sumatorio(impiva, "edImpIVA");
    Columna(impneto, "impneto", a, T::wvString, 20);
    Sumatorio(impneto, "edImpNETO");
    Columna(imagen_principal, "imagen_principal", a, T::wvString, 100);
    Columna(impcoste_dec, "impcoste_dec", a, T::wvFloat);
    Columna(impbruto_dec, "impbruto_dec", a, T::wvFloat);
    Columna(impiva_dec, "impiva_dec", a, T::wvFloat);
    Columna(impneto_dec, "impneto_dec", a, T::wvFloat);
    Columna(ref_almacen, "ref_almacen", kStock, T::wvInteger);
    Columna(ref_talla, "ref_talla", kStock, T::wvInteger);
    Columna(ref_color, "ref_color", kStock, T::wvInteger);
    Columna(almacen_descripcion, "almacen_descripcion", kStock, T::wvString, 100);
    Columna(talla_descripcion, "talla_descripcion", kStock, T::wvString, 100);
    Columna(color_descripcion, "color_descripcion", kStock, T::wvString, 100);
    // The stock table's column is "stock"; the alias is set after Columna because Columna would
    // clear it.
    Columna(stock_almacen, "stock", kStock, T::wvString, 20);
    stock_almacen.SAlias = QStringLiteral("stock_almacen");
    Columna(mostrar_en_tpv, "mostrar_en_tpv", a, T::wvInteger);
    Columna(calc_impbruto, "calc_impbruto", sinTabla, T::wvString, 20, &pBase);
    // The title is built from the tax name set by the constructor before PrepararColumnas runs;
    // with SImpuesto "IVA" it reads "Imp. IVA". tituloIva keeps the bytes alive until Columna
    // copies them.
    const QByteArray tituloIva = (QStringLiteral("Imp. ") + SImpuesto).toUtf8();
    const Impreso pIva{8, tituloIva.constData(), 15, true, true};
    Columna(calc_impiva, "calc_impiva", sinTabla, T::wvString, 20, &pIva);
    Columna(calc_impneto, "calc_impneto", sinTabla, T::wvString, 20, &pNeto);

    // Assigned, not appended, so a repeated definition starts over: 30 columns, then the seven
    // stock columns only in the stock shape, then the four final ones, 34 or 41 in all.
    ListaCampos = {&id, &seleccionar, &web_sync, &codigo, &descripcion_categoria, &descripcion_articulo_estado,
                   &descripcion, &descripcion_larga, &calc_descunidad, &descripcion_firma, &cantidad_defecto,
                   &ref_categoria, &ref_articulo_estado, &ref_unidad, &ref_impuesto, &ref_tipoporcen, &ref_firma,
                   &ref_articulos_composicion, &referencia, &cantidad_stock, &impcoste, &impbruto, &impuesto, &impiva,
                   &impneto, &imagen_principal, &impcoste_dec, &impbruto_dec, &impiva_dec, &impneto_dec};
    // Set by PrepararColumnas from BListadoStock just before this call.
    if (ListadoStock)
        ListaCampos << &ref_almacen << &ref_talla << &ref_color << &almacen_descripcion << &talla_descripcion
                    << &color_descripcion << &stock_almacen;
    ListaCampos << &mostrar_en_tpv << &calc_impbruto << &calc_impiva << &calc_impneto;
    CompletarCampos();
}

// ---------------------------------------------------------------- list ---

TQorHArticulos::TQorHArticulos(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame)
    : TQorBaseHistoricos(owner, paramForm, frame)
{
    // Totals by an aggregate query over the articles; the count on articulos_sum.id.
    Configurar({.STabla = kArticulos,
                .BCalcularTotales = false,
                .BRegistrosDesdeConsulta = true,
                .SSufijoTablaSumatorio = QStringLiteral("_sum"),
                .AlVencerTimerTotales = [this] { CalcularTotalesArticulos(); }});
    // The mark column is the same seleccionar field that MarcarTodosLosRegistros writes.
    MarcasLista.Columna = QStringLiteral("seleccionar");
    // Both must be set before PrepararColumnas reads them at the end of the constructor.
    BListadoStock = false;
    IRef_Tarifa = -1;
    if (ParamForm) {
        QString documentos = ParamForm->Rutas.Documentos;
        // A separator is added only when the path is non-empty and lacks one: "C:\Docs" gives
        // "C:\Docs/imagenes_articulos/", an empty path gives "imagenes_articulos/". Without
        // ParamForm the path stays empty.
        if (!documentos.isEmpty() && !documentos.endsWith(QLatin1Char('/')) && !documentos.endsWith(QLatin1Char('\\')))
            documentos += QLatin1Char('/');
        SRuta_Imagenes = documentos + QStringLiteral("imagenes_articulos/");
    }
    Campos = new TCamposConsultaArticulos(this);
    // Set before PrepararColumnas so the printed title of calc_impiva carries the tax name.
    Campos->SImpuesto = ParamForm ? ParamForm->Impuesto : QString();
    Filtros = new TFiltrosConsultaArticulos(this);
    Filtros->DefinirTipoCampos();
    Filtros->InicializaFiltros();
    // Fills the calc price columns of every row as it loads, using the column positions that
    // PrepararColumnas (called below) finds.
    Registros->OnCalcFields = [this](TQorMemTable &fila) { CalcularPrecios(fila); };
    VincularCamposConsulta(Campos);
    PrepararColumnas();
    // The list starts ordered by reference, ascending.
    SOrdenCampos = QStringLiteral("referencia");
    BOrdenAscendente = true;
    OrdernarRegistros(QStringLiteral("referencia"), TQorOrdenRegistros::wvAscendente);
}

// Rebuilds the row fields, totals and select statement for the shape BListadoStock asks for; it
// must run again after any shape change before the next query.
void TQorHArticulos::PrepararColumnas()
{
    // The rows' filter may name columns of the other shape: the next query sets it again.
    if (Registros->Active()) {
        // Loaded rows of the old shape are discarded; the list stays empty until the next query.
        Registros->EmptyDataSet();
        Registros->SetFiltered(false);
        Registros->SetFilter(QString());
    }
    Campos->ListadoStock = BListadoStock;
    Campos->DefinirTipoCampos();
    Campos->InicializaCampos();
    // Totals are derived from the column list just defined, so they follow the shape.
    DefinirTotales(Campos->ListaCampos);
    // The totals read the outer copy of the articles (see CalcularTotalesArticulos).
    for (TQorCampoTotal &t : Totales)
        if (t.SCampo.startsWith(kArticulos + QLatin1Char('.')))
            t.SCampo.replace(0, kArticulos.size(), kArticulos + SSufijoTablaSumatorio);
    GenerarSQLSumatorios();
    // The index names are saved before the fields are redefined and set again afterwards, so the
    // list keeps its order across a shape switch.
    const QString indice = Registros->IndexFieldNames();
    DefinirCamposDataSet(Registros, Campos->ListaCampos);
    if (!indice.isEmpty())
        Registros->SetIndexFieldNames(indice);
    SQL_SELECT_QUERY = GenerarSQLCampos(Campos->ListaCampos);
    // Positions are looked up by name after every redefinition, because in the stock shape the
    // seven stock columns come before the calc columns and shift them.
    colId_ = Registros->IndiceColumna(QStringLiteral("id"));
    colBruto_ = Registros->IndiceColumna(QStringLiteral("impbruto"));
    colIva_ = Registros->IndiceColumna(QStringLiteral("impiva"));
    colNeto_ = Registros->IndiceColumna(QStringLiteral("impneto"));
    colCalcBruto_ = Registros->IndiceColumna(QStringLiteral("calc_impbruto"));
    colCalcIva_ = Registros->IndiceColumna(QStringLiteral("calc_impiva"));
    colCalcNeto_ = Registros->IndiceColumna(QStringLiteral("calc_impneto"));
}

void TQorHArticulos::ListadoConStock(bool mostrarStock)
{
    // Only the fields change here; the caller runs the query.
    BListadoStock = mostrarStock;
    PrepararColumnas();
}

QString TQorHArticulos::SQLJoins(bool todosLosFiltros) const
{
    // A filter is written in SQL when it is active and either every filter is asked for, the
    // result is paged (memory then holds only one page), or the filter is not internal.
    const auto enSQL = [&](const TQorCampoFiltros &f) {
        return f.BActivo && (todosLosFiltros || BResultadoPaginado || !f.BFiltroInterno);
    };
    QString joins;
    // Inner joins keep only articles with a matching row; an article with several matching
    // supplier or category rows gives several rows, which the totals undo by counting through
    // EXISTS.
    if (Filtros->IRef_Proveedor.BActivo)
        joins += QStringLiteral("   INNER JOIN articulos_proveedores      ") +
                 QStringLiteral(" ON articulos_proveedores.ref_articulo = articulos.id ");
    if (Filtros->IRef_Categoria.BActivo)
        joins += QStringLiteral("   INNER JOIN articulos_categorias      ") +
                 QStringLiteral(" ON articulos_categorias.ref_articulo = articulos.id ");
    // A stock column compared in SQL needs the stock rows.
    const bool almacenEnSQL = enSQL(Filtros->IRef_Almacen) || enSQL(Filtros->IRef_Talla) || enSQL(Filtros->IRef_Color);
    // A left join, so an article without stock rows still gives one row with the stock columns
    // empty.
    if (BListadoStock || almacenEnSQL)
        joins += QStringLiteral("   LEFT JOIN articulos_stock       ") +
                 QStringLiteral(" ON articulos.id = articulos_stock.ref_articulo ");
    return joins;
}

void TQorHArticulos::CargarPreciosTarifa(const QString &joins, const QString &condicion, const QVariantMap &valores)
{
    // Cleared first so a query run without a tariff finds no prices left from an earlier one.
    preciosTarifa_.clear();
    // Any tariff number of zero or below means the article's own prices; CalcularPrecios tests the
    // same bound.
    if (IRef_Tarifa <= 0)
        return;
    // One statement for the articles of the list instead of one per row: the same prices.
    QVariantMap parametros = valores;
    // The tariff is bound under its own name next to the list's values.
    parametros.insert(QStringLiteral("tarifa_precios"), IRef_Tarifa);
    // Read forward straight into the map: a big catalogue is not held twice.
    QueryTempBase->RecorrerConsulta(
        QStringLiteral(" SELECT ref_articulo, impbruto_tarifa, impiva_tarifa, impneto_tarifa, impuesto_tarifa "
                       "   FROM articulos_tarifas      WHERE ref_tarifa = :tarifa_precios "
                       "    AND ref_articulo IN ( SELECT articulos.id    FROM articulos ") +
            joins + QStringLiteral("  WHERE 1 = 1 ") + condicion + QLatin1Char(' ') + SQLExterna + QStringLiteral(" ) "),
        parametros,
        [this](const QSqlRecord &, int filasPrevistas) {
            // A zero or negative estimate of rows reserves nothing.
            if (filasPrevistas > 0)
                preciosTarifa_.reserve(filasPrevistas);
        },
        [this](const TQorFilaLeida &fila) {
            // Keyed by article id; if the tariff holds two rows for one article, QHash::insert
            // keeps the one read last.
            preciosTarifa_.insert(fila.Valor(0).toInt(), {fila.Valor(1).toString(), fila.Valor(2).toString(),
                                                           fila.Valor(3).toString(), fila.Valor(4).toString()});
        });
}

// Starts from the article's own prices and replaces all three only when a tariff is set and the
// article has a row in it; an article missing from the tariff keeps its own prices.
void TQorHArticulos::CalcularPrecios(TQorMemTable &fila)
{
    // By column positions (found once per shape): this runs for every row loaded.
    QString bruto = fila.Fields(colBruto_).AsString();
    QString iva = fila.Fields(colIva_).AsString();
    QString neto = fila.Fields(colNeto_).AsString();
    if (IRef_Tarifa > 0) {
        const auto it = preciosTarifa_.constFind(fila.Fields(colId_).AsInteger());
        if (it != preciosTarifa_.constEnd()) {
            bruto = it->Bruto;
            iva = it->Iva;
            neto = it->Neto;
        }
    }
    fila.Fields(colCalcBruto_).SetAsString(bruto);
    fila.Fields(colCalcIva_).SetAsString(iva);
    fila.Fields(colCalcNeto_).SetAsString(neto);
}

void TQorHArticulos::EjecutaConsulta(int numeroDePagina)
{
    // While queries are blocked nothing is run and the rows stay as they are.
    if (BBloquearConsulta)
        return;
    SQL_OrdenCampos.clear();
    // The switch below lasts one query: the controls say again what they want.
    if (categoriaCambiada_ && Frame)
        Filtros->IRef_Categoria_Articulo.BActivo = false;
    categoriaCambiada_ = false;
    Filtros->ObtenerDesdeDatosFrame(Frame);
    // "SIN ASIGNAR": the articles whose own category is none, without the join.
    if (Filtros->IRef_Categoria.BActivo && Filtros->IRef_Categoria.IValor == -1) {
        Filtros->IRef_Categoria.BActivo = false;
        Filtros->IRef_Categoria_Articulo.BActivo = true;
        Filtros->IRef_Categoria_Articulo.IValor = -1;
        categoriaCambiada_ = true;
    }
    // A paged result writes every active filter in SQL, since memory holds one page; otherwise
    // only the filters that are not internal.
    const QString filtrosSQL = BResultadoPaginado ? Filtros->GeneraSQLDeTodosLosFiltros(Frame, false)
                                                  : Filtros->GeneraSQLFiltros(Frame, false);
    const QString condicion = filtrosSQL + (BResultadoPaginado ? QString() : SQL_OrdenCampos);
    // The outer values go in first; a filter value under the same name replaces them.
    QVariantMap valores = ValoresSQLExterna;
    valores.insert(Filtros->ValoresSQL());
    const QString joins = SQLJoins();
    SConsulta = QStringLiteral(" SELECT ") + SQL_SELECT_QUERY +
                QStringLiteral("   FROM articulos                                        ") + joins +
                QStringLiteral("  WHERE 1 = 1                                           ") + condicion +
                QLatin1Char(' ') + SQLExterna + GenerarSQLPaginacion(numeroDePagina);
    const bool totales = BCalcularTotales;
    BCalcularTotales = false;   // the base's own timer start is replaced below
    try {
        // The tariff gets filtrosSQL without the ordering text, which must stay out of the IN
        // subquery, and runs before the rows open so CalcularPrecios finds the prices.
        CargarPreciosTarifa(joins, filtrosSQL, valores);
        AbrirRegistros(SConsulta, valores);
    } catch (const std::exception &error) {
        BCalcularTotales = totales;
        Errores << QStringLiteral("Se ha producido un error al ejecutar la consulta:") << MensajeDeExcepcion(error);
        return;
    }
    BCalcularTotales = totales;
    // Totals run at once when the timer is disabled, else 300 ms later through the timer.
    if (BCalcularTotales) {
        if (BDesactivaTimerTotales)
            CalcularTotalesArticulos();
        else
            ActivarTimerCargaCamposLinea(300);
    }
}

void TQorHArticulos::EjecutaFiltros(bool cargarDatosDesdeFrame)
{
    if (BBloquearConsulta)
        return;
    if (cargarDatosDesdeFrame)
        Filtros->ObtenerDesdeDatosFrame(Frame);
    QString filtro;
    // A paged result already carries every filter in SQL, so the filter in memory stays empty.
    if (!BResultadoPaginado) {
        // Without the stock shape the rows have no warehouse, size or colour to compare.
        TQorCampoFiltros *deStock[] = {&Filtros->IRef_Almacen, &Filtros->IRef_Talla, &Filtros->IRef_Color};
        bool activos[3];
        for (int i = 0; i < 3; ++i) {
            activos[i] = deStock[i]->BActivo;
            // Switched off only for this call; the states are put back afterwards so the next SQL
            // query still sees the controls' choices.
            if (!BListadoStock && deStock[i]->BFiltroInterno)
                deStock[i]->BActivo = false;
        }
        filtro = Filtros->GeneraFiltrosInternos(Frame, false);
        for (int i = 0; i < 3; ++i)
            deStock[i]->BActivo = activos[i];
    }
    AplicarFiltroEnMemoria(filtro);
    if (BCalcularTotales) {
        if (BDesactivaTimerTotales)
            CalcularTotalesArticulos();
        else
            ActivarTimerCargaCamposLinea(300);
    }
}

void TQorHArticulos::AsignarTarifa(int ref_Tarifa)
{
    IRef_Tarifa = ref_Tarifa;
    EjecutaConsulta(-1);
}

void TQorHArticulos::MarcarTodosLosRegistros(bool seleccionados)
{
    // Nothing to mark on an inactive or empty list.
    if (!Registros->Active() || Registros->IsEmpty())
        return;
    const int valor = seleccionados ? 1 : 0;
    // Held for the whole method and keeps the current row: editing many rows does not update the
    // screen or lose the user's place.
    TQorControlesDesactivados desactivados(Registros, TQorControlesDesactivados::ConservarFila);
    // Marks taken first: a list filtered or ordered by the mark moves rows as they change.
    QVector<TQorBookmark> marcas;
    marcas.reserve(Registros->RecordCount());
    for (Registros->First(); !Registros->Eof(); Registros->Next())
        marcas << Registros->GetBookmark();
    for (const TQorBookmark &marca : std::as_const(marcas)) {
        // A row the bookmark no longer reaches, or one already holding the value, is skipped
        // without an Edit and Post.
        if (!Registros->GotoBookmark(marca) ||
            Registros->FieldByName(QStringLiteral("seleccionar")).AsInteger() == valor)
            continue;
        Registros->Edit();
        Registros->FieldByName(QStringLiteral("seleccionar")).SetAsInteger(valor);
        Registros->Post();
    }
}

QString TQorHArticulos::EliminarRegistro()
{
    // RecNo below 1 means no current row, reported as "ErrNoMat" without touching the database.
    if (!Registros->Active() || Registros->IsEmpty() || Registros->RecNo() < 1)
        return QStringLiteral("ErrNoMat");
    const int id = Registros->FieldByName(QStringLiteral("id")).AsInteger();
    // The log text reads "code - description", both trimmed.
    const QString descripcion = Registros->FieldByName(QStringLiteral("codigo")).AsString().trimmed() +
                                QStringLiteral(" - ") +
                                Registros->FieldByName(QStringLiteral("descripcion")).AsString().trimmed();
    const QVariantMap valores{{QStringLiteral("id"), id}};
    QString rechazo;
    try {
        // In the order every writer locks them: the article, its own rows,
        // its stock rows; a run the server undid for crossing locks with
        // another station is run again.
        EjecutarConReintentos(Conexion, [&] {
            // Cleared on every attempt, so a refusal from an earlier run does not remain after a
            // later run succeeds.
            rechazo.clear();
            // A new transaction per attempt; each run repeats every delete and the log entry.
            TQorTransaccion transaccion(Conexion);
            transaccion.ExigirIniciada();
            QueryTempBase->EjecutaDelete(kArticulos, QStringLiteral(" AND id = :id "), valores);
            for (const char *tabla : {"articulos_imagenes", "articulos_proveedores", "articulos_categorias",
                                      "articulos_tarifas", "articulos_stock"})
                QueryTempBase->EjecutaDelete(QString::fromLatin1(tabla), QStringLiteral(" AND ref_articulo = :id "), valores);
            if (ParamForm)
                ParamForm->InsertarLogDetallado(kArticulos, id, QStringLiteral("Elimina"), descripcion, Conexion);
            // When the commit is not confirmed, the connection's message becomes the refusal and
            // the attempt returns false.
            if (transaccion.Confirmar())
                return true;
            rechazo = Conexion->MensajeConfirmacionFallida(QStringLiteral("la base de datos no ha confirmado los cambios"));
            return false;
        });
    } catch (const std::exception &error) {
        // Exceptions thrown inside the retries end here and are returned as the refusal text.
        rechazo = MensajeDeExcepcion(error);
    }
    if (!rechazo.isEmpty())
        return QStringLiteral("No se ha podido eliminar el artículo: ") + rechazo;
    // Reloads without the deleted article, then applies the internal filters from the values the
    // query has just read, without reading the controls again.
    EjecutaConsulta(-1);
    EjecutaFiltros(false);
    return QString();
}

void TQorHArticulos::CalcularTotalesArticulos()
{
    // The timer is stopped first so a pending start does not compute the same totals twice.
    DetenerTimerCargaCamposLinea();
    // Totals always carry every active filter in SQL, internal ones included, whatever the list's
    // paging.
    SQL_Filtros_Sumatorios = Filtros->GeneraSQLDeTodosLosFiltros(Frame, false);
    QVariantMap valores = ValoresSQLExterna;
    valores.insert(Filtros->ValoresSQL());
    ValoresSQL_Filtros_Sumatorios = valores;
    // Each article once: the filters (and their joins) inside EXISTS.
    SQL_CONSULTA_Sumatorios = SQL_SELECT_Sumatorios + QStringLiteral("   FROM articulos articulos_sum  WHERE EXISTS ( SELECT 1 ") +
                              QStringLiteral("   FROM articulos                                        ") + SQLJoins(true) +
                              QStringLiteral("  WHERE articulos.id = articulos_sum.id ");
    CalcularTotales(SQL_Filtros_Sumatorios, valores, QLatin1Char(' ') + SQLExterna + QStringLiteral(" ) "));
}

// ------------------------------------------------- a code typed on a line ---

int TQorHArticulos::IdDeCodigoDeBarras(const QString &codigo)
{
    const QString texto = codigo.trimmed();
    // Only 8 or 13 characters starting with '1' are considered; any other text is not a bar code
    // of the program.
    if ((texto.size() != 8 && texto.size() != 13) || !texto.startsWith(QLatin1Char('1')))
        return -1;
    bool ok = false;
    // Drops the leading '1' and the final check digit: a 13-character code leaves 11 digits, an
    // 8-character one leaves 6, so "12345670" gives 234567.
    const qlonglong numero = texto.mid(1, texto.size() - 2).toLongLong(&ok);
    // Zero, a negative number or one beyond int's range is no article number.
    if (!ok || numero <= 0 || numero > std::numeric_limits<int>::max())
        return -1;
    // Only a code whose check digit is right, as the program writes it.
    if (GenerarCodigoEAN(QString::number(numero), texto.size() == 13) != texto)
        return -1;
    return int(numero);
}

bool TQorHArticulos::BuscarPorCodigo(const QString &codigo, int almacen)
{
    const QString texto = codigo.trimmed();
    // Empty or blank text runs no query.
    if (texto.isEmpty())
        return false;
    // The code match is tried first; the bar code is read only when no article has that code.
    if (AbrirArticuloDeLinea(QStringLiteral(" AND lower(articulos.codigo) = lower(:codigo_linea) "),
                             {{QStringLiteral("codigo_linea"), texto}}, almacen))
        return true;
    const int id = IdDeCodigoDeBarras(texto);
    return id > 0 && AbrirArticuloDeLinea(QStringLiteral(" AND articulos.id = :id_linea "),
                                          {{QStringLiteral("id_linea"), id}}, almacen);
}

bool TQorHArticulos::BuscarPorReferencia(const QString &referencia, int almacen)
{
    bool esNumero = false;
    // Trailing and leading spaces are ignored; text that is not a whole number finds nothing.
    const int numero = referencia.trimmed().toInt(&esNumero);
    // -1 is "no reference", never one to find.
    return esNumero && numero >= 0 &&
           AbrirArticuloDeLinea(QStringLiteral(" AND articulos.referencia = :referencia_linea "),
                                {{QStringLiteral("referencia_linea"), numero}}, almacen);
}

// Ignores the list's filters: only the given condition and SQLExterna select the article.
bool TQorHArticulos::AbrirArticuloDeLinea(const QString &condicion, const QVariantMap &valores, int almacen)
{
    const QString joins = BListadoStock ? QStringLiteral("   LEFT JOIN articulos_stock       "
                                                         " ON articulos.id = articulos_stock.ref_articulo ")
                                        : QString();
    QVariantMap valoresConsulta = valores;
    // The first article of that code; its stock row in the warehouse asked for first.
    QString orden = QStringLiteral(" ORDER BY articulos.id ");
    if (BListadoStock) {
        orden += QStringLiteral(", CASE WHEN articulos_stock.ref_almacen = :almacen_linea THEN 0 ELSE 1 END, "
                                "articulos_stock.id ");
        valoresConsulta.insert(QStringLiteral("almacen_linea"), almacen);
    }
    SConsulta = QStringLiteral(" SELECT ") + SQL_SELECT_QUERY +
                QStringLiteral("   FROM articulos                                        ") + joins +
                QStringLiteral("  WHERE 1 = 1 ") + condicion + QLatin1Char(' ') + SQLExterna + orden;
    // The tariff query gets the values without almacen_linea, since its subquery has the condition
    // but not the ordering.
    CargarPreciosTarifa(joins, condicion, valores);
    // With the index cleared the rows keep the statement's order, so First lands on the preferred
    // row; the index stays cleared after this call.
    Registros->SetIndexFieldNames(QString());   // the statement's order, not the list's
    AbrirRegistros(SConsulta, valoresConsulta);
    if (!Registros->Active() || Registros->IsEmpty())
        return false;
    // The first row, the one the ordering ranks first, becomes current for the caller.
    Registros->First();
    return true;
}
