#include "uFGArticulos.h"

#include "QorCabecera.h"
#include "QorCargaArbol.h"
#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorDialogoFicheros.h"
#include "QorEnlaceWidgets.h"
#include "QorExcepcion.h"
#include "QorFiltroTeclas.h"
#include "QorGArticulo.h"
#include "QorGestorMensajes.h"
#include "QorImageListBox.h"
#include "QorMemTable.h"
#include "QorModeloEditable.h"
#include "QorPublicacionTienda.h"
#include "QorQuery.h"
#include "QorTituloPagina.h"
#include "QorTreeComboBox.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCero = QStringLiteral("0,00");

template <class W>
W *Control(QWidget *padre, const char *nombre)
{
    auto *w = new W(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

QLineEdit *Importe(QWidget *padre, const char *nombre)
{
    auto *edit = Control<QLineEdit>(padre, nombre);
    edit->setText(kCero);
    AsignarFiltroTeclas(edit, TQorFiltroTecla::Decimal);
    return edit;
}

QPushButton *Boton(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *boton = Control<QPushButton>(padre, nombre);
    boton->setText(texto);
    return boton;
}

// Buttons, grid and context menu under the editor row of a lines tab (stock, tariffs);
// object names are built from the tab's suffix ("btnInsertarStock", "acEliminarTarifa"...).
struct LineasConBotones {
    QPushButton *insertar = nullptr, *modificar = nullptr, *cancelar = nullptr;
    QTableView *rejilla = nullptr;
    QMenu *menu = nullptr;
    QAction *acModificar = nullptr, *acEliminar = nullptr;
};

LineasConBotones AnyadirLineasConBotones(QWidget *duenyoMenu, QWidget *pestanya, QVBoxLayout *capa, const char *sufijo,
                                         const char *nombreRejilla)
{
    const auto nombre = [sufijo](const char *prefijo) { return QByteArray(prefijo) + sufijo; };
    LineasConBotones l;
    auto *botones = new QHBoxLayout;
    l.insertar = Boton(pestanya, nombre("btnInsertar").constData(), QStringLiteral("Insertar"));
    l.modificar = Boton(pestanya, nombre("btnModificar").constData(), QStringLiteral("Modificar"));
    l.cancelar = Boton(pestanya, nombre("btnCancelar").constData(), QStringLiteral("Cancelar cambios realizados"));
    for (QPushButton *b : {l.insertar, l.modificar, l.cancelar})
        botones->addWidget(b);
    botones->addStretch(1);
    capa->addLayout(botones);
    l.rejilla = Control<QTableView>(pestanya, nombreRejilla);
    capa->addWidget(l.rejilla, 1);
    l.menu = new QMenu(duenyoMenu);
    l.acModificar = l.menu->addAction(QStringLiteral("Modificar"));
    l.acModificar->setObjectName(QString::fromLatin1(nombre("acModificar")));
    l.acEliminar = l.menu->addAction(QStringLiteral("Eliminar"));
    l.acEliminar->setObjectName(QString::fromLatin1(nombre("acEliminar")));
    l.rejilla->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(l.rejilla, &QWidget::customContextMenuRequested, duenyoMenu,
                     [rejilla = l.rejilla, menu = l.menu](const QPoint &p) {
                         menu->popup(rejilla->viewport()->mapToGlobal(p));
                     });
    return l;
}

QLabel *Moneda(QWidget *padre)
{
    auto *etiqueta = new QLabel(padre);
    etiqueta->setProperty("Tag", TFrFrmBase::kTagSimboloMoneda);
    return etiqueta;
}

// A text that is no amount is shown as it is: the check of the save says so.
QString DosDecimales(const QString &texto)
{
    try {
        return FormatearTextoNumero(texto, 2);
    } catch (const EQorExcepcion &) {
        return texto;
    }
}

void AlSalir(QLineEdit *edit, QObject *contexto, std::function<void()> accion)
{
    QObject::connect(edit, &QLineEdit::editingFinished, contexto, std::move(accion));
}

void LlenarCombo(TQorComboBox *combo, TQorConnection *conexion, const QString &sql, const QString &columnaTexto,
                 const QString &primero, int idPrimero)
{
    combo->Vaciar();
    combo->AddRegistro(primero, idPrimero, false);
    TQorQuery q(conexion);
    q.EjecutaOpen(sql);
    for (q.First(); !q.Eof(); q.Next())
        combo->AddRegistro(q.FieldByName(columnaTexto).AsString(), q.FieldByName(QStringLiteral("id")).AsInteger(), true);
    combo->PosicionaEnRegistro(idPrimero);
}

QString Texto(TQorMemTable *t, const char *columna) { return t->FieldByName(QLatin1String(columna)).AsString(); }

} // namespace

TFGArticulos::TFGArticulos(TQorParametros *parametro) : TQorPaginaFicha(parametro, QStringLiteral("FGArticulos"))
{
    CrearControles();
}

TFGArticulos::~TFGArticulos() = default;

void TFGArticulos::CrearControles()
{
    if (auto *capa = qobject_cast<QHBoxLayout *>(pnSuperior->layout())) {
        TQorCabecera cabecera{pnSuperior, AdvSmoothLabel4, capa};
        tbCopiarPortapapeles = cabecera.AgregarBoton("tbCopiarPortapapeles", QStringLiteral("Copiar al portapapeles"));
        tbAceptar = cabecera.AgregarBoton("tbAceptar", QStringLiteral("Aceptar"));
        for (QToolButton *boton : {tbCopiarPortapapeles, tbAceptar}) {
            capa->removeWidget(boton);
            capa->insertWidget(capa->indexOf(tbSalir), boton);
        }
    }
    connect(tbAceptar, &QToolButton::clicked, this, &TFGArticulos::tbAceptarClick);
    connect(tbCopiarPortapapeles, &QToolButton::clicked, this, &TFGArticulos::CopiarPortapapelesClick);
    disconnect(tbSalir, &QToolButton::clicked, this, nullptr);
    connect(tbSalir, &QToolButton::clicked, this, &TFGArticulos::tbSalirClick);

    auto *capa = new QVBoxLayout(pnCentral);
    capa->setContentsMargins(20, 10, 20, 10);
    AnyadirTituloPagina(pnCentral, capa, QStringLiteral("Gestión de artículos"));

    auto *datos = Control<QWidget>(pnCentral, "pnDatos");
    auto *rejilla = new QGridLayout(datos);
    capa->addWidget(datos);
    codigo = Control<QLineEdit>(datos, "codigo");
    referencia = Control<QLineEdit>(datos, "referencia");
    AsignarFiltroTeclas(referencia, TQorFiltroTecla::Entero);
    descripcion = Control<QLineEdit>(datos, "descripcion");
    descripcion_larga = Control<QLineEdit>(datos, "descripcion_larga");
    cbRef_articulo_categoria = Control<TQorTreeComboBox>(datos, "cbRef_articulo_categoria");
    ref_categoria = Control<QLineEdit>(datos, "ref_categoria");
    ref_categoria->hide();
    impcoste = Importe(datos, "impcoste");
    impbruto = Importe(datos, "impbruto");
    ref_tipoporcen = Control<TQorComboBox>(datos, "ref_tipoporcen");
    impiva = Importe(datos, "impiva");
    impiva->setReadOnly(true);
    impneto = Importe(datos, "impneto");
    impuesto = Control<QLineEdit>(datos, "impuesto");
    impuesto->hide();
    ref_impuesto = Control<QLineEdit>(datos, "ref_impuesto");
    ref_impuesto->setText(QStringLiteral("-1"));
    ref_impuesto->hide();
    ref_articulo_estado = Control<TQorComboBox>(datos, "ref_articulo_estado");
    ref_firma = Control<TQorComboBox>(datos, "ref_firma");
    ref_articulos_composicion = Control<TQorComboBox>(datos, "ref_articulos_composicion");
    ref_articulos_composicion->hide();
    web_sync = Control<QCheckBox>(datos, "web_sync");
    web_sync->setText(QStringLiteral("Tienda Online"));
    mostrar_en_tpv = Control<QCheckBox>(datos, "mostrar_en_tpv");
    mostrar_en_tpv->setText(QStringLiteral("T.P.V."));
    edStock = Importe(datos, "edStock");
    imgPrincipal = Control<QLabel>(datos, "imgPrincipal");
    imgPrincipal->setFixedSize(160, 120);
    imgPrincipal->setAlignment(Qt::AlignCenter);

    lbRef_TipoPorcen = EtiquetaNombrada(datos, "lbRef_TipoPorcen", QStringLiteral("% "));
    lbImpCoste = EtiquetaNombrada(datos, "lbImpCoste", QStringLiteral("Coste"));
    lbRef_Firma = EtiquetaNombrada(datos, "lbRef_Firma", QStringLiteral("Proveedor"));
    lbStock = EtiquetaNombrada(datos, "lbStock", QStringLiteral("Stock"));
    auto *lbCodigo = EtiquetaNombrada(datos, "lbCodigo", QStringLiteral("Referencia"));
    int f = 0;
    rejilla->addWidget(lbCodigo, f, 0);
    rejilla->addWidget(codigo, f, 1);
    rejilla->addWidget(referencia, f, 1);
    rejilla->addWidget(EtiquetaNombrada(datos, "lbDescripcion", QStringLiteral("Descripción")), f, 2);
    rejilla->addWidget(descripcion, f, 3, 1, 3);
    rejilla->addWidget(imgPrincipal, f, 6, 4, 1);
    ++f;
    rejilla->addWidget(EtiquetaNombrada(datos, "lbDescripcion_Larga", QStringLiteral("Descripción Larga")), f, 0);
    rejilla->addWidget(descripcion_larga, f, 1, 1, 5);
    ++f;
    rejilla->addWidget(EtiquetaNombrada(datos, "lbCategoria", QStringLiteral("Categoría")), f, 0);
    rejilla->addWidget(cbRef_articulo_categoria, f, 1);
    rejilla->addWidget(EtiquetaNombrada(datos, "lbEstado", QStringLiteral("Estado")), f, 2);
    rejilla->addWidget(ref_articulo_estado, f, 3);
    rejilla->addWidget(lbRef_Firma, f, 4);
    rejilla->addWidget(ref_firma, f, 5);
    ++f;
    auto *precios = new QWidget(datos);
    auto *capaPrecios = new QHBoxLayout(precios);
    capaPrecios->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : std::initializer_list<QWidget *>{lbImpCoste, impcoste, Moneda(precios),
                                                       EtiquetaNombrada(precios, "lbImpBruto", QStringLiteral("Base")), impbruto,
                                                       Moneda(precios), lbRef_TipoPorcen, ref_tipoporcen,
                                                       EtiquetaNombrada(precios, "lbImpIVA", QStringLiteral("IVA")), impiva,
                                                       Moneda(precios), EtiquetaNombrada(precios, "lbImpNeto", QStringLiteral("Neto")),
                                                       impneto, Moneda(precios), lbStock, edStock, web_sync, mostrar_en_tpv})
        capaPrecios->addWidget(w);
    rejilla->addWidget(precios, f, 0, 1, 6);

    avdpcBase = Control<QTabWidget>(pnCentral, "avdpcBase");
    capa->addWidget(avdpcBase, 1);

    // Pictures
    tsImagenes = Control<QWidget>(avdpcBase, "tsImagenes");
    {
        auto *c = new QVBoxLayout(tsImagenes);
        auto *botones = new QHBoxLayout;
        btnInsertarImagen = Boton(tsImagenes, "btnInsertarImagen", QStringLiteral("Insertar Imagen"));
        btnEliminarImagen = Boton(tsImagenes, "btnEliminarImagen", QStringLiteral("Eliminar Imagen"));
        btnMarcarPrincipal = Boton(tsImagenes, "btnMarcarPrincipal", QStringLiteral("Marcar Como Principal"));
        for (QPushButton *b : {btnInsertarImagen, btnEliminarImagen, btnMarcarPrincipal})
            botones->addWidget(b);
        botones->addStretch(1);
        c->addLayout(botones);
        ASILBArticulos = Control<TQorImageListBox>(tsImagenes, "ASILBArticulos");
        c->addWidget(ASILBArticulos, 1);
    }
    // Suppliers
    tsProveedores = Control<QWidget>(avdpcBase, "tsProveedores");
    {
        auto *c = new QVBoxLayout(tsProveedores);
        auto *editor = new QHBoxLayout;
        codigo_proveedor = Control<QLineEdit>(tsProveedores, "codigo_proveedor");
        nombre = Control<QLineEdit>(tsProveedores, "nombre");
        ref_proveedor = Control<TQorComboBox>(tsProveedores, "ref_proveedor");
        ref_proveedor->hide();
        impbase_proveedor = Importe(tsProveedores, "impbase_proveedor");
        impuesto_proveedor = Control<QLineEdit>(tsProveedores, "impuesto_proveedor");
        ref_impuesto_proveedor = Control<TQorComboBox>(tsProveedores, "ref_impuesto_proveedor");
        impiva_proveedor = Importe(tsProveedores, "impiva_proveedor");
        impneto_proveedor = Importe(tsProveedores, "impneto_proveedor");
        for (QWidget *w : std::initializer_list<QWidget *>{impuesto_proveedor, ref_impuesto_proveedor, impiva_proveedor,
                                                           impneto_proveedor})
            w->hide();
        codigo_compra = Control<QLineEdit>(tsProveedores, "codigo_compra");
        fecha_compra = Control<QDateEdit>(tsProveedores, "fecha_compra");
        fecha_compra->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        fecha_compra->setCalendarPopup(true);
        for (const auto &[titulo, w] : {std::pair{"Referencia", static_cast<QWidget *>(codigo_proveedor)},
                                        std::pair{"Proveedor", static_cast<QWidget *>(nombre)},
                                        std::pair{"Código", static_cast<QWidget *>(impbase_proveedor)},
                                        std::pair{"Nº Factura", static_cast<QWidget *>(codigo_compra)},
                                        std::pair{"Fecha Compra", static_cast<QWidget *>(fecha_compra)}}) {
            editor->addWidget(new QLabel(QString::fromUtf8(titulo), tsProveedores));
            editor->addWidget(w);
        }
        c->addLayout(editor);
        auto *botones = new QHBoxLayout;
        btnInsertarProveedor = Boton(tsProveedores, "btnInsertarProveedor", QStringLiteral("Insertar Proveedor"));
        btnModificarProveedor = Boton(tsProveedores, "btnModificarProveedor", QStringLiteral("Modificar Proveedor"));
        btnEliminarProveedor = Boton(tsProveedores, "btnEliminarProveedor", QStringLiteral("Eliminar Proveedor"));
        btnCancelarProveedor = Boton(tsProveedores, "btnCancelarProveedor", QStringLiteral("Cancelar cambios realizados"));
        for (QPushButton *b : {btnInsertarProveedor, btnModificarProveedor, btnEliminarProveedor, btnCancelarProveedor})
            botones->addWidget(b);
        botones->addStretch(1);
        c->addLayout(botones);
        dbgProveedores = Control<QTableView>(tsProveedores, "dbgProveedores");
        c->addWidget(dbgProveedores, 1);
    }
    // Observations
    tsObservaciones = Control<QWidget>(avdpcBase, "tsObservaciones");
    {
        auto *c = new QVBoxLayout(tsObservaciones);
        observaciones = Control<QPlainTextEdit>(tsObservaciones, "observaciones");
        c->addWidget(observaciones);
    }
    // Stock
    tsStock = Control<QWidget>(avdpcBase, "tsStock");
    {
        auto *c = new QVBoxLayout(tsStock);
        auto *editor = new QHBoxLayout;
        ref_almacen = Control<TQorComboBox>(tsStock, "ref_almacen");
        ref_talla = Control<TQorComboBox>(tsStock, "ref_talla");
        ref_color = Control<TQorComboBox>(tsStock, "ref_color");
        stock_minimo = Importe(tsStock, "stock_minimo");
        stock = Importe(tsStock, "stock");
        cantidad_stock = Control<QLineEdit>(tsStock, "cantidad_stock");
        cantidad_stock->setReadOnly(true);
        for (const auto &[nombreEtiqueta, titulo, w] :
             {std::tuple{"lbAlmacen", "Almacen", static_cast<QWidget *>(ref_almacen)},
              std::tuple{"lbTalla", "Talla", static_cast<QWidget *>(ref_talla)},
              std::tuple{"lbColor", "Color", static_cast<QWidget *>(ref_color)},
              std::tuple{"lbStock_Minimo", "Stock Minimo", static_cast<QWidget *>(stock_minimo)},
              std::tuple{"lbStockAlmacen", "Stock", static_cast<QWidget *>(stock)},
              std::tuple{"lbCantidad_Stock", "Total Stock", static_cast<QWidget *>(cantidad_stock)}}) {
            editor->addWidget(EtiquetaNombrada(tsStock, nombreEtiqueta, QString::fromUtf8(titulo)));
            editor->addWidget(w);
        }
        c->addLayout(editor);
        const LineasConBotones lineas = AnyadirLineasConBotones(this, tsStock, c, "Stock", "dbgStock");
        btnInsertarStock = lineas.insertar;
        btnModificarStock = lineas.modificar;
        btnCancelarStock = lineas.cancelar;
        dbgStock = lineas.rejilla;
        pmStock = lineas.menu;
        acModificarStock = lineas.acModificar;
        acEliminarStock = lineas.acEliminar;
    }
    // Tariffs
    tsTarifas = Control<QWidget>(avdpcBase, "tsTarifas");
    {
        auto *c = new QVBoxLayout(tsTarifas);
        auto *editor = new QHBoxLayout;
        ref_tarifa = Control<TQorComboBox>(tsTarifas, "ref_tarifa");
        impbruto_tarifa = Importe(tsTarifas, "impbruto_tarifa");
        impiva_tarifa = Importe(tsTarifas, "impiva_tarifa");
        impiva_tarifa->setReadOnly(true);
        impneto_tarifa = Importe(tsTarifas, "impneto_tarifa");
        impbruto_tarifa_orig = Importe(tsTarifas, "impbruto_tarifa_orig");
        impneto_tarifa_orig = Importe(tsTarifas, "impneto_tarifa_orig");
        impbruto_tarifa_orig->hide();
        impneto_tarifa_orig->hide();
        for (const auto &[titulo, w] : {std::pair{"Tarifa", static_cast<QWidget *>(ref_tarifa)},
                                        std::pair{"Base", static_cast<QWidget *>(impbruto_tarifa)},
                                        std::pair{"IVA", static_cast<QWidget *>(impiva_tarifa)},
                                        std::pair{"Neto", static_cast<QWidget *>(impneto_tarifa)}}) {
            editor->addWidget(new QLabel(QString::fromUtf8(titulo), tsTarifas));
            editor->addWidget(w);
        }
        c->addLayout(editor);
        const LineasConBotones lineas = AnyadirLineasConBotones(this, tsTarifas, c, "Tarifa", "dbgTarifas");
        btnInsertarTarifa = lineas.insertar;
        btnModificarTarifa = lineas.modificar;
        btnCancelarTarifa = lineas.cancelar;
        dbgTarifas = lineas.rejilla;
        pmTarifas = lineas.menu;
        acModificarTarifa = lineas.acModificar;
        acEliminarTarifa = lineas.acEliminar;
    }
    avdpcBase->addTab(tsImagenes, QStringLiteral("Imagenes "));
    avdpcBase->addTab(tsProveedores, QStringLiteral("Proveedores "));
    avdpcBase->addTab(tsObservaciones, QStringLiteral("Observaciones "));
    avdpcBase->addTab(tsStock, QStringLiteral(" Stock  "));
    avdpcBase->addTab(tsTarifas, QStringLiteral("Tarifas "));

    // Catalogue dialogs from the combos' menus; the combo is reloaded keeping its id.
    const auto menuCatalogo = [this](QWidget *combo, const QString &texto, const QString &dialogo,
                                      std::function<void()> recargar) {
        auto *menu = new QMenu(this);
        QAction *accion = menu->addAction(texto);
        connect(accion, &QAction::triggered, this, [this, dialogo, recargar] {
            if (MuestraForm(Parametro, dialogo))
                recargar();
        });
        combo->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(combo, &QWidget::customContextMenuRequested, this,
                [menu, combo](const QPoint &p) { menu->popup(combo->mapToGlobal(p)); });
    };
    menuCatalogo(ref_articulo_estado, QStringLiteral("Gestión de Estados"), QStringLiteral("FGArticulosEstados"), [this] {
        const int id = ref_articulo_estado->GetId();
        LlenarCombo(ref_articulo_estado, Parametro->Conexion,
                    QStringLiteral(" SELECT id, descripcion        FROM articulos_estados     ORDER BY descripcion DESC "),
                    QStringLiteral("descripcion"), QStringLiteral("-TODOS-"), -1);
        ref_articulo_estado->PosicionaEnRegistro(id);
    });
    menuCatalogo(cbRef_articulo_categoria, QStringLiteral("Gestión de Categorias"), QStringLiteral("FGArticulosCategorias"),
                 [this] { CargarCategorias(cbRef_articulo_categoria->GetId()); });
    const auto recargaCombo = [this](TQorComboBox *combo, TQorTipoCargaCombo tipo, const QString &primero) {
        return [this, combo, tipo, primero] {
            CargaComboBox->BPrimerRegistro = true;
            CargaComboBox->STextoPrimero = primero;
            CargaComboBox->IidPrimero = -1;
            CargaComboBox->CargarComboBox(tipo, combo, combo->GetId());
        };
    };
    menuCatalogo(ref_almacen, QStringLiteral("Gestión de Almacenes"), QStringLiteral("FGAlmacenes"),
                 recargaCombo(ref_almacen, wvCCB_Almacenes, QStringLiteral("--SELECCIONE--")));
    menuCatalogo(ref_talla, QStringLiteral("Gestión de Tallas"), QStringLiteral("FGTallas"),
                 recargaCombo(ref_talla, wvCCB_Tallas, QStringLiteral("SIN ASIGNAR")));
    menuCatalogo(ref_color, QStringLiteral("Gestión de Colores"), QStringLiteral("FGColores"),
                 recargaCombo(ref_color, wvCCB_Colores, QStringLiteral("SIN ASIGNAR")));
    menuCatalogo(ref_tarifa, QStringLiteral("Gestión de Tarifas"), QStringLiteral("FGTarifas"),
                 recargaCombo(ref_tarifa, wvCCB_Tarifas, QStringLiteral("--SELECCIONE--")));

    // Price entry.
    AlSalir(impbruto, this, [this] { RecalcularPrecios(); });
    AlSalir(impneto, this, [this] { RecalcularPrecios(); });
    AlSalir(impcoste, this, [this] { impcoste->setText(DosDecimales(impcoste->text())); });
    AlSalir(edStock, this, [this] { edStock->setText(DosDecimales(edStock->text())); });
    // Only the user's choice: loading the record positions the combo before its prices are shown.
    connect(ref_tipoporcen, &QComboBox::currentIndexChanged, this, [this] {
        if (FrameInicializado)
            CambioTipoImpuesto();
    });
    AlSalir(impbruto_tarifa, this, [this] { RecalcularTarifa(); });
    AlSalir(impneto_tarifa, this, [this] { RecalcularTarifa(); });
    AlSalir(impbase_proveedor, this, [this] { RecalcularProveedor(true); });
    AlSalir(impneto_proveedor, this, [this] { RecalcularProveedor(false); });
    connect(ref_impuesto_proveedor, &QComboBox::currentIndexChanged, this, [this] {
        if (!FrameInicializado)
            return;
        impuesto_proveedor->setText(ref_impuesto_proveedor->GetId() < 1 ? kCero : ref_impuesto_proveedor->GetTexto());
        RecalcularProveedor(true);
    });

    connect(btnInsertarProveedor, &QPushButton::clicked, this, [this] { InsertarProveedorClick(false); });
    connect(btnModificarProveedor, &QPushButton::clicked, this, [this] { InsertarProveedorClick(true); });
    connect(btnEliminarProveedor, &QPushButton::clicked, this, &TFGArticulos::EliminarProveedorClick);
    connect(btnCancelarProveedor, &QPushButton::clicked, this, &TFGArticulos::CancelarProveedorClick);
    connect(dbgProveedores, &QTableView::doubleClicked, this, &TFGArticulos::CargarProveedorEnEditor);
    connect(btnInsertarStock, &QPushButton::clicked, this, [this] { InsertarStockClick(false); });
    connect(btnModificarStock, &QPushButton::clicked, this, [this] { InsertarStockClick(true); });
    connect(btnCancelarStock, &QPushButton::clicked, this, &TFGArticulos::CancelarStockClick);
    connect(acModificarStock, &QAction::triggered, this, &TFGArticulos::CargarStockEnEditor);
    connect(dbgStock, &QTableView::doubleClicked, this, &TFGArticulos::CargarStockEnEditor);
    connect(acEliminarStock, &QAction::triggered, this, &TFGArticulos::EliminarStockClick);
    connect(btnInsertarTarifa, &QPushButton::clicked, this, [this] { InsertarTarifaClick(false); });
    connect(btnModificarTarifa, &QPushButton::clicked, this, [this] { InsertarTarifaClick(true); });
    connect(btnCancelarTarifa, &QPushButton::clicked, this, &TFGArticulos::CancelarTarifaClick);
    connect(acModificarTarifa, &QAction::triggered, this, &TFGArticulos::CargarTarifaEnEditor);
    connect(dbgTarifas, &QTableView::doubleClicked, this, &TFGArticulos::CargarTarifaEnEditor);
    connect(acEliminarTarifa, &QAction::triggered, this, &TFGArticulos::EliminarTarifaClick);
    connect(btnInsertarImagen, &QPushButton::clicked, this, &TFGArticulos::InsertarImagenClick);
    connect(btnEliminarImagen, &QPushButton::clicked, this, &TFGArticulos::EliminarImagenClick);
    connect(btnMarcarPrincipal, &QPushButton::clicked, this, &TFGArticulos::MarcarPrincipalClick);
    // While an editor changes a row, the tabs stay where they are.
    connect(avdpcBase, &QTabWidget::currentChanged, this, [this](int indice) {
        if (EditorEnModificacion() && indice != pestanyaActual_) {
            const QSignalBlocker bloqueo(avdpcBase);
            avdpcBase->setCurrentIndex(pestanyaActual_);
            return;
        }
        pestanyaActual_ = indice;
        if (FrameInicializado)
            RecalcularPrecios();
    });
    ElegirImagenes = [this] {
        return DialogoElegirFicheros(this, QStringLiteral("Insertar Imagen"), QString(),
                                     QStringLiteral("Archivo JPG (*.jpg);;ARchivo JPEG (*.jpeg)"));
    };
}

