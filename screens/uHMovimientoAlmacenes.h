#pragma once
// "Histórico de movimientos entre almacenes" ("FHMovimientoAlmacenes"): the
// list of stock movements. It is the invoice list page without company,
// customer or receipts: code and the origin and destination warehouses
// narrow the loaded rows, the dates run the query. "Valor Movimiento" is a
// movement's base amount and "Total Movimientos" sums that same column.
// Deleting a movement gives its stock back (the list engine does it).

#include "uFrHFacturas.h"

class TFHMovimientoAlmacenes : public TFrHFacturas {
    Q_OBJECT
public:
    explicit TFHMovimientoAlmacenes(TQorParametros *parametro);

    TQorComboBox *ref_almacen_origen = nullptr, *ref_almacen_destino = nullptr;
    QToolButton *tbImprimeMovimiento = nullptr;

protected:
    void InicializarFiltrosPropios() override;
};
