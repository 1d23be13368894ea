/*
 * A base progress dialog for long jobs, with a bar and a cancel button. It starts the subclass's
 * Iniciar once, after the first show, and closes either through TrabajoTerminado or through
 * cancellation. The cancel button and Escape share one path: it asks through ConfirmarCancelacion,
 * cuts the job's signals to the dialog and bar, and calls CancelarTrabajo. terminado_ decides
 * whether the close is accepted or rejected.
 */
#include "uFProgresoTrabajo.h"

#include "QorGestorMensajes.h"
#include "QorTeclasDialogo.h"

#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

TFProgresoTrabajo::TFProgresoTrabajo(const QString &nombre, const QString &titulo, TQorParametros *parametros,
                                     QWidget *padre)
    : QDialog(padre)
{
    setObjectName(nombre);
    setWindowTitle(titulo);
    // The title bar gets no close button, so leaving goes through the cancel path.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Capa = new QVBoxLayout(this);
    BarraProgreso = new QProgressBar(this);
    BarraProgreso->setObjectName(QStringLiteral("BarraProgreso"));
    BarraProgreso->setValue(0);
    btnCancelarProceso = new QPushButton(QStringLiteral("Cancelar proceso"), this);
    btnCancelarProceso->setObjectName(QStringLiteral("btnCancelarProceso"));
    Capa->addWidget(BarraProgreso);
    Capa->addWidget(btnCancelarProceso, 0, Qt::AlignRight);
    GMensajes = new TQorGestorMensajes(this, parametros);
    connect(btnCancelarProceso, &QPushButton::clicked, this, &TFProgresoTrabajo::CancelarProcesoClick);
    // Escape cancels the job as its button does, question included.
    new TQorTeclasDialogo(this, nullptr, btnCancelarProceso);
}

void TFProgresoTrabajo::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (!iniciado_) {
        iniciado_ = true;
        // A zero timer lets the show finish before the job starts; iniciado_ keeps later shows
        // from starting it again.
        QTimer::singleShot(0, this, &TFProgresoTrabajo::Iniciar);
    }
}

bool TFProgresoTrabajo::ConfirmarCancelacion()
{
    return GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar el proceso?"));
}

void TFProgresoTrabajo::CancelarProcesoClick()
{
    if (cancelando_)
        return;
    // Blocks reentry, for instance Escape pressed while the question is open; the rollback clears
    // the flag on every return.
    const QScopedValueRollback<bool> enCurso(cancelando_, true);
    if (TrabajoSeguido() && !terminado_) {
        if (!ConfirmarCancelacion())
            return;
        // The job may have ended (or gone) while the question was open:
        // then there is nothing to cancel.
        if (QObject *trabajo = TrabajoSeguido(); trabajo && !terminado_) {
            // Cutting the signals first keeps late progress or end signals from reaching the
            // closing dialog.
            disconnect(trabajo, nullptr, this, nullptr);
            disconnect(trabajo, nullptr, BarraProgreso, nullptr);
            CancelarTrabajo();
        }
    }
    if (terminado_)
        accept();
    else
        done(QDialog::Rejected);
}

// Escape and other rejects take the same path as the button.
void TFProgresoTrabajo::reject() { CancelarProcesoClick(); }

void TFProgresoTrabajo::TrabajoTerminado(int esperaMs)
{
    terminado_ = true;
    // Any open cancel question is withdrawn, since there is nothing left to cancel.
    GMensajes->RetirarPregunta();
    // A positive wait leaves the finished bar visible that long; 0 or less closes at once.
    if (esperaMs > 0)
        QTimer::singleShot(esperaMs, this, &QDialog::accept);
    else
        accept();
}
