/*
 * Builds the header tab of a document edit page and keeps its discount, retention, manual
 * numbering and table tiles in step with the document bound through Enlazar. The constructor lays
 * out the data grid and the side column, then adds the context menus and forwards the party
 * button, company, date and table button to the tab's signals. Until a document is bound, the
 * handlers still show, hide or lock controls but write nothing. Typed amounts pass ImportesValidos
 * before they are written with AsignarValor, and the discount and retention click and exit
 * handlers end with CalcularTotales. The Quitar... calls and ParteProveedor reshape the tab for
 * each kind of document.
 */
#include "QorPestanyaCabeceraDocumento.h"

#include "QorBusquedas.h"
#include "QorCajaFecha.h"
#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorFiltroTeclas.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorModeloDetalleDocumento.h"
#include "QorPiezasPaginaDocumento.h"
#include "QorTablaMesas.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Base colour of codigo while manual numbering lets the user type it; otherwise
// AplicarNumeracionManual paints it white.
const QColor kColorCodigoEditable(251, 182, 172);

} // namespace

TQorPestanyaCabeceraDocumento::TQorPestanyaCabeceraDocumento(QWidget *padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("tbsDatosMaestroDetalle"));
    auto *capa = new QHBoxLayout(this);
    CrearDatos(this);
    // Stretch factors 3 and 2: the data grid takes three fifths of the spare width and the side
    // column two fifths.
    capa->addWidget(datos_, 3);
    capa->addWidget(CrearLateral(this), 2);
    // The menus attach to cliente_nombre, ref_serie and silMesas, so CrearMenus must run after
    // both CrearDatos and CrearLateral.
    CrearMenus();
    connect(tbBuscarClientes, &QToolButton::clicked, this, &TQorPestanyaCabeceraDocumento::BuscarParte);
    connect(ref_empresa, &QComboBox::currentIndexChanged, this, &TQorPestanyaCabeceraDocumento::EmpresaCambiada);
    connect(fecha, &TQorCajaFecha::dateChanged, this, &TQorPestanyaCabeceraDocumento::FechaCambiada);
    connect(tbInsertarMesa, &QToolButton::clicked, this, &TQorPestanyaCabeceraDocumento::SeleccionarMesas);
}

void TQorPestanyaCabeceraDocumento::CrearMenus()
{
    using C = TQorPestanyaCabeceraDocumento;
    PopCliente = new QMenu(this);
    // Each action only emits a signal (NuevaParte, VisualizarParte, GestionarSeries) or calls a
    // handler here; the page does the work.
    NuevoCliente = AccionDocumento(PopCliente, "NuevoCliente", QStringLiteral("Nuevo Cliente"), this, &C::NuevaParte);
    VisualizarCliente = AccionDocumento(PopCliente, "VisualizarCliente", QStringLiteral("Visualizar Cliente"), this,
                                        &C::VisualizarParte);
    MenuContextualDocumento(cliente_nombre, PopCliente);

    popGSeries = new QMenu(this);
    GestionSeries =
        AccionDocumento(popGSeries, "GestionSeries", QStringLiteral("Gestión de Series"), this, &C::GestionarSeries);
    MenuContextualDocumento(ref_serie, popGSeries);

    // Not attached to any control here: OfrecerNumeracionManual puts it on codigo, so kinds that
    // never call it have no manual numbering menu.
    PopNumeracionManual = new QMenu(this);
    NumeracionManual = AccionDocumento(PopNumeracionManual, "NumeracionManual", QStringLiteral("Numeración Manual"),
                                       this, &C::NumeracionManualClick);
    // Checkable so its tick can mirror the document's manual numbering; AplicarNumeracionManual
    // sets that tick.
    NumeracionManual->setCheckable(true);

    PopMesas = new QMenu(this);
    EliminarMesa = AccionDocumento(PopMesas, "EliminarMesa", QStringLiteral("Eliminar Mesa"), this, &C::EliminarMesaClick);
    MenuContextualDocumento(silMesas, PopMesas);
}

