#pragma once
// What Enter and Escape do in the program's dialogs, in one place. The main
// window is a dialog too, and so are the questions. Installed on a dialog,
// it sees the keys its focused control left unused:
// - Enter on a focused push or tool button presses that button;
// - Enter anywhere else runs the dialog's accept action, exactly as a click
//   on its button does (checks and messages included), and only while that
//   button is shown and enabled; a dialog without one does nothing;
// - Escape runs the dialog's exit as a click on its exit button does (with
//   that button's question), and nothing while it is greyed out.
// Qt's own answers (the "default" push button, QDialog::reject) never run:
// Enter never reaches "Quitar filtros", "Insertar registro" or any other
// button just because it was the last one clicked.
//
// A control with a meaning of its own for Enter keeps it and stops it
// there: a multi-line box, a grid cell being edited (the grid commits it),
// a control given one with UsarIntroPropio.
//
// A key that acts (Enter, Escape, Space on a button) counts only on a
// dialog the user has seen: one pressed before the dialog was drawn (still
// queued when it came up, or pressed while it was being painted), within the
// keyboard input interval after it was drawn (the same gesture as the key
// that opened it: nobody reads a question that fast) or auto-repeated by a
// held key goes nowhere, not to the focused control either, and its release
// with it. A key is timed by the moment the window system says it was
// pressed (RelojTeclas), not by when it is handled. An Enter meant for the
// dialog underneath never answers the question it opened. Typing and moving
// keys are kept: what is typed right after F4 goes into the picker's
// filter. Only typing taken by a control of the dialog that takes text ends
// the interval ("Ana" typed into the picker's filter on the screen, and
// Enter picks the row "Ana" leaves); typing that goes nowhere (letters on a
// question the program raised while the user was typing elsewhere) keeps
// the interval on and starts it again, so the Enter or Space of that
// sentence never answers; an Enter pressed once the typing has stopped for
// the interval does. While the interval lasts the dialog's buttons are drawn
// greyed, so a key that goes nowhere is never a silent one; the focus, the
// default button and the clicks stay as they were.

#include <QAbstractButton> // BotonSalir converts the guarded pointer: the whole type
#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

class TQorTeclasDialogo : public QObject {
    Q_OBJECT
public:
    // The button whose click is the action, or null for none; asked at each key.
    using Boton = std::function<QAbstractButton *()>;

    // Installs itself on `dialogo`, which owns it; the accept and exit
    // buttons may be named here or later.
    explicit TQorTeclasDialogo(QWidget *dialogo, QAbstractButton *aceptar = nullptr, QAbstractButton *salir = nullptr);

    void AsignarAceptar(QAbstractButton *boton);
    void AsignarAceptar(Boton boton) { aceptar_ = std::move(boton); }
    void AsignarSalir(QAbstractButton *boton);
    QAbstractButton *BotonSalir() const { return salir_; }

    // The dialog's exit, as Escape runs it: a click on the exit button while
    // it is shown and enabled. False when there was none to click.
    bool Salir();

    // False keeps the push buttons' autoDefault as they were set: the
    // questions', where Qt's default follows the focus and marks the
    // answer Enter gives.
    bool QuitarPredeterminados = true;

    // True for Return, or Enter on the keypad, with no other modifier.
    static bool EsIntro(const QKeyEvent &tecla);

    // The time a dialog has been on the screen, and the user has stopped
    // typing where nothing takes it, before a key acts on it, in ms: the
    // platform's keyboard input interval (QStyleHints).
    static int TiempoMinimoEnPantalla();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Intro();
    static void Pulsar(QAbstractButton *boton);

    QWidget *dialogo_;
    Boton aceptar_;
    QPointer<QAbstractButton> salir_;
};

// Gives `control` a meaning of its own for Enter: the key runs `accion` and
// goes no further (a recipient added, a line added from the picker's row).
void UsarIntroPropio(QWidget *control, std::function<void()> accion);
