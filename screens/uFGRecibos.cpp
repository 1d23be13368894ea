/*
 * Two payment dialogs that share the payment-method combo helpers. TFGRecibos adds one receipt to
 * a single document: either the TQorGMaestroDetalle the caller passes in Apertura.Objeto, or one
 * it loads itself from Apertura.IdRegistro and saves when accepted. TFGCobros works on every row
 * of the TQorHistoricoMaestroDetalle list it is given: it totals the amounts exactly, then on
 * accept loads each document in turn into one reused TQorGMaestroDetalle, either adds a receipt
 * for its whole pending amount or deletes all its receipts, saves it, calls Desbloquear and
 * reports a line per document. Both reload the payment-method list after its settings dialog
 * closes through GestionFormasDePago.
 */
#include "uFGRecibos.h"

#include "QorCajaFecha.h"
#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorGestorMensajes.h"
#include "QorHMaestroDetalle.h"
#include "QorNumeroExacto.h"
#include "QorDatosProvision.h"
#include "QorPiezasDialogoDocumento.h"
#include "QorPiezasPaginaDocumento.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using TMD = TQorTipoMaestroDetalle;

// Builds the ref_forma_pago combo; with ActionsContextMenu a right click shows its single action,
// which runs gestion.
TQorComboBox *FormasDePago(QWidget *padre, const std::function<void()> &gestion)
{
    auto *combo = new TQorComboBox(padre);
    combo->setObjectName(QStringLiteral("ref_forma_pago"));
    combo->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *accion = new QAction(QStringLiteral("Gestión de Formas de Pago"), combo);
    accion->setObjectName(QStringLiteral("MenuItem4"));
    QObject::connect(accion, &QAction::triggered, combo, gestion);
    combo->addAction(accion);
    return combo;
}

// For these two types the counterpart is the supplier, shown under the label "Cobrador".
bool EsDeGasto(TMD tipo) { return tipo == TMD::wvMDAlbaranCompra || tipo == TMD::wvMDFacturaCompra; }

// Hides the dialog, opens the payment-method settings and reloads the list.
void GestionFormasDePago(QDialog *dialogo, TQorParametros *parametros, TQorCargaComboBox *carga, TQorComboBox *combo)
{
    // The dialog is hidden while the settings screen is open; the list is reloaded only if
    // MuestraForm returns true and a loader exists, which it does only after InicializaForm.
    dialogo->hide();
    if (MuestraForm(parametros, QStringLiteral("FGFormasPago")) && carga)
        CargarFormasDePago(*carga, combo, -1);
    dialogo->show();
}

}  // namespace

void CargarFormasDePago(TQorCargaComboBox &carga, TQorComboBox *combo, int idActual)
{
    // The first-entry settings are set on each call before loading, so "-SIN ASIGNAR-" with id -1
    // always heads the list.
    carga.BPrimerRegistro = true;
    carga.STextoPrimero = QStringLiteral("-SIN ASIGNAR-");
    carga.IidPrimero = -1;
    carga.CargarComboBox(wvCCB_Tipo_Pagos, combo, idActual);
}

// ======================================================== TFGRecibos ====

