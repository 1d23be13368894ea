#pragma once
// "Gestión de facturas" ("FGFacturas"): the edit page of a sales invoice. It
// adds to the document page the invoice type (sale, refund, cancelled) and
// the check that a hand-numbered invoice has its number; its descriptor says
// that refund instalments can still be collected, that the receipt takes the
// page's date and that the receipts print as a ticket.

#include "uGMaestroDetalle.h"

class TQorComboBox;

class TFGFacturas : public TFGMaestroDetalle {
    Q_OBJECT
public:
    explicit TFGFacturas(TQorParametros *parametro);

    TQorComboBox *ref_tipo_registro = nullptr;

protected:
    QList<QWidget *> CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila) override;
    void CargarCombosPropios() override;
    bool ComprobarDatosPropios() override;
    void PasarControlesPropiosAlDocumento(TQorGMaestroDetalle &documento) override;
    void HabilitarControlesPropios(bool permite) override;
};
