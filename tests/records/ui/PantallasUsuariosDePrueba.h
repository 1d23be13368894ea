#pragma once
// Fixture of the user and company screens: the user tables, the screens
// registered with the launchers, a page control for the frames, and every
// message dialog answered by the test (its text kept, the answer given).

#include "../UsuariosDePrueba.h"
#include "PantallasDePrueba.h"
#include "PantallasRegistros.h"

#include <QTabWidget>

class PruebaPantallasUsuarios : public PruebaUsuarios, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        PruebaUsuarios::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistrarPantallasRegistros();
        Parametros.pcBase = &Pestanyas;
        ResponderDialogos(EmpiezaPorPregunta);
    }
    void TearDown() override
    {
        DejarDeResponderDialogos();
        PruebaUsuarios::TearDown();
    }

    template <class T> T *FrameVisible() { return FrameVisibleEn<T>(Pestanyas); }

    QTabWidget Pestanyas;
};
