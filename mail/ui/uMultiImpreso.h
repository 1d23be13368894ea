#pragma once
// "Procesando": the progress form of a multi-document print job. When it
// first shows it starts the job's worker and follows its progress; it closes
// when the worker's end step ran, or a second after a job that could not
// start. "Cancelar proceso" asks, stops the worker (waiting for the document
// in hand, so nothing the worker uses is released under it) and closes.

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class TQorGestorMensajes;
class TQorMultiImpreso;
class TQorParametros;

class TFMultiImpreso : public QDialog {
    Q_OBJECT
public:
    TFMultiImpreso(TQorMultiImpreso *trabajo, TQorParametros *parametro, QWidget *padre = nullptr);

    QLabel *lbProcesando = nullptr;
    QProgressBar *BarraProgreso = nullptr;
    QPushButton *btnCancelarProceso = nullptr;
    TQorGestorMensajes *GMensajes = nullptr;

    void CancelarProcesoClick();
    TQorMultiImpreso *Trabajo() const;

    static constexpr int kEsperaSinInicioMs = 1000;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void Iniciar();
    QPointer<TQorMultiImpreso> trabajo_;
    TQorParametros *parametro_ = nullptr;
    bool EsPrimero = true;
};

// Makes the multi-document job show this form while it runs (RegistrarPantallasCorreo).
void RegistrarPantallaProgresoMultiImpreso();
