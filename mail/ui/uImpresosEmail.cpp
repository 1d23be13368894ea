/*
 * Builds and runs the "Envío por Correo" dialog for the printing engine. The constructor lays out
 * every control, and Crear then calls InicializaForm, which makes a TQorImpresosEmail from the
 * engine and picks the mode from EsUnSoloCorreo. In the one-e-mail mode a TQorGEMail backs the
 * recipients, attachments and body, and tbAceptarClick saves and queues that e-mail. Otherwise
 * only account, subject and a body with merge fields are taken, and GuardarDatosPorDocumento
 * stores them. The destructor cuts the links to the engine and the e-mail object, and
 * RegistrarComposicionImpresosEmail installs the dialog as the engine's ComponerEMail step.
 */
#include "uImpresosEmail.h"

#include "QorCargaComboBox.h"
#include "ComposicionCorreoPantalla.h"
#include "QorComboBox.h"
#include "QorDialogoFicheros.h"
#include "QorEjecucionModal.h"
#include "QorEnlaceWidgets.h"
#include "QorGEMail.h"
#include "QorGPlantillasEMails.h"
#include "QorGestorMailing.h"
#include "QorGestorMensajes.h"
#include "QorImpresos.h"
#include "QorImpresosEmail.h"
#include "QorMemTable.h"
#include "QorModeloMemTable.h"
#include "uFGPlantillasEMails.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFImpresosEmail::TFImpresosEmail(TQorParametros *parametro, TQorImpresos *gestorImpresos)
    : TFormularioBase(parametro), GestorImpresos(gestorImpresos)
{
    setObjectName(QStringLiteral("FImpresosEmail"));
    AdvSmoothLabel4->setText(QStringLiteral("Envío por Correo"));
    tbAceptar->setText(QStringLiteral("Enviar"));
    tbAceptar->show();
    // The "Enviar" button only sends through tbAceptarClick, which runs every check before
    // anything is saved.
    connect(tbAceptar, &QToolButton::clicked, this, &TFImpresosEmail::tbAceptarClick);
    resize(760, 640);
    // CrearControles must run before TeclasComposicionCorreo, which is handed tbAceptar and works
    // on the controls made here.
    CrearControles();
    TeclasComposicionCorreo(this, tbAceptar);
    // The accept key is given to the button binding only, so the dialog's default accept does not
    // send by itself.
    Teclas->AsignarAceptar(TQorTeclasDialogo::Boton());
}

std::unique_ptr<TFImpresosEmail> TFImpresosEmail::Crear(TQorParametros *parametro, TQorImpresos *gestorImpresos)
{
    // Callers get a dialog whose InicializaForm has already run, so the mode, the visible panels
    // and the loaded combos are set before it is shown.
    auto dialogo = std::make_unique<TFImpresosEmail>(parametro, gestorImpresos);
    dialogo->InicializaForm();
    return dialogo;
}

void TFImpresosEmail::CrearControles()
{
    // Top to bottom: account and subject, then recipients and attachments side by side with equal
    // stretch, the templates row, the parametrized texts row and the body.
    auto *capa = new QVBoxLayout(pnlBase);
    auto *datos = new QGridLayout;
    CrearCuentaYAsunto(this, pnlBase, datos);
    capa->addLayout(datos);

    auto *medio = new QHBoxLayout;
    // Both modes' panels are always built; InicializaForm hides the ones the chosen mode does not
    // use.
    pnlDestinatarios = new QWidget(pnlBase);
    pnlDestinatarios->setObjectName(QStringLiteral("pnlDestinatarios"));
    CrearDestinatarios(this, pnlDestinatarios);
    medio->addWidget(pnlDestinatarios, 1);
    pnlAdjuntos = new QWidget(pnlBase);
    pnlAdjuntos->setObjectName(QStringLiteral("pnlAdjuntos"));
    auto *capaAdjuntos = new QVBoxLayout(pnlAdjuntos);
    capaAdjuntos->addWidget(new QLabel(QStringLiteral("Documentos Adjuntos"), pnlAdjuntos));
    dbgAdjuntos = RejillaDeFilas(pnlAdjuntos, "dbgAdjuntos");
    capaAdjuntos->addWidget(dbgAdjuntos);
    medio->addWidget(pnlAdjuntos, 1);
    capa->addLayout(medio, 1);

    capa->addLayout(CrearFilaPlantillas(this, pnlBase));

    pnlTextosParametrizados = new QWidget(pnlBase);
    pnlTextosParametrizados->setObjectName(QStringLiteral("pnlTextosParametrizados"));
    auto *textos = new QHBoxLayout(pnlTextosParametrizados);
    textos->setContentsMargins(0, 0, 0, 0);
    textos->addWidget(new QLabel(QStringLiteral("Textos parametrizados"), pnlTextosParametrizados));
    cbTextosParametrizados = new TQorComboBox(pnlTextosParametrizados);
    cbTextosParametrizados->setObjectName(QStringLiteral("cbTextosParametrizados"));
    btnInsertarTextoParametrizado = new QPushButton(QStringLiteral("Insertar texto parametrizado"), pnlTextosParametrizados);
    btnInsertarTextoParametrizado->setObjectName(QStringLiteral("btnInsertarTextoParametrizado"));
    textos->addWidget(cbTextosParametrizados, 1);
    textos->addWidget(btnInsertarTextoParametrizado);
    capa->addWidget(pnlTextosParametrizados);

    AnyadirCuerpoCorreo(this, pnlBase, capa);

    connect(btnInsertarTextoParametrizado, &QPushButton::clicked, this, &TFImpresosEmail::InsertarTextoParametrizadoClick);

    // The context menus are made last because they act on the grids and combos created above.
    CrearMenusComposicionCorreo(this);
}

