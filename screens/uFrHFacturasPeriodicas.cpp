/*
 * Builds the recurring invoice list on the invoice list page, with a protected constructor that
 * the recurring expense list reuses with its own description and captions. The body adds an
 * "Exportar" item, makes the print button print the list at once, and inserts after the party
 * filter the finished flag (query), the periodicity (loaded rows) and a due-date group whose
 * hidden field the check box writes. InicializarFiltrosPropios fills the combos with their signals
 * blocked. ExportarClick, which subclasses override, hands the marked rows to the base conversion.
 */
#include "uFrHFacturasPeriodicas.h"

#include "QorBarraFiltros.h"
#include "QorCajaFecha.h"
#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorDatosExportacion.h"
#include "QorHMaestroDetalle.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

TQorDescripcionListaDocumentos DescripcionListaFacturasPeriodicas()
{
    // Cobros and ConDesdeFecha are turned off below. The page therefore has no collection filter
    // or payments, and its date group holds only the end date, retitled here as the next-invoice
    // limit.
    TQorDescripcionListaDocumentos d = DescripcionListaFacturas();
    d.Nombre = QStringLiteral("FHFacturasPeriodicas");
    d.Titulo = QStringLiteral("Histórico de facturas periódicas");
    d.Caption = QStringLiteral("H. Facturas Periodicas");
    d.PaginaEdicion = QStringLiteral("FGFacturasPeriodicas");
    d.Columnas = {{QStringLiteral("seleccionado"), QStringLiteral("Sel.")},
                  {QStringLiteral("calc_descripcion_situacion"), QStringLiteral("Periodicidad")},
                  {QStringLiteral("fecha"), QStringLiteral("Prox. Factura")},
                  {QStringLiteral("calc_fechavencimiento"), QStringLiteral("Vencimiento")},
                  {QStringLiteral("codigo"), QStringLiteral("Código")},
                  {QStringLiteral("cliente_nombre"), QStringLiteral("Cliente")},
                  {QStringLiteral("importe_bruto"), QStringLiteral("Imp. Base")},
                  {QStringLiteral("importe_iva"), QStringLiteral("Imp. {impuesto}")},
                  {QStringLiteral("importe_neto"), QStringLiteral("Imp. Neto")}};
    d.OrdenColumnas.remove(QStringLiteral("calc_fechacobro"));
    d.OrdenColumnas.insert(QStringLiteral("calc_fechavencimiento"), QStringLiteral("vencimiento; fecha_vencimiento"));
    d.Tipo = TQorTipoMaestroDetalle::wvMDFacturaPeriodica;
    d.ImpresoDocumento = TQorTipoImpreso::wvTI_FacturaVenta;
    d.ImpresoRecibos = TQorTipoImpreso::wvTI_Unk;
    d.TextoMarcarTodos = QStringLiteral("Marcar Todas");
    d.TextoDesmarcarTodos = QStringLiteral("Desmarcar Todas");
    d.Cobros = false;
    d.ConDesdeFecha = false;
    return d;
}

} // namespace

// This page passes the sales-side captions; the recurring expense page passes "Activo" and "
// Próximo Gasto " through the same constructor.
TFrHFacturasPeriodicas::TFrHFacturasPeriodicas(TQorParametros *parametro)
    : TFrHFacturasPeriodicas(parametro, DescripcionListaFacturasPeriodicas(), QStringLiteral("Activa"),
                             QStringLiteral(" Próxima Factura "))
{
}

