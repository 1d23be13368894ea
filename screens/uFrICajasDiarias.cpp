/*
 * Builds the daily cash report page. A descriptor function gives the list's name, titles and
 * columns, and the constructor lays out the company combo, the date range, the buttons, the totals
 * strip and the record menu. InicializaFrame then creates the headless list GHistorico with its
 * model, fills the company combo and the dates with their signals blocked, and runs the first
 * query. Column widths are recomputed on every model reset, layout change and resize. Both prints
 * read GHistorico: the whole list with its final totals, or the current row as a till ticket.
 */
#include "uFrICajasDiarias.h"

#include "QorCajaFecha.h"
#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorFrameListadoWidgets.h"
#include "QorGestorMensajes.h"
#include "QorHCajasDiarias.h"
#include "QorImpresos.h"
#include "QorMemTable.h"
#include "QorParametros.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace {

// The descriptor the base page is built from. Clearing ColumnaMarca gives this list no mark
// column. Titles holding "{impuesto}" are written that way here and are not changed in this file.
TQorDescripcionListado DescripcionCajasDiarias()
{
    TQorDescripcionListado d;
    d.Nombre = QStringLiteral("FrICajasDiarias");
    d.Titulo = QStringLiteral("Informe diario de caja");
    d.Caption = QStringLiteral("I. Diario Caja");
    d.ColumnaMarca.clear();
    // The company and the dates run the query at once.
    d.IntervaloFiltros = 0;
    d.Columnas = {{QStringLiteral("fecha"), QStringLiteral("Fecha")},
                  {QStringLiteral("importe_base_ventas"), QStringLiteral("Base Ventas")},
                  {QStringLiteral("importe_iva_ventas"), QStringLiteral("{impuesto} Ventas")},
                  {QStringLiteral("importe_neto_ventas"), QStringLiteral("Neto Ventas")},
                  {QStringLiteral("importe_beneficio_ventas"), QStringLiteral("Beneficio")},
                  {QStringLiteral("importe_cobro_ventas"), QStringLiteral("Cobrado")},
                  {QStringLiteral("importe_pendiente_cobro_ventas"), QStringLiteral("Pnd. Cobro")},
                  {QStringLiteral("importe_cobro_atrasado_ventas"), QStringLiteral("Cob. Atrasos")},
                  {QStringLiteral("importe_base_gastos"), QStringLiteral("Base Gastos")},
                  {QStringLiteral("importe_iva_gastos"), QStringLiteral("{impuesto} Gastos")},
                  {QStringLiteral("importe_neto_gastos"), QStringLiteral("Neto Gastos")},
                  {QStringLiteral("importe_cobro_gastos"), QStringLiteral("Pago G.")},
                  {QStringLiteral("importe_pendiente_cobro_gastos"), QStringLiteral("Pnd. Pago")},
                  {QStringLiteral("importe_cobro_atrasado_gastos"), QStringLiteral("Pgs. Atrasos")}};
    // Amount texts sort by their numbers where there is a twin.
    d.OrdenColumnas = {{QStringLiteral("importe_base_ventas"), QStringLiteral("importe_base_ventas_dec")},
                       {QStringLiteral("importe_iva_ventas"), QStringLiteral("importe_iva_ventas_dec")},
                       {QStringLiteral("importe_neto_ventas"), QStringLiteral("importe_neto_ventas_dec")},
                       {QStringLiteral("importe_beneficio_ventas"), QStringLiteral("importe_beneficio_ventas_dec")},
                       {QStringLiteral("importe_base_gastos"), QStringLiteral("importe_base_gastos_dec")},
                       {QStringLiteral("importe_iva_gastos"), QStringLiteral("importe_iva_gastos_dec")},
                       {QStringLiteral("importe_neto_gastos"), QStringLiteral("importe_neto_gastos_dec")}};
    return d;
}

} // namespace