TFImpresosEmail::~TFImpresosEmail()
{
    // The grids drop their models first, before EMail, which MostrarDestinatariosYAdjuntos bound
    // them to, is released below.
    for (QTableView *rejilla : {dbgDireccionesDestino, dbgAdjuntos})
        rejilla->setModel(nullptr);
    // composicion_ exists only when an engine was given, so a form opened without one has no
    // generated files to delete.
    if (composicion_)
        composicion_->BorrarFicherosGenerados();
    // The engine outlives this dialog, so its DatosEMail.rvEditor is cleared and is left pointing
    // at no editor of this form.
    if (GestorImpresos)
        GestorImpresos->DatosEMail.rvEditor = nullptr;
    GestorImpresos = nullptr;
    if (CargaComboBox)
        CargaComboBox->Liberar();
    if (EMail) {
        // The editor link is cut before Liberar, so the e-mail object no longer refers to
        // advREEmail's document.
        EMail->AsignarRichEditor(nullptr);
        EMail->Liberar();
    }
}

void TFImpresosEmail::CargarCuentas(int idActual)
{
    // idActual is the account to select again: -1 on the first load, and the previous choice after
    // the accounts were managed.
    CargarCuentasCorreo(*CargaComboBox, ref_cuenta_correo, idActual);
}

void TFImpresosEmail::InicializaForm()
{
    // This is made first, because the template combo, the accounts and the no-engine path all load
    // through it.
    CargaComboBox = new TQorCargaComboBox(this, Parametros);
    CargarPlantillasCorreo(*CargaComboBox, cbPlantillaEMail);

    // Without an engine there is no composition: only templates and accounts load, and
    // tbAceptarClick later returns at its composicion_ check.
    if (!GestorImpresos) {
        MostrarNotificacion(QStringLiteral("No se ha pasado el objeto impresos"));
        CargarCuentas(-1);
        return;
    }
    composicion_ = std::make_unique<TQorImpresosEmail>(*GestorImpresos);
    UnSoloCorreo = composicion_->EsUnSoloCorreo();
    pnlDestinatarios->setVisible(UnSoloCorreo);
    pnlAdjuntos->setVisible(UnSoloCorreo);
    pnlTextosParametrizados->setVisible(!UnSoloCorreo);
    if (UnSoloCorreo) {
        // EMail exists only in this mode; every handler that uses it checks for null first.
        EMail = new TQorGEMail(this, Parametros, EnlaceControles());
        EMail->AsignarRichEditor(advREEmail->document());
        MostrarDestinatariosYAdjuntos(dbgDireccionesDestino, dbgAdjuntos, *EMail);
        CargarTiposDestino(cbTipoDestino);
        // The document as a file, its customer and the attachments.
        if (!composicion_->PrepararUnCorreo(*EMail))
            GMensajes->ShowError(composicion_->Errores.join(QLatin1Char('\n')).trimmed());
    } else {
        // The "-SELECCIONAR-" first row with id 0 applies only to this load. It is switched off
        // again so that the accounts loaded at the end get no such row.
        CargaComboBox->BPrimerRegistro = true;
        CargaComboBox->STextoPrimero = QStringLiteral("-SELECCIONAR-");
        CargaComboBox->IidPrimero = 0;
        CargaComboBox->CargarComboBox(wvCBB_Textos_Parametizables_EMail, cbTextosParametrizados, 0);
        CargaComboBox->BPrimerRegistro = false;
    }
    CargarCuentas(-1);
    // This is set only on the path that reached the end; the no-engine path returns before it.
    FormInicializado = true;
}