void TFGArticulos::InicializaFrame()
{
    SCaptionPagina = QStringLiteral("G. Artículos");
    VersionQuorvel = Parametro->GetParametro(QStringLiteral("version_quorvel"));
    ControlStock = Parametro->GetParametro(QStringLiteral("control_de_stock_en_articulos"));
    Tallas = Parametro->GetParametro(QStringLiteral("tallas_en_articulos"));
    Colores = Parametro->GetParametro(QStringLiteral("colores_en_articulos"));
    Tarifas = Parametro->GetParametro(QStringLiteral("tarifas_en_articulos"));

    lbRef_TipoPorcen->setText(QStringLiteral("% ") + Parametro->Impuesto);
    AsignarSimboloMoneda();
    if (VersionQuorvel) {
        lbImpCoste->setText(QStringLiteral("Código"));
        lbRef_Firma->setText(QStringLiteral("Firma"));
        lbStock->setText(QStringLiteral("Unidades"));
    }
    avdpcBase->setTabVisible(avdpcBase->indexOf(tsProveedores), VersionQuorvel);
    tbCopiarPortapapeles->setVisible(VersionQuorvel);
    edStock->setReadOnly(!VersionQuorvel);
    referencia->setVisible(VersionQuorvel);
    codigo->setVisible(!VersionQuorvel);
    avdpcBase->setTabVisible(avdpcBase->indexOf(tsStock), ControlStock);
    edStock->setVisible(!ControlStock);
    lbStock->setVisible(!ControlStock);
    for (const auto &[activo, etiqueta, combo] : {std::tuple{Tallas, "lbTalla", ref_talla}, std::tuple{Colores, "lbColor", ref_color}}) {
        combo->setVisible(activo);
        if (auto *l = tsStock->findChild<QLabel *>(QLatin1String(etiqueta)))
            l->setVisible(activo);
    }
    avdpcBase->setTabVisible(avdpcBase->indexOf(tsTarifas), Tarifas);

    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    CargaArbol = new TQorCargaArbol(this, Parametro);
    CargarCombos();

    GArticulo = new TQorGArticulo(this, Parametro, EnlaceControles());
    dsProveedores_ = new TQorModeloMemTable(GArticulo->Proveedores, this);
    MostrarColumnas(dbgProveedores, dsProveedores_,
                    {{QStringLiteral("codigo"), QStringLiteral("Código")},
                     {QStringLiteral("nombre"), QStringLiteral("Nombre")},
                     {QStringLiteral("impbruto"), QStringLiteral("Código")},
                     {QStringLiteral("codigo_compra"), QStringLiteral("Nº Factura")},
                     {QStringLiteral("fecha_compra"), QStringLiteral("Fec. Compra")}});
    dsStock_ = new TQorModeloMemTable(GArticulo->Stock, this);
    QVector<QPair<QString, QString>> columnasStock{{QStringLiteral("almacen_descripcion"), QStringLiteral("Almacen")}};
    if (Tallas)
        columnasStock.append({QStringLiteral("talla_descripcion"), QStringLiteral("Talla")});
    if (Colores)
        columnasStock.append({QStringLiteral("color_descripcion"), QStringLiteral("Color")});
    columnasStock.append({{QStringLiteral("stock_minimo"), QStringLiteral("Stock Mínimo")},
                          {QStringLiteral("stock"), QStringLiteral("Stock")}});
    MostrarColumnas(dbgStock, dsStock_, columnasStock);
    dsTarifas_ = new TQorModeloMemTable(GArticulo->Tarifas, this);
    MostrarColumnas(dbgTarifas, dsTarifas_,
                    {{QStringLiteral("tarifa_descripcion"), QStringLiteral("Tarifa")},
                     {QStringLiteral("impbruto_tarifa"), QStringLiteral("Base")},
                     {QStringLiteral("impiva_tarifa"), QStringLiteral("IVA")},
                     {QStringLiteral("impneto_tarifa"), QStringLiteral("Neto")}});
    for (QTableView *grid : {dbgProveedores, dbgStock, dbgTarifas}) {
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(grid, &QTableView::clicked, this, [grid](const QModelIndex &i) {
            if (auto *m = qobject_cast<TQorModeloMemTable *>(grid->model()))
                m->Tabla()->SetRecNo(i.row() + 1);
        });
    }
    GArticulo->IRef_TipoPorcen.IValor = ref_tipoporcen->GetId();
    ASILBArticulos->clear();

    if (IdRegistroTraspasado() > 0) {
        const bool hallado = CargarRegistroTraspasado(TQorAvisoNoEncontrado::Error);
        edStock->setText(DosDecimales(cantidad_stock->text()));
        if (hallado) {
            MostrarImagenPrincipal();
            CargarImagenes();
        }
    }
    referenciaPrecios_ = {GArticulo->SImpBruto.SValor, GArticulo->SImpIVA.SValor, GArticulo->SImpNeto.SValor,
                          GArticulo->IRef_TipoPorcen.IValor};
    CambioTipoImpuesto();
    CargarCategorias(GArticulo->IRef_Categoria.IValor);

    avdpcBase->setCurrentWidget(tsImagenes);
    pestanyaActual_ = avdpcBase->currentIndex();
    fecha_compra->setDate(QDate::currentDate());
    EditorProveedorInsercion();
    EditorStockInsercion();
    EditorTarifaInsercion();
    FrameInicializado = true;
    (VersionQuorvel ? referencia : codigo)->setFocus();
}

