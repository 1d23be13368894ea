#pragma once
// Keys as a keyboard hands them over: queued in the window system's input
// (in order with the showing, activating and exposing of windows) and
// delivered to the window that has the focus when each is handled, not to
// a widget the test chooses. A program linking this needs Qt's private GUI
// headers (Qt6::GuiPrivate).

#include <QGuiApplication>
#include <QString>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace TeclasEncoladas {

inline QString Texto(Qt::Key tecla)
{
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Space:
        return QStringLiteral(" ");
    default:
        return tecla >= Qt::Key_A && tecla <= Qt::Key_Z ? QString(QChar(int(tecla) - Qt::Key_A + 'a')) : QString();
    }
}

inline void Encolar(QEvent::Type tipo, Qt::Key tecla, bool repetida = false)
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        nullptr, tipo, tecla, Qt::NoModifier, Texto(tecla), repetida);
}

// A key pressed and let go.
inline void Pulsar(Qt::Key tecla)
{
    Encolar(QEvent::KeyPress, tecla);
    Encolar(QEvent::KeyRelease, tecla);
}

// A key held down: `repeticiones` more presses come by auto-repeat (each
// after a release, both marked as repeated, as X11 sends them).
inline void PulsarRepetidas(Qt::Key tecla, int repeticiones)
{
    for (int i = 0; i < repeticiones; ++i) {
        Encolar(QEvent::KeyRelease, tecla, true);
        Encolar(QEvent::KeyPress, tecla, true);
    }
}

// Once the window `buscar` finds is on the screen (shown and exposed), runs
// `accion` on it, from whatever event loop runs then (a dialog's modal loop
// too). The watch ends with that one run.
inline void CuandoEsteEnPantalla(std::function<QWidget *()> buscar, std::function<void(QWidget &)> accion)
{
    auto *vigia = new QTimer(QCoreApplication::instance());
    vigia->setInterval(2);
    QObject::connect(vigia, &QTimer::timeout, vigia, [vigia, buscar, accion] {
        QWidget *ventana = buscar();
        if (!ventana || !ventana->isVisible() || !ventana->windowHandle() || !ventana->windowHandle()->isExposed())
            return;
        vigia->stop();
        vigia->deleteLater();
        accion(*ventana);
    });
    vigia->start();
}

// The keyboard input interval (the time a dialog is on the screen before a
// key acts on it) for one test; the test programs run with 0.
class Intervalo {
public:
    explicit Intervalo(int milisegundos) { Asignar(milisegundos); }
    ~Intervalo() { Asignar(0); }
    static void Asignar(int milisegundos) { QGuiApplication::styleHints()->setKeyboardInputInterval(milisegundos); }
};

} // namespace TeclasEncoladas
