/*
 * Shows a filterable list of articles inside a master-detail document and adds the chosen article
 * as a line of that document's lines table. The constructor reads the parameter switches (stock
 * control, sizes, colours, tariffs, reference mode), and those switches decide which filters,
 * columns and line fields are used from then on. The article list is created on the first Buscar,
 * and the filter edits and combos then ask for new queries through ConsultaPedida. A line is added
 * from the list by menu, double click or Enter, or by an exact code lookup through a separate
 * TQorHArticulos searcher. When a code matches several size/colour rows of one article,
 * lineaPorElegir_, eleccionArticulo_ and eleccionAlmacen_ hold the pending choice until the next
 * InsertarArticulo fills the waiting line.
 */
#include "QorPestanyaArticulos.h"

#include "QorCargaArbol.h"
#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorControlesNombrados.h"
#include "QorComboBox.h"
#include "QorExcepcion.h"
#include "QorFrameListadoWidgets.h"
#include "QorGMaestroDetalle.h"
#include "QorHArticulos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorPiezasSelectorLineas.h"
#include "QorTeclasListaSelector.h"
#include "QorTreeComboBox.h"
#include "uFrmBase.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Column of the document lines that holds the article id; 342 sets it to -1 for a line with no
// article, and the lookups treat values above 0 as naming an article.
const QString kArticulo = QStringLiteral("ref_articulo");

// What the picker and the lines grid say of a code no article has, and of
// a code with several rows to choose from.
QString TextoCodigoDesconocido(const QString &codigo)
{
    return QStringLiteral("No existe ningún artículo con el código '%1'").arg(codigo.trimmed());
}
const QString kVariasFilas = QStringLiteral("Hay varios artículos con ese código: elija uno");

// Turns a missing column, a null value, 0 or a negative value into -1, so those cases compare
// equal; for example ref_talla 0 gives -1 and ref_talla 7 gives 7. Warehouse, size and colour are
// compared between list rows and document lines through this.
int EnteroONegativo(TQorMemTable *tabla, const QString &columna)
{
    if (!tabla->HayCampo(columna) || tabla->FieldByName(columna).IsNull())
        return -1;
    const int valor = tabla->FieldByName(columna).AsInteger();
    return valor > 0 ? valor : -1;
}

// A switch is on only when there is a parameters object with a connection and GetParametro returns
// true.
bool Interruptor(TQorParametros *p, const char *nombre)
{
    try {
        return p && p->Conexion && p->GetParametro(QString::fromLatin1(nombre));
    } catch (const std::exception &) {
        return false;   // a database without the switches table: every switch off
    }
}

} // namespace

// The switches are read before CrearControles, because that method uses them to pick labels and
// hide panels.
TQorPestanyaArticulos::TQorPestanyaArticulos(QWidget *padre, TQorGMaestroDetalle *documento, TQorParametros *parametro,
                                             TFrFrmBase *frameGestion)
    : QWidget(padre), MaestroDetalle(documento), Parametro(parametro), FrameGestion(frameGestion)
{
    setObjectName(QStringLiteral("tbsArticulos"));
    ControlDeStock = Interruptor(Parametro, "control_de_stock_en_articulos");
    Tarifas = Interruptor(Parametro, "tarifas_en_articulos");
    // Sizes and colours depend on stock control: with the sizes switch on but stock control off,
    // Tallas stays false.
    Tallas = ControlDeStock && Interruptor(Parametro, "tallas_en_articulos");
    Colores = ControlDeStock && Interruptor(Parametro, "colores_en_articulos");
    VersionQuorvel = Interruptor(Parametro, "version_quorvel");
    cargaArbol_ = new TQorCargaArbol(this, Parametro);
    cargaComboBox_ = new TQorCargaComboBox(this, Parametro);
    CrearControles();
    frame_ = std::make_unique<TQorFrameListadoWidgets>(this);
}

// Takes the model off the grid before the widget's children are destroyed.
TQorPestanyaArticulos::~TQorPestanyaArticulos()
{
    if (dbgArticulos)
        dbgArticulos->setModel(nullptr);
}

