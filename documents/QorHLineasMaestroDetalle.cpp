/*
 * Lists the lines of one kind of header-and-lines document, one row per line with its header's
 * columns beside it. Two constant tables define the columns and the filters, and each entry's
 * place picks its table: header, lines, receipts, or none for computed texts. The constructor
 * builds the column and filter objects from those tables, fixes the sort order and the default
 * period, and then EjecutaConsulta runs a header-inner-join-lines SELECT whose WHERE part comes
 * from Condicion. EjecutaFiltros narrows the loaded rows in memory, and both paths schedule the
 * totals, which CalcularTotalesMaestroDetalle sums once per header. CalcularFila fills computed
 * texts as rows load, and LineaActual turns the current row into export data.
 */
#include "QorHLineasMaestroDetalle.h"

#include "QorExcepcion.h"
#include <QElapsedTimer>
#include "QorListasDocumentos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

namespace {

using T = TQorTipoCampo;
using F = TQorTipoFiltro;

// Where a column or filter lives: the header table, the line table, the receipts.
enum class Lugar { Cabecera, Linea, Recibo, Ninguno };

// One column of the list: its database name, its place (which TablaDe turns into a table), its
// type, a size given only for text columns, and an alias that keeps line columns apart from header
// columns of the same name.
struct DefColumna {
    const char *campo;
    Lugar lugar;
    T tipo;
    int tamanyo;
    const char *alias;
};

// ListaCampos keeps this order, and the dataset fields and the SELECT list are built from it. Line
// columns carry aliases such as id_linea and codigo_linea so they never clash with the header's id
// and codigo. The Ninguno rows come from no table; CalcularFila fills some of them.
const DefColumna kColumnas[] = {
    {"id", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"seleccionado", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_empresa", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_cliente", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_proveedor", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_usuario", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"numeracion_manual", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_destino", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_receptor", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_pagador", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_serie", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_impuesto1", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_impuesto2", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_impuesto3", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_tarifa", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_remesa", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_tpv_caja", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"ref_tipo_registro", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"codigo", Lugar::Cabecera, T::wvString, 100, nullptr},
    {"fecha", Lugar::Cabecera, T::wvDate, 0, nullptr},
    {"fecha_fin", Lugar::Cabecera, T::wvDate, 0, nullptr},
    {"fecha_envio", Lugar::Cabecera, T::wvDate, 0, nullptr},
    {"fecha_autorizacion", Lugar::Cabecera, T::wvDate, 0, nullptr},
    {"fecha_cobro", Lugar::Cabecera, T::wvDate, 0, nullptr},
    {"fecha_vencimiento", Lugar::Cabecera, T::wvDate, 0, nullptr},
    {"estado", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"enviado", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"vencimiento", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"calc_descripcion_situacion", Lugar::Ninguno, T::wvString, 100, nullptr},
    {"cliente_nombre", Lugar::Cabecera, T::wvString, 200, nullptr},
    {"cliente_nif", Lugar::Cabecera, T::wvString, 50, nullptr},
    {"cliente_telefonos", Lugar::Cabecera, T::wvString, 20, nullptr},
    {"cliente_mail", Lugar::Cabecera, T::wvString, 100, nullptr},
    {"calc_fechafin", Lugar::Ninguno, T::wvString, 20, nullptr},
    {"calc_fechacobro", Lugar::Ninguno, T::wvString, 20, nullptr},
    {"calc_fechaenvio", Lugar::Ninguno, T::wvString, 20, nullptr},
    {"calc_fechavencimiento", Lugar::Ninguno, T::wvString, 20, nullptr},
    {"calc_desc_usuario", Lugar::Ninguno, T::wvString, 100, nullptr},
    {"periodicidad", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"descripcion_cabecera", Lugar::Cabecera, T::wvLongText, 0, nullptr},
    {"descripcion_pie", Lugar::Cabecera, T::wvLongText, 0, nullptr},
    {"serie_descripcion_corta", Lugar::Cabecera, T::wvString, 100, nullptr},
    {"cliente_provincia", Lugar::Cabecera, T::wvString, 150, nullptr},
    {"cliente_poblacion", Lugar::Cabecera, T::wvString, 100, nullptr},
    {"cliente_direccion", Lugar::Cabecera, T::wvString, 200, nullptr},
    {"cliente_cp", Lugar::Cabecera, T::wvString, 50, nullptr},
    {"proveedor_nombre", Lugar::Cabecera, T::wvString, 100, nullptr},
    {"cobrado", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"exportado", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"finalizado", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"autorizado", Lugar::Cabecera, T::wvInteger, 0, nullptr},
    {"calc_desc_autorizado", Lugar::Ninguno, T::wvString, 50, nullptr},
    {"calc_descripcion_exportado", Lugar::Ninguno, T::wvString, 50, nullptr},
    {"calc_desc_periodicidad", Lugar::Ninguno, T::wvString, 20, nullptr},
    {"id", Lugar::Linea, T::wvInteger, 0, "id_linea"},
    {"codigo", Lugar::Linea, T::wvString, 50, "codigo_linea"},
    {"descripcion", Lugar::Linea, T::wvLongText, 0, "descripcion_linea"},
    {"cantidad", Lugar::Linea, T::wvString, 20, "cantidad_linea"},
    {"importe_unidad", Lugar::Linea, T::wvString, 20, "importe_unidad_linea"},
    {"porcentaje_impuesto", Lugar::Linea, T::wvString, 20, "porcentaje_impuesto_linea"},
    {"ref_tipoporcen", Lugar::Linea, T::wvInteger, 0, "ref_tipoporcen_linea"},
    {"descuento", Lugar::Linea, T::wvString, 20, "descuento_linea"},
    {"importe_base", Lugar::Linea, T::wvString, 20, "importe_base_linea"},
    {"ref_articulo", Lugar::Linea, T::wvInteger, 0, "ref_articulo_linea"},
    {"ref_almacen", Lugar::Linea, T::wvInteger, 0, "ref_almacen_linea"},
    {"ref_talla", Lugar::Linea, T::wvInteger, 0, "ref_talla_linea"},
    {"ref_color", Lugar::Linea, T::wvInteger, 0, "ref_color_linea"},
    {"movimiento_stock_dec", Lugar::Linea, T::wvFloat, 0, "movimiento_stock_dec_linea"},
    {"destino", Lugar::Linea, T::wvInteger, 0, "destino_linea"},
    {"ref_cabecera_destino", Lugar::Linea, T::wvInteger, 0, "ref_cabecera_destino_linea"},
};

// One filter entry. grupo joins consecutive entries into one condition group, componente is the
// name Filtro looks it up by, interno keeps it out of the SQL unless every filter is sent there,
// and prefijo and sufijo wrap its SQL text.
struct DefFiltro {
    int grupo;
    const char *campo;
    Lugar lugar;
    const char *componente;   // nullptr: the column's name
    const char *alias;        // nullptr: the column's name
    T tipo;
    F comparacion;
    bool interno;
    const char *prefijo;
    const char *sufijo;
};

// Groups 16 and 17 each pair two entries on one column: the first entry's " AND (" and the
// second's ")" bracket them, giving roughly AND (exportado = first OR exportado = second). An
// entry joins a group only if its grupo equals the previous entry's, so a repeated number further
// down would start a new group. Several entries share a column and differ by component, as codigo,
// desde_codigo and hasta_codigo do.
const DefFiltro kFiltros[] = {
    {0, "ref_empresa", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, false, " AND ", ""},
    {1, "ref_cliente", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, false, " AND ", ""},
    {2, "codigo", Lugar::Cabecera, nullptr, nullptr, T::wvString, F::wvLike, true, " AND ", ""},
    {3, "fecha", Lugar::Cabecera, "desdefecha", nullptr, T::wvDate, F::wvMayorIgual, false, " AND ", ""},
    {4, "fecha", Lugar::Cabecera, "hastafecha", nullptr, T::wvDate, F::wvMenorIgual, false, " AND ", ""},
    {5, "fecha_fin", Lugar::Cabecera, "desdefecha_fin", nullptr, T::wvDate, F::wvMayorIgual, false, " AND ", ""},
    {6, "fecha_fin", Lugar::Cabecera, "hastafecha_fin", nullptr, T::wvDate, F::wvMenorIgual, false, " AND ", ""},
    {7, "estado", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, false, " AND ", ""},
    {8, "enviado", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, true, " AND ", ""},
    {9, "fecha_envio", Lugar::Cabecera, "desdefecha_envio", nullptr, T::wvDate, F::wvMayorIgual, false, " AND ", ""},
    {10, "fecha_envio", Lugar::Cabecera, "hastafecha_envio", nullptr, T::wvDate, F::wvMenorIgual, false, " AND ", ""},
    {11, "cliente_nombre", Lugar::Cabecera, nullptr, nullptr, T::wvString, F::wvLike, true, " AND ", ""},
    {12, "cliente_cp", Lugar::Cabecera, nullptr, nullptr, T::wvString, F::wvLike, true, " AND ", ""},
    {13, "cliente_direccion", Lugar::Cabecera, nullptr, nullptr, T::wvString, F::wvLike, true, " AND ", ""},
    {14, "cliente_poblacion", Lugar::Cabecera, nullptr, nullptr, T::wvString, F::wvLike, true, " AND ", ""},
    {15, "cliente_provincia", Lugar::Cabecera, nullptr, nullptr, T::wvString, F::wvLike, true, " AND ", ""},
    {16, "cobrado", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, true, " AND (", ""},
    {16, "cobrado", Lugar::Cabecera, "cobrado_2", nullptr, T::wvInteger, F::wvIgual, true, " OR ", ")"},
    {17, "exportado", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, false, " AND (", ""},
    {17, "exportado", Lugar::Cabecera, "exportado_2", nullptr, T::wvInteger, F::wvIgual, false, " OR ", ")"},
    {18, "ref_usuario", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, true, " AND ", ""},
    {19, "numeracion_manual", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, true, " AND ", ""},
    {20, "ref_destino", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, true, " AND ", ""},
    {21, "ref_receptor", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, true, " AND ", ""},
    {22, "codigo", Lugar::Cabecera, "desde_codigo", nullptr, T::wvString, F::wvMayorIgual, true, " AND ", ""},
    {23, "codigo", Lugar::Cabecera, "hasta_codigo", nullptr, T::wvString, F::wvMenorIgual, true, " AND ", ""},
    {24, "ref_serie", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, true, " AND ", ""},
    {25, "numero_documento", Lugar::Recibo, nullptr, nullptr, T::wvString, F::wvLike, false, " AND ", ""},
    {26, "autorizado", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, true, " AND ", ""},
    {27, "fecha_autorizacion", Lugar::Cabecera, "desdefecha_autorizacion", nullptr, T::wvDate, F::wvMayorIgual, false, " AND ", ""},
    {28, "fecha_autorizacion", Lugar::Cabecera, "hastafecha_autorizacion", nullptr, T::wvDate, F::wvMenorIgual, false, " AND ", ""},
    {29, "fecha_cobro", Lugar::Cabecera, "desdefecha_cobro", nullptr, T::wvDate, F::wvMayorIgual, false, " AND ", ""},
    {30, "fecha_cobro", Lugar::Cabecera, "hastafecha_cobro", nullptr, T::wvDate, F::wvMenorIgual, false, " AND ", ""},
    {31, "descripcion_cabecera", Lugar::Cabecera, nullptr, nullptr, T::wvString, F::wvLike, true, " AND ", ""},
    {32, "seleccionado", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, true, " AND ", ""},
    {33, "ref_pagador", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, true, " AND ", ""},
    {34, "estado", Lugar::Cabecera, "estado_interno", nullptr, T::wvInteger, F::wvIgual, true, " AND ", ""},
    {35, "cliente_nif", Lugar::Cabecera, nullptr, nullptr, T::wvString, F::wvLike, true, " AND ", ""},
    {36, "periodicidad", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, true, " AND ", ""},
    {37, "ref_remesa", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, false, " AND ", ""},
    {38, "finalizado", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, false, " AND ", ""},
    {39, "ref_tipo_registro", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, true, " AND ", ""},
    {40, "ref_tpv_caja", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, false, " AND ", ""},
    {41, "ref_proveedor", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, true, " AND ", ""},
    {42, "proveedor_nombre", Lugar::Cabecera, nullptr, nullptr, T::wvString, F::wvLike, true, " AND ", ""},
    {43, "fecha_vencimiento", Lugar::Cabecera, "desdefecha_vencimiento", nullptr, T::wvDate, F::wvMayorIgual, false, " AND ", ""},
    {44, "fecha_vencimiento", Lugar::Cabecera, "hastafecha_vencimiento", nullptr, T::wvDate, F::wvMenorIgual, false, " AND ", ""},
    {45, "vencimiento", Lugar::Cabecera, nullptr, nullptr, T::wvInteger, F::wvIgual, false, " AND ", ""},
    {46, "codigo", Lugar::Linea, "codigo_linea", "codigo_linea", T::wvString, F::wvLike, true, " AND ", ""},
    {47, "descripcion", Lugar::Linea, "descripcion_linea", "descripcion_linea", T::wvString, F::wvLike, true, " AND ", ""},
};

// Derives a place's table from the header table: with header X, lines are X_lineas and receipts
// X_recibos. Computed columns (Ninguno) get an empty table.
QString TablaDe(Lugar lugar, const QString &cabecera)
{
    switch (lugar) {
    case Lugar::Cabecera: return cabecera;
    case Lugar::Linea: return cabecera + QStringLiteral("_lineas");
    case Lugar::Recibo: return cabecera + QStringLiteral("_recibos");
    case Lugar::Ninguno: break;
    }
    return QString();
}

// Recurring invoices and recurring expenses are the kinds whose periodicity gets a description;
// EjecutaConsulta and CalcularFila both test this.
bool EsPeriodico(TQorTipoMaestroDetalle tipo)
{
    return tipo == TQorTipoMaestroDetalle::wvMDFacturaPeriodica || tipo == TQorTipoMaestroDetalle::wvMDGastoPeriodico;
}

// The name Condicion passes to Filtro to find the receipt-number filter (group 25). That entry
// gives no explicit component, so the lookup matches only once the column's name stands as its
// component.
const QString kReciboComponente = QStringLiteral("numero_documento");

} // namespace