void TQorPestanyaCabeceraDocumento::OfrecerNumeracionManual() { MenuContextualDocumento(codigo, PopNumeracionManual); }

// Disables every action of the four menus; nothing in this tab enables them again.
void TQorPestanyaCabeceraDocumento::DesactivarMenus()
{
    for (QMenu *menu : {PopCliente, popGSeries, PopNumeracionManual, PopMesas})
        for (QAction *accion : menu->actions())
            accion->setEnabled(false);
}

// Grid rows: 0 company and date, 1 series and code, 2 the customer row across columns 1 to 3,
// kFilaControlesPropios (3) the diners in columns 2 and 3, 4 the description. Columns 0 and 1 of
// row 3 stay free for a kind's own controls, reached through Rejilla.
void TQorPestanyaCabeceraDocumento::CrearDatos(QWidget *padre)
{
    auto *datos = new QWidget(padre);
    auto *rejilla = new QGridLayout(datos);
    rejilla->setContentsMargins(4, 4, 4, 4);

    ref_empresa = ControlNombrado<TQorComboBox>(datos, "ref_empresa");
    fecha = ControlNombrado<TQorCajaFecha>(datos, "fecha");
    ref_serie = ControlNombrado<TQorComboBox>(datos, "ref_serie");
    codigo = ControlNombrado<QLineEdit>(datos, "codigo");
    ref_cliente = ControlNombrado<QLineEdit>(datos, "ref_cliente");
    // The hidden box holds the party's id as text; "-1" until a party is chosen and MostrarParte
    // writes its id.
    ref_cliente->setText(QStringLiteral("-1"));
    ref_cliente->hide();
    cliente_nombre = ControlNombrado<QLineEdit>(datos, "cliente_nombre");
    // Read-only: the name only changes through the search (BuscarParte) and MostrarParte.
    cliente_nombre->setReadOnly(true);
    cliente_nombre->setPlaceholderText(QStringLiteral("Pulse F4 o el botón para buscar un cliente"));
    tbBuscarClientes = ControlNombrado<QToolButton>(datos, "tbBuscarClientes");
    tbBuscarClientes->setText(QStringLiteral("Buscar Clientes"));
    tbBuscarClientes->setToolTip(QStringLiteral("Buscar Clientes (F4)"));
    // F4 searches only from the customer box (or its button): in the lines
    // grid and in a combo box it keeps its own meaning.
    auto *buscarF4 = new QAction(this);
    buscarF4->setObjectName(QStringLiteral("acBuscarClientesF4"));
    buscarF4->setShortcut(QKeySequence(Qt::Key_F4));
    buscarF4->setShortcutContext(Qt::WidgetShortcut);
    // The shortcut clicks the button, so F4 and the mouse both go through clicked and reach
    // BuscarParte the same way.
    connect(buscarF4, &QAction::triggered, tbBuscarClientes, &QToolButton::click);
    cliente_nombre->addAction(buscarF4);
    tbBuscarClientes->addAction(buscarF4);
    comensales = ControlNombrado<QLineEdit>(datos, "comensales");
    comensales->setText(QStringLiteral("0"));
    comensales->setAlignment(Qt::AlignRight);
    comensales->setMaximumWidth(80);
    // The diners box takes whole numbers only.
    AsignarFiltroTeclas(comensales, TQorFiltroTecla::Entero);
    descripcion_cabecera = ControlNombrado<QPlainTextEdit>(datos, "descripcion_cabecera");
    descripcion_cabecera->setTabChangesFocus(true);
    descripcion_cabecera->setMaximumHeight(60);
    // The code's label starts with no text; it is created here only so it can be placed in the
    // grid.
    lbCodigo = EtiquetaDocumento(datos, QString(), codigo);

    rejilla->addWidget(EtiquetaDocumento(datos, QStringLiteral("&Empresa"), ref_empresa), 0, 0);
    rejilla->addWidget(ref_empresa, 0, 1);
    rejilla->addWidget(EtiquetaDocumento(datos, QStringLiteral("&Fecha"), fecha), 0, 2);
    rejilla->addWidget(fecha, 0, 3);
    lbSerie = EtiquetaDocumento(datos, QStringLiteral("&Serie"), ref_serie);
    rejilla->addWidget(lbSerie, 1, 0);
    rejilla->addWidget(ref_serie, 1, 1);
    rejilla->addWidget(lbCodigo, 1, 2);
    rejilla->addWidget(codigo, 1, 3);
    auto *filaCliente = new QHBoxLayout;
    filaCliente->addWidget(cliente_nombre, 1);
    filaCliente->addWidget(tbBuscarClientes);
    filaCliente->addWidget(ref_cliente);
    lbCliente = EtiquetaDocumento(datos, QStringLiteral("Cliente"), cliente_nombre);
    rejilla->addWidget(lbCliente, 2, 0);
    rejilla->addLayout(filaCliente, 2, 1, 1, 3);
    // Uses kFilaControlesPropios so a kind's own controls, added from that row on, sit beside the
    // diners.
    rejilla->addWidget(EtiquetaDocumento(datos, QStringLiteral("C&omensales"), comensales), kFilaControlesPropios, 2);
    rejilla->addWidget(comensales, kFilaControlesPropios, 3, Qt::AlignLeft);
    rejilla->addWidget(EtiquetaDocumento(datos, QStringLiteral("Descripción"), descripcion_cabecera), 4, 0, Qt::AlignTop);
    rejilla->addWidget(descripcion_cabecera, 4, 1, 1, 3);
    // The first field column grows twice as fast as the second.
    rejilla->setColumnStretch(1, 2);
    rejilla->setColumnStretch(3, 1);
    datos_ = datos;
    rejilla_ = rejilla;
}