// Builds the filter row, the grid and its popup menu, and wires every control to a query request
// or an insertion.
void TQorPestanyaArticulos::CrearControles()
{
    auto *capa = new QVBoxLayout(this);
    auto *filtros = new QWidget(this);
    auto *f = new QHBoxLayout(filtros);
    f->setContentsMargins(0, 0, 0, 0);
    // Both edits carry the label "Referencia", and only one of them is shown; PorReferencia reads
    // the visibility of the reference edit's panel.
    referencia_articulos = EditFiltroSelector(filtros, f, QStringLiteral("referencia_articulos"), QStringLiteral("Referencia"));
    codigo_articulos = EditFiltroSelector(filtros, f, QStringLiteral("codigo_articulos"), QStringLiteral("Referencia"));
    referencia_articulos->parentWidget()->setVisible(VersionQuorvel);
    codigo_articulos->parentWidget()->setVisible(!VersionQuorvel);
    descripcion_articulos = EditFiltroSelector(filtros, f, QStringLiteral("descripcion_articulos"), QStringLiteral("Descripción"));

    auto *cajaCategoria = new QWidget(filtros);
    auto *vc = new QVBoxLayout(cajaCategoria);
    vc->setContentsMargins(0, 0, 0, 0);
    vc->addWidget(new QLabel(QStringLiteral("Categoría"), cajaCategoria));
    cbref_categoria_articulos = new TQorTreeComboBox(cajaCategoria);
    cbref_categoria_articulos->setObjectName(QStringLiteral("cbref_categoria_articulos"));
    vc->addWidget(cbref_categoria_articulos);
    // Hidden edit that holds the chosen category id as text; CrearArticulos maps the filter field
    // ref_categoria to this object name.
    ref_categoria_articulos = new QLineEdit(cajaCategoria);
    ref_categoria_articulos->setObjectName(QStringLiteral("ref_categoria_articulos"));
    ref_categoria_articulos->hide();
    f->addWidget(cajaCategoria);

    ref_articulo_estado = ComboFiltroSelector(filtros, f, QStringLiteral("ref_articulo_estado"), QStringLiteral("Estado"));
    ref_firma_articulos = ComboFiltroSelector(filtros, f, QStringLiteral("ref_firma_articulos"),
                                              VersionQuorvel ? QStringLiteral("Firma") : QStringLiteral("Proveedor"), nullptr,
                                              &lbProveedor);
    // The last argument gets the panel that holds the combo, so the whole panel, label included,
    // can be hidden by its switch.
    ref_almacen = ComboFiltroSelector(filtros, f, QStringLiteral("ref_almacen"), QStringLiteral("Almacén"), &pnlAlmacen);
    ref_talla = ComboFiltroSelector(filtros, f, QStringLiteral("ref_talla"), QStringLiteral("Talla"), &pnlTalla);
    ref_color = ComboFiltroSelector(filtros, f, QStringLiteral("ref_color"), QStringLiteral("Color"), &pnlColor);
    ref_tarifa = ComboFiltroSelector(filtros, f, QStringLiteral("ref_tarifa"), QStringLiteral("Tarifa"), &pnlTarifa);
    pnlAlmacen->setObjectName(QStringLiteral("pnlAlmacen"));
    pnlTalla->setObjectName(QStringLiteral("pnlTalla"));
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    pnlTarifa->setObjectName(QStringLiteral("pnlTarifa"));
    pnlAlmacen->setVisible(ControlDeStock);
    pnlTalla->setVisible(Tallas);
    pnlColor->setVisible(Colores);
    pnlTarifa->setVisible(Tarifas);
    capa->addWidget(filtros);

    dbgArticulos = new QTableView(this);
    dbgArticulos->setObjectName(QStringLiteral("dbgArticulos"));
    dbgArticulos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgArticulos->setContextMenuPolicy(Qt::CustomContextMenu);
    capa->addWidget(dbgArticulos, 1);

    PopHArticulos = new QMenu(this);
    PopHArticulos->setObjectName(QStringLiteral("PopHArticulos"));
    connect(AccionNombrada(PopHArticulos, "Insertar1", QStringLiteral("Insertar")), &QAction::triggered, this,
            [this] { InsertarArticulo(false); });
    connect(AccionNombrada(PopHArticulos, "Intercalar1", QStringLiteral("Intercalar")), &QAction::triggered,
            this, [this] { InsertarArticulo(true); });
    connect(AccionNombrada(PopHArticulos, "Nuevo1", QStringLiteral("Nuevo")), &QAction::triggered, this,
            [this] { AbrirArticulo(true); });
    connect(AccionNombrada(PopHArticulos, "Visualizar1", QStringLiteral("Visualizar")), &QAction::triggered,
            this, [this] { AbrirArticulo(false); });
    connect(dbgArticulos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopHArticulos->popup(dbgArticulos->viewport()->mapToGlobal(p)); });
    // A double click adds the row, the same as the Insertar action.
    connect(dbgArticulos, &QTableView::doubleClicked, this, [this] { InsertarArticulo(false); });
    // Enter on a row, as a double click, once the user has seen the list;
    // what is typed there is a code for the code filter.
    new TQorTeclasListaSelector(
        dbgArticulos, [this] { return PrimerFiltro(); }, [this] { InsertarArticulo(false); },
        [this] { emit Aviso(QStringLiteral("Intro no ha añadido nada: elija el artículo en la lista y pulse Intro de nuevo")); });

    // textChanged also fires on setText, so a programmatic change asks for a query too, unless
    // signals are blocked as at 367; textEdited fires only on user typing.
    for (QLineEdit *edit : {referencia_articulos, codigo_articulos, descripcion_articulos}) {
        connect(edit, &QLineEdit::textChanged, this, &TQorPestanyaArticulos::ConsultaPedida);
        // Another search: the line that waited for a choice gets none.
        connect(edit, &QLineEdit::textEdited, this, [this] { lineaPorElegir_.reset(); });
    }
    // The warehouse and tariff combos are left out of this loop, because they get their own
    // handlers below.
    for (TQorComboBox *combo : {ref_articulo_estado, ref_firma_articulos, ref_talla, ref_color})
        connect(combo, &QComboBox::currentIndexChanged, this, &TQorPestanyaArticulos::ConsultaPedida);
    connect(ref_almacen, &QComboBox::currentIndexChanged, this, &TQorPestanyaArticulos::AlmacenCambiado);
    // A tariff change re-prices the list directly instead of asking for a query, and it is skipped
    // while BBloquearConsulta is set.
    connect(ref_tarifa, &QComboBox::currentIndexChanged, this, [this] {
        if (HArticulos && !HArticulos->BBloquearConsulta)
            HArticulos->AsignarTarifa(ref_tarifa->GetId());
    });
    // When the tree's selection does not filter by a record, for example the -TODAS- entry, the
    // hidden edit is cleared and the category stops filtering. EjecutaConsulta makes the next
    // Buscar run a full query rather than just the filters.
    connect(cbref_categoria_articulos, &TQorTreeComboBox::SeleccionCambiada, this, [this] {
        if (cbref_categoria_articulos->FiltrarPorRegistro())
            ref_categoria_articulos->setText(QString::number(cbref_categoria_articulos->GetId()));
        else
            ref_categoria_articulos->clear();
        EjecutaConsulta = true;
        emit ConsultaPedida();
    });
}

