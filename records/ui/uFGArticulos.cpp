/*
 * Builds and runs the article record page: header buttons, a grid of fields, a row of prices and
 * five tabs (images, suppliers, notes, stock and tariffs). CrearControles creates the widgets and
 * their connections. InicializaFrame reads the feature switches and shows or hides controls by
 * them, loads the combos, creates the TQorGArticulo record linked to the controls and to each tab,
 * and loads the record handed over, if any. RecalcularPrecios keeps the prices in step: it passes
 * the boxes and the last result in referenciaPrecios_ to RecalcularPreciosArticulo and copies the
 * answer into the boxes and the record. FrameInicializado keeps the combo and tab handlers idle
 * until loading ends, and DestruyeFrame unlinks the tabs before it frees the record.
 */
#include "uFGArticulos.h"

#include "QorArticuloTienda.h"
#include "QorCabecera.h"
#include "QorCajaFecha.h"
#include "QorCargaArbol.h"
#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorControlesArticulo.h"
#include "QorEditorLineasArticulo.h"
#include "QorEnlaceWidgets.h"
#include "QorExcepcion.h"
#include "QorFiltroTeclas.h"
#include "QorGArticulo.h"
#include "QorGestorMensajes.h"
#include "QorMemTable.h"
#include "QorPestanyaImagenesArticulo.h"
#include "QorPestanyaProveedoresArticulo.h"
#include "QorPestanyaStockArticulo.h"
#include "QorPestanyaTarifasArticulo.h"
#include "QorQuery.h"
#include "QorTituloPagina.h"
#include "QorTreeComboBox.h"
#include "uMuestraFrame.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// An empty label carrying the base page's currency-symbol tag; one follows each price box.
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
        // Formats the text with two decimals; when formatting throws, the user's text is kept as
        // it is, so "abc" stays "abc".
        return FormatearTextoNumero(texto, 2);
    } catch (const EQorExcepcion &) {
        return texto;
    }
}

// Runs accion whenever editing of the box finishes (Return or loss of focus); the connection ends
// with contexto.
void AlSalir(QLineEdit *edit, QObject *contexto, std::function<void()> accion)
{
    QObject::connect(edit, &QLineEdit::editingFinished, contexto, std::move(accion));
}

void LlenarCombo(TQorComboBox *combo, TQorConnection *conexion, const QString &sql, const QString &columnaTexto,
                 const QString &primero, int idPrimero)
{
    // The combo is rebuilt: first the placeholder row with idPrimero, then one row per query
    // result (text from columnaTexto, id from "id"), and finally the placeholder is selected. A
    // caller that must keep the current choice has to reposition afterwards.
    combo->Vaciar();
    combo->AddRegistro(primero, idPrimero, false);
    TQorQuery q(conexion);
    q.EjecutaOpen(sql);
    for (q.First(); !q.Eof(); q.Next())
        combo->AddRegistro(q.FieldByName(columnaTexto).AsString(), q.FieldByName(QStringLiteral("id")).AsInteger(), true);
    combo->PosicionaEnRegistro(idPrimero);
}

} // namespace

TFGArticulos::TFGArticulos(TQorParametros *parametro) : TQorPaginaFicha(parametro, QStringLiteral("FGArticulos"))
{
    CrearControles();
}

TFGArticulos::~TFGArticulos() = default;

