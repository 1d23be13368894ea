#include "uGMaestroDetalle.h"

#include "QorCabecera.h"
#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorDatosProvision.h"
#include "QorEnlaceWidgets.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorGestorMensajes.h"
#include "QorMemTable.h"
#include "QorModeloMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPestanyaCobrosDocumento.h"
#include "QorPiezasPaginaDocumento.h"
#include "QorQuery.h"
#include "QorSelectorLineas.h"
#include "QorTablaMesas.h"
#include "uMuestraFrame.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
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
    CrearControles();
}

TFGMaestroDetalle::~TFGMaestroDetalle() = default;

// ----------------------------------------------------------------- layout --

void TFGMaestroDetalle::CrearBotones()
{
    if (auto *capa = qobject_cast<QHBoxLayout *>(pnSuperior->layout())) {
        TQorCabecera cabecera{pnSuperior, AdvSmoothLabel4, capa};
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
    tbDatosMaestroDetalle->hide();
    tbAceptar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    tbAceptar->setToolTip(QStringLiteral("Aceptar (Ctrl+S)"));
    tbImprimir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    if (!descripcion_.AyudaImprimir.isEmpty())
        tbImprimir->setToolTip(descripcion_.AyudaImprimir);
    tbBuscar->setShortcut(QKeySequence(Qt::Key_F3));
    tbBuscar->setToolTip(QStringLiteral("Buscar articulos (F3)"));
    tbDatosMaestroDetalle->setShortcut(QKeySequence(Qt::Key_F3));

    connect(tbAceptar, &QToolButton::clicked, this, &TFGMaestroDetalle::tbAceptarClick);
    connect(tbImprimir, &QToolButton::clicked, this, [this] { tbImprimirClick(false); });
    connect(tbImprimirTicket, &QToolButton::clicked, this, [this] { tbImprimirClick(true); });
    connect(tbBuscar, &QToolButton::clicked, this, &TFGMaestroDetalle::tbBuscarClick);
    connect(tbDatosMaestroDetalle, &QToolButton::clicked, this, &TFGMaestroDetalle::tbDatosMaestroDetalleClick);
    disconnect(tbSalir, &QToolButton::clicked, this, nullptr);
    connect(tbSalir, &QToolButton::clicked, this, &TFGMaestroDetalle::tbSalirClick);
}

// Outer tabs: the header (its inner tabs over the lines) and the picker.
void TFGMaestroDetalle::CrearControles()
{
    CrearBotones();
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
    capa->addWidget(pgcMaestroDetalle, 1);

    tbsCabeceraMaestroDetalle = ControlNombrado<QWidget>(nullptr, "tbsCabeceraMaestroDetalle");
    tbsInsertarLineas = ControlNombrado<QWidget>(nullptr, "tbsInsertarLineas");
    pgcMaestroDetalle->addTab(tbsCabeceraMaestroDetalle, QStringLiteral("Cabecera"));
    pgcMaestroDetalle->addTab(tbsInsertarLineas, QStringLiteral("Insertar Lineas"));
    auto *capaPicker = new QVBoxLayout(tbsInsertarLineas);
    capaPicker->setContentsMargins(0, 0, 0, 0);

    auto *capaCabecera = new QVBoxLayout(tbsCabeceraMaestroDetalle);
    capaCabecera->setContentsMargins(0, 0, 0, 0);
    pgcCabeceraMaestroDetalle = ControlNombrado<QTabWidget>(tbsCabeceraMaestroDetalle, "pgcCabeceraMaestroDetalle");
    PestanyaCabecera = new TQorPestanyaCabeceraDocumento(nullptr);
    PestanyaCobros = new TQorPestanyaCobrosDocumento(nullptr);
    pgcCabeceraMaestroDetalle->addTab(PestanyaCabecera, descripcion_.CaptionDatos);
    pgcCabeceraMaestroDetalle->addTab(PestanyaCobros, descripcion_.CaptionCobros);
    capaCabecera->addWidget(pgcCabeceraMaestroDetalle);
    PanelLineas = new TQorPanelLineasDocumento(tbsCabeceraMaestroDetalle);
    capaCabecera->addWidget(PanelLineas, 1);

    const auto notificar = [this](const QString &texto) { MostrarNotificacion(texto); };
    PestanyaCabecera->Notificar = notificar;
    PestanyaCabecera->QuitarDescuentoVaciaImportes = descripcion_.QuitarDescuentoVaciaImportes;
    PanelLineas->Notificar = notificar;
    PanelLineas->Impuestos = [this] { return ListaImpuestos; };
    TomarControlesDeLasPartes();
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
    // A typed code is filled by the picker, as a picked article is.
    PanelLineas->CompletarLinea = [this](const QString &codigo) {
        return FInsertarLineas ? FInsertarLineas->CompletarLineaPorCodigo(codigo) : QString();
    };
    CrearMenus();

    connect(tbBuscarClientes, &QToolButton::clicked, this, &TFGMaestroDetalle::tbBuscarClientesClick);
    connect(ref_empresa, &QComboBox::currentIndexChanged, this, &TFGMaestroDetalle::ref_empresaChange);
    connect(fecha, &QDateEdit::dateChanged, this, &TFGMaestroDetalle::fechaChange);
    connect(tbInsertarMesa, &QToolButton::clicked, this, &TFGMaestroDetalle::tbInsertarMesaClick);
    connect(tbNuevoRecibo, &QToolButton::clicked, this, &TFGMaestroDetalle::NuevoReciboClick);
    connect(pgcCabeceraMaestroDetalle, &QTabWidget::currentChanged, this, &TFGMaestroDetalle::CambioPestanyaCabecera);
}

void TFGMaestroDetalle::TomarControlesDeLasPartes()
{
    TQorPestanyaCabeceraDocumento &c = *PestanyaCabecera;
    tbsDatosMaestroDetalle = &c;
    ref_empresa = c.ref_empresa;
    fecha = c.fecha;
    ref_serie = c.ref_serie;
    codigo = c.codigo;
    lbCodigo = c.lbCodigo;
    ref_cliente = c.ref_cliente;
    cliente_nombre = c.cliente_nombre;
    tbBuscarClientes = c.tbBuscarClientes;
    comensales = c.comensales;
    descripcion_cabecera = c.descripcion_cabecera;
    gbDescuentos = c.gbDescuentos;
    descuento = c.descuento;
    pnlDescuento = c.pnlDescuento;
    tipo_descuento = c.tipo_descuento;
    porcentaje_descuento = c.porcentaje_descuento;
    importe_descuento = c.importe_descuento;
    gbRetencion = c.gbRetencion;
    retencion = c.retencion;
    porcentaje_retencion = c.porcentaje_retencion;
    EdImporte_Retencion = c.EdImporte_Retencion;
    pnlMesas = c.pnlMesas;
    tbInsertarMesa = c.tbInsertarMesa;
    silMesas = c.silMesas;

    tbsDatosCobro = PestanyaCobros;
    ref_forma_pago = PestanyaCobros->ref_forma_pago;
    tbNuevoRecibo = PestanyaCobros->tbNuevoRecibo;
    dbgProvisiones = PestanyaCobros->dbgProvisiones;
    dbgRecibos = PestanyaCobros->dbgRecibos;

    pnLineas = PanelLineas;
    dbgLineas = PanelLineas->dbgLineas;
    EdImporte_Bruto = PanelLineas->EdImporte_Bruto;
    EdImporte_Iva = PanelLineas->EdImporte_Iva;
    EdImporte_Neto = PanelLineas->EdImporte_Neto;
    EdImporte_Cobrado = PanelLineas->EdImporte_Cobrado;
    lbTotalIVA = PanelLineas->lbTotalIVA;
}

void TFGMaestroDetalle::CrearMenus()
{
    const auto accion = [this](QMenu *menu, const char *nombre, const QString &texto, auto metodo) {
        QAction *a = menu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        connect(a, &QAction::triggered, this, metodo);
        return a;
    };
    PopCliente = new QMenu(this);
    const bool proveedor = descripcion_.ParteProveedor;
    NuevoCliente = accion(PopCliente, proveedor ? "NuevoProveedor" : "NuevoCliente",
                          proveedor ? QStringLiteral("Nuevo Proveedor") : QStringLiteral("Nuevo Cliente"),
                          &TFGMaestroDetalle::NuevoClienteClick);
    VisualizarCliente = accion(PopCliente, proveedor ? "VisualizarProveedor" : "VisualizarCliente",
                               proveedor ? QStringLiteral("Visualizar Proveedor") : QStringLiteral("Visualizar Cliente"),
                               &TFGMaestroDetalle::VisualizarClienteClick);
    MenuContextualDocumento(cliente_nombre, PopCliente);

    popGSeries = new QMenu(this);
    GestionSeries = accion(popGSeries, "GestionSeries", QStringLiteral("Gestión de Series"),
                           &TFGMaestroDetalle::GestionSeriesClick);
    MenuContextualDocumento(ref_serie, popGSeries);

    popGFormaDePago = new QMenu(this);
    GestionFormasPago = accion(popGFormaDePago, "GestionFormasPago", QStringLiteral("Gestión de Formas de Pago"),
                               &TFGMaestroDetalle::GestionFormasPagoClick);
    MenuContextualDocumento(ref_forma_pago, popGFormaDePago);

    PopNumeracionManual = new QMenu(this);
    NumeracionManual = accion(PopNumeracionManual, "NumeracionManual", QStringLiteral("Numeración Manual"),
                              &TFGMaestroDetalle::NumeracionManualClick);
    NumeracionManual->setCheckable(true);

    popLineas = new QMenu(this);
    InsertarLinea = accion(popLineas, "InsertarLinea", QStringLiteral("Insertar"), &TFGMaestroDetalle::InsertarLineaClick);
    EliminarLinea = accion(popLineas, "EliminarLinea", QStringLiteral("Eliminar"), &TFGMaestroDetalle::EliminarLineaClick);
    InsertarLinea->setShortcut(QKeySequence(Qt::Key_Insert));
    EliminarLinea->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction *a : {InsertarLinea, EliminarLinea}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        dbgLineas->addAction(a);
    }
    MenuContextualDocumento(dbgLineas, popLineas);

    popProvisiones = new QMenu(this);
    GenerarRecibo = accion(popProvisiones, "GenerarRecibo", QStringLiteral("Generar Recibo"),
                           &TFGMaestroDetalle::GenerarReciboClick);
    MenuContextualDocumento(dbgProvisiones, popProvisiones);
    connect(dbgProvisiones, &QTableView::doubleClicked, this, &TFGMaestroDetalle::GenerarReciboClick);

    PopRecibos = new QMenu(this);
    NuevoRecibo = accion(PopRecibos, "NuevoRecibo", QStringLiteral("Nuevo Recibo"), &TFGMaestroDetalle::NuevoReciboClick);
    EliminarRecibo = accion(PopRecibos, "EliminarRecibo", QStringLiteral("Eliminar Recibo"),
                            &TFGMaestroDetalle::EliminarReciboClick);
    SeparadorTicketRecibos = PopRecibos->addSeparator();
    ImprimirTicketRecibos = accion(PopRecibos, "ImprimirTicketRecibos", QStringLiteral("Imprimir Ticket"),
                                   &TFGMaestroDetalle::ImprimirTicketRecibosClick);
    MenuContextualDocumento(dbgRecibos, PopRecibos);

    PopMesas = new QMenu(this);
    EliminarMesa = accion(PopMesas, "EliminarMesa", QStringLiteral("Eliminar Mesa"), &TFGMaestroDetalle::EliminarMesaClick);
    MenuContextualDocumento(silMesas, PopMesas);
}

