#pragma once
// The prices of an article per tariff (articulos_tarifas): one row per tariff.

#include "QorArticuloDetalle.h"

class TQorArticuloTarifas : public TQorArticuloDetalle {
public:
    explicit TQorArticuloTarifas(TPSBaseRegistros &articulo);

    // TQorGArticulo::InsertaActualizaTarifa for the article `idArticulo`.
    bool InsertaActualiza(int idArticulo, int ref_Tarifa, int ref_TipoPorcen, const QString &impBruto,
                          const QString &impuesto, const QString &impIVA, const QString &impNeto, bool actualiza);
    // TQorGArticulo::EliminarTarifa.
    void Eliminar();
};