// ------------------------------------------------------------- columns ---

void TCamposConsultaLineasMaestroDetalle::DefinirTipoCampos()
{
    // Rebuilt from scratch on each call. ListaCampos is refilled below with pointers into
    // columnas_, so columnas_ must not be resized or cleared afterwards without calling this
    // again.
    columnas_.clear();
    columnas_.reserve(std::size(kColumnas));
    for (const DefColumna &d : kColumnas) {
        TQorCampo c;
        c.SCampo = QString::fromLatin1(d.campo);
        // STablaBase must be set before this call, because every column's table is derived from
        // it.
        c.STabla = TablaDe(d.lugar, STablaBase);
        c.TTipoCampo = d.tipo;
        c.ITamanyo = d.tamanyo;
        if (d.alias)
            c.SAlias = QString::fromLatin1(d.alias);
        // Only the header's id is the key. The line's id, also named id, has the alias id_linea
        // and is not a key.
        c.BEsKey = c.SCampo == QLatin1String("id") && d.lugar == Lugar::Cabecera;
        columnas_.push_back(c);
    }
    ListaCampos.clear();
    for (TQorCampo &c : columnas_)
        ListaCampos.append(&c);
    CompletarCampos();
}

// Linear search by alias that returns the first match, or null when no column has that alias.
TQorCampo *TCamposConsultaLineasMaestroDetalle::Campo(const QString &alias)
{
    for (TQorCampo &c : columnas_)
        if (c.SAlias == alias)
            return &c;
    return nullptr;
}

