#include "uFrHFacturas.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorExcepcion.h"
#include "QorFrameListadoWidgets.h"
#include "QorGestorMensajes.h"
#include "QorGridListado.h"
#include "QorHMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorModeloHistoricoDocumentos.h"
#include "uMuestraFrame.h"
#include "QorTituloPagina.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSeleccionado = QStringLiteral("seleccionado");
const QString kId = QStringLiteral("id");

QToolButton *Boton(QWidget *padre, QBoxLayout *capa, const char *nombre, const QString &texto, const QString &pista)
{
    auto *boton = new QToolButton(padre);
    boton->setObjectName(QString::fromLatin1(nombre));
    boton->setText(texto);
    boton->setToolTip(pista);
    boton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    boton->setMinimumHeight(28);
    capa->addWidget(boton);
    return boton;
}

QLineEdit *Total(QWidget *padre, QHBoxLayout *capa, const char *nombre, const QString &titulo, QLabel **etiqueta = nullptr)
{
    auto *lb = new QLabel(titulo, padre);
    lb->setObjectName(QStringLiteral("lb") + QString::fromLatin1(nombre).mid(2));
    auto *edit = new QLineEdit(padre);
    edit->setObjectName(QString::fromLatin1(nombre));
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(110);
    capa->addWidget(lb);
    capa->addWidget(edit);
    if (etiqueta)
        *etiqueta = lb;
    return edit;
}

QLabel *Moneda(QWidget *padre, QHBoxLayout *capa)
{
    auto *lb = new QLabel(QStringLiteral("€"), padre);
    lb->setProperty("Tag", TFrFrmBase::kTagSimboloMoneda);
    capa->addWidget(lb);
    capa->addSpacing(12);
    return lb;
}

} // namespace

TFrHFacturas::TFrHFacturas(TQorParametros *parametro) : TFrFrmBase(parametro)
{
    setObjectName(QStringLiteral("FHFacturas"));
    PrepararTemporizadorFiltros(tmrConsulta, this, [this] { tmrConsultaTimer(); });
    CrearControles();
}

TFrHFacturas::~TFrHFacturas() = default;