void TFGArticulos::CargarCombos()
{
    TQorConnection *conexion = Parametro->Conexion;
    LlenarCombo(ref_articulo_estado, conexion,
                QStringLiteral(" SELECT id, descripcion        FROM articulos_estados     ORDER BY descripcion DESC "),
                QStringLiteral("descripcion"), QStringLiteral("-TODOS-"), -1);
    CargarTiposImpuesto();
    for (TQorComboBox *combo : {ref_proveedor, ref_firma})
        LlenarCombo(combo, conexion, QStringLiteral(" SELECT id, nombre        FROM proveedores      ORDER BY nombre DESC "),
                    QStringLiteral("nombre"), QStringLiteral("-SELECCIONE-"), -1);
    LlenarCombo(ref_articulos_composicion, conexion,
                QStringLiteral(" SELECT id, descripcion    FROM articulos_composicion        ORDER BY descripcion DESC"),
                QStringLiteral("descripcion"), QStringLiteral("-SIN ASIGNAR-"), -1);
    const auto carga = [this](TQorComboBox *combo, TQorTipoCargaCombo tipo, const QString &primero) {
        CargaComboBox->BPrimerRegistro = true;
        CargaComboBox->STextoPrimero = primero;
        CargaComboBox->IidPrimero = -1;
        CargaComboBox->CargarComboBox(tipo, combo, -1);
    };
    carga(ref_almacen, wvCCB_Almacenes, QStringLiteral("--SELECCIONE--"));
    carga(ref_talla, wvCCB_Tallas, QStringLiteral("SIN ASIGNAR"));
    carga(ref_color, wvCCB_Colores, QStringLiteral("SIN ASIGNAR"));
    if (Tarifas)
        carga(ref_tarifa, wvCCB_Tarifas, QStringLiteral("--SELECCIONE--"));
}

