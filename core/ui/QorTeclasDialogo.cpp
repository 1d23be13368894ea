#include "QorTeclasDialogo.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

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

} // namespace

TQorTeclasDialogo::TQorTeclasDialogo(QWidget *dialogo, QAbstractButton *aceptar, QAbstractButton *salir)
    : QObject(dialogo), dialogo_(dialogo)
{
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
        Escape();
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

void TQorTeclasDialogo::Escape() { Pulsar(salir_); }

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