// ----------------------------------------------------------------- set-up --

void TFGMaestroDetalle::InicializaFrame()
{
    // A kind's own controls join the header once the kind's object exists.
    QWidget *anterior = tbBuscarClientes;
    for (QWidget *propio : CrearControlesPropios(PestanyaCabecera->DatosCabecera(), PestanyaCabecera->Rejilla(),
                                                 TQorPestanyaCabeceraDocumento::kFilaControlesPropios)) {
        QWidget::setTabOrder(anterior, propio);
        anterior = propio;
    }
    QWidget::setTabOrder(anterior, comensales);
    BAsignarDatosCliente = false;
    SCaptionPagina = descripcion_.CaptionPagina;
    lbTitulo->setText(descripcion_.TituloPagina);
    lbCodigo->setText(descripcion_.CaptionCodigo);
    tbDatosMaestroDetalle->setText(descripcion_.CaptionDatos.trimmed());
    tbDatosMaestroDetalle->setToolTip(descripcion_.CaptionDatos.trimmed() + QStringLiteral(" (F3)"));
    tbDatosMaestroDetalle->setFixedWidth(tbBuscar->width());
    pgcMaestroDetalle->setCurrentWidget(tbsCabeceraMaestroDetalle);
    pgcCabeceraMaestroDetalle->setCurrentIndex(0);
    if (!descripcion_.Cobros)
        pgcCabeceraMaestroDetalle->setTabVisible(pgcCabeceraMaestroDetalle->indexOf(tbsDatosCobro), false);

    pnlMesas->setVisible(Parametro->GetParametro(QStringLiteral("activar_mesas_en_tpv")));

    lbTotalIVA->setText(QStringLiteral("Total ") + Parametro->Impuesto);
    AsignarSimboloMoneda();

    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    CargaComboBox->BPrimerRegistro = true;
    CargaComboBox->STextoPrimero = QStringLiteral("--SELECCIONE--");
    CargaComboBox->IidPrimero = -1;
    {
        const QSignalBlocker bloqueo(ref_empresa);
        CargaComboBox->CargarComboBox(wvCCB_EmpresasUsuario, ref_empresa, Parametro->idEmpresa);
    }
    CargarSeries();
    {
        const QSignalBlocker bloqueo(tipo_descuento);
        tipo_descuento->Vaciar();
        tipo_descuento->AddRegistro(QStringLiteral("Porcentaje Fijo"), 0, true);
        tipo_descuento->AddRegistro(QStringLiteral("Importe Fijo"), 1, true);
        tipo_descuento->PosicionaEnRegistro(0);
    }
    CargarFormasPago();
    CargarCombosPropios();

    // The list page this page was opened from shows each save at once, when
    // it can (a page with MostrarRegistroGuardado(int)).
    if (FrameAnterior && FrameAnterior->metaObject()->indexOfSlot("MostrarRegistroGuardado(int)") >= 0)
        connect(this, SIGNAL(RegistroDevuelto(int,QString)), FrameAnterior.data(), SLOT(MostrarRegistroGuardado(int)));

    GMaestroDetalle = new TQorGMaestroDetalle(this, Parametro, descripcion_.Tipo, EnlaceControles());
    using TAlmacen = TQorDescripcionDocumento::TAlmacenLineas;
    const bool almacen = descripcion_.AlmacenLineas == TAlmacen::Siempre ||
                         (descripcion_.AlmacenLineas == TAlmacen::SegunControlStock &&
                          Parametro->GetParametro(QStringLiteral("control_de_stock_en_articulos")));
    PanelLineas->Enlazar(GMaestroDetalle, Parametro->Impuesto.isEmpty() ? QStringLiteral("IVA") : Parametro->Impuesto,
                         descripcion_.ColumnaMarcaLineas, almacen);
    dsLineas = PanelLineas->dsLineas;
    PestanyaCobros->Enlazar(GMaestroDetalle, descripcion_.TituloCobrado);

    const bool ticket = Parametro->DatosImpresoras.Ref_Impresora_Tickets > 0;
    const bool ticketRecibos = ticket && descripcion_.ImpresoRecibos != TQorTipoImpreso::wvTI_Unk;
    tbImprimirTicket->setVisible(ticket);
    SeparadorTicketRecibos->setVisible(ticketRecibos);
    ImprimirTicketRecibos->setVisible(ticketRecibos);

    if (Apertura.IdRegistro <= 0) {
        if (Apertura.IdRegistroADuplicar > 0)
            GMaestroDetalle->DuplicarRegistro(Apertura.IdRegistroADuplicar);
        if (descripcion_.NumeracionSiempreManual)
            GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::INumeracion_Manual, 1);
        else
            MenuContextualDocumento(codigo, PopNumeracionManual);
        AplicarNumeracionManual(GMaestroDetalle->Datos().INumeracion_Manual.IValor == 1);
        {
            const QSignalBlocker bloqueo(fecha);
            fecha->setDate(Parametro->GetFechaHoraServer().date());
        }
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::DFecha, fecha->date());
        ref_empresaChange();
    } else {
        GMaestroDetalle->CargarRegistro(Apertura.IdRegistro);
        if (GMaestroDetalle->IId.IValor <= 0) {
            GMensajes->ShowMensaje(QStringLiteral("No se ha encontrado el registro con el identificador: ") +
                                   QString::number(Apertura.IdRegistro));
        } else if (GMaestroDetalle->Datos().INumeracion_Manual.IValor == 1) {
            AplicarNumeracionManual(true);
        } else {
            AplicarNumeracionManual(false);
            for (QWidget *w : std::initializer_list<QWidget *>{ref_empresa, fecha, ref_serie})
                w->setEnabled(false);
        }
        // The loaded state of the discount and retention boxes.
        PestanyaCabecera->MostrarEstadoDescuentoYRetencion();
        PestanyaCabecera->tipo_descuentoChange();
        GMaestroDetalle->CalcularTotales();
    }

    PestanyaCabecera->Enlazar(GMaestroDetalle);
    MostrarMesas();
    PestanyaCobros->MostrarEstadoRecibos();
    ActualizarImpuestosYEstado();

    FInsertarLineas = CrearSelectorLineas(tbsInsertarLineas, GMaestroDetalle, Parametro, this);
    if (FInsertarLineas) {
        tbsInsertarLineas->layout()->addWidget(FInsertarLineas->Widget());
    } else {
        lbSelectorNoDisponible = ControlNombrado<QLabel>(tbsInsertarLineas, "lbSelectorNoDisponible");
        lbSelectorNoDisponible->setText(TextoSelectorLineasNoDisponible());
        lbSelectorNoDisponible->setAlignment(Qt::AlignCenter);
        tbsInsertarLineas->layout()->addWidget(lbSelectorNoDisponible);
    }
    FrameInicializado = true;
    PanelLineas->AjustarColumnas();
    ref_empresa->setFocus();
    if (GMaestroDetalle->IId.IValor > 0 && GMaestroDetalle->Datos().BloqueadoPorOtro)
        MostrarBloqueo();
}