void TFrHFacturas::CrearControles()
{
    auto *capa = new QVBoxLayout(pnCentral);
    capa->setContentsMargins(10, 6, 10, 6);
    lbTitulo = AnyadirTituloPagina(pnCentral, capa, QStringLiteral("Histórico de facturas"));

    // Filters.
    ScrollBox1 = new QWidget(pnCentral);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    auto *capaFiltros = new QHBoxLayout(ScrollBox1);
    capaFiltros->setContentsMargins(0, 0, 0, 0);
    const auto columnaFiltro = [this, capaFiltros](const QString &titulo, QWidget *control) {
        auto *caja = new QWidget(ScrollBox1);
        auto *v = new QVBoxLayout(caja);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto *lb = new QLabel(titulo, caja);
        lb->setObjectName(QStringLiteral("lb") + control->objectName());
        v->addWidget(lb);
        control->setParent(caja);
        v->addWidget(control);
        capaFiltros->addWidget(caja, control->objectName() == QLatin1String("cliente_nombre") ? 3 : 1);
    };
    ref_empresa = new TQorComboBox;
    ref_empresa->setObjectName(QStringLiteral("ref_empresa"));
    ref_empresa->setMinimumWidth(150);
    columnaFiltro(QStringLiteral("Empresa"), ref_empresa);
    codigo = new QLineEdit;
    codigo->setObjectName(QStringLiteral("codigo"));
    columnaFiltro(QStringLiteral("Código"), codigo);
    cliente_nombre = new QLineEdit;
    cliente_nombre->setObjectName(QStringLiteral("cliente_nombre"));
    columnaFiltro(QStringLiteral("Cliente"), cliente_nombre);
    cbCobrado = new TQorComboBox;
    cbCobrado->setObjectName(QStringLiteral("cbCobrado"));
    cbCobrado->setMinimumWidth(110);
    columnaFiltro(QStringLiteral("Cobrada"), cbCobrado);
    cobrado = new QLineEdit(ScrollBox1);
    cobrado->setObjectName(QStringLiteral("cobrado"));
    cobrado->hide();
    cobrado_2 = new QLineEdit(ScrollBox1);
    cobrado_2->setObjectName(QStringLiteral("cobrado_2"));
    cobrado_2->hide();

    auto *gbFecha = new QGroupBox(QStringLiteral(" Fecha      "), ScrollBox1);
    gbFecha->setObjectName(QStringLiteral("gbFecha"));
    auto *capaFecha = new QHBoxLayout(gbFecha);
    capaFecha->setContentsMargins(6, 2, 6, 4);
    fecha = new QCheckBox(gbFecha);
    fecha->setObjectName(QStringLiteral("fecha"));
    fecha->setChecked(true);
    capaFecha->addWidget(fecha);
    const auto picker = [gbFecha, capaFecha](const char *nombre, const QString &titulo) {
        capaFecha->addWidget(new QLabel(titulo, gbFecha));
        auto *d = new QDateEdit(gbFecha);
        d->setObjectName(QString::fromLatin1(nombre));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        capaFecha->addWidget(d);
        return d;
    };
    desdefecha = picker("desdefecha", QStringLiteral("Desde"));
    hastafecha = picker("hastafecha", QStringLiteral("Hasta"));
    capaFiltros->addWidget(gbFecha);
    capa->addWidget(ScrollBox1);

    // Buttons; the two print buttons show when the mouse is on "Imprimir listado".
    auto *botones = new QWidget(pnCentral);
    botones->setObjectName(QStringLiteral("pnBotones"));
    auto *capaBotones = new QHBoxLayout(botones);
    capaBotones->setContentsMargins(0, 0, 0, 0);
    tbQuitarFiltros = Boton(botones, capaBotones, "tbQuitarFiltros", QStringLiteral("Quitar filtros"), QStringLiteral("Quitar filtros"));
    tbImprimir = Boton(botones, capaBotones, "tbImprimir", QStringLiteral("Imprimir listado"), QStringLiteral("Imprimir listado"));
    pnlImpresion = new QWidget(botones);
    pnlImpresion->setObjectName(QStringLiteral("pnlImpresion"));
    auto *capaImpresion = new QHBoxLayout(pnlImpresion);
    capaImpresion->setContentsMargins(0, 0, 0, 0);
    tbImprimeFactura = Boton(pnlImpresion, capaImpresion, "tbImprimeFactura", QStringLiteral("Factura"), QStringLiteral("Imprimir facturas"));
    tbImprimeListado = Boton(pnlImpresion, capaImpresion, "tbImprimeListado", QStringLiteral(" Listado"),
                             QStringLiteral("Imprimir listado de facturas"));
    capaBotones->addWidget(pnlImpresion);
    pnlImpresion->hide();
    tbInsertarRegistro = Boton(botones, capaBotones, "tbInsertarRegistro", QStringLiteral("Insertar registro"),
                               QStringLiteral("Insertar registro"));
    capaBotones->addStretch(1);
    capa->addWidget(botones);

    dbgRegistros = new QTableView(pnCentral);
    dbgRegistros->setObjectName(QStringLiteral("dbgRegistros"));
    dbgRegistros->setContextMenuPolicy(Qt::CustomContextMenu);
    dbgRegistros->setAlternatingRowColors(true);
    dbgRegistros->setWordWrap(false);
    capa->addWidget(dbgRegistros, 1);

    // Totals.
    Panel5 = new QWidget(pnCentral);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto *capaPie = new QHBoxLayout(Panel5);
    capaPie->setContentsMargins(0, 0, 0, 0);
    capaPie->addStretch(1);
    edTotalImporteBruto = Total(Panel5, capaPie, "edTotalImporteBruto", QStringLiteral("Total Base"));
    Moneda(Panel5, capaPie);
    edTotalImporteIVA = Total(Panel5, capaPie, "edTotalImporteIVA", QStringLiteral("Total IVA"), &lbTotalIVA);
    lbTotalIVA->setObjectName(QStringLiteral("lbTotalIVA"));
    Moneda(Panel5, capaPie);
    edTotalImporteNeto = Total(Panel5, capaPie, "edTotalImporteNeto", QStringLiteral("Total Neto"));
    Moneda(Panel5, capaPie);
    edTotalRegistros = Total(Panel5, capaPie, "edTotalRegistros", QStringLiteral("Registros"));
    edTotalRegistros->setFixedWidth(80);
    capa->addWidget(Panel5);

    // The grid's menu.
    popListado = new QMenu(this);
    popListado->setObjectName(QStringLiteral("popListado"));
    const auto accion = [this](const char *nombre, const QString &texto, void (TFrHFacturas::*metodo)()) {
        QAction *a = popListado->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        connect(a, &QAction::triggered, this, metodo);
        return a;
    };
    acInsertar = accion("acInsertar", QStringLiteral("Insertar"), &TFrHFacturas::tbInsertarRegistroClick);
    acModificar = accion("acModificar", QStringLiteral("Modificar"), &TFrHFacturas::ModificarClick);
    acDuplicar = accion("acDuplicar", QStringLiteral("Duplicar"), &TFrHFacturas::DuplicarClick);
    acEliminar = accion("acEliminar", QStringLiteral("Eliminar"), &TFrHFacturas::EliminarClick);
    popListado->addSeparator();
    acMarcarTodas = accion("acMarcarTodas", QStringLiteral("Marcar todas"), &TFrHFacturas::MarcarTodasClick);
    acDesmarcarTodas = accion("acDesmarcarTodas", QStringLiteral("Desmarcar todas"), &TFrHFacturas::DesmarcarTodasClick);
    popListado->addSeparator();
    acGestionPagos = accion("acGestionPagos", QStringLiteral("Gestión de pagos"), &TFrHFacturas::GestionPagosClick);
    popListado->addSeparator();
    acImprimir = accion("acImprimir", QStringLiteral("Imprimir"), &TFrHFacturas::ImprimirFacturasClick);
    acImprimirTicket = accion("acImprimirTicket", QStringLiteral("Imprimir ticket"), &TFrHFacturas::ImprimirTicketClick);
    ImprimirTicketRecibos1 = accion("ImprimirTicketRecibos1", QStringLiteral("Imprimir ticket cobros"),
                                    &TFrHFacturas::ImprimirTicketRecibosClick);
    popListado->addSeparator();
    acActualizar = accion("acActualizar", QStringLiteral("Actualizar"), &TFrHFacturas::ActualizarClick);

    connect(dbgRegistros, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &punto) { popListado->popup(dbgRegistros->viewport()->mapToGlobal(punto)); });
    connect(tbQuitarFiltros, &QToolButton::clicked, this, &TFrHFacturas::tbQuitarFiltrosClick);
    connect(tbInsertarRegistro, &QToolButton::clicked, this, &TFrHFacturas::tbInsertarRegistroClick);
    connect(tbImprimeFactura, &QToolButton::clicked, this, &TFrHFacturas::ImprimirFacturasClick);
    connect(tbImprimeListado, &QToolButton::clicked, this, &TFrHFacturas::ImprimirListadoClick);
    for (QWidget *w : {static_cast<QWidget *>(tbImprimir), static_cast<QWidget *>(dbgRegistros), static_cast<QWidget *>(lbTitulo),
                       ScrollBox1, Panel5, static_cast<QWidget *>(tbQuitarFiltros), static_cast<QWidget *>(tbInsertarRegistro)})
        w->installEventFilter(this);

    for (QLineEdit *edit : {codigo, cliente_nombre, cobrado, cobrado_2})
        connect(edit, &QLineEdit::textChanged, this, &TFrHFacturas::ReiniciarTimer);
    connect(ref_empresa, &QComboBox::currentIndexChanged, this, &TFrHFacturas::ReiniciarTimer);
    connect(cbCobrado, &QComboBox::currentIndexChanged, this, &TFrHFacturas::cbCobradoChange);
    connect(desdefecha, &QDateEdit::dateChanged, this, &TFrHFacturas::FiltroConsultaCambiado);
    connect(hastafecha, &QDateEdit::dateChanged, this, &TFrHFacturas::FiltroConsultaCambiado);
    connect(fecha, &QCheckBox::toggled, this, &TFrHFacturas::fechaClick);
}