TFrHFacturasPeriodicas::TFrHFacturasPeriodicas(TQorParametros *parametro, const TQorDescripcionListaDocumentos &descripcion,
                                               const QString &captionActiva, const QString &tituloProxima)
    : TFrHFacturas(parametro, descripcion)
{
    acExportar = new QAction(QStringLiteral("Exportar"), popListado);
    acExportar->setObjectName(QStringLiteral("acExportar"));
    popListado->insertAction(acImprimir, acExportar);
    // The lambda calls the virtual ExportarClick, so a subclass's override runs when the item is
    // triggered.
    connect(acExportar, &QAction::triggered, this, [this] { ExportarClick(); });

    // "Imprimir listado" prints the list at once: no panel of print buttons.
    tbImprimir->removeEventFilter(this);
    connect(tbImprimir, &QToolButton::clicked, this, &TFrHFacturasPeriodicas::ImprimirListadoClick);

    BarraFiltros->SeguirDespuesDe(cliente_nombre);
    // The caption reads "Activa" but the values are the finished flag: "SI" carries 0 (not
    // finished) and "NO" carries 1. The default 0 below therefore shows only active rows, and
    // "Quitar filtros" returns to it.
    finalizado = BarraFiltros->Combo(QStringLiteral("finalizado"), captionActiva, TQorEfectoFiltro::Consulta,
                                     TQorAlQuitarFiltros::Defecto);
    BarraFiltros->AsignarDefecto(finalizado, 0);
    finalizado->setMinimumWidth(80);
    periodicidad = BarraFiltros->Combo(QStringLiteral("periodicidad"), QStringLiteral("Periodicidad"), TQorEfectoFiltro::Filtra);
    periodicidad->setMinimumWidth(120);

    // The next-invoice limit: clear at opening.
    gbFecha->setTitle(tituloProxima);
    {
        // The check box is blocked so that unticking it during construction fires no filter
        // handler. The date box is disabled to match the unticked box.
        const QSignalBlocker bloqueo(fecha);
        fecha->setChecked(false);
    }
    hastafecha->setEnabled(false);

    // The due-date limit: the box writes the hidden filter and turns the picker on.
    BarraFiltros->SeguirDespuesDe(gbFecha);
    gbVencimiento = new QGroupBox(QStringLiteral(" Vencimiento "));
    gbVencimiento->setObjectName(QStringLiteral("gbVencimiento"));
    auto *capa = new QHBoxLayout(gbVencimiento);
    capa->setContentsMargins(6, 2, 6, 2);
    cbVencimiento = new QCheckBox(gbVencimiento);
    cbVencimiento->setObjectName(QStringLiteral("cbVencimiento"));
    vencimiento = new QLineEdit(gbVencimiento);
    vencimiento->setObjectName(QStringLiteral("vencimiento"));
    // This field is never shown: the engine reads filters from controls by name, and
    // cbVencimientoClick fills it.
    vencimiento->hide();
    hastafecha_vencimiento = ControlNombrado<TQorCajaFecha>(gbVencimiento, "hastafecha_vencimiento");
    hastafecha_vencimiento->setEnabled(false);
    capa->addWidget(cbVencimiento);
    capa->addWidget(hastafecha_vencimiento);
    BarraFiltros->Anyadir(gbVencimiento);
    connect(cbVencimiento, &QCheckBox::toggled, this, &TFrHFacturasPeriodicas::cbVencimientoClick);
    BarraFiltros->Vigilar(cbVencimiento, TQorEfectoFiltro::Consulta);
    // Conservar keeps the chosen due date when "Quitar filtros" clears the other filters.
    BarraFiltros->Vigilar(hastafecha_vencimiento, TQorEfectoFiltro::Consulta, TQorAlQuitarFiltros::Conservar);
}

// Ticking writes "1" into the hidden field and enables the date box; unticking empties the field
// and disables the box. For example, toggling on and then off leaves vencimiento empty.
void TFrHFacturasPeriodicas::cbVencimientoClick()
{
    const bool activo = cbVencimiento->isChecked();
    vencimiento->setText(activo ? QStringLiteral("1") : QString());
    hastafecha_vencimiento->setEnabled(activo);
}

void TFrHFacturasPeriodicas::InicializarFiltrosPropios()
{
    // The blockers keep these three controls from firing filter changes while they are filled and
    // positioned during initialisation.
    const QSignalBlocker b1(finalizado), b2(periodicidad), b3(hastafecha_vencimiento);
    hastafecha_vencimiento->setDate(HFacturas->FechaHasta);
    finalizado->Vaciar();
    // The false marks "-TODAS-" (-1) as the item that does not filter; PosicionaEnRegistro(0) then
    // selects "SI".
    finalizado->AddRegistro(QStringLiteral("-TODAS-"), -1, false);
    finalizado->AddRegistro(QStringLiteral("SI"), 0, true);
    finalizado->AddRegistro(QStringLiteral("NO"), 1, true);
    finalizado->PosicionaEnRegistro(0);
    // The shared loader's first-item settings are set right before the load: "-TODAS-" with id -1,
    // not filtering, placed ahead of the periodicities.
    CargaComboBox->BPrimerRegistro = true;
    CargaComboBox->STextoPrimero = QStringLiteral("-TODAS-");
    CargaComboBox->IidPrimero = -1;
    CargaComboBox->BFiltraPrimero = false;
    CargaComboBox->CargarComboBox(wvCCB_Periodicidades, periodicidad, -1);
}

void TFrHFacturasPeriodicas::ExportarClick()
{
    // Marked rows with lines still to convert (the default criterion) become sales invoices by
    // default, with delivery notes also allowed. The number 4 and the text name the source kind.
    TQorDestinosExportacionPermitidos destinos;
    destinos.FacturaVenta = true;
    destinos.AlbaranVenta = true;
    ExportarMarcados(4, QStringLiteral("FACTURA PERIODICA"), destinos);
}
