#pragma once
// "ACTUALIZANDO CORVENA": copies the downloaded release over the program's
// files on a worker thread. Its result is 1 when files were copied (the
// program must start again), 2 when the copy failed, 0 when there was
// nothing to copy.

#include "uFormularioBase.h"

#include <QThread>

#include <memory>

class QProgressBar;
class TQorActualizadorApp;
class TQorProgresoActualizacionWidgets;

class TFCopiaActualizacion : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFCopiaActualizacion(TQorParametros *parametro);
    ~TFCopiaActualizacion() override;

    QProgressBar *BarraProgreso = nullptr;
    QStringList Errores; // of a failed copy

protected:
    void InicializaForm() override;

private:
    TQorActualizadorApp *actualizador_ = nullptr;
    std::unique_ptr<TQorActualizadorApp> propio_;
    TQorProgresoActualizacionWidgets *progreso_ = nullptr;
    QThread *trabajo_ = nullptr;
};