QWidget *TQorPestanyaCabeceraDocumento::CrearLateral(QWidget *padre)
{
    auto *lateral = new QWidget(padre);
    auto *capaLateral = new QVBoxLayout(lateral);
    capaLateral->setContentsMargins(0, 0, 0, 0);

    gbDescuentos = ControlNombrado<QGroupBox>(lateral, "gbDescuentos");
    gbDescuentos->setTitle(QStringLiteral(" Descuento  "));
    auto *capaDescuento = new QGridLayout(gbDescuentos);
    descuento = ControlNombrado<QCheckBox>(gbDescuentos, "descuento");
    descuento->setText(QStringLiteral("Aplicar descuento global"));
    capaDescuento->addWidget(descuento, 0, 0, 1, 2);
    pnlDescuento = ControlNombrado<QWidget>(gbDescuentos, "pnlDescuento");
    auto *capaPnl = new QGridLayout(pnlDescuento);
    capaPnl->setContentsMargins(0, 0, 0, 0);
    tipo_descuento = ControlNombrado<TQorComboBox>(pnlDescuento, "tipo_descuento");
    porcentaje_descuento = ControlNombrado<QLineEdit>(pnlDescuento, "porcentaje_descuento");
    importe_descuento = ControlNombrado<QLineEdit>(pnlDescuento, "importe_descuento");
    tipo_descuento->setMaximumWidth(170);
    porcentaje_descuento->setMaximumWidth(110);
    // Room for the largest amount a document holds, whole.
    importe_descuento->setMinimumWidth(
        importe_descuento->fontMetrics().horizontalAdvance(QStringLiteral("-9.999.999.999.999,99")) + 16);
    // Both start at "0,00" and read-only; tipo_descuentoChange later makes the box of the chosen
    // type editable.
    for (QLineEdit *e : {porcentaje_descuento, importe_descuento}) {
        e->setText(QStringLiteral("0,00"));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        AsignarFiltroTeclas(e, TQorFiltroTecla::Decimal);
    }
    capaPnl->addWidget(EtiquetaDocumento(pnlDescuento, QStringLiteral("Tipo"), tipo_descuento), 0, 0);
    capaPnl->addWidget(tipo_descuento, 0, 1, 1, 2);
    capaPnl->addWidget(EtiquetaDocumento(pnlDescuento, QStringLiteral("%"), porcentaje_descuento), 1, 0);
    capaPnl->addWidget(porcentaje_descuento, 1, 1);
    capaPnl->addWidget(EtiquetaDocumento(pnlDescuento, QStringLiteral("Importe"), importe_descuento), 2, 0);
    capaPnl->addWidget(importe_descuento, 2, 1);
    capaPnl->addWidget(EtiquetaMonedaDocumento(pnlDescuento), 2, 2);
    capaPnl->setColumnStretch(3, 1);
    capaDescuento->addWidget(pnlDescuento, 1, 0, 1, 2);
    // Hidden until the discount box is ticked.
    pnlDescuento->hide();
    capaLateral->addWidget(gbDescuentos);

    gbRetencion = ControlNombrado<QGroupBox>(lateral, "gbRetencion");
    gbRetencion->setTitle(QStringLiteral(" Retención "));
    auto *capaRetencion = new QGridLayout(gbRetencion);
    retencion = ControlNombrado<QCheckBox>(gbRetencion, "retencion");
    retencion->setText(QStringLiteral("Aplicar retención"));
    porcentaje_retencion = ControlNombrado<QLineEdit>(gbRetencion, "porcentaje_retencion");
    porcentaje_retencion->setAlignment(Qt::AlignRight);
    porcentaje_retencion->setText(QStringLiteral("0,00"));
    AsignarFiltroTeclas(porcentaje_retencion, TQorFiltroTecla::Decimal);
    EdImporte_Retencion = TotalDocumento(gbRetencion, "EdImporte_Retencion");
    lbPorcentajeRetencion = EtiquetaDocumento(gbRetencion, QStringLiteral("%"));
    lbMonedaRetencion = EtiquetaMonedaDocumento(gbRetencion);
    capaRetencion->addWidget(retencion, 0, 0, 1, 4);
    capaRetencion->addWidget(porcentaje_retencion, 1, 0);
    capaRetencion->addWidget(lbPorcentajeRetencion, 1, 1);
    capaRetencion->addWidget(EdImporte_Retencion, 1, 2);
    capaRetencion->addWidget(lbMonedaRetencion, 1, 3);
    capaRetencion->setColumnStretch(4, 1);
    porcentaje_retencion->setMaximumWidth(80);
    capaLateral->addWidget(gbRetencion);

    // Restaurant tables.
    pnlMesas = ControlNombrado<QWidget>(lateral, "pnlMesas");
    auto *capaMesas = new QVBoxLayout(pnlMesas);
    capaMesas->setContentsMargins(0, 0, 0, 0);
    tbInsertarMesa = ControlNombrado<QToolButton>(pnlMesas, "tbInsertarMesa");
    tbInsertarMesa->setText(QStringLiteral("Selecionar Mesas"));
    silMesas = ControlNombrado<QListWidget>(pnlMesas, "silMesas");
    silMesas->setViewMode(QListView::IconMode);
    silMesas->setIconSize(QSize(48, 48));
    silMesas->setGridSize(QSize(96, 80));
    silMesas->setMovement(QListView::Static);
    silMesas->setMaximumHeight(100);
    capaMesas->addWidget(tbInsertarMesa, 0, Qt::AlignLeft);
    capaMesas->addWidget(silMesas);
    capaLateral->addWidget(pnlMesas);
    capaLateral->addStretch(1);

    // Runs before the handlers are connected, so the starting state (nothing ticked) hides the
    // discount panel and the retention boxes without writing into a document.
    MostrarEstadoDescuentoYRetencion();
    connect(descuento, &QCheckBox::clicked, this, &TQorPestanyaCabeceraDocumento::descuentoClick);
    connect(tipo_descuento, &QComboBox::currentIndexChanged, this, &TQorPestanyaCabeceraDocumento::tipo_descuentoChange);
    connect(porcentaje_descuento, &QLineEdit::editingFinished, this, &TQorPestanyaCabeceraDocumento::DescuentoExit);
    connect(importe_descuento, &QLineEdit::editingFinished, this, &TQorPestanyaCabeceraDocumento::DescuentoExit);
    connect(retencion, &QCheckBox::clicked, this, &TQorPestanyaCabeceraDocumento::retencionClick);
    connect(porcentaje_retencion, &QLineEdit::editingFinished, this,
            &TQorPestanyaCabeceraDocumento::porcentaje_retencionExit);
    return lateral;
}

