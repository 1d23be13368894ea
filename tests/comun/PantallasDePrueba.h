#pragma once
// What the fixtures of screen tests share: every modal dialog answered by the
// test (its text kept in Mensajes; a question gets Respuesta, any other
// dialog "Aceptar"), and the helpers to read a dialog's text, let posted
// events run, find the frame shown in the page control, read a screen's
// notification strip and keep the record a screen hands back.
//
//   class PruebaX : public PruebaBaseDatos, protected PantallasDePrueba {
//       void SetUp() override { ...; ResponderDialogos(EmpiezaPorPregunta); }
//       void TearDown() override { DejarDeResponderDialogos(); PruebaBaseDatos::TearDown(); }
//       template <class T> T *FrameVisible() { return FrameVisibleEn<T>(Pestanyas); }
//       QTabWidget Pestanyas;   // in the fixture, after its context: frames go first
//   };

#include "QorApertura.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorTiraNotificacion.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QHeaderView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <functional>

class PantallasDePrueba {
protected:
    using EsPregunta = std::function<bool(const QString &)>;

    static bool EmpiezaPorPregunta(const QString &texto) { return texto.startsWith(QStringLiteral("¿")); }

    // From now on every modal dialog is answered: its text goes to Mensajes;
    // when esPregunta says it asks, it gets Respuesta, else "Aceptar".
    void ResponderDialogos(EsPregunta esPregunta)
    {
        Mensajes.clear();
        DialogosError.clear();
        Respuesta = QMessageBox::Yes;
        AsignarRespondedorDialogos([this, esPregunta](QDialog &d) {
            const QString texto = TextoDe(d);
            Mensajes << texto;
            if (EsDialogoError(d))
                DialogosError << texto;
            d.done(esPregunta(texto) ? Respuesta : int(QMessageBox::Ok));
        });
    }
    // The error dialog (a program fault), not an information or warning.
    static bool EsDialogoError(QDialog &dialogo)
    {
        if (auto *caja = qobject_cast<QMessageBox *>(&dialogo))
            return caja->icon() == QMessageBox::Critical;
        return dialogo.windowTitle() == QStringLiteral("ERROR");
    }
    static void DejarDeResponderDialogos() { AsignarRespondedorDialogos({}); }

    // The text of a message box or of our message dialog (HTML), else the title.
    static QString TextoDe(QDialog &dialogo)
    {
        if (auto *caja = qobject_cast<QMessageBox *>(&dialogo))
            return caja->text();
        if (auto *propio = qobject_cast<TQorDialogoMensaje *>(&dialogo))
            return propio->TextoHTML();
        return dialogo.windowTitle();
    }