TFGRecibos::TFGRecibos(TQorParametros *parametro) : TFormularioBase(parametro)
{
    setObjectName(QStringLiteral("FGRecibos"));
    setWindowTitle(QStringLiteral("Gestión de Recibos"));
    tbAceptar->show();
    connect(tbAceptar, &QToolButton::clicked, this, &TFGRecibos::tbAceptarClick);
    SalirComoCancelar(this);

    auto *capa = new QVBoxLayout(pnlBase);
    pnDatosMaestroDetalle = new QWidget(pnlBase);
    pnDatosMaestroDetalle->setObjectName(QStringLiteral("pnDatosMaestroDetalle"));
    auto *doc = new QFormLayout(pnDatosMaestroDetalle);
    edCodigo = EditDialogoDocumento(pnDatosMaestroDetalle, "edCodigo", true);
    lbPagador = new QLabel(QStringLiteral("Pagador"), pnDatosMaestroDetalle);
    lbPagador->setObjectName(QStringLiteral("lbPagador"));
    edNombrePagador = EditDialogoDocumento(pnDatosMaestroDetalle, "edNombrePagador", true);
    edImporte = EditDialogoDocumento(pnDatosMaestroDetalle, "edImporte", true, true);
    edImportePendiente = EditDialogoDocumento(pnDatosMaestroDetalle, "edImportePendiente", true, true);
    doc->addRow(QStringLiteral("Código"), edCodigo);
    doc->addRow(lbPagador, edNombrePagador);
    doc->addRow(QStringLiteral("Importe"), ConSimboloMoneda(pnDatosMaestroDetalle, edImporte));
    doc->addRow(QStringLiteral("Pendiente"), ConSimboloMoneda(pnDatosMaestroDetalle, edImportePendiente));
    capa->addWidget(pnDatosMaestroDetalle);

    auto *recibo = new QWidget(pnlBase);
    auto *datos = new QFormLayout(recibo);
    Importe_recibo = EditDialogoDocumento(recibo, "Importe_recibo", false, true);
    // The filter lets eventFilter rewrite or drop keys typed into the amount.
    Importe_recibo->installEventFilter(this);
    // Leaving the box rewrites the amount to two decimals.
    connect(Importe_recibo, &QLineEdit::editingFinished, this, &TFGRecibos::Importe_reciboExit);
    Concepto = new QPlainTextEdit(recibo);
    Concepto->setObjectName(QStringLiteral("Concepto"));
    fecha = ControlNombrado<TQorCajaFecha>(recibo, "fecha");
    ref_forma_pago = FormasDePago(recibo, [this] { MenuItem4Click(); });
    Numero_Documento = EditDialogoDocumento(recibo, "Numero_Documento", false);
    datos->addRow(QStringLiteral("Importe Recibo"), ConSimboloMoneda(recibo, Importe_recibo));
    datos->addRow(QStringLiteral("Concepto"), Concepto);
    datos->addRow(QStringLiteral("Fecha"), fecha);
    datos->addRow(QStringLiteral("Forma de Pago"), ref_forma_pago);
    datos->addRow(QStringLiteral("Nº Documento"), Numero_Documento);
    capa->addWidget(recibo);
}

TFGRecibos::~TFGRecibos()
{
    // Only a document this dialog loaded is released; one passed by the caller is left to the
    // caller.
    if (registroPropio_)
        registroPropio_->Liberar();
}

