/*
 * Builds an invoice history list page: a filter bar, a grid with a tick column, a totals strip and
 * a context menu, all shaped by a TQorDescripcionListaDocumentos that supplies the kind's names,
 * columns, print types and which parts apply. The constructor creates the controls and hides those
 * the description leaves out. InicializaFrame then creates the history object and the grid model,
 * fills the filter combos while queries are blocked, and runs the first query. Actions on ticked
 * rows narrow the list to the ticked ones with AplicarFiltroSeleccion(true), work on what remains,
 * and then bring back the full list. DestruyeFrame releases what InicializaFrame created and nulls
 * its pointers.
 */
#include "uFrHFacturas.h"

#include "QorCajaFecha.h"
#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorDatosExportacion.h"
#include "QorExcepcion.h"
#include "QorFrameListadoWidgets.h"
#include "QorGestorMensajes.h"
#include "QorHMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorModeloHistoricoDocumentos.h"
#include "QorNumeroExacto.h"
#include "uMuestraFrame.h"

#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace {

// Name of the tick column. It is the grid's first column, and the printing code reads it to learn
// which row ids are marked.
const QString kSeleccionado = QStringLiteral("seleccionado");
// Key column used to read ids and to find a row again after the list has been filtered or read
// anew.
const QString kId = QStringLiteral("id");

} // namespace

// Returns the invoice description. The one-argument constructor passes it to the base, and
// ColumnaOrden builds a fresh copy of it to look up sort fields.
TQorDescripcionListaDocumentos DescripcionListaFacturas()
{
    TQorDescripcionListaDocumentos d;
    d.Nombre = QStringLiteral("FHFacturas");
    d.Titulo = QStringLiteral("Histórico de facturas");
    d.Caption = QStringLiteral("H. Facturas");
    d.PaginaEdicion = QStringLiteral("FGFacturas");
    d.Columnas = {{kSeleccionado, QStringLiteral("Sel.")},
                  {QStringLiteral("fecha"), QStringLiteral("Fecha")},
                  {QStringLiteral("codigo"), QStringLiteral("Código")},
                  {QStringLiteral("cliente_nombre"), QStringLiteral("Cliente")},
                  {QStringLiteral("importe_bruto"), QStringLiteral("Imp. Base")},
                  {QStringLiteral("importe_iva"), QStringLiteral("Imp. {impuesto}")},
                  {QStringLiteral("importe_neto"), QStringLiteral("Imp. Neto")},
                  {QStringLiteral("calc_fechacobro"), QStringLiteral("Cobrada")}};
    // Maps a shown column to the field or fields its sort uses. The amount columns sort on their
    // _dec fields, and "Cobrada" sorts on two fields, cobrado and then fecha_cobro.
    d.OrdenColumnas = {{QStringLiteral("importe_bruto"), QStringLiteral("importe_bruto_dec")},
                       {QStringLiteral("importe_iva"), QStringLiteral("importe_iva_dec")},
                       {QStringLiteral("importe_neto"), QStringLiteral("importe_neto_dec")},
                       {QStringLiteral("calc_fechacobro"), QStringLiteral("cobrado; fecha_cobro")}};
    d.Tipo = TQorTipoMaestroDetalle::wvMDFacturaVenta;
    d.TextoTodosCobrado = QStringLiteral("-TODAS-");
    d.ImpresoDocumento = TQorTipoImpreso::wvTI_FacturaVenta;
    d.ImpresoRecibos = TQorTipoImpreso::wvTI_Pagos_FacturaVenta;
    d.NombreBotonDocumento = QStringLiteral("tbImprimeFactura");
    d.TextoBotonDocumento = QStringLiteral("Factura");
    d.PistaBotonDocumento = QStringLiteral("Imprimir facturas");
    d.TextoMarcarTodos = QStringLiteral("Marcar todas");
    d.TextoDesmarcarTodos = QStringLiteral("Desmarcar todas");
    return d;
}

// Delegates to the two-argument constructor, which accepts any description; this one supplies the
// invoice description.
TFrHFacturas::TFrHFacturas(TQorParametros *parametro) : TFrHFacturas(parametro, DescripcionListaFacturas()) {}

// Documentos holds the description before the body runs, and CrearControles reads it for captions,
// button names and which controls to hide.
TFrHFacturas::TFrHFacturas(TQorParametros *parametro, const TQorDescripcionListaDocumentos &descripcion)
    : TQorPaginaListado(parametro, descripcion, true), Documentos(descripcion)
{
    CrearControles();
}

TFrHFacturas::~TFrHFacturas() = default;