QString TFGMaestroDetalle::TextoBloqueo() const
{
    return QStringLiteral("El registro está bloqueado por el usuario ") + GMaestroDetalle->UsuarioBloqueo();
}

void TFGMaestroDetalle::MostrarBloqueo()
{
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
    for (QComboBox *c : pnCentral->findChildren<QComboBox *>())
        c->setEnabled(false);
    for (QAbstractButton *b : pnCentral->findChildren<QAbstractButton *>())
        b->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{tbAceptar, tbBuscar, tbDatosMaestroDetalle, gbRetencion, gbDescuentos})
        w->setEnabled(false);
    for (QMenu *menu : {PopCliente, popGSeries, popGFormaDePago, PopNumeracionManual, popLineas, popProvisiones, PopRecibos, PopMesas})
        for (QAction *accion : menu->actions())
            if (accion != ImprimirTicketRecibos && accion != SeparadorTicketRecibos)
                accion->setEnabled(false);
    GMensajes->ShowMensaje(TextoBloqueo());
}

void TFGMaestroDetalle::CargarSeries()
{
    const int actual = ref_serie->GetId();
    CargaComboBox->BPrimerRegistro = false;
    CargaComboBox->BRegistroSinAsignar = true;
    CargaComboBox->CargarComboBox(wvCCB_Series, ref_serie, kIdMantenerSeleccion);
    CargaComboBox->BRegistroSinAsignar = false;
    if (actual > 0)
        ref_serie->PosicionaEnRegistro(actual);
    else if (ref_serie->currentIndex() < 0)
        ref_serie->PosicionaEnRegistro(kIdSinAsignar);   // no default series: shown as unassigned
}