void TFGRecibos::InicializaForm()
{
    // The caller's document is borrowed; one loaded here is registroPropio_.
    GRegistro = qobject_cast<TQorGMaestroDetalle *>(Apertura.Objeto);
    AsignarSimboloMoneda();
    const TQorApertura &t = Apertura;
    // A document is loaded here only when none was passed, the id is positive and the type is one
    // of these three; in any other case GRegistro stays null.
    if (!GRegistro && t.IdRegistro > 0 &&
        (t.TipoMaestroDetalle == TMD::wvMDAlbaranVenta || t.TipoMaestroDetalle == TMD::wvMDFacturaVenta ||
         t.TipoMaestroDetalle == TMD::wvMDFacturaCompra)) {
        // A document of its own: the receipt is saved with it on accepting.
        registroPropio_ = std::make_unique<TQorGMaestroDetalle>(nullptr, Parametros, t.TipoMaestroDetalle);
        registroPropio_->CargarRegistro(t.IdRegistro);
        // An id of zero or below after loading means the document was not found, so GRegistro
        // stays null and the error below is shown.
        if (registroPropio_->IId.IValor > 0)
            GRegistro = registroPropio_.get();
    }
    // The loader is created before the check so it exists even when the form ends up disabled.
    CargaComboBox = std::make_unique<TQorCargaComboBox>(nullptr, Parametros);
    if (!GRegistro) {
        tbAceptar->setEnabled(false);
        pnlBase->setEnabled(false);
        GMensajes->ShowError(QStringLiteral("No se ha indicado el documento del recibo"));
        return;
    }
    const TMD tipo = GRegistro->Datos().TTipoMaestroDetalle;
    edCodigo->setText(GRegistro->Datos().SCodigo.SValor);
    // For expense documents the label becomes "Cobrador" and the supplier's name is shown instead
    // of the customer's.
    if (EsDeGasto(tipo)) {
        lbPagador->setText(QStringLiteral("Cobrador"));
        edNombrePagador->setText(GRegistro->Datos().SProveedor_Nombre.SValor);
    } else {
        edNombrePagador->setText(GRegistro->Datos().SCliente_Nombre.SValor);
    }
    edImporte->setText(GRegistro->Datos().SImporte_Neto.SValor);
    edImportePendiente->setText(GRegistro->Datos().SImporte_Pendiente_Cobrar.SValor);
    fecha->setDate(Parametros->GetFechaHoraServer().date());
    // The pending amount is the default; a TQorDatosProvision in Objeto2 replaces both the date
    // and the amount.
    Importe_recibo->setText(GRegistro->Datos().SImporte_Pendiente_Cobrar.SValor);
    if (const auto *provision = qobject_cast<TQorDatosProvision *>(t.Objeto2)) {
        fecha->setDate(provision->Fecha);
        Importe_recibo->setText(provision->Importe);
    }
    // A failure to load payment methods is shown, but the dialog still opens with the rest of its
    // data.
    try {
        CargarFormasDePago(*CargaComboBox, ref_forma_pago, GRegistro->Datos().IRef_Forma_Pago.IValor);
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
    Concepto->setPlainText(ConceptoReciboPropuesto(tipo, GRegistro->Datos().SCodigo.SValor));
    FormInicializado = true;
}

void TFGRecibos::showEvent(QShowEvent *evento)
{
    TFormularioBase::showEvent(evento);
    // Focus goes to the document number each time the dialog is shown.
    Numero_Documento->setFocus();
}

bool TFGRecibos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == Importe_recibo && evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        const QString texto = tecla->text();
        // Only single printable characters are filtered: a null result drops the key, a different
        // character is inserted in its place and the original key is consumed, and an unchanged
        // one goes through as typed.
        if (texto.size() == 1 && texto.at(0).isPrint()) {
            const QChar filtrada = FiltrarTeclaDecimal(texto.at(0), Importe_recibo->text());
            if (filtrada.isNull())
                return true;
            if (filtrada != texto.at(0)) {
                Importe_recibo->insert(QString(filtrada));
                return true;
            }
        }
    }
    return TFormularioBase::eventFilter(objeto, evento);
}

void TFGRecibos::Importe_reciboExit() { Importe_recibo->setText(FormatearTextoNumero(Importe_recibo->text(), 2)); }

void TFGRecibos::tbAceptarClick()
{
    // Nothing is saved without a document, or when the date box's LeerAlGuardar returns false.
    if (!GRegistro || !fecha->LeerAlGuardar())
        return;
    TQorDatosRecibo r;
    // Id -1 makes a new receipt, stored as already collected (Cobrado 1).
    r.IdRecibo = -1;
    r.Fecha = QDateTime(fecha->date(), QTime(0, 0));
    r.Ref_Usuario = Parametros->idUsuario;
    // With no payment method selected, -1 is stored.
    r.Ref_Tipo_Pago = ref_forma_pago->currentIndex() >= 0 ? ref_forma_pago->GetId() : -1;
    r.Importe = FormatearTextoNumero(Importe_recibo->text(), 2);
    r.Numero_Documento = Numero_Documento->text();
    r.Concepto = Concepto->toPlainText();
    r.Cobrado = 1;
    // Messages are cleared so only those from this call are shown if it fails.
    GRegistro->Mensajes.clear();
    if (!GRegistro->InsertaModificaRecibo(r)) {
        const QString texto = GRegistro->Mensajes.join(QLatin1Char('\n')).trimmed();
        if (!texto.isEmpty())
            MostrarNotificacion(texto);
        return;
    }
    // Only a document loaded here is saved with its new receipt; a borrowed one is left for the
    // caller to save.
    if (registroPropio_ && !registroPropio_->GuardarRegistro()) {
        MostrarGuardadoNoHecho(*registroPropio_, *GMensajes, [this](const QString &texto) { MostrarNotificacion(texto); });
        return;
    }
    accept();
}

