#include "uFInsertarLineas.h"

#include "QorCargaArbol.h"
#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorExcepcion.h"
#include "QorFrameListadoWidgets.h"
#include "QorGMaestroDetalle.h"
#include "QorGridListado.h"
#include "QorHArticulos.h"
#include "QorHLineasMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorParametros.h"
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
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kArticulo = QStringLiteral("ref_articulo");

// Amounts, rates and quantities are kept as text; in the grids they line up
// on the right like any number.
class TModeloConImportes : public TQorModeloListado {
public:
    TModeloConImportes(TQorMemTable *tabla, QStringList aLaDerecha, QObject *parent)
        : TQorModeloListado(tabla, QString(), parent), aLaDerecha_(std::move(aLaDerecha))
    {
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::TextAlignmentRole && index.isValid() && Tabla() && index.column() < Tabla()->FieldCount() &&
            aLaDerecha_.contains(Tabla()->Columna(index.column()).Nombre, Qt::CaseInsensitive))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return TQorModeloListado::data(index, role);
    }

private:
    QStringList aLaDerecha_;
};

int EnteroONegativo(TQorMemTable *tabla, const QString &columna)
{
    if (!tabla->HayCampo(columna) || tabla->FieldByName(columna).IsNull())
        return -1;
    const int valor = tabla->FieldByName(columna).AsInteger();
    return valor > 0 ? valor : -1;
}

QLineEdit *Edit(QWidget *padre, QLayout *capa, const QString &nombre, const QString &titulo)
{
    auto *caja = new QWidget(padre);
    auto *v = new QVBoxLayout(caja);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(titulo, caja));
    auto *edit = new QLineEdit(caja);
    edit->setObjectName(nombre);
    v->addWidget(edit);
    capa->addWidget(caja);
    return edit;
}

TQorComboBox *Combo(QWidget *padre, QLayout *capa, const QString &nombre, const QString &titulo, QWidget **panel = nullptr,
                    QLabel **etiqueta = nullptr)
{
    auto *caja = new QWidget(padre);
    auto *v = new QVBoxLayout(caja);
    v->setContentsMargins(0, 0, 0, 0);
    auto *lb = new QLabel(titulo, caja);
    v->addWidget(lb);
    auto *combo = new TQorComboBox(caja);
    combo->setObjectName(nombre);
    v->addWidget(combo);
    capa->addWidget(caja);
    if (panel)
        *panel = caja;
    if (etiqueta)
        *etiqueta = lb;
    return combo;
}

QAction *Accion(QMenu *menu, const QString &nombre, const QString &texto)
{
    QAction *a = menu->addAction(texto);
    a->setObjectName(nombre);
    return a;
}

bool Interruptor(TQorParametros *p, const char *nombre)
{
    try {
        return p && p->Conexion && p->GetParametro(QString::fromLatin1(nombre));
    } catch (const std::exception &) {
        return false;   // a database without the switches table: every switch off
    }
}

} // namespace

int TFInsertarLineas::CodigoEnlace(TQorTipoMaestroDetalle tipo)
{
    if (tipo == TQorTipoMaestroDetalle::wvMDUnkn)
        return -1;
    return CodigoGuardadoTipoMaestroDetalle(tipo);
}

TFInsertarLineas::TFInsertarLineas(QWidget *owner, TQorGMaestroDetalle *GMaestroDetalle, TQorParametros *GParametro)
    : QWidget(owner), MaestroDetalle(GMaestroDetalle), Parametro(GParametro)
{
    setObjectName(QStringLiteral("FInsertarLineas"));
    ControlDeStock = Interruptor(Parametro, "control_de_stock_en_articulos");
    Tarifas = Interruptor(Parametro, "tarifas_en_articulos");
    Tallas = ControlDeStock && Interruptor(Parametro, "tallas_en_articulos");
    Colores = ControlDeStock && Interruptor(Parametro, "colores_en_articulos");
    VersionQuorvel = Interruptor(Parametro, "version_quorvel");
    CargaArbol = new TQorCargaArbol(this, Parametro);
    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    CrearControles();

    tmrLanzaConsultas.setInterval(300);
    tmrLanzaConsultas.setSingleShot(false);
    connect(&tmrLanzaConsultas, &QTimer::timeout, this, [this] {
        tmrLanzaConsultas.stop();
        CambiarPestanya();
    });

    pgcInsertarLineas->setCurrentWidget(tbsArticulos);
    const TQorTipoMaestroDetalle tipo = MaestroDetalle ? MaestroDetalle->Datos().TTipoMaestroDetalle : TQorTipoMaestroDetalle::wvMDUnkn;
    pgcInsertarLineas->setTabVisible(pgcInsertarLineas->indexOf(tbsPresupuestos),
                                     tipo == TQorTipoMaestroDetalle::wvMDAlbaranVenta ||
                                         tipo == TQorTipoMaestroDetalle::wvMDFacturaVenta);
    pgcInsertarLineas->setTabVisible(pgcInsertarLineas->indexOf(tbsAlbaranes), tipo == TQorTipoMaestroDetalle::wvMDFacturaVenta);
    connect(pgcInsertarLineas, &QTabWidget::currentChanged, this, [this] { CambiarPestanya(); });
    FrameInicializado = true;
}

TFInsertarLineas::~TFInsertarLineas()
{
    tmrLanzaConsultas.stop();
    for (QTableView *grid : {dbgArticulos, dbgPresupuestos, dbgAlbaranes})
        if (grid)
            grid->setModel(nullptr);
}

// ------------------------------------------------------------ controls ---