void TFImpresosEmail::showEvent(QShowEvent *evento)
{
    TFormularioBase::showEvent(evento);
    // The focus is set on the next event-loop pass, after the show and the base class's own
    // handling have finished. Because ref_cuenta_correo is the context object, the call is dropped
    // if the combo is destroyed first.
    QTimer::singleShot(0, ref_cuenta_correo, [this] { ref_cuenta_correo->setFocus(); });
}

bool TFImpresosEmail::AnyadirDireccionClick()
{
    // Returns false in the per-document mode, where there is no EMail, and when the add fails;
    // tbAceptarClick stops sending on false.
    return EMail && AnyadirDireccionDestino(this, EMail);
}

void TFImpresosEmail::EliminarDireccionClick()
{
    if (EMail)
        EMail->EliminarDireccionEnvio();
}

void TFImpresosEmail::AdjuntarFicheros(const QStringList &ficheros) { AdjuntarAlCorreo(this, EMail, ficheros); }

void TFImpresosEmail::AdjuntarClick()
{
    AdjuntarFicheros(DialogoElegirFicheros(this, QStringLiteral("Adjuntar"), QString(), QStringLiteral("*.*")));
}

void TFImpresosEmail::VisualizarAdjuntoClick() { VisualizarAdjuntoDelCorreo(this, EMail); }

void TFImpresosEmail::EliminarAdjuntoClick()
{
    if (EMail)
        EMail->EliminarAdjunto();
}

void TFImpresosEmail::CargarPlantillaClick()
{
    // No value means no template was chosen, and the subject is left as it was.
    const std::optional<QString> asuntoPlantilla = CargarPlantillaElegida(this, Parametros);
    if (!asuntoPlantilla)
        return;
    // With a composition, the template's subject is merged with the body document through
    // CombinarPlantilla; without one it is used as given.
    asunto->setText(composicion_ ? composicion_->CombinarPlantilla(*asuntoPlantilla, *advREEmail->document())
                                 : *asuntoPlantilla);
}

void TFImpresosEmail::InsertarTextoParametrizadoClick()
{
    // Nothing chosen inserts nothing: "-SELECCIONAR-" is no merge field.
    if (cbTextosParametrizados->GetId() <= 0)
        return;
    TFGPlantillasEMails::InsertarCampoCombinacion(advREEmail, cbTextosParametrizados->GetTexto());
}

void TFImpresosEmail::GestionCuentasCorreoClick()
{
    // The current id is read before the accounts form opens, because the reload replaces the
    // combo's items. The reload happens only when MuestraForm returns true.
    const int actual = ref_cuenta_correo->GetId();
    if (MuestraForm(Parametros, QStringLiteral("FGCuentasCorreo")))
        CargarCuentas(actual);
}

void TFImpresosEmail::tbAceptarClick()
{
    // The account and subject checks run in both modes before anything is saved.
    if (!CuentaCorreoElegida(this) || !AsuntoAceptado(this))
        return;
    if (!composicion_)
        return;
    if (UnSoloCorreo) {
        // An address that was typed but not yet added is added first, so it counts as a recipient;
        // if that add fails, nothing is sent.
        if (!edDireccionCorreo->text().trimmed().isEmpty() && !AnyadirDireccionClick())
            return;
        if (EMail->DireccionesEnvio->IsEmpty()) {
            MostrarNotificacion(QStringLiteral("Debe de asignar una dirección de envío"));
            ref_cuenta_correo->setFocus();
            return;
        }
        // The e-mail record must be saved before IniciarEnvioCorreos queues the sending.
        if (!EMail->GuardarRegistro()) {
            MostrarNotificacion(EMail->Errores.join(QLatin1Char('\n')).trimmed());
            return;
        }
        IniciarEnvioCorreos(Parametros);
        accept();
        return;
    }
    // In the per-document mode, the account id, the subject and the body are handed over for the
    // multi-document job; the dialog is accepted only if they were stored.
    if (composicion_->GuardarDatosPorDocumento(ref_cuenta_correo->GetId(), asunto->text(), *advREEmail->document())) {
        accept();
        return;
    }
    GMensajes->ShowError(QStringLiteral("No se ha podido generar el fichero de plantilla\n") +
                         composicion_->RutaPlantillaPorDocumento());
}

void TFImpresosEmail::tbSalirClick()
{
    // Closing asks first; a "No" keeps the dialog open with everything typed.
    if (GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar el envio?")))
        done(QDialog::Rejected);
}

void RegistrarComposicionImpresosEmail()
{
    // The dialog lives in a unique_ptr, so its destructor cleanup runs as soon as the lambda
    // returns. The engine gets true only when the dialog was accepted.
    ServiciosImpresos().ComponerEMail = [](TQorImpresos &motor) {
        std::unique_ptr<TFImpresosEmail> dialogo = TFImpresosEmail::Crear(motor.Parametro, &motor);
        return EjecutarDialogoModal(*dialogo) == QDialog::Accepted;
    };
}