void TFGMaestroDetalle::CargarFormasPago()
{
    const int actual = ref_forma_pago->GetId();
    CargaComboBox->BPrimerRegistro = true;
    CargaComboBox->STextoPrimero = QStringLiteral("-SIN ASIGNAR-");
    CargaComboBox->IidPrimero = -1;
    const QSignalBlocker bloqueo(ref_forma_pago);
    CargaComboBox->CargarComboBox(wvCCB_Tipo_Pagos, ref_forma_pago, actual);
}

void TFGMaestroDetalle::DestruyeFrame()
{
    FrameInicializado = false;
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
    if (ref_empresa->GetId() <= 0) {
        FallaComprobacion(descripcion_.TextoSinEmpresa, ref_empresa);
        return;
    }
    if (descripcion_.Cliente && IdParte() <= 0) {
        FallaComprobacion(descripcion_.TextoSinCliente, cliente_nombre);
        return;
    }
    if (!EsFechaValida(fecha->text())) {
        FallaComprobacion(QStringLiteral("La fecha introducida no es válida"), fecha);
        return;
    }
    if (!ComprobarDatosPropios())
        return;
    if (GMaestroDetalle->IId.IValor <= 0)
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::IFinalizado, 1);
    // A cell or box still being typed in is part of the save (leaving it hands it over).
    dbgLineas->setFocus();
    if (!PasarCabeceraAlDocumento())
        return;
    if (!GMaestroDetalle->GuardarRegistro()) {
        const QString texto = GMaestroDetalle->Errores.join(QLatin1Char('\n')).trimmed();
        // The document's own checks refuse; only a failure while writing is a fault.
        if (GMaestroDetalle->FalloAlGuardar)
            GMensajes->ShowError(texto);
        else
            GMensajes->ShowMensaje(texto);
        return;
    }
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

