/*
 * Runs the updater's progress calls (bar positions and maximums, label text, log lines) on the
 * controls in these pointers. Each call runs on the thread that owns this object, and a caller on
 * another thread waits until it is done. A control that is unset or already destroyed is skipped.
 */
#include "QorProgresoActualizacion.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QThread>

void TQorProgresoActualizacionWidgets::EnSuHilo(const std::function<void()> &accion)
{
    // Calls already on the owning thread run directly, because a blocking queued call made from
    // that same thread would wait on itself forever.
    if (QThread::currentThread() == thread())
        accion();
    else
        QMetaObject::invokeMethod(this, accion, Qt::BlockingQueuedConnection);
}

QProgressBar *TQorProgresoActualizacionWidgets::BarraDe(IQorProgresoActualizacion::Barra barra) const
{
    // Any value other than BarraProgreso picks the secondary bar.
    return barra == BarraProgreso ? BarraPrincipal.data() : BarraSecundaria.data();
}

void TQorProgresoActualizacionWidgets::AsignarPosicionBarraProgreso(IQorProgresoActualizacion::Barra barra, int posicion)
{
    EnSuHilo([this, barra, posicion] {
        // A position above the maximum is dropped, not clamped: with maximum 100, a call with 150
        // leaves the bar where it was.
        if (QProgressBar *b = BarraDe(barra); b && posicion <= b->maximum())
            b->setValue(posicion);
    });
}

void TQorProgresoActualizacionWidgets::AsignarTamayoBarraProgreso(IQorProgresoActualizacion::Barra barra, int maximo)
{
    EnSuHilo([this, barra, maximo] {
        if (QProgressBar *b = BarraDe(barra))
            b->setMaximum(maximo);
    });
}

void TQorProgresoActualizacionWidgets::AsignarTextoALabel(const QString &texto)
{
    EnSuHilo([this, texto] {
        if (Etiqueta) {
            Etiqueta->setText(texto);
            Etiqueta->repaint();
        }
    });
}

void TQorProgresoActualizacionWidgets::InsertarTextoMemoLogs(const QString &texto)
{
    EnSuHilo([this, texto] {
        if (Memo)
            Memo->appendPlainText(texto);
    });
}

void TQorProgresoActualizacionWidgets::LimpiarMemoLogs()
{
    EnSuHilo([this] {
        if (Memo)
            Memo->clear();
    });
}