// Builds the whole description on every call just to look up one column's sort fields.
QString TFrHFacturas::ColumnaOrden(const QString &columna) { return DescripcionListaFacturas().OrdenDe(columna); }

void TFrHFacturas::CrearControles()
{
    // Filters: company, code and customer narrow the loaded rows; the state and the dates query again.
    ScrollBox1 = BarraFiltros;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // Conservar keeps the chosen company when the filters are cleared.
    ref_empresa = BarraFiltros->Combo(QStringLiteral("ref_empresa"), QStringLiteral("Empresa"), TQorEfectoFiltro::Filtra,
                                      TQorAlQuitarFiltros::Conservar);
    ref_empresa->setMinimumWidth(150);
    codigo = BarraFiltros->Texto(QStringLiteral("codigo"), QStringLiteral("Código"));
    // The party filter takes its field name and caption from the description, so the same box
    // serves a customer or another party.
    cliente_nombre = BarraFiltros->Texto(Documentos.FiltroParte, Documentos.CaptionParte, TQorEfectoFiltro::Filtra, 3);
    // "PENDIENTE" lists the partly collected too.
    const TQorComboEstado estado =
        BarraFiltros->ComboEstado(QStringLiteral("cbCobrado"), Documentos.CaptionCobrado, QStringLiteral("cobrado"), -1);
    // The state combo and its two value holders come back together from ComboEstado and are kept
    // as separate members.
    cbCobrado = estado.Combo;
    cbCobrado->setMinimumWidth(110);
    cobrado = estado.Valor;
    cobrado_2 = estado.Valor2;
    const TQorGrupoFecha fechas = BarraFiltros->GrupoFecha(Documentos.ConDesdeFecha);
    gbFecha = fechas.Grupo;
    fecha = fechas.Casilla;
    desdefecha = fechas.Desde;
    hastafecha = fechas.Hasta;

    // Buttons; the two print buttons show when the mouse is on "Imprimir listado".
    tbQuitarFiltros = AnyadirBoton<QToolButton>("tbQuitarFiltros", QStringLiteral("Quitar filtros"), QStringLiteral("Quitar filtros"));
    tbImprimir = AnyadirBoton<QToolButton>("tbImprimir", QStringLiteral("Imprimir listado"), QStringLiteral("Imprimir listado"));
    // Zero-margin panel in the button row that holds the two print buttons. It starts hidden, and
    // eventFilter shows or hides it.
    pnlImpresion = new QWidget;
    pnlImpresion->setObjectName(QStringLiteral("pnlImpresion"));
    auto *capaImpresion = new QHBoxLayout(pnlImpresion);
    capaImpresion->setContentsMargins(0, 0, 0, 0);
    AnyadirEnBotones(pnlImpresion);
    // Creates one text-only tool button inside the print panel and adds it to the panel's layout.
    const auto botonImpresion = [this, capaImpresion](const QString &nombre, const QString &texto, const QString &pista) {
        auto *boton = new QToolButton(pnlImpresion);
        boton->setObjectName(nombre);
        boton->setText(texto);
        boton->setToolTip(pista);
        boton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        boton->setMinimumHeight(28);
        capaImpresion->addWidget(boton);
        return boton;
    };
    tbImprimeFactura = botonImpresion(Documentos.NombreBotonDocumento, Documentos.TextoBotonDocumento, Documentos.PistaBotonDocumento);
    tbImprimeListado = botonImpresion(QStringLiteral("tbImprimeListado"), QStringLiteral(" Listado"),
                                      QStringLiteral("Imprimir listado de facturas"));
    pnlImpresion->hide();
    tbInsertarRegistro =
        AnyadirBoton<QToolButton>("tbInsertarRegistro", QStringLiteral("Insertar registro"), QStringLiteral("Insertar registro"));

    dbgRegistros->setAlternatingRowColors(true);
    dbgRegistros->setWordWrap(false);

    // Totals.
    Panel5 = TiraTotales;
    Panel5->setObjectName(QStringLiteral("Panel5"));
    edTotalImporteBruto = TiraTotales->Total(QStringLiteral("edTotalImporteBruto"), QStringLiteral("Total Base"), 110, true);
    // The last argument receives the title label of the tax total. InicializaFrame later sets its
    // text to the tax name.
    edTotalImporteIVA = TiraTotales->Total(QStringLiteral("edTotalImporteIVA"), QStringLiteral("Total IVA"), 110, true, &lbTotalIVA);
    lbTotalIVA->setObjectName(QStringLiteral("lbTotalIVA"));
    edTotalImporteNeto = TiraTotales->Total(QStringLiteral("edTotalImporteNeto"), Documentos.TituloTotalNeto, 110, true);
    edTotalRegistros = TiraTotales->Total(QStringLiteral("edTotalRegistros"), QStringLiteral("Registros"), 80);

    // The grid's menu.
    popListado = CrearMenu("popListado");
    acInsertar = Accion(popListado, "acInsertar", QStringLiteral("Insertar"), [this] { InsertarClick(); });
    acModificar = Accion(popListado, "acModificar", QStringLiteral("Modificar"), [this] { ModificarClick(); });
    acDuplicar = Accion(popListado, "acDuplicar", QStringLiteral("Duplicar"), [this] { DuplicarClick(); });
    acEliminar = Accion(popListado, "acEliminar", QStringLiteral("Eliminar"), [this] { EliminarClick(); });
    acDesbloquear = Accion(popListado, "acDesbloquear", QStringLiteral("Desbloquear"), [this] { DesbloquearClick(); });
    popListado->addSeparator();
    acMarcarTodas = Accion(popListado, "acMarcarTodas", Documentos.TextoMarcarTodos, [this] { MarcarTodosClick(); });
    acDesmarcarTodas = Accion(popListado, "acDesmarcarTodas", Documentos.TextoDesmarcarTodos, [this] { DesmarcarTodosClick(); });
    popListado->addSeparator();
    acGestionPagos = Accion(popListado, "acGestionPagos", QStringLiteral("Gestión de pagos"), [this] { GestionPagosClick(); });
    popListado->addSeparator();
    acImprimir = Accion(popListado, "acImprimir", QStringLiteral("Imprimir"), [this] { ImprimirFacturasClick(); });
    acImprimirTicket = Accion(popListado, "acImprimirTicket", QStringLiteral("Imprimir ticket"), [this] { ImprimirTicketClick(); });
    ImprimirTicketRecibos1 = Accion(popListado, "ImprimirTicketRecibos1", QStringLiteral("Imprimir ticket cobros"),
                                    [this] { ImprimirTicketRecibosClick(); });
    popListado->addSeparator();
    acActualizar = Accion(popListado, "acActualizar", QStringLiteral("Actualizar"), [this] { ActualizarClick(); });

    // A control of the bar or the strip left out, with its title.
    // A total's title goes before it and its currency label after it.
    const auto ocultar = [this](QWidget *control) {
        control->hide();
        for (QLabel *etiqueta : BarraFiltros->findChildren<QLabel *>())
            if (etiqueta->buddy() == control)
                etiqueta->hide();
        QLayout *capa = TiraTotales->layout();
        const int posicion = capa->indexOf(control);
        if (posicion < 0)
            return;
        // At position 0, itemAt(-1) returns null, so the null check also covers the first item in
        // the layout.
        if (QLayoutItem *antes = capa->itemAt(posicion - 1); antes && qobject_cast<QLabel *>(antes->widget()))
            antes->widget()->hide();
        // A layout item can be a spacer with no widget, so widget() is checked before its property
        // is read.
        if (QLayoutItem *despues = capa->itemAt(posicion + 1); despues && despues->widget() &&
                                                                despues->widget()->property("Tag").isValid())
            despues->widget()->hide();
    };
    if (!Documentos.Empresa)
        ocultar(ref_empresa);
    if (!Documentos.Cliente)
        ocultar(cliente_nombre);
    if (!Documentos.TotalesBaseEImpuesto) {
        ocultar(edTotalImporteBruto);
        ocultar(edTotalImporteIVA);
    }

    // The state label is looked up by name and may be missing, so each widget is checked for null
    // before it is hidden.
    if (!Documentos.Cobros) {
        // A kind without receipts: no collection state, payments or tickets.
        for (QWidget *w : {static_cast<QWidget *>(cbCobrado), BarraFiltros->findChild<QWidget *>(QStringLiteral("lbcbCobrado"))})
            if (w)
                w->hide();
        // InicializaFrame sets the two ticket actions visible again only when Cobros is set, so
        // they stay hidden here for kinds without receipts.
        for (QAction *a : {acGestionPagos, acImprimirTicket, ImprimirTicketRecibos1})
            a->setVisible(false);
    }

    connect(tbQuitarFiltros, &QToolButton::clicked, this, &TFrHFacturas::tbQuitarFiltrosClick);
    connect(tbInsertarRegistro, &QToolButton::clicked, this, &TFrHFacturas::InsertarClick);
    connect(tbImprimeFactura, &QToolButton::clicked, this, &TFrHFacturas::ImprimirFacturasClick);
    connect(tbImprimeListado, &QToolButton::clicked, this, &TFrHFacturas::ImprimirListadoClick);
    // Enter events on these widgets drive the print panel: entering tbImprimir shows it, and
    // entering any other listed widget hides it. The panel and its buttons are not on the list, so
    // moving the mouse onto them keeps the panel open.
    for (QWidget *w : {static_cast<QWidget *>(tbImprimir), static_cast<QWidget *>(dbgRegistros), static_cast<QWidget *>(lbTitulo),
                       ScrollBox1, Panel5, static_cast<QWidget *>(tbQuitarFiltros), static_cast<QWidget *>(tbInsertarRegistro)})
        w->installEventFilter(this);
}

