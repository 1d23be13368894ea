/*
 * Drives the edit page shared by every master-detail document kind, steered by a
 * TQorDescripcionDocumento copied at construction. The constructor builds only the common layout:
 * buttons, outer tabs, the header and payments tabs, and the lines panel. InicializaFrame then
 * adds the kind's own controls through virtual hooks, loads the combos, creates the
 * TQorGMaestroDetalle document, binds every part to it, starts or loads the record, and creates
 * the line picker. Saving goes from tbAceptarClick through the checks and PasarCabeceraAlDocumento
 * to GuardarRegistro, RegistroDevuelto and DespuesDeGuardar. GMaestroDetalle, CargaComboBox,
 * FInsertarLineas, FrameInicializado and soloLectura_ are shared by all handlers and released in
 * DestruyeFrame.
 */
#include "uGMaestroDetalle.h"

#include "QorCabecera.h"
#include "QorCajaFecha.h"
#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorDatosProvision.h"
#include "QorEnlaceWidgets.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorGestorMensajes.h"
#include "QorLineasEnBlanco.h"
#include "QorMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPestanyaCobrosDocumento.h"
#include "QorPiezasPaginaDocumento.h"
#include "QorQuery.h"
#include "QorSelectorLineas.h"
#include "uMuestraFrame.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFGMaestroDetalle::TFGMaestroDetalle(TQorParametros *parametro, const TQorDescripcionDocumento &descripcion)
    : TFrFrmBase(parametro), descripcion_(descripcion)
{
    setObjectName(descripcion_.ObjectName);
    // Only the shared layout is built here. A kind's own controls wait for InicializaFrame, where
    // virtual calls reach the derived class.
    CrearControles();
}

TFGMaestroDetalle::~TFGMaestroDetalle() = default;

// ----------------------------------------------------------------- layout --

void TFGMaestroDetalle::CrearBotones()
{
    if (auto *capa = qobject_cast<QHBoxLayout *>(pnSuperior->layout())) {
        TQorCabecera cabecera{pnSuperior, AdvSmoothLabel4, capa};
        // Each button is as wide as its text plus 24 px and 40 px tall. It is moved to just before
        // tbSalir, so the buttons keep their creation order to the left of the exit button.
        const auto boton = [&](const char *nombre, const QString &texto) {
            QToolButton *b = cabecera.AgregarBoton(nombre, texto);
            b->setFixedSize(QFontMetrics(b->font()).horizontalAdvance(texto) + 24, 40);
            capa->removeWidget(b);
            capa->insertWidget(capa->indexOf(tbSalir), b);
            return b;
        };
        tbBuscar = boton("tbBuscar", QStringLiteral("Buscar articulos"));
        tbDatosMaestroDetalle = boton("tbDatosMaestroDetalle", QStringLiteral("Datos Facturación"));
        tbImprimirTicket = boton("tbImprimirTicket", QStringLiteral("Imprimir ticket"));
        tbImprimir = boton("tbImprimir", QStringLiteral("Imprimir"));
        tbAceptar = boton("tbAceptar", QStringLiteral("Aceptar"));
    }
    // The header is shown first, so the button that returns to it starts hidden. It and tbBuscar
    // swap visibility from then on.
    tbDatosMaestroDetalle->hide();
    tbAceptar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    tbAceptar->setToolTip(QStringLiteral("Aceptar (Ctrl+S)"));
    tbImprimir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    if (!descripcion_.AyudaImprimir.isEmpty())
        tbImprimir->setToolTip(descripcion_.AyudaImprimir);
    tbBuscar->setToolTip(QStringLiteral("Buscar articulos (F3)"));
    // F3 goes from the header to the picker and back at once: a button's own
    // shortcut shows it pressed for a moment before its click, and what the
    // user types meanwhile would land in the box left behind, not in the
    // picker's filter.
    auto *alternar = new QAction(this);
    alternar->setObjectName(QStringLiteral("acBuscarArticulosF3"));
    alternar->setShortcut(QKeySequence(Qt::Key_F3));
    addAction(alternar);
    connect(alternar, &QAction::triggered, this, [this] {
        // Only one of the two buttons is visible at a time, so F3 clicks whichever is showing and
        // toggles between header and picker.
        for (QToolButton *boton : {tbBuscar, tbDatosMaestroDetalle})
            if (boton->isVisible() && boton->isEnabled()) {
                boton->click();
                return;
            }
    });

    connect(tbAceptar, &QToolButton::clicked, this, &TFGMaestroDetalle::tbAceptarClick);
    connect(tbImprimir, &QToolButton::clicked, this, [this] { tbImprimirClick(false); });
    connect(tbImprimirTicket, &QToolButton::clicked, this, [this] { tbImprimirClick(true); });
    connect(tbBuscar, &QToolButton::clicked, this, &TFGMaestroDetalle::tbBuscarClick);
    connect(tbDatosMaestroDetalle, &QToolButton::clicked, this, &TFGMaestroDetalle::tbDatosMaestroDetalleClick);
    // The base class's handler is dropped so that exiting always goes through tbSalirClick, which
    // closes directly when the page is read-only.
    disconnect(tbSalir, &QToolButton::clicked, this, nullptr);
    connect(tbSalir, &QToolButton::clicked, this, &TFGMaestroDetalle::tbSalirClick);
}

