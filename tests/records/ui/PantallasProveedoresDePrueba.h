#pragma once
// Fixture of the supplier screens: the supplier tables, the screens
// registered with the launchers, a page control for the frames, and every
// message dialog answered by the test (its text kept, the answer given).

#include "../ProveedoresDePrueba.h"
#include "PantallasDePrueba.h"
#include "PantallasRegistros.h"

#include <QTabWidget>

class PruebaPantallasProveedores : public PruebaProveedores, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        PruebaProveedores::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistrarPantallasRegistros();
        Parametros.pcBase = &Pestanyas;
        ResponderDialogos(EmpiezaPorPregunta);
    }
    void TearDown() override
    {
        DejarDeResponderDialogos();
        PruebaProveedores::TearDown();
    }

    template <class T> T *FrameVisible() { return FrameVisibleEn<T>(Pestanyas); }

    QTabWidget Pestanyas;
};
