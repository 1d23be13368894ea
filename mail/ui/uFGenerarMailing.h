#pragma once
// "Generando correos electrónicos": the progress form of a mass mailing.
// When it first shows it starts the job's worker and follows its progress;
// it closes itself a second after a job that could not start, or two
// seconds after the worker ended. "Cancelar proceso" stops the worker
// (waiting for the e-mail in hand) and closes the form; it asks first only
// with a context to ask in.

#include "uFProgresoTrabajo.h"

#include <QPointer>

class TQorGestorMailing;

class TFGenerarMailing : public TFProgresoTrabajo {
    Q_OBJECT
public:
    TFGenerarMailing(TQorGestorMailing *gestor, TQorParametros *parametros, QWidget *padre = nullptr);

    static constexpr int kEsperaFinalMs = 2000;

protected:
    void Iniciar() override;
    QObject *TrabajoSeguido() const override;
    void CancelarTrabajo() override;
    bool ConfirmarCancelacion() override;

private:
    QPointer<TQorGestorMailing> gestor_;
    TQorParametros *parametros_ = nullptr;
};

// Makes the mailing job show this form while it runs (RegistrarPantallasCorreo).
void RegistrarPantallaProgresoMailing();