void TFInsertarLineas::CrearControles()
{
    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    pgcInsertarLineas = new QTabWidget(this);
    pgcInsertarLineas->setObjectName(QStringLiteral("pgcInsertarLineas"));
    capa->addWidget(pgcInsertarLineas);
    CrearPestanyaArticulos();
    tbsPresupuestos = CrearPestanyaLineas(true);
    tbsAlbaranes = CrearPestanyaLineas(false);
    frameArticulos_ = std::make_unique<TQorFrameListadoWidgets>(tbsArticulos);
    framePresupuestos_ = std::make_unique<TQorFrameListadoWidgets>(tbsPresupuestos);
    frameAlbaranes_ = std::make_unique<TQorFrameListadoWidgets>(tbsAlbaranes);
}

void TFInsertarLineas::CrearPestanyaArticulos()
{
    tbsArticulos = new QWidget(pgcInsertarLineas);
    tbsArticulos->setObjectName(QStringLiteral("tbsArticulos"));
    pgcInsertarLineas->addTab(tbsArticulos, QStringLiteral("Artículos "));
    auto *capa = new QVBoxLayout(tbsArticulos);
    auto *filtros = new QWidget(tbsArticulos);
    auto *f = new QHBoxLayout(filtros);
    f->setContentsMargins(0, 0, 0, 0);
    referencia_articulos = Edit(filtros, f, QStringLiteral("referencia_articulos"), QStringLiteral("Referencia"));
    codigo_articulos = Edit(filtros, f, QStringLiteral("codigo_articulos"), QStringLiteral("Referencia"));
    referencia_articulos->parentWidget()->setVisible(VersionQuorvel);
    codigo_articulos->parentWidget()->setVisible(!VersionQuorvel);
    descripcion_articulos = Edit(filtros, f, QStringLiteral("descripcion_articulos"), QStringLiteral("Descripción"));

    auto *cajaCategoria = new QWidget(filtros);
    auto *vc = new QVBoxLayout(cajaCategoria);
    vc->setContentsMargins(0, 0, 0, 0);
    vc->addWidget(new QLabel(QStringLiteral("Categoría"), cajaCategoria));
    cbref_categoria_articulos = new TQorTreeComboBox(cajaCategoria);
    cbref_categoria_articulos->setObjectName(QStringLiteral("cbref_categoria_articulos"));
    vc->addWidget(cbref_categoria_articulos);
    ref_categoria_articulos = new QLineEdit(cajaCategoria);
    ref_categoria_articulos->setObjectName(QStringLiteral("ref_categoria_articulos"));
    ref_categoria_articulos->hide();
    f->addWidget(cajaCategoria);

    ref_articulo_estado = Combo(filtros, f, QStringLiteral("ref_articulo_estado"), QStringLiteral("Estado"));
    ref_firma_articulos = Combo(filtros, f, QStringLiteral("ref_firma_articulos"),
                                VersionQuorvel ? QStringLiteral("Firma") : QStringLiteral("Proveedor"), nullptr, &lbProveedor);
    ref_almacen = Combo(filtros, f, QStringLiteral("ref_almacen"), QStringLiteral("Almacén"), &pnlAlmacen);
    ref_talla = Combo(filtros, f, QStringLiteral("ref_talla"), QStringLiteral("Talla"), &pnlTalla);
    ref_color = Combo(filtros, f, QStringLiteral("ref_color"), QStringLiteral("Color"), &pnlColor);
    ref_tarifa = Combo(filtros, f, QStringLiteral("ref_tarifa"), QStringLiteral("Tarifa"), &pnlTarifa);
    pnlAlmacen->setObjectName(QStringLiteral("pnlAlmacen"));
    pnlTalla->setObjectName(QStringLiteral("pnlTalla"));
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    pnlTarifa->setObjectName(QStringLiteral("pnlTarifa"));
    pnlAlmacen->setVisible(ControlDeStock);
    pnlTalla->setVisible(Tallas);
    pnlColor->setVisible(Colores);
    pnlTarifa->setVisible(Tarifas);
    capa->addWidget(filtros);

    dbgArticulos = new QTableView(tbsArticulos);
    dbgArticulos->setObjectName(QStringLiteral("dbgArticulos"));
    dbgArticulos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgArticulos->setContextMenuPolicy(Qt::CustomContextMenu);
    capa->addWidget(dbgArticulos, 1);

    PopHArticulos = new QMenu(this);
    PopHArticulos->setObjectName(QStringLiteral("PopHArticulos"));
    connect(Accion(PopHArticulos, QStringLiteral("Insertar1"), QStringLiteral("Insertar")), &QAction::triggered, this,
            [this] { InsertarArticulo(false); });
    connect(Accion(PopHArticulos, QStringLiteral("Intercalar1"), QStringLiteral("Intercalar")), &QAction::triggered, this,
            [this] { InsertarArticulo(true); });
    connect(Accion(PopHArticulos, QStringLiteral("Nuevo1"), QStringLiteral("Nuevo")), &QAction::triggered, this,
            [this] { AbrirArticulo(true); });
    connect(Accion(PopHArticulos, QStringLiteral("Visualizar1"), QStringLiteral("Visualizar")), &QAction::triggered, this,
            [this] { AbrirArticulo(false); });
    connect(dbgArticulos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopHArticulos->popup(dbgArticulos->viewport()->mapToGlobal(p)); });
    connect(dbgArticulos, &QTableView::doubleClicked, this, [this] { InsertarArticulo(false); });

    for (QLineEdit *edit : {referencia_articulos, codigo_articulos, descripcion_articulos})
        connect(edit, &QLineEdit::textChanged, this, [this] { tmrLanzaConsultas.start(); });
    for (TQorComboBox *combo : {ref_articulo_estado, ref_firma_articulos, ref_talla, ref_color})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { tmrLanzaConsultas.start(); });
    connect(ref_almacen, &QComboBox::currentIndexChanged, this, [this] { CambiarPestanya(); });
    connect(ref_tarifa, &QComboBox::currentIndexChanged, this, [this] {
        if (HArticulos && !HArticulos->BBloquearConsulta)
            HArticulos->AsignarTarifa(ref_tarifa->GetId());
    });
    connect(cbref_categoria_articulos, &TQorTreeComboBox::SeleccionCambiada, this, [this] {
        if (cbref_categoria_articulos->FiltrarPorRegistro())
            ref_categoria_articulos->setText(QString::number(cbref_categoria_articulos->GetId()));
        else
            ref_categoria_articulos->clear();
        EjecutaConsulta = true;
        tmrLanzaConsultas.start();
    });
}