void TFrHFacturas::InicializaFrame()
{
    SCaptionPagina = CaptionPagina();
    AsignarSimboloMoneda();
    const QString impuesto = Parametro->Impuesto.isEmpty() ? QStringLiteral("IVA") : Parametro->Impuesto;
    lbTotalIVA->setText(QStringLiteral("Total ") + impuesto);
    const bool ticketera = Parametro->DatosImpresoras.Ref_Impresora_Tickets > 0;
    acImprimirTicket->setVisible(ticketera);
    ImprimirTicketRecibos1->setVisible(ticketera);

    HFacturas = new TQorHistoricoMaestroDetalle(this, Parametro, TipoDocumento(), FrameListado());
    HFacturas->SetTotalesEnSegundoPlano(true);
    dsRegistros = new TQorModeloHistoricoDocumentos(HFacturas, this);
    dsRegistros->AsignarColumnasDerecha({QStringLiteral("importe_bruto"), QStringLiteral("importe_iva"), QStringLiteral("importe_neto")});
    ConfigurarGridListado(dbgRegistros, dsRegistros, ColumnasGrid(impuesto));
    dbgRegistros->horizontalHeader()->setStretchLastSection(false);
    dbgRegistros->verticalHeader()->setDefaultSectionSize(dbgRegistros->fontMetrics().height() + 8);
    connect(dbgRegistros, &QTableView::clicked, this,
            [this](const QModelIndex &i) { dbgRegistrosCellClick(i.row(), i.column()); });
    connect(dbgRegistros, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.column() != dsRegistros->ColumnaMarca())
            ModificarClick();
    });
    connect(dbgRegistros->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrHFacturas::dbgRegistrosTitleClick);
    AjustarColumnas();

    HFacturas->Filtros->AsignarComoFiltroInterno(true, QStringLiteral("ref_empresa"));
    CargaComboBox = new TQorCargaComboBox(this, Parametro);

    HFacturas->BBloquearConsulta = true;
    {
        const QSignalBlocker b1(ref_empresa), b2(cbCobrado), b3(desdefecha), b4(hastafecha);
        CargaComboBox->BPrimerRegistro = true;
        CargaComboBox->STextoPrimero = QStringLiteral("-TODAS-");
        CargaComboBox->IidPrimero = -1;
        CargaComboBox->BFiltraPrimero = false;
        CargaComboBox->CargarComboBox(wvCCB_EmpresasUsuario, ref_empresa, -1);
        desdefecha->setDate(HFacturas->FechaDesde);
        hastafecha->setDate(HFacturas->FechaHasta);
        cbCobrado->Vaciar();
        cbCobrado->AddRegistro(TextoTodosCobrado(), -1, false);
        cbCobrado->AddRegistro(QStringLiteral("PENDIENTE"), 0, true);
        cbCobrado->AddRegistro(QStringLiteral("PARCIAL"), 1, true);
        cbCobrado->AddRegistro(QStringLiteral("SI"), 2, true);
        cbCobrado->PosicionaEnRegistro(-1);
    }
    HFacturas->BBloquearConsulta = false;
    HFacturas->EjecutaConsulta(-1);
    FrameInicializado = true;
}

