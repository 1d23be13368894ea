#include "QorTeclasDialogo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleHints>
#include <QWindow>

#include <limits>
#include <optional>

namespace {

// The focused control is a cell editor of a grid (or inside one): the grid
// has already taken the Enter to commit the cell.
bool EsEditorDeCelda(const QWidget *foco)
{
    for (const QWidget *w = foco ? foco->parentWidget() : nullptr; w && !w->isWindow(); w = w->parentWidget())
        if (auto *vista = qobject_cast<const QAbstractItemView *>(w); vista && vista->viewport()->isAncestorOf(foco))
            return true;
    return false;
}

// A focused button that Enter presses: push and tool buttons, the program's
// flat buttons; not a check box or a radio button, which Space toggles.
QAbstractButton *BotonPulsable(QWidget *foco)
{
    auto *boton = qobject_cast<QAbstractButton *>(foco);
    if (!boton || qobject_cast<QCheckBox *>(boton) || qobject_cast<QRadioButton *>(boton))
        return nullptr;
    return boton;
}

class IntroPropio : public QObject {
public:
    IntroPropio(QWidget *control, std::function<void()> accion) : QObject(control), accion_(std::move(accion)) {}

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress || !TQorTeclasDialogo::EsIntro(*static_cast<QKeyEvent *>(evento)))
            return false;
        accion_();
        return true;
    }

private:
    std::function<void()> accion_;
};

// One clock for every dialog: when each came up, in ms.
const QElapsedTimer &Reloj()
{
    static const QElapsedTimer reloj = [] {
        QElapsedTimer r;
        r.start();
        return r;
    }();
    return reloj;
}

// Installed on the application, it sees every key of its dialog before
// the shortcuts and the focused control do (a filter on the dialog sees
// only what its controls left), and the showing and exposing of the
// dialog's window. The window system hands input over in the order it
// came, so a key still queued when the dialog came up is delivered before
// the dialog's window is exposed.
class VigiaTeclas : public QObject {
public:
    VigiaTeclas(QWidget *dialogo, TQorTeclasDialogo *teclas) : QObject(teclas), dialogo_(dialogo), teclas_(teclas)
    {
        // Already up when the rule came: seen long ago.
        if (dialogo->isVisible() && dialogo->windowHandle() && dialogo->windowHandle()->isExposed())
            expuestoEn_ = std::numeric_limits<qint64>::min() / 2;
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            if (objeto == dialogo_) {
                // Each showing is seen anew.
                expuestoEn_.reset();
                tecleado_ = false;
                descartadas_.clear();
            }
            return false;
        case QEvent::Expose:
            if (!expuestoEn_ && dialogo_->isVisible() && objeto == dialogo_->windowHandle() &&
                dialogo_->windowHandle()->isExposed())
                expuestoEn_ = Reloj().elapsed();
            return false;
        case QEvent::Polish:
            // A push button made after the dialog was shown (a page of the
            // main window) is no default one either.
            if (teclas_->QuitarPredeterminados)
                if (auto *boton = qobject_cast<QPushButton *>(objeto); boton && boton->window() == dialogo_)
                    boton->setAutoDefault(false);
            return false;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return DeEsteDialogo(objeto) && Descartar(*static_cast<QKeyEvent *>(evento));
        default:
            return false;
        }
    }

