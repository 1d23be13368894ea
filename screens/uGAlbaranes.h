#pragma once
// "Gestión de albaranes" ("FGAlbaranes"): the edit page of a delivery note
// (the restaurant and counter ticket). It adds to the document page the
// note's conversion state; its descriptor says the per-line mark "to be
// invoiced" (column facturar), a discount that unticked leaves no amounts
// behind, and instalments collected by sign (a refund's negative instalment
// can still be collected).

#include "uGMaestroDetalle.h"

class QLineEdit;

class TFGAlbaranes : public TFGMaestroDetalle {
    Q_OBJECT
public:
    explicit TFGAlbaranes(TQorParametros *parametro);

    QLineEdit *calc_descripcion_exportado = nullptr;

protected:
    QList<QWidget *> CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila) override;
    void InicializaFrame() override;
};
