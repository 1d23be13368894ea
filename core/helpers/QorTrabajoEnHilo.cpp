/*
 * Runs one job at a time on a QThread made by QThread::create and posts the end step back to the
 * owner's thread. pendiente_ marks an end step that is still due; Terminar clears it before
 * running the step, so the step runs only once.
 */
#include "QorTrabajoEnHilo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

void TQorTrabajoEnHilo::Iniciar(std::function<void()> trabajo, std::function<void()> alTerminar)
{
    Esperar();
    // The previous thread is destroyed only after Esperar has seen it finish, because destroying a
    // running QThread aborts the program.
    hilo_.reset();
    alTerminar_ = std::move(alTerminar);
    pendiente_ = true;
    // The posted call is dropped if the owner is gone by then.
    hilo_.reset(QThread::create([this, trabajo = std::move(trabajo)] {
        trabajo();
        QMetaObject::invokeMethod(propietario_, [this] { Terminar(); }, Qt::QueuedConnection);
    }));
    hilo_->start();
}

void TQorTrabajoEnHilo::Esperar()
{
    if (hilo_)
        hilo_->wait();
}

void TQorTrabajoEnHilo::Terminar()
{
    Esperar();
    if (!pendiente_)
        return;
    pendiente_ = false;
    if (alTerminar_)
        alTerminar_();
}

bool TQorTrabajoEnHilo::EsperarFin(int maximoMs)
{
    QDeadlineTimer limite(maximoMs);
    while (pendiente_) {
        if (limite.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The thread can finish before its queued call is served; in that case the end step runs
        // from here.
        if (pendiente_ && hilo_ && hilo_->isFinished())
            Terminar();
        QThread::msleep(5);
    }
    return true;
}
