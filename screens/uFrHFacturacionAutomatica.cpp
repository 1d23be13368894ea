/*
 * Builds the automatic invoicing list: filters for company, code, customer, the three record
 * kinds, conversion state and dates, a hidden totals strip and a context menu. InicializaFrame
 * creates the history object and a model over its Registros, fills the company combo while queries
 * are held, sets the state to "PENDIENTE" and the period, and asks for the first query. Before
 * each refresh the kind boxes are copied into the history object. Double click opens a row's
 * document by its kind; "Facturar" hands the ticked rows to "FGExportaciones" and queries again,
 * whatever happens.
 */
#include "uFrHFacturacionAutomatica.h"

#include "QorCajaFecha.h"
#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorDatosExportacion.h"
#include "QorFiltrosListaDocumentos.h"
#include "QorExcepcion.h"
#include "QorFrameListadoWidgets.h"
#include "QorGestorMensajes.h"
#include "QorHFacturacionAutomatica.h"
#include "QorMemTable.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

namespace {

// Both the first column and the field the model ticks, so ticking a row writes this column.
const QString kSeleccionado = QStringLiteral("seleccionado");

TQorDescripcionListado DescripcionFacturacionAutomatica()
{
    TQorDescripcionListado d;
    d.Nombre = QStringLiteral("FHFacturacionAutomatica");
    d.Titulo = QStringLiteral("Facturación automatica");
    d.Caption = QStringLiteral("Facturación Automática");
    d.Columnas = {{kSeleccionado, QStringLiteral("Sel.")},
                  {QStringLiteral("tipo_registro"), QStringLiteral("Tipo")},
                  {QStringLiteral("fecha"), QStringLiteral("Fecha")},
                  {QStringLiteral("codigo"), QStringLiteral("Código")},
                  {QStringLiteral("cliente_nombre"), QStringLiteral("Cliente")},
                  {QStringLiteral("importe_neto"), QStringLiteral("Importe")},
                  {QStringLiteral("importe_exportable"), QStringLiteral("Exportable")},
                  {QStringLiteral("importe_pendiente_exportar"), QStringLiteral("Pendiente")},
                  {QStringLiteral("calc_descripcion_exportado"), QStringLiteral("Estado")}};
    // Maps a column to the field it sorts by: "Importe" sorts by importe_neto_dec, "Estado" by
    // exportado.
    d.OrdenColumnas = {{QStringLiteral("importe_bruto"), QStringLiteral("importe_bruto_dec")},
                       {QStringLiteral("importe_iva"), QStringLiteral("importe_iva_dec")},
                       {QStringLiteral("importe_neto"), QStringLiteral("importe_neto_dec")},
                       {QStringLiteral("calc_descripcion_exportado"), QStringLiteral("exportado")}};
    return d;
}

QCheckBox *Casilla(QWidget *padre, QLayout *capa, const char *nombre, const QString &texto)
{
    auto *c = new QCheckBox(texto, padre);
    c->setObjectName(QString::fromLatin1(nombre));
    // Every kind starts ticked, so the first query lists all three.
    c->setChecked(true);
    capa->addWidget(c);
    return c;
}

}  // namespace