void TFGArticulos::CrearControles()
{
    // The two extra header buttons are moved in front of tbSalir one after the other, which leaves
    // the order copy, accept, exit.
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
    // The base's own exit handler is removed first, so a click on tbSalir runs only this page's
    // tbSalirClick.
    disconnect(tbSalir, &QToolButton::clicked, this, nullptr);
    connect(tbSalir, &QToolButton::clicked, this, &TFGArticulos::tbSalirClick);

    auto *capa = new QVBoxLayout(pnCentral);
    capa->setContentsMargins(20, 10, 20, 10);
    AnyadirTituloPagina(pnCentral, capa, QStringLiteral("Gestión de artículos"));

    auto *datos = ControlNombrado<QWidget>(pnCentral, "pnDatos");
    auto *rejilla = new QGridLayout(datos);
    capa->addWidget(datos);
    codigo = ControlNombrado<QLineEdit>(datos, "codigo");
    referencia = ControlNombrado<QLineEdit>(datos, "referencia");
    // The reference accepts only integer keys; an empty one is saved as "0"
    // (ComprobarAntesDeGuardar).
    AsignarFiltroTeclas(referencia, TQorFiltroTecla::Entero);
    descripcion = ControlNombrado<QLineEdit>(datos, "descripcion");
    descripcion_larga = ControlNombrado<QLineEdit>(datos, "descripcion_larga");
    cbRef_articulo_categoria = ControlNombrado<TQorTreeComboBox>(datos, "cbRef_articulo_categoria");
    ref_categoria = ControlNombrado<QLineEdit>(datos, "ref_categoria");
    // Hidden: it carries the chosen category id as text, refreshed from the tree combo by
    // CargarCategorias and again before saving.
    ref_categoria->hide();
    impcoste = CampoImporte(datos, "impcoste");
    impbruto = CampoImporte(datos, "impbruto");
    ref_tipoporcen = ControlNombrado<TQorComboBox>(datos, "ref_tipoporcen");
    impiva = CampoImporte(datos, "impiva");
    // IVA is never typed; it comes only from RecalcularPrecios.
    impiva->setReadOnly(true);
    impneto = CampoImporte(datos, "impneto");
    impuesto = ControlNombrado<QLineEdit>(datos, "impuesto");
    impuesto->hide();
    ref_impuesto = ControlNombrado<QLineEdit>(datos, "ref_impuesto");
    ref_impuesto->setText(QStringLiteral("-1"));
    ref_impuesto->hide();
    ref_articulo_estado = ControlNombrado<TQorComboBox>(datos, "ref_articulo_estado");
    ref_firma = ControlNombrado<TQorComboBox>(datos, "ref_firma");
    ref_articulos_composicion = ControlNombrado<TQorComboBox>(datos, "ref_articulos_composicion");
    ref_articulos_composicion->hide();
    web_sync = ControlNombrado<QCheckBox>(datos, "web_sync");
    web_sync->setText(QStringLiteral("Tienda Online"));
    mostrar_en_tpv = ControlNombrado<QCheckBox>(datos, "mostrar_en_tpv");
    mostrar_en_tpv->setText(QStringLiteral("T.P.V."));
    edStock = CampoImporte(datos, "edStock");
    imgPrincipal = ControlNombrado<QLabel>(datos, "imgPrincipal");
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
    // codigo and referencia share one cell; InicializaFrame shows only one of them, chosen by the
    // version switch.
    rejilla->addWidget(referencia, f, 1);
    rejilla->addWidget(EtiquetaNombrada(datos, "lbDescripcion", QStringLiteral("Descripción")), f, 2);
    rejilla->addWidget(descripcion, f, 3, 1, 3);
    // The picture spans the first four rows in the last column.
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
    // The stock and the switches beside the picture; the prices on a row of
    // their own under it, as wide as the page: each box shows the largest
    // amount whole (CampoImporte).
    auto *existencias = new QWidget(datos);
    auto *precios = new QWidget(datos);
    const auto llenar = [](QWidget *panel, std::initializer_list<QWidget *> widgets) {
        auto *capaFila = new QHBoxLayout(panel);
        capaFila->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : widgets)
            capaFila->addWidget(w);
        capaFila->addStretch(1);
    };
    llenar(existencias, {lbStock, edStock, web_sync, mostrar_en_tpv});
    llenar(precios, {lbImpCoste, impcoste, Moneda(precios), EtiquetaNombrada(precios, "lbImpBruto", QStringLiteral("Base")),
                     impbruto, Moneda(precios), lbRef_TipoPorcen, ref_tipoporcen,
                     EtiquetaNombrada(precios, "lbImpIVA", QStringLiteral("IVA")), impiva, Moneda(precios),
                     EtiquetaNombrada(precios, "lbImpNeto", QStringLiteral("Neto")), impneto, Moneda(precios)});
    rejilla->addWidget(existencias, f++, 0, 1, 6);
    rejilla->addWidget(precios, f, 0, 1, 7);

    avdpcBase = ControlNombrado<QTabWidget>(pnCentral, "avdpcBase");
    capa->addWidget(avdpcBase, 1);

    CrearPestanyas();
    MenusDeCatalogos();

    // Price entry.
    AlSalir(impbruto, this, [this] { RecalcularPrecios(); });
    // Leaving the base or neto box recalculates the other prices; the cost and stock boxes are
    // only reformatted.
    AlSalir(impneto, this, [this] { RecalcularPrecios(); });
    AlSalir(impcoste, this, [this] { impcoste->setText(DosDecimales(impcoste->text())); });
    AlSalir(edStock, this, [this] { edStock->setText(DosDecimales(edStock->text())); });
    // Only the user's choice: loading the record positions the combo before its prices are shown.
    connect(ref_tipoporcen, &QComboBox::currentIndexChanged, this, [this] {
        if (FrameInicializado)
            CambioTipoImpuesto();
    });
    // The supplier tab's tax combo has the same gate, so loading its rates fires nothing.
    connect(PestanyaProveedores->ref_impuesto_proveedor, &QComboBox::currentIndexChanged, this, [this] {
        if (FrameInicializado)
            PestanyaProveedores->CambioImpuesto();
    });
    // A purchase cost reported by the supplier tab becomes the text of the cost box.
    connect(PestanyaProveedores, &TQorPestanyaProveedoresArticulo::CosteDeCompra, impcoste, &QLineEdit::setText);
    // While an editor changes a row, the tabs stay where they are.
    connect(avdpcBase, &QTabWidget::currentChanged, this, [this](int indice) {
        // The change is undone with signals blocked, so the restore does not run this handler
        // again; pestanyaActual_ always holds the last tab that was allowed.
        if (EditorEnModificacion() && indice != pestanyaActual_) {
            const QSignalBlocker bloqueo(avdpcBase);
            avdpcBase->setCurrentIndex(pestanyaActual_);
            return;
        }
        pestanyaActual_ = indice;
        if (FrameInicializado)
            RecalcularPrecios();
    });
}