QWidget *TFInsertarLineas::CrearPestanyaLineas(bool presupuestos)
{
    auto *tab = new QWidget(pgcInsertarLineas);
    tab->setObjectName(presupuestos ? QStringLiteral("tbsPresupuestos") : QStringLiteral("tbsAlbaranes"));
    pgcInsertarLineas->addTab(tab, presupuestos ? QStringLiteral("Presupuestos ") : QStringLiteral("Albaranes "));
    auto *capa = new QVBoxLayout(tab);
    auto *filtros = new QWidget(tab);
    auto *f = new QHBoxLayout(filtros);
    f->setContentsMargins(0, 0, 0, 0);
    QList<QLineEdit *> edits;
    QList<TQorComboBox *> combos;
    if (presupuestos) {
        ref_empresa_presupuesto = Combo(filtros, f, QStringLiteral("ref_empresa_presupuesto"), QStringLiteral("Empresa"));
        codigo_presupuesto = Edit(filtros, f, QStringLiteral("codigo_presupuesto"), QStringLiteral("Código Presupuesto"));
        cliente_nombre_presupuesto = Edit(filtros, f, QStringLiteral("cliente_nombre_presupuesto"), QStringLiteral("Cliente"));
        autorizado_presupuesto = Combo(filtros, f, QStringLiteral("autorizado_presupuesto"), QStringLiteral("Autorizado"));
        finalizado_presupuesto = Combo(filtros, f, QStringLiteral("finalizado_presupuesto"), QStringLiteral("Finalizado"));
        codigo_linea_presupuestos = Edit(filtros, f, QStringLiteral("codigo_linea_presupuestos"), QStringLiteral("Código Linea"));
        descripcion_linea_presupuesto =
            Edit(filtros, f, QStringLiteral("descripcion_linea_presupuesto"), QStringLiteral("Descripción Linea"));
        edits = {codigo_presupuesto, cliente_nombre_presupuesto, codigo_linea_presupuestos, descripcion_linea_presupuesto};
        combos = {ref_empresa_presupuesto, autorizado_presupuesto, finalizado_presupuesto};
    } else {
        ref_empresa_albaran = Combo(filtros, f, QStringLiteral("ref_empresa_albaran"), QStringLiteral("Empresa"));
        codigo_albaran = Edit(filtros, f, QStringLiteral("codigo_albaran"), QStringLiteral("Código Albarán"));
        cliente_nombre_albaran = Edit(filtros, f, QStringLiteral("cliente_nombre_albaran"), QStringLiteral("Cliente"));
        codigo_linea_albaran = Edit(filtros, f, QStringLiteral("codigo_linea_albaran"), QStringLiteral("Código Linea"));
        descripcion_linea_albaran =
            Edit(filtros, f, QStringLiteral("descripcion_linea_albaran"), QStringLiteral("Descripción Linea"));
        edits = {codigo_albaran, cliente_nombre_albaran, codigo_linea_albaran, descripcion_linea_albaran};
        combos = {ref_empresa_albaran};
    }
    capa->addWidget(filtros);
    auto *grid = new QTableView(tab);
    grid->setObjectName(presupuestos ? QStringLiteral("dbgPresupuestos") : QStringLiteral("dbgAlbaranes"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    capa->addWidget(grid, 1);
    (presupuestos ? dbgPresupuestos : dbgAlbaranes) = grid;

    const int origen = presupuestos ? CodigoEnlace(TQorTipoMaestroDetalle::wvMDPresupuesto)
                                    : CodigoEnlace(TQorTipoMaestroDetalle::wvMDAlbaranVenta);
    auto *menu = new QMenu(this);
    menu->setObjectName(presupuestos ? QStringLiteral("PopHPresupuestos") : QStringLiteral("PopHAlbaranes"));
    connect(Accion(menu, QStringLiteral("Insertar"), QStringLiteral("Insertar")), &QAction::triggered, this,
            [this, origen] { InsertarLineaOrigen(origen, false); });
    connect(Accion(menu, QStringLiteral("Intercalar"), QStringLiteral("Intercalar")), &QAction::triggered, this,
            [this, origen] { InsertarLineaOrigen(origen, true); });
    connect(Accion(menu, QStringLiteral("InsertarTodas"),
                   presupuestos ? QStringLiteral("Insertar todas las lineas del Presupuesto")
                                : QStringLiteral("Insertar todas las lineas del Albarán")),
            &QAction::triggered, this, [this, origen] { InsertarTodasLasLineas(origen); });
    (presupuestos ? PopHPresupuestos : PopHAlbaranes) = menu;
    connect(grid, &QWidget::customContextMenuRequested, this,
            [grid, menu](const QPoint &p) { menu->popup(grid->viewport()->mapToGlobal(p)); });
    connect(grid, &QTableView::doubleClicked, this, [this, origen] { InsertarLineaOrigen(origen, false); });

    // Every filter of these tabs works on the rows loaded: at once, no query.
    const auto refiltrar = [this, presupuestos] {
        if (presupuestos)
            EjecutarFiltrosHLineasPresupuestos();
        else
            EjecutarFiltrosHLineasAlbaranes();
    };
    for (QLineEdit *edit : edits)
        connect(edit, &QLineEdit::textChanged, this, refiltrar);
    for (TQorComboBox *combo : combos)
        connect(combo, &QComboBox::currentIndexChanged, this, refiltrar);
    return tab;
}

void TFInsertarLineas::AjustarColumnas()
{
    if (auto *grid = pgcInsertarLineas->currentWidget()->findChild<QTableView *>())
        grid->resizeColumnsToContents();
}

// ------------------------------------------------------------ articles ---

void TFInsertarLineas::CargarCombosArticulos(bool mantenerSeleccion)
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
        const QSignalBlocker bloqueo(c.combo);
        CargaComboBox->BPrimerRegistro = true;
        CargaComboBox->STextoPrimero = QString::fromLatin1(c.primero);
        CargaComboBox->IidPrimero = c.idPrimero;
        CargaComboBox->BFiltraPrimero = false;
        CargaComboBox->BRegistroSinAsignar = false;
        CargaComboBox->CargarComboBox(c.tipo, c.combo, actual);
    }
    const int categoria = mantenerSeleccion && !cbref_categoria_articulos->EstaVacio() ? cbref_categoria_articulos->GetId() : -2;
    const QSignalBlocker bloqueo(cbref_categoria_articulos);
    CargaArbol->BPrimerRegistro = true;
    CargaArbol->STextoPrimero = QStringLiteral("-TODAS-");
    CargaArbol->IidPrimero = -2;
    CargaArbol->BFiltraPrimero = false;
    CargaArbol->CargaQorTreeComboBox(wvCA_Articulos_Categorias, cbref_categoria_articulos, categoria);
}