void TFrHFacturas::InicializaFrame()
{
    AsignarSimboloMoneda();
    // Uses "IVA" as the tax name when the parameters give an empty one.
    const QString impuesto = Parametro->Impuesto.isEmpty() ? QStringLiteral("IVA") : Parametro->Impuesto;
    lbTotalIVA->setText(QStringLiteral("Total ") + impuesto);
    // Both ticket actions need receipts, tickets and a ticket printer reference above zero. For
    // example, Cobros and Tickets both true with printer reference 0 leaves both actions hidden.
    const bool ticketera =
        Documentos.Cobros && Documentos.Tickets && Parametro->DatosImpresoras.Ref_Impresora_Tickets > 0;
    acImprimirTicket->setVisible(ticketera);
    ImprimirTicketRecibos1->setVisible(ticketera);

    // The history object is a child of the frame. Its totals are computed in the background, which
    // is why ImprimirListadoClick waits for TotalesFinales.
    HFacturas = new TQorHistoricoMaestroDetalle(this, Parametro, Documentos.Tipo, FrameListado());
    HFacturas->SetTotalesEnSegundoPlano(true);
    dsRegistros = new TQorModeloHistoricoDocumentos(HFacturas, this);
    // Right-aligns the three amount columns in the model.
    dsRegistros->AsignarColumnasDerecha({QStringLiteral("importe_bruto"), QStringLiteral("importe_iva"), QStringLiteral("importe_neto")});
    AsignarLista(HFacturas, dsRegistros);
    dbgRegistros->horizontalHeader()->setStretchLastSection(false);
    dbgRegistros->verticalHeader()->setDefaultSectionSize(dbgRegistros->fontMetrics().height() + 8);
    AjustarColumnas();
    // The amounts' columns follow the figures listed.
    connect(dsRegistros, &QAbstractItemModel::modelReset, this, &TFrHFacturas::AjustarColumnas);
    connect(dsRegistros, &QAbstractItemModel::layoutChanged, this, &TFrHFacturas::AjustarColumnas);

    // Company becomes an internal filter only when the company filter is shown.
    if (Documentos.Empresa)
        HFacturas->Filtros->AsignarComoFiltroInterno(true, QStringLiteral("ref_empresa"));
    CargaComboBox = new TQorCargaComboBox(this, Parametro);

    // Queries are blocked and the combos' and dates' signals are held while the filters are
    // filled. This way the single EjecutaConsulta(-1) at the end is the only query, instead of one
    // for each control that changes.
    HFacturas->BBloquearConsulta = true;
    {
        // The blockers end at the closing brace, before InicializarFiltrosPropios runs; the query
        // stays blocked until BBloquearConsulta is cleared.
        const QSignalBlocker b1(ref_empresa), b2(cbCobrado), b3(desdefecha), b4(hastafecha);
        CargaComboBox->BPrimerRegistro = true;
        // Puts a "-TODAS-" entry with id -1 first in the company combo.
        CargaComboBox->STextoPrimero = QStringLiteral("-TODAS-");
        CargaComboBox->IidPrimero = -1;
        CargaComboBox->BFiltraPrimero = false;
        CargaComboBox->CargarComboBox(wvCCB_EmpresasUsuario, ref_empresa, -1);
        BarraFiltros->SeguirPeriodo({nullptr, fecha, desdefecha, hastafecha}, PeriodoUltimoAnyo);
        // State values: -1 means all, 0 pending, 1 partial and 2 collected. Positioning on -1
        // starts the list with every state.
        cbCobrado->Vaciar();
        cbCobrado->AddRegistro(Documentos.TextoTodosCobrado, -1, false);
        cbCobrado->AddRegistro(QStringLiteral("PENDIENTE"), 0, true);
        cbCobrado->AddRegistro(QStringLiteral("PARCIAL"), 1, true);
        cbCobrado->AddRegistro(QStringLiteral("SI"), 2, true);
        cbCobrado->PosicionaEnRegistro(-1);
    }
    InicializarFiltrosPropios();
    HFacturas->BBloquearConsulta = false;
    HFacturas->EjecutaConsulta(-1);
    FrameInicializado = true;
}