void TFGArticulos::CrearPestanyas()
{
    const auto notificar = [this](const QString &texto) { MostrarNotificacion(texto); };
    // The images tab receives the main picture label, which it fills with the record's principal
    // image.
    PestanyaImagenes = new TQorPestanyaImagenesArticulo(avdpcBase, imgPrincipal);
    PestanyaImagenes->Notificar = notificar;
    PestanyaImagenes->GestorMensajes = GMensajes;
    PestanyaProveedores = new TQorPestanyaProveedoresArticulo(avdpcBase);
    tsObservaciones = ControlNombrado<QWidget>(avdpcBase, "tsObservaciones");
    {
        auto *c = new QVBoxLayout(tsObservaciones);
        observaciones = ControlNombrado<QPlainTextEdit>(tsObservaciones, "observaciones");
        c->addWidget(observaciones);
    }
    PestanyaStock = new TQorPestanyaStockArticulo(avdpcBase);
    // The tariffs tab receives the rate combo and the hidden rate box; CambioTipoImpuesto updates
    // that box before calling the tab's Recalcular.
    PestanyaTarifas = new TQorPestanyaTarifasArticulo(avdpcBase, ref_tipoporcen, impuesto);
    for (TQorEditorLineasArticulo *editor : EditoresDeLineas()) {
        editor->Notificar = notificar;
        editor->GestorMensajes = GMensajes;
        // Each line editor gets the page's notifier and message manager, and lists Aceptar and
        // Salir as the buttons it blocks while a row is being modified.
        editor->BloqueadosAlModificar = {tbAceptar, tbSalir};
    }
    // Tab visibility is later set through indexOf, so nothing depends on this order.
    avdpcBase->addTab(PestanyaImagenes, QStringLiteral("Imagenes "));
    avdpcBase->addTab(PestanyaProveedores, QStringLiteral("Proveedores "));
    avdpcBase->addTab(tsObservaciones, QStringLiteral("Observaciones "));
    avdpcBase->addTab(PestanyaStock, QStringLiteral(" Stock  "));
    avdpcBase->addTab(PestanyaTarifas, QStringLiteral("Tarifas "));
}

