/*
 * Builds the recurring expense list through the recurring invoices' protected constructor, using a
 * supplier-side description. It then aliases the party filter, silences "Imprimir" and adds the
 * expense-type filter after the periodicity. Filling chains to the base, so the finished and
 * periodicity combos load before the expense types. ExportarClick overrides the base's conversion
 * so that it targets expense invoices only.
 */
#include "uFrHGastosPeriodicos.h"

#include "QorBarraFiltros.h"
#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorFiltrosListaDocumentos.h"
#include "QorDatosExportacion.h"

#include <QAction>
#include <QLineEdit>

namespace {

TQorDescripcionListaDocumentos DescripcionListaGastosPeriodicos()
{
    TQorDescripcionListaDocumentos d = DescripcionListaFacturas();
    d.Nombre = QStringLiteral("FHGastosPeriodicos");
    d.Titulo = QStringLiteral("Histórico de gastos periódicos");
    d.Caption = QStringLiteral("H. Gastos Periódicos");
    d.PaginaEdicion = QStringLiteral("FGGastosPeriodicos");
    d.Columnas = {{QStringLiteral("seleccionado"), QStringLiteral("Sel.")},
                  {QStringLiteral("calc_descripcion_situacion"), QStringLiteral("Periodicidad")},
                  {QStringLiteral("fecha"), QStringLiteral("Prox. Gasto")},
                  {QStringLiteral("codigo"), QStringLiteral("Código")},
                  {QStringLiteral("proveedor_nombre"), QStringLiteral("Proveedor")},
                  {QStringLiteral("importe_bruto"), QStringLiteral("Imp. Base")},
                  {QStringLiteral("importe_iva"), QStringLiteral("Imp. {impuesto}")},
                  {QStringLiteral("importe_neto"), QStringLiteral("Imp. Neto")}};
    // Unlike the recurring invoices, no due-date column is added, so no due-date sort entry is
    // inserted either.
    d.OrdenColumnas.remove(QStringLiteral("calc_fechacobro"));
    d.Tipo = TQorTipoMaestroDetalle::wvMDGastoPeriodico;
    d.ImpresoDocumento = TQorTipoImpreso::wvTI_Unk;
    d.ImpresoRecibos = TQorTipoImpreso::wvTI_Unk;
    d.TextoMarcarTodos = QStringLiteral("Marcar todas");
    d.TextoDesmarcarTodos = QStringLiteral("Desmarcar todas");
    d.Cobros = false;
    d.ConDesdeFecha = false;
    d.FiltroParte = QStringLiteral("proveedor_nombre");
    d.CaptionParte = QStringLiteral("Proveedor");
    d.Tickets = false;
    return d;
}

} // namespace

TFrHGastosPeriodicos::TFrHGastosPeriodicos(TQorParametros *parametro)
    : TFrHFacturasPeriodicas(parametro, DescripcionListaGastosPeriodicos(), QStringLiteral("Activo"),
                             QStringLiteral(" Próximo Gasto "))
{
    // This is the same line edit the base built as the party filter, named here for the supplier.
    proveedor_nombre = cliente_nombre;
    disconnect(acImprimir, &QAction::triggered, nullptr, nullptr);   // "Imprimir" does nothing here
    BarraFiltros->SeguirDespuesDe(periodicidad);
    // Filtra is used here, unlike the Consulta on the expense invoices: the expense type narrows
    // the loaded rows without running a new query.
    ref_tipo_registro = AnyadirFiltroTipoGasto(*BarraFiltros, TQorEfectoFiltro::Filtra);
}

void TFrHGastosPeriodicos::InicializarFiltrosPropios()
{
    // The base fills the finished and periodicity combos first; the expense types are loaded
    // afterwards.
    TFrHFacturasPeriodicas::InicializarFiltrosPropios();
    CargarFiltroTipoGasto(*CargaComboBox, ref_tipo_registro);
}

void TFrHGastosPeriodicos::ExportarClick()
{
    // Only expense invoices are allowed. The number 9 and the text name the source, and the target
    // is the purchase invoice kind.
    TQorDestinosExportacionPermitidos destinos;
    destinos.FacturaGasto = true;
    // Every marked recurring expense that is still active, whatever its lines' state.
    ExportarMarcados(9, QStringLiteral("GASTOS PERIODICOS"), destinos, TQorTipoMaestroDetalle::wvMDFacturaCompra,
                     TQorCriterioExportacion::NoFinalizados);
}