void TFrHFacturas::DestruyeFrame()
{
    // HFacturas is nulled after the base teardown, so a later AjustarColumnas call from a resize
    // stops at its guard.
    TQorPaginaListado::DestruyeFrame();
    HFacturas = nullptr;
    if (CargaComboBox) {
        // Releases the combo loader and clears the pointer, so a second DestruyeFrame call skips
        // this step.
        CargaComboBox->Liberar();
        CargaComboBox = nullptr;
    }
}

// ------------------------------------------------------------- layout ---

void TFrHFacturas::AjustarColumnas()
{
    // Can run from resizeEvent before InicializaFrame or after DestruyeFrame, and then does
    // nothing.
    if (!dsRegistros || !HFacturas || !HFacturas->Registros)
        return;
    TQorMemTable *t = HFacturas->Registros;
    const QFontMetrics fm = dbgRegistros->fontMetrics();
    // Width of a sample figure plus 16 pixels of padding; the three amount columns share it as
    // their starting width.
    const int importe = fm.horizontalAdvance(QStringLiteral("0.000.000,00")) + 16;
    // Starting widths keyed by column name. A name missing from the current table is skipped, so
    // the warehouse entries only apply where those columns exist.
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
                 {"calc_fechacobro", fm.horizontalAdvance(QStringLiteral("PENDIENTE")) + 24},
                 {"descripcion_almacen_origen", 220},
                 {"descripcion_almacen_destino", 220}};
    QHeaderView *cabecera = dbgRegistros->horizontalHeader();
    int ocupado = 0;
    for (const auto &f : fijas) {
        const int c = t->IndiceColumna(QString::fromLatin1(f.columna));
        // Hidden columns are neither sized nor counted in ocupado.
        if (c < 0 || dbgRegistros->isColumnHidden(c))
            continue;
        // An amount column is never narrower than its title ("Valor Movimiento")
        // nor than the widest figure it shows (up to 13 whole digits).
        int ancho = f.ancho;
        // The cast reaches QAbstractItemView's public sizeHintForColumn, since QTableView declares
        // its override protected. The widest of the starting width, the header text plus 24 and
        // the content hint wins.
        if (QByteArray(f.columna).startsWith("importe_"))
            ancho = std::max({ancho,
                              cabecera->fontMetrics().horizontalAdvance(
                                  dsRegistros->headerData(c, Qt::Horizontal).toString()) + 24,
                              static_cast<const QAbstractItemView *>(dbgRegistros)->sizeHintForColumn(c)});
        // Interactive mode lets the user drag the fixed columns after they are sized here.
        cabecera->setSectionResizeMode(c, QHeaderView::Interactive);
        cabecera->resizeSection(c, ancho);
        ocupado += ancho;
    }
    // The customer (or supplier) takes what is left.
    const int cliente = t->IndiceColumna(Documentos.FiltroParte);
    if (cliente >= 0) {
        // Leftover width goes to the party column, with 160 as the floor. For example, viewport
        // 1000 and ocupado 700 give 298; ocupado 900 gives 98, so 160 is used.
        const int libre = dbgRegistros->viewport()->width() - ocupado - 2;
        cabecera->resizeSection(cliente, std::max(160, libre));
    }
}