// ------------------------------------------------------------- filters ---

void TFiltrosConsultaLineasMaestroDetalle::DefinirTipoCampos()
{
    // Like the columns, each filter's table comes from STablaBase, so it must be set first.
    const QString cabecera = STablaBase;
    filtros_.clear();
    filtros_.reserve(std::size(kFiltros));
    for (const DefFiltro &d : kFiltros) {
        TQorCampoFiltros f;
        f.SCampo = QString::fromLatin1(d.campo);
        f.STabla = TablaDe(d.lugar, cabecera);
        if (d.componente)
            f.SComponente = QString::fromLatin1(d.componente);
        if (d.alias)
            f.SAlias = QString::fromLatin1(d.alias);
        f.TTipoCampo = d.tipo;
        f.TTipoFiltro = d.comparacion;
        f.BFiltroInterno = d.interno;
        f.SPrefijo = QString::fromLatin1(d.prefijo);
        f.SSufijo = QString::fromLatin1(d.sufijo);
        filtros_.push_back(f);
    }
    // ListaFiltros is one inner vector per run of equal grupo values. For kFiltros this gives 48
    // groups from 50 entries, with the two cobrado entries together and the two exportado entries
    // together. kFiltros[i] and filtros_[i] are the same entry because filtros_ was filled in
    // table order.
    ListaFiltros.clear();
    int grupo = -1;
    for (size_t i = 0; i < filtros_.size(); ++i) {
        if (kFiltros[i].grupo != grupo) {
            ListaFiltros.append(QVector<PQorCampoFiltros>());
            grupo = kFiltros[i].grupo;
        }
        ListaFiltros.last().append(&filtros_[i]);
    }
    CompletarFiltros();
}

