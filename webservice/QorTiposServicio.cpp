/*
 * Converts between the service's integer document type codes and TQorTipoMaestroDetalle kinds
 * through one fixed table, so both directions share the same numbering from 1.
 */
#include "QorTiposServicio.h"

#include <array>

namespace {

// Code n is the kind at index n - 1.
constexpr std::array<TQorTipoMaestroDetalle, 10> kTiposPorCodigo{{
    TQorTipoMaestroDetalle::wvMDParteTrabajo,
    TQorTipoMaestroDetalle::wvMDPresupuesto,
    TQorTipoMaestroDetalle::wvMDAlbaranVenta,
    TQorTipoMaestroDetalle::wvMDFacturaPeriodica,
    TQorTipoMaestroDetalle::wvMDFacturaVenta,
    TQorTipoMaestroDetalle::wvMDPedido,
    TQorTipoMaestroDetalle::wvMDAlbaranCompra,
    TQorTipoMaestroDetalle::wvMDFacturaCompra,
    TQorTipoMaestroDetalle::wvMDGastoPeriodico,
    TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes,
}};

} // namespace

bool TipoMaestroDetalleDeCodigoServicio(int codigo, TQorTipoMaestroDetalle &tipo)
{
    // Codes outside 1..10 return false and leave tipo untouched; code 3, for example, gives
    // kTiposPorCodigo[2], wvMDAlbaranVenta.
    if (codigo < 1 || codigo > static_cast<int>(kTiposPorCodigo.size()))
        return false;
    tipo = kTiposPorCodigo[codigo - 1];
    return true;
}

int CodigoServicioDeTipoMaestroDetalle(TQorTipoMaestroDetalle tipo)
{
    for (std::size_t i = 0; i < kTiposPorCodigo.size(); ++i)
        if (kTiposPorCodigo[i] == tipo)
            return static_cast<int>(i) + 1;
    // 0 is never a valid code, so it marks a kind that is not in the table.
    return 0;
}