bool TFGMaestroDetalle::PasarCabeceraAlDocumento()
{
    // The number of diners is a whole number or the save stops.
    bool esNumero = false;
    const int numeroComensales = comensales->text().trimmed().toInt(&esNumero);
    if (!esNumero) {
        FallaComprobacion(QStringLiteral("'%1' no es un número entero válido (comensales)").arg(comensales->text()),
                          comensales);
        return false;
    }
    // Discount, retention, payment method and customer reached the document
    // when they changed; codigo is typed only with manual numbering.
    using D = TQorDatosMaestroDetalle;
    TQorGMaestroDetalle &d = *GMaestroDetalle;
    d.AsignarValor(&D::IRef_Empresa, ref_empresa->GetId());
    d.AsignarValor(&D::IRef_Serie, ref_serie->GetId());
    d.AsignarValor(&D::DFecha, fecha->date());
    if (d.Datos().INumeracion_Manual.IValor == 1)
        d.AsignarValor(&D::SCodigo, codigo->text());
    d.AsignarValor(&D::IComensales, numeroComensales);
    d.AsignarValor(&D::SDescripcion_Cabecera, descripcion_cabecera->toPlainText());
    PasarControlesPropiosAlDocumento(d);
    return true;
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
    if (!GMaestroDetalle)
        return -1;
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
        GMaestroDetalle->AsignarValor(&D::IRef_Proveedor, id);
        GMaestroDetalle->CargarDatosProveedor();
        GMaestroDetalle->AsignarValor(&D::SProveedor_Nombre, nombre);
    } else {
        GMaestroDetalle->AsignarValor(&D::IRef_Cliente, id);
        GMaestroDetalle->CargarDatosCliente();
        GMaestroDetalle->AsignarValor(&D::SCliente_Nombre, nombre);
    }
    ref_cliente->setText(QString::number(id));
    cliente_nombre->setText(nombre);
    PestanyaCobros->MostrarFormaPago();
}