void TFInsertarLineas::CrearArticulos()
{
    HArticulos = new TQorHArticulos(this, Parametro, frameArticulos_.get());
    HArticulos->BCalcularTotales = false;
    HArticulos->ListadoConStock(ControlDeStock);
    TFiltrosConsultaArticulos *f = HArticulos->Filtros;
    f->AsignarComponenteACampo(QStringLiteral("referencia_articulos"), QStringLiteral("referencia"));
    f->AsignarComponenteACampo(QStringLiteral("codigo_articulos"), QStringLiteral("codigo"));
    f->AsignarComponenteACampo(QStringLiteral("descripcion_articulos"), QStringLiteral("descripcion"));
    f->AsignarComponenteACampo(QStringLiteral("ref_categoria_articulos"), QStringLiteral("ref_categoria"));
    f->AsignarComponenteACampo(QStringLiteral("ref_firma_articulos"), QStringLiteral("ref_firma"));
    EjecutaConsulta = true;

    {
        const TQorConsultaBloqueada bloqueada(HArticulos);
        CargarCombosArticulos(false);
        const QSignalBlocker bloqueo(ref_tarifa);
        ref_tarifa->PosicionaEnRegistro(MaestroDetalle ? MaestroDetalle->Datos().IRef_Tarifa.IValor : -1);
        HArticulos->IRef_Tarifa = ref_tarifa->GetId();
    }

    dsArticulos_ = new TModeloConImportes(HArticulos->Registros,
                                          {QStringLiteral("calc_impbruto"), QStringLiteral("impuesto"),
                                           QStringLiteral("calc_impneto"), QStringLiteral("stock_almacen")},
                                          this);
    const QString impuesto = Parametro ? Parametro->Impuesto : QString();
    QVector<TQorColumnaGrid> columnas{{VersionQuorvel ? QStringLiteral("referencia") : QStringLiteral("codigo"), QStringLiteral("Ref.")},
                                      {QStringLiteral("descripcion"), QStringLiteral("Descripción")}};
    if (Tallas)
        columnas.append({QStringLiteral("talla_descripcion"), QStringLiteral("Talla")});
    if (Colores)
        columnas.append({QStringLiteral("color_descripcion"), QStringLiteral("Color")});
    columnas.append({QStringLiteral("descripcion_categoria"), QStringLiteral("Categoría")});
    columnas.append({QStringLiteral("calc_impbruto"), QStringLiteral("Base")});
    columnas.append({QStringLiteral("impuesto"), QStringLiteral("% ") + (impuesto.isEmpty() ? QStringLiteral("IVA") : impuesto)});
    columnas.append({QStringLiteral("calc_impneto"), QStringLiteral("Neto")});
    if (ControlDeStock) {
        columnas.append({QStringLiteral("almacen_descripcion"), QStringLiteral("Almacén")});
        columnas.append({QStringLiteral("stock_almacen"), QStringLiteral("Stock")});
    }
    ConfigurarGridListado(dbgArticulos, dsArticulos_, columnas);
    // A column title sorts the list; the amounts by their numbers.
    dbgArticulos->horizontalHeader()->setSectionsClickable(true);
    connect(dbgArticulos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int seccion) {
        QString columna = ColumnaDeGrid(dbgArticulos, seccion);
        if (columna.isEmpty() || columna == QLatin1String("imagen_tmp"))
            return;
        if (columna == QLatin1String("impcoste") || columna == QLatin1String("impbruto") || columna == QLatin1String("impneto"))
            columna += QStringLiteral("_dec");
        HArticulos->OrdernarRegistros(columna, TQorOrdenRegistros::wvAuto);
    });
}