void TFrHFacturas::resizeEvent(QResizeEvent *evento)
{
    TFrFrmBase::resizeEvent(evento);
    // Re-running the width calculation keeps the party column filling the width after each resize.
    AjustarColumnas();
}

bool TFrHFacturas::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only Enter events are acted on. The base filter's result is returned, so this override
    // consumes no event.
    if (evento->type() == QEvent::Enter) {
        if (objeto == tbImprimir)
            pnlImpresion->show();
        else
            pnlImpresion->hide();
    }
    return TFrFrmBase::eventFilter(objeto, evento);
}

// ------------------------------------------------------ edit, delete ---

void TFrHFacturas::DuplicarClick()
{
    // Runs only with a current id above zero. AbrirPaginaEdicion is called with -1 and that id.
    const int id = Control->IdActual();
    if (id > 0)
        AbrirPaginaEdicion(-1, id);
}

void TFrHFacturas::AplicarFiltroSeleccion(bool activo)
{
    // Sets the selected value to match (1), then switches selection filtering on or off, and
    // reapplies the filters to the list.
    HFacturas->Filtros->SetSeleccionado(1);
    HFacturas->Filtros->SetFiltrarPorSeleccionado(activo);
    HFacturas->EjecutaFiltros(false);
}

void TFrHFacturas::DesbloquearClick()
{
    if (ListaVacia())
        return;
    try {
        QString usuario;
        // An empty result means the unlock may go ahead, and usuario names the lock holder. Any
        // text is a refusal, shown as a plain message.
        QString rechazo = HFacturas->ComprobarDesbloqueo(&usuario);
        if (rechazo.isEmpty()) {
            const QString codigo = HFacturas->Registros->FieldByName(QStringLiteral("codigo")).AsString();
            // If the user declines, the method returns with no message.
            if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea desbloquear el registro %1? Lo tiene bloqueado el usuario "
                                                          "%2: si aún lo está modificando, no podrá guardar sus cambios.")
                                               .arg(codigo, usuario)))
                return;
            rechazo = HFacturas->ForzarDesbloqueo();
        }
        if (rechazo.isEmpty())
            MostrarNotificacion(QStringLiteral("Registro desbloqueado"));
        else
            GMensajes->ShowMensaje(rechazo);
    } catch (const std::exception &e) {
        GMensajes->ShowError(MensajeDeExcepcion(e));
    }
}