// Outer tabs, the header's (its inner tabs) and the picker's, over the lines.
void TFGMaestroDetalle::CrearControles()
{
    CrearBotones();
    // From top to bottom: title, lock notice, outer tabs, then the lines panel with stretch 1 so
    // it takes the spare height.
    auto *capa = new QVBoxLayout(pnCentral);
    capa->setContentsMargins(10, 6, 10, 6);
    lbTitulo = ControlNombrado<QLabel>(pnCentral, "lbTitulo");
    lbTitulo->setStyleSheet(QStringLiteral("font: bold 16px;"));
    capa->addWidget(lbTitulo);
    lbBloqueado = ControlNombrado<QLabel>(pnCentral, "lbBloqueado");
    lbBloqueado->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    lbBloqueado->hide();
    capa->addWidget(lbBloqueado);

    pgcMaestroDetalle = ControlNombrado<QTabWidget>(pnCentral, "pgcMaestroDetalle");
    pgcMaestroDetalle->tabBar()->hide();   // the picker is entered through its button
    pgcMaestroDetalle->setDocumentMode(true);
    capa->addWidget(pgcMaestroDetalle);

    // Created without a parent; addTab reparents them into the tab widget.
    tbsCabeceraMaestroDetalle = ControlNombrado<QWidget>(nullptr, "tbsCabeceraMaestroDetalle");
    tbsInsertarLineas = ControlNombrado<QWidget>(nullptr, "tbsInsertarLineas");
    pgcMaestroDetalle->addTab(tbsCabeceraMaestroDetalle, QStringLiteral("Cabecera"));
    pgcMaestroDetalle->addTab(tbsInsertarLineas, QStringLiteral("Insertar Lineas"));
    auto *capaPicker = new QVBoxLayout(tbsInsertarLineas);
    capaPicker->setContentsMargins(0, 0, 0, 0);

    // CrearPartes must run first: it creates PanelLineas, which is added next.
    CrearPartes();
    // The lines stay in sight under the header and under the picker alike:
    // a line picked (or scanned) is seen as it comes.
    capa->addWidget(PanelLineas, 1);
    connect(pgcMaestroDetalle, &QTabWidget::currentChanged, this, &TFGMaestroDetalle::RepartirAltura);
    // Called once by hand so the header, current at start, gets its size policies before any tab
    // change.
    RepartirAltura();
    ConectarPartes();
}

