#pragma once
// Keys as a keyboard hands them over: queued in the window system's input
// (in order with the showing, activating and exposing of windows) and
// delivered to the window that has the focus when each is handled, not to
// a widget the test chooses. A program linking this needs Qt's private GUI
// headers (Qt6::GuiPrivate).

#include <QGuiApplication>
#include <QInputDevice>
#include <QPointer>
#include <QString>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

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

// A character typed: its key and its text ('\r' is Enter), as a Spanish
// keyboard sends them (no Shift of its own for a capital).
inline void PulsarCaracter(QChar caracter)
{
    Qt::Key tecla;
    QString texto(caracter);
    if (caracter == QLatin1Char('\r')) {
        tecla = Qt::Key_Return;
    } else {
        // Qt's code of a Latin-1 key is its capital ('ó': Key_Oacute).
        tecla = Qt::Key(caracter.toUpper().unicode());
    }
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        nullptr, QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        nullptr, QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
}

// A person typing on a thread of their own: each key goes into the window
// system's queue at its moment, stamped with it, whatever the program's
// thread is doing then (painting a dialog, running a modal loop), as a
// keyboard's do. `texto` goes one key every `pausa` ms; then, `espera` ms
// later, `despues` the same way.
class Tecleo {
public:
    Tecleo(QString texto, int pausa, int espera = 0, QString despues = QString())
    {
        QInputDevice::primaryKeyboard();   // made here, not on the typing thread
        hilo_ = std::thread([this, texto = std::move(texto), pausa, espera, despues = std::move(despues)] {
            Teclear(texto, pausa);
            if (!despues.isEmpty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(espera));
                Teclear(despues, pausa);
            }
            terminado_ = true;
        });
    }
    ~Tecleo() { hilo_.join(); }
    Tecleo(const Tecleo &) = delete;
    Tecleo &operator=(const Tecleo &) = delete;

    // Every key is in the queue.
    bool Terminado() const { return terminado_; }

private:
    static void Teclear(const QString &texto, int pausa)
    {
        for (int i = 0; i < texto.size(); ++i) {
            if (i > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(pausa));
            PulsarCaracter(texto.at(i));
        }
    }

    std::atomic<bool> terminado_{false};
    std::thread hilo_;
};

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
inline QTimer *CuandoEsteEnPantalla(std::function<QWidget *()> buscar, std::function<void(QWidget &)> accion)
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
    return vigia;
}

// The keyboard input interval (the time a dialog is on the screen before a
// key acts on it) for one test; the test programs run with 0.
class Intervalo {
public:
    explicit Intervalo(int milisegundos) { Asignar(milisegundos); }
    ~Intervalo() { Asignar(0); }
    static void Asignar(int milisegundos) { QGuiApplication::styleHints()->setKeyboardInputInterval(milisegundos); }
};

// How the second of two Returns typed as a cashier types comes: queued with
// the first, or pressed just as the question the first opens comes up.
enum class SegundoIntro { ALaVez, AlAparecer };

// Enter, Enter through the keyboard's queue on a dialog long seen (the
// focus where the test left it): the first is meant for it and opens
// `pregunta`; the second is typed ahead. A while after the question came up
// `mirar` notes what it shows, and the user, having seen it, answers "No"
// (Tab, Enter). False when the question was not answered and closed in 5 s.
inline bool IntroDobleAnteUnaPregunta(QWidget *pregunta, SegundoIntro segundo, const std::function<void()> &mirar)
{
    // The dialog underneath has long been seen; the question will not have been.
    Intervalo intervalo(1000);
    QTest::qWait(1100);
    bool contestada = false;
    QPointer<QTimer> vigia = CuandoEsteEnPantalla([pregunta] { return pregunta; }, [&](QWidget &) {
        if (segundo == SegundoIntro::AlAparecer)
            Pulsar(Qt::Key_Return);
        QTimer::singleShot(150, pregunta, [&] {
            mirar();
            Intervalo::Asignar(0);
            Pulsar(Qt::Key_Tab);
            Pulsar(Qt::Key_Return);   // "No", seen and chosen
            contestada = true;
        });
    });
    Pulsar(Qt::Key_Return);
    if (segundo == SegundoIntro::ALaVez)
        Pulsar(Qt::Key_Return);
    const bool cerrada = QTest::qWaitFor([&] { return contestada && !pregunta->isVisible(); }, 5000);
    delete vigia;   // a question that never came up leaves no watch behind
    return cerrada;
}

inline const char *Nombre(SegundoIntro segundo)
{
    return segundo == SegundoIntro::ALaVez ? "a la vez" : "al aparecer la pregunta";
}

} // namespace TeclasEncoladas