void TFInsertarLineas::BuscarArticulos()
{
    if (!HArticulos)
        CrearArticulos();
    if (EjecutaConsulta)
        HArticulos->EjecutaConsulta(-1);
    else
        HArticulos->EjecutaFiltros(true);
    EjecutaConsulta = false;
}

void TFInsertarLineas::CambiarPestanya()
{
    QWidget *activa = pgcInsertarLineas->currentWidget();
    try {
        if (activa == tbsArticulos)
            BuscarArticulos();
        else if (activa == tbsPresupuestos)
            BuscarLineasPresupuestos();
        else if (activa == tbsAlbaranes)
            BuscarLineasAlbaranes();
    } catch (const std::exception &error) {
        Notificar(MensajeDeExcepcion(error));
    }
    AjustarColumnas();
}


void TFInsertarLineas::Notificar(const QString &texto)
{
    UltimaNotificacion = texto.trimmed();
    if (FrameGestion && !UltimaNotificacion.isEmpty())
        FrameGestion->MostrarNotificacion(UltimaNotificacion);
}

void TFInsertarLineas::PrepararNuevaLinea(bool intercalar)
{
    TQorMemTable *lineas = MaestroDetalle->Datos().Lineas;
    if (lineas->State() != TQorEstadoMemTable::Navegacion)
        lineas->Post();
    if (intercalar && !lineas->IsEmpty())
        lineas->Insert();
    else
        lineas->Append();
}