    // A key pressed where the window's focus is, as the keyboard delivers it.
    static void PulsarTecla(QWidget *ventana, Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
    {
        QWidget *foco = ventana->focusWidget();
        QTest::keyClick(foco ? foco : ventana, tecla, modificadores);
    }

    // Notches of the mouse wheel (up > 0) over the middle of a control, as
    // the window system delivers them: to the window, which hands the event
    // to the widget under the pointer and on to its parents while it is
    // ignored (the wheel of a control without the focus scrolls the page).
    static void Rueda(QWidget *control, int muescas)
    {
        QWidget *ventana = control->window();
        const QPoint local = control->mapTo(ventana, control->rect().center());
        QWheelEvent rueda(QPointF(local), QPointF(ventana->mapToGlobal(local)), QPoint(),
                          QPoint(0, muescas * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // As the window system sends it (sendEvent would take it for the program's own).
        QSpontaneKeyEvent::setSpontaneous(&rueda);
        qApp->notify(ventana->windowHandle(), &rueda);
    }

    // A few rounds: a posted event may post the next one.
    static void Procesar()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // Runs `accion` on the modal dialog of class T that the next step opens,
    // once it is on the screen (from inside its modal loop): a key pressed
    // before acts on nothing.
    template <class T> static void AlAbrirse(std::function<void(T &)> accion)
    {
        QTimer::singleShot(0, qApp, [accion] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<T *>(w); d && d->isVisible()) {
                    EXPECT_TRUE(EsperarEnPantalla(d));
                    accion(*d);
                    return;
                }
        });
    }

public:
    // Waits until the shown window is on the screen (exposed), where keys
    // act; false when it never came up or was closed meanwhile.
    static bool EsperarEnPantalla(QWidget *ventana)
    {
        const auto expuesta = [ventana] { return ventana->windowHandle() && ventana->windowHandle()->isExposed(); };
        return QTest::qWaitFor([&] { return !ventana->isVisible() || expuesta(); }) && ventana->isVisible() &&
               expuesta();
    }

    // Shows a dialog (not modally) and waits until it is on the screen.
    static bool MostrarEnPantalla(QWidget *dialogo)
    {
        dialogo->show();
        return EsperarEnPantalla(dialogo);
    }

    // Shows a window and makes it the active one, where the keyboard's keys
    // and the focus go; false when it never became active.
    static bool MostrarActiva(QWidget *ventana)
    {
        ventana->show();
        ventana->activateWindow();
        return QTest::qWaitForWindowActive(ventana);
    }

    // The text of the button that has the dialog's focus; empty when the
    // focus is on no button.
    static QString BotonConFoco(QWidget *dialogo)
    {
        auto *boton = qobject_cast<QAbstractButton *>(dialogo->focusWidget());
        return boton ? boton->text() : QString();
    }

protected:
    // The frame of that class shown in the page control, if any.
    template <class T> static T *FrameVisibleEn(QTabWidget &pestanyas)
    {
        for (T *f : pestanyas.findChildren<T *>())
            if (!f->isHidden())
                return f;
        return nullptr;
    }

    // The visible buttons and labels narrower than their text, and the
    // visible edits narrower than minimo pixels, shown at that size: a
    // layout that cuts a text ("eleccion a") shows here.
    static QStringList TextosCortados(QWidget *pantalla, QSize tamanyo, int minimo = 60)
    {
        pantalla->resize(tamanyo);
        pantalla->show();
        Procesar();
        QStringList cortados;
        const auto ancho = [](QWidget *w, const QString &texto) {
            return w->fontMetrics().horizontalAdvance(QString(texto).remove(QLatin1Char('&')));
        };
        for (QWidget *w : pantalla->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(pantalla))
                continue;
            QString texto;
            int necesario = 0;
            if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                texto = b->text();
                necesario = texto.isEmpty() ? 0 : ancho(w, texto);
            } else if (auto *l = qobject_cast<QLabel *>(w)) {
                texto = l->text();
                necesario = texto.isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText ? 0 : ancho(w, texto);
            } else if (qobject_cast<QLineEdit *>(w) && !qobject_cast<QAbstractSpinBox *>(w->parentWidget())) {
                necesario = minimo;
            }
            if (w->width() < necesario)
                cortados << QStringLiteral("%1 \"%2\" %3 < %4").arg(w->objectName(), texto).arg(w->width()).arg(necesario);
        }
        return cortados;
    }

    // The titles of a grid's shown columns, in the order they are shown.
    static QStringList TitulosVisibles(QTableView *grid)
    {
        QStringList titulos;
        QHeaderView *cabecera = grid->horizontalHeader();
        for (int visual = 0; visual < cabecera->count(); ++visual) {
            const int logica = cabecera->logicalIndex(visual);
            if (!grid->isColumnHidden(logica))
                titulos << grid->model()->headerData(logica, Qt::Horizontal).toString();
        }
        return titulos;
    }

    static QString Notificacion(QWidget *pantalla)
    {
        auto *tira = pantalla->findChild<TQorTiraNotificacion *>(QStringLiteral("lbErrores"));
        return tira ? tira->Aviso() : QString();
    }

    // The record the screen opened by the test handed back (RegistroDevuelto):
    // pass AnotarDevuelto() to the launcher, or hear an open screen with
    // EscucharDevuelto. IdRegistro -1: nothing handed back.
    struct TDevuelto {
        int IdRegistro = -1;
        QString Descripcion;
    };
    TQorAlDevolverRegistro AnotarDevuelto()
    {
        return [this](int id, const QString &descripcion) { Devuelto = {id, descripcion}; };
    }
    template <class Pantalla> void EscucharDevuelto(Pantalla *pantalla)
    {
        QObject::connect(pantalla, &Pantalla::RegistroDevuelto, pantalla, AnotarDevuelto());
    }

    TDevuelto Devuelto;
    QStringList Mensajes;
    QStringList DialogosError;   // the texts of Mensajes that came in the error dialog
    int Respuesta = QMessageBox::Yes; // the answer to questions
};