void TFrHFacturas::OnActivateFrame()
{
    if (!EjecutaConsulta || !HFacturas)
        return;
    EjecutaConsulta = false;
    try {
        HFacturas->EjecutaConsulta(-1);
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
}

void TFrHFacturas::MostrarRegistroGuardado(int id)
{
    IdRegistroGuardado = id;
    EjecutaConsulta = true;
}

void TFrHFacturas::DestruyeFrame()
{
    tmrConsulta.stop();
    if (CargaComboBox) {
        CargaComboBox->Liberar();
        CargaComboBox = nullptr;
    }
    if (HFacturas) {
        dbgRegistros->setModel(nullptr);
        HFacturas->Liberar();
        HFacturas = nullptr;
    }
}

// ------------------------------------------------------------- layout ---

void TFrHFacturas::AjustarColumnas()
{
    if (!dsRegistros || !HFacturas || !HFacturas->Registros)
        return;
    TQorMemTable *t = HFacturas->Registros;
    const QFontMetrics fm = dbgRegistros->fontMetrics();
    const int importe = fm.horizontalAdvance(QStringLiteral("0.000.000,00")) + 16;
    const struct {
        const char *columna;
        int ancho;
    } fijas[] = {{"seleccionado", 40},
                 {"fecha", fm.horizontalAdvance(QStringLiteral("00/00/0000")) + 20},
                 {"codigo", fm.horizontalAdvance(QStringLiteral("SAA0000000000")) + 16},
                 {"importe_bruto", importe},
                 {"importe_iva", importe},
                 {"importe_neto", importe},
                 {"calc_descripcion_exportado", fm.horizontalAdvance(QStringLiteral("NO EXPORTABLE")) + 24},
                 {"calc_fechacobro", fm.horizontalAdvance(QStringLiteral("PENDIENTE")) + 24}};
    QHeaderView *cabecera = dbgRegistros->horizontalHeader();
    int ocupado = 0;
    for (const auto &f : fijas) {
        const int c = t->IndiceColumna(QString::fromLatin1(f.columna));
        if (c < 0 || dbgRegistros->isColumnHidden(c))
            continue;
        cabecera->setSectionResizeMode(c, QHeaderView::Interactive);
        cabecera->resizeSection(c, f.ancho);
        ocupado += f.ancho;
    }
    // The customer takes what is left.
    const int cliente = t->IndiceColumna(QStringLiteral("cliente_nombre"));
    if (cliente >= 0) {
        const int libre = dbgRegistros->viewport()->width() - ocupado - 2;
        cabecera->resizeSection(cliente, std::max(160, libre));
    }
}

void TFrHFacturas::resizeEvent(QResizeEvent *evento)
{
    TFrFrmBase::resizeEvent(evento);
    AjustarColumnas();
}

bool TFrHFacturas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::Enter) {
        if (objeto == tbImprimir)
            pnlImpresion->show();
        else
            pnlImpresion->hide();
    }
    return TFrFrmBase::eventFilter(objeto, evento);
}