// The header takes the height it needs and the lines the rest; the picker
// shares it with the lines. The tab not shown does not count (a stack of
// tabs is as tall as its tallest).
void TFGMaestroDetalle::RepartirAltura()
{
    // With the picker shown, the header tab is vertically Ignored and the tabs get stretch 1,
    // sharing spare height evenly with the lines. With the header shown, the picker is Ignored and
    // stretch 0 leaves the tabs at the header's preferred height, giving the rest to the lines.
    const bool picker = pgcMaestroDetalle->currentWidget() == tbsInsertarLineas;
    tbsCabeceraMaestroDetalle->setSizePolicy(QSizePolicy::Preferred, picker ? QSizePolicy::Ignored : QSizePolicy::Preferred);
    tbsInsertarLineas->setSizePolicy(QSizePolicy::Preferred, picker ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    if (auto *capa = qobject_cast<QBoxLayout *>(pnCentral->layout()))
        capa->setStretchFactor(pgcMaestroDetalle, picker ? 1 : 0);
}

// The header's inner tabs (header data, payments) and the lines.
void TFGMaestroDetalle::CrearPartes()
{
    auto *capaCabecera = new QVBoxLayout(tbsCabeceraMaestroDetalle);
    capaCabecera->setContentsMargins(0, 0, 0, 0);
    pgcCabeceraMaestroDetalle = ControlNombrado<QTabWidget>(tbsCabeceraMaestroDetalle, "pgcCabeceraMaestroDetalle");
    // Both tabs start without a parent and are reparented by addTab below. The header tab is index
    // 0 and payments is index 1, which CambioPestanyaCabecera relies on.
    PestanyaCabecera = new TQorPestanyaCabeceraDocumento(nullptr);
    PestanyaCobros = new TQorPestanyaCobrosDocumento(nullptr);
    pgcCabeceraMaestroDetalle->addTab(PestanyaCabecera, descripcion_.CaptionDatos);
    pgcCabeceraMaestroDetalle->addTab(PestanyaCobros, descripcion_.CaptionCobros);
    capaCabecera->addWidget(pgcCabeceraMaestroDetalle);
    PanelLineas = new TQorPanelLineasDocumento(pnCentral);

    // All three parts share one notifier, so every part's notice appears through the page's
    // MostrarNotificacion.
    const auto notificar = [this](const QString &texto) { MostrarNotificacion(texto); };
    PestanyaCabecera->Notificar = notificar;
    PestanyaCabecera->GestorMensajes = GMensajes;
    PestanyaCabecera->QuitarDescuentoVaciaImportes = descripcion_.QuitarDescuentoVaciaImportes;
    PestanyaCobros->Notificar = notificar;
    PestanyaCobros->GestorMensajes = GMensajes;
    PestanyaCobros->CobraDevoluciones = descripcion_.CobraDevoluciones;
    // Before the payments tab makes a receipt, it asks the page, which copies the header into the
    // document and checks for a party.
    PestanyaCobros->PrepararRecibo = [this] { return PreparadaParaRecibo(); };
    PestanyaCobros->AbrirReciboDeProvision = [this](TQorDatosProvision &provision) {
        MostrarReciboDeProvision(provision);
    };
    PanelLineas->Notificar = notificar;
    // These lambdas read the lists on each call, so the parts see the lists as last refreshed by
    // ActualizarImpuestosYEstado.
    PanelLineas->Impuestos = [this] { return ListaImpuestos; };
    // The description's flags remove header pieces this kind does not use. ParteProveedor switches
    // the party boxes to the supplier.
    if (!descripcion_.Retencion)
        PestanyaCabecera->QuitarRetencion();
    if (!descripcion_.Comensales)
        PestanyaCabecera->QuitarComensales();
    if (!descripcion_.Cliente)
        PestanyaCabecera->QuitarCliente();
    if (!descripcion_.Series)
        PestanyaCabecera->QuitarSeries();
    if (descripcion_.ParteProveedor)
        PestanyaCabecera->ParteProveedor();
    PanelLineas->Almacenes = [this] { return ListaAlmacenes; };
    // A typed code is filled by the picker, as a picked article is; when
    // the user is to choose among the code's rows, the picker comes forward.
    PanelLineas->CompletarLinea = [this](const QString &codigo) {
        // Before InicializaFrame creates the picker, or when no picker is available, a typed code
        // gets an empty answer.
        if (!FInsertarLineas)
            return TQorRespuestaCodigo{};
        const TQorRespuestaCodigo respuesta = FInsertarLineas->CompletarLineaPorCodigo(codigo);
        if (respuesta.Elegir)
            MostrarSelector();
        return respuesta;
    };
    PanelLineas->EnfocarEleccion = [this] {
        if (FInsertarLineas)
            FInsertarLineas->EnfocarEleccion();
    };
}

// What a part cannot do alone it asks of the page.
void TFGMaestroDetalle::ConectarPartes()
{
    TQorPestanyaCabeceraDocumento *cabecera = PestanyaCabecera;
    connect(cabecera, &TQorPestanyaCabeceraDocumento::BuscarParte, this, &TFGMaestroDetalle::tbBuscarClientesClick);
    connect(cabecera, &TQorPestanyaCabeceraDocumento::NuevaParte, this, &TFGMaestroDetalle::NuevoClienteClick);
    connect(cabecera, &TQorPestanyaCabeceraDocumento::VisualizarParte, this,
            &TFGMaestroDetalle::VisualizarClienteClick);
    connect(cabecera, &TQorPestanyaCabeceraDocumento::EmpresaCambiada, this, &TFGMaestroDetalle::TomarEmpresa);
    connect(cabecera, &TQorPestanyaCabeceraDocumento::FechaCambiada, this, &TFGMaestroDetalle::TomarFecha);
    connect(cabecera, &TQorPestanyaCabeceraDocumento::GestionarSeries, this, &TFGMaestroDetalle::GestionSeriesClick);
    connect(cabecera, &TQorPestanyaCabeceraDocumento::SeleccionarMesas, this, &TFGMaestroDetalle::tbInsertarMesaClick);

    TQorPestanyaCobrosDocumento *cobros = PestanyaCobros;
    connect(cobros, &TQorPestanyaCobrosDocumento::GestionarFormasPago, this,
            &TFGMaestroDetalle::GestionFormasPagoClick);
    connect(cobros, &TQorPestanyaCobrosDocumento::NuevoReciboPedido, this, &TFGMaestroDetalle::NuevoReciboClick);
    connect(cobros, &TQorPestanyaCobrosDocumento::RecibosCambiados, this,
            &TFGMaestroDetalle::ActualizarImpuestosYEstado);
    connect(cobros, &TQorPestanyaCobrosDocumento::ImprimirTicketRecibosPedido, this,
            &TFGMaestroDetalle::ImprimirTicketRecibosClick);

    connect(PanelLineas, &TQorPanelLineasDocumento::EliminarLineaPedida, this, &TFGMaestroDetalle::EliminarLineaClick);
    connect(pgcCabeceraMaestroDetalle, &QTabWidget::currentChanged, this, &TFGMaestroDetalle::CambioPestanyaCabecera);
    // The button that switches between the header and the picker offers the
    // other one, however the page came forward (a date box refused by a save
    // brings the header back itself).
    connect(pgcMaestroDetalle, &QTabWidget::currentChanged, this, [this] {
        // Runs on every outer tab change. When the header is current, tbBuscar is offered;
        // otherwise tbDatosMaestroDetalle is.
        const bool cabecera = pgcMaestroDetalle->currentWidget() == tbsCabeceraMaestroDetalle;
        tbBuscar->setVisible(cabecera);
        tbDatosMaestroDetalle->setVisible(!cabecera);
    });
}

// ----------------------------------------------------------------- set-up --

void TFGMaestroDetalle::InicializaFrame()
{
    // A kind's own controls join the header once the kind's object exists.
    TQorPestanyaCabeceraDocumento &cabecera = *PestanyaCabecera;
    // The tab order is chained from the party search button through each of the kind's controls,
    // in the order returned, and ends at the diners box.
    QWidget *anterior = cabecera.tbBuscarClientes;
    for (QWidget *propio : CrearControlesPropios(cabecera.DatosCabecera(), cabecera.Rejilla(),
                                                 TQorPestanyaCabeceraDocumento::kFilaControlesPropios)) {
        QWidget::setTabOrder(anterior, propio);
        anterior = propio;
    }
    QWidget::setTabOrder(anterior, cabecera.comensales);
    // Cleared so that an activation before any party page has been opened assigns nothing.
    BAsignarDatosCliente = false;
    SCaptionPagina = descripcion_.CaptionPagina;
    lbTitulo->setText(descripcion_.TituloPagina);
    cabecera.lbCodigo->setText(descripcion_.CaptionCodigo);
    tbDatosMaestroDetalle->setText(descripcion_.CaptionDatos.trimmed());
    tbDatosMaestroDetalle->setToolTip(descripcion_.CaptionDatos.trimmed() + QStringLiteral(" (F3)"));
    // Given the search button's width so that swapping the two buttons does not shift the button
    // bar.
    tbDatosMaestroDetalle->setFixedWidth(tbBuscar->width());
    pgcMaestroDetalle->setCurrentWidget(tbsCabeceraMaestroDetalle);
    pgcCabeceraMaestroDetalle->setCurrentIndex(0);
    // The payments tab is hidden, not removed, so index 1 still refers to it.
    if (!descripcion_.Cobros)
        pgcCabeceraMaestroDetalle->setTabVisible(pgcCabeceraMaestroDetalle->indexOf(PestanyaCobros), false);

    cabecera.pnlMesas->setVisible(Parametro->GetParametro(QStringLiteral("activar_mesas_en_tpv")));

    PanelLineas->lbTotalIVA->setText(QStringLiteral("Total ") + Parametro->Impuesto);
    AsignarSimboloMoneda();

    // Created before any combo is loaded and released in DestruyeFrame. The series and
    // payment-method handlers reuse it.
    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    cabecera.CargarEmpresas(*CargaComboBox, Parametro->idEmpresa);
    cabecera.CargarSeries(*CargaComboBox);
    cabecera.CargarTiposDescuento();
    PestanyaCobros->CargarFormasPago(*CargaComboBox);
    CargarCombosPropios();

    // The list page this page was opened from shows each save at once, when
    // it can (a page with MostrarRegistroGuardado(int)).
    if (FrameAnterior && FrameAnterior->metaObject()->indexOfSlot("MostrarRegistroGuardado(int)") >= 0)
        connect(this, SIGNAL(RegistroDevuelto(int,QString)), FrameAnterior.data(), SLOT(MostrarRegistroGuardado(int)));

    // The document is created only after the combos are loaded and is bound to the page's controls
    // through EnlaceControles.
    GMaestroDetalle = new TQorGMaestroDetalle(this, Parametro, descripcion_.Tipo, EnlaceControles());
    using TAlmacen = TQorDescripcionDocumento::TAlmacenLineas;
    // Siempre always gives the lines a warehouse. SegunControlStock does so only when the
    // stock-control parameter is on. Any other value gives none.
    const bool almacen = descripcion_.AlmacenLineas == TAlmacen::Siempre ||
                         (descripcion_.AlmacenLineas == TAlmacen::SegunControlStock &&
                          Parametro->GetParametro(QStringLiteral("control_de_stock_en_articulos")));
    // When no tax name is configured, the lines' tax column is labelled "IVA".
    PanelLineas->Enlazar(GMaestroDetalle, Parametro->Impuesto.isEmpty() ? QStringLiteral("IVA") : Parametro->Impuesto,
                         descripcion_.ColumnaMarcaLineas, almacen);
    GMaestroDetalle->AsignarAlmacenElegibleEnLineas(almacen);
    PestanyaCobros->Enlazar(GMaestroDetalle, descripcion_.TituloCobrado);

    // The ticket button needs a ticket printer reference above 0. Ticket receipts also need the
    // kind to have a receipts print type.
    const bool ticket = Parametro->DatosImpresoras.Ref_Impresora_Tickets > 0;
    const bool ticketRecibos = ticket && descripcion_.ImpresoRecibos != TQorTipoImpreso::wvTI_Unk;
    tbImprimirTicket->setVisible(ticket);
    PestanyaCobros->MostrarTicketRecibos(ticketRecibos);

    // IdRegistro <= 0 starts a new document. When a record to duplicate is given, its data is
    // copied in before numbering and date are set.
    if (Apertura.IdRegistro <= 0) {
        if (Apertura.IdRegistroADuplicar > 0)
            GMaestroDetalle->DuplicarRegistro(Apertura.IdRegistroADuplicar);
        if (descripcion_.NumeracionSiempreManual)
            GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::INumeracion_Manual, 1);
        else
            cabecera.OfrecerNumeracionManual();
        AplicarNumeracionManual(GMaestroDetalle->Datos().INumeracion_Manual.IValor == 1);
        {
            // The signals are blocked so that setting today's server date does not fire
            // FechaCambiada. The date is then copied into the document explicitly.
            const QSignalBlocker bloqueo(cabecera.fecha);
            cabecera.fecha->setDate(Parametro->GetFechaHoraServer().date());
        }
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::DFecha, cabecera.fecha->date());
        // The new document takes the default company chosen above, with its decimals.
        TomarEmpresa();
    } else {
        GMaestroDetalle->CargarRegistro(Apertura.IdRegistro);
        // When the id loads nothing, only a message is shown and set-up continues with an empty
        // document.
        if (GMaestroDetalle->IId.IValor <= 0) {
            GMensajes->ShowMensaje(QStringLiteral("No se ha encontrado el registro con el identificador: ") +
                                   QString::number(Apertura.IdRegistro));
        } else if (GMaestroDetalle->Datos().INumeracion_Manual.IValor == 1) {
            AplicarNumeracionManual(true);
        } else {
            // A saved, automatically numbered document has its company, date and series disabled.
            AplicarNumeracionManual(false);
            for (QWidget *w :
                 std::initializer_list<QWidget *>{cabecera.ref_empresa, cabecera.fecha, cabecera.ref_serie})
                w->setEnabled(false);
        }
        // The loaded state of the discount and retention boxes.
        cabecera.MostrarEstadoDescuentoYRetencion();
        cabecera.tipo_descuentoChange();
        GMaestroDetalle->CalcularTotales();
    }

    // The header is bound only after the record is started or loaded, so it shows the document's
    // values.
    cabecera.Enlazar(GMaestroDetalle);
    MostrarMesas();
    PestanyaCobros->MostrarEstadoRecibos();
    ActualizarImpuestosYEstado();

    // The picker is created last, once the document exists. Without one, the tab shows a notice
    // instead.
    FInsertarLineas = CrearSelectorLineas(tbsInsertarLineas, GMaestroDetalle, Parametro, this);
    if (FInsertarLineas) {
        tbsInsertarLineas->layout()->addWidget(FInsertarLineas->Widget());
    } else {
        lbSelectorNoDisponible = ControlNombrado<QLabel>(tbsInsertarLineas, "lbSelectorNoDisponible");
        lbSelectorNoDisponible->setText(TextoSelectorLineasNoDisponible());
        lbSelectorNoDisponible->setAlignment(Qt::AlignCenter);
        tbsInsertarLineas->layout()->addWidget(lbSelectorNoDisponible);
    }
    // Set only now, so resizeEvent and TomarFecha do nothing during set-up.
    FrameInicializado = true;
    PanelLineas->AjustarColumnas();
    cabecera.ref_empresa->setFocus();
    // The lock notice is shown only for a saved document that another user holds.
    if (GMaestroDetalle->IId.IValor > 0 && GMaestroDetalle->Datos().BloqueadoPorOtro)
        MostrarBloqueo();
}