// Fills each filter combo with its list, headed by an "all" entry whose id is idPrimero. With
// mantenerSeleccion and a combo that is not empty, the current id is selected again, for example a
// size 5 stays at 5; otherwise the leading entry (-2 or -1) is selected.
void TQorPestanyaArticulos::CargarCombosArticulos(bool mantenerSeleccion)
{
    struct Carga {
        TQorComboBox *combo;
        TQorTipoCargaCombo tipo;
        const char *primero;
        int idPrimero;
    };
    const Carga cargas[] = {{ref_articulo_estado, wvCBB_ArticuloEstados, "-TODOS-", -2},
                            {ref_firma_articulos, wvCBB_Proveedores, "-TODOS-", -1},
                            {ref_almacen, wvCCB_Almacenes, "-TODOS-", -1},
                            {ref_talla, wvCCB_Tallas, "-TODAS-", -2},
                            {ref_color, wvCCB_Colores, "-TODOS-", -2},
                            {ref_tarifa, wvCCB_Tarifas, "-SELECCIONAR-", -1}};
    for (const Carga &c : cargas) {
        const int actual = mantenerSeleccion && !c.combo->EstaVacio() ? c.combo->GetId() : c.idPrimero;
        // Blocking the combo stops the reload from firing currentIndexChanged and asking for a
        // query for each combo.
        const QSignalBlocker bloqueo(c.combo);
        // cargaComboBox_ is shared by every combo, so all its options are set again on each pass
        // rather than carried over.
        cargaComboBox_->BPrimerRegistro = true;
        cargaComboBox_->STextoPrimero = QString::fromLatin1(c.primero);
        cargaComboBox_->IidPrimero = c.idPrimero;
        cargaComboBox_->BFiltraPrimero = false;
        cargaComboBox_->BRegistroSinAsignar = false;
        cargaComboBox_->CargarComboBox(c.tipo, c.combo, actual);
    }
    // The category tree follows the same rule through the tree loader, with -2 for its -TODAS-
    // entry.
    const int categoria = mantenerSeleccion && !cbref_categoria_articulos->EstaVacio() ? cbref_categoria_articulos->GetId() : -2;
    const QSignalBlocker bloqueo(cbref_categoria_articulos);
    cargaArbol_->BPrimerRegistro = true;
    cargaArbol_->STextoPrimero = QStringLiteral("-TODAS-");
    cargaArbol_->IidPrimero = -2;
    cargaArbol_->BFiltraPrimero = false;
    cargaArbol_->CargaQorTreeComboBox(wvCA_Articulos_Categorias, cbref_categoria_articulos, categoria);
}

