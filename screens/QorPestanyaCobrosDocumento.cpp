/*
 * Builds the payments tab: a payment-method combo box and two read-only grids that select whole
 * rows, instalments on the left and receipts on the right. Each grid and the combo box has a
 * context menu whose actions either run a handler here or are passed on as signals for the page.
 * Enlazar binds the grids to the document's Provisiones and Recibos tables; until it is called,
 * the payment-method handler and the Mostrar methods return without effect. Choosing a payment
 * method writes it into the document, and the document then rebuilds its instalments. Collecting
 * an instalment goes through the page's PrepararRecibo and AbrirReciboDeProvision, while deleting
 * a receipt is done here and announced with RecibosCambiados.
 */
#include "QorPestanyaCobrosDocumento.h"

#include "QorBusquedas.h"
#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorDatosProvision.h"
#include "QorGMaestroDetalle.h"
#include "QorGestorMensajes.h"
#include "QorGridListado.h"
#include "QorMemTable.h"
#include "QorModeloDetalleDocumento.h"
#include "QorPiezasPaginaDocumento.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

TQorPestanyaCobrosDocumento::TQorPestanyaCobrosDocumento(QWidget *padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("tbsDatosCobro"));
    auto *capa = new QGridLayout(this);
    ref_forma_pago = ControlNombrado<TQorComboBox>(this, "ref_forma_pago");
    // Row 0 holds the label and combo box in columns 0-1 and the button in column 3; row 1 holds
    // one heading over each grid, each spanning two columns.
    capa->addWidget(EtiquetaDocumento(this, QStringLiteral("Forma de &Pago"), ref_forma_pago), 0, 0);
    capa->addWidget(ref_forma_pago, 0, 1);
    tbNuevoRecibo = ControlNombrado<QToolButton>(this, "tbNuevoRecibo");
    tbNuevoRecibo->setText(QStringLiteral("Insertar Recibo"));
    capa->addWidget(tbNuevoRecibo, 0, 3, Qt::AlignRight);
    capa->addWidget(EtiquetaDocumento(this, QStringLiteral("Vencimientos")), 1, 0, 1, 2);
    capa->addWidget(EtiquetaDocumento(this, QStringLiteral("Recibos")), 1, 2, 1, 2);
    dbgProvisiones = GridDocumento(this, "dbgProvisiones");
    dbgRecibos = GridDocumento(this, "dbgRecibos");
    for (QTableView *g : {dbgProvisiones, dbgRecibos}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    capa->addWidget(dbgProvisiones, 2, 0, 1, 2);
    capa->addWidget(dbgRecibos, 2, 2, 1, 2);
    // Row 2 takes all spare height. Columns 1-3 share spare width equally while column 0 keeps its
    // label width, so the receipts grid (columns 2-3) gets two shares and the instalments grid
    // one.
    capa->setRowStretch(2, 1);
    capa->setColumnStretch(1, 1);
    capa->setColumnStretch(2, 1);
    capa->setColumnStretch(3, 1);
    // QComboBox::activated fires only on a user's choice, so loading or repositioning the combo
    // box from code does not rebuild the instalments.
    connect(ref_forma_pago, &QComboBox::activated, this, &TQorPestanyaCobrosDocumento::ref_forma_pagoChange);
    connect(tbNuevoRecibo, &QToolButton::clicked, this, &TQorPestanyaCobrosDocumento::NuevoReciboPedido);
    CrearMenus();
}

void TQorPestanyaCobrosDocumento::CrearMenus()
{
    using C = TQorPestanyaCobrosDocumento;
    popGFormaDePago = new QMenu(this);
    GestionFormasPago = AccionDocumento(popGFormaDePago, "GestionFormasPago",
                                        QStringLiteral("Gestión de Formas de Pago"), this, &C::GestionarFormasPago);
    MenuContextualDocumento(ref_forma_pago, popGFormaDePago);

    popProvisiones = new QMenu(this);
    GenerarRecibo = AccionDocumento(popProvisiones, "GenerarRecibo", QStringLiteral("Generar Recibo"), this,
                                    &C::GenerarReciboClick);
    MenuContextualDocumento(dbgProvisiones, popProvisiones);
    // A double click on an instalment collects it, just as the menu entry does.
    connect(dbgProvisiones, &QTableView::doubleClicked, this, &C::GenerarReciboClick);

    PopRecibos = new QMenu(this);
    NuevoRecibo = AccionDocumento(PopRecibos, "NuevoRecibo", QStringLiteral("Nuevo Recibo"), this, &C::NuevoReciboPedido);
    EliminarRecibo = AccionDocumento(PopRecibos, "EliminarRecibo", QStringLiteral("Eliminar Recibo"), this,
                                     &C::EliminarReciboClick);
    // The separator is kept as an action so MostrarTicketRecibos can hide it together with the
    // ticket entry.
    SeparadorTicketRecibos = PopRecibos->addSeparator();
    ImprimirTicketRecibos = AccionDocumento(PopRecibos, "ImprimirTicketRecibos", QStringLiteral("Imprimir Ticket"), this,
                                            &C::ImprimirTicketRecibosPedido);
    MenuContextualDocumento(dbgRecibos, PopRecibos);
}

void TQorPestanyaCobrosDocumento::CargarFormasPago(TQorCargaComboBox &carga)
{
    // The current id is taken before the reload so the same payment method is selected again
    // afterwards; the "-SIN ASIGNAR-" row carries id -1.
    const int actual = ref_forma_pago->GetId();
    carga.BPrimerRegistro = true;
    carga.STextoPrimero = QStringLiteral("-SIN ASIGNAR-");
    carga.IidPrimero = -1;
    const QSignalBlocker bloqueo(ref_forma_pago);
    carga.CargarComboBox(wvCCB_Tipo_Pagos, ref_forma_pago, actual);
}

