#pragma once
// The record screens on a fixture of their tables (PruebaClientes,
// PruebaProveedores, PruebaUsuarios...): the screens registered with the
// launchers, a page control for the frames, and every message dialog
// answered by the test (its text kept; a question gets Respuesta, the other
// dialogs "Aceptar", so no incident report).

#include "PantallasDePrueba.h"
#include "PantallasRegistros.h"

#include <QTabWidget>

template <class PruebaDatos>
class PruebaPantallasRegistros : public PruebaDatos, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        PruebaDatos::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        RegistrarPantallasRegistros();
        this->Parametros.pcBase = &Pestanyas;
        ResponderDialogos(EmpiezaPorPregunta);
    }
    void TearDown() override
    {
        DejarDeResponderDialogos();
        PruebaDatos::TearDown();
    }

    template <class T> T *FrameVisible() { return FrameVisibleEn<T>(Pestanyas); }

    QTabWidget Pestanyas;   // after the context: the frames go first
};