// Called once, from Buscar, when the list does not exist yet. The component names mapped here must
// match the object names set in CrearControles.
void TQorPestanyaArticulos::CrearArticulos()
{
    HArticulos = new TQorHArticulos(this, Parametro, frame_.get());
    HArticulos->BCalcularTotales = false;
    HArticulos->ListadoConStock(ControlDeStock);
    TFiltrosConsultaArticulos *f = HArticulos->Filtros;
    f->AsignarComponenteACampo(QStringLiteral("referencia_articulos"), QStringLiteral("referencia"));
    f->AsignarComponenteACampo(QStringLiteral("codigo_articulos"), QStringLiteral("codigo"));
    f->AsignarComponenteACampo(QStringLiteral("descripcion_articulos"), QStringLiteral("descripcion"));
    f->AsignarComponenteACampo(QStringLiteral("ref_categoria_articulos"), QStringLiteral("ref_categoria"));
    f->AsignarComponenteACampo(QStringLiteral("ref_firma_articulos"), QStringLiteral("ref_firma"));
    // The first Buscar then runs a full query.
    EjecutaConsulta = true;

    {
        // While the query is blocked, the combos are loaded and the tariff is set without starting
        // a query on a half-set-up list.
        const TQorConsultaBloqueada bloqueada(HArticulos);
        CargarCombosArticulos(false);
        const QSignalBlocker bloqueo(ref_tarifa);
        // The picker starts on the document's own tariff, or -1 when there is no document. Its
        // signal is blocked, so the tariff is also copied to HArticulos by hand.
        ref_tarifa->PosicionaEnRegistro(MaestroDetalle ? MaestroDetalle->Datos().IRef_Tarifa.IValor : -1);
        HArticulos->IRef_Tarifa = ref_tarifa->GetId();
    }

    // These four columns are the ones the model treats as amounts.
    modelo_ = new TQorModeloConImportes(HArticulos->Registros,
                                        {QStringLiteral("calc_impbruto"), QStringLiteral("impuesto"),
                                         QStringLiteral("calc_impneto"), QStringLiteral("stock_almacen")},
                                        this);
    const QString impuesto = Parametro ? Parametro->Impuesto : QString();
    // The first column shows the reference or the code according to the same switch as the filter
    // edits. Size, colour, warehouse and stock columns appear only with their switches on.
    QVector<TQorColumnaGrid> columnas{{VersionQuorvel ? QStringLiteral("referencia") : QStringLiteral("codigo"), QStringLiteral("Ref.")},
                                      {QStringLiteral("descripcion"), QStringLiteral("Descripción")}};
    if (Tallas)
        columnas.append({QStringLiteral("talla_descripcion"), QStringLiteral("Talla")});
    if (Colores)
        columnas.append({QStringLiteral("color_descripcion"), QStringLiteral("Color")});
    columnas.append({QStringLiteral("descripcion_categoria"), QStringLiteral("Categoría")});
    columnas.append({QStringLiteral("calc_impbruto"), QStringLiteral("Base")});
    // The tax column title uses the parameter's tax name, for example "IGIC" gives "% IGIC", and
    // "% IVA" when that name is empty.
    columnas.append({QStringLiteral("impuesto"), QStringLiteral("% ") + (impuesto.isEmpty() ? QStringLiteral("IVA") : impuesto)});
    columnas.append({QStringLiteral("calc_impneto"), QStringLiteral("Neto")});
    if (ControlDeStock) {
        columnas.append({QStringLiteral("almacen_descripcion"), QStringLiteral("Almacén")});
        columnas.append({QStringLiteral("stock_almacen"), QStringLiteral("Stock")});
    }
    ConfigurarGridListado(dbgArticulos, modelo_, columnas);
    // A column title sorts the list; the amounts by their numbers.
    dbgArticulos->horizontalHeader()->setSectionsClickable(true);
    // Clicks on unnamed columns and on the image column do nothing. impcoste, impbruto and impneto
    // sort by their "_dec" columns, so impneto sorts by impneto_dec.
    connect(dbgArticulos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int seccion) {
        QString columna = ColumnaDeGrid(dbgArticulos, seccion);
        if (columna.isEmpty() || columna == QLatin1String("imagen_tmp"))
            return;
        if (columna == QLatin1String("impcoste") || columna == QLatin1String("impbruto") || columna == QLatin1String("impneto"))
            columna += QStringLiteral("_dec");
        HArticulos->OrdernarRegistros(columna, TQorOrdenRegistros::wvAuto);
    });
}

// Creates the list on first use. A full query runs only while EjecutaConsulta is set (first call,
// category change, reload); other calls only apply the filters. The flag is cleared afterwards.
void TQorPestanyaArticulos::Buscar()
{
    if (!HArticulos)
        CrearArticulos();
    if (EjecutaConsulta)
        HArticulos->EjecutaConsulta(-1);
    else
        HArticulos->EjecutaFiltros(true);
    EjecutaConsulta = false;
}