void TQorPestanyaCobrosDocumento::MostrarTicketRecibos(bool visible)
{
    SeparadorTicketRecibos->setVisible(visible);
    ImprimirTicketRecibos->setVisible(visible);
}

void TQorPestanyaCobrosDocumento::DesactivarMenus()
{
    // Only menu actions are disabled; the Insertar Recibo button and the combo box are left as
    // they are, and the ticket pair follows MostrarTicketRecibos alone.
    for (QMenu *menu : {popGFormaDePago, popProvisiones, PopRecibos})
        for (QAction *accion : menu->actions())
            if (accion != ImprimirTicketRecibos && accion != SeparadorTicketRecibos)
                accion->setEnabled(false);
}

void TQorPestanyaCobrosDocumento::Enlazar(TQorGMaestroDetalle *documento, const QString &tituloCobrado)
{
    documento_ = documento;
    // Both models are parented to the tab, so calling Enlazar again makes new models alongside the
    // old ones.
    ConfigurarGridListado(dbgProvisiones, new TQorModeloDetalle(documento->Datos().Provisiones, false, this),
                          {{QStringLiteral("fecha"), QStringLiteral("Fecha")},
                           {QStringLiteral("importe"), QStringLiteral("Importe")},
                           {QStringLiteral("importe_cobrado"), tituloCobrado}});
    ConfigurarGridListado(dbgRecibos, new TQorModeloDetalle(documento->Datos().Recibos, false, this),
                          {{QStringLiteral("fecha"), QStringLiteral("Fecha")},
                           {QStringLiteral("concepto"), QStringLiteral("Concepto")},
                           {QStringLiteral("importe"), QStringLiteral("Importe")}});
    for (QTableView *g : {dbgProvisiones, dbgRecibos})
        g->horizontalHeader()->setStretchLastSection(true);
}

void TQorPestanyaCobrosDocumento::ref_forma_pagoChange()
{
    if (!documento_)
        return;
    // The value is stored before GenerarProvisiones so the instalments are worked out from the
    // newly chosen method.
    documento_->AsignarValor(&TQorDatosMaestroDetalle::IRef_Forma_Pago, ref_forma_pago->GetId());
    documento_->GenerarProvisiones();
}

void TQorPestanyaCobrosDocumento::MostrarFormaPago()
{
    if (!documento_)
        return;
    const QSignalBlocker bloqueo(ref_forma_pago);
    // This is the reverse of ref_forma_pagoChange; the blocker keeps the repositioning from being
    // taken as a user change.
    ref_forma_pago->PosicionaEnRegistro(documento_->Datos().IRef_Forma_Pago.IValor);
}

void TQorPestanyaCobrosDocumento::MostrarEstadoRecibos()
{
    if (documento_)
        ref_forma_pago->setEnabled(documento_->Datos().Recibos->IsEmpty());
}

bool TQorPestanyaCobrosDocumento::ProvisionPendiente(double importe, double cobrado, bool devoluciones)
{
    // Example: importe 100 with cobrado 40 is pending, and with 100 it is not. A refund of importe
    // -50 with cobrado -20 is pending only when devoluciones is set, and with cobrado -50 it is
    // not. An importe of 0 is never pending.
    return (importe > 0 && cobrado < importe) || (devoluciones && importe < 0 && cobrado > importe);
}

// ------------------------------------------------------------- receipts --

void TQorPestanyaCobrosDocumento::GenerarReciboClick()
{
    TQorMemTable *provisiones = documento_->Datos().Provisiones;
    // RecNo <= 0 means there is no current instalment row.
    if (provisiones->IsEmpty() || provisiones->RecNo() <= 0) {
        Notificar(QStringLiteral("Debe seleccionar una provisión a cobrar"));
        return;
    }
    // When the page refuses, it has already shown its reason, so this returns silently.
    if (!PrepararRecibo())
        return;
    const double importe = provisiones->FieldByName(QStringLiteral("importe_dec")).AsFloat();
    const double cobrado = provisiones->FieldByName(QStringLiteral("importe_cobrado_dec")).AsFloat();
    if (!ProvisionPendiente(importe, cobrado, CobraDevoluciones)) {
        Notificar(QStringLiteral("La provisión seleccionada ya ha sido cobrada"));
        return;
    }
    // The proposal is worked out on the numbers, never on the display text.
    TQorDatosProvision provision;
    provision.Fecha = provisiones->FieldByName(QStringLiteral("fecha")).AsDate();
    // The proposal is the outstanding part, rounded to 2 decimals: 100 - 40 gives 60, and a refund
    // of -50 with -20 paid back gives -30.
    provision.Importe = FormatearNumero(2, RedondearNumero(2, false, importe - cobrado));
    AbrirReciboDeProvision(provision);
}

void TQorPestanyaCobrosDocumento::EliminarReciboClick()
{
    // Without a selected receipt this returns with no message, unlike GenerarReciboClick.
    if (documento_->Datos().Recibos->IsEmpty() || documento_->Datos().Recibos->RecNo() <= 0)
        return;
    if (!GestorMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar el recibo selecionado?")))
        return;
    // On success the combo box's lock is refreshed before RecibosCambiados is sent; on failure the
    // document's messages are shown one per line.
    if (documento_->EliminarRecibo(-1)) {
        MostrarEstadoRecibos();
        emit RecibosCambiados();
    } else {
        Notificar(documento_->Mensajes.join(QLatin1Char('\n')).trimmed());
    }
}