QList<TQorEditorLineasArticulo *> TFGArticulos::EditoresDeLineas() const
{
    // Only these three tabs edit lines; images and notes neither hold back tab changes nor get the
    // editor setup.
    return {PestanyaProveedores, PestanyaStock, PestanyaTarifas};
}

// Catalogue dialogs from the combos' menus; the combo is reloaded keeping its id.
void TFGArticulos::MenusDeCatalogos()
{
    const auto menuCatalogo = [this](QWidget *combo, const QString &texto, const QString &dialogo,
                                      std::function<void()> recargar) {
        auto *menu = new QMenu(this);
        QAction *accion = menu->addAction(texto);
        // Each menu holds a single action; the reload runs only when MuestraForm returns true.
        connect(accion, &QAction::triggered, this, [this, dialogo, recargar] {
            if (MuestraForm(Parametro, dialogo))
                recargar();
        });
        MenuContextual(combo, menu);
    };
    menuCatalogo(ref_articulo_estado, QStringLiteral("Gestión de Estados"), QStringLiteral("FGArticulosEstados"), [this] {
        // The id is read before the refill and restored after it, because LlenarCombo leaves the
        // placeholder selected.
        const int id = ref_articulo_estado->GetId();
        LlenarCombo(ref_articulo_estado, Parametro->Conexion,
                    QStringLiteral(" SELECT id, descripcion        FROM articulos_estados     ORDER BY descripcion DESC "),
                    QStringLiteral("descripcion"), QStringLiteral("-TODOS-"), -1);
        ref_articulo_estado->PosicionaEnRegistro(id);
    });
    menuCatalogo(cbRef_articulo_categoria, QStringLiteral("Gestión de Categorias"), QStringLiteral("FGArticulosCategorias"),
                 [this] { CargarCategorias(cbRef_articulo_categoria->GetId()); });
    const auto recargaCombo = [this](TQorComboBox *combo, TQorTipoCargaCombo tipo, const QString &primero) {
        // The closure reads combo->GetId() when it runs, before CargarComboBox refills the combo,
        // so the current choice is kept and the placeholder has id -1.
        return [this, combo, tipo, primero] {
            CargaComboBox->BPrimerRegistro = true;
            CargaComboBox->STextoPrimero = primero;
            CargaComboBox->IidPrimero = -1;
            CargaComboBox->CargarComboBox(tipo, combo, combo->GetId());
        };
    };
    TQorPestanyaStockArticulo *s = PestanyaStock;
    menuCatalogo(s->ref_almacen, QStringLiteral("Gestión de Almacenes"), QStringLiteral("FGAlmacenes"),
                 recargaCombo(s->ref_almacen, wvCCB_Almacenes, QStringLiteral("--SELECCIONE--")));
    menuCatalogo(s->ref_talla, QStringLiteral("Gestión de Tallas"), QStringLiteral("FGTallas"),
                 recargaCombo(s->ref_talla, wvCCB_Tallas, QStringLiteral("SIN ASIGNAR")));
    menuCatalogo(s->ref_color, QStringLiteral("Gestión de Colores"), QStringLiteral("FGColores"),
                 recargaCombo(s->ref_color, wvCCB_Colores, QStringLiteral("SIN ASIGNAR")));
    TQorComboBox *ref_tarifa = PestanyaTarifas->ref_tarifa;
    menuCatalogo(ref_tarifa, QStringLiteral("Gestión de Tarifas"), QStringLiteral("FGTarifas"),
                 recargaCombo(ref_tarifa, wvCCB_Tarifas, QStringLiteral("--SELECCIONE--")));
}