// ------------------------------------------------------------ filters ---

void TFrHFacturas::ReiniciarTimer()
{
    tmrConsulta.stop();
    tmrConsulta.start();
}

void TFrHFacturas::FiltroConsultaCambiado()
{
    EjecutaConsulta = true;
    ReiniciarTimer();
}

void TFrHFacturas::fechaClick()
{
    desdefecha->setEnabled(fecha->isChecked());
    hastafecha->setEnabled(fecha->isChecked());
    FiltroConsultaCambiado();
}

void TFrHFacturas::cbCobradoChange()
{
    // "PENDIENTE" lists the partly collected too.
    const int id = cbCobrado->GetId();
    {
        const QSignalBlocker b1(cobrado), b2(cobrado_2);
        cobrado->setText(id >= 0 ? QString::number(id) : QString());
        cobrado_2->setText(id == 0 ? QStringLiteral("1") : QString());
    }
    FiltroConsultaCambiado();
}

void TFrHFacturas::tmrConsultaTimer()
{
    tmrConsulta.stop();
    const bool consulta = EjecutaConsulta;
    EjecutaConsulta = false;
    if (!HFacturas)
        return;
    try {
        if (consulta)
            HFacturas->EjecutaConsulta(-1);
        else
            HFacturas->EjecutaFiltros(true);
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
}

void TFrHFacturas::tbQuitarFiltrosClick()
{
    HFacturas->BBloquearConsulta = true;
    const int empresa = ref_empresa->GetId();
    {
        const QSignalBlocker b1(ref_empresa), b2(codigo), b3(cliente_nombre);
        HFacturas->Filtros->InicializaCamposFrame(FrameListado());
        QuitarFiltrosPropios();
        cbCobrado->setCurrentIndex(0);   // its change handler empties the state edits
        cbCobradoChange();
        ref_empresa->PosicionaEnRegistro(empresa);
    }
    HFacturas->BBloquearConsulta = false;
    tmrConsulta.stop();
    EjecutaConsulta = false;
    try {
        HFacturas->EjecutaConsulta(-1);
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
}

void TFrHFacturas::ActualizarClick()
{
    EjecutaConsulta = true;
    ReiniciarTimer();
}

// -------------------------------------------------------------- grid ---

bool TFrHFacturas::ListaVacia() const
{
    return !HFacturas || !HFacturas->Registros->Active() || HFacturas->Registros->IsEmpty();
}

void TFrHFacturas::dbgRegistrosCellClick(int fila, int columna)
{
    if (columna != dsRegistros->ColumnaMarca() || fila < 0)
        return;
    TQorMemTable *tabla = HFacturas->Registros;
    if (!tabla->Active() || fila >= tabla->RecordCount())
        return;
    tabla->SetRecNo(fila + 1);
    const int marca = tabla->FieldByName(kSeleccionado).AsInteger() == 1 ? 0 : 1;
    tabla->Edit();
    tabla->FieldByName(kSeleccionado).SetAsInteger(marca);
    tabla->Post();
    dbgRegistros->viewport()->update();
}

QString TFrHFacturas::ColumnaOrden(const QString &columna)
{
    if (columna == QLatin1String("importe_bruto") || columna == QLatin1String("importe_iva") ||
        columna == QLatin1String("importe_neto"))
        return columna + QStringLiteral("_dec");
    if (columna == QLatin1String("calc_fechacobro"))
        return QStringLiteral("cobrado; fecha_cobro");
    return columna;
}

QVector<TQorColumnaGrid> TFrHFacturas::ColumnasGrid(const QString &impuesto) const
{
    return {{kSeleccionado, QStringLiteral("Sel.")},
            {QStringLiteral("fecha"), QStringLiteral("Fecha")},
            {QStringLiteral("codigo"), QStringLiteral("Código")},
            {QStringLiteral("cliente_nombre"), QStringLiteral("Cliente")},
            {QStringLiteral("importe_bruto"), QStringLiteral("Imp. Base")},
            {QStringLiteral("importe_iva"), QStringLiteral("Imp. ") + impuesto},
            {QStringLiteral("importe_neto"), QStringLiteral("Imp. Neto")},
            {QStringLiteral("calc_fechacobro"), QStringLiteral("Cobrada")}};
}

void TFrHFacturas::dbgRegistrosTitleClick(int columna)
{
    const QString nombre = ColumnaDeGrid(dbgRegistros, columna);
    if (nombre.isEmpty() || !HFacturas)
        return;
    HFacturas->OrdernarRegistros(OrdenDeColumna(nombre), TQorOrdenRegistros::wvAuto);
}

void TFrHFacturas::MarcarTodasClick() { HFacturas->MarcarTodosLosRegistros(true); }

void TFrHFacturas::DesmarcarTodasClick() { HFacturas->MarcarTodosLosRegistros(false); }

// ------------------------------------------------------ edit, delete ---

void TFrHFacturas::AbrirFicha(int idRegistro, int idADuplicar)
{
    if (idRegistro > 0)
        Parametro->DatosTraspasados.IdRegistro = idRegistro;
    if (idADuplicar > 0)
        Parametro->DatosTraspasados.IdRegistroADuplicar = idADuplicar;
    EjecutaConsulta = true;
    MuestraFrame(Parametro, PaginaEdicion(), this);
}

void TFrHFacturas::tbInsertarRegistroClick() { AbrirFicha(-1, -1); }

void TFrHFacturas::ModificarClick()
{
    if (ListaVacia())
        return;
    AbrirFicha(HFacturas->Registros->FieldByName(kId).AsInteger(), -1);
}

void TFrHFacturas::DuplicarClick()
{
    if (ListaVacia())
        return;
    AbrirFicha(-1, HFacturas->Registros->FieldByName(kId).AsInteger());
}

void TFrHFacturas::AplicarFiltroSeleccion(bool activo)
{
    HFacturas->Filtros->SetSeleccionado(1);
    HFacturas->Filtros->SetFiltrarPorSeleccionado(activo);
    HFacturas->EjecutaFiltros(false);
}

void TFrHFacturas::EliminarClick()
{
    if (ListaVacia())
        return;
    TQorMemTable *tabla = HFacturas->Registros;
    const int idActual = tabla->FieldByName(kId).AsInteger();
    dbgRegistros->setUpdatesEnabled(false);
    struct Reanudar {
        QTableView *grid;
        ~Reanudar() { grid->setUpdatesEnabled(true); }
    } reanudar{dbgRegistros};
    try {
        AplicarFiltroSeleccion(true);
        const int marcadas = tabla->RecordCount();
        if (marcadas > 0) {
            QString informe;
            if (GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar los ") + QString::number(marcadas) +
                                          QStringLiteral(" registros seleccionados?"))) {
                // The ids first: each deletion works on the row it finds.
                QVector<int> ids;
                for (tabla->First(); !tabla->Eof(); tabla->Next())
                    ids.append(tabla->FieldByName(kId).AsInteger());
                for (int id : std::as_const(ids)) {
                    if (!tabla->Locate(kId, id))
                        continue;
                    const QString error = HFacturas->EliminarRegistro(false);
                    if (!error.isEmpty())
                        informe += (informe.isEmpty() ? QString() : QStringLiteral("\r")) + error;
                }
            }
            AplicarFiltroSeleccion(false);
            HFacturas->EjecutaConsulta(-1);
            informe = informe.trimmed();
            if (!informe.isEmpty())
                GMensajes->ShowError(informe);
            return;
        }
        AplicarFiltroSeleccion(false);
        tabla->Locate(kId, idActual);
        HFacturas->dsRegistrosDataChange();
        dbgRegistros->setUpdatesEnabled(true);
        if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar el registro seleccionado?")))
            return;
        const QString error = HFacturas->EliminarRegistro(true);
        if (!error.isEmpty()) {
            MostrarNotificacion(error);
            return;
        }
        EjecutaConsulta = true;
        ReiniciarTimer();
    } catch (const std::exception &error) {
        HFacturas->Filtros->SetFiltrarPorSeleccionado(false);
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
}

// ---------------------------------------------------------- payments ---

void TFrHFacturas::GestionPagosClick()
{
    if (ListaVacia()) {
        MostrarNotificacion(QStringLiteral("No existen registros en los que gestionar sus cobros"));
        return;
    }
    dbgRegistros->setUpdatesEnabled(false);
    QString error;
    try {
        AplicarFiltroSeleccion(true);
        if (!HFacturas->Registros->IsEmpty()) {
            Parametro->DatosTraspasados.Objeto = HFacturas;
            Parametro->DatosTraspasados.TipoMaestroDetalle = HFacturas->TipoMaestroDetalle();
            MuestraForm(Parametro, QStringLiteral("FGCobros"));
            // A dialog that was not opened leaves nothing of this page behind.
            if (Parametro->DatosTraspasados.Objeto == HFacturas)
                Parametro->DatosTraspasados.Objeto = nullptr;
        } else {
            MostrarNotificacion(QStringLiteral("No ha seleccionado ningún registro"));
        }
    } catch (const std::exception &e) {
        error = MensajeDeExcepcion(e);
    }
    try {
        AplicarFiltroSeleccion(false);
        HFacturas->EjecutaConsulta(-1);
    } catch (const std::exception &e) {
        error += (error.isEmpty() ? QString() : QStringLiteral("\n")) + MensajeDeExcepcion(e);
    }
    dbgRegistros->setUpdatesEnabled(true);
    if (!error.isEmpty())
        GMensajes->ShowError(error);
}

// ---------------------------------------------------------- printing ---

void TFrHFacturas::MostrarResultadoImpreso(TQorImpresos &impresos)
{
    const QString mensajes = impresos.Mensajes.join(QLatin1Char('\n'));
    if (!mensajes.trimmed().isEmpty())
        MostrarNotificacion(mensajes);
    const QString errores = impresos.Errores.join(QLatin1Char('\n')).trimmed();
    if (!errores.isEmpty())
        GMensajes->ShowError(errores);
}

void TFrHFacturas::ImprimirDocumentos(TQorTipoImpreso tipo, TQorAccionImpreso accion)
{
    pnlImpresion->hide();
    if (ListaVacia())
        return;
    TQorImpresos impresos(nullptr, Parametro);
    impresos.TTipoImpreso = tipo;
    if (!impresos.CargarListaIdRegistros(HFacturas->Registros, kId, kSeleccionado)) {
        const QString errores = impresos.Errores.join(QLatin1Char('\n'));
        if (!errores.trimmed().isEmpty()) {
            MostrarNotificacion(errores);
            impresos.Liberar();
            return;
        }
    }
    try {
        if (!impresos.Ejecutar(accion))
            MostrarResultadoImpreso(impresos);
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
    impresos.Liberar();
}

void TFrHFacturas::ImprimirFacturasClick()
{
    ImprimirDocumentos(TipoImpresoDocumento(), TQorAccionImpreso::wvAI_MostrarMenu);
}

void TFrHFacturas::ImprimirTicketClick()
{
    ImprimirDocumentos(TipoImpresoDocumento(), TQorAccionImpreso::wvAI_Imprimir_Ticket);
}

void TFrHFacturas::ImprimirTicketRecibosClick()
{
    ImprimirDocumentos(TipoImpresoRecibos(), TQorAccionImpreso::wvAI_Imprimir_Ticket);
}

void TFrHFacturas::ImprimirListadoClick()
{
    pnlImpresion->hide();
    if (ListaVacia())
        return;
    TQorImpresos impresos(nullptr, Parametro);
    impresos.TTipoImpreso = TQorTipoImpreso::wvTI_Base;
    impresos.DatosImpreso->STitulo = lbTitulo->text();
    impresos.DatosImpreso->Cargar_Columnas(HFacturas->Campos->ListaCampos);
    impresos.DatosImpreso->Cargar_Pie(HFacturas->Totales);
    impresos.DatosImpreso->Cargar_Cabecera(HFacturas->DatosCabecera);
    impresos.AsociarObjeto(HFacturas->Registros);
    if (!impresos.CargarListaIdRegistros(HFacturas->Registros, kId, kSeleccionado)) {
        const QString errores = impresos.Errores.join(QLatin1Char('\n'));
        if (!errores.trimmed().isEmpty()) {
            MostrarNotificacion(errores);
            impresos.Liberar();
            return;
        }
    }
    try {
        if (!impresos.Ejecutar(TQorAccionImpreso::wvAI_MostrarMenu))
            MostrarResultadoImpreso(impresos);
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
    impresos.Liberar();
}
