/*
 * Builds the expense invoice list from the sales invoice list by passing a description with
 * supplier columns, the supplier name filter and no print types. It then rewires printing and adds
 * the expense-type filter. The base constructor builds every control from that description before
 * this body runs, so the body can already reach cliente_nombre, tbImprimir and the filter bar. The
 * expense-type combo is filled later, when the base calls InicializarFiltrosPropios.
 */
#include "uFrHFacturasGastos.h"

#include "QorBarraFiltros.h"
#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorFiltrosListaDocumentos.h"
#include "QorHMaestroDetalle.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

namespace {

TQorDescripcionListaDocumentos DescripcionListaFacturasGastos()
{
    // Starting from the sales invoices keeps Cobros true, so the payment-state filter and the
    // payments dialog stay. Only the fields set below differ.
    TQorDescripcionListaDocumentos d = DescripcionListaFacturas();
    d.Nombre = QStringLiteral("FHFacturasGastos");
    d.Titulo = QStringLiteral("Histórico de facturas de gastos");
    d.Caption = QStringLiteral("H. Facturas Gastos");
    d.PaginaEdicion = QStringLiteral("FGFacturasGastos");
    d.Columnas = {{QStringLiteral("seleccionado"), QStringLiteral("Sel.")},
                  {QStringLiteral("fecha"), QStringLiteral("Fecha")},
                  {QStringLiteral("codigo"), QStringLiteral("Código")},
                  {QStringLiteral("proveedor_nombre"), QStringLiteral("Proveedor")},
                  {QStringLiteral("importe_bruto"), QStringLiteral("Imp. Base")},
                  {QStringLiteral("importe_iva"), QStringLiteral("Imp. {impuesto}")},
                  {QStringLiteral("importe_neto"), QStringLiteral("Imp. Neto")},
                  {QStringLiteral("calc_fechacobro"), QStringLiteral("Pagada")}};
    // The "Pagada" column sorts by the cobrado column.
    d.OrdenColumnas.insert(QStringLiteral("calc_fechacobro"), QStringLiteral("cobrado"));
    d.Tipo = TQorTipoMaestroDetalle::wvMDFacturaCompra;
    d.ImpresoDocumento = TQorTipoImpreso::wvTI_Unk;
    d.ImpresoRecibos = TQorTipoImpreso::wvTI_Unk;
    d.FiltroParte = QStringLiteral("proveedor_nombre");
    d.CaptionParte = QStringLiteral("Proveedor");
    d.CaptionCobrado = QStringLiteral("Pagada");
    d.Tickets = false;
    return d;
}

} // namespace

TFrHFacturasGastos::TFrHFacturasGastos(TQorParametros *parametro)
    : TFrHFacturas(parametro, DescripcionListaFacturasGastos())
{
    // This is the same line edit the base built as the party's name filter, kept under the
    // supplier's name; no second control is made.
    proveedor_nombre = cliente_nombre;
    // "Imprimir listado" prints the list at once; the documents' "Imprimir" does nothing here.
    tbImprimir->removeEventFilter(this);
    connect(tbImprimir, &QToolButton::clicked, this, &TFrHFacturasGastos::ImprimirListadoClick);
    disconnect(acImprimir, &QAction::triggered, nullptr, nullptr);

    // The expense type runs the query again, keeping the payment state.
    BarraFiltros->SeguirDespuesDe(cbCobrado);
    // The SeguirDespuesDe call above must come first so that this combo lands right after the
    // payment state.
    ref_tipo_registro = AnyadirFiltroTipoGasto(*BarraFiltros, TQorEfectoFiltro::Consulta);
}

void TFrHFacturasGastos::InicializarFiltrosPropios()
{
    CargarFiltroTipoGasto(*CargaComboBox, ref_tipo_registro);
}