// Copies the current row of articulo into the current document line. The caller must have the line
// in edit or insert state and must Post afterwards.
void TQorPestanyaArticulos::RellenarLinea(TQorMemTable &articulo, bool porReferencia, bool conservarCantidad)
{
    TQorMemTable *lineas = MaestroDetalle->Datos().Lineas;
    // Warehouse, size and colour are copied only when stock control is on and the row has a
    // non-null ref_almacen.
    const bool conAlmacen = ControlDeStock && articulo.HayCampo(QStringLiteral("ref_almacen")) &&
                            !articulo.FieldByName(QStringLiteral("ref_almacen")).IsNull();
    QString sufijos;
    lineas->FieldByName(kArticulo).SetAsInteger(articulo.FieldByName(QStringLiteral("id")).AsInteger());
    if (conAlmacen) {
        lineas->FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(articulo.FieldByName(QStringLiteral("ref_almacen")).AsInteger());
        if (Tallas) {
            lineas->FieldByName(QStringLiteral("ref_talla")).SetAsInteger(EnteroONegativo(&articulo, QStringLiteral("ref_talla")));
            const QString texto = articulo.FieldByName(QStringLiteral("talla_descripcion")).AsString();
            if (!texto.trimmed().isEmpty())
                sufijos += QStringLiteral(" TALLA: ") + texto;
        }
        if (Colores) {
            lineas->FieldByName(QStringLiteral("ref_color")).SetAsInteger(EnteroONegativo(&articulo, QStringLiteral("ref_color")));
            const QString texto = articulo.FieldByName(QStringLiteral("color_descripcion")).AsString();
            if (!texto.trimmed().isEmpty())
                sufijos += QStringLiteral(" COLOR: ") + texto;
        }
    }
    // The line's code is the article's reference or its code, according to porReferencia.
    lineas->FieldByName(QStringLiteral("codigo"))
        .SetAsString(articulo.FieldByName(porReferencia ? QStringLiteral("referencia") : QStringLiteral("codigo")).AsString());
    lineas->FieldByName(QStringLiteral("descripcion"))
        .SetAsString((articulo.FieldByName(QStringLiteral("descripcion")).AsString() + QLatin1Char(' ') + sufijos).trimmed());
    // A quantity typed before the code stays.
    auto cantidad = lineas->FieldByName(QStringLiteral("cantidad"));
    // With conservarCantidad, a typed "3,00" stays; a quantity that reads as 0, or any quantity
    // without conservarCantidad, becomes "1,00".
    if (!conservarCantidad || TextoANumero(cantidad.AsString()) == 0)
        cantidad.SetAsString(QStringLiteral("1,00"));
    lineas->FieldByName(QStringLiteral("importe_unidad")).SetAsString(articulo.FieldByName(QStringLiteral("calc_impbruto")).AsString());
    // The article's own rate, whichever tariff gave the price.
    lineas->FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(articulo.FieldByName(QStringLiteral("impuesto")).AsString());
    // Cost is copied only for these four document types.
    switch (MaestroDetalle->Datos().TTipoMaestroDetalle) {
    case TQorTipoMaestroDetalle::wvMDPresupuesto:
    case TQorTipoMaestroDetalle::wvMDAlbaranVenta:
    case TQorTipoMaestroDetalle::wvMDFacturaVenta:
    case TQorTipoMaestroDetalle::wvMDFacturaPeriodica:
        lineas->FieldByName(QStringLiteral("coste")).SetAsString(articulo.FieldByName(QStringLiteral("impcoste")).AsString());
        break;
    default: break;
    }
}

// Runs an exact lookup by code or reference on a searcher the caller owns, at the given tariff,
// and returns whether anything was found. The visible list is never touched.
bool TQorPestanyaArticulos::BuscarCodigo(TQorHArticulos &buscador, const QString &codigo, int tarifa,
                                         bool porReferencia) const
{
    buscador.BCalcularTotales = false;
    buscador.ListadoConStock(ControlDeStock);
    buscador.IRef_Tarifa = tarifa;
    // The warehouse chosen in the picker, when one is.
    const int almacen = ref_almacen && ControlDeStock && ref_almacen->GetId() > 0 ? ref_almacen->GetId() : -1;
    return porReferencia ? buscador.BuscarPorReferencia(codigo, almacen) : buscador.BuscarPorCodigo(codigo, almacen);
}

