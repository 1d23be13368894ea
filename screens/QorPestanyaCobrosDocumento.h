#pragma once
// The payments tab of a document edit page (`tbsDatosCobro`): the payment
// method, the instalments the document works out from it and the receipts
// collected. The page opens the receipts dialog; this tab shows the rows and
// says which instalment may still be collected.

#include <QWidget>

class QTableView;
class QToolButton;
class TQorComboBox;
class TQorGMaestroDetalle;

class TQorPestanyaCobrosDocumento : public QWidget {
    Q_OBJECT
public:
    explicit TQorPestanyaCobrosDocumento(QWidget *padre);

    TQorComboBox *ref_forma_pago = nullptr;
    QToolButton *tbNuevoRecibo = nullptr;
    QTableView *dbgProvisiones = nullptr, *dbgRecibos = nullptr;

    // The grids over the document's instalments and receipts; a change of
    // payment method from now on rebuilds the instalments.
    // `tituloCobrado` heads the instalments' collected (or paid) column.
    void Enlazar(TQorGMaestroDetalle *documento, const QString &tituloCobrado = QStringLiteral("Cobrado"));
    // The payment method shown as the document holds it (no signal).
    void MostrarFormaPago();
    // The payment method is locked while the document has receipts.
    void MostrarEstadoRecibos();
    // Whether an instalment may still be collected: a positive one while less
    // has been collected than it holds; with `devoluciones`, also a refund
    // (negative) while less has been paid back than it holds.
    static bool ProvisionPendiente(double importe, double cobrado, bool devoluciones);

private:
    void ref_forma_pagoChange();
    TQorGMaestroDetalle *documento_ = nullptr;
};