QString TFGMaestroDetalle::TextoBloqueo() const
{
    return QStringLiteral("El registro está bloqueado por el usuario ") + GMaestroDetalle->UsuarioBloqueo();
}

void TFGMaestroDetalle::MostrarBloqueo()
{
    // soloLectura_ makes tbAceptarClick refuse, tbSalirClick close without asking, and
    // ActualizarImpuestosYEstado keep editing off.
    soloLectura_ = true;
    lbBloqueado->setText(TextoBloqueo() + QStringLiteral(": solo se puede consultar."));
    lbBloqueado->show();
    // What is shown stays readable and printable; nothing takes a change.
    for (QLineEdit *e : pnCentral->findChildren<QLineEdit *>())
        e->setReadOnly(true);
    for (QPlainTextEdit *e : pnCentral->findChildren<QPlainTextEdit *>())
        e->setReadOnly(true);
    for (QAbstractSpinBox *e : pnCentral->findChildren<QAbstractSpinBox *>())
        e->setReadOnly(true);
    for (QAbstractItemView *v : pnCentral->findChildren<QAbstractItemView *>())
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Combos and buttons have no read-only mode in Qt, so they are disabled instead.
    for (QComboBox *c : pnCentral->findChildren<QComboBox *>())
        c->setEnabled(false);
    for (QAbstractButton *b : pnCentral->findChildren<QAbstractButton *>())
        b->setEnabled(false);
    // These buttons sit in pnSuperior, outside pnCentral, so the loops above do not reach them.
    for (QWidget *w : std::initializer_list<QWidget *>{tbAceptar, tbBuscar, tbDatosMaestroDetalle})
        w->setEnabled(false);
    PestanyaCabecera->HabilitarDescuentoYRetencion(false);
    PestanyaCabecera->DesactivarMenus();
    PestanyaCobros->DesactivarMenus();
    PanelLineas->DesactivarMenus();
    GMensajes->ShowMensaje(TextoBloqueo());
}