void TFGArticulos::InicializaFrame()
{
    SCaptionPagina = QStringLiteral("G. Artículos");
    // The switches are read once per frame initialisation; the rest of the page uses these copies.
    VersionQuorvel = Parametro->GetParametro(QStringLiteral("version_quorvel"));
    ControlStock = Parametro->GetParametro(QStringLiteral("control_de_stock_en_articulos"));
    Tallas = Parametro->GetParametro(QStringLiteral("tallas_en_articulos"));
    Colores = Parametro->GetParametro(QStringLiteral("colores_en_articulos"));
    Tarifas = Parametro->GetParametro(QStringLiteral("tarifas_en_articulos"));

    lbRef_TipoPorcen->setText(QStringLiteral("% ") + Parametro->Impuesto);
    AsignarSimboloMoneda();
    // With the version switch the labels change: cost reads "Código", supplier "Firma" and stock
    // "Unidades".
    if (VersionQuorvel) {
        lbImpCoste->setText(QStringLiteral("Código"));
        lbRef_Firma->setText(QStringLiteral("Firma"));
        lbStock->setText(QStringLiteral("Unidades"));
    }
    avdpcBase->setTabVisible(avdpcBase->indexOf(PestanyaProveedores), VersionQuorvel);
    tbCopiarPortapapeles->setVisible(VersionQuorvel);
    // With the version switch the stock box can be typed; without it the box only shows the stock
    // tab's quantity.
    edStock->setReadOnly(!VersionQuorvel);
    referencia->setVisible(VersionQuorvel);
    codigo->setVisible(!VersionQuorvel);
    avdpcBase->setTabVisible(avdpcBase->indexOf(PestanyaStock), ControlStock);
    // With stock control the stock tab replaces the single stock box and its label.
    edStock->setVisible(!ControlStock);
    lbStock->setVisible(!ControlStock);
    PestanyaStock->MostrarTallasYColores(Tallas, Colores);
    avdpcBase->setTabVisible(avdpcBase->indexOf(PestanyaTarifas), Tarifas);

    // The combos need both loaders, which DestruyeFrame frees.
    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    CargaArbol = new TQorCargaArbol(this, Parametro);
    CargarCombos();

    // The record must exist before the tabs are linked to it; its rate id is copied from the combo
    // that CargarCombos placed on the default rate.
    GArticulo = new TQorGArticulo(this, Parametro, EnlaceControles());
    PestanyaImagenes->Enlazar(GArticulo);
    PestanyaProveedores->Enlazar(GArticulo);
    PestanyaStock->Enlazar(GArticulo, Tallas, Colores);
    PestanyaTarifas->Enlazar(GArticulo, VersionQuorvel);
    GArticulo->IRef_TipoPorcen.IValor = ref_tipoporcen->GetId();
    PestanyaImagenes->Vaciar();

    // A record loads only for a handed-over id above 0, and a missing record is reported as an
    // error. Images load only when it was found; the stock box shows the tab's quantity either
    // way.
    if (IdRegistroTraspasado() > 0) {
        const bool hallado = CargarRegistroTraspasado(TQorAvisoNoEncontrado::Error);
        edStock->setText(DosDecimales(PestanyaStock->cantidad_stock->text()));
        if (hallado) {
            PestanyaImagenes->MostrarImagenPrincipal();
            PestanyaImagenes->CargarImagenes();
        }
    }
    // The loaded (or empty) prices become the previous values for the first recalculation, so it
    // starts from what is stored.
    referenciaPrecios_ = {GArticulo->SImpBruto.SValor, GArticulo->SImpIVA.SValor, GArticulo->SImpNeto.SValor,
                          GArticulo->IRef_TipoPorcen.IValor};
    // Called directly, because the combo's handler still ignores changes while FrameInicializado
    // is false.
    CambioTipoImpuesto();
    CargarCategorias(GArticulo->IRef_Categoria.IValor);

    avdpcBase->setCurrentWidget(PestanyaImagenes);
    pestanyaActual_ = avdpcBase->currentIndex();
    PestanyaProveedores->fecha_compra->setDate(QDate::currentDate());
    // Every line editor starts ready to insert a new row.
    for (TQorEditorLineasArticulo *editor : EditoresDeLineas())
        editor->EditorInsercion();
    // Set last, so the combo and tab handlers ignore every change made during loading.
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
    // Both supplier combos are filled by the same query.
    for (TQorComboBox *combo : {PestanyaProveedores->ref_proveedor, ref_firma})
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
    carga(PestanyaStock->ref_almacen, wvCCB_Almacenes, QStringLiteral("--SELECCIONE--"));
    carga(PestanyaStock->ref_talla, wvCCB_Tallas, QStringLiteral("SIN ASIGNAR"));
    carga(PestanyaStock->ref_color, wvCCB_Colores, QStringLiteral("SIN ASIGNAR"));
    // The tariffs combo loads only with the tariffs switch on; otherwise its tab is hidden.
    if (Tarifas)
        carga(PestanyaTarifas->ref_tarifa, wvCCB_Tarifas, QStringLiteral("--SELECCIONE--"));
}

