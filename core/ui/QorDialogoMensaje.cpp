/*
 * Builds the message dialog as a label over a row of buttons held between two stretches, so the
 * buttons stay centred. Each button stores its answer as a property and closes the dialog with it
 * through done(). The first button added is the one Enter answers and the one Execute refocuses
 * before each showing, so the order of AgregarBoton calls decides the default answer. Escape's
 * button is handed to the key helper on its own. The three factory functions differ only in
 * caption, buttons and which button Escape takes.
 */
#include "QorDialogoMensaje.h"

#include "QorEjecucionModal.h"
#include "QorTeclasDialogo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char *const kPropiedadRespuesta = "respuesta";
}

TQorDialogoMensaje::TQorDialogoMensaje(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    setMinimumWidth(380);
    auto *capa = new QVBoxLayout(this);
    texto_ = new QLabel(this);
    texto_->setTextFormat(Qt::RichText);
    texto_->setWordWrap(true);
    texto_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    capa->addWidget(texto_, 1);
    filaBotones_ = new QHBoxLayout;
    filaBotones_->addStretch(1);
    // AgregarBoton inserts each button before the last stretch, so the buttons sit between the two
    // stretches.
    filaBotones_->addStretch(1);
    capa->addLayout(filaBotones_);
    teclas_ = new TQorTeclasDialogo(this);
    teclas_->QuitarPredeterminados = false;
    // A callback rather than a button, so Enter finds the first button even though the buttons are
    // added after construction; value(0) gives null while there are none.
    teclas_->AsignarAceptar([this]() -> QAbstractButton * { return botones_.value(0); });
}

void TQorDialogoMensaje::SetTextoHTML(const QString &html)
{
    texto_->setText(html);
}

QString TQorDialogoMensaje::TextoHTML() const
{
    return texto_->text();
}

QPushButton *TQorDialogoMensaje::AgregarBoton(const QString &texto, int respuesta)
{
    auto *boton = new QPushButton(texto, this);
    // Qt's default follows the focus: the focused answer is drawn as the
    // one Enter gives, and Enter gives it.
    boton->setAutoDefault(true);
    boton->setProperty(kPropiedadRespuesta, respuesta);
    // count() - 1 is the index of the trailing stretch: with stretch, Aceptar, stretch the new
    // button lands before the last stretch, giving stretch, Aceptar, Enviar incidencia, stretch,
    // in the order added.
    filaBotones_->insertWidget(filaBotones_->count() - 1, boton);
    botones_.append(boton);
    // respuesta is captured by value, so each button closes with its own answer, which is the
    // result Execute returns.
    connect(boton, &QPushButton::clicked, this, [this, respuesta] { done(respuesta); });
    return boton;
}

int TQorDialogoMensaje::RespuestaDe(const QPushButton *boton) const
{
    // A null button gives 0, the same value as a dialog closed without an answer.
    return boton ? boton->property(kPropiedadRespuesta).toInt() : 0;
}

void TQorDialogoMensaje::AsignarBotonEscape(QPushButton *boton) { teclas_->AsignarSalir(boton); }

int TQorDialogoMensaje::Execute()
{
    // The dialog is shared: the focus the last answer left must not choose
    // this one.
    if (!botones_.isEmpty()) {
        botones_.first()->setFocus(Qt::TabFocusReason);
        // An auto-default button becomes the default when it gets the focus, so moving the focus
        // back is what undoes the focus left by the previous showing.
        botones_.first()->setDefault(true);
    }
    return EjecutarDialogoModal(*this);
}

TQorDialogoMensaje *TQorDialogoMensaje::CrearErrorBase(QWidget *parent)
{
    auto *dialogo = new TQorDialogoMensaje(parent);
    dialogo->setWindowTitle(QStringLiteral("ERROR"));
    // Escape answers Ok here, so escaping an error never takes the "Enviar incidencia" path.
    dialogo->AsignarBotonEscape(dialogo->AgregarBoton(QStringLiteral("Aceptar"), QMessageBox::Ok));
    dialogo->AgregarBoton(QStringLiteral("Enviar incidencia"), QMessageBox::Yes);
    return dialogo;
}

TQorDialogoMensaje *TQorDialogoMensaje::CrearMensajeBase(QWidget *parent)
{
    auto *dialogo = new TQorDialogoMensaje(parent);
    dialogo->setWindowTitle(QStringLiteral("INFORMACIÓN"));
    dialogo->AsignarBotonEscape(dialogo->AgregarBoton(QStringLiteral("Aceptar"), QMessageBox::Ok));
    return dialogo;
}

TQorDialogoMensaje *TQorDialogoMensaje::CrearMensajeDLGBase(QWidget *parent)
{
    auto *dialogo = new TQorDialogoMensaje(parent);
    dialogo->setWindowTitle(QStringLiteral("CONFIRMACIÓN"));
    dialogo->AgregarBoton(QStringLiteral("Sí"), QMessageBox::Ok);
    // Escape answers Cancel, so an escaped question is never taken as "Sí".
    dialogo->AsignarBotonEscape(dialogo->AgregarBoton(QStringLiteral("No"), QMessageBox::Cancel));
    return dialogo;
}
