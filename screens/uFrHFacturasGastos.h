#pragma once
// "Histórico de facturas de gastos" ("FHFacturasGastos"): the list of the
// suppliers' invoices. It is the invoice list page with the supplier in the
// customer's place, "Pagada" as the payment state (loaded rows), the
// expense type ("Tipo de Gasto": "-TODOS-" no filter, "SIN ASIGNAR" -1, the
// types) and "Gestión de pagos" on the marked rows. "Imprimir listado"
// prints the list at once; nothing prints as a ticket.

#include "uFrHFacturas.h"

class TFrHFacturasGastos : public TFrHFacturas {
    Q_OBJECT
public:
    explicit TFrHFacturasGastos(TQorParametros *parametro);

    QLineEdit *proveedor_nombre = nullptr;   // the party's name filter
    TQorComboBox *ref_tipo_registro = nullptr;

protected:
    void InicializarFiltrosPropios() override;
};
