/*
 * Builds the support-request dialog: account and subject, a body editor, and an attachments grid
 * that stays hidden. InicializaForm creates the combo loader and the e-mail record bound to the
 * controls, links the attachments model and the body, and loads only the support accounts. Enviar
 * Incidencia checks the account, the subject and the support address, then adds that address as
 * the recipient. It then saves the record, starts the background sender and accepts. The
 * destructor unplugs the grid and frees the record and the loader.
 */
#include "uFEnvioIncidencias.h"

#include "ComposicionCorreoPantalla.h"
#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorCorreoSoporte.h"
#include "QorEnlaceWidgets.h"
#include "QorGEMail.h"
#include "QorGestorMailing.h"
#include "QorGestorMensajes.h"
#include "QorModeloMemTable.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFEnvioIncidencias::TFEnvioIncidencias(TQorParametros *parametro) : TFormularioBase(parametro)
{
    setObjectName(QStringLiteral("FEnvioIncidencias"));
    AdvSmoothLabel4->setText(QStringLiteral("Soporte"));
    tbAceptar->setText(QStringLiteral("Enviar Incidencia"));
    tbAceptar->setToolTip(QStringLiteral("Enviar Incidencia"));
    // The bar's buttons are sized for one word: this caption needs more room.
    tbAceptar->setFixedWidth(tbAceptar->fontMetrics().horizontalAdvance(tbAceptar->text()) + 20);
    tbAceptar->show();
    connect(tbAceptar, &QToolButton::clicked, this, &TFEnvioIncidencias::tbAceptarClick);

    auto *capa = new QVBoxLayout(pnlBase);
    auto *datos = new QGridLayout;
    CrearCuentaYAsunto(this, pnlBase, datos);
    capa->addLayout(datos);
    advREEmail = new QTextEdit(pnlBase);
    advREEmail->setObjectName(QStringLiteral("advREEmail"));
    capa->addWidget(advREEmail, 1);
    // A support request carries no attachments: the panel stays hidden.
    pnlAdjuntos = new QWidget(pnlBase);
    pnlAdjuntos->setObjectName(QStringLiteral("pnlAdjuntos"));
    auto *capaAdjuntos = new QVBoxLayout(pnlAdjuntos);
    dbgAdjuntos = new QTableView(pnlAdjuntos);
    dbgAdjuntos->setObjectName(QStringLiteral("dbgAdjuntos"));
    capaAdjuntos->addWidget(dbgAdjuntos);
    capa->addWidget(pnlAdjuntos);
    pnlAdjuntos->hide();

    // A right click on the account combo opens a menu with account management, placed at the click
    // point mapped to screen coordinates.
    pmCuentasCorreo = new QMenu(this);
    acGestionCuentasCorreo = pmCuentasCorreo->addAction(QStringLiteral("Gestión Cuentas Correo"));
    acGestionCuentasCorreo->setObjectName(QStringLiteral("acGestionCuentasCorreo"));
    connect(acGestionCuentasCorreo, &QAction::triggered, this, &TFEnvioIncidencias::GestionCuentasCorreoClick);
    ref_cuenta_correo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ref_cuenta_correo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &punto) { pmCuentasCorreo->popup(ref_cuenta_correo->mapToGlobal(punto)); });
    TeclasComposicionCorreo(this, tbAceptar);
    Teclas->AsignarAceptar(TQorTeclasDialogo::Boton());
}

TFEnvioIncidencias::~TFEnvioIncidencias()
{
    // The grid's model comes from the e-mail record, so the grid lets go of it before the record
    // is released.
    dbgAdjuntos->setModel(nullptr);
    // Both objects are null if InicializaForm never ran, so each one is checked.
    if (CargaComboBox)
        CargaComboBox->Liberar();
    if (EMail) {
        EMail->AsignarRichEditor(nullptr);
        EMail->Liberar();
    }
}

void TFEnvioIncidencias::InicializaForm()
{
    CargaComboBox = new TQorCargaComboBox(this, Parametros);
    EMail = new TQorGEMail(this, Parametros, EnlaceControles());
    // The attachments model is linked even though the panel is hidden, so the record always has a
    // view on its attachments.
    dbgAdjuntos->setModel(EMail->dsAdjuntos);
    EMail->AsignarRichEditor(advREEmail->document());
    CargarCuentas(-1);
    FormInicializado = true;
}

void TFEnvioIncidencias::showEvent(QShowEvent *evento)
{
    TFormularioBase::showEvent(evento);
    // The zero timer sets the focus after showing has finished, so it is not overridden by the
    // form's default focus. Because the timer is tied to asunto, it does not fire if the edit is
    // gone.
    QTimer::singleShot(0, asunto, [this] { asunto->setFocus(); });
}

void TFEnvioIncidencias::CargarCuentas(int idActual)
{
    // Only the accounts meant for support requests.
    CargarCuentasCorreo(*CargaComboBox, ref_cuenta_correo, idActual, QStringLiteral(" AND soporte = 1"));
}

void TFEnvioIncidencias::tbAceptarClick()
{
    // An id of 0 or less means no support account is selected, for example when none could be
    // loaded.
    if (ref_cuenta_correo->GetId() <= 0) {
        GMensajes->ShowMensaje(QStringLiteral("No tiene ninguna dirección de correo asignada para el soporte"));
        ref_cuenta_correo->setFocus();
        return;
    }
    if (asunto->text().trimmed().isEmpty()) {
        GMensajes->ShowMensaje(QStringLiteral("Debe indicar un asunto a la incidencia"));
        asunto->setFocus();
        return;
    }
    const QString soporte = DireccionCorreoSoporte(*Parametros);
    // An empty address stops the send here with a message of its own, before anything is added to
    // the record.
    if (soporte.isEmpty()) {
        GMensajes->ShowMensaje(TextoSinDireccionSoporte());
        return;
    }
    // A second press after a failed save finds the address already there.
    EMail->InsertarDireccionEnvio(kDestinoPara, QStringLiteral("Soporte"), soporte);
    if (!EMail->GuardarRegistro()) {
        // Save errors are shown as a notification, and the dialog stays open for another attempt.
        MostrarNotificacion(EMail->Errores.join(QLatin1Char('\n')).trimmed());
        return;
    }
    IniciarEnvioCorreos(Parametros);
    // The dialog closes as Accepted only after the sender has been started.
    accept();
}

void TFEnvioIncidencias::tbSalirClick()
{
    // The dialog closes as Rejected only if the user confirms.
    if (GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar el envío de la incidencia?")))
        done(QDialog::Rejected);
}

void TFEnvioIncidencias::GestionCuentasCorreoClick()
{
    // The current account is kept so it can be selected again when the management form reports a
    // change.
    const int actual = ref_cuenta_correo->GetId();
    if (MuestraForm(Parametros, QStringLiteral("FGCuentasCorreo")))
        CargarCuentas(actual);
}