TFrHFacturacionAutomatica::TFrHFacturacionAutomatica(TQorParametros *parametro)
    : TQorPaginaListado(parametro, DescripcionFacturacionAutomatica(), true)   // titles above: a full bar
{
    // Company and kinds run the query; code and customer re-filter the rows loaded.
    ref_empresa = BarraFiltros->Combo(QStringLiteral("ref_empresa"), QStringLiteral("Empresa"), TQorEfectoFiltro::Consulta,
                                      TQorAlQuitarFiltros::Conservar);
    codigo = BarraFiltros->Texto(QStringLiteral("codigo"), QStringLiteral("Código"));
    cliente_nombre = BarraFiltros->Texto(QStringLiteral("cliente_nombre"), QStringLiteral("Cliente"));
    auto *registros = new QGroupBox(QStringLiteral(" Registros a facturar "));
    auto *capaRegistros = new QHBoxLayout(registros);
    cbMostrarAlbaranes = Casilla(registros, capaRegistros, "cbMostrarAlbaranes", QStringLiteral("Albaranes"));
    cbMostrarPresupuestos = Casilla(registros, capaRegistros, "cbMostrarPresupuestos", QStringLiteral("Presupuestos"));
    cbMostrarFacturasPeriodicas =
        Casilla(registros, capaRegistros, "cbMostrarFacturasPeriodicas", QStringLiteral("Facturas Periodicas"));
    BarraFiltros->Anyadir(registros);
    // Ticking or unticking a kind reruns the query, and "Quitar filtros" leaves the boxes as they
    // are.
    for (QCheckBox *c : {cbMostrarAlbaranes, cbMostrarPresupuestos, cbMostrarFacturasPeriodicas})
        BarraFiltros->Vigilar(c, TQorEfectoFiltro::Consulta, TQorAlQuitarFiltros::Conservar);
    // "Quitar filtros" goes back to "PENDIENTE".
    const TQorComboEstado estado =
        BarraFiltros->ComboEstado(QStringLiteral("cbExportado"), QStringLiteral("Exportado"), QStringLiteral("exportado"), -2);
    cbExportado = estado.Combo;
    exportado = estado.Valor;
    exportado_2 = estado.Valor2;
    BarraFiltros->AsignarDefecto(cbExportado, 0);
    const TQorGrupoFecha fechas = BarraFiltros->GrupoFecha(false);
    fecha = fechas.Casilla;
    hastafecha = fechas.Hasta;

    tbQuitarFiltros = AnyadirBoton<QPushButton>("tbQuitarFiltros", QStringLiteral("Quitar filtros"), QStringLiteral("Quitar filtros"));
    tbInsertarRegistro = AnyadirBoton<QPushButton>("tbInsertarRegistro", QStringLiteral("Facturar"), QStringLiteral("Facturar"));

    // The list's own totals strip is reused under the name pnlTotales; it stays hidden.
    pnlTotales = TiraTotales;
    pnlTotales->setObjectName(QStringLiteral("pnlTotales"));
    for (const QString &t : {QStringLiteral("Total Neto"), QStringLiteral("Total Base"), QStringLiteral("Total IVA"),
                             QStringLiteral("Registros")})
        pnlTotales->layout()->addWidget(new QLabel(t, pnlTotales));
    // Its text waits for the tax name, known only in InicializaFrame.
    lbTotalImpuesto = new QLabel(pnlTotales);
    lbTotalImpuesto->setObjectName(QStringLiteral("lbTotalImpuesto"));
    pnlTotales->layout()->addWidget(lbTotalImpuesto);
    pnlTotales->hide();

    pmRegistros = CrearMenu("pmRegistros");
    Modificar1 = Accion(pmRegistros, "Modificar1", QStringLiteral("Modificar"), [this] { dbgRegistrosDblClick(); });
    pmRegistros->addSeparator();
    SeleccionarTodos1 = Accion(pmRegistros, "SeleccionarTodos1", QStringLiteral("Marcar todos"), [this] { MarcarTodosClick(); });
    DesmarcarTodos1 = Accion(pmRegistros, "DesmarcarTodos1", QStringLiteral("Desmarcar todos"), [this] { DesmarcarTodosClick(); });
    pmRegistros->addSeparator();
    Facturar1 = Accion(pmRegistros, "Facturar1", QStringLiteral("Facturar"), [this] { tbInsertarRegistroClick(); });
    pmRegistros->addSeparator();
    // "Actualizar" queries at once.
    Actualizar1 = Accion(pmRegistros, "Actualizar1", QStringLiteral("Actualizar"), [this] {
        // Set before the call, so the timer handler queries instead of waiting for its turn.
        EjecutaConsulta = true;
        tmrConsultaTimer();
    });

    connect(tbQuitarFiltros, &QPushButton::clicked, this, &TFrHFacturacionAutomatica::tbQuitarFiltrosClick);
    connect(tbInsertarRegistro, &QPushButton::clicked, this, &TFrHFacturacionAutomatica::tbInsertarRegistroClick);
    Control->AlAbrirFila = [this] { dbgRegistrosDblClick(); };
    // The kinds to list are the list's settings, not filters read by name.
    Control->AntesDeRefrescar = [this] {
        // Null before InicializaFrame and after DestruyeFrame; a refresh then leaves the kinds
        // alone.
        if (!HFacturacionAutomatica)
            return;
        HFacturacionAutomatica->MostrarAlbaranes = cbMostrarAlbaranes->isChecked();
        HFacturacionAutomatica->MostrarPresupuestos = cbMostrarPresupuestos->isChecked();
        HFacturacionAutomatica->MostrarFacturasPeriodicas = cbMostrarFacturasPeriodicas->isChecked();
    };
}

TFrHFacturacionAutomatica::~TFrHFacturacionAutomatica() = default;

