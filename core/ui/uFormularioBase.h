#pragma once
// Base of every modal dialog opened by name. A derived dialog overrides
// InicializaForm (its own set-up); the launcher makes it with
// CrearFormulario<T>, shows it modally and frees it. What the dialog opens
// with arrives in Apertura; the record it saves or chooses goes back to its
// caller through RegistroDevuelto.
//
// One exit: the exit button ("Salir", or the one named with
// Teclas->AsignarSalir), Escape and the window's close (its title-bar
// button, Alt+F4, close()) all run the dialog's tbSalirClick, question
// included. Qt sends the last two to reject(), which clicks the exit button;
// while that button is hidden or greyed out the dialog stays (QDialog's
// closeEvent refuses the close when reject() left the dialog up). A dialog
// with an exit of its own overrides tbSalirClick and, once it decides to
// leave, closes with done(QDialog::Rejected).

#include "QorApertura.h"
#include "QorParametros.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class QLabel;
class QToolButton;
class TQorGestorMensajes;
class TQorEnlaceWidgets;
class TQorFrameListadoWidgets;
class TQorTeclasDialogo;
class TQorTiraNotificacion;

class TFormularioBase : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTagSimboloMoneda = 1500;

    explicit TFormularioBase(TQorParametros *parametro);
    ~TFormularioBase() override;

    template <class T>
    static std::unique_ptr<T> CrearFormulario(TQorParametros *parametro, const TQorApertura &apertura = {})
    {
        std::unique_ptr<T> formulario(new T(parametro));
        static_cast<TFormularioBase *>(formulario.get())->Apertura = apertura;
        static_cast<TFormularioBase *>(formulario.get())->InicializaForm();
        return formulario;
    }

    void MostrarNotificacion(const QString &texto);
    void OcultarNotificacion();
    void AsignarSimboloMoneda();
    QTimer *TimerOcultaNotificacion();

    // The screen's controls, by objectName, for the managers (record fields)
    // and the lists (filters and totals) the screen creates.
    TQorEnlaceWidgets *EnlaceControles();
    TQorFrameListadoWidgets *FrameListado();

    bool FormInicializado = false;
    TQorApertura Apertura; // what the caller opened this dialog with
    TQorParametros *Parametros = nullptr;
    bool EjecutaConsulta = false;
    TQorGestorMensajes *GMensajes = nullptr;

    QWidget *pnSuperior = nullptr;
    QLabel *AdvSmoothLabel4 = nullptr;
    TQorTiraNotificacion *lbErrores = nullptr;
    QToolButton *tbAceptar = nullptr;
    QToolButton *tbSalir = nullptr;
    QWidget *pnlBase = nullptr;
    QTimer tmrConsulta; // dialogs that search as the user types restart it on each change
    // Enter runs tbAceptar, Escape tbSalir, as their clicks do; a dialog
    // whose accept action is another button names it here.
    TQorTeclasDialogo *Teclas = nullptr;

    // Escape and the window's close: the dialog's exit, as a click on its
    // exit button (nothing while it cannot be clicked). A reject() made by
    // the exit itself ends the dialog.
    void reject() override;

signals:
    // The record saved here, or the one a picker chose (0: the user asked
    // for a new one), for the screen that opened the dialog.
    void RegistroDevuelto(int id, const QString &descripcion);

protected:
    virtual void InicializaForm() = 0;
    // The dialog's exit; by default it closes the dialog unanswered.
    virtual void tbSalirClick();

private:
    bool saliendo_ = false;   // the exit is running
    std::unique_ptr<TQorEnlaceWidgets> enlace_;
    std::unique_ptr<TQorFrameListadoWidgets> frameListado_;
};