void TFInsertarLineas::RellenarLinea(TQorMemTable &articulo, bool porReferencia, bool conservarCantidad)
{
    TQorMemTable *lineas = MaestroDetalle->Datos().Lineas;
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
    lineas->FieldByName(QStringLiteral("codigo"))
        .SetAsString(articulo.FieldByName(porReferencia ? QStringLiteral("referencia") : QStringLiteral("codigo")).AsString());
    lineas->FieldByName(QStringLiteral("descripcion"))
        .SetAsString((articulo.FieldByName(QStringLiteral("descripcion")).AsString() + QLatin1Char(' ') + sufijos).trimmed());
    // A quantity typed before the code stays.
    auto cantidad = lineas->FieldByName(QStringLiteral("cantidad"));
    if (!conservarCantidad || TextoANumero(cantidad.AsString()) == 0)
        cantidad.SetAsString(QStringLiteral("1,00"));
    lineas->FieldByName(QStringLiteral("importe_unidad")).SetAsString(articulo.FieldByName(QStringLiteral("calc_impbruto")).AsString());
    // The article's own rate, whichever tariff gave the price.
    lineas->FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(articulo.FieldByName(QStringLiteral("impuesto")).AsString());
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

QString TFInsertarLineas::CompletarLineaPorCodigo(const QString &codigo)
{
    if (!MaestroDetalle || codigo.trimmed().isEmpty())
        return QString();
    TQorMemTable *lineas = MaestroDetalle->Datos().Lineas;
    if (lineas->IsEmpty() || lineas->RecNo() < 1)
        return QString();
    TQorHArticulos buscador(nullptr, Parametro, nullptr);
    const auto liberar = qScopeGuard([&buscador] { buscador.Liberar(); });
    buscador.BCalcularTotales = false;
    buscador.ListadoConStock(ControlDeStock);
    buscador.IRef_Tarifa = MaestroDetalle->Datos().IRef_Tarifa.IValor;
    // The warehouse chosen in the picker, when one is.
    const int almacen = ref_almacen && ControlDeStock ? ref_almacen->GetId() : -1;
    try {
        const bool encontrado = buscador.BuscarPorCodigo(codigo, almacen > 0 ? almacen : -1);
        if (!encontrado) {
            // The line no longer names the article it had.
            if (lineas->FieldByName(kArticulo).AsInteger() > 0) {
                if (lineas->State() == TQorEstadoMemTable::Navegacion)
                    lineas->Edit();
                lineas->FieldByName(kArticulo).SetAsInteger(-1);
                lineas->Post();
            }
            return QStringLiteral("No existe ningún artículo con el código '%1': corríjalo o continúe con la línea "
                                  "sin artículo")
                .arg(codigo.trimmed());
        }
        if (lineas->State() == TQorEstadoMemTable::Navegacion)
            lineas->Edit();
        RellenarLinea(*buscador.Registros, false, true);
        lineas->Post();
    } catch (const std::exception &error) {
        if (lineas->State() != TQorEstadoMemTable::Navegacion)
            lineas->Cancel();
        return MensajeDeExcepcion(error);
    }
    return QString();
}

bool TFInsertarLineas::InsertarArticulo(bool intercalar)
{
    if (!MaestroDetalle)
        return false;
    if (!MaestroDetalle->PermiteModificar()) {
        Notificar(MaestroDetalle->Errores.join(QLatin1Char('\n')));
        return false;
    }
    if (!HArticulos || !HArticulos->Registros->Active() || HArticulos->Registros->IsEmpty())
        return false;
    TQorMemTable *articulo = HArticulos->Registros;
    TQorMemTable *lineas = MaestroDetalle->Datos().Lineas;
    try {
        if (lineas->State() != TQorEstadoMemTable::Navegacion)
            lineas->Post();
        const int idArticulo = articulo->FieldByName(QStringLiteral("id")).AsInteger();
        const bool conAlmacen = ControlDeStock && articulo->HayCampo(QStringLiteral("ref_almacen")) &&
                                !articulo->FieldByName(QStringLiteral("ref_almacen")).IsNull();
        const int talla = conAlmacen && Tallas ? EnteroONegativo(articulo, QStringLiteral("ref_talla")) : -1;
        const int color = conAlmacen && Colores ? EnteroONegativo(articulo, QStringLiteral("ref_color")) : -1;

        // A stock movement holds one line per article, size and colour: the
        // line that already has them (wherever it is) gets one more.
        if (MaestroDetalle->Datos().TTipoMaestroDetalle == TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes) {
            for (lineas->First(); !lineas->Eof(); lineas->Next()) {
                if (lineas->FieldByName(kArticulo).AsInteger() != idArticulo ||
                    EnteroONegativo(lineas, QStringLiteral("ref_talla")) != talla ||
                    EnteroONegativo(lineas, QStringLiteral("ref_color")) != color)
                    continue;
                lineas->Edit();
                auto cantidad = lineas->FieldByName(QStringLiteral("cantidad"));
                cantidad.SetAsString(FormatearNumero(2, TextoANumero(cantidad.AsString()) + 1));
                lineas->Post();
                return true;
            }
        }

        PrepararNuevaLinea(intercalar);
        const bool porReferencia = VersionQuorvel && referencia_articulos->parentWidget()->isVisibleTo(this);
        RellenarLinea(*articulo, porReferencia, false);
        lineas->Post();
    } catch (const std::exception &error) {
        if (lineas->State() != TQorEstadoMemTable::Navegacion)
            lineas->Cancel();
        Notificar(MensajeDeExcepcion(error));
        return false;
    }
    return true;
}

void TFInsertarLineas::AbrirArticulo(bool nuevo)
{
    if (!HArticulos || !HArticulos->Registros->Active() || HArticulos->Registros->IsEmpty())
        return;
    TQorApertura articulo;
    articulo.IdRegistro = nuevo ? -1 : HArticulos->Registros->FieldByName(QStringLiteral("id")).AsInteger();
    IdArticuloGuardado = -1;
    MuestraFrame(Parametro, QStringLiteral("FGArticulos"), FrameGestion.data(), articulo,
                 [selector = QPointer<TFInsertarLineas>(this)](int id, const QString &) {
                     if (selector)
                         selector->IdArticuloGuardado = id;
                 });
    RecargarArticulos = true;
}

void TFInsertarLineas::RecargarInformacion()
{
    if (!RecargarArticulos)
        return;
    RecargarArticulos = false;
    try {
        if (!HArticulos) {
            EjecutaConsulta = true;
            BuscarArticulos();
        } else {
            {
                const TQorConsultaBloqueada bloqueada(HArticulos);
                CargarCombosArticulos(true);
            }
            HArticulos->EjecutaConsulta(-1);
        }
        if (IdArticuloGuardado > 0)
            HArticulos->Registros->Locate(QStringLiteral("id"), IdArticuloGuardado);
    } catch (const std::exception &error) {
        Notificar(MensajeDeExcepcion(error));
    }
}

// ------------------------------------------------------ lines of origin ---

TQorHistoricoLineasMaestroDetalle *TFInsertarLineas::CrearLineas(bool presupuestos)
{
    const auto tipo = presupuestos ? TQorTipoMaestroDetalle::wvMDPresupuesto : TQorTipoMaestroDetalle::wvMDAlbaranVenta;
    auto *lista = new TQorHistoricoLineasMaestroDetalle(this, Parametro, tipo,
                                                       presupuestos ? framePresupuestos_.get() : frameAlbaranes_.get());
    lista->BCalcularTotales = false;
    {
        // No query while the filters and their combo boxes are set up.
        const TQorConsultaBloqueada bloqueada(lista);
        TFiltrosConsultaLineasMaestroDetalle *f = lista->Filtros;
        const QString sufijo = presupuestos ? QStringLiteral("_presupuesto") : QStringLiteral("_albaran");
        TQorComboBox *empresa = presupuestos ? ref_empresa_presupuesto : ref_empresa_albaran;
        f->AsignarComponenteACampo(QStringLiteral("ref_empresa") + sufijo, QStringLiteral("ref_empresa"));
        f->AsignarComponenteACampo(QStringLiteral("codigo") + sufijo, QStringLiteral("codigo"));
        f->AsignarComponenteACampo(QStringLiteral("cliente_nombre") + sufijo, QStringLiteral("cliente_nombre"));
        f->AsignarComponenteACampo(presupuestos ? QStringLiteral("codigo_linea_presupuestos") : QStringLiteral("codigo_linea_albaran"),
                                   QStringLiteral("codigo_linea"));
        f->AsignarComponenteACampo(QStringLiteral("descripcion_linea") + sufijo, QStringLiteral("descripcion_linea"));
        f->AsignarComoFiltroInterno(true, QStringLiteral("ref_empresa") + sufijo);
        if (presupuestos) {
            f->AsignarComponenteACampo(QStringLiteral("autorizado_presupuesto"), QStringLiteral("autorizado"));
            f->AsignarComponenteACampo(QStringLiteral("finalizado_presupuesto"), QStringLiteral("finalizado"));
            f->AsignarComoFiltroInterno(true, QStringLiteral("finalizado_presupuesto"));
        }
        const QSignalBlocker bloqueo(empresa);
        CargaComboBox->BPrimerRegistro = true;
        CargaComboBox->STextoPrimero = QStringLiteral("-TODAS-");
        CargaComboBox->IidPrimero = -1;
        CargaComboBox->BFiltraPrimero = false;
        CargaComboBox->BRegistroSinAsignar = false;
        CargaComboBox->CargarComboBox(wvCCB_EmpresasUsuario, empresa, -1);
        if (presupuestos) {
            const QSignalBlocker b1(autorizado_presupuesto);
            const QSignalBlocker b2(finalizado_presupuesto);
            autorizado_presupuesto->Vaciar();
            autorizado_presupuesto->AddRegistro(QStringLiteral("-TODOS-"), -2, false);
            autorizado_presupuesto->AddRegistro(QStringLiteral("PENDIENTE"), 0, true);
            autorizado_presupuesto->AddRegistro(QStringLiteral("SI"), 1, true);
            autorizado_presupuesto->AddRegistro(QStringLiteral("NO"), -1, true);
            autorizado_presupuesto->PosicionaEnRegistro(-2);
            finalizado_presupuesto->Vaciar();
            finalizado_presupuesto->AddRegistro(QStringLiteral("-TODOS-"), -1, false);
            finalizado_presupuesto->AddRegistro(QStringLiteral("SI"), 1, true);
            finalizado_presupuesto->AddRegistro(QStringLiteral("NO"), 0, true);
            finalizado_presupuesto->PosicionaEnRegistro(-1);
        }
    }

    auto *modelo = new TModeloConImportes(lista->Registros,
                                          {QStringLiteral("cantidad_linea"), QStringLiteral("importe_unidad_linea"),
                                           QStringLiteral("porcentaje_impuesto_linea"), QStringLiteral("descuento_linea"),
                                           QStringLiteral("importe_base_linea")},
                                          this);
    (presupuestos ? dsPresupuestos_ : dsAlbaranes_) = modelo;
    ConfigurarGridListado(presupuestos ? dbgPresupuestos : dbgAlbaranes, modelo,
                          {{QStringLiteral("codigo_linea"), QStringLiteral("Cod. Linea")},
                           {QStringLiteral("descripcion_linea"), QStringLiteral("Descripción")},
                           {QStringLiteral("cantidad_linea"), QStringLiteral("Cantidad")},
                           {QStringLiteral("importe_unidad_linea"), QStringLiteral("Importe/u")},
                           {QStringLiteral("porcentaje_impuesto_linea"), QStringLiteral("% IVA")},
                           {QStringLiteral("descuento_linea"), QStringLiteral("% Dto.")},
                           {QStringLiteral("importe_base_linea"), QStringLiteral("Imp. Base")},
                           {QStringLiteral("fecha"), QStringLiteral("Fecha")},
                           {QStringLiteral("codigo"), QStringLiteral("Código")},
                           {QStringLiteral("cliente_nombre"), QStringLiteral("Cliente")}});
    return lista;
}

void TFInsertarLineas::BuscarLineas(bool presupuestos)
{
    TQorHistoricoLineasMaestroDetalle *&lista = presupuestos ? HLineasPresupuestos : HLineasAlbaranes;
    if (!lista)
        lista = CrearLineas(presupuestos);
    TQorComboBox *empresa = presupuestos ? ref_empresa_presupuesto : ref_empresa_albaran;
    {
        const QSignalBlocker bloqueo(empresa);
        empresa->PosicionaEnRegistro(MaestroDetalle->Datos().IRef_Empresa.IValor);
    }
    // Lines not converted yet, and for a saved document also those converted into it.
    const int id = MaestroDetalle->IId.IValor;
    if (id <= 0) {
        lista->SQLExterna = QStringLiteral(" AND destino <= 0 ");
        lista->ValoresSQLExterna.clear();
    } else {
        lista->SQLExterna = QStringLiteral(" AND (destino <= 0 OR (destino = :destino_enlace AND ref_cabecera_destino = :cabecera_destino)) ");
        lista->ValoresSQLExterna = {{QStringLiteral("destino_enlace"), CodigoEnlace(MaestroDetalle->Datos().TTipoMaestroDetalle)},
                                    {QStringLiteral("cabecera_destino"), id}};
    }
    const int origen = CodigoEnlace(lista->TMaestroDetalle);
    lista->SQLFiltrosInternos = FiltroLineasInsertadas(origen);
    lista->EjecutaConsulta(-1);
}

void TFInsertarLineas::BuscarLineasPresupuestos() { BuscarLineas(true); }

void TFInsertarLineas::BuscarLineasAlbaranes() { BuscarLineas(false); }

QString TFInsertarLineas::FiltroLineasInsertadas(int origen) const
{
    if (!MaestroDetalle)
        return QString();
    TQorMemTable *lineas = MaestroDetalle->Datos().Lineas;
    QStringList condiciones;
    TQorControlesDesactivados desactivados(lineas, TQorControlesDesactivados::ConservarFila);
    for (lineas->First(); !lineas->Eof(); lineas->Next())
        if (lineas->FieldByName(QStringLiteral("origen")).AsInteger() == origen)
            condiciones << QStringLiteral(" id_linea <> ") +
                               QString::number(lineas->FieldByName(QStringLiteral("ref_linea_origen")).AsInteger());
    return condiciones.join(QStringLiteral(" AND "));
}

void TFInsertarLineas::EjecutarFiltrosLineas(TQorHistoricoLineasMaestroDetalle *lista, int origen)
{
    if (!lista)
        return;
    try {
        lista->SQLFiltrosInternos = FiltroLineasInsertadas(origen);
        lista->EjecutaFiltros(true);
    } catch (const std::exception &error) {
        Notificar(MensajeDeExcepcion(error));
    }
}

void TFInsertarLineas::EjecutarFiltrosHLineasPresupuestos()
{
    EjecutarFiltrosLineas(HLineasPresupuestos, CodigoEnlace(TQorTipoMaestroDetalle::wvMDPresupuesto));
}

void TFInsertarLineas::EjecutarFiltrosHLineasAlbaranes()
{
    EjecutarFiltrosLineas(HLineasAlbaranes, CodigoEnlace(TQorTipoMaestroDetalle::wvMDAlbaranVenta));
}

namespace {

// Copies the current row of a line list into a new document line.
void CopiarLinea(TQorMemTable *origen, TQorMemTable *lineas, int codigoOrigen)
{
    const auto entero = [origen](const char *c) { return origen->FieldByName(QString::fromLatin1(c)).AsInteger(); };
    const auto texto = [origen](const char *c) { return origen->FieldByName(QString::fromLatin1(c)).AsString(); };
    lineas->FieldByName(QStringLiteral("origen")).SetAsInteger(codigoOrigen);
    lineas->FieldByName(QStringLiteral("ref_cabecera_origen")).SetAsInteger(entero("id"));
    lineas->FieldByName(QStringLiteral("ref_linea_origen")).SetAsInteger(entero("id_linea"));
    lineas->FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(entero("ref_articulo_linea"));
    lineas->FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(entero("ref_almacen_linea"));
    lineas->FieldByName(QStringLiteral("ref_talla")).SetAsInteger(entero("ref_talla_linea"));
    lineas->FieldByName(QStringLiteral("ref_color")).SetAsInteger(entero("ref_color_linea"));
    lineas->FieldByName(QStringLiteral("codigo")).SetAsString(texto("codigo_linea"));
    lineas->FieldByName(QStringLiteral("descripcion")).SetAsString(texto("descripcion_linea"));
    lineas->FieldByName(QStringLiteral("importe_unidad")).SetAsString(texto("importe_unidad_linea"));
    lineas->FieldByName(QStringLiteral("cantidad")).SetAsString(texto("cantidad_linea"));
    lineas->FieldByName(QStringLiteral("descuento")).SetAsString(texto("descuento_linea"));
    lineas->FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(texto("porcentaje_impuesto_linea"));
}

} // namespace

bool TFInsertarLineas::InsertarLineaOrigen(int origen, bool intercalar)
{
    if (!MaestroDetalle)
        return false;
    TQorHistoricoLineasMaestroDetalle *lista =
        origen == CodigoEnlace(TQorTipoMaestroDetalle::wvMDPresupuesto) ? HLineasPresupuestos : HLineasAlbaranes;
    if (!MaestroDetalle->PermiteModificar()) {
        Notificar(MaestroDetalle->Errores.join(QLatin1Char('\n')));
        return false;
    }
    if (!lista || !lista->Registros->Active() || lista->Registros->IsEmpty())
        return false;
    TQorMemTable *lineas = MaestroDetalle->Datos().Lineas;
    try {
        PrepararNuevaLinea(intercalar);
        CopiarLinea(lista->Registros, lineas, origen);
        lineas->Post();
    } catch (const std::exception &error) {
        if (lineas->State() != TQorEstadoMemTable::Navegacion)
            lineas->Cancel();
        Notificar(MensajeDeExcepcion(error));
        return false;
    }
    EjecutarFiltrosLineas(lista, origen);
    return true;
}

int TFInsertarLineas::InsertarTodasLasLineas(int origen)
{
    if (!MaestroDetalle)
        return 0;
    TQorHistoricoLineasMaestroDetalle *lista =
        origen == CodigoEnlace(TQorTipoMaestroDetalle::wvMDPresupuesto) ? HLineasPresupuestos : HLineasAlbaranes;
    if (!lista || !lista->Registros->Active() || lista->Registros->IsEmpty())
        return 0;
    if (!MaestroDetalle->PermiteModificar()) {
        Notificar(MaestroDetalle->Errores.join(QLatin1Char('\n')));
        return 0;
    }
    TQorMemTable *filas = lista->Registros;
    TQorMemTable *lineas = MaestroDetalle->Datos().Lineas;
    int copiadas = 0;
    try {
        TQorControlesDesactivados desactivados(filas);
        const int documento = filas->FieldByName(QStringLiteral("id")).AsInteger();
        const QString filtro = filas->Filtered() ? filas->Filter().trimmed() : QString();
        const QString soloDocumento = QStringLiteral(" id = ") + QString::number(documento);
        filas->SetFilter(filtro.isEmpty() ? soloDocumento : QLatin1Char('(') + filtro + QStringLiteral(") AND") + soloDocumento);
        filas->SetFiltered(true);
        QVector<TQorBookmark> marcas;
        for (filas->First(); !filas->Eof(); filas->Next())
            marcas << filas->GetBookmark();
        if (lineas->State() != TQorEstadoMemTable::Navegacion)
            lineas->Post();
        for (const TQorBookmark &marca : std::as_const(marcas)) {
            if (!filas->GotoBookmark(marca))
                continue;
            lineas->Append();
            CopiarLinea(filas, lineas, origen);
            lineas->Post();
            ++copiadas;
        }
    } catch (const std::exception &error) {
        if (lineas->State() != TQorEstadoMemTable::Navegacion)
            lineas->Cancel();
        Notificar(MensajeDeExcepcion(error));
    }
    // Also puts the list's own filter back.
    EjecutarFiltrosLineas(lista, origen);
    return copiadas;
}
