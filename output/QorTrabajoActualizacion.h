#pragma once
// What the parts of an update share with the updater that runs them: where
// the progress is shown (nobody may watch), where the errors are recorded and
// whether the user asked to stop.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>

// Where the long jobs report: two bars (main and secondary), a step text and
// a log. Called from the worker thread; the dialog hands each call to its
// own thread and waits for it.
class IQorProgresoActualizacion {
public:
    enum Barra { BarraProgreso, BarraSubProgreso };
    virtual ~IQorProgresoActualizacion() = default;
    // Sets the position only when it does not exceed the bar's maximum.
    virtual void AsignarPosicionBarraProgreso(Barra barra, int posicion) = 0;
    virtual void AsignarTamayoBarraProgreso(Barra barra, int maximo) = 0;
    virtual void AsignarTextoALabel(const QString &texto) = 0;
    virtual void InsertarTextoMemoLogs(const QString &texto) = 0;
    virtual void LimpiarMemoLogs() = 0;
};

class TQorTrabajoActualizacion {
public:
    TQorTrabajoActualizacion(QStringList &errores, const std::atomic<bool> &cancelar) : Errores(errores), Cancelar(cancelar) {}

    QStringList &Errores;
    const std::atomic<bool> &Cancelar;
    // The dialog's progress; null: nobody watches. Borrowed.
    IQorProgresoActualizacion *Progreso = nullptr;

    void AsignarPosicionBarraProgreso(IQorProgresoActualizacion::Barra barra, int posicion) const
    {
        if (Progreso)
            Progreso->AsignarPosicionBarraProgreso(barra, posicion);
    }
    void AsignarTamayoBarraProgreso(IQorProgresoActualizacion::Barra barra, int maximo) const
    {
        if (Progreso)
            Progreso->AsignarTamayoBarraProgreso(barra, maximo);
    }
    void AsignarTextoALabel(const QString &texto) const
    {
        if (Progreso)
            Progreso->AsignarTextoALabel(texto);
    }
    void InsertarTextoMemoLogs(const QString &texto) const
    {
        if (Progreso)
            Progreso->InsertarTextoMemoLogs(texto);
    }
    void LimpiarMemoLogs() const
    {
        if (Progreso)
            Progreso->LimpiarMemoLogs();
    }
};

// A local file and a release file are the same version when their dates
// match as they are shown: to the second.
inline bool MismaFechaHora(const QDateTime &a, const QDateTime &b)
{
    return a.isValid() && b.isValid() && a.toSecsSinceEpoch() == b.toSecsSinceEpoch();
}