void TFGArticulos::CargarTiposImpuesto()
{
    const QSignalBlocker b1(ref_tipoporcen), b2(ref_impuesto_proveedor);
    int predeterminado = -1;
    for (TQorComboBox *combo : {ref_tipoporcen, ref_impuesto_proveedor}) {
        combo->Vaciar();
        combo->AddRegistro(QStringLiteral("-SELECCIONE-"), -1, false);
    }
    for (const TQorTipoImpuestoVigente &tipo : LeerTiposImpuestoVigentes(Parametro->Conexion, QDate::currentDate())) {
        for (TQorComboBox *combo : {ref_tipoporcen, ref_impuesto_proveedor})
            combo->AddRegistro(tipo.Cantidad, tipo.Ref_TipoPorcen, true);
        if (tipo.Predeterminado)
            predeterminado = tipo.Ref_TipoPorcen;
    }
    ref_tipoporcen->PosicionaEnRegistro(predeterminado);
    ref_impuesto_proveedor->PosicionaEnRegistro(predeterminado);
    impuesto->setText(ref_tipoporcen->GetId() < 1 ? kCero : ref_tipoporcen->GetTexto());
    impuesto_proveedor->setText(ref_impuesto_proveedor->GetId() < 1 ? kCero : ref_impuesto_proveedor->GetTexto());
}