private:
    bool DeEsteDialogo(QObject *objeto) const
    {
        if (objeto->isWidgetType())
            return static_cast<QWidget *>(objeto)->window() == dialogo_;
        return objeto->isWindowType() && objeto == dialogo_->windowHandle();
    }

    // Enter, Escape and Space on a button answer, accept, leave or press;
    // the other keys type or move.
    bool Actua(const QKeyEvent &tecla) const
    {
        switch (tecla.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return true;
        case Qt::Key_Space:
            return qobject_cast<QAbstractButton *>(dialogo_->focusWidget()) != nullptr;
        default:
            return false;
        }
    }

    // Shift, Ctrl and the like, pressed alone before a combination.
    static bool EsModificador(const QKeyEvent &tecla)
    {
        switch (tecla.key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock: return true;
        default: return false;
        }
    }

    // Past the interval, or once the user has typed into the dialog on the
    // screen ("Ana" in the picker's filter): the Enter that follows is meant
    // for it.
    bool Visto() const
    {
        return expuestoEn_ &&
               (tecleado_ || Reloj().elapsed() - *expuestoEn_ >= TQorTeclasDialogo::TiempoMinimoEnPantalla());
    }

    // True: the key goes nowhere. The override of a shortcut is taken as
    // well, so that no shortcut (an action's Return) runs in its place.
    bool Descartar(QKeyEvent &tecla)
    {
        if (tecla.type() == QEvent::KeyRelease) {
            if (tecla.isAutoRepeat() && Actua(tecla))
                return true;
            return descartadas_.remove(tecla.key());
        }
        if (!Actua(tecla)) {
            if (tecla.type() == QEvent::KeyPress && expuestoEn_ && !tecla.isAutoRepeat() && !EsModificador(tecla))
                tecleado_ = true;
            return false;
        }
        if (!tecla.isAutoRepeat() && Visto())
            return false;
        if (tecla.type() == QEvent::KeyPress)
            descartadas_.insert(tecla.key());
        tecla.accept();
        return true;
    }

    QWidget *dialogo_;
    const TQorTeclasDialogo *teclas_;
    std::optional<qint64> expuestoEn_;   // by Reloj(); none while not on the screen
    bool tecleado_ = false;              // a key typed into it since it came up
    QSet<int> descartadas_;              // keys whose press went nowhere: their release goes too
};

} // namespace

TQorTeclasDialogo::TQorTeclasDialogo(QWidget *dialogo, QAbstractButton *aceptar, QAbstractButton *salir)
    : QObject(dialogo), dialogo_(dialogo)
{
    new VigiaTeclas(dialogo, this);
    dialogo->installEventFilter(this);
    if (aceptar)
        AsignarAceptar(aceptar);
    AsignarSalir(salir);
}

void TQorTeclasDialogo::AsignarAceptar(QAbstractButton *boton)
{
    QPointer<QAbstractButton> guardado(boton);
    aceptar_ = [guardado]() -> QAbstractButton * { return guardado; };
}

void TQorTeclasDialogo::AsignarSalir(QAbstractButton *boton) { salir_ = boton; }

bool TQorTeclasDialogo::EsIntro(const QKeyEvent &tecla)
{
    const Qt::KeyboardModifiers otros = tecla.modifiers() & ~Qt::KeypadModifier;
    return (tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter) && otros == Qt::NoModifier;
}

int TQorTeclasDialogo::TiempoMinimoEnPantalla() { return QGuiApplication::styleHints()->keyboardInputInterval(); }

bool TQorTeclasDialogo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != dialogo_)
        return false;
    if (evento->type() == QEvent::Show && QuitarPredeterminados) {
        // No push button is Qt's "default" one: it would be drawn as the
        // button Enter presses, and it is not.
        for (QPushButton *boton : dialogo_->findChildren<QPushButton *>())
            boton->setAutoDefault(false);
        return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    if (EsIntro(*tecla)) {
        Intro();
        return true;
    }
    if (tecla->key() == Qt::Key_Escape && tecla->modifiers() == Qt::NoModifier) {
        Salir();
        return true;
    }
    return false;
}

void TQorTeclasDialogo::Intro()
{
    QWidget *foco = dialogo_->focusWidget();
    if (EsEditorDeCelda(foco))
        return;
    if (QAbstractButton *boton = BotonPulsable(foco)) {
        Pulsar(boton);
        return;
    }
    if (aceptar_)
        Pulsar(aceptar_());
}

bool TQorTeclasDialogo::Salir()
{
    QAbstractButton *boton = salir_;
    if (!boton || !boton->isVisible() || !boton->isEnabled())
        return false;
    boton->click();
    return true;
}

void TQorTeclasDialogo::Pulsar(QAbstractButton *boton)
{
    if (boton && boton->isVisible() && boton->isEnabled())
        boton->click();
}

void UsarIntroPropio(QWidget *control, std::function<void()> accion)
{
    if (control)
        control->installEventFilter(new IntroPropio(control, std::move(accion)));
}
