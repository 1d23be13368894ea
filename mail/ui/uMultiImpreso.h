#pragma once
// "Procesando": the progress form of a multi-document print job. When it
// first shows it starts the job's worker and follows its progress; it closes
// when the worker's end step ran, or a second after a job that could not
// start. "Cancelar proceso" asks, stops the worker (waiting for the document
// in hand, so nothing the worker uses is released under it) and closes.

#include "uFProgresoTrabajo.h"

#include <QPointer>

class QLabel;
class TQorMultiImpreso;

class TFMultiImpreso : public TFProgresoTrabajo {
    Q_OBJECT
public:
    TFMultiImpreso(TQorMultiImpreso *trabajo, TQorParametros *parametro, QWidget *padre = nullptr);

    QLabel *lbProcesando = nullptr;

    TQorMultiImpreso *Trabajo() const;

protected:
    void Iniciar() override;
    QObject *TrabajoSeguido() const override;
    void CancelarTrabajo() override;

private:
    QPointer<TQorMultiImpreso> trabajo_;
};

// Makes the multi-document job show this form while it runs (RegistrarPantallasCorreo).
void RegistrarPantallaProgresoMultiImpreso();