void TFGArticulos::CargarCategorias(int idActual)
{
    CargaArbol->BPrimerRegistro = true;
    CargaArbol->STextoPrimero = QStringLiteral("-SIN ASIGNAR-");
    CargaArbol->IidPrimero = -1;
    CargaArbol->CargaQorTreeComboBox(wvCA_Articulos_Categorias, cbRef_articulo_categoria, idActual);
    ref_categoria->setText(QString::number(cbRef_articulo_categoria->GetId()));
}

void TFGArticulos::DestruyeFrame()
{
    LiberarYOlvidar(CargaArbol);
    LiberarYOlvidar(CargaComboBox);
    for (QTableView *grid : {dbgProveedores, dbgStock, dbgTarifas})
        grid->setModel(nullptr);
    LiberarYOlvidar(GArticulo);
}

// --- prices ---------------------------------------------------------------------

void TFGArticulos::RecalcularPrecios()
{
    if (!GArticulo)
        return;
    try {
        impcoste->setText(FormatearTextoNumero(impcoste->text(), 2));
        const TQorPreciosArticulo pantalla{impbruto->text(), impiva->text(), impneto->text(), ref_tipoporcen->GetId()};
        const TQorPreciosArticulo r = RecalcularPreciosArticulo(pantalla, referenciaPrecios_, impuesto->text(), VersionQuorvel);
        impbruto->setText(r.Bruto);
        impiva->setText(r.Iva);
        impneto->setText(r.Neto);
        referenciaPrecios_ = r;
        GArticulo->IRef_TipoPorcen.IValor = r.RefTipoPorcen;
        GArticulo->SImpBruto.SValor = r.Bruto;
        GArticulo->SImpIVA.SValor = r.Iva;
        GArticulo->SImpNeto.SValor = r.Neto;
    } catch (...) {
        MostrarNotificacion(MensajeDeExcepcionActual());
    }
}

