#pragma once
// "Gestión de gastos periódicos" ("FGGastosPeriodicos"): the edit page of a
// recurring expense, the supplier's twin of the recurring invoice's page:
// the supplier in the customer's place, the expense type, the code typed by
// hand ("Nº Gasto"), no series, no payments, no billing day ("Día gasto" is
// never shown: a new one stores 0, a saved one keeps its day), the
// periodicity starting on "-SELECCIONAR-" and the warehouse column always in
// the lines. The set-up date of a new one is what the document holds.

#include "uGFacturasPeriodicas.h"

class TQorTipoGastoDocumento;

class TFGGastosPeriodicos : public TFGFacturasPeriodicas {
    Q_OBJECT
public:
    explicit TFGGastosPeriodicos(TQorParametros *parametro);

    QLineEdit *ref_proveedor = nullptr, *proveedor_nombre = nullptr;   // the party's boxes, so named
    TQorComboBox *ref_tipo_registro = nullptr;
    TQorTipoGastoDocumento *TipoGasto = nullptr;

protected:
    QList<QWidget *> CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila) override;
    void CargarCombosPropios() override;
    void PasarControlesPropiosAlDocumento(TQorGMaestroDetalle &documento) override;
    void InicializaFrame() override;
};