// Returns the first filter whose component matches, so filters on one column are told apart by
// their component; null when none matches.
TQorCampoFiltros *TFiltrosConsultaLineasMaestroDetalle::Filtro(const QString &componente)
{
    for (TQorCampoFiltros &f : filtros_)
        if (f.SComponente == componente)
            return &f;
    return nullptr;
}

// ---------------------------------------------------------------- list ---

TQorHistoricoLineasMaestroDetalle::TQorHistoricoLineasMaestroDetalle(QObject *owner, TQorParametros *paramForm,
                                                                     TQorTipoMaestroDetalle tipo, TQorFrameListado *frame)
    : TQorBaseHistoricos(owner, paramForm, frame), TMaestroDetalle(tipo)
{
    // Order kinds that have no table keep no table: the list is never queried.
    const QString tabla = TablaTipoMaestroDetalle(tipo);
    // Configurar sets STabla and STablaLines, which the code below reads, and sends the totals
    // timer to CalcularTotalesMaestroDetalle.
    Configurar({.STabla = tabla,
                .STablaLineas = tabla.isEmpty() ? QString() : tabla + QStringLiteral("_lineas"),
                .BCalcularTotales = true,
                .BRegistrosDesdeConsulta = true,
                .SSufijoTablaSumatorio = QStringLiteral("_sum"),
                .AlVencerTimerTotales = [this] { CalcularTotalesMaestroDetalle(); }});
    // A row is a line: `id` is its document's, repeated on each of its lines.
    MarcasLista.ColumnasClave = QStringLiteral("id_linea");

    // Campos is a child of this list. Its base tables must be set before DefinirTipoCampos. The
    // dataset fields, the totals and the SELECT list are all built from its ListaCampos, so they
    // share its column order.
    Campos = new TCamposConsultaLineasMaestroDetalle(this);
    Campos->STablaBase = STabla;
    Campos->STablaBaseLineas = STablaLineas;
    Campos->TMaestroDetalle = tipo;
    Campos->DefinirTipoCampos();
    Campos->InicializaCampos();
    DefinirCamposDataSet(Registros, Campos->ListaCampos);
    // The hook captures this; CalcularFila returns at once unless EjecutaCamposCalculados is set.
    Registros->OnCalcFields = [this](TQorMemTable &fila) { CalcularFila(fila); };
    VincularCamposConsulta(Campos);
    SQL_SELECT_QUERY = GenerarSQLCampos(Campos->ListaCampos);
    TotalesAdicionales.clear();
    DefinirTotales(Campos->ListaCampos);

    // Recurring invoices by date ascending; the others by date (or code) descending.
    QString orden = QStringLiteral("fecha");
    TQorOrdenRegistros sentido = TQorOrdenRegistros::wvDescendente;
    // A recurring-invoice list sorts by fecha ascending. Any other kind sorts by fecha descending,
    // or by codigo descending when the parameter is set. The parameter is read only when there is
    // a connection; a failing read keeps fecha and records the message in Errores.
    if (tipo == TQorTipoMaestroDetalle::wvMDFacturaPeriodica) {
        sentido = TQorOrdenRegistros::wvAscendente;
    } else if (ParamForm && ParamForm->Conexion) {
        try {
            if (ParamForm->GetParametro(QStringLiteral("ordena_historico_ventas__por_codigo")))
                orden = QStringLiteral("codigo");
        } catch (const std::exception &error) {
            Errores << MensajeDeExcepcion(error);
        }
    }
    OrdernarRegistros(orden, sentido);

    // The printed listing of the invoices' lines.
    if (tipo == TQorTipoMaestroDetalle::wvMDFacturaVenta) {
        struct Impreso {
            const char *campo;
            const char *titulo;
            double ancho;
            TQorAlineado alineado;
        };
        // Without parameters the VAT column's title gets no tax name after "Importe ".
        const QString impuesto = ParamForm ? ParamForm->Impuesto : QString();
        const Impreso columnas[] = {{"fecha", "Fecha", 25, TQorAlineado::wvCentro},
                                    {"codigo", "Número", 25, TQorAlineado::wvIzquierda},
                                    {"cliente_nombre", "Cliente", 40, TQorAlineado::wvIzquierda},
                                    {"importe_bruto", "Importe Base", 25, TQorAlineado::wvDerecha},
                                    {"importe_iva", "Importe ", 20, TQorAlineado::wvDerecha},
                                    {"importe_neto", "Importe Neto", 25, TQorAlineado::wvDerecha}};
        // listado holds the column objects and lista only points into them, so listado must keep
        // its size while lista is in use.
        std::vector<TQorCampo> listado;
        int posicion = 0;
        for (const Impreso &i : columnas) {
            TQorCampo c;
            c.SCampo = c.SAlias = QString::fromLatin1(i.campo);
            c.BImprimir = true;
            // Printed columns are numbered from 1 in the order of the array above.
            c.IColumna = ++posicion;
            c.SDescCol = QString::fromUtf8(i.titulo);
            if (c.SCampo == QLatin1String("importe_iva"))
                c.SDescCol += impuesto;
            c.IAnchoCol = i.ancho;
            // Only the customer name column may stretch; every other printed column keeps its
            // width.
            c.BAnchoFijo = c.SCampo != QLatin1String("cliente_nombre");
            c.TAlineado = i.alineado;
            listado.push_back(c);
        }
        TLista lista;
        for (TQorCampo &c : listado)
            lista.append(&c);
        CargarImpresoSobreDataSet(lista);
    }
    // The saved listing layout is keyed by class name and table, so each kind keeps its own
    // layout.
    NombreXMLCamposListado = QString::fromLatin1(metaObject()->className()) + QStringLiteral("_") + STabla;

    // Built the same way as Campos, and from the same base tables.
    Filtros = new TFiltrosConsultaLineasMaestroDetalle(this);
    Filtros->STablaBase = STabla;
    Filtros->STablaBaseLineas = STablaLineas;
    Filtros->TMaestroDetalle = tipo;
    Filtros->DefinirTipoCampos();
    Filtros->InicializaFiltros();
    QDateTime desde, hasta;
    ObtenerPeriodoUltimoAnyo(desde, hasta);
    FechaDesde = desde.date();
    FechaHasta = hasta.date();
}