void TFGArticulos::CargarTiposImpuesto()
{
    TQorComboBox *ref_impuesto_proveedor = PestanyaProveedores->ref_impuesto_proveedor;
    // Signals are blocked during the refill so the rate handlers do not fire. Both combos get the
    // same rates valid today and settle on the flagged default, or on the -1 placeholder when no
    // rate is flagged.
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
    // A placeholder (id below 1) puts kImporteCero in the hidden rate box; otherwise the box gets
    // the combo's text, which is the rate's Cantidad.
    impuesto->setText(ref_tipoporcen->GetId() < 1 ? kImporteCero : ref_tipoporcen->GetTexto());
    PestanyaProveedores->impuesto_proveedor->setText(ref_impuesto_proveedor->GetId() < 1 ? kImporteCero
                                                                                          : ref_impuesto_proveedor->GetTexto());
}

void TFGArticulos::CargarCategorias(int idActual)
{
    CargaArbol->BPrimerRegistro = true;
    CargaArbol->STextoPrimero = QStringLiteral("-SIN ASIGNAR-");
    CargaArbol->IidPrimero = -1;
    CargaArbol->CargaQorTreeComboBox(wvCA_Articulos_Categorias, cbRef_articulo_categoria, idActual);
    // The hidden box takes the tree's selected id as text, -1 for the placeholder.
    ref_categoria->setText(QString::number(cbRef_articulo_categoria->GetId()));
}

void TFGArticulos::DestruyeFrame()
{
    // The loaders are freed and the tabs unlinked before the record, so no tab keeps a pointer to
    // the freed TQorGArticulo.
    LiberarYOlvidar(CargaArbol);
    LiberarYOlvidar(CargaComboBox);
    for (TQorEditorLineasArticulo *editor : EditoresDeLineas())
        editor->Desenlazar();
    PestanyaImagenes->Enlazar(nullptr);
    LiberarYOlvidar(GArticulo);
}

// --- prices ---------------------------------------------------------------------

