#pragma once
// The payments tab of a document edit page (`tbsDatosCobro`): the payment
// method, the instalments the document works out from it and the receipts
// collected. This tab shows the rows, says which instalment may still be
// collected and takes a receipt off; the receipts dialog and the payment
// methods' page are the page's, asked for through PrepararRecibo /
// AbrirReciboDeProvision and the signals below.

#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QTableView;
class QToolButton;
class TQorCargaComboBox;
class TQorComboBox;
class TQorDatosProvision;
class TQorGMaestroDetalle;
class TQorGestorMensajes;

class TQorPestanyaCobrosDocumento : public QWidget {
    Q_OBJECT
public:
    explicit TQorPestanyaCobrosDocumento(QWidget *padre);

    TQorComboBox *ref_forma_pago = nullptr;
    QToolButton *tbNuevoRecibo = nullptr;
    QTableView *dbgProvisiones = nullptr, *dbgRecibos = nullptr;
    // Context menus of the payment method, the instalments and the receipts.
    QMenu *popGFormaDePago = nullptr, *popProvisiones = nullptr, *PopRecibos = nullptr;
    QAction *GestionFormasPago = nullptr, *GenerarRecibo = nullptr, *NuevoRecibo = nullptr,
            *EliminarRecibo = nullptr, *ImprimirTicketRecibos = nullptr, *SeparadorTicketRecibos = nullptr;

    // Shows a refusal to the user (the page's notification strip).
    std::function<void(const QString &)> Notificar;
    // Asks before a receipt is taken off.
    TQorGestorMensajes *GestorMensajes = nullptr;
    // Refund (negative) instalments are collected too.
    bool CobraDevoluciones = false;
    // What the page does to collect an instalment: hands the header as typed
    // to the document with a party chosen (false, with the refusal shown),
    // then opens the receipts dialog proposing the instalment's receipt.
    std::function<bool()> PrepararRecibo;
    std::function<void(TQorDatosProvision &provision)> AbrirReciboDeProvision;

    // The grids over the document's instalments and receipts; a change of
    // payment method from now on rebuilds the instalments.
    // `tituloCobrado` heads the instalments' collected (or paid) column.
    void Enlazar(TQorGMaestroDetalle *documento, const QString &tituloCobrado = QStringLiteral("Cobrado"));
    // The payment methods ("-SIN ASIGNAR-" first), keeping the one shown.
    void CargarFormasPago(TQorCargaComboBox &carga);
    // The payment method shown as the document holds it (no signal).
    void MostrarFormaPago();
    // The payment method is locked while the document has receipts.
    void MostrarEstadoRecibos();
    // The receipts' ticket is offered only with a ticket printer.
    void MostrarTicketRecibos(bool visible);
    // A document shown read-only: only the receipts' ticket stays on.
    void DesactivarMenus();
    // Whether an instalment may still be collected: a positive one while less
    // has been collected than it holds; with `devoluciones`, also a refund
    // (negative) while less has been paid back than it holds.
    static bool ProvisionPendiente(double importe, double cobrado, bool devoluciones);

    // --- handlers of the instalments' and receipts' menus ------------------
    void GenerarReciboClick();
    void EliminarReciboClick();

signals:
    // "Gestión de Formas de Pago", "Nuevo Recibo" (or its button) and
    // "Imprimir Ticket" of the receipts.
    void GestionarFormasPago();
    void NuevoReciboPedido();
    void ImprimirTicketRecibosPedido();
    // A receipt was taken off (the payment method's lock already shown).
    void RecibosCambiados();

private:
    void CrearMenus();
    void ref_forma_pagoChange();
    TQorGMaestroDetalle *documento_ = nullptr;
};