// An inner join: a document with no lines gives no row, and one with three lines gives three rows
// that share the header's id. Both the row query and the totals' EXISTS use it.
QString TQorHistoricoLineasMaestroDetalle::FromLineas() const
{
    return QStringLiteral(" FROM ") + STabla + QStringLiteral("  INNER JOIN ") + STablaLineas +
           QStringLiteral("          ON ") + STablaLineas + QStringLiteral(".ref_cabecera = ") + STabla +
           QStringLiteral(".id");
}

QString TQorHistoricoLineasMaestroDetalle::Condicion(bool todosLosFiltros, bool cargarDesdeFrame, QVariantMap &valores)
{
    // Filter values are reread from the frame first, when asked, so the SQL follows the current
    // form.
    if (cargarDesdeFrame)
        Filtros->ObtenerDesdeDatosFrame(Frame);
    // The receipt number is looked for among the document's receipts (EXISTS):
    // a document with several receipts still gives each line once.
    TQorCampoFiltros *recibo = Filtros->Filtro(kReciboComponente);
    // The receipt filter is switched off only for the generic generation and its flag is restored
    // afterwards. It therefore never appears as a plain condition in the main WHERE; its own
    // EXISTS is added below instead.
    const bool reciboActivo = recibo && recibo->BActivo;
    if (recibo)
        recibo->BActivo = false;
    QString sql = todosLosFiltros ? Filtros->GeneraSQLDeTodosLosFiltros(Frame, false)
                                  : Filtros->GeneraSQLFiltros(Frame, false);
    if (recibo)
        recibo->BActivo = reciboActivo;
    // valores is replaced, not merged. It starts from the external values and then gains the
    // filters' values, which are read after generation so they match the SQL just built.
    valores = ValoresSQLExterna;
    valores.insert(Filtros->ValoresSQL());
    if (reciboActivo) {
        const QString recibos = STabla + QStringLiteral("_recibos");
        // The receipt condition is generated with flt_recibo as its name and valores as the map to
        // add to, so its value travels with the rest.
        sql += QStringLiteral(" AND EXISTS ( SELECT 1 FROM ") + recibos + QStringLiteral(" WHERE ") + recibos +
               QStringLiteral(".ref_cabecera = ") + STabla + QStringLiteral(".id AND ") +
               TFiltrosConsultaBase::GenerarCondicionFiltro(*recibo, false, QStringLiteral("flt_recibo"), &valores) +
               QStringLiteral(" ) ");
    }
    sql += QLatin1Char(' ') + SQLExterna;
    // Without a company in the SQL, the user's companies.
    const TQorCampoFiltros *empresa = Filtros->Filtro(QStringLiteral("ref_empresa"));
    // The company is in the SQL only when its filter is active and was generated, that is when all
    // filters were sent or it is not internal (ref_empresa is not internal in kFiltros). Otherwise
    // the condition limiting rows to the user's permitted companies is appended.
    const bool empresaEnSQL = empresa && empresa->BActivo && (todosLosFiltros || !empresa->BFiltroInterno);
    if (!empresaEnSQL)
        sql += QStringLiteral(" AND (") + GenerarSQLEmpresasConPermiso(STabla) + QStringLiteral(")");
    return sql;
}