// Only builds widgets and wires the buttons; nothing is queried until InicializaFrame. The company
// filter is built to rerun the query when it changes and to keep its value when the filters are
// cleared (Conservar).
TFrICajasDiarias::TFrICajasDiarias(TQorParametros *parametro) : TQorPaginaListado(parametro, DescripcionCajasDiarias())
{
    ref_empresa = BarraFiltros->Combo(QStringLiteral("ref_empresa"), QStringLiteral("Empresa"), TQorEfectoFiltro::Consulta,
                                      TQorAlQuitarFiltros::Conservar);
    // GrupoFecha returns the check box and its two date boxes together. The page keeps all three
    // because InicializaFrame sets them and hands them to the period follower.
    const TQorGrupoFecha grupo = BarraFiltros->GrupoFecha();
    fecha = grupo.Casilla;
    fechadesde = grupo.Desde;
    fechahasta = grupo.Hasta;
    // The list's date filters read these names.
    fechadesde->setObjectName(QStringLiteral("fechadesde"));
    fechahasta->setObjectName(QStringLiteral("fechahasta"));

    btnImprimirListado = AnyadirBoton<QPushButton>("btnImprimirListado", QStringLiteral("Imprimir listado"));
    btnActualizar = AnyadirBoton<QPushButton>("btnActualizar", QStringLiteral("Actualizar"));

    // The tax caption falls back to "IVA" when there are no parameters or their tax name is empty.
    // For example, an Impuesto of "IGIC" labels both tax totals "Total IGIC".
    const QString impuesto = Parametro && !Parametro->Impuesto.isEmpty() ? Parametro->Impuesto : QStringLiteral("IVA");
    const QString totalImpuesto = QStringLiteral("Total ") + impuesto;
    edTotalBaseVentas = TiraTotales->Total(QStringLiteral("edTotalBaseVentas"), QStringLiteral("Total Base V."), 100, true);
    // Only the two tax totals hand back their caption label through the last argument, because
    // their caption depends on the parameters; both labels are named below.
    edTotalIVAVentas = TiraTotales->Total(QStringLiteral("edTotalIVAVentas"), totalImpuesto, 100, true, &lbTotalIVA);
    edTotalNetoVentas = TiraTotales->Total(QStringLiteral("edTotalNetoVentas"), QStringLiteral("Total Neto V."), 100, true);
    edTotalBeneficiosVentas =
        TiraTotales->Total(QStringLiteral("edTotalBeneficiosVentas"), QStringLiteral("Total Beneficio"), 100, true);
    edTotalBaseGastos = TiraTotales->Total(QStringLiteral("edTotalBaseGastos"), QStringLiteral("Total Base G."), 100, true);
    edTotalIVAGastos =
        TiraTotales->Total(QStringLiteral("edTotalIVAGastos"), totalImpuesto, 100, true, &lbTotalIVAGastos);
    edTotalNetoGastos = TiraTotales->Total(QStringLiteral("edTotalNetoGastos"), QStringLiteral("Total Neto G."), 100, true);
    lbTotalIVA->setObjectName(QStringLiteral("lbTotalIVA"));
    lbTotalIVAGastos->setObjectName(QStringLiteral("lbTotalIVAGastos"));

    // The record menu offers both prints and a refresh. The ticket action is shown or hidden
    // later, in InicializaFrame, from the printer settings.
    pmRegistros = CrearMenu("pmRegistros");
    acImprimir = Accion(pmRegistros, "acImprimir", QStringLiteral("Imprimir"), [this] { ImprimirListadoClick(); });
    acImprimirTicket =
        Accion(pmRegistros, "acImprimirTicket", QStringLiteral("Imprimir ticket"), [this] { ImprimirTicketClick(); });
    pmRegistros->addSeparator();
    acActualizar = Accion(pmRegistros, "acActualizar", QStringLiteral("Actualizar"), [this] { ActualizarClick(); });

    // The two buttons call the same handlers as the menu actions, so both paths behave alike.
    connect(btnImprimirListado, &QPushButton::clicked, this, &TFrICajasDiarias::ImprimirListadoClick);
    connect(btnActualizar, &QPushButton::clicked, this, &TFrICajasDiarias::ActualizarClick);
}

