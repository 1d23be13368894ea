/*
 * Builds the update dialog as two stacked pages, the offer of the new version and the running
 * update. InicializaForm takes the program's updater, or makes one through
 * ActualizadorDelPrograma, fills the offer with it and hands it the progress object, which is
 * wired to the second page's bars, label and log. Downloading first makes a database backup on
 * this thread, and only if it succeeds starts the update on a worker thread. When the worker ends,
 * the dialog closes as accepted on success or with 2 when cancelled; otherwise it stays open on
 * the log.
 */
#include "uFActualizador.h"

#include "QorActualizador.h"
#include "QorBackUps.h"
#include "QorExcepcion.h"
#include "QorGestorMensajes.h"
#include "QorParametros.h"
#include "QorProgresoActualizacion.h"
#include "QorTeclasDialogo.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Defined with the copy dialog. It fills the updater with the context's folders and connection,
// and keeps in propio any updater it had to create.
TQorActualizadorApp *ActualizadorDelPrograma(TQorParametros *p, std::unique_ptr<TQorActualizadorApp> &propio);

namespace {
// A text-only tool button with the given object name, text and tooltip, owned by padre.
QToolButton *Boton(QWidget *padre, const char *nombre, const QString &texto, const QString &ayuda)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(texto);
    b->setToolTip(ayuda);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}
} // namespace

TFActualizador::TFActualizador(TQorParametros *parametro) : TFormularioBase(parametro)
{
    setObjectName(QStringLiteral("FActualizador"));
    AdvSmoothLabel4->setText(QStringLiteral("ACTUALIZACIONES"));
    tbAceptar->hide();

    auto *capa = new QVBoxLayout(pnlBase);
    tbActualizador = new QStackedWidget(pnlBase); // pages without headers: only the form turns them
    tbActualizador->setObjectName(QStringLiteral("tbActualizador"));
    capa->addWidget(tbActualizador);

    auto *aceptar = new QWidget;
    aceptar->setObjectName(QStringLiteral("Aceptar Actualizar"));
    auto *capaAceptar = new QVBoxLayout(aceptar);
    capaAceptar->addWidget(new QLabel(QStringLiteral("Está disponible una nueva versión de Corvena."), aceptar));
    lbNuevaVersion = new QLabel(aceptar);
    lbNuevaVersion->setObjectName(QStringLiteral("lbNuevaVersion"));
    capaAceptar->addWidget(lbNuevaVersion);
    capaAceptar->addWidget(new QLabel(QStringLiteral("Hístorial de cambios:"), aceptar));
    moNovedades = new QPlainTextEdit(aceptar);
    moNovedades->setObjectName(QStringLiteral("moNovedades"));
    moNovedades->setReadOnly(true);
    capaAceptar->addWidget(moNovedades, 1);
    cbSaltarVersion = new QCheckBox(QStringLiteral(" Saltar esta versión"), aceptar);
    cbSaltarVersion->setObjectName(QStringLiteral("cbSaltarVersion"));
    capaAceptar->addWidget(cbSaltarVersion);
    auto *botones = new QHBoxLayout;
    tbDescargarActualizacion = Boton(aceptar, "tbDescargarActualizacion", QStringLiteral("Descargar"), QStringLiteral("Descargar"));
    tbCancelarRegistro = Boton(aceptar, "tbCancelarRegistro", QStringLiteral("Cancelar"), QStringLiteral("Cancelar"));
    // Both Cancelar buttons of the offer lead to the same exit handler.
    tbNoAceptaActualizar = Boton(aceptar, "tbNoAceptaActualizar", QStringLiteral("Cancelar"), QStringLiteral("Cancelar"));
    botones->addWidget(tbDescargarActualizacion);
    botones->addWidget(tbCancelarRegistro);
    botones->addWidget(tbNoAceptaActualizar);
    capaAceptar->addLayout(botones);
    tbActualizador->addWidget(aceptar);

    auto *proceso = new QWidget;
    proceso->setObjectName(QStringLiteral("Proceso Actualización "));
    auto *capaProceso = new QVBoxLayout(proceso);
    capaProceso->addWidget(new QLabel(QStringLiteral("Actualizando"), proceso));
    lbDescripcionSubProgreso = new QLabel(proceso);
    lbDescripcionSubProgreso->setObjectName(QStringLiteral("lbDescripcionSubProgreso"));
    capaProceso->addWidget(lbDescripcionSubProgreso);
    BarraProgreso = new QProgressBar(proceso);
    BarraProgreso->setObjectName(QStringLiteral("BarraProgreso"));
    BarraSubProgreso = new QProgressBar(proceso);
    BarraSubProgreso->setObjectName(QStringLiteral("BarraSubProgreso"));
    capaProceso->addWidget(BarraProgreso);
    capaProceso->addWidget(BarraSubProgreso);
    capaProceso->addWidget(new QLabel(QStringLiteral("Log actualización"), proceso));
    moLogActualizacion = new QPlainTextEdit(proceso);
    moLogActualizacion->setObjectName(QStringLiteral("moLogActualizacion"));
    moLogActualizacion->setReadOnly(true);
    capaProceso->addWidget(moLogActualizacion, 1);
    tbCancelarProcesoActualizacion =
        Boton(proceso, "tbCancelarProcesoActualizacion", QStringLiteral("Cancelar"), QStringLiteral("Cancelar"));
    capaProceso->addWidget(tbCancelarProcesoActualizacion, 0, Qt::AlignRight);
    tbActualizador->addWidget(proceso);

    // Owned by the form; the controls it drives are assigned in InicializaForm, not here.
    progreso_ = new TQorProgresoActualizacionWidgets(this);
    connect(tbDescargarActualizacion, &QToolButton::clicked, this, &TFActualizador::tbDescargarActualizacionClick);
    connect(tbCancelarRegistro, &QToolButton::clicked, this, &TFActualizador::tbSalirClick);
    connect(tbNoAceptaActualizar, &QToolButton::clicked, this, &TFActualizador::tbSalirClick);
    connect(tbCancelarProcesoActualizacion, &QToolButton::clicked, this, &TFActualizador::tbCancelarProcesoActualizacionClick);
    // Enter starts the download offered; while it runs the button is gone.
    Teclas->AsignarAceptar(tbDescargarActualizacion);
}