void TFGMaestroDetalle::DestruyeFrame()
{
    // Cleared first, so a resize during teardown no longer touches the lines panel.
    FrameInicializado = false;
    // The picker, which was created on the document, is deleted before the document is released,
    // and the header is unbound before that.
    delete FInsertarLineas;
    FInsertarLineas = nullptr;
    PestanyaCabecera->Enlazar(nullptr);
    if (GMaestroDetalle) {
        GMaestroDetalle->Liberar();
        GMaestroDetalle = nullptr;
    }
    if (CargaComboBox) {
        CargaComboBox->Liberar();
        CargaComboBox = nullptr;
    }
}

void TFGMaestroDetalle::resizeEvent(QResizeEvent *evento)
{
    TFrFrmBase::resizeEvent(evento);
    if (FrameInicializado)
        PanelLineas->AjustarColumnas();
}

// -------------------------------------------------------------- saving --

void TFGMaestroDetalle::FallaComprobacion(const QString &texto, QWidget *control)
{
    MostrarNotificacion(texto);
    // setCurrentWidget emits no signal when the header is already current, so the buttons are
    // swapped here as well. The control takes focus only if enabled.
    pgcMaestroDetalle->setCurrentWidget(tbsCabeceraMaestroDetalle);
    tbBuscar->show();
    tbDatosMaestroDetalle->hide();
    pgcCabeceraMaestroDetalle->setCurrentIndex(0);
    if (control && control->isEnabled())
        control->setFocus();
}

void TFGMaestroDetalle::tbAceptarClick()
{
    if (soloLectura_) {
        GMensajes->ShowMensaje(TextoBloqueo());
        return;
    }
    const TQorPestanyaCabeceraDocumento &cabecera = *PestanyaCabecera;
    // Checks stop at the first failure, in order: company, party (only for kinds that need a
    // customer), the date box, then the kind's own checks.
    if (cabecera.ref_empresa->GetId() <= 0) {
        FallaComprobacion(descripcion_.TextoSinEmpresa, cabecera.ref_empresa);
        return;
    }
    if (descripcion_.Cliente && IdParte() <= 0) {
        FallaComprobacion(descripcion_.TextoSinCliente, cabecera.cliente_nombre);
        return;
    }
    if (!cabecera.fecha->LeerAlGuardar())
        return;
    if (!ComprobarDatosPropios())
        return;
    // Only a document not yet saved gets IFinalizado = 1 here; a saved one keeps its stored value.
    if (GMaestroDetalle->IId.IValor <= 0)
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::IFinalizado, 1);
    // A cell or box still being typed in is part of the save (leaving it hands it over).
    PanelLineas->dbgLineas->setFocus();
    // The header copy repeats the date check and also checks the diners count; either can still
    // stop the save.
    if (!PasarCabeceraAlDocumento())
        return;
    if (!GMaestroDetalle->GuardarRegistro()) {
        // The document's own checks refuse; only a failure while writing is a fault.
        MostrarGuardadoNoHecho(*GMaestroDetalle, *GMensajes, [this](const QString &texto) { MostrarNotificacion(texto); });
        // An earlier save found stored, and the document read again as it
        // was stored (the later edits were not): the page shows it so.
        if (GMaestroDetalle->HalladoGuardado())
            MostrarDocumentoLeido();
        return;
    }
    // Emitted before DespuesDeGuardar, so the list page shows the stored record even when the
    // after-save step fails and this page stays open.
    emit RegistroDevuelto(GMaestroDetalle->IId.IValor, QString());
    // What a kind does once its document is stored; the page stays open when it fails.
    if (!DespuesDeGuardar())
        return;
    // The notices of the save (lines that moved no stock...), calmly.
    const QString avisos = GMaestroDetalle->Mensajes.join(QLatin1Char('\n')).trimmed();
    if (!avisos.isEmpty())
        GMensajes->ShowMensaje(avisos);
    CerrarFrame();
}

void TFGMaestroDetalle::MostrarDocumentoLeido()
{
    PestanyaCabecera->MostrarEstadoDescuentoYRetencion();
    PestanyaCabecera->tipo_descuentoChange();
    MostrarMesas();
    PestanyaCobros->MostrarEstadoRecibos();
    ActualizarImpuestosYEstado();
}

bool TFGMaestroDetalle::FechaSegunInterruptor(bool encendido, TQorCajaFecha *caja, const TQorCampo &campo)
{
    // When the switch is on, the box must read a valid date. When it is off, the box is reset to
    // the field's default without signals, and the result is always true.
    if (encendido)
        return caja->LeerAlGuardar();
    // Put back quietly: a change of date would rebuild what follows the dates.
    const QSignalBlocker bloqueo(caja);
    caja->setDate(campo.DValorDefault);
    return true;
}