// Handles a code typed into the current line of the lines grid. It returns an empty answer when
// the line is filled or there is nothing to do, a message when the code is unknown or an error
// occurs, and kVariasFilas with true when the user must pick a row in the list. Any earlier
// pending choice is dropped first.
TQorRespuestaCodigo TQorPestanyaArticulos::CompletarLineaPorCodigo(const QString &codigo)
{
    lineaPorElegir_.reset();
    if (!MaestroDetalle || codigo.trimmed().isEmpty())
        return {};
    TQorMemTable *lineas = MaestroDetalle->Datos().Lineas;
    // A current line is needed: an empty table or no current record gives an empty answer.
    if (lineas->IsEmpty() || lineas->RecNo() < 1)
        return {};
    // A separate searcher keeps the visible list as it is. The scope guard frees it on every
    // return path, exceptions included.
    TQorHArticulos buscador(nullptr, Parametro, nullptr);
    const auto liberar = qScopeGuard([&buscador] { buscador.Liberar(); });
    try {
        // The lookup uses the document's tariff, not the picker's tariff used by
        // InsertarPorCodigo.
        if (!BuscarCodigo(buscador, codigo, MaestroDetalle->Datos().IRef_Tarifa.IValor, false)) {
            // The line no longer names the article it had.
            if (lineas->FieldByName(kArticulo).AsInteger() > 0) {
                // Edit is called only from browsing; a line already being edited or inserted is
                // kept in that state.
                if (lineas->State() == TQorEstadoMemTable::Navegacion)
                    lineas->Edit();
                lineas->FieldByName(kArticulo).SetAsInteger(-1);
                lineas->Post();
            }
            return {TextoCodigoDesconocido(codigo) + QStringLiteral(": corríjalo o continúe con la línea sin artículo")};
        }
        TQorMemTable &filas = *buscador.Registros;
        if (VariasFilasDeStock(filas)) {
            // A line that already names one of them keeps it (the code typed
            // again); else the user chooses, in the list, for this line.
            const int articulo = filas.FieldByName(QStringLiteral("id")).AsInteger();
            const int almacen = EnteroONegativo(&filas, QStringLiteral("ref_almacen"));
            // A row matches the line by article id and warehouse, and by size and colour only when
            // those switches are on.
            const auto esLaDeLaLinea = [&] {
                const auto igual = [&](const char *columna) {
                    return EnteroONegativo(&filas, QLatin1String(columna)) == EnteroONegativo(lineas, QLatin1String(columna));
                };
                return filas.FieldByName(QStringLiteral("id")).AsInteger() == lineas->FieldByName(kArticulo).AsInteger() &&
                       igual("ref_almacen") && (!Tallas || igual("ref_talla")) && (!Colores || igual("ref_color"));
            };
            bool propia = false;
            // On a match the loop stops with filas on that row, so RellenarLinea at 378 copies
            // exactly that size and colour.
            for (filas.First(); !filas.Eof(); filas.Next())
                if ((propia = esLaDeLaLinea()))
                    break;
            if (!propia) {
                // The line is bookmarked for InsertarArticulo. The code goes into the code filter
                // with signals blocked, so no ConsultaPedida and no textEdited reset happen, and
                // Buscar then lists the rows.
                lineaPorElegir_ = lineas->GetBookmark();
                {
                    const QSignalBlocker bloqueo(codigo_articulos);
                    codigo_articulos->setText(codigo.trimmed());
                }
                Buscar();
                // Kept so that EnfocarEleccion can put the cursor on this article's rows in the
                // list.
                eleccionArticulo_ = articulo;
                eleccionAlmacen_ = almacen;
                return {kVariasFilas, true};
            }
        }
        if (lineas->State() == TQorEstadoMemTable::Navegacion)
            lineas->Edit();
        // The quantity typed before the code is kept, and the code column takes the code, not the
        // reference.
        RellenarLinea(filas, false, true);
        lineas->Post();
    } catch (const std::exception &error) {
        // On an error the half-edited line is cancelled and the pending choice is dropped, so a
        // later choice in the list adds a new line.
        CancelarLineaEnCurso(lineas);
        lineaPorElegir_.reset();
        return {MensajeDeExcepcion(error)};
    }
    return {};
}

// Adds the current list row. It returns false when PuedeCopiarFila refuses (its reason is sent as
// Aviso) or when the write fails.
bool TQorPestanyaArticulos::InsertarArticulo(bool intercalar)
{
    if (!PuedeCopiarFila(MaestroDetalle, HArticulos ? HArticulos->Registros : nullptr,
                         [this](const QString &motivo) { emit Aviso(motivo); }))
        return false;
    // The line a code typed in the grid left waiting for this choice, when it is still there.
    TQorMemTable *lineas = MaestroDetalle->Datos().Lineas;
    // std::exchange empties the pending choice in any case, so it is used at most once.
    const std::optional<TQorBookmark> porElegir = std::exchange(lineaPorElegir_, std::nullopt);
    // The waiting line is filled only when the lines are browsing and its bookmark can still be
    // reached; otherwise the row goes in as a new line.
    if (porElegir && lineas->State() == TQorEstadoMemTable::Navegacion && lineas->GotoBookmark(*porElegir)) {
        try {
            lineas->Edit();
            RellenarLinea(*HArticulos->Registros, false, true);
            lineas->Post();
        } catch (const std::exception &error) {
            CancelarLineaEnCurso(lineas);
            emit Aviso(MensajeDeExcepcion(error));
            return false;
        }
        return true;
    }
    return InsertarFila(*HArticulos->Registros, intercalar, PorReferencia());
}

bool TQorPestanyaArticulos::PorReferencia() const
{
    // The reference counts only while it shows, on this tab as the one shown.
    return VersionQuorvel && referencia_articulos->parentWidget()->isVisibleTo(this) && !isHidden();
}

// Enter in the description filter adds the current list row; in the code or reference filter it
// looks for an article whose code is exactly the text.
void TQorPestanyaArticulos::IntroEnFiltro(QLineEdit *filtro)
{
    if (filtro == descripcion_articulos)
        InsertarArticulo(false);
    else
        InsertarPorCodigo(filtro->text());
    // The next code typed (or scanned) replaces this one, unless the list
    // has the focus now.
    if (filtro->hasFocus())
        filtro->selectAll();
}