// When rows are ticked, the method deletes all of them. Otherwise it offers to delete the current
// row.
void TFrHFacturas::EliminarClick()
{
    if (ListaVacia())
        return;
    TQorMemTable *tabla = HFacturas->Registros;
    const int idActual = tabla->FieldByName(kId).AsInteger();
    // The Reanudar guard turns grid painting back on at every exit, including the early returns
    // and an exception.
    dbgRegistros->setUpdatesEnabled(false);
    struct Reanudar {
        QTableView *grid;
        ~Reanudar() { grid->setUpdatesEnabled(true); }
    } reanudar{dbgRegistros};
    try {
        AplicarFiltroSeleccion(true);
        // After filtering, the record count is the number of ticked rows.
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
                    // Each failure text is collected and joined with "\r"; the loop carries on
                    // with the remaining ids.
                    const QString error = HFacturas->EliminarRegistro(false);
                    if (!error.isEmpty())
                        informe += (informe.isEmpty() ? QString() : QStringLiteral("\r")) + error;
                }
            }
            // Even when the user declines the deletion, the list returns to full and the ticks are
            // dropped.
            AplicarFiltroSeleccion(false);
            // The marked rows were asked about: the selection is spent.
            HFacturas->OlvidarMarcas();
            HFacturas->EjecutaConsulta(-1);
            // What was not deleted, and why: the documents' refusals (a collected
            // invoice, another station's lock), told as a message, not a fault.
            informe = informe.trimmed();
            if (!informe.isEmpty())
                GMensajes->ShowMensaje(informe);
            return;
        }
        // Nothing was ticked: the full list returns, the row current before filtering is found
        // again, and painting is turned back on so that row is visible while the question is
        // asked.
        AplicarFiltroSeleccion(false);
        tabla->Locate(kId, idActual);
        HFacturas->dsRegistrosDataChange();
        dbgRegistros->setUpdatesEnabled(true);
        if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar el registro seleccionado?")))
            return;
        // A failure here is shown as a notification, and the list is not read again.
        const QString error = HFacturas->EliminarRegistro(true);
        if (!error.isEmpty()) {
            MostrarNotificacion(error);
            return;
        }
        Control->PedirConsulta();
    } catch (const std::exception &error) {
        // Only the selection flag is cleared here; the filters are not reapplied after an
        // exception.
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
    bool hecha = false;
    try {
        AplicarFiltroSeleccion(true);
        // Once filtered, an empty table means nothing was ticked.
        if (!HFacturas->Registros->IsEmpty()) {
            TQorApertura cobros;
            cobros.Objeto = HFacturas;
            cobros.TipoMaestroDetalle = HFacturas->TipoMaestroDetalle();
            // hecha is set before the payments form opens, so if MuestraForm throws, the ticks are
            // still dropped.
            hecha = true;
            MuestraForm(Parametro, QStringLiteral("FGCobros"), cobros);
        } else {
            MostrarNotificacion(QStringLiteral("No ha seleccionado ningún registro"));
        }
    } catch (const std::exception &e) {
        error = MensajeDeExcepcion(e);
    }
    // Always runs, turning painting back on and reporting any error.
    VolverALaListaCompleta(error, hecha);
}

