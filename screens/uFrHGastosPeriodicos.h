#pragma once
// "Histórico de gastos periódicos" ("FHGastosPeriodicos"): the list of
// recurring expenses, the supplier's twin of the recurring invoices' list:
// the supplier in the customer's place, "Activo" (query, "SI" at opening),
// the periodicity and the expense type (loaded rows), the next-date and
// due-date limits (query). "Exportar" turns the marked recurring expenses
// that are still active into expense invoices; the document moves each one's
// next date on by its periodicity.

#include "uFrHFacturasPeriodicas.h"

class TFrHGastosPeriodicos : public TFrHFacturasPeriodicas {
    Q_OBJECT
public:
    explicit TFrHGastosPeriodicos(TQorParametros *parametro);

    QLineEdit *proveedor_nombre = nullptr;   // the party's name filter
    TQorComboBox *ref_tipo_registro = nullptr;

    void ExportarClick() override;

protected:
    void InicializarFiltrosPropios() override;
};
