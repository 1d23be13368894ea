#pragma once
// One job at a time on a thread of its own, with an end step that runs on the
// thread of the owner (the object given): the worker never touches what the
// screen owns. The end step runs once, either when the posted call arrives or
// when the owner asks for it (cancel, waiting at the end of a test).
//
//   trabajo_.Iniciar([this] { Generar(); }, [this] { emit Terminado(); });
//   ...
//   trabajo_.Terminar();   // waits for the thread, then the end step if still due

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

class TQorTrabajoEnHilo {
public:
    explicit TQorTrabajoEnHilo(QObject *propietario) : propietario_(propietario) {}
    ~TQorTrabajoEnHilo() { Esperar(); }
    TQorTrabajoEnHilo(const TQorTrabajoEnHilo &) = delete;
    TQorTrabajoEnHilo &operator=(const TQorTrabajoEnHilo &) = delete;

    // Waits for the previous job's thread, then starts this one.
    void Iniciar(std::function<void()> trabajo, std::function<void()> alTerminar);
    // Waits for the thread (the end step stays due).
    void Esperar();
    // Waits for the thread and runs the end step if it has not run.
    void Terminar();
    // Serves events until the end step has run; false after maximoMs.
    bool EsperarFin(int maximoMs);
    bool Pendiente() const { return pendiente_; }

private:
    QObject *propietario_;
    std::unique_ptr<QThread> hilo_;
    std::function<void()> alTerminar_;
    bool pendiente_ = false;
};
