#pragma once
// "Generando correos electrónicos": the progress form of a mass mailing.
// When it first shows it starts the job's worker and follows its progress;
// it closes itself a second after a job that could not start, or two
// seconds after the worker ended. "Cancelar proceso" stops the worker
// (waiting for the e-mail in hand) and closes the form.

#include <QDialog>
#include <QPointer>

class QProgressBar;
class QPushButton;
class TQorGestorMailing;
class TQorGestorMensajes;
class TQorParametros;

class TFGenerarMailing : public QDialog {
    Q_OBJECT
public:
    TFGenerarMailing(TQorGestorMailing *gestor, TQorParametros *parametros, QWidget *padre = nullptr);

    QProgressBar *BarraProgreso = nullptr;
    QPushButton *btnCancelarProceso = nullptr;
    TQorGestorMensajes *GMensajes = nullptr;

    void CancelarProcesoClick();

    static constexpr int kEsperaSinInicioMs = 1000;
    static constexpr int kEsperaFinalMs = 2000;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void Iniciar();
    QPointer<TQorGestorMailing> gestor_;
    TQorParametros *parametros_ = nullptr;
    bool iniciado_ = false;
};

// Makes the mailing job show this form while it runs (RegistrarPantallasCorreo).
void RegistrarPantallaProgresoMailing();
