/*
 * Shows a mass mailing's progress in a dialog. Iniciar connects the manager's maximum, position
 * and end signals to the bar and to the delayed close, then starts the worker thread.
 * RegistrarPantallaProgresoMailing installs this dialog as the screen the manager runs modally.
 */
#include "uFGenerarMailing.h"

#include "QorEjecucionModal.h"
#include "QorGestorMailing.h"

#include <QProgressBar>
#include <QTimer>

TFGenerarMailing::TFGenerarMailing(TQorGestorMailing *gestor, TQorParametros *parametros, QWidget *padre)
    : TFProgresoTrabajo(QStringLiteral("FGenerarMailing"), QStringLiteral("Generando correos electrónicos"), parametros,
                        padre),
      gestor_(gestor), parametros_(parametros)
{
    resize(420, 110);
}

void TFGenerarMailing::Iniciar()
{
    // With no manager the title reports it, and the dialog stays open until it is cancelled.
    if (!gestor_) {
        setWindowTitle(QStringLiteral("No se ha recibido ninguna clase de gestor de mailing"));
        return;
    }
    connect(gestor_, &TQorGestorMailing::MaximoProgreso, BarraProgreso, &QProgressBar::setMaximum);
    connect(gestor_, &TQorGestorMailing::PosicionProgreso, BarraProgreso, &QProgressBar::setValue);
    connect(gestor_, &TQorGestorMailing::Terminado, this, [this] { TrabajoTerminado(kEsperaFinalMs); });
    // A worker that fails to start closes the form after kEsperaSinInicioMs without marking it
    // finished.
    if (!gestor_->InicializaHiloGenerarMailing())
        QTimer::singleShot(kEsperaSinInicioMs, this, &TFGenerarMailing::CerrarSinTerminar);
}

QObject *TFGenerarMailing::TrabajoSeguido() const { return gestor_.data(); }

void TFGenerarMailing::CancelarTrabajo() { gestor_->Cancelar(); }

// Without parametros no question is asked, and cancelling goes straight through.
bool TFGenerarMailing::ConfirmarCancelacion() { return !parametros_ || TFProgresoTrabajo::ConfirmarCancelacion(); }

void RegistrarPantallaProgresoMailing()
{
    TQorGestorMailing::RegistrarPantallaProgreso([](TQorGestorMailing &gestor) {
        // The form lives on the stack for the modal run and uses the manager's own Parametro.
        TFGenerarMailing formulario(&gestor, gestor.Parametro);
        EjecutarDialogoModal(formulario);
        // Closed some other way while the worker still ran: it stops here.
        if (gestor.Trabajando())
            gestor.Cancelar();
    });
}