void TFGMaestroDetalle::tbBuscarClientesClick()
{
    GMaestroDetalle->Mensajes.clear();
    if (!GMaestroDetalle->PermiteModificarCliente()) {
        MostrarNotificacion(GMaestroDetalle->Mensajes.join(QLatin1Char('\n')).trimmed());
        return;
    }
    int id = -1;
    QString nombre;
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
    parteGuardada_ = {};
    return MuestraFrame(Parametro, PaginaParte(), this, apertura,
                        [this](int id, const QString &nombre) { parteGuardada_ = {id, nombre}; });
}

void TFGMaestroDetalle::NuevoClienteClick()
{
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
    if (MuestraForm(Parametro, QStringLiteral("FGSeries")))
        CargarSeries();
}

void TFGMaestroDetalle::GestionFormasPagoClick()
{
    if (MuestraForm(Parametro, QStringLiteral("FGFormasPago")))
        CargarFormasPago();
}

void TFGMaestroDetalle::ref_empresaChange()
{
    if (!GMaestroDetalle || GMaestroDetalle->IId.IValor > 0)
        return;
    const int empresa = ref_empresa->GetId();
    if (empresa <= 0)
        return;
    GMaestroDetalle->AsignarEmpresaYDecimales(empresa);
}

void TFGMaestroDetalle::fechaChange()
{
    if (!FrameInicializado)
        return;
    if (GMaestroDetalle->IId.IValor <= 0) {
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::DFecha, fecha->date());
        GMaestroDetalle->GenerarProvisiones();
    }
    // The rates offered are those valid on the date shown.
    ActualizarImpuestosYEstado();
}

void TFGMaestroDetalle::AplicarNumeracionManual(bool manual)
{
    PestanyaCabecera->AplicarNumeracionManual(manual, GMaestroDetalle->IId.IValor > 0);
    NumeracionManual->setChecked(manual);
}

void TFGMaestroDetalle::NumeracionManualClick()
{
    if (GMaestroDetalle->Datos().INumeracion_Manual.IValor == 1) {
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::INumeracion_Manual, 0);
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::SCodigo, QString());
        codigo->clear();
        AplicarNumeracionManual(false);
    } else {
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::INumeracion_Manual, 1);
        AplicarNumeracionManual(true);
        codigo->setFocus();
    }
}

// ------------------------------------------------- tax rates and locking --