// Only stores the pointer: the controls keep their current text and nothing is read from the
// document here.
void TQorPestanyaCabeceraDocumento::Enlazar(TQorGMaestroDetalle *documento) { documento_ = documento; }

void TQorPestanyaCabeceraDocumento::MostrarEstadoDescuentoYRetencion()
{
    pnlDescuento->setVisible(descuento->isChecked());
    // isHidden reflects an explicit hide, so after QuitarRetencion hides the check box the
    // retention boxes stay hidden even when it is ticked, and the test works before the tab has
    // ever been shown.
    const bool conRetencion = !retencion->isHidden();
    for (QWidget *w : std::initializer_list<QWidget *>{porcentaje_retencion, lbPorcentajeRetencion,
                                                        EdImporte_Retencion, lbMonedaRetencion})
        w->setVisible(conRetencion && retencion->isChecked());
}

void TQorPestanyaCabeceraDocumento::QuitarRetencion()
{
    gbRetencion->setTitle(QString());
    retencion->hide();
    MostrarEstadoDescuentoYRetencion();
}

void TQorPestanyaCabeceraDocumento::QuitarComensales()
{
    comensales->hide();
    // Hides each label, anywhere under the same parent, whose buddy is the diners box.
    for (QLabel *etiqueta : comensales->parentWidget()->findChildren<QLabel *>())
        if (etiqueta->buddy() == comensales)
            etiqueta->hide();
}