void TFGArticulos::RecalcularPrecios()
{
    // Before InicializaFrame creates the record there is nothing to update.
    if (!GArticulo)
        return;
    try {
        // A cost that is no number throws here, before any box has changed, and the notification
        // shows why.
        impcoste->setText(FormatearTextoNumero(impcoste->text(), 2));
        const TQorPreciosArticulo pantalla{impbruto->text(), impiva->text(), impneto->text(), ref_tipoporcen->GetId()};
        // The boxes and the previous result go in together with the rate text; the answer replaces
        // the boxes, the reference and the record's fields at once.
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
    // Same rule as in CargarTiposImpuesto; the tariffs are recalculated first, then the page's own
    // prices.
    impuesto->setText(ref_tipoporcen->GetId() < 1 ? kImporteCero : ref_tipoporcen->GetTexto());
    PestanyaTarifas->Recalcular();
    RecalcularPrecios();
}

// --- accept / exit ------------------------------------------------------------------

TPSBaseRegistros *TFGArticulos::Gestor() const { return GArticulo; }

bool TFGArticulos::ComprobarAntesDeGuardar()
{
    OcultarNotificacion();
    // The checks run in order and stop at the first failure: first the description, then the tax
    // rate.
    if (!TextoRequerido(descripcion, QStringLiteral("Debe indicar una descripción")))
        return false;
    if (ref_tipoporcen->GetId() <= 0) {
        MostrarNotificacion(QStringLiteral("Debe indicar un impuesto a aplicar"));
        ref_tipoporcen->setFocus();
        return false;
    }
    // After the checks the hidden category box takes the tree's id, the prices are recalculated
    // and the supplier tab may offer a typed supplier.
    ref_categoria->setText(QString::number(cbRef_articulo_categoria->GetId()));
    RecalcularPrecios();
    PestanyaProveedores->OfrecerProveedorEscrito();
    // An empty reference is stored as "0".
    if (referencia->text().trimmed().isEmpty())
        referencia->setText(QStringLiteral("0"));
    // A hand-typed stock reaches the stock tab only while its box is shown, that is, without stock
    // control.
    if (edStock->isVisibleTo(this))
        PestanyaStock->cantidad_stock->setText(edStock->text());
    return true;
}

// The description as the save stored it.
QString TFGArticulos::DescripcionGuardada() const { return GArticulo->SDescripcion.SValor; }

void TFGArticulos::TrasGuardar()
{
    // What the save says besides, calmly, as the page closes (a change found
    // stored after a lost reply is said by the base).
    const QString avisos = GArticulo->Mensajes.join(QLatin1Char('\n')).trimmed();
    // The save's messages are shown only when the record was not found already stored; the article
    // is then published to the online store, and each error from that gets its own box.
    if (!avisos.isEmpty() && !GArticulo->HalladoGuardado())
        GMensajes->ShowMensaje(avisos);
    PublicarEnTienda();
}

void TFGArticulos::PublicarEnTienda()
{
    for (const QString &error : PublicarArticuloEnTienda(*GArticulo, *Parametro, VersionQuorvel))
        GMensajes->ShowError(error);
}

bool TFGArticulos::EditorEnModificacion() const
{
    const QList<TQorEditorLineasArticulo *> editores = EditoresDeLineas();
    // True while any of the three line editors is modifying a row.
    return std::any_of(editores.begin(), editores.end(), [](auto *e) { return e->EnModificacion(); });
}

// --- clipboard ----------------------------------------------------------------------------------

QString TFGArticulos::TextoPortapapeles() const
{
    TQorDatosPortapapelesArticulo d;
    d.Referencia = referencia->text();
    d.ImpCoste = impcoste->text();
    d.ImpNeto = impneto->text();
    // Supplier details come from the first supplier row only; with no record or no suppliers those
    // fields stay empty.
    TQorMemTable *t = GArticulo ? GArticulo->Proveedores : nullptr;
    if (t && !t->IsEmpty()) {
        TQorControlesDesactivados recorrido(t, TQorControlesDesactivados::ConservarFila);
        t->First();
        d.Proveedor = TextoColumna(t, "nombre");
        d.Codigo = TextoColumna(t, "codigo");
        d.CodigoCompra = TextoColumna(t, "codigo_compra");
        // An invalid purchase date gives an empty text instead of a formatted one.
        const QDate fecha = t->FieldByName(QStringLiteral("fecha_compra")).AsDate();
        d.FechaCompra = fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    return TextoPortapapelesArticulo(d);
}

void TFGArticulos::CopiarPortapapelesClick()
{
    // Nothing is copied when the application has no clipboard.
    if (QClipboard *portapapeles = QGuiApplication::clipboard())
        portapapeles->setText(TextoPortapapeles());
}
