#pragma once
// The base of the progress forms of the background jobs (the mailing, the
// multi-document print): a progress bar and "Cancelar proceso". When the form
// first shows it starts its job (Iniciar, after the show). "Cancelar proceso"
// (Escape and the window's close too) asks first (ConfirmarCancelacion), lets
// go of the job's signals, so that from then on the worker reaches nothing of
// this form, stops the job and closes. A job that ends while that question
// is open takes the question away: nothing is cancelled then, and a "Sí"
// that came just after the end cancels nothing either.

#include <QDialog>

class QProgressBar;
class QPushButton;
class QVBoxLayout;
class TQorGestorMensajes;
class TQorParametros;

class TFProgresoTrabajo : public QDialog {
    Q_OBJECT
public:
    QProgressBar *BarraProgreso = nullptr;
    QPushButton *btnCancelarProceso = nullptr;
    TQorGestorMensajes *GMensajes = nullptr;

    void CancelarProcesoClick();
    // The window's close is "Cancelar proceso", question included.
    void reject() override;

    static constexpr int kEsperaSinInicioMs = 1000;

protected:
    TFProgresoTrabajo(const QString &nombre, const QString &titulo, TQorParametros *parametros, QWidget *padre);

    // Connects the job's progress and end, then starts it.
    virtual void Iniciar() = 0;
    // The job still followed (null once gone or when none was given).
    virtual QObject *TrabajoSeguido() const = 0;
    virtual void CancelarTrabajo() = 0;
    // "¿Desea cancelar el proceso?"; false keeps the job running.
    virtual bool ConfirmarCancelacion();

    void showEvent(QShowEvent *evento) override;
    // The job has ended: the cancel question, if open, goes away and the
    // form closes accepted, at once or after `esperaMs`.
    void TrabajoTerminado(int esperaMs = 0);
    // Closes the form as not done (a job that never started).
    void CerrarSinTerminar() { done(QDialog::Rejected); }

    QVBoxLayout *Capa = nullptr;   // the bar, then the button; a form may put more above

private:
    bool iniciado_ = false;
    bool terminado_ = false;
    bool cancelando_ = false;   // "Cancelar proceso" is running
};