bool TFGMaestroDetalle::PasarCabeceraAlDocumento()
{
    const TQorPestanyaCabeceraDocumento &cabecera = *PestanyaCabecera;
    // Nothing goes on (saved, printed, paid) with a date other than the one shown.
    if (!cabecera.fecha->LeerAlGuardar())
        return false;
    // The number of diners is a whole number or the save stops.
    bool esNumero = false;
    // For example, " 12 " gives 12, while "12a" or an empty box fails the conversion. The notice
    // then quotes the text as typed and focuses the diners box.
    const int numeroComensales = cabecera.comensales->text().trimmed().toInt(&esNumero);
    if (!esNumero) {
        FallaComprobacion(
            QStringLiteral("'%1' no es un número entero válido (comensales)").arg(cabecera.comensales->text()),
            cabecera.comensales);
        return false;
    }
    // Discount, retention, payment method and customer reached the document
    // when they changed.
    using D = TQorDatosMaestroDetalle;
    TQorGMaestroDetalle &d = *GMaestroDetalle;
    // Company, series, date, code, diners and description are copied on every call. The kind's own
    // controls follow last, through the virtual hook.
    d.AsignarValor(&D::IRef_Empresa, cabecera.ref_empresa->GetId());
    d.AsignarValor(&D::IRef_Serie, cabecera.ref_serie->GetId());
    d.AsignarValor(&D::DFecha, cabecera.fecha->date());
    PasarCodigoTecleadoAlDocumento();
    d.AsignarValor(&D::IComensales, numeroComensales);
    d.AsignarValor(&D::SDescripcion_Cabecera, cabecera.descripcion_cabecera->toPlainText());
    PasarControlesPropiosAlDocumento(d);
    return true;
}

void TFGMaestroDetalle::PasarCodigoTecleadoAlDocumento()
{
    // Only with manual numbering is the typed code the document's code; otherwise the box is
    // ignored.
    if (GMaestroDetalle->Datos().INumeracion_Manual.IValor == 1)
        GMaestroDetalle->AsignarCodigo(PestanyaCabecera->codigo->text());
}

void TFGMaestroDetalle::tbSalirClick()
{
    // A document shown read-only cannot have changed: nothing to ask.
    if (soloLectura_)
        CerrarFrame();
    else
        CancelarCambios();
}

// -------------------------------------------------------------- customer --

int TFGMaestroDetalle::IdParte() const
{
    // Returns -1 before InicializaFrame creates the document and after DestruyeFrame releases it.
    if (!GMaestroDetalle)
        return -1;
    // The party is read from the supplier field or the customer field, according to
    // ParteProveedor.
    return descripcion_.ParteProveedor ? GMaestroDetalle->Datos().IRef_Proveedor.IValor
                                       : GMaestroDetalle->Datos().IRef_Cliente.IValor;
}

QString TFGMaestroDetalle::NombreParte() const
{
    return descripcion_.ParteProveedor ? QStringLiteral("proveedor") : QStringLiteral("cliente");
}

void TFGMaestroDetalle::AsignarCliente(int id, const QString &nombre)
{
    // The name as chosen is the document's; the boxes only show it.
    using D = TQorDatosMaestroDetalle;
    if (descripcion_.ParteProveedor) {
        // The name is assigned after the party's data is loaded, so the document ends with the
        // name as chosen.
        GMaestroDetalle->AsignarValor(&D::IRef_Proveedor, id);
        GMaestroDetalle->CargarDatosProveedor();
        GMaestroDetalle->AsignarValor(&D::SProveedor_Nombre, nombre);
    } else {
        GMaestroDetalle->AsignarValor(&D::IRef_Cliente, id);
        GMaestroDetalle->CargarDatosCliente();
        GMaestroDetalle->AsignarValor(&D::SCliente_Nombre, nombre);
    }
    // The payment method shown is refreshed because the party just changed.
    PestanyaCabecera->MostrarParte(id, nombre);
    PestanyaCobros->MostrarFormaPago();
}

void TFGMaestroDetalle::tbBuscarClientesClick()
{
    // Cleared so that the notice holds only the reasons this check gives.
    GMaestroDetalle->Mensajes.clear();
    if (!GMaestroDetalle->PermiteModificarCliente()) {
        MostrarNotificacion(GMaestroDetalle->Mensajes.join(QLatin1Char('\n')).trimmed());
        return;
    }
    int id = -1;
    QString nombre;
    // The selector reports its choice through this callback. An id above 0 is assigned, 0 opens a
    // new-party page, and -1 (nothing chosen) does nothing.
    const auto alElegir = [&](int elegido, const QString &nombreElegido) {
        id = elegido;
        nombre = nombreElegido;
    };
    if (!MuestraForm(Parametro, descripcion_.ParteProveedor ? QStringLiteral("FSelProveedor") : QStringLiteral("FSelCliente"),
                     {}, alElegir))
        return;
    if (id > 0)
        AsignarCliente(id, nombre);
    else if (id == 0)
        NuevoClienteClick();
}

bool TFGMaestroDetalle::AbrirPaginaParte(int idParte)
{
    TQorApertura apertura;
    apertura.IdRegistro = idParte;
    // Reset before opening, so a party saved on an earlier visit is not assigned again. The
    // callback fills it only when the party page returns a saved record.
    parteGuardada_ = {};
    return MuestraFrame(Parametro, PaginaParte(), this, apertura,
                        [this](int id, const QString &nombre) { parteGuardada_ = {id, nombre}; });
}

void TFGMaestroDetalle::NuevoClienteClick()
{
    // Set only when the party page actually opened; OnActivateFrame reads it when this page comes
    // back.
    if (AbrirPaginaParte(-1))
        BAsignarDatosCliente = true;
}

void TFGMaestroDetalle::VisualizarClienteClick()
{
    if (IdParte() <= 0) {
        MostrarNotificacion(QStringLiteral("No hay ningún %1 seleccionado").arg(NombreParte()));
        return;
    }
    if (AbrirPaginaParte(IdParte()))
        BAsignarDatosCliente = true;
}