// Needs the list to exist and the lines to be editable; MotivoLineasNoModificables gives the
// reason to warn with.
bool TQorPestanyaArticulos::InsertarPorCodigo(const QString &codigo)
{
    if (!MaestroDetalle || !HArticulos)
        return false;
    if (const auto motivo = MotivoLineasNoModificables(MaestroDetalle)) {
        emit Aviso(*motivo);
        return false;
    }
    // A new code cancels any line still waiting for a choice.
    lineaPorElegir_.reset();
    TQorMemTable *articulos = HArticulos->Registros;
    const bool porReferencia = PorReferencia();
    if (!codigo.trimmed().isEmpty()) {
        // The article whose code is the text, not the first of those that contain it.
        TQorHArticulos buscador(nullptr, Parametro, nullptr);
        const auto liberar = qScopeGuard([&buscador] { buscador.Liberar(); });
        try {
            // The lookup uses the picker's tariff, so the line gets the price shown in the list.
            if (BuscarCodigo(buscador, codigo, HArticulos->IRef_Tarifa, porReferencia)) {
                TQorMemTable &filas = *buscador.Registros;
                // One row, or one size/colour combination, goes straight in as a new line.
                if (!VariasFilasDeStock(filas))
                    return InsertarFila(filas, false, porReferencia);
                // Its sizes and colours: the user chooses one in the list.
                emit Aviso(kVariasFilas);
                eleccionArticulo_ = filas.FieldByName(QStringLiteral("id")).AsInteger();
                eleccionAlmacen_ = EnteroONegativo(&filas, QStringLiteral("ref_almacen"));
                EnfocarEleccion();
                return false;
            }
        } catch (const std::exception &error) {
            emit Aviso(MensajeDeExcepcion(error));
            return false;
        }
        // With no exact match, an empty list means the code is unknown. A non-empty list falls
        // through to the list's own rows.
        if (!TieneFilas(articulos)) {
            emit Aviso(TextoCodigoDesconocido(codigo));
            return false;
        }
    }
    // An empty typed code also ends up here, and the list's rows decide.
    if (!TieneFilas(articulos))
        return false;
    // A single row in the list is taken as the one meant.
    if (articulos->RecordCount() == 1) {
        articulos->First();
        return InsertarFila(*articulos, false, porReferencia);
    }
    // Several rows and none has that code: the user picks the one meant from
    // the list, where Enter adds the row shown current, the first one now;
    // the code stays in its filter, selected, for the next one to replace.
    if (!codigo.trimmed().isEmpty())
        emit Aviso(kVariasFilas);
    // -1 makes EnfocarEleccion skip its search and land on the first row.
    eleccionArticulo_ = eleccionAlmacen_ = -1;
    EnfocarEleccion();
    return false;
}

// True only with stock control and sizes or colours on, and when the rows of the first row's
// article and warehouse hold more than one (size, colour) pair. For example, rows (id 7, warehouse
// 1, size 2) and (7, 1, size 3) give two pairs, so true; the same pair twice gives false. Rows of
// other articles or warehouses are ignored, and the cursor is left on the first row.
bool TQorPestanyaArticulos::VariasFilasDeStock(TQorMemTable &filas) const
{
    filas.First();
    if (!ControlDeStock || (!Tallas && !Colores) || filas.Eof())
        return false;
    const int articulo = filas.FieldByName(QStringLiteral("id")).AsInteger();
    const int almacen = EnteroONegativo(&filas, QStringLiteral("ref_almacen"));
    QSet<QPair<int, int>> distintas;
    for (; !filas.Eof(); filas.Next())
        if (filas.FieldByName(QStringLiteral("id")).AsInteger() == articulo &&
            EnteroONegativo(&filas, QStringLiteral("ref_almacen")) == almacen)
            distintas.insert({Tallas ? EnteroONegativo(&filas, QStringLiteral("ref_talla")) : -1,
                              Colores ? EnteroONegativo(&filas, QStringLiteral("ref_color")) : -1});
    filas.First();
    return distintas.size() > 1;
}

// Moves the list cursor to the first row of the remembered article and warehouse, or to the first
// row when none matches or none is remembered. It then focuses the grid and selects the model's
// current row in the first column shown.
void TQorPestanyaArticulos::EnfocarEleccion()
{
    if (!HArticulos || !TieneFilas(HArticulos->Registros))
        return;
    TQorMemTable &filas = *HArticulos->Registros;
    filas.First();
    for (; eleccionArticulo_ > 0 && !filas.Eof(); filas.Next())
        if (filas.FieldByName(QStringLiteral("id")).AsInteger() == eleccionArticulo_ &&
            EnteroONegativo(&filas, QStringLiteral("ref_almacen")) == eleccionAlmacen_)
            break;
    if (filas.Eof())
        filas.First();
    dbgArticulos->setFocus();
    // logicalIndex(0) is the column shown first, even when the header has moved the columns.
    const QModelIndex fila = dbgArticulos->model()->index(modelo_ ? modelo_->FilaActual() : 0,
                                                          dbgArticulos->horizontalHeader()->logicalIndex(0));
    if (fila.isValid()) {
        dbgArticulos->setCurrentIndex(fila);
        dbgArticulos->scrollTo(fila);
    }
}

