#pragma once
// "Gestión de facturas periódicas" ("FGFacturasPeriodicas"): the edit page of
// a recurring invoice, the model of the invoices issued at every period. It
// has no receipts (the payments tab is hidden) and no print button; its own
// controls are the set-up date ("Fecha alta"), the periodicity, the billing
// day (only for periodicities counted in months; "0" otherwise), the end
// ("Finalizada") and the due date ("Vencimiento"). The page's date is the
// next invoice's ("Próxima factura").

#include "uGMaestroDetalle.h"

class QAction;
class QCheckBox;
class TQorCajaFecha;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class TQorComboBox;

class TFGFacturasPeriodicas : public TFGMaestroDetalle {
    Q_OBJECT
public:
    explicit TFGFacturasPeriodicas(TQorParametros *parametro);

    TQorCajaFecha *fecha_autorizacion = nullptr, *fecha_fin = nullptr, *fecha_vencimiento = nullptr;
    TQorComboBox *periodicidad = nullptr;
    QLabel *lbDia_Remesa = nullptr;
    QLineEdit *dia_remesa = nullptr;
    QGroupBox *gbFinalizada = nullptr, *gbVencimiento = nullptr;
    QCheckBox *finalizado = nullptr, *vencimiento = nullptr;
    QMenu *popPeriodicidades = nullptr;
    QAction *GestionPeriodicidades = nullptr;

    // The billing day shows only for a periodicity counted in months.
    void periodicidadChange();
    void finalizadoClick();
    void vencimientoClick();
    // Opens "FGPeriodicidades"; the combo is filled again keeping its choice.
    void GestionPeriodicidadesClick();

protected:
    // What a recurring kind's page does differently.
    struct TOpcionesPeriodicas {
        QString CaptionFecha;          // the page's date: the next document's
        QString CaptionDiaRemesa;      // the billing day's label
        bool DiaRemesaVisible = true;  // shown for periodicities in months; else never
        bool FechaAltaAlCrear = true;  // a new one's set-up date := today
        QString TextoPrimeraPeriodicidad;   // a first item (id -1) selected at start; none when empty
    };
    TFGFacturasPeriodicas(TQorParametros *parametro, const TQorDescripcionDocumento &descripcion,
                          const TOpcionesPeriodicas &opciones);

    QList<QWidget *> CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila) override;
    void CargarCombosPropios() override;
    void PasarControlesPropiosAlDocumento(TQorGMaestroDetalle &documento) override;
    bool ComprobarDatosPropios() override;
    void HabilitarControlesPropios(bool permite) override;
    void InicializaFrame() override;

private:
    const TOpcionesPeriodicas opciones_;
    void CargarPeriodicidades();
    // A date other than the next invoice's changed: a new recurring invoice
    // takes the page's date again and rebuilds its instalments.
    void OtraFechaCambiada();
};