void TQorHistoricoLineasMaestroDetalle::EjecutaConsulta(int numeroDePagina)
{
    // An empty table means a kind without lines, so nothing is queried.
    if (BBloquearConsulta || STabla.isEmpty())
        return;
    QElapsedTimer reloj;
    reloj.start();
    const bool totales = BCalcularTotales;
    BCalcularTotales = false;   // the base's own timer start is replaced below
    try {
        QVariantMap valores;
        // When the list is paginated, every filter goes to the SQL, because the in-memory pass
        // would see only one page. Otherwise the internal filters are left for EjecutaFiltros.
        const QString condicion = Condicion(BResultadoPaginado, true, valores);
        SConsulta = QStringLiteral(" SELECT ") + SQL_SELECT_QUERY + FromLineas() + QStringLiteral(" WHERE 1 = 1 ") +
                    condicion + GenerarSQLPaginacion(numeroDePagina);
        // The periodicity texts are loaded before the rows open, so CalcularFila can look them up.
        // For other kinds, or with computed fields off, the map stays empty.
        periodicidades_.clear();
        if (EjecutaCamposCalculados && EsPeriodico(TMaestroDetalle)) {
            QueryTempBase->EjecutaOpen(QStringLiteral(" SELECT id, descripcion FROM periodicidades "));
            for (const auto &fila : QueryTempBase->Filas())
                periodicidades_.insert(fila.at(0).toInt(), fila.at(1).toString());
            QueryTempBase->Close();
        }
        AbrirRegistros(SConsulta, valores);
    } catch (const std::exception &error) {
        // On failure the flag is restored, the message goes to Errores, and no totals are
        // scheduled.
        BCalcularTotales = totales;
        Errores << QStringLiteral("Se ha producido un error al ejecutar la consulta:") << MensajeDeExcepcion(error);
        return;
    }
    BCalcularTotales = totales;
    if (MostrarTiempoConsulta)
        Errores << QStringLiteral("Consulta de líneas: %1 ms").arg(reloj.elapsed());
    // Runs only after success, with the saved flag back in place.
    ProgramarTotales();
}

