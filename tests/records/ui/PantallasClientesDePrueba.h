#pragma once
// Fixture of the customer screens: the customer tables, the screens
// registered with the launchers, a page control for the frames, and every
// message dialog answered by the test (its text kept, the answer given).

#include "../ClientesDePrueba.h"
#include "PantallasDePrueba.h"
#include "PantallasRegistros.h"

#include <QTabWidget>

class PruebaPantallasClientes : public PruebaClientes, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        PruebaClientes::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistrarPantallasRegistros();
        Parametros.pcBase = &Pestanyas;
        // Questions get Respuesta; the other dialogs are closed with "Aceptar" (no incident report).
        ResponderDialogos(EmpiezaPorPregunta);
    }
    void TearDown() override
    {
        DejarDeResponderDialogos();
        PruebaClientes::TearDown();
    }

    template <class T> T *FrameVisible() { return FrameVisibleEn<T>(Pestanyas); }

    QTabWidget Pestanyas;
};
