#pragma once
// "Gestión de presupuestos" ("FGPresupuestos"): the edit page of a quote. A
// quote has no receipts (the payments tab is hidden); it adds its conversion
// state, its authorisation (pending, authorised, refused, with the date of
// the decision) and its closing (with the closing date), and marks each line
// as taken by a conversion or not (column facturar, "Exp.").

#include "uGMaestroDetalle.h"

class QCheckBox;
class TQorCajaFecha;
class QLineEdit;
class TQorComboBox;

class TFGPresupuestos : public TFGMaestroDetalle {
    Q_OBJECT
public:
    explicit TFGPresupuestos(TQorParametros *parametro);

    QLineEdit *calc_descripcion_exportado = nullptr;
    TQorComboBox *autorizado = nullptr;
    TQorCajaFecha *fecha_autorizacion = nullptr, *fecha_fin = nullptr;
    QCheckBox *finalizado = nullptr;

    // A decision on a quote still pending is dated today; the date shows
    // unless the quote is pending.
    void autorizadoChange();
    // Closing a quote still open dates it today; the date shows while closed.
    void finalizadoClick();

protected:
    QList<QWidget *> CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila) override;
    void CargarCombosPropios() override;
    void PasarControlesPropiosAlDocumento(TQorGMaestroDetalle &documento) override;
    bool ComprobarDatosPropios() override;
    void HabilitarControlesPropios(bool permite) override;
    void InicializaFrame() override;
};