void TQorHistoricoLineasMaestroDetalle::EjecutaFiltros(bool cargarDatosDesdeFormulario)
{
    if (BBloquearConsulta)
        return;
    QString filtro;
    // When paginated, the filter stays empty because Condicion already sent every filter to the
    // SQL. Otherwise internal filters and SQLFiltrosInternos are joined: "a" and "b" give "(a) AND
    // b", an empty first part gives just "b", and an empty second part leaves "a".
    if (!BResultadoPaginado) {
        filtro = Filtros->GeneraFiltrosInternos(Frame, cargarDatosDesdeFormulario);
        if (!SQLFiltrosInternos.trimmed().isEmpty())
            filtro = filtro.trimmed().isEmpty() ? SQLFiltrosInternos
                                                : QLatin1Char('(') + filtro + QStringLiteral(") AND ") + SQLFiltrosInternos;
    }
    AplicarFiltroEnMemoria(filtro);
    ProgramarTotales();
}

void TQorHistoricoLineasMaestroDetalle::ProgramarTotales()
{
    // Does nothing while totals are off, which is how EjecutaConsulta keeps AbrirRegistros from
    // scheduling them itself. Otherwise the totals run at once when the timer is disabled, or
    // after 300 ms.
    if (!BCalcularTotales)
        return;
    if (BDesactivaTimerTotales)
        CalcularTotalesMaestroDetalle();
    else
        ActivarTimerCargaCamposLinea(300);
}

