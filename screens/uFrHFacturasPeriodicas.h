#pragma once
// "Histórico de facturas periódicas" ("FHFacturasPeriodicas"): the list of
// recurring invoices, next one to issue first. It is the invoice list page
// without receipts; "Activa" (the finished flag, "SI" at opening and after
// "Quitar filtros"), the next-date limit and the due-date limit run the
// query; company, code, customer and periodicity narrow the loaded rows.
// "Exportar" turns the marked ones into invoices or delivery notes; the
// document moves each one's next date on by its periodicity.

#include "uFrHFacturas.h"

class TFrHFacturasPeriodicas : public TFrHFacturas {
    Q_OBJECT
public:
    explicit TFrHFacturasPeriodicas(TQorParametros *parametro);

    TQorComboBox *finalizado = nullptr, *periodicidad = nullptr;
    QGroupBox *gbVencimiento = nullptr;
    QCheckBox *cbVencimiento = nullptr;
    QLineEdit *vencimiento = nullptr;   // hidden: "1" while the due-date limit is on
    TQorCajaFecha *hastafecha_vencimiento = nullptr;
    QAction *acExportar = nullptr;

    virtual void ExportarClick();
    void cbVencimientoClick();

protected:
    // A recurring kind's list: its description, the caption of the
    // finished filter ("Activa") and the title of the next-date group.
    TFrHFacturasPeriodicas(TQorParametros *parametro, const TQorDescripcionListaDocumentos &descripcion,
                           const QString &captionActiva, const QString &tituloProxima);

    void InicializarFiltrosPropios() override;
};