void TQorPestanyaCabeceraDocumento::QuitarCliente()
{
    for (QWidget *w : std::initializer_list<QWidget *>{cliente_nombre, tbBuscarClientes, ref_cliente})
        w->hide();
    // Clears the button's own shortcut as well; the F4 action is set up on cliente_nombre and the
    // button, which are now hidden.
    tbBuscarClientes->setShortcut(QKeySequence());
    for (QLabel *etiqueta : cliente_nombre->parentWidget()->findChildren<QLabel *>())
        if (etiqueta->buddy() == cliente_nombre)
            etiqueta->hide();
}

void TQorPestanyaCabeceraDocumento::QuitarSeries()
{
    ref_serie->hide();
    lbSerie->hide();
}

void TQorPestanyaCabeceraDocumento::ParteProveedor()
{
    // The binding by name uses objectName, so renaming these boxes makes the document fill them
    // with the supplier rather than the customer.
    ref_cliente->setObjectName(QStringLiteral("ref_proveedor"));
    cliente_nombre->setObjectName(QStringLiteral("proveedor_nombre"));
    cliente_nombre->setPlaceholderText(QStringLiteral("Pulse F4 o el botón para buscar un proveedor"));
    lbCliente->setText(QStringLiteral("Proveedor"));
    tbBuscarClientes->setText(QStringLiteral("Buscar Proveedores"));
    tbBuscarClientes->setToolTip(QStringLiteral("Buscar Proveedores (F4)"));
    NuevoCliente->setObjectName(QStringLiteral("NuevoProveedor"));
    NuevoCliente->setText(QStringLiteral("Nuevo Proveedor"));
    VisualizarCliente->setObjectName(QStringLiteral("VisualizarProveedor"));
    VisualizarCliente->setText(QStringLiteral("Visualizar Proveedor"));
}