void TFGRecibos::tbSalirClick()
{
    // Closing without saving needs the user's confirmation.
    if (GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar los cambios realizados?")))
        done(QDialog::Rejected);
}

void TFGRecibos::MenuItem4Click() { GestionFormasDePago(this, Parametros, CargaComboBox.get(), ref_forma_pago); }

// ========================================================= TFGCobros ====

TFGCobros::TFGCobros(TQorParametros *parametro) : TFormularioBase(parametro)
{
    setObjectName(QStringLiteral("FGCobros"));
    setWindowTitle(QStringLiteral("Gestión de pagos"));
    tbAceptar->show();
    connect(tbAceptar, &QToolButton::clicked, this, &TFGCobros::tbAceptarClick);
    SalirComoCancelar(this);

    auto *capa = new QVBoxLayout(pnlBase);
    auto *totales = new QWidget(pnlBase);
    auto *capaTotales = new QFormLayout(totales);
    edTotalRegistros = EditDialogoDocumento(totales, "edTotalRegistros", true, true);
    edTotalImporte = EditDialogoDocumento(totales, "edTotalImporte", true, true);
    edTotalPendiente = EditDialogoDocumento(totales, "edTotalPendiente", true, true);
    edTotalImportePagado = EditDialogoDocumento(totales, "edTotalImportePagado", true, true);
    capaTotales->addRow(QStringLiteral("Registros"), edTotalRegistros);
    capaTotales->addRow(QStringLiteral("Importe"), ConSimboloMoneda(totales, edTotalImporte));
    capaTotales->addRow(QStringLiteral("Pendiente"), ConSimboloMoneda(totales, edTotalPendiente));
    capaTotales->addRow(QStringLiteral("Pagado"), ConSimboloMoneda(totales, edTotalImportePagado));
    cbAccionPago = new TQorComboBox(totales);
    cbAccionPago->setObjectName(QStringLiteral("cbAccionPago"));
    capaTotales->addRow(QStringLiteral("Actualizar estado a ..."), cbAccionPago);
    capa->addWidget(totales);

    pnlDetallesPago = new QWidget(pnlBase);
    pnlDetallesPago->setObjectName(QStringLiteral("pnlDetallesPago"));
    auto *pago = new QFormLayout(pnlDetallesPago);
    Concepto = new QPlainTextEdit(pnlDetallesPago);
    Concepto->setObjectName(QStringLiteral("Concepto"));
    fecha = ControlNombrado<TQorCajaFecha>(pnlDetallesPago, "fecha");
    ref_forma_pago = FormasDePago(pnlDetallesPago, [this] { MenuItem4Click(); });
    Numero_Documento = EditDialogoDocumento(pnlDetallesPago, "Numero_Documento", false);
    pago->addRow(QStringLiteral("Concepto"), Concepto);
    pago->addRow(QStringLiteral("Fecha Pago"), fecha);
    pago->addRow(QStringLiteral("Forma de Pago"), ref_forma_pago);
    pago->addRow(QStringLiteral("Nº Documento"), Numero_Documento);
    // Payment details are hidden until "MARCAR COMO PAGADAS" is chosen.
    pnlDetallesPago->hide();
    capa->addWidget(pnlDetallesPago);
    connect(cbAccionPago, &QComboBox::currentIndexChanged, this, &TFGCobros::cbAccionPagoChange);
}

TFGCobros::~TFGCobros()
{
    // GRegistro is owned here; it is created in InicializaForm for the list's document type.
    if (GRegistro)
        GRegistro->Liberar();
}

void TFGCobros::InicializaForm()
{
    // The list is borrowed from the caller and never released here.
    HRegistros = qobject_cast<TQorHistoricoMaestroDetalle *>(Apertura.Objeto);
    AsignarSimboloMoneda();
    GRegistro = std::make_unique<TQorGMaestroDetalle>(nullptr, Parametros, Apertura.TipoMaestroDetalle);
    CargaComboBox = std::make_unique<TQorCargaComboBox>(nullptr, Parametros);
    int registros = 0;
    // Added on the texts' own digits: two nets of 13 whole digits are past
    // what a double adds to the cent.
    TQorNumeroExacto total, pagado;
    if (HRegistros) {
        TQorMemTable *r = HRegistros->Registros;
        TQorControlesDesactivados desactivados(r, TQorControlesDesactivados::ConservarFila);
        for (r->First(); !r->Eof(); r->Next()) {
            ++registros;
            total += TQorNumeroExacto::DeTexto(r->FieldByName(QStringLiteral("importe_neto")).AsString());
            pagado += TQorNumeroExacto::DeTexto(r->FieldByName(QStringLiteral("importe_cobrado")).AsString());
        }
    }
    // Totals stay at zero when no list was passed; for example a net of 100.00 with 40.50
    // collected shows 59.50 pending.
    edTotalRegistros->setText(FormatearNumero(0, registros));
    edTotalImporte->setText(total.Texto(2));
    edTotalImportePagado->setText(pagado.Texto(2));
    edTotalPendiente->setText((total - pagado).Texto(2));
    try {
        CargarFormasDePago(*CargaComboBox, ref_forma_pago, -1);
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
    {
        // Signals are blocked while the actions are filled; the explicit call below then hides the
        // details for "-SELECCIONAR-".
        const QSignalBlocker bloqueo(cbAccionPago);
        cbAccionPago->Vaciar();
        cbAccionPago->AddRegistro(QStringLiteral("-SELECCIONAR-"), -1, false);
        cbAccionPago->AddRegistro(QStringLiteral("MARCAR COMO PAGADAS"), 1, false);
        cbAccionPago->AddRegistro(QStringLiteral("DESMARCAR COMO PAGADAS"), 0, false);
        cbAccionPago->PosicionaEnRegistro(-1);
    }
    cbAccionPagoChange();
    fecha->setDate(Parametros->GetFechaHoraServer().date());
    // The list is checked only after the combos are filled, so a disabled form still shows them
    // filled.
    if (!HRegistros) {
        tbAceptar->setEnabled(false);
        pnlBase->setEnabled(false);
        GMensajes->ShowError(QStringLiteral("No se ha indicado la lista de documentos"));
        return;
    }
    FormInicializado = true;
}

// Only id 1, marking as paid, needs the payment details.
void TFGCobros::cbAccionPagoChange() { pnlDetallesPago->setVisible(cbAccionPago->GetId() == 1); }

void TFGCobros::tbAceptarClick()
{
    if (!HRegistros || !fecha->LeerAlGuardar())
        return;
    // -1 covers both no selection and "-SELECCIONAR-".
    const int accion = cbAccionPago->currentIndex() >= 0 ? cbAccionPago->GetId() : -1;
    if (accion == -1) {
        MostrarNotificacion(QStringLiteral("Debe de seleccionar una accion a realizar"));
        cbAccionPago->setFocus();
        return;
    }
    // Unmarking deletes every receipt of every listed document, so it needs confirmation.
    if (accion == 0 &&
        !GMensajes->ShowMensajeDLG(QStringLiteral("Se eliminarán todos los cobros vinculados a los registros selecionados") +
                                   QLatin1Char('\r') + QStringLiteral("¿Desea continuar?")))
        return;

    // The ids are copied out first, so the table is walked only inside this guarded block and not
    // while documents are loaded and saved.
    QList<int> ids;
    {
        TQorMemTable *r = HRegistros->Registros;
        TQorControlesDesactivados desactivados(r, TQorControlesDesactivados::ConservarFila);
        for (r->First(); !r->Eof(); r->Next())
            ids << r->FieldByName(QStringLiteral("id")).AsInteger();
    }
    Resumen.clear();
    int correctos = 0;
    for (int id : ids) {
        TQorGMaestroDetalle &doc = *GRegistro;
        // The same object is reused for every document, so its values, messages and errors are
        // reset before each load.
        doc.InicializarValores();
        doc.Mensajes.clear();
        doc.Errores.clear();
        doc.CargarRegistro(id);
        // A missing document is skipped with no summary line but still counts in the total, e.g.
        // "4 de 5".
        if (doc.IId.IValor <= 0)
            continue;   // deleted meanwhile
        const QString codigo = doc.Datos().SCodigo.SValor;
        const auto anotar = [&](const QString &texto) { Resumen << codigo + QStringLiteral(": ") + texto; };
        // A document locked by someone else gets its messages in the summary and is neither
        // changed nor passed to Desbloquear.
        if (doc.Datos().BloqueadoPorOtro) {
            anotar(doc.Mensajes.join(QLatin1Char(' ')).trimmed());
            continue;
        }
        QString hecho;
        bool guardar = true;
        if (accion == 0) {
            // Receipts are deleted one by one until none is left; the first failure is noted and
            // stops both the loop and the save.
            while (guardar && !doc.Datos().Recibos->IsEmpty()) {
                doc.Mensajes.clear();
                if (!doc.EliminarRecibo(-1)) {
                    anotar(QStringLiteral("no se han podido eliminar sus cobros: ") +
                           doc.Mensajes.join(QLatin1Char(' ')).trimmed());
                    guardar = false;
                }
            }
            hecho = QStringLiteral("desmarcado como pagado");
        } else if (TQorNumeroExacto::DeTexto(doc.Datos().SImporte_Pendiente_Cobrar.SValor).EsCero()) {
            anotar(QStringLiteral("no tenía importe pendiente"));
            guardar = false;
        } else {
            TQorDatosRecibo r;
            r.IdRecibo = -1;
            r.Ref_Usuario = Parametros->idUsuario;
            r.Fecha = QDateTime(fecha->date(), QTime(0, 0));
            r.Ref_Tipo_Pago = ref_forma_pago->currentIndex() >= 0 ? ref_forma_pago->GetId() : -1;
            // The receipt pays exactly the document's pending amount, so it leaves nothing
            // pending.
            r.Importe = doc.Datos().SImporte_Pendiente_Cobrar.SValor;
            r.Numero_Documento = Numero_Documento->text();
            r.Concepto = Concepto->toPlainText();
            r.Cobrado = 1;
            if (!doc.InsertaModificaRecibo(r)) {
                anotar(QStringLiteral("no se ha registrado el pago: ") + doc.Mensajes.join(QLatin1Char(' ')).trimmed());
                guardar = false;
            }
            hecho = QStringLiteral("pagado ") + r.Importe;
        }
        // A document counts as updated only when its save succeeds; a failed save adds its errors
        // to the summary.
        if (guardar) {
            if (doc.GuardarRegistro()) {
                anotar(hecho);
                ++correctos;
            } else {
                anotar(QStringLiteral("no se ha guardado: ") + doc.Errores.join(QLatin1Char(' ')).trimmed());
            }
        }
        // Every document that got past the lock check has Desbloquear called, whether it was saved
        // or not.
        doc.Desbloquear(false);
    }
    // The summary shows, for example, "Documentos actualizados: 3 de 5" followed by one line per
    // noted document.
    GMensajes->ShowMensaje(QStringLiteral("Documentos actualizados: %1 de %2").arg(correctos).arg(ids.size()) +
                           QLatin1Char('\n') + Resumen.join(QLatin1Char('\n')));
    accept();
}

// Closing here asks no confirmation.
void TFGCobros::tbSalirClick() { done(QDialog::Rejected); }

void TFGCobros::MenuItem4Click() { GestionFormasDePago(this, Parametros, CargaComboBox.get(), ref_forma_pago); }