void TFGMaestroDetalle::ActualizarImpuestosYEstado()
{
    ListaImpuestos.clear();
    TQorQuery q(Parametro->Conexion);
    const QString dia = FechaATexto(0, fecha->date());
    if (q.EjecutaOpen(QStringLiteral("SELECT cantidad FROM tipo_impuestos"
                                     " WHERE inactivo = 0 AND desdefecha <= :dia AND hastafecha >= :dia"
                                     " ORDER BY comofloat(cantidad)"),
                      {{QStringLiteral("dia"), dia}})) {
        for (q.First(); !q.Eof(); q.Next())
            ListaImpuestos << q.FieldByName(QStringLiteral("cantidad")).AsString();
    }
    ListaAlmacenes.clear();
    if (descripcion_.AlmacenLineas != TQorDescripcionDocumento::TAlmacenLineas::Sin &&
        q.EjecutaOpen(QStringLiteral("SELECT descripcion FROM almacenes ORDER BY descripcion"))) {
        for (q.First(); !q.Eof(); q.Next())
            ListaAlmacenes << q.FieldByName(QStringLiteral("descripcion")).AsString();
    }
    GMaestroDetalle->Errores.clear();
    const bool permite = !soloLectura_ && GMaestroDetalle->PermiteModificar();
    gbRetencion->setEnabled(permite);
    gbDescuentos->setEnabled(permite);
    HabilitarControlesPropios(permite);
}

// ----------------------------------------------------- print and ticket --

void TFGMaestroDetalle::Imprimir(TQorTipoImpreso tipo, TQorAccionImpreso accion)
{
    if (!PasarCabeceraAlDocumento())
        return;
    TQorImpresos impresos(this, Parametro);
    impresos.TTipoImpreso = tipo;
    impresos.AsociarObjeto(GMaestroDetalle);
    bool correcto = false;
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
    Imprimir(descripcion_.Impreso, ticket ? TQorAccionImpreso::wvAI_Imprimir_Ticket : TQorAccionImpreso::wvAI_MostrarMenu);
}

void TFGMaestroDetalle::ImprimirTicketRecibosClick()
{
    if (GMaestroDetalle->Datos().Recibos->IsEmpty())
        return;
    Imprimir(descripcion_.ImpresoRecibos, TQorAccionImpreso::wvAI_Imprimir_Ticket);
}

// ----------------------------------------------------------- the picker --

void TFGMaestroDetalle::tbBuscarClick()
{
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::IRef_Empresa, ref_empresa->GetId());
    if (GMaestroDetalle->Datos().IRef_Empresa.IValor <= 0) {
        MostrarNotificacion(QStringLiteral("Debe de seleccionar una Empresa"));
        return;
    }
    // The tab comes forward first, so that the picker fits its grid to the size it is shown at.
    pgcMaestroDetalle->setCurrentWidget(tbsInsertarLineas);
    tbBuscar->hide();
    tbDatosMaestroDetalle->show();
    if (FInsertarLineas)
        FInsertarLineas->CambiarPestanya();
}

void TFGMaestroDetalle::tbDatosMaestroDetalleClick()
{
    pgcMaestroDetalle->setCurrentWidget(tbsCabeceraMaestroDetalle);
    tbDatosMaestroDetalle->hide();
    tbBuscar->show();
    dbgLineas->setFocus();
}

// -------------------------------------------------------------- lines --

void TFGMaestroDetalle::InsertarLineaClick() { PanelLineas->InsertarLinea(); }

void TFGMaestroDetalle::EliminarLineaClick()
{
    TQorMemTable *lineas = GMaestroDetalle->Datos().Lineas;
    if (lineas->IsEmpty() || lineas->RecNo() <= 0)
        return;
    GMaestroDetalle->Errores.clear();
    if (!GMaestroDetalle->PermiteModificarLinea()) {
        MostrarNotificacion(GMaestroDetalle->Errores.join(QLatin1Char('\n')).trimmed());
        return;
    }
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar la linea seleccionada?")))
        return;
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
    if (indice == 1 && GMaestroDetalle && IdParte() <= 0) {
        const QSignalBlocker bloqueo(pgcCabeceraMaestroDetalle);
        pgcCabeceraMaestroDetalle->setCurrentIndex(pestanyaCabeceraAnterior_);
        MostrarNotificacion(
            QStringLiteral("Antes de gestionar los cobros debe tener un %1 seleccionado").arg(NombreParte()));
    } else {
        pestanyaCabeceraAnterior_ = indice;
    }
    PestanyaCobros->MostrarFormaPago();
}

