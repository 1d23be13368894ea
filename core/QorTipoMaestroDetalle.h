#pragma once
// The document kinds. The ordinal is what a document object keeps and what
// screens hand over; document lines store a second numbering (the stored
// type code) in their origin and destination columns.

enum class TQorTipoMaestroDetalle : int {
    wvMDPresupuesto = 0,
    wvMDAlbaranVenta = 1,
    wvMDFacturaVenta = 2,
    wvMDParteTrabajo = 3,
    wvMDPedido = 4,
    wvMDFacturaPeriodica = 5,
    wvMDAlbaranCompra = 6,
    wvMDFacturaCompra = 7,
    wvMDGastoPeriodico = 8,
    wvMDMovimientoAlmacenes = 9,
    wvMDUnkn = 10,
};