void TFrHFacturacionAutomatica::InicializaFrame()
{
    AsignarSimboloMoneda();
    lbTotalImpuesto->setText(QStringLiteral("Total ") + Parametro->Impuesto);
    HFacturacionAutomatica = new TQorHistoricoFacturacionAutomatica(this, Parametro, FrameListado());
    // The model is built after the history object, over its Registros.
    dsRegistros = new TQorModeloListado(HFacturacionAutomatica->Registros, kSeleccionado, this);
    AsignarLista(HFacturacionAutomatica, dsRegistros);
    // Interactive: the user sizes the columns.
    dbgRegistros->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    CargaComboBox = std::make_unique<TQorCargaComboBox>(nullptr, Parametro);
    // The flag stays set while the filters are filled and the guard clears it when the method
    // ends, by return or by exception.
    HFacturacionAutomatica->BBloquearConsulta = true;
    const auto desbloquear = qScopeGuard([this] { HFacturacionAutomatica->BBloquearConsulta = false; });
    {
        // No change signal leaves the combo while it is filled.
        const QSignalBlocker bloqueo(ref_empresa);
        CargaComboBox->BPrimerRegistro = true;
        CargaComboBox->STextoPrimero = QStringLiteral("-TODAS-");
        CargaComboBox->IidPrimero = -1;
        CargaComboBox->BFiltraPrimero = false;
        // -1 selects the "-TODAS-" row, whose id is -1.
        Control->Ejecutar([this] { CargaComboBox->CargarComboBox(wvCCB_EmpresasUsuario, ref_empresa, -1); });
    }
    CargarFiltroExportado(cbExportado, 0, false);   // "PENDIENTE"
    TQorComboEstado{cbExportado, exportado, exportado_2, -2}.Aplicar();
    BarraFiltros->SeguirPeriodo({nullptr, fecha, nullptr, hastafecha}, PeriodoUltimoAnyo);
    // The first query runs when the timer fires.
    Control->PedirConsulta();
    FrameInicializado = true;
}

void TFrHFacturacionAutomatica::DestruyeFrame()
{
    TQorPaginaListado::DestruyeFrame();
    // Nulled after the base class's teardown so that AntesDeRefrescar sees no history object.
    HFacturacionAutomatica = nullptr;
    CargaComboBox.reset();
}

void TFrHFacturacionAutomatica::dbgRegistrosDblClick()
{
    TQorMemTable *tabla = HFacturacionAutomatica->Registros;
    // Nothing to open with no active data or no rows.
    if (!tabla->Active() || tabla->IsEmpty())
        return;
    // Record kind codes: 3 delivery notes, 2 quotes, 4 periodic invoices; any other code opens
    // nothing.
    static const QHash<int, QString> pantallas{{3, QStringLiteral("FGAlbaranes")},
                                               {2, QStringLiteral("FGPresupuestos")},
                                               {4, QStringLiteral("FGFacturasPeriodicas")}};
    // E.g. a row whose tipo_registro gives 2 opens "FGPresupuestos" with IdRegistro set to the
    // row's id.
    const int codigoTipo =
        TQorHistoricoFacturacionAutomatica::CodigoTipoRegistro(tabla->FieldByName(QStringLiteral("tipo_registro")).AsString());
    if (!pantallas.contains(codigoTipo))
        return;
    TQorApertura documento;
    documento.IdRegistro = tabla->FieldByName(QStringLiteral("id")).AsInteger();
    AbrirPagina(pantallas.value(codigoTipo), documento);
}

void TFrHFacturacionAutomatica::tbInsertarRegistroClick()
{
    TQorMemTable *tabla = HFacturacionAutomatica->Registros;
    // Returns before the guard exists, so an empty list is not queried again.
    if (!tabla->Active() || tabla->IsEmpty()) {
        MostrarNotificacion(QStringLiteral("No existen registros a facturar"));
        return;
    }
    bool hecha = false;
    // Runs on every exit below: the list is always queried again, and the marks are forgotten
    // first only if the selection reached the conversion page.
    const auto alTerminar = qScopeGuard([this, &hecha] {
        // Sent to the conversion, the ticks are spent; converted documents leave the view.
        if (hecha)
            Control->Ejecutar([this] { HFacturacionAutomatica->OlvidarMarcas(); });
        Control->Consultar();
    });
    std::unique_ptr<TQorDatosRegistrosAExportar> seleccion;
    try {
        // A failing selection is shown as an error; the guard still queries again.
        seleccion = HFacturacionAutomatica->CrearSeleccionAFacturar();
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
        return;
    }
    // A null selection means no row was ticked.
    if (!seleccion) {
        MostrarNotificacion(QStringLiteral("No ha seleccionado ningún registro"));
        return;
    }
    TQorApertura apertura;
    // Borrowed by the page; seleccion is declared after the guard, so it is destroyed before the
    // guard runs.
    apertura.Objeto = seleccion.get();
    // Set before the page opens, so the marks are forgotten whatever the page returns, and also if
    // it throws.
    hecha = true;
    MuestraForm(Parametro, QStringLiteral("FGExportaciones"), apertura);
}
