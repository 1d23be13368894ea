/*
 * Shows a multi-document print job's progress. Iniciar wires the job's maximum and position
 * signals straight to the bar and its end to TrabajoTerminado, then starts the worker.
 * RegistrarPantallaProgresoMultiImpreso makes the job run this form modally while it works.
 */
#include "uMultiImpreso.h"

#include "QorEjecucionModal.h"
#include "QorImpresos.h"
#include "QorMultiImpreso.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TFMultiImpreso::TFMultiImpreso(TQorMultiImpreso *trabajo, TQorParametros *parametro, QWidget *padre)
    : TFProgresoTrabajo(QStringLiteral("FMultiImpreso"), QStringLiteral("Procesando"), parametro, padre),
      trabajo_(trabajo)
{
    lbProcesando = new QLabel(QStringLiteral("Procesando"), this);
    lbProcesando->setObjectName(QStringLiteral("lbProcesando"));
    Capa->insertWidget(0, lbProcesando);
    resize(420, 120);
}

void TFMultiImpreso::Iniciar()
{
    if (!trabajo_)
        return;
    connect(trabajo_, &TQorMultiImpreso::MaximoProgreso, BarraProgreso, &QProgressBar::setMaximum);
    connect(trabajo_, &TQorMultiImpreso::PosicionProgreso, BarraProgreso, &QProgressBar::setValue);
    connect(trabajo_, &TQorMultiImpreso::Terminado, this, [this] { TrabajoTerminado(); });
    // When the worker cannot start, the form closes as not done after kEsperaSinInicioMs, that is
    // 1000 ms.
    if (!trabajo_->InicializaHiloMultiImpreso())
        QTimer::singleShot(kEsperaSinInicioMs, this, &TFMultiImpreso::CerrarSinTerminar);
}

// trabajo_ is a QPointer, so this is null once the job object has been destroyed.
QObject *TFMultiImpreso::TrabajoSeguido() const { return trabajo_.data(); }

// The worker ends its document first.
void TFMultiImpreso::CancelarTrabajo() { trabajo_->Cancelar(); }

void RegistrarPantallaProgresoMultiImpreso()
{
    TQorMultiImpreso::RegistrarPantallaProgreso([](TQorMultiImpreso &trabajo) {
        // The form lives on the stack only for the modal run and is gone when the lambda ends.
        TFMultiImpreso formulario(&trabajo, trabajo.Motor().Parametro);
        EjecutarDialogoModal(formulario);
        // Closed some other way while the worker still ran: it stops here.
        if (trabajo.Trabajando())
            trabajo.Cancelar();
    });
}

TQorMultiImpreso *TFMultiImpreso::Trabajo() const { return trabajo_; }