void TQorPestanyaCabeceraDocumento::MostrarParte(int id, const QString &nombre)
{
    ref_cliente->setText(QString::number(id));
    cliente_nombre->setText(nombre);
}

// Manual: codigo is editable, takes focus and is tinted. Otherwise it is read-only and skipped by
// Tab. The placeholder "Se asigna al guardar" appears only when numbering is not manual and the
// document is unsaved: manual=false, documentoGuardado=false shows it; manual=false,
// documentoGuardado=true shows none.
void TQorPestanyaCabeceraDocumento::AplicarNumeracionManual(bool manual, bool documentoGuardado)
{
    codigo->setReadOnly(!manual);
    codigo->setPlaceholderText(manual || documentoGuardado ? QString() : QStringLiteral("Se asigna al guardar"));
    codigo->setFocusPolicy(manual ? Qt::StrongFocus : Qt::NoFocus);
    QPalette paleta = codigo->palette();
    paleta.setColor(QPalette::Base, manual ? kColorCodigoEditable : QColor(Qt::white));
    codigo->setPalette(paleta);
    NumeracionManual->setChecked(manual);
}

// Toggles on the document's INumeracion_Manual, not on the action's tick. A saved document is one
// with IId above 0.
void TQorPestanyaCabeceraDocumento::NumeracionManualClick()
{
    if (!documento_)
        return;
    using D = TQorDatosMaestroDetalle;
    const bool guardado = documento_->IId.IValor > 0;
    if (documento_->Datos().INumeracion_Manual.IValor == 1) {
        documento_->AsignarValor(&D::INumeracion_Manual, 0);
        // Turning manual numbering off drops any typed code from the document and the box, so the
        // code is assigned again on save.
        documento_->AsignarCodigo(QString());
        codigo->clear();
        AplicarNumeracionManual(false, guardado);
    } else {
        documento_->AsignarValor(&D::INumeracion_Manual, 1);
        AplicarNumeracionManual(true, guardado);
        codigo->setFocus();
    }
}

// ------------------------------------------------------------ combo boxes --

void TQorPestanyaCabeceraDocumento::CargarEmpresas(TQorCargaComboBox &carga, int empresa)
{
    // The first entry "--SELECCIONE--" has id -1; the blocker keeps EmpresaCambiada from firing
    // while the list loads.
    carga.BPrimerRegistro = true;
    carga.STextoPrimero = QStringLiteral("--SELECCIONE--");
    carga.IidPrimero = -1;
    const QSignalBlocker bloqueo(ref_empresa);
    carga.CargarComboBox(wvCCB_EmpresasUsuario, ref_empresa, empresa);
}

void TQorPestanyaCabeceraDocumento::CargarSeries(TQorCargaComboBox &carga)
{
    // The current series is read before the reload and chosen again afterwards when its id is
    // above 0.
    const int actual = ref_serie->GetId();
    carga.BPrimerRegistro = false;
    carga.BRegistroSinAsignar = true;
    carga.CargarComboBox(wvCCB_Series, ref_serie, kIdMantenerSeleccion);
    // carga is shared with other loads, so the unassigned entry is switched off again right after
    // this one.
    carga.BRegistroSinAsignar = false;
    if (actual > 0)
        ref_serie->PosicionaEnRegistro(actual);
    else if (ref_serie->currentIndex() < 0)
        ref_serie->PosicionaEnRegistro(kIdSinAsignar);   // no default series: shown as unassigned
}

void TQorPestanyaCabeceraDocumento::CargarTiposDescuento()
{
    // The blocker keeps tipo_descuentoChange from writing a type into the document during the
    // load. Id 0 is a percentage and id 1 an amount, the ids tipo_descuentoChange tests.
    const QSignalBlocker bloqueo(tipo_descuento);
    tipo_descuento->Vaciar();
    tipo_descuento->AddRegistro(QStringLiteral("Porcentaje Fijo"), 0, true);
    tipo_descuento->AddRegistro(QStringLiteral("Importe Fijo"), 1, true);
    tipo_descuento->PosicionaEnRegistro(0);
}