void TFGMaestroDetalle::DespuesDeRecibos()
{
    PestanyaCobros->MostrarEstadoRecibos();
    ActualizarImpuestosYEstado();
}

bool TFGMaestroDetalle::ClienteParaRecibo()
{
    if (IdParte() > 0)
        return true;
    MostrarNotificacion(QStringLiteral("Para generar un recibo debe tener un %1 seleccionado").arg(NombreParte()));
    pgcCabeceraMaestroDetalle->setCurrentIndex(0);
    cliente_nombre->setFocus();
    return false;
}

void TFGMaestroDetalle::NuevoReciboClick()
{
    if (!ClienteParaRecibo())
        return;
    TQorApertura recibo;
    recibo.Objeto = GMaestroDetalle;
    if (MuestraForm(Parametro, QStringLiteral("FGRecibos"), recibo))
        DespuesDeRecibos();
}

void TFGMaestroDetalle::GenerarReciboClick()
{
    TQorMemTable *provisiones = GMaestroDetalle->Datos().Provisiones;
    if (provisiones->IsEmpty() || provisiones->RecNo() <= 0) {
        MostrarNotificacion(QStringLiteral("Debe seleccionar una provisión a cobrar"));
        return;
    }
    if (!PasarCabeceraAlDocumento() || !ClienteParaRecibo())
        return;
    const double importe = provisiones->FieldByName(QStringLiteral("importe_dec")).AsFloat();
    const double cobrado = provisiones->FieldByName(QStringLiteral("importe_cobrado_dec")).AsFloat();
    if (!TQorPestanyaCobrosDocumento::ProvisionPendiente(importe, cobrado, descripcion_.CobraDevoluciones)) {
        MostrarNotificacion(QStringLiteral("La provisión seleccionada ya ha sido cobrada"));
        return;
    }
    if (descripcion_.FechaDesdePaginaAntesDeRecibo)
        GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::DFecha, fecha->date());
    // The proposal is worked out on the numbers, never on the display text.
    TQorDatosProvision provision;
    provision.Fecha = provisiones->FieldByName(QStringLiteral("fecha")).AsDate();
    provision.Importe = FormatearNumero(2, RedondearNumero(2, false, importe - cobrado));
    TQorApertura recibo;
    recibo.Objeto = GMaestroDetalle;
    recibo.Objeto2 = &provision;
    if (MuestraForm(Parametro, QStringLiteral("FGRecibos"), recibo))
        DespuesDeRecibos();
}

void TFGMaestroDetalle::EliminarReciboClick()
{
    if (GMaestroDetalle->Datos().Recibos->IsEmpty() || GMaestroDetalle->Datos().Recibos->RecNo() <= 0)
        return;
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar el recibo selecionado?")))
        return;
    if (GMaestroDetalle->EliminarRecibo(-1))
        DespuesDeRecibos();
    else
        MostrarNotificacion(GMaestroDetalle->Mensajes.join(QLatin1Char('\n')).trimmed());
}

// ---------------------------------------------------- restaurant tables --

void TFGMaestroDetalle::MostrarMesas() { PestanyaCabecera->MostrarMesas(Parametro); }

void TFGMaestroDetalle::tbInsertarMesaClick()
{
    TQorApertura mesas;
    mesas.Objeto = GMaestroDetalle;
    MuestraForm(Parametro, QStringLiteral("FSelMesas"), mesas);
    MostrarMesas();
}

void TFGMaestroDetalle::EliminarMesaClick()
{
    if (silMesas->count() == 0)
        return;
    QListWidgetItem *tile = silMesas->currentItem();
    if (!tile || !tile->isSelected()) {
        MostrarNotificacion(QStringLiteral("Debe seleccionar una mesa"));
        return;
    }
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar la mesa seleccionada?")))
        return;
    GMaestroDetalle->Errores.clear();
    GMaestroDetalle->Mensajes.clear();
    if (GMaestroDetalle->EliminarMesa(DatosDeTileMesa(tile).ref_mesa)) {
        delete tile;
        return;
    }
    MostrarRechazoDocumento();
}

// The document said no: its reasons (Errores, else Mensajes) as a message, not as a fault.
void TFGMaestroDetalle::MostrarRechazoDocumento()
{
    QString texto = GMaestroDetalle->Errores.join(QLatin1Char('\n')).trimmed();
    if (texto.isEmpty())
        texto = GMaestroDetalle->Mensajes.join(QLatin1Char('\n')).trimmed();
    if (!texto.isEmpty())
        GMensajes->ShowMensaje(texto);
}