void TFGArticulos::CambioTipoImpuesto()
{
    impuesto->setText(ref_tipoporcen->GetId() < 1 ? kCero : ref_tipoporcen->GetTexto());
    RecalcularTarifa();
    RecalcularPrecios();
}

void TFGArticulos::RecalcularTarifa()
{
    if (!GArticulo)
        return;
    try {
        const TQorPreciosArticulo pantalla{impbruto_tarifa->text(), impiva_tarifa->text(), impneto_tarifa->text(),
                                           ref_tipoporcen->GetId()};
        const TQorPreciosArticulo referencia{impbruto_tarifa_orig->text(), QString(), impneto_tarifa_orig->text(),
                                             GArticulo->IRef_TipoPorcen.IValor};
        const TQorPreciosArticulo r = RecalcularPreciosArticulo(pantalla, referencia, impuesto->text(), VersionQuorvel);
        impbruto_tarifa->setText(r.Bruto);
        impiva_tarifa->setText(r.Iva);
        impneto_tarifa->setText(r.Neto);
        impbruto_tarifa_orig->setText(r.Bruto);
        impneto_tarifa_orig->setText(r.Neto);
    } catch (...) {
        MostrarNotificacion(MensajeDeExcepcionActual());
    }
}

void TFGArticulos::RecalcularProveedor(bool desdeBase)
{
    try {
        const TQorPreciosArticulo r = RecalcularPreciosProveedor(impbase_proveedor->text(), impneto_proveedor->text(),
                                                                 impuesto_proveedor->text(), desdeBase);
        impbase_proveedor->setText(r.Bruto);
        impiva_proveedor->setText(r.Iva);
        impneto_proveedor->setText(r.Neto);
    } catch (...) {
        MostrarNotificacion(MensajeDeExcepcionActual());
    }
}

// --- accept / exit ------------------------------------------------------------------

TPSBaseRegistros *TFGArticulos::Gestor() const { return GArticulo; }

