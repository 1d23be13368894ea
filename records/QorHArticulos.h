#pragma once
// TQorHArticulos: the list of articles. Used by the article list frame, the
// document line picker and, without a screen, by the web service.
//
// Two shapes: one row per article, or (ListadoConStock(true)) one row per
// stock row of each article (warehouse, size and colour; an article without
// stock rows still gives one row with those columns empty). Prices are shown
// in calc_impbruto, calc_impiva and calc_impneto: the article's own, or with
// a tariff chosen (AsignarTarifa) the tariff's prices of the articles that
// have them.
//
// The category filter (ref_categoria) finds the articles of a category and
// of every category below it; "SIN ASIGNAR" (-1) lists the articles without
// a category. Text filters look for the typed text as it is (bound values and
// ESCAPE '!' in SQL, quoted literals in memory).
//
// Totals count each article once, however many supplier, category or stock
// rows match it: they run over the articles with EXISTS, never over a join.
//
//   TQorHArticulos lista(nullptr, contexto, nullptr);
//   lista.BCalcularTotales = false;
//   lista.Filtros->SCodigo.SValor = texto;  lista.Filtros->SCodigo.BActivo = true;
//   lista.Filtros->AsignarComoFiltroInterno(false, "codigo");   // in the SQL
//   lista.EjecutaConsulta(-1);

#include "QorBaseHistoricos.h"

#include <QHash>

class TFiltrosConsultaArticulos : public TFiltrosConsultaBase {
    Q_OBJECT
public:
    using TFiltrosConsultaBase::TFiltrosConsultaBase;
    void DefinirTipoCampos() override;

    TQorCampoFiltros SCodigo, SDescripcion, IRef_Categoria, IRef_Unidad, IRef_Almacen, IRef_Proveedor,
        IRef_Articulo_Estado, IRef_Firma, IReferencia, ISeleccionar, IWeb_Sync, IRef_Articulos_Composicion,
        IRef_Talla, IRef_Color, IRef_Categoria_Articulo, IMostrar_En_TPV;
};

class TCamposConsultaArticulos : public TCamposConsultaBase {
    Q_OBJECT
public:
    using TCamposConsultaBase::TCamposConsultaBase;
    void DefinirTipoCampos() override;

    bool ListadoStock = false;   // the stock row's columns are part of the list
    QString SImpuesto;           // the tax's name, for the printed title of calc_impiva

    TQorCampo id, seleccionar, web_sync, codigo, descripcion_categoria, descripcion_articulo_estado, descripcion,
        descripcion_larga, calc_descunidad, descripcion_firma, cantidad_defecto, ref_categoria, ref_articulo_estado,
        ref_unidad, ref_impuesto, ref_tipoporcen, ref_firma, ref_articulos_composicion, referencia, cantidad_stock,
        impcoste, impbruto, impuesto, impiva, impneto, imagen_principal, impcoste_dec, impbruto_dec, impiva_dec,
        impneto_dec, ref_almacen, ref_talla, ref_color, almacen_descripcion, talla_descripcion, color_descripcion,
        stock_almacen, mostrar_en_tpv, calc_impbruto, calc_impiva, calc_impneto;
};

class TQorHArticulos : public TQorBaseHistoricos {
    Q_OBJECT
public:
    TQorHArticulos(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame);

    int IRef_Tarifa = -1;          // tariff whose prices are shown; -1: the article's own
    bool BListadoStock = false;    // one row per stock row
    QString SRuta_Imagenes;        // <Documentos>imagenes_articulos/ ; an article's folder is this + its id
    TFiltrosConsultaArticulos *Filtros = nullptr;   // owned (child)
    TCamposConsultaArticulos *Campos = nullptr;     // owned (child)

    // Runs the list query (filters read from the frame; the internal ones are
    // then applied to the rows in memory) keeping the current article. A
    // failure goes into Errores. The statement run stays in SConsulta.
    void EjecutaConsulta(int numeroDePagina) override;
    // Applies the internal filters to the rows loaded, reading the controls
    // first when asked, keeping the current article.
    void EjecutaFiltros(bool cargarDatosDesdeFrame) override;
    // Shows that tariff's prices (-1: the article's own) and runs the query.
    void AsignarTarifa(int ref_Tarifa);
    // Switches the shape; the query is not run.
    void ListadoConStock(bool mostrarStock);
    // seleccionar := 1 (or 0) on every row loaded; nothing is written to the database.
    void MarcarTodosLosRegistros(bool seleccionados) override;
    // Deletes the current article with its pictures', suppliers', categories',
    // stock and tariff rows and writes "Elimina" to the change log, all in
    // one transaction; then runs the query again. "ErrNoMat" when there is
    // no current row; the database's refusal as text when it fails.
    QString EliminarRegistro() override;
    // The totals: each article that passes every active filter counted once.
    void CalcularTotalesArticulos();

    // The article a code typed on a document line names: the article with
    // that code (letter case aside), else the one whose bar code it is (the
    // EAN code the program makes from an article's number, "1" + the number
    // + the check digit). Loads it into Registros in the list's shape, with
    // the prices of IRef_Tarifa; in the stock shape its stock rows, those of
    // `almacen` first. True with its first row current; false when no
    // article has that code. A database failure is thrown.
    bool BuscarPorCodigo(const QString &codigo, int almacen = -1);
    // The same by the article's reference (a whole number), where the
    // reference stands for the code; no bar code.
    bool BuscarPorReferencia(const QString &referencia, int almacen = -1);
    // The article number a bar code of the program carries, or -1.
    static int IdDeCodigoDeBarras(const QString &codigo);

    QString SConsulta;   // the last list statement
    // The joins of the list statement for the filters in force (with
    // todosLosFiltros, those the internal filters need when written in SQL).
    QString SQLJoins(bool todosLosFiltros = false) const;

private:
    void PrepararColumnas();
    void CalcularPrecios(TQorMemTable &fila);
    // The tariff's prices of the articles the list statement selects.
    void CargarPreciosTarifa(const QString &joins, const QString &condicion, const QVariantMap &valores);
    bool AbrirArticuloDeLinea(const QString &condicion, const QVariantMap &valores, int almacen);

    struct PreciosTarifa {
        QString Bruto, Iva, Neto, Impuesto;
    };
    QHash<int, PreciosTarifa> preciosTarifa_;   // the tariff's prices by article, read once per query
    bool categoriaCambiada_ = false;   // the last query turned "SIN ASIGNAR" into the own-category filter
    int colId_ = -1, colBruto_ = -1, colIva_ = -1, colNeto_ = -1;
    int colCalcBruto_ = -1, colCalcIva_ = -1, colCalcNeto_ = -1;
};