void TQorPestanyaCabeceraDocumento::HabilitarDescuentoYRetencion(bool permite)
{
    // Both groups are enabled or disabled together, children included.
    gbRetencion->setEnabled(permite);
    gbDescuentos->setEnabled(permite);
}

void TQorPestanyaCabeceraDocumento::MostrarMesas(TQorParametros *parametro)
{
    // Cleared first, so with no document bound the list is left empty.
    silMesas->clear();
    if (!documento_)
        return;
    const QIcon imagen = IconoMesa(parametro, true);
    const TQorDatosMaestroDetalle &d = documento_->Datos();
    TQorMemTable *mesas = d.Mesas;
    TQorControlesDesactivados recorrido(mesas, TQorControlesDesactivados::ConservarFila);
    for (mesas->First(); !mesas->Eof(); mesas->Next()) {
        // Each tile takes the table's own ids and description, plus the document's code, net
        // amount and date at the start of that day.
        TQorDatosMesas datos;
        datos.ref_mesa = mesas->FieldByName(QStringLiteral("ref_mesa")).AsInteger();
        datos.ref_cabecera = mesas->FieldByName(QStringLiteral("ref_cabecera")).AsInteger();
        datos.Descripcion_Mesa = mesas->FieldByName(QStringLiteral("mesa_descripcion")).AsString();
        datos.Codigo = d.SCodigo.SValor;
        datos.Importe = d.SImporte_Neto.SValor;
        datos.Fecha = d.DFecha.DValor.startOfDay();
        AnadirTileMesa(silMesas, datos, imagen, QString());
    }
}

void TQorPestanyaCabeceraDocumento::EliminarMesaClick()
{
    // With no tiles or no document nothing happens; otherwise GestorMensajes must already be set,
    // as it is dereferenced, and refusals reach the user only when Notificar is set.
    if (silMesas->count() == 0 || !documento_)
        return;
    EliminarMesaElegida(silMesas, *documento_, *GestorMensajes, [this](const QString &texto) {
        if (Notificar)
            Notificar(texto);
    });
}

// ------------------------------------------------- discount and retention --

// A box holding a half-typed amount is refused: the user is told, the boxes
// show the document's values again and the document keeps them.
bool TQorPestanyaCabeceraDocumento::ImportesValidos(std::initializer_list<QLineEdit *> cajas)
{
    // Callers check documento_ first, since it is dereferenced here. The first invalid box stops
    // the check, and all three boxes are restored, not only the bad one: a half-typed percentage
    // also discards an amount typed but not yet written. An empty list passes.
    for (QLineEdit *caja : cajas) {
        if (EsImporteTecleado(caja->text()))
            continue;
        if (Notificar)
            Notificar(TextoImporteNoValido(caja->text()));
        const TQorDatosMaestroDetalle &d = documento_->Datos();
        porcentaje_descuento->setText(d.SPorcentaje_Descuento.SValor);
        importe_descuento->setText(d.SImporte_Descuento.SValor);
        porcentaje_retencion->setText(d.SPorcentaje_Retencion.SValor);
        return false;
    }
    return true;
}

