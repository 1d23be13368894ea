#pragma once
// "Histórico de presupuestos" ("FHPresupuestos"): the quote list page. It is
// the invoice list page without receipts, with the quotes' conversion state
// (run by the query; "PENDIENTE" takes the partly converted too), their
// authorisation and closed state (both on the loaded rows), and "Exportar",
// which converts the marked quotes into sales invoices or delivery notes.

#include "uFrHFacturas.h"

class TFrHPresupuestos : public TFrHFacturas {
    Q_OBJECT
public:
    explicit TFrHPresupuestos(TQorParametros *parametro);

    TQorComboBox *cbExportado = nullptr, *autorizado = nullptr, *finalizado = nullptr;
    QLineEdit *exportado = nullptr, *exportado_2 = nullptr;   // hidden: the state filter's two values
    QToolButton *tbImprimePresupuesto = nullptr;
    QAction *acExportar = nullptr;

    void ExportarClick();

protected:
    void InicializarFiltrosPropios() override;
};