void TFGMaestroDetalle::OnActivateFrame()
{
    if (BAsignarDatosCliente) {
        // Cleared before assigning, so later activations do not assign the same party again.
        // Nothing is assigned unless the party page saved one with an id above 0.
        BAsignarDatosCliente = false;
        if (parteGuardada_.Id > 0)
            AsignarCliente(parteGuardada_.Id, parteGuardada_.Nombre);
    }
    if (FInsertarLineas)
        FInsertarLineas->RecargarInformacion();
}

// ---------------------------------------------------- series, payment, date --

void TFGMaestroDetalle::GestionSeriesClick()
{
    // The series combo is reloaded only when the management form reports success.
    if (MuestraForm(Parametro, QStringLiteral("FGSeries")))
        PestanyaCabecera->CargarSeries(*CargaComboBox);
}

void TFGMaestroDetalle::GestionFormasPagoClick()
{
    if (MuestraForm(Parametro, QStringLiteral("FGFormasPago")))
        PestanyaCobros->CargarFormasPago(*CargaComboBox);
}

// A new document takes the company chosen, with its decimals.
void TFGMaestroDetalle::TomarEmpresa()
{
    // Only a document not yet saved follows the company box, and a company id <= 0 is ignored.
    if (!GMaestroDetalle || GMaestroDetalle->IId.IValor > 0)
        return;
    const int empresa = PestanyaCabecera->ref_empresa->GetId();
    if (empresa <= 0)
        return;
    GMaestroDetalle->AsignarEmpresaYDecimales(empresa);
}

// A new document takes the date chosen and works out its instalments again.
void TFGMaestroDetalle::TomarFecha()
{
    // TomarFecha does nothing until set-up has finished.
    if (!FrameInicializado)
        return;
    // A saved document keeps its stored date, but the tax rates still follow the date shown.
    if (GMaestroDetalle->IId.IValor <= 0) {
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::DFecha, PestanyaCabecera->fecha->date());
        GMaestroDetalle->GenerarProvisiones();
    }
    // The rates offered are those valid on the date shown.
    ActualizarImpuestosYEstado();
}

void TFGMaestroDetalle::AplicarNumeracionManual(bool manual)
{
    PestanyaCabecera->AplicarNumeracionManual(manual, GMaestroDetalle->IId.IValor > 0);
}

// ------------------------------------------------- tax rates and locking --

void TFGMaestroDetalle::ActualizarImpuestosYEstado()
{
    // The rates offered are the active ones whose validity range includes the date shown, in the
    // query's order. A failed query leaves the list empty.
    ListaImpuestos.clear();
    TQorQuery q(Parametro->Conexion);
    const QString dia = FechaATexto(0, PestanyaCabecera->fecha->date());
    if (q.EjecutaOpen(QStringLiteral("SELECT cantidad FROM tipo_impuestos"
                                     " WHERE inactivo = 0 AND desdefecha <= :dia AND hastafecha >= :dia"
                                     " ORDER BY comofloat(cantidad)"),
                      {{QStringLiteral("dia"), dia}})) {
        for (q.First(); !q.Eof(); q.Next())
            ListaImpuestos << q.FieldByName(QStringLiteral("cantidad")).AsString();
    }
    ListaAlmacenes.clear();
    // Warehouses are queried only when the lines can carry one, reusing the same query object.
    if (descripcion_.AlmacenLineas != TQorDescripcionDocumento::TAlmacenLineas::Sin &&
        q.EjecutaOpen(QStringLiteral("SELECT descripcion FROM almacenes ORDER BY descripcion"))) {
        for (q.First(); !q.Eof(); q.Next())
            ListaAlmacenes << q.FieldByName(QStringLiteral("descripcion")).AsString();
    }
    GMaestroDetalle->Errores.clear();
    // Editing is allowed only when the page is not read-only and the document permits it. This
    // drives the discount and retention boxes and the kind's own controls.
    const bool permite = !soloLectura_ && GMaestroDetalle->PermiteModificar();
    PestanyaCabecera->HabilitarDescuentoYRetencion(permite);
    HabilitarControlesPropios(permite);
}

// ----------------------------------------------------- print and ticket --

void TFGMaestroDetalle::Imprimir(TQorTipoImpreso tipo, TQorAccionImpreso accion)
{
    // A cell still being typed in prints (leaving it hands it over); a new
    // line nobody filled in is no part of the document.
    if (const QWidget *foco = QApplication::focusWidget(); foco && PanelLineas->dbgLineas->isAncestorOf(foco))
        PanelLineas->dbgLineas->setFocus();
    // Blank new lines are dropped before printing. A failed header copy then cancels the print.
    QuitarLineasNuevasEnBlanco(*GMaestroDetalle->Datos().Lineas);
    if (!PasarCabeceraAlDocumento())
        return;
    TQorImpresos impresos(this, Parametro);
    impresos.TTipoImpreso = tipo;
    impresos.AsociarObjeto(GMaestroDetalle);
    bool correcto = false;
    // An exception from Ejecutar is recorded as an error. After a failed print, messages appear as
    // a notice and errors as an error dialog, each only when non-empty.
    try {
        correcto = impresos.Ejecutar(accion);
    } catch (const std::exception &e) {
        impresos.Errores << MensajeDeExcepcion(e);
    }
    if (!correcto) {
        const QString mensajes = impresos.Mensajes.join(QLatin1Char('\n')).trimmed();
        if (!mensajes.isEmpty())
            MostrarNotificacion(mensajes);
        const QString errores = impresos.Errores.join(QLatin1Char('\n')).trimmed();
        if (!errores.isEmpty())
            GMensajes->ShowError(errores);
    }
    impresos.Liberar();
}

void TFGMaestroDetalle::tbImprimirClick(bool ticket)
{
    // The print button opens the print menu; the ticket button prints a ticket directly.
    Imprimir(descripcion_.Impreso, ticket ? TQorAccionImpreso::wvAI_Imprimir_Ticket : TQorAccionImpreso::wvAI_MostrarMenu);
}