void TQorPestanyaCabeceraDocumento::descuentoClick()
{
    pnlDescuento->setVisible(descuento->isChecked());
    // Runs before the document check, so the read-only state of the amount boxes follows the type
    // even with no document bound.
    tipo_descuentoChange();
    if (!documento_)
        return;
    using D = TQorDatosMaestroDetalle;
    if (descuento->isChecked()) {
        documento_->AsignarValor(&D::IDescuento, 1);
        // IDescuento is already 1 when the amounts are refused, so the totals are recomputed with
        // the document's previous amounts.
        if (ImportesValidos({porcentaje_descuento, importe_descuento})) {
            porcentaje_descuento->setText(FormatearTextoNumero(porcentaje_descuento->text(), 2));
            importe_descuento->setText(FormatearTextoNumero(importe_descuento->text(), 2));
            documento_->AsignarValor(&D::ITipo_Descuento, tipo_descuento->GetId());
            documento_->AsignarValor(&D::SPorcentaje_Descuento, porcentaje_descuento->text());
            documento_->AsignarValor(&D::SImporte_Descuento, importe_descuento->text());
        }
    } else {
        documento_->AsignarValor(&D::IDescuento, 0);
        // Without this flag the type and amounts stay in the document, so ticking the box again
        // brings back the previous discount.
        if (QuitarDescuentoVaciaImportes) {
            documento_->AsignarValor(&D::ITipo_Descuento, 0);
            documento_->AsignarValor(&D::SPorcentaje_Descuento, QStringLiteral("0,00"));
            documento_->AsignarValor(&D::SImporte_Descuento, QStringLiteral("0,00"));
        }
    }
    documento_->CalcularTotales();
}

void TQorPestanyaCabeceraDocumento::tipo_descuentoChange()
{
    if (documento_)
        documento_->AsignarValor(&TQorDatosMaestroDetalle::ITipo_Descuento, tipo_descuento->GetId());
    // Type 0 (percentage): the percentage box is editable and the amount box is read-only and
    // skipped by Tab; type 1 reverses both.
    const bool porcentaje = tipo_descuento->GetId() == 0;
    importe_descuento->setReadOnly(porcentaje);
    porcentaje_descuento->setReadOnly(!porcentaje);
    importe_descuento->setFocusPolicy(porcentaje ? Qt::NoFocus : Qt::StrongFocus);
    porcentaje_descuento->setFocusPolicy(porcentaje ? Qt::StrongFocus : Qt::NoFocus);
}

void TQorPestanyaCabeceraDocumento::DescuentoExit()
{
    // Both boxes are checked and both rewritten, although only the one of the current type can be
    // typed in.
    if (!documento_ || !ImportesValidos({porcentaje_descuento, importe_descuento}))
        return;
    using D = TQorDatosMaestroDetalle;
    porcentaje_descuento->setText(FormatearTextoNumero(porcentaje_descuento->text(), 2));
    importe_descuento->setText(FormatearTextoNumero(importe_descuento->text(), 2));
    documento_->AsignarValor(&D::ITipo_Descuento, tipo_descuento->GetId());
    documento_->AsignarValor(&D::SPorcentaje_Descuento, porcentaje_descuento->text());
    documento_->AsignarValor(&D::SImporte_Descuento, importe_descuento->text());
    documento_->CalcularTotales();
}

void TQorPestanyaCabeceraDocumento::retencionClick()
{
    const bool activa = retencion->isChecked();
    // Shown or hidden before the document check, so the boxes follow the tick even with no
    // document bound.
    MostrarEstadoDescuentoYRetencion();
    if (!documento_)
        return;
    // Only the flag is written; the percentage reaches the document through
    // porcentaje_retencionExit, which is why the focus goes to its box next.
    documento_->AsignarValor(&TQorDatosMaestroDetalle::IRetencion, activa ? 1 : 0);
    documento_->CalcularTotales();
    if (activa)
        porcentaje_retencion->setFocus();
}

void TQorPestanyaCabeceraDocumento::porcentaje_retencionExit()
{
    // A refused percentage leaves the document and its totals untouched.
    if (!documento_ || !ImportesValidos({porcentaje_retencion}))
        return;
    porcentaje_retencion->setText(FormatearTextoNumero(porcentaje_retencion->text(), 2));
    documento_->AsignarValor(&TQorDatosMaestroDetalle::SPorcentaje_Retencion, porcentaje_retencion->text());
    documento_->CalcularTotales();
}