bool TFGArticulos::ComprobarAntesDeGuardar()
{
    OcultarNotificacion();
    if (!TextoRequerido(descripcion, QStringLiteral("Debe indicar una descripción")))
        return false;
    if (ref_tipoporcen->GetId() <= 0) {
        MostrarNotificacion(QStringLiteral("Debe indicar un impuesto a aplicar"));
        ref_tipoporcen->setFocus();
        return false;
    }
    ref_categoria->setText(QString::number(cbRef_articulo_categoria->GetId()));
    RecalcularPrecios();
    if (!nombre->text().trimmed().isEmpty() &&
        GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea insertar los datos del proveedor indicado?")))
        InsertarProveedorClick(btnModificarProveedor->isVisible());
    if (referencia->text().trimmed().isEmpty())
        referencia->setText(QStringLiteral("0"));
    if (edStock->isVisibleTo(this))
        cantidad_stock->setText(edStock->text());
    return true;
}

// The description as the save stored it.
QString TFGArticulos::DescripcionGuardada() const { return GArticulo->SDescripcion.SValor; }

void TFGArticulos::PublicarEnTienda()
{
    TQorArticuloTienda a;
    a.Id = GArticulo->IId.IValor;
    a.Referencia = VersionQuorvel ? QString::number(GArticulo->IReferencia.IValor) : GArticulo->SCodigo.SValor;
    a.Publicar = GArticulo->IWeb_Sync.IValor;
    a.Categoria = GArticulo->SDescripcion_Categoria.SValor;
    a.Proveedor = GArticulo->SDescripcion_Firma.SValor;
    a.Impuesto = GArticulo->SImpuesto.SValor;
    a.ImpNeto = GArticulo->SImpNeto.SValor;
    a.DescripcionLarga = GArticulo->SDescripcion_Larga.SValor;
    a.Descripcion = GArticulo->SDescripcion.SValor;
    a.CarpetaImagenes = GArticulo->SRuta_Imagenes;
    bool taller = false;
    {
        TQorControlesDesactivados recorrido(GArticulo->Proveedores, TQorControlesDesactivados::ConservarFila);
        for (GArticulo->Proveedores->First(); !GArticulo->Proveedores->Eof(); GArticulo->Proveedores->Next())
            taller = taller || Texto(GArticulo->Proveedores, "nombre").trimmed().compare(QStringLiteral("taller"), Qt::CaseInsensitive) == 0;
    }
    a.MarcaDeAgua = taller && Parametro->GetParametro(QStringLiteral("MarcaDeAguaEnImagenesPrestaShop"));
    {
        // Every picture row, the ones deleted on the screen included.
        TQorMemTable *t = GArticulo->Imagenes;
        TQorControlesDesactivados recorrido(t, TQorControlesDesactivados::ConservarFila | TQorControlesDesactivados::SinFiltro);
        for (t->First(); !t->Eof(); t->Next())
            a.Imagenes.append({t->FieldByName(QStringLiteral("id")).AsInteger(), Texto(t, "nombre"),
                               t->FieldByName(QStringLiteral("principal")).AsInteger() == 1,
                               Texto(t, "calc_accion") == QLatin1String("E")});
    }
    TQorPublicacionTienda tienda(Parametro->Conexion);
    for (const QString &error : tienda.Publicar(a))
        GMensajes->ShowError(error);
}

// --- suppliers ----------------------------------------------------------------------

void TFGArticulos::AsignarModo(QPushButton *insertar, QPushButton *modificar, QPushButton *cancelar, QTableView *grid,
                               const QList<QWidget *> &combos, bool modificando)
{
    insertar->setVisible(!modificando);
    modificar->setVisible(modificando);
    cancelar->setEnabled(modificando);
    tbAceptar->setEnabled(!modificando);
    tbSalir->setEnabled(!modificando);
    grid->setEnabled(!modificando);
    for (QWidget *combo : combos)
        combo->setEnabled(!modificando);
}

bool TFGArticulos::EditorEnModificacion() const
{
    return btnModificarProveedor->isVisibleTo(tsProveedores) || btnModificarStock->isVisibleTo(tsStock) ||
           btnModificarTarifa->isVisibleTo(tsTarifas);
}

void TFGArticulos::EditorProveedorInsercion()
{
    for (QLineEdit *e : {codigo_proveedor, nombre, codigo_compra})
        e->clear();
    for (QLineEdit *e : {impbase_proveedor, impiva_proveedor, impneto_proveedor})
        e->setText(kCero);
    ref_proveedor->PosicionaEnRegistro(-1);
    fecha_compra->setDate(QDate::currentDate());
    AsignarModo(btnInsertarProveedor, btnModificarProveedor, btnCancelarProveedor, dbgProveedores, {ref_proveedor}, false);
}

void TFGArticulos::InsertarProveedorClick(bool modificar)
{
    // The net holds base + tax since the base edit was left: base and tax from it.
    RecalcularProveedor(true);
    RecalcularProveedor(false);
    const bool sinNombre = ref_proveedor->isVisibleTo(tsProveedores) ? ref_proveedor->GetId() <= 0
                                                                      : nombre->text().trimmed().isEmpty();
    if (sinNombre) {
        MostrarNotificacion(QStringLiteral("Debe indicar un proveedor"));
        avdpcBase->setCurrentWidget(tsProveedores);
        nombre->setFocus();
        return;
    }
    if (!GArticulo->InsertaActualizaProveedor(ref_proveedor->GetId(), codigo_proveedor->text(), impbase_proveedor->text(),
                                              impuesto_proveedor->text(), impiva_proveedor->text(),
                                              impneto_proveedor->text(), codigo_compra->text(), nombre->text(),
                                              fecha_compra->date(), modificar)) {
        MostrarNotificacion(GArticulo->Mensajes.join(QLatin1Char('\n')));
        return;
    }
    impcoste->setText(impbase_proveedor->text());
    EditorProveedorInsercion();
}

void TFGArticulos::CargarProveedorEnEditor()
{
    TQorMemTable *t = GArticulo->Proveedores;
    if (t->IsEmpty())
        return;
    codigo_proveedor->setText(Texto(t, "codigo"));
    nombre->setText(Texto(t, "nombre"));
    ref_proveedor->PosicionaEnRegistro(t->FieldByName(QStringLiteral("ref_proveedor")).AsInteger());
    impbase_proveedor->setText(Texto(t, "impbruto"));
    impiva_proveedor->setText(Texto(t, "impiva"));
    impneto_proveedor->setText(Texto(t, "impneto"));
    codigo_compra->setText(Texto(t, "codigo_compra"));
    fecha_compra->setDate(t->FieldByName(QStringLiteral("fecha_compra")).AsDate());
    AsignarModo(btnInsertarProveedor, btnModificarProveedor, btnCancelarProveedor, dbgProveedores, {ref_proveedor}, true);
}

void TFGArticulos::EliminarProveedorClick()
{
    if (GArticulo->Proveedores->IsEmpty() ||
        !GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar el proveedor seleccionado?")))
        return;
    const QString error = GArticulo->EliminarProveedor(-1);
    if (!error.isEmpty())
        GMensajes->ShowError(error);
}

void TFGArticulos::CancelarProveedorClick()
{
    if (GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar los cambios realizados?")))
        EditorProveedorInsercion();
}

// --- stock ----------------------------------------------------------------------------

void TFGArticulos::EditorStockInsercion()
{
    for (TQorComboBox *c : {ref_almacen, ref_talla, ref_color})
        c->PosicionaEnRegistro(-1);
    stock->setText(kCero);
    stock_minimo->setText(kCero);
    AsignarModo(btnInsertarStock, btnModificarStock, btnCancelarStock, dbgStock, {ref_almacen, ref_talla, ref_color}, false);
}

void TFGArticulos::InsertarStockClick(bool modificar)
{
    if (ref_almacen->GetId() <= 0) {
        MostrarNotificacion(QStringLiteral("Debe de seleccionar un almacén"));
        ref_almacen->setFocus();
        return;
    }
    try {
        stock->setText(FormatearTextoNumero(stock->text(), 2));
        stock_minimo->setText(FormatearTextoNumero(stock_minimo->text(), 2));
    } catch (...) {
        MostrarNotificacion(MensajeDeExcepcionActual());
        return;
    }
    if (!Hecho([&] {
            return GArticulo->InsertaActualizaStockAlmacen(ref_almacen->GetId(), ref_talla->GetId(), ref_color->GetId(),
                                                           stock->text(), stock_minimo->text(), modificar);
        }))
        return;
    EditorStockInsercion();
    cantidad_stock->setText(FormatearNumero(2, GArticulo->DCantidad_Stock.FValor));
}

bool TFGArticulos::Hecho(const std::function<bool()> &operacion)
{
    GArticulo->Mensajes.clear();
    GArticulo->Errores.clear();
    if (operacion())
        return true;
    // A refusal in the strip; a failure in the error dialog.
    MostrarNotificacion(GArticulo->Mensajes.join(QLatin1Char('\n')));
    const QString errores = GArticulo->Errores.join(QLatin1Char('\n')).trimmed();
    if (!errores.isEmpty())
        GMensajes->ShowError(errores);
    return false;
}

void TFGArticulos::CargarStockEnEditor()
{
    TQorMemTable *t = GArticulo->Stock;
    if (t->IsEmpty())
        return;
    ref_almacen->PosicionaEnRegistro(t->FieldByName(QStringLiteral("ref_almacen")).AsInteger());
    ref_talla->PosicionaEnRegistro(t->FieldByName(QStringLiteral("ref_talla")).AsInteger());
    ref_color->PosicionaEnRegistro(t->FieldByName(QStringLiteral("ref_color")).AsInteger());
    stock->setText(Texto(t, "stock"));
    stock_minimo->setText(Texto(t, "stock_minimo"));
    // The row's warehouse, size and colour stay; its amounts change.
    AsignarModo(btnInsertarStock, btnModificarStock, btnCancelarStock, dbgStock, {ref_almacen, ref_talla, ref_color}, true);
}

void TFGArticulos::EliminarStockClick()
{
    if (GArticulo->Stock->IsEmpty() ||
        !GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar el almacén seleccionado?")))
        return;
    const QString error = GArticulo->EliminarStockAlmacen();
    if (!error.isEmpty())
        GMensajes->ShowError(error);
    cantidad_stock->setText(FormatearNumero(2, GArticulo->DCantidad_Stock.FValor));
}

void TFGArticulos::CancelarStockClick()
{
    if (GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar los cambios realizados?")))
        EditorStockInsercion();
}

// --- tariffs ----------------------------------------------------------------------------

void TFGArticulos::EditorTarifaInsercion()
{
    ref_tarifa->PosicionaEnRegistro(-1);
    for (QLineEdit *e : {impbruto_tarifa, impiva_tarifa, impneto_tarifa, impbruto_tarifa_orig, impneto_tarifa_orig})
        e->setText(kCero);
    AsignarModo(btnInsertarTarifa, btnModificarTarifa, btnCancelarTarifa, dbgTarifas, {ref_tarifa}, false);
}

void TFGArticulos::InsertarTarifaClick(bool modificar)
{
    if (ref_tarifa->GetId() <= 0) {
        MostrarNotificacion(QStringLiteral("Debe de seleccionar una tarifa"));
        ref_tarifa->setFocus();
        return;
    }
    if (ref_tipoporcen->GetId() <= 0) {
        MostrarNotificacion(QStringLiteral("Debe de seleccionar un impuesto"));
        ref_tipoporcen->setFocus();
        return;
    }
    RecalcularTarifa();
    if (Hecho([&] {
            return GArticulo->InsertaActualizaTarifa(ref_tarifa->GetId(), ref_tipoporcen->GetId(), impbruto_tarifa->text(),
                                                     impuesto->text(), impiva_tarifa->text(), impneto_tarifa->text(),
                                                     modificar);
        }))
        EditorTarifaInsercion();
}

void TFGArticulos::CargarTarifaEnEditor()
{
    TQorMemTable *t = GArticulo->Tarifas;
    if (t->IsEmpty())
        return;
    ref_tarifa->PosicionaEnRegistro(t->FieldByName(QStringLiteral("ref_tarifa")).AsInteger());
    impbruto_tarifa->setText(Texto(t, "impbruto_tarifa"));
    impiva_tarifa->setText(Texto(t, "impiva_tarifa"));
    impneto_tarifa->setText(Texto(t, "impneto_tarifa"));
    impbruto_tarifa_orig->setText(Texto(t, "impbruto_tarifa"));
    impneto_tarifa_orig->setText(Texto(t, "impneto_tarifa"));
    AsignarModo(btnInsertarTarifa, btnModificarTarifa, btnCancelarTarifa, dbgTarifas, {ref_tarifa}, true);
}

void TFGArticulos::EliminarTarifaClick()
{
    if (GArticulo->Tarifas->IsEmpty() ||
        !GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar la tarifa seleccionada?")))
        return;
    GArticulo->EliminarTarifa();
}

void TFGArticulos::CancelarTarifaClick()
{
    if (GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar los cambios realizados?")))
        EditorTarifaInsercion();
}

// --- pictures -------------------------------------------------------------------------------

void TFGArticulos::MostrarImagenPrincipal()
{
    const QImage imagen = GArticulo->CargarImagenPrincipal();
    imgPrincipal->setPixmap(imagen.isNull() ? QPixmap()
                                            : QPixmap::fromImage(imagen.scaled(imgPrincipal->size(), Qt::KeepAspectRatio,
                                                                               Qt::SmoothTransformation)));
}

void TFGArticulos::CargarImagenes()
{
    ASILBArticulos->clear();
    TQorMemTable *t = GArticulo->Imagenes;
    TQorControlesDesactivados recorrido(t, TQorControlesDesactivados::ConservarFila);
    for (t->First(); !t->Eof(); t->Next()) {
        const QString carpeta = Texto(t, "calc_ruta").trimmed();
        const QString ruta = (carpeta.isEmpty() ? GArticulo->SRuta_Imagenes : carpeta) + Texto(t, "nombre");
        InsertarImagenEnListBox(ASILBArticulos, ruta, QString());
    }
}

void TFGArticulos::InsertarImagenClick()
{
    QStringList errores;
    for (const QString &ruta : ElegirImagenes()) {
        const QString error = GArticulo->InsertarImagen(ruta);
        if (!error.isEmpty()) {
            errores << error;
            continue;
        }
        if (GArticulo->Imagenes->RecordCount() == 1) {
            GArticulo->MarcarImagenComoPrincipal(QString());
            MostrarImagenPrincipal();
        }
        InsertarImagenEnListBox(ASILBArticulos, ruta, QString());
    }
    if (!errores.isEmpty())
        GMensajes->ShowError(QStringLiteral("Se han producido los siguientes errores:\r") + errores.join(QLatin1Char('\n')));
}

void TFGArticulos::EliminarImagenClick()
{
    if (ASILBArticulos->count() == 0)
        return;
    QListWidgetItem *item = ASILBArticulos->currentItem();
    if (!item) {
        MostrarNotificacion(QStringLiteral("Debe seleccionar una imagen"));
        return;
    }
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar la imagen seleccionada?")))
        return;
    const QString error = GArticulo->EliminarImagen(item->text());
    MostrarImagenPrincipal();
    delete ASILBArticulos->takeItem(ASILBArticulos->row(item));
    if (!error.isEmpty())
        GMensajes->ShowError(error);
}

void TFGArticulos::MarcarPrincipalClick()
{
    if (ASILBArticulos->count() == 0)
        return;
    QListWidgetItem *item = ASILBArticulos->currentItem();
    if (!item) {
        MostrarNotificacion(QStringLiteral("Debe seleccionar una imagen"));
        return;
    }
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea marcar la imagen seleccionada como portada?")))
        return;
    GArticulo->MarcarImagenComoPrincipal(item->text());
    MostrarImagenPrincipal();
}

// --- clipboard ----------------------------------------------------------------------------------

QString TFGArticulos::TextoPortapapeles() const
{
    TQorDatosPortapapelesArticulo d;
    d.Referencia = referencia->text();
    d.ImpCoste = impcoste->text();
    d.ImpNeto = impneto->text();
    TQorMemTable *t = GArticulo ? GArticulo->Proveedores : nullptr;
    if (t && !t->IsEmpty()) {
        TQorControlesDesactivados recorrido(t, TQorControlesDesactivados::ConservarFila);
        t->First();
        d.Proveedor = Texto(t, "nombre");
        d.Codigo = Texto(t, "codigo");
        d.CodigoCompra = Texto(t, "codigo_compra");
        const QDate fecha = t->FieldByName(QStringLiteral("fecha_compra")).AsDate();
        d.FechaCompra = fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    return TextoPortapapelesArticulo(d);
}

void TFGArticulos::CopiarPortapapelesClick()
{
    if (QClipboard *portapapeles = QGuiApplication::clipboard())
        portapapeles->setText(TextoPortapapeles());
}
