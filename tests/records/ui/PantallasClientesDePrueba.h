#pragma once
// Fixture of the customer screens: the customer tables, the screens
// registered with the launchers, a page control for the frames, and every
// message dialog answered by the test (its text kept, the answer given).

#include "../ClientesDePrueba.h"
#include "PantallasRegistros.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorTiraNotificacion.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTabWidget>

class PruebaPantallasClientes : public PruebaClientes {
protected:
    void SetUp() override
    {
        PruebaClientes::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistrarPantallasRegistros();
        Parametros.pcBase = &Pestanyas;
        Mensajes.clear();
        Respuesta = QMessageBox::Yes;
        // Questions get Respuesta; the other dialogs are closed with "Aceptar" (no incident report).
        AsignarRespondedorDialogos([this](QDialog &d) {
            const QString texto = TextoDe(d);
            Mensajes << texto;
            d.done(texto.startsWith(QStringLiteral("¿")) ? Respuesta : int(QMessageBox::Ok));
        });
    }
    void TearDown() override
    {
        AsignarRespondedorDialogos({});
        PruebaClientes::TearDown();
    }

    static QString TextoDe(QDialog &dialogo)
    {
        if (auto *caja = qobject_cast<QMessageBox *>(&dialogo))
            return caja->text();
        if (auto *propio = qobject_cast<TQorDialogoMensaje *>(&dialogo))
            return propio->TextoHTML();
        return dialogo.windowTitle();
    }

    static void Procesar()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // The frame of that class shown in the page control, if any.
    template <class T> T *FrameVisible()
    {
        for (T *f : Pestanyas.findChildren<T *>())
            if (!f->isHidden())
                return f;
        return nullptr;
    }

    static QString Notificacion(QWidget *pantalla)
    {
        auto *tira = pantalla->findChild<TQorTiraNotificacion *>(QStringLiteral("lbErrores"));
        return tira ? tira->text() : QString();
    }

    QTabWidget Pestanyas;
    QStringList Mensajes;
    int Respuesta = QMessageBox::Yes;   // the answer to questions
};