// Adds the current row of articulo as a line and returns false on any error, after cancelling the
// line and sending the message.
bool TQorPestanyaArticulos::InsertarFila(TQorMemTable &articulo, bool intercalar, bool porReferencia)
{
    TQorMemTable *lineas = MaestroDetalle->Datos().Lineas;
    try {
        // A line still being edited is posted first, so PrepararNuevaLinea starts from browsing.
        if (lineas->State() != TQorEstadoMemTable::Navegacion)
            lineas->Post();
        const int idArticulo = articulo.FieldByName(QStringLiteral("id")).AsInteger();
        const bool conAlmacen = ControlDeStock && articulo.HayCampo(QStringLiteral("ref_almacen")) &&
                                !articulo.FieldByName(QStringLiteral("ref_almacen")).IsNull();
        // Size and colour count only when the row has a warehouse; otherwise they are -1, which
        // matches lines with no size or colour.
        const int talla = conAlmacen && Tallas ? EnteroONegativo(&articulo, QStringLiteral("ref_talla")) : -1;
        const int color = conAlmacen && Colores ? EnteroONegativo(&articulo, QStringLiteral("ref_color")) : -1;

        // A stock movement holds one line per article, size and colour: the
        // line that already has them (wherever it is) gets one more.
        if (MaestroDetalle->Datos().TTipoMaestroDetalle == TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes) {
            // The search covers every line. The match adds 1 and formats the result with the
            // document's quantity decimals, so with 2 decimals "3,00" becomes "4,00".
            for (lineas->First(); !lineas->Eof(); lineas->Next()) {
                if (lineas->FieldByName(kArticulo).AsInteger() != idArticulo ||
                    EnteroONegativo(lineas, QStringLiteral("ref_talla")) != talla ||
                    EnteroONegativo(lineas, QStringLiteral("ref_color")) != color)
                    continue;
                lineas->Edit();
                auto cantidad = lineas->FieldByName(QStringLiteral("cantidad"));
                cantidad.SetAsString(FormatearNumero(MaestroDetalle->Datos().IDecimales_Cantidad.IValor,
                                                     TextoANumero(cantidad.AsString()) + 1));
                lineas->Post();
                return true;
            }
        }

        // Prepares an appended or intercalated line, which RellenarLinea fills without keeping any
        // quantity.
        PrepararNuevaLinea(lineas, intercalar);
        RellenarLinea(articulo, porReferencia, false);
        lineas->Post();
    } catch (const std::exception &error) {
        CancelarLineaEnCurso(lineas);
        emit Aviso(MensajeDeExcepcion(error));
        return false;
    }
    return true;
}

// Opens the article management frame on the current row, or on a new article when nuevo is true
// (id -1), and marks the list for reload. The callback stores the saved id through a QPointer, so
// nothing is written if this tab no longer exists.
void TQorPestanyaArticulos::AbrirArticulo(bool nuevo)
{
    if (!HArticulos || !TieneFilas(HArticulos->Registros))
        return;
    TQorApertura articulo;
    articulo.IdRegistro = nuevo ? -1 : HArticulos->Registros->FieldByName(QStringLiteral("id")).AsInteger();
    // Cleared first, so that a run where nothing is saved does not move the cursor to an older
    // article.
    IdArticuloGuardado = -1;
    MuestraFrame(Parametro, QStringLiteral("FGArticulos"), FrameGestion.data(), articulo,
                 [selector = QPointer<TQorPestanyaArticulos>(this)](int id, const QString &) {
                     if (selector)
                         selector->IdArticuloGuardado = id;
                 });
    RecargarArticulos = true;
}

// Works only after AbrirArticulo has set the flag. The flag is cleared before the work, so a
// failed reload is not tried again until the next AbrirArticulo.
void TQorPestanyaArticulos::RecargarInformacion()
{
    if (!RecargarArticulos)
        return;
    RecargarArticulos = false;
    try {
        // Without a list, a full first search; with one, the combos are reloaded keeping their
        // selection, with the query blocked, and a single query runs afterwards.
        if (!HArticulos) {
            EjecutaConsulta = true;
            Buscar();
        } else {
            {
                const TQorConsultaBloqueada bloqueada(HArticulos);
                CargarCombosArticulos(true);
            }
            HArticulos->EjecutaConsulta(-1);
        }
        // The cursor goes to the article saved in the management frame, when one was saved.
        if (IdArticuloGuardado > 0)
            HArticulos->Registros->Locate(QStringLiteral("id"), IdArticuloGuardado);
    } catch (const std::exception &error) {
        emit Aviso(MensajeDeExcepcion(error));
    }
}