void TQorHistoricoLineasMaestroDetalle::CalcularTotalesMaestroDetalle()
{
    DetenerTimerCargaCamposLinea();
    // The pending timer is stopped first, so a call made directly is not followed by a second run.
    if (BBloquearConsulta || STabla.isEmpty())
        return;
    QVariantMap valores;
    // Totals always send every filter to the SQL, so they cover all matching documents rather than
    // the loaded page.
    const QString condicion = Condicion(true, true, valores);
    EjecutaConSubquery = true;
    // Each document once: its lines only decide whether it counts.
    SQL_CONSULTA_Sumatorios = SQL_SELECT_Sumatorios + QStringLiteral(" FROM ") + STabla + QLatin1Char(' ') + STabla +
                              SSufijoTablaSumatorio + QStringLiteral(" WHERE EXISTS ( SELECT 1") + FromLineas() +
                              QStringLiteral(" WHERE ") + STabla + SSufijoTablaSumatorio + QStringLiteral(".id = ") +
                              STabla + QStringLiteral(".id ");
    SQL_Filtros_Sumatorios = condicion;
    ValoresSQL_Filtros_Sumatorios = valores;
    CalcularTotales(condicion, valores, QStringLiteral(" ) "));
}

// Reads the dataset's current row, so the caller positions it first. Origen is the stored code of
// this list's kind, and both the header id and the line id are kept so the source can be found
// again. Price, quantity and percentages stay as text, as the columns hold them.
TQorDatosLineasExportacion TQorHistoricoLineasMaestroDetalle::LineaActual() const
{
    TQorMemTable &fila = *Registros;
    const auto entero = [&fila](const char *c) { return fila.FieldByName(QString::fromLatin1(c)).AsInteger(); };
    const auto texto = [&fila](const char *c) { return fila.FieldByName(QString::fromLatin1(c)).AsString(); };
    TQorDatosLineasExportacion l;
    l.Origen = CodigoGuardadoTipoMaestroDetalle(TMaestroDetalle);
    l.Ref_Cabecera_Origen = entero("id");
    l.Ref_Linea_Origen = entero("id_linea");
    l.Ref_Articulo = entero("ref_articulo_linea");
    l.Ref_Almacen = entero("ref_almacen_linea");
    l.Ref_Talla = entero("ref_talla_linea");
    l.Ref_Color = entero("ref_color_linea");
    l.Codigo = texto("codigo_linea");
    l.Descripcion = texto("descripcion_linea");
    l.Precio = texto("importe_unidad_linea");
    l.Cantidad = texto("cantidad_linea");
    l.Porcentaje_Descuento = texto("descuento_linea");
    l.Porcentaje_IVA = texto("porcentaje_impuesto_linea");
    l.Movimiento_Stock = fila.FieldByName(QStringLiteral("movimiento_stock_dec_linea")).AsFloat();
    return l;
}

// Fills computed texts only when EjecutaCamposCalculados is set. The situation text is the
// periodicity's description, set only for recurring kinds with a periodicity above 0; for example,
// periodicidad 2 shows the description loaded for id 2 in EjecutaConsulta.
void TQorHistoricoLineasMaestroDetalle::CalcularFila(TQorMemTable &fila)
{
    if (!EjecutaCamposCalculados)
        return;
    const auto entero = [&fila](const char *c) { return fila.FieldByName(QString::fromLatin1(c)).AsInteger(); };
    const auto fecha = [&fila](const char *c) { return fila.FieldByName(QString::fromLatin1(c)).AsDate(); };
    // The same texts as the document list's.
    fila.FieldByName(QStringLiteral("calc_descripcion_exportado")).SetAsString(TextoExportado(entero("exportado")));
    fila.FieldByName(QStringLiteral("calc_fechacobro")).SetAsString(TextoCobrado(entero("cobrado"), fecha("fecha_cobro")));
    fila.FieldByName(QStringLiteral("calc_fechavencimiento"))
        .SetAsString(TextoVencimiento(entero("vencimiento"), fecha("fecha_vencimiento")));
    const int periodicidad = entero("periodicidad");
    if (EsPeriodico(TMaestroDetalle) && periodicidad > 0)
        fila.FieldByName(QStringLiteral("calc_descripcion_situacion")).SetAsString(periodicidades_.value(periodicidad));
}
