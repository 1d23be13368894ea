#pragma once
// "Gestión de Recibos" ("FGRecibos"): enters one receipt (a collection of a
// sales document, a payment of an expense document) into the document being
// edited, handed over in TQorApertura::Objeto; from an instalment
// (TQorApertura::Objeto2, a TQorDatosProvision) it proposes the
// instalment's date and amount. The receipt goes to the document's
// in-memory receipts; the edit screen's save writes it.
//
// "Gestión de pagos" ("FGCobros"): marks the documents of a list (handed
// over in TQorApertura::Objeto, narrowed to the chosen rows) as paid,
// each with one receipt for its whole pending amount, or as unpaid, removing
// all their receipts, and saves each document. It ends with a summary of
// what happened to every document.

#include "uFormularioBase.h"

#include <memory>

class TQorCajaFecha;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGMaestroDetalle;
class TQorHistoricoMaestroDetalle;

class TFGRecibos : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFGRecibos(TQorParametros *parametro);
    ~TFGRecibos() override;

    std::unique_ptr<TQorCargaComboBox> CargaComboBox;
    TQorGMaestroDetalle *GRegistro = nullptr;

    QWidget *pnDatosMaestroDetalle = nullptr;
    QLineEdit *edCodigo = nullptr, *edNombrePagador = nullptr, *edImporte = nullptr, *edImportePendiente = nullptr;
    QLabel *lbPagador = nullptr;
    QLineEdit *Importe_recibo = nullptr, *Numero_Documento = nullptr;
    QPlainTextEdit *Concepto = nullptr;
    TQorCajaFecha *fecha = nullptr;
    TQorComboBox *ref_forma_pago = nullptr;

    void Importe_reciboExit();
    void tbAceptarClick();
    void tbSalirClick() override;
    void MenuItem4Click();

protected:
    void InicializaForm() override;
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    std::unique_ptr<TQorGMaestroDetalle> registroPropio_;
};

class TFGCobros : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFGCobros(TQorParametros *parametro);
    ~TFGCobros() override;

    std::unique_ptr<TQorCargaComboBox> CargaComboBox;
    TQorHistoricoMaestroDetalle *HRegistros = nullptr;   // the caller's
    std::unique_ptr<TQorGMaestroDetalle> GRegistro;

    QLineEdit *edTotalRegistros = nullptr, *edTotalImporte = nullptr, *edTotalPendiente = nullptr,
              *edTotalImportePagado = nullptr;
    TQorComboBox *cbAccionPago = nullptr;
    QWidget *pnlDetallesPago = nullptr;
    QPlainTextEdit *Concepto = nullptr;
    TQorCajaFecha *fecha = nullptr;
    TQorComboBox *ref_forma_pago = nullptr;
    QLineEdit *Numero_Documento = nullptr;
    // One line per document of the last run: its code and what happened.
    QStringList Resumen;

    void cbAccionPagoChange();
    void tbAceptarClick();
    void tbSalirClick() override;
    void MenuItem4Click();

protected:
    void InicializaForm() override;
};

// Both dialogs' payment-method list: "-SIN ASIGNAR-" (-1) first.
void CargarFormasDePago(TQorCargaComboBox &carga, TQorComboBox *combo, int idActual);