void TFGMaestroDetalle::ImprimirTicketRecibosClick()
{
    // Without receipts, there is nothing to print.
    if (GMaestroDetalle->Datos().Recibos->IsEmpty())
        return;
    Imprimir(descripcion_.ImpresoRecibos, TQorAccionImpreso::wvAI_Imprimir_Ticket);
}

// ----------------------------------------------------------- the picker --

void TFGMaestroDetalle::tbBuscarClick()
{
    // The company is copied from the box first, because a new document may not hold one yet.
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::IRef_Empresa, PestanyaCabecera->ref_empresa->GetId());
    if (GMaestroDetalle->Datos().IRef_Empresa.IValor <= 0) {
        MostrarNotificacion(QStringLiteral("Debe de seleccionar una Empresa"));
        return;
    }
    // The tab comes forward first, so that the picker fits its grid to the size it is shown at.
    MostrarSelector();
    if (FInsertarLineas)
        FInsertarLineas->CambiarPestanya();
}

void TFGMaestroDetalle::MostrarSelector()
{
    pgcMaestroDetalle->setCurrentWidget(tbsInsertarLineas);
    tbBuscar->hide();
    tbDatosMaestroDetalle->show();
}

void TFGMaestroDetalle::tbDatosMaestroDetalleClick()
{
    pgcMaestroDetalle->setCurrentWidget(tbsCabeceraMaestroDetalle);
    tbDatosMaestroDetalle->hide();
    tbBuscar->show();
    // Returning to the header puts the focus in the lines grid.
    PanelLineas->dbgLineas->setFocus();
}

// -------------------------------------------------------------- lines --

void TFGMaestroDetalle::EliminarLineaClick()
{
    TQorMemTable *lineas = GMaestroDetalle->Datos().Lineas;
    // Nothing happens when there are no lines or no current row.
    if (lineas->IsEmpty() || lineas->RecNo() <= 0)
        return;
    GMaestroDetalle->Errores.clear();
    if (!GMaestroDetalle->PermiteModificarLinea()) {
        MostrarNotificacion(GMaestroDetalle->Errores.join(QLatin1Char('\n')).trimmed());
        return;
    }
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar la linea seleccionada?")))
        return;
    // The origin is read before the row is deleted. Only origins 2 and 3 are reported to the
    // picker, and only after a successful delete.
    const int origen = lineas->FieldByName(QStringLiteral("origen")).AsInteger();
    GMaestroDetalle->Mensajes.clear();
    if (!GMaestroDetalle->EliminarLinea()) {
        MostrarNotificacion(GMaestroDetalle->Mensajes.join(QLatin1Char('\n')).trimmed());
        return;
    }
    if ((origen == 2 || origen == 3) && FInsertarLineas)
        FInsertarLineas->LineaOrigenEliminada(origen);
}

// --------------------------------------------- instalments and receipts --

void TFGMaestroDetalle::CambioPestanyaCabecera(int indice)
{
    // Index 1 is the payments tab. Without a party, the previous tab is restored with signals
    // blocked, so this handler does not run again for that switch.
    if (indice == 1 && GMaestroDetalle && IdParte() <= 0) {
        const QSignalBlocker bloqueo(pgcCabeceraMaestroDetalle);
        pgcCabeceraMaestroDetalle->setCurrentIndex(pestanyaCabeceraAnterior_);
        MostrarNotificacion(
            QStringLiteral("Antes de gestionar los cobros debe tener un %1 seleccionado").arg(NombreParte()));
    } else {
        pestanyaCabeceraAnterior_ = indice;
    }
    // The payment method is shown again on every header tab change, including a refused one.
    PestanyaCobros->MostrarFormaPago();
}

void TFGMaestroDetalle::DespuesDeRecibos()
{
    PestanyaCobros->MostrarEstadoRecibos();
    ActualizarImpuestosYEstado();
}

bool TFGMaestroDetalle::ClienteParaRecibo()
{
    // Without a party, a notice is shown, the header's first tab comes forward, the party name box
    // takes focus, and the result is false.
    if (IdParte() > 0)
        return true;
    MostrarNotificacion(QStringLiteral("Para generar un recibo debe tener un %1 seleccionado").arg(NombreParte()));
    pgcCabeceraMaestroDetalle->setCurrentIndex(0);
    PestanyaCabecera->cliente_nombre->setFocus();
    return false;
}

void TFGMaestroDetalle::NuevoReciboClick()
{
    if (!ClienteParaRecibo())
        return;
    // The receipt's concept names the code typed so far, saved or not.
    PasarCodigoTecleadoAlDocumento();
    TQorApertura recibo;
    recibo.Objeto = GMaestroDetalle;
    if (MuestraForm(Parametro, QStringLiteral("FGRecibos"), recibo))
        DespuesDeRecibos();
}

// The party check runs only if the header copy succeeds; both must pass.
bool TFGMaestroDetalle::PreparadaParaRecibo() { return PasarCabeceraAlDocumento() && ClienteParaRecibo(); }

void TFGMaestroDetalle::MostrarReciboDeProvision(TQorDatosProvision &provision)
{
    // Only kinds that ask for it copy the date shown into the document before the receipt form
    // opens.
    if (descripcion_.FechaDesdePaginaAntesDeRecibo)
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::DFecha, PestanyaCabecera->fecha->date());
    TQorApertura recibo;
    recibo.Objeto = GMaestroDetalle;
    recibo.Objeto2 = &provision;
    if (MuestraForm(Parametro, QStringLiteral("FGRecibos"), recibo))
        DespuesDeRecibos();
}

// ---------------------------------------------------- restaurant tables --

void TFGMaestroDetalle::MostrarMesas() { PestanyaCabecera->MostrarMesas(Parametro); }

void TFGMaestroDetalle::tbInsertarMesaClick()
{
    TQorApertura mesas;
    mesas.Objeto = GMaestroDetalle;
    // The form's result is ignored, and the tables are shown again either way.
    MuestraForm(Parametro, QStringLiteral("FSelMesas"), mesas);
    MostrarMesas();
}
