#include "uHMovimientoAlmacenes.h"

#include "QorBarraFiltros.h"
#include "QorCargaComboBox.h"
#include "QorComboBox.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

TQorDescripcionListaDocumentos DescripcionListaMovimientos()
{
    // Starts from the invoice descriptor, so every field not set below keeps its invoice value.
    TQorDescripcionListaDocumentos d = DescripcionListaFacturas();
    d.Nombre = QStringLiteral("FHMovimientoAlmacenes");
    d.Titulo = QStringLiteral("Histórico de movimientos entre almacenes");
    d.Caption = QStringLiteral("H. Mov. Almacenes");
    d.PaginaEdicion = QStringLiteral("FGMovimientoAlmacenes");
    d.Columnas = {{QStringLiteral("seleccionado"), QStringLiteral("Sel.")},
                  {QStringLiteral("fecha"), QStringLiteral("Fecha")},
                  {QStringLiteral("codigo"), QStringLiteral("Código")},
                  {QStringLiteral("descripcion_almacen_origen"), QStringLiteral("Origen")},
                  {QStringLiteral("descripcion_almacen_destino"), QStringLiteral("Destino")},
                  {QStringLiteral("importe_bruto"), QStringLiteral("Valor Movimiento")}};
    // The receipt-date column is not among these columns, so it is also dropped from the column
    // order.
    d.OrdenColumnas.remove(QStringLiteral("calc_fechacobro"));
    d.Tipo = TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes;
    d.ImpresoDocumento = TQorTipoImpreso::wvTI_Movimiento_Almacenes;
    // No receipt print, matching Cobros switched off below.
    d.ImpresoRecibos = TQorTipoImpreso::wvTI_Unk;
    d.NombreBotonDocumento = QStringLiteral("tbImprimeMovimiento");
    d.TextoBotonDocumento = QStringLiteral("Movimiento");
    d.PistaBotonDocumento = QStringLiteral("Imprimir movimientos");
    d.TextoMarcarTodos = QStringLiteral("Marcar todos");
    d.TextoDesmarcarTodos = QStringLiteral("Desmarcar todos");
    d.Cobros = false;
    d.Empresa = false;
    d.Cliente = false;
    d.TotalesBaseEImpuesto = false;
    d.TituloTotalNeto = QStringLiteral("Total Movimientos");
    return d;
}

} // namespace

TFHMovimientoAlmacenes::TFHMovimientoAlmacenes(TQorParametros *parametro)
    : TFrHFacturas(parametro, DescripcionListaMovimientos())
{
    // The movement print button is the invoice print button under a second name, not a new button.
    tbImprimeMovimiento = tbImprimeFactura;
    tbImprimeListado->setToolTip(QStringLiteral("Imprimir listado de movimientos"));
    BarraFiltros->SeguirDespuesDe(codigo);
    ref_almacen_origen = BarraFiltros->Combo(QStringLiteral("ref_almacen_origen"), QStringLiteral("Origen"), TQorEfectoFiltro::Filtra);
    ref_almacen_destino =
        BarraFiltros->Combo(QStringLiteral("ref_almacen_destino"), QStringLiteral("Destino"), TQorEfectoFiltro::Filtra);
    for (TQorComboBox *combo : {ref_almacen_origen, ref_almacen_destino})
        combo->setMinimumWidth(160);
}

void TFHMovimientoAlmacenes::InicializarFiltrosPropios()
{
    // Blocked so loading the combos does not set off filtering.
    const QSignalBlocker b1(ref_almacen_origen), b2(ref_almacen_destino);
    for (TQorComboBox *combo : {ref_almacen_origen, ref_almacen_destino}) {
        CargaComboBox->BPrimerRegistro = true;
        CargaComboBox->STextoPrimero = QStringLiteral("-TODOS-");
        CargaComboBox->IidPrimero = -1;
        CargaComboBox->BFiltraPrimero = false;
        CargaComboBox->CargarComboBox(wvCCB_Almacenes, combo, -1);
    }
}