// The update is flagged to cancel before the wait, so a running update can stop instead of holding
// the close until it finishes. The progress is then detached, so the updater, which may be the
// program's and outlive this form, cannot reach freed controls.
TFActualizador::~TFActualizador()
{
    if (trabajo_) {
        if (actualizador_)
            actualizador_->CancelarActualizacion = true;
        trabajo_->wait();
    }
    if (actualizador_)
        actualizador_->AsignarProgreso(nullptr);
}

void TFActualizador::CambiarPagina(int pagina) { tbActualizador->setCurrentIndex(pagina); }

void TFActualizador::InicializaForm()
{
    CambiarPagina(0);
    // When the program has no updater, one is made and kept in propio_ for as long as the form
    // lives.
    actualizador_ = ActualizadorDelPrograma(Parametros, propio_);
    moNovedades->setPlainText(actualizador_->InfoNuevaVersion.join(QLatin1Char('\n')));
    lbNuevaVersion->setText(actualizador_->NuevaVersion);
    progreso_->BarraPrincipal = BarraProgreso;
    progreso_->BarraSecundaria = BarraSubProgreso;
    progreso_->Etiqueta = lbDescripcionSubProgreso;
    progreso_->Memo = moLogActualizacion;
    // From here on, the updater's progress calls reach this form's controls from any thread.
    actualizador_->AsignarProgreso(progreso_);
    FormInicializado = true;
}

void TFActualizador::tbDescargarActualizacionClick()
{
    CambiarPagina(1);
    ComenzarProcesoDeActualizacion();
}

void TFActualizador::ComenzarProcesoDeActualizacion()
{
    actualizador_->ActualizarBD = true;
    actualizador_->ActualizarFicheros = true;
    // repaint draws the label at once, because the backup below blocks this thread before the
    // event loop could draw it.
    lbDescripcionSubProgreso->setText(QStringLiteral("Generando BackUp"));
    lbDescripcionSubProgreso->repaint();

    // The backup runs on the main connection, which belongs to this thread.
    std::unique_ptr<TQorBackUps> propias;
    // The program's backup object is used only when it works with these same parameters. Otherwise
    // a local one is made, and it lives until this method returns.
    TQorBackUps *copias = TQorBackUps::DelPrograma();
    if (!copias || copias->Parametro != Parametros) {
        propias = std::make_unique<TQorBackUps>(nullptr, Parametros);
        copias = propias.get();
    }
    bool copiaHecha = false;
    try {
        copias->CargarDatosBackUP();
        copiaHecha = copias->IniciarBackUp(false);
    } catch (const std::exception &e) {
        copias->STLErrores << MensajeDeExcepcion(e);
    }
    if (!copiaHecha) {
        GMensajes->ShowError(copias->STLErrores.join(QLatin1Char('\n')));
        return; // no update without its backup
    }

    // The update works on its own connection.
    actualizador_->Actualizando = true;
    // The flag is shared so that it stays alive on both sides: the worker writes it and the queued
    // finished handler reads it.
    auto correcta = std::make_shared<bool>(false);
    // The worker captures this; the destructor's wait keeps the form alive while the worker runs.
    trabajo_ = QThread::create([this, correcta] { *correcta = actualizador_->ComenzarActualizacion(); });
    trabajo_->setParent(this);
    // Queued, so the handler runs on the form's thread after the worker has ended. The result 2
    // tells a cancelled update apart from accepted and rejected.
    connect(trabajo_, &QThread::finished, this, [this, correcta] {
        // The thread object is deleted later, not at once, because it is still emitting finished.
        trabajo_->deleteLater();
        trabajo_ = nullptr;
        if (*correcta)
            done(QDialog::Accepted);
        else if (actualizador_->CancelarActualizacion)
            done(2);
        // else the log stays for the user to read
    }, Qt::QueuedConnection);
    trabajo_->start();
}

void TFActualizador::tbCancelarProcesoActualizacionClick()
{
    // Before the update starts, for example after a failed backup, Cancelar just closes with 2.
    // During the update the user is asked, and the worker is only flagged to stop.
    if (!actualizador_->Actualizando) {
        done(2);
        return;
    }
    if (GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar el proceso de actualización?")))
        actualizador_->CancelarActualizacion = true;
}

void TFActualizador::tbSalirClick()
{
    // While the update thread runs, neither exit button does anything.
    if (trabajo_)
        return;
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar la descarga de la nueva versión?")))
        return;
    if (cbSaltarVersion->isChecked()) {
        // Skipping hides the version from every station of this database.
        try {
            // Permission is checked under this form's name, and skipping is refused when there are
            // no parameters.
            if (!Parametros || !Parametros->TienePermiso(QStringLiteral("FActualizador")))
                GMensajes->ShowMensaje(QStringLiteral("No dispone de permisos para saltar esta versión"));
            else
                actualizador_->IgnorarVersion(lbNuevaVersion->text());
        } catch (const std::exception &e) {
            GMensajes->ShowError(MensajeDeExcepcion(e));
        }
    }
    // The dialog closes as rejected whether or not the skip succeeded.
    done(QDialog::Rejected);
}