TFrICajasDiarias::~TFrICajasDiarias() = default;

// The order matters here. The list and its model must exist before AsignarLista ties them to the
// grid. The filters are then filled inside Control->Ejecutar with the query locked and the filter
// widgets' signals blocked, and the single Consultar afterwards loads the rows.
void TFrICajasDiarias::InicializaFrame()
{
    GHistorico = new TQorHCajasDiarias(this, Parametro, FrameListado());
    dsRegistros = new TQorModeloListado(GHistorico->Registros, QString(), this);
    AsignarLista(GHistorico, dsRegistros);
    dbgRegistros->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The till ticket is offered only when a ticket printer reference above zero is configured.
    acImprimirTicket->setVisible(Parametro->DatosImpresoras.Ref_Impresora_Tickets > 0);

    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    Control->Ejecutar([this] {
        const TQorConsultaBloqueada bloqueo(GHistorico);
        const QSignalBlocker b1(ref_empresa), b2(fecha), b3(fechadesde), b4(fechahasta);
        // The company combo starts with a "-TODAS-" entry whose id is -1; the last argument of
        // CargarComboBox passes that same -1.
        CargaComboBox->BPrimerRegistro = true;
        CargaComboBox->STextoPrimero = QStringLiteral("-TODAS-");
        CargaComboBox->IidPrimero = -1;
        CargaComboBox->BFiltraPrimero = false;
        CargaComboBox->CargarComboBox(wvCCB_EmpresasUsuario, ref_empresa, -1);
        // The follower gets no combo (nullptr), the check box and the two dates. Its default range
        // runs from 365 days before today up to today.
        BarraFiltros->SeguirPeriodo({nullptr, fecha, fechadesde, fechahasta}, [] {
            const QDate hoy = QDate::currentDate();
            return qMakePair(hoy.addDays(-365), hoy);
        });
        // The box is ticked and both dates enabled, so the first query already uses that range.
        fecha->setChecked(true);
        fechadesde->setEnabled(true);
        fechahasta->setEnabled(true);
    });
    // The columns follow what is listed (a date needs more room than "Fecha").
    connect(dsRegistros, &QAbstractItemModel::modelReset, this, &TFrICajasDiarias::AjustarColumnas);
    connect(dsRegistros, &QAbstractItemModel::layoutChanged, this, &TFrICajasDiarias::AjustarColumnas);
    // The first query runs after the locked block has ended and the model signals are connected.
    // FrameInicializado is set only after the first load and the first column fit.
    Control->Consultar();
    AjustarColumnas();
    FrameInicializado = true;
}

// The base teardown runs first. Here GHistorico is only set to null, while the combo loader is
// deleted and cleared.
void TFrICajasDiarias::DestruyeFrame()
{
    TQorPaginaListado::DestruyeFrame();
    GHistorico = nullptr;
    delete CargaComboBox;
    CargaComboBox = nullptr;
}

// Each resize spreads the columns again over the new viewport width.
void TFrICajasDiarias::resizeEvent(QResizeEvent *evento)
{
    TQorPaginaListado::resizeEvent(evento);
    AjustarColumnas();
}

