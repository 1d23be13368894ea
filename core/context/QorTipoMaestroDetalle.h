#pragma once
// The document kinds. The ordinal is what a document object keeps and what
// screens hand over; document lines store a second numbering (the stored
// type code) in their origin and destination columns.

#include <QString>

#include <array>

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

// Whose data a document of the kind carries.
enum class TQorParteDocumento { Ninguna, Cliente, Proveedor, Almacenes };

// How posting a line with a warehouse changes its stock movement.
enum class TQorSentidoStock { SinCambio, Salida, Entrada };

struct TQorDatosTipoMaestroDetalle {
    TQorTipoMaestroDetalle Tipo;
    int CodigoGuardado;          // stored type code; 0 when the kind has none
    const char *Tabla;           // header table; empty when the kind has none
    TQorParteDocumento Parte;
    bool ProvisionesYRecibos;    // loads and saves instalments and receipts
    bool Mesas;                  // loads and saves restaurant tables
    TQorSentidoStock SentidoStock;
};

// One row per kind, in ordinal order.
inline constexpr std::array<TQorDatosTipoMaestroDetalle, 11> TablaTiposMaestroDetalle{{
    // kind                                    code  header table              party                          inst.  tables stock
    {TQorTipoMaestroDetalle::wvMDPresupuesto, 2, "presupuestos", TQorParteDocumento::Cliente, false, false, TQorSentidoStock::SinCambio},
    {TQorTipoMaestroDetalle::wvMDAlbaranVenta, 3, "albaranes", TQorParteDocumento::Cliente, true, true, TQorSentidoStock::Salida},
    {TQorTipoMaestroDetalle::wvMDFacturaVenta, 5, "facturas", TQorParteDocumento::Cliente, true, true, TQorSentidoStock::Salida},
    {TQorTipoMaestroDetalle::wvMDParteTrabajo, 1, "partes", TQorParteDocumento::Cliente, false, false, TQorSentidoStock::Salida},
    {TQorTipoMaestroDetalle::wvMDPedido, 6, "", TQorParteDocumento::Ninguna, false, false, TQorSentidoStock::SinCambio},
    {TQorTipoMaestroDetalle::wvMDFacturaPeriodica, 4, "facturas_periodicas", TQorParteDocumento::Cliente, false, false, TQorSentidoStock::SinCambio},
    {TQorTipoMaestroDetalle::wvMDAlbaranCompra, 7, "albaranes_gastos", TQorParteDocumento::Proveedor, false, false, TQorSentidoStock::SinCambio},
    {TQorTipoMaestroDetalle::wvMDFacturaCompra, 8, "facturas_gastos", TQorParteDocumento::Proveedor, true, false, TQorSentidoStock::Entrada},
    {TQorTipoMaestroDetalle::wvMDGastoPeriodico, 9, "gastos_periodicos", TQorParteDocumento::Proveedor, false, false, TQorSentidoStock::SinCambio},
    {TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes, 10, "movimientos_almacenes", TQorParteDocumento::Almacenes, false, false, TQorSentidoStock::Salida},
    {TQorTipoMaestroDetalle::wvMDUnkn, 0, "", TQorParteDocumento::Ninguna, false, false, TQorSentidoStock::SinCambio},
}};

inline const TQorDatosTipoMaestroDetalle &DatosTipoMaestroDetalle(TQorTipoMaestroDetalle tipo)
{
    const int ordinal = static_cast<int>(tipo);
    if (ordinal < 0 || ordinal >= static_cast<int>(TablaTiposMaestroDetalle.size()))
        return TablaTiposMaestroDetalle.back();
    return TablaTiposMaestroDetalle[static_cast<size_t>(ordinal)];
}

inline QString TablaTipoMaestroDetalle(TQorTipoMaestroDetalle tipo)
{
    return QString::fromLatin1(DatosTipoMaestroDetalle(tipo).Tabla);
}

inline int CodigoGuardadoTipoMaestroDetalle(TQorTipoMaestroDetalle tipo)
{
    return DatosTipoMaestroDetalle(tipo).CodigoGuardado;
}

// The kind of a stored type code. A stock movement (10) is never the origin
// of a converted line, so it has no way back: it and unknown codes give wvMDUnkn.
inline TQorTipoMaestroDetalle TipoMaestroDetalleDeCodigoGuardado(int codigo)
{
    if (codigo == CodigoGuardadoTipoMaestroDetalle(TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes))
        return TQorTipoMaestroDetalle::wvMDUnkn;
    for (const auto &datos : TablaTiposMaestroDetalle)
        if (datos.CodigoGuardado > 0 && datos.CodigoGuardado == codigo)
            return datos.Tipo;
    return TQorTipoMaestroDetalle::wvMDUnkn;
}

// The kind of the document a line was copied from (its `origen`). Unlike the
// look-up above, a stock movement's code leads back to its kind: an origin of
// any kind is saved again when its lines are converted or freed.
inline TQorTipoMaestroDetalle TipoOrigenDeCodigoGuardado(int codigo)
{
    if (codigo == CodigoGuardadoTipoMaestroDetalle(TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes))
        return TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes;
    return TipoMaestroDetalleDeCodigoGuardado(codigo);
}

inline bool EsTipoDeCliente(TQorTipoMaestroDetalle tipo)
{
    return DatosTipoMaestroDetalle(tipo).Parte == TQorParteDocumento::Cliente;
}

// Kinds whose saved lines change the stock rows: delivery notes, invoices,
// expense invoices and stock movements. Work orders compute a movement for
// their lines but never apply it.
inline bool TipoMueveStock(TQorTipoMaestroDetalle tipo)
{
    return tipo == TQorTipoMaestroDetalle::wvMDAlbaranVenta || tipo == TQorTipoMaestroDetalle::wvMDFacturaVenta ||
           tipo == TQorTipoMaestroDetalle::wvMDFacturaCompra || tipo == TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes;
}