// The end of an action on the marked rows: the whole list again, read anew,
// and one message with what went wrong in the action and in the reading.
// An action that took the marked rows spends them; one refused (nothing
// marked, nothing to convert) leaves them as they were.
void TFrHFacturas::VolverALaListaCompleta(QString error, bool hecha)
{
    // Takes error by value and appends any reading failure after a newline, so one dialog reports
    // both.
    try {
        AplicarFiltroSeleccion(false);
        if (hecha)
            HFacturas->OlvidarMarcas();
        HFacturas->EjecutaConsulta(-1);
    } catch (const std::exception &e) {
        error += (error.isEmpty() ? QString() : QStringLiteral("\n")) + MensajeDeExcepcion(e);
    }
    // Turns painting back on after the callers turned it off, whether or not the reading failed.
    dbgRegistros->setUpdatesEnabled(true);
    if (!error.isEmpty())
        GMensajes->ShowError(error);
}

// ---------------------------------------------------------- printing ---

// Runs the print on the marked rows (or the current one), tells what came of
// it and frees the engine; reading the rows' ids with errors runs nothing.
void TFrHFacturas::ImprimirMarcados(TQorImpresos &impresos, TQorAccionImpreso accion)
{
    // Loads the ids of the ticked rows from the id and tick columns. A false result with only
    // blank error text still goes on to print.
    if (!impresos.CargarListaIdRegistros(HFacturas->Registros, kId, kSeleccionado)) {
        const QString errores = impresos.Errores.join(QLatin1Char('\n'));
        if (!errores.trimmed().isEmpty()) {
            MostrarNotificacion(errores);
            impresos.Liberar();
            return;
        }
    }
    try {
        // Results are shown only when Ejecutar returns false.
        if (!impresos.Ejecutar(accion))
            MostrarResultadoImpreso(impresos);
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
    // The engine is freed after the try, whether printing succeeded or threw.
    impresos.Liberar();
}

void TFrHFacturas::MostrarResultadoImpreso(TQorImpresos &impresos)
{
    // Messages appear as a notification and errors in an error dialog; both can appear, and
    // whitespace-only text shows nothing.
    const QString mensajes = impresos.Mensajes.join(QLatin1Char('\n'));
    if (!mensajes.trimmed().isEmpty())
        MostrarNotificacion(mensajes);
    const QString errores = impresos.Errores.join(QLatin1Char('\n')).trimmed();
    if (!errores.isEmpty())
        GMensajes->ShowError(errores);
}

void TFrHFacturas::ImprimirDocumentos(TQorTipoImpreso tipo, TQorAccionImpreso accion)
{
    // The print panel closes before anything else, even when the list is empty.
    pnlImpresion->hide();
    if (ListaVacia())
        return;
    TQorImpresos impresos(nullptr, Parametro);
    impresos.TTipoImpreso = tipo;
    ImprimirMarcados(impresos, accion);
}

void TFrHFacturas::ImprimirFacturasClick()
{
    // Prints the document with the print menu. The two ticket handlers below print the document or
    // its receipts straight to a ticket.
    ImprimirDocumentos(Documentos.ImpresoDocumento, TQorAccionImpreso::wvAI_MostrarMenu);
}

void TFrHFacturas::ImprimirTicketClick()
{
    ImprimirDocumentos(Documentos.ImpresoDocumento, TQorAccionImpreso::wvAI_Imprimir_Ticket);
}

void TFrHFacturas::ImprimirTicketRecibosClick()
{
    ImprimirDocumentos(Documentos.ImpresoRecibos, TQorAccionImpreso::wvAI_Imprimir_Ticket);
}

void TFrHFacturas::ImprimirListadoClick()
{
    pnlImpresion->hide();
    // The period printed is the one shown.
    if (!FiltrosAlDia() || ListaVacia())
        return;
    // The footer carries the final totals of the invoices printed (they may still be on their way).
    TListaCamposTotales pie;
    // If the wrapped call reports failure, nothing is printed.
    if (!Control->Ejecutar([&] { pie = HFacturas->TotalesFinales(); }))
        return;
    TQorImpresos impresos(nullptr, Parametro);
    // A base print built from the grid's fields, the footer totals and the header data, bound to
    // the rows of the list.
    impresos.TTipoImpreso = TQorTipoImpreso::wvTI_Base;
    impresos.DatosImpreso->STitulo = lbTitulo->text();
    impresos.DatosImpreso->Cargar_Columnas(HFacturas->Campos->ListaCampos);
    impresos.DatosImpreso->Cargar_Pie(pie);
    impresos.DatosImpreso->Cargar_Cabecera(HFacturas->DatosCabecera);
    impresos.AsociarObjeto(HFacturas->Registros);
    ImprimirMarcados(impresos, TQorAccionImpreso::wvAI_MostrarMenu);
}

// -------------------------------------------------------- conversion ---

void TFrHFacturas::ExportarMarcados(int tipoRegistro, const QString &descripcionTipo,
                                    const TQorDestinosExportacionPermitidos &destinos, TQorTipoMaestroDetalle destino,
                                    TQorCriterioExportacion criterio)
{
    if (ListaVacia()) {
        MostrarNotificacion(QStringLiteral("No existen registros a exportar"));
        return;
    }
    // Rows marked for conversion are gathered into a selection, their pending amounts are summed,
    // and the result goes to the conversion form.
    TQorMemTable *tabla = HFacturas->Registros;
    dbgRegistros->setUpdatesEnabled(false);
    QString error;
    bool hecha = false;
    try {
        AplicarFiltroSeleccion(true);
        if (tabla->IsEmpty()) {
            MostrarNotificacion(QStringLiteral("No ha seleccionado ningún registro"));
        } else {
            // The selection stays owned by this method; apertura receives only its address.
            auto seleccion = std::make_unique<TQorDatosRegistrosAExportar>();
            seleccion->DestinosPermitidos = destinos;
            const int idActual = tabla->FieldByName(QStringLiteral("id")).AsInteger();
            // Returns 0 for a column the table lacks, so kinds without, for example, ref_proveedor
            // or comensales send 0.
            const auto entero = [tabla](const char *columna) {
                const QString nombre = QString::fromLatin1(columna);
                return tabla->IndiceColumna(nombre) < 0 ? 0 : tabla->FieldByName(nombre).AsInteger();
            };
            // Added on the texts' own digits: past 15 figures a double loses the cent.
            TQorNumeroExacto suma;
            int cuenta = 0;
            for (tabla->First(); !tabla->Eof(); tabla->Next()) {
                if (criterio == TQorCriterioExportacion::NoFinalizados) {
                    if (entero("finalizado") != 0)   // a finished recurring document issues no more
                        continue;
                } else {
                    // Only 0 and 1 pass; for example, exportado 2 is skipped.
                    const int exportado = entero("exportado");
                    if (exportado != 0 && exportado != 1)   // not convertible, or wholly converted
                        continue;
                }
                TQorRegistroAExportar r;
                r.ref_empresa = entero("ref_empresa");
                r.id = entero("id");
                r.ref_cliente = entero("ref_cliente");
                r.ref_proveedor = entero("ref_proveedor");
                r.ref_serie = entero("ref_serie");
                r.ref_forma_pago = entero("ref_forma_pago");
                r.comensales = entero("comensales");
                r.tipo_registro = tipoRegistro;
                r.desc_tipo_registro = descripcionTipo;
                r.fecha = tabla->FieldByName(QStringLiteral("fecha")).AsDate();
                r.codigo = tabla->FieldByName(QStringLiteral("codigo")).AsString();
                // Each row's own amount goes through TextoANumero, while the total uses the exact
                // sum below.
                r.importe = TextoANumero(tabla->FieldByName(QStringLiteral("importe_pendiente_exportar")).AsString());
                r.importe_cobrado = TextoANumero(tabla->FieldByName(QStringLiteral("importe_cobrado")).AsString());
                seleccion->Anyadir(r);
                suma += TQorNumeroExacto::DeTexto(tabla->FieldByName(QStringLiteral("importe_pendiente_exportar")).AsString());
                ++cuenta;
            }
            // When every ticked row was skipped, hecha stays false and the ticks are kept.
            if (cuenta == 0) {
                MostrarNotificacion(criterio == TQorCriterioExportacion::NoFinalizados
                                        ? QStringLiteral("No ha seleccionado ningún registro activo: los finalizados no se exportan")
                                        : QStringLiteral("No ha seleccionado ningún registro con lineas pendientes de exportar"));
            } else {
                seleccion->Destino = destino;
                // The exact sum is written with two decimals, alongside the count of rows actually
                // sent.
                seleccion->Importe_A_Exportar = suma.Texto(2);
                seleccion->NumeroRegistros = cuenta;
                TQorApertura apertura;
                apertura.Objeto = seleccion.get();
                // Set before the form opens, so the ticks are dropped even if MuestraForm throws.
                hecha = true;
                MuestraForm(Parametro, QStringLiteral("FGExportaciones"), apertura);
                // Finds the row that was current before the form opened again, in the filtered
                // table, before VolverALaListaCompleta reads the list anew.
                tabla->Locate(QStringLiteral("id"), idActual);
            }
        }
    } catch (const std::exception &e) {
        error = MensajeDeExcepcion(e);
    }
    VolverALaListaCompleta(error, hecha);
}