void TFrICajasDiarias::AjustarColumnas()
{
    // The visible columns share the grid's width, none narrower than its
    // title and its values: when they do not all fit, the grid scrolls
    // sideways rather than cut them.
    if (!dbgRegistros || !dbgRegistros->model())
        return;
    QHeaderView *cabecera = dbgRegistros->horizontalHeader();
    // Hidden sections are left out, so the width is shared only among the columns that are seen.
    QVector<int> visibles;
    for (int i = 0; i < cabecera->count(); ++i)
        if (!cabecera->isSectionHidden(i))
            visibles << i;
    // With no visible column there is nothing to share, and the division below would be by zero.
    if (visibles.isEmpty())
        return;
    // For example, a 1400-pixel viewport with 14 visible columns gives 100 each. A column whose
    // title or widest value needs 120 gets 120 and the row overflows into the scroll. No column
    // gets less than 40.
    const int ancho = dbgRegistros->viewport()->width() / int(visibles.size());
    const QAbstractItemView *vista = dbgRegistros;   // its size hint per column is public there
    for (int i : std::as_const(visibles))
        cabecera->resizeSection(i, std::max({ancho, 40, cabecera->sectionSizeHint(i), vista->sizeHintForColumn(i)}));
}

void TFrICajasDiarias::ImprimirListadoClick()
{
    // The period printed is the one shown.
    if (!GHistorico || !FiltrosAlDia())
        return;
    // The footer carries the final totals of the days printed.
    TListaCamposTotales pie;
    // The totals are read inside Control->Ejecutar; a false result stops the print before the
    // engine is built.
    if (!Control->Ejecutar([&] { pie = GHistorico->TotalesFinales(); }))
        return;
    // The scope guard frees the engine on every way out, the early returns after Ejecutar
    // included.
    TQorImpresos motor(nullptr, Parametro);
    const auto liberar = qScopeGuard([&motor] { motor.Liberar(); });
    motor.TTipoImpreso = TQorTipoImpreso::wvTI_Base;
    motor.DatosImpreso->STitulo = lbTitulo->text();
    motor.DatosImpreso->ITamanyo_Letra_Titulos_Lineas = 8;
    motor.DatosImpreso->ITamanyo_Letra_Lineas = 9;
    motor.DatosImpreso->Cargar_Columnas(GHistorico->Campos->ListaCampos);
    motor.DatosImpreso->Cargar_Pie(pie);
    motor.DatosImpreso->Cargar_Cabecera(GHistorico->DatosCabecera);
    // The printed rows are the list's own records. The list's field list gives the columns, its
    // header data the heading, and the final totals the footer.
    motor.AsociarObjeto(GHistorico->Registros);
    // Without a print-options menu the list goes to the preview.
    const bool hayMenu = static_cast<bool>(ServiciosImpresos().MostrarMenu);
    // A true result from Ejecutar ends here. Otherwise its messages are shown as one notification
    // and its errors, joined one per line and trimmed, in the error dialog.
    if (motor.Ejecutar(hayMenu ? TQorAccionImpreso::wvAI_MostrarMenu : TQorAccionImpreso::wvAI_Previsualizar))
        return;
    if (!motor.Mensajes.isEmpty())
        MostrarNotificacion(motor.Mensajes.join(QLatin1Char('\n')));
    const QString errores = motor.Errores.join(QLatin1Char('\n')).trimmed();
    if (!errores.isEmpty())
        GMensajes->ShowError(errores);
}

void TFrICajasDiarias::ImprimirTicketClick()
{
    // Only a positive current id is printed. The record goes to the engine by id, with the
    // cash-day print type.
    const int id = Control->IdActual();
    if (id <= 0)
        return;
    TQorImpresos motor(nullptr, Parametro);
    const auto liberar = qScopeGuard([&motor] { motor.Liberar(); });
    motor.TTipoImpreso = TQorTipoImpreso::wvTI_Caja_Diaria;
    motor.AddIdRegistro(id);
    // The same outcome handling as the list print: on a false result, messages go to a
    // notification and errors to the error dialog.
    if (motor.Ejecutar(TQorAccionImpreso::wvAI_Imprimir_Ticket))
        return;
    if (!motor.Mensajes.isEmpty())
        MostrarNotificacion(motor.Mensajes.join(QLatin1Char('\n')));
    const QString errores = motor.Errores.join(QLatin1Char('\n')).trimmed();
    if (!errores.isEmpty())
        GMensajes->ShowError(errores);
}
